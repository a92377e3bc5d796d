// The table of device contexts, and the pixels a call on one draws on: a memory context's
// bitmap, named anew as it is written, or the screen within the context's clip.
#include "DeviceContext.h"
#include "DeferredCopy.h"
#include "screen/ScreenSurface.h"

#include <algorithm>

using namespace Platform;

namespace {

// Turns an open context into a DrawTarget for one drawing call. Target, SourceTarget,
// TargetToOverwrite and TargetToDrawOn differ in how they reach a selected bitmap's pixels;
// outside a memory context the other three fall back on Target, which describes the screen. The
// caller draws through the target's pixels or an image over them, then passes the area to Changed,
// which has to come last because it masks and records what the drawing left.
HandleTable<DeviceContext>& Contexts()
{
    static HandleTable<DeviceContext> table(static_cast<std::uint8_t>(HandleKind::DeviceContext));
    return table;
}

// The screen's pixels as a pixman image, made again when the screen is.
pixman_image_t* ScreenImage(ScreenSurface& screen)
{
    static std::uint32_t* pixels = nullptr;
    static int width = 0;
    static int height = 0;
    static PixmanImage image;
    // Size is compared as well as address, since a new buffer can land where the old one was. A
    // failed creation leaves the image null, so the next call tries again.
    if (!image || pixels != screen.Pixels() || width != screen.Width() || height != screen.Height()) {
        pixels = screen.Pixels();
        width = screen.Width();
        height = screen.Height();
        image.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, pixels, width * 4));
    }
    return image.get();
}

PixmanImage NewImage(const DrawTarget& target)
{
    // The lasting image is shared by reference, and its clip region with it: whatever clip one
    // user sets stays for the next, so Image and SourceImage each set their own.
    if (target.Surface)
        return PixmanImage(pixman_image_ref(target.Surface));
    return PixmanImage(
        pixman_image_create_bits(PIXMAN_x8r8g8b8, target.Width, target.Height, target.Pixels, target.Width * 4));
}

} // namespace

namespace Platform {

int Limit(int value, int limit)
{
    return std::clamp(value, -limit, limit);
}

PixmanImage DrawTarget::Image() const
{
    PixmanImage image = NewImage(*this);
    if (image) {
        PixmanRegion clip(Clip);
        pixman_image_set_clip_region32(image.get(), clip.Get());
    }
    return image;
}

PixmanImage DrawTarget::SourceImage() const
{
    PixmanImage image = NewImage(*this);
    // Clears the clip an earlier Image call may have left on the shared surface, which could
    // otherwise cut off what is read.
    if (image)
        pixman_image_set_clip_region32(image.get(), nullptr);
    return image;
}

PixmanImage DrawTarget::Image(const RECT& logicalClip) const
{
    DrawTarget narrowed = *this;
    narrowed.Clip = Intersect(Clip, ToDevice(logicalClip));
    return narrowed.Image();
}

RECT DrawTarget::ToDevice(const RECT& logical) const
{
    // Clamping comes before the origin is added: a right edge of 2147483647 with an origin of 100
    // becomes 268435456 + 100, where the plain sum would overflow.
    return RECT { Limit(logical.left, CoordinateLimit) + Origin.x, Limit(logical.top, CoordinateLimit) + Origin.y,
        Limit(logical.right, CoordinateLimit) + Origin.x, Limit(logical.bottom, CoordinateLimit) + Origin.y };
}

void DrawTarget::Changed(const RECT& area) const
{
    if (Section) {
        // The clip keeps the row arithmetic below inside the pixels, whatever area the caller
        // passes.
        RECT touched = Intersect(area, Clip);
        for (int y = touched.top; y < touched.bottom; ++y) {
            std::uint32_t* row = Pixels + static_cast<std::size_t>(y) * Width;
            for (int x = touched.left; x < touched.right; ++x)
                row[x] &= 0x00FFFFFF;
        }
    }
    if (OnScreen)
        ScreenSurface::The().MarkChanged(Intersect(area, Clip));
    // The pixels of a bitmap a copy still waits for keep their own history until it is made.
    if (History && LeftVersion && !(Bitmap && DeferredCopyName(*Bitmap) == *LeftVersion))
        History->Wrote(FoundVersion, Intersect(area, Clip), *LeftVersion);
}

void DrawTarget::MakeDeferredCopy() const
{
    if (Bitmap)
        SettleDeferredCopy(*Bitmap, true);
}

DrawTarget DeviceContext::BitmapTarget(
    BitmapObject& bitmap, std::uint32_t* pixels, bool writing, bool keepDeferred) const
{
    DrawTarget target;
    // A section keeps FoundVersion 0 and null pointers, so DrawMemo compares its rows instead of
    // going by name.
    if (!bitmap.Section) {
        // A copy waiting for the pixels waits on for a drawing that may wait after it; one
        // waiting to read them is made before they are written all the same.
        if (!keepDeferred || DeferredCopyName(bitmap) == 0)
            SettleDeferredCopy(bitmap, writing);
        // Read before the renaming below: with name 7 found and 12 given, the target carries 7 and
        // points at 12.
        target.FoundVersion = bitmap.Version;
        target.History = &bitmap.Pixels.History();
        target.Bitmap = &bitmap;
        if (writing) {
            target.History->Expect(bitmap.Version);
            bitmap.Version = NewPixelsVersion();
            // Points into the bitmap itself, so that DrawMemo::Replay can put a kept result's name
            // in place of the new one.
            target.LeftVersion = &bitmap.Version;
        }
    }
    target.Pixels = pixels;
    target.Surface = bitmap.Pixels.Image();
    target.Section = bitmap.Section;
    target.Width = bitmap.Width;
    target.Height = bitmap.Height;
    target.Clip = RECT { 0, 0, bitmap.Width, bitmap.Height };
    return target;
}

DrawTarget DeviceContext::TargetToOverwrite() const
{
    if (auto* bitmap = Kind == ContextKind::Memory ? GetIf<BitmapObject>(Bitmap.Object) : nullptr)
        return BitmapTarget(*bitmap, bitmap->Pixels.DataToOverwrite(), true);
    return Target();
}

bool DeviceContext::Covers(const RECT& logical) const
{
    auto* bitmap = Kind == ContextKind::Memory ? GetIf<BitmapObject>(Bitmap.Object) : nullptr;
    // Right and bottom are exclusive: for a 100 by 50 bitmap, (0, 0, 100, 50) covers it and a
    // right of 99 does not. No origin is added, as a bitmap's target leaves it at zero.
    return bitmap && logical.left <= 0 && logical.top <= 0 && logical.right >= bitmap->Width
        && logical.bottom >= bitmap->Height;
}

DrawTarget DeviceContext::SourceTarget() const
{
    if (Kind == ContextKind::Memory) {
        auto* bitmap = GetIf<BitmapObject>(Bitmap.Object);
        return BitmapTarget(*bitmap, bitmap->Pixels.Data(), false);
    }
    return Target();
}

DrawTarget DeviceContext::TargetToDrawOn() const
{
    if (auto* bitmap = Kind == ContextKind::Memory ? GetIf<BitmapObject>(Bitmap.Object) : nullptr)
        return BitmapTarget(*bitmap, bitmap->Pixels.Data(), true, true);
    return Target();
}

DrawTarget DeviceContext::Target() const
{
    if (Kind == ContextKind::Memory) {
        auto* bitmap = GetIf<BitmapObject>(Bitmap.Object);
        return BitmapTarget(*bitmap, bitmap->Pixels.Data(), true);
    }
    DrawTarget target;
    // The screen can change size under a context, so its bounds are taken afresh.
    ScreenSurface& screen = ScreenSurface::The();
    target.Pixels = screen.Pixels();
    target.Width = screen.Width();
    target.Height = screen.Height();
    target.Origin = Origin;
    target.Clip = Intersect(Clip, RECT { 0, 0, screen.Width(), screen.Height() });
    target.OnScreen = true;
    target.Surface = ScreenImage(screen);
    return target;
}

DeviceContext* FindContext(HDC handle)
{
    DeviceContext* context = Contexts().Find(reinterpret_cast<std::uintptr_t>(handle));
    if (!context)
        SetLastError(ERROR_INVALID_HANDLE);
    return context;
}

HDC AddContext(DeviceContext context)
{
    return reinterpret_cast<HDC>(Contexts().Add(std::move(context)));
}

std::size_t ContextCount()
{
    return Contexts().Count();
}

void RemoveContext(HDC handle)
{
    // The removed context is held here until the function returns, which keeps its selected bitmap
    // alive for the flag below.
    auto context = Contexts().Remove(reinterpret_cast<std::uintptr_t>(handle));
    if (!context)
        return;
    if (auto* bitmap = GetIf<BitmapObject>(context->Bitmap.Object))
        bitmap->Selected = false;
}

} // namespace Platform
