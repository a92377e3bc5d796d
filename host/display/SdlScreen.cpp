#include "SdlScreen.h"
#include "ReadyWait.h"
#include "WindowIdentity.h"
#include "png/PngFile.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>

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
    drivers += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// SDL's drivers that show nothing anywhere; chosen through SDL_VIDEODRIVER they would
// run the screen for no one to see.
bool ShowsNothing(const char* driver)
{
    std::string_view name = driver ? driver : "";
    return name == "dummy" || name == "offscreen";
}

// The icon the desktop shows for the window, when the program finds its file.
void SetWindowIcon(SDL_Window* window)
{
    std::optional<std::filesystem::path> file = WindowIconFile();
    Result<PngPicture> icon = file ? ReadPng(*file) : Result<PngPicture>(Failure { "" });
    if (!icon)
        return;
    // Blue, green, red, alpha in memory: SDL's ARGB8888 on a little-endian machine.
    std::unique_ptr<SDL_Surface, SdlFree<SDL_FreeSurface>> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        icon->Pixels.data(), icon->Width, icon->Height, 32, icon->Width * 4, SDL_PIXELFORMAT_ARGB8888));
    if (surface)
        SDL_SetWindowIcon(window, surface.get());
}

Failure SdlFailure(const std::string& what)
{
    return { what + " (SDL: " + SDL_GetError() + ")" };
}

} // namespace

Result<std::unique_ptr<SdlScreen>> SdlScreen::Open(std::optional<int> zoom)
{
    ChooseDisplayDrivers();
    std::unique_ptr<SdlScreen> screen(new SdlScreen);
    // SDL's own handlers would tell of a signal only when its events are next read, and
    // they are read only when the display sent something.
    screen->Signals = QuitSignals::Catch();
    if (screen->Signals)
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A clock on the screen is no reason to keep the display awake. SDL reads this as its
    // video starts: set later, it left the screen saver suspended, and reset it every 30 s.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL names the window's class from this as its video starts; one the user set wins.
    setenv("SDL_VIDEO_X11_WMCLASS", WindowClassName, 0);
    screen->Video = std::make_unique<SdlVideo>();
    if (!screen->Video->Started)
        return SdlFailure("no display to show the screen on");
    if (const char* driver = SDL_GetCurrentVideoDriver(); ShowsNothing(driver))
        return Failure { std::string("no display to show the screen on (SDL's video driver \"") + driver
            + "\" shows nothing)" };
    // A device's screen has no focus to give: the tap that brings the window to the front
    // is a tap too. SDL would drop a click that comes with the window's focus, as a window
    // manager gives it on a click, and as SDL gives it itself when there is none.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    Device::ScreenSettings size = Device::Screen();
    int scale = zoom.value_or(ZoomThatFits(size.Width, size.Height));
    screen->Window.reset(SDL_CreateWindow("Today", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.Width * scale,
        size.Height * scale, SDL_WINDOW_RESIZABLE));
    if (!screen->Window)
        return SdlFailure("cannot open a window on the display");
    SDL_SetWindowMinimumSize(screen->Window.get(), size.Width, size.Height);
    SetWindowIcon(screen->Window.get());
    if (!screen->OpenRenderer())
        return SdlFailure("cannot draw in the window");
    return screen;
}

bool SdlScreen::OpenRenderer()
{
    Device::ScreenSettings size = Device::Screen();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window's own pixels, not a GL texture behind them: a still screen then costs no
    // GL threads and no work.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Renderer.reset(SDL_CreateRenderer(Window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!Renderer)
        return false;
    // Whole multiples of the screen's size keep its pixels sharp; SDL also maps the mouse
    // back to screen pixels through the logical size.
    SDL_RenderSetLogicalSize(Renderer.get(), size.Width, size.Height);
    SDL_RenderSetIntegerScale(Renderer.get(), SDL_TRUE);
    Texture.reset(SDL_CreateTexture(
        Renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size.Width, size.Height));
    return Texture != nullptr;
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
    constexpr auto OtherLookEvery = std::chrono::milliseconds(250);
    if (Other >= 0 && (!until || *until > Device::LoopClock::now() + OtherLookEvery))
        until = Device::LoopClock::now() + OtherLookEvery;
    SDL_Event event;
    int wait = MillisecondsUntil(until);
    bool got = wait < 0 ? SDL_WaitEvent(&event) == 1
        : wait > 0      ? SDL_WaitEventTimeout(&event, wait) == 1
                        : SDL_PollEvent(&event) == 1;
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
        if (event.button.button == SDL_BUTTON_LEFT && !StylusDown) {
            StylusDown = true;
            Device::PressStylus(event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (StylusDown) {
            Device::MoveStylus(event.motion.x, event.motion.y);
        }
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
