/*
 * Shows the device's screen in an SDL window and turns the left mouse button into the stylus. Open
 * builds the chain of video, window, renderer and texture, in which each needs the one before it.
 * Show copies the screen's pixels into the texture and Present draws that texture, so a window
 * that was merely uncovered is redrawn without a new copy. WaitForInput sleeps on SDL's queue and
 * passes what arrives to Handle, which drives the stylus or sets the flags for quitting and
 * redrawing.
 */
#include "SdlScreen.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int LargestDefaultZoom = 4;

// The largest zoom at which the window, with room for a frame, fits the display.
int ZoomThatFits(int width, int height)
{
    constexpr int FrameRoom = 64;
    SDL_Rect usable {};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    int zoom = LargestDefaultZoom;
    // Steps down from 4 until both sides fit: a 240 × 320 screen with 1920 × 1080 usable is 1280
    // high at 4, over the 1016 left, and 960 at 3, so 3 is chosen. It stops at 1 even when that
    // doesn't fit.
    while (zoom > 1 && (width * zoom > usable.w - FrameRoom || height * zoom > usable.h - FrameRoom))
        --zoom;
    return zoom;
}

// The drivers that show a window on a real display. SDL's own choice would fall back to
// its off-screen driver, which shows nothing; the SDL_VIDEODRIVER variable still wins.
void ChooseDisplayDrivers()
{
    auto given = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value && *value;
    };
    std::string drivers;
    if (given("DISPLAY"))
        drivers += "x11,";
    if (given("WAYLAND_DISPLAY"))
        drivers += "wayland,";
    // SDL tries the names from left to right: with only DISPLAY set the list is "x11,KMSDRM", so
    // KMSDRM comes last.
    drivers += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// Call it right after the SDL call that failed: a later one may replace the error text.
Failure SdlFailure(const std::string& what)
{
    return { what + " (SDL: " + SDL_GetError() + ")" };
}

} // namespace

Result<std::unique_ptr<SdlScreen>> SdlScreen::Open(std::optional<int> zoom)
{
    ChooseDisplayDrivers();
    std::unique_ptr<SdlScreen> screen(new SdlScreen);
    screen->Video = std::make_unique<SdlVideo>();
    if (!screen->Video->Started)
        return SdlFailure("no display to show the screen on");
    Device::ScreenSettings size = Device::Screen();
    int scale = zoom.value_or(ZoomThatFits(size.Width, size.Height));
    screen->Window.reset(SDL_CreateWindow("Today", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.Width * scale,
        size.Height * scale, SDL_WINDOW_RESIZABLE));
    if (!screen->Window)
        return SdlFailure("cannot open a window on the display");
    SDL_SetWindowMinimumSize(screen->Window.get(), size.Width, size.Height);
    // SDL reads this when a texture is created, so it has to be set before SDL_CreateTexture
    // below.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window's own pixels, not a GL texture behind them: a still screen then costs no
    // GL threads and no work.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    screen->Renderer.reset(SDL_CreateRenderer(screen->Window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!screen->Renderer)
        return SdlFailure("cannot draw in the window");
    // Whole multiples of the screen's size keep its pixels sharp; SDL also maps the mouse
    // back to screen pixels through the logical size.
    SDL_RenderSetLogicalSize(screen->Renderer.get(), size.Width, size.Height);
    SDL_RenderSetIntegerScale(screen->Renderer.get(), SDL_TRUE);
    screen->Texture.reset(SDL_CreateTexture(
        screen->Renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size.Width, size.Height));
    if (!screen->Texture)
        return SdlFailure("cannot draw in the window");
    return screen;
}

Result<void> SdlScreen::Show()
{
    Device::ScreenSettings size = Device::Screen();
    if (SDL_UpdateTexture(Texture.get(), nullptr, Device::ScreenPixels(), size.Width * 4) != 0)
        return SdlFailure("cannot update the window");
    Present();
    return {};
}

void SdlScreen::Present()
{
    SDL_SetRenderDrawColor(Renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(Renderer.get());
    SDL_RenderCopy(Renderer.get(), Texture.get(), nullptr, nullptr);
    SDL_RenderPresent(Renderer.get());
}

void SdlScreen::WaitForInput(std::optional<Device::LoopClock::time_point> until)
{
    SDL_Event event;
    bool got = false;
    if (!until) {
        got = SDL_WaitEvent(&event) == 1;
    } else {
        // Rounded up, since 0.4 ms cut to 0 would only poll and return before the moment, leaving
        // the caller to spin. The cap keeps a far moment from overflowing the cast to int.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Device::LoopClock::now()).count();
        got = left > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(std::min<decltype(left)>(left, 1 << 30))) == 1
                       : SDL_PollEvent(&event) == 1;
    }
    // Empties the queue before returning, so that a burst of mouse moves is handled in one
    // wake-up.
    while (got) {
        Handle(event);
        got = SDL_PollEvent(&event) == 1;
    }
    if (Exposed) {
        Exposed = false;
        Present();
    }
}

void SdlScreen::Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        Quit = true;
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE)
            Quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            Quit = true;
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Exposed = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // StylusDown pairs the calls: a press is passed on once, and moves and releases only after
        // one.
        if (event.button.button == SDL_BUTTON_LEFT && !StylusDown) {
            StylusDown = true;
            Device::PressStylus(event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (StylusDown)
            Device::MoveStylus(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && StylusDown) {
            StylusDown = false;
            Device::ReleaseStylus(event.button.x, event.button.y);
        }
        break;
    default:
        break;
    }
}
