// Bitmap pixels, with a small pool of freed buffers, so that a canvas made and freed on
// every paint costs no allocation.
#include "PixelBuffer.h"

#include <algorithm>
#include <array>

using namespace Platform;

namespace {

struct Kept {
    std::vector<std::uint32_t> Pixels;
    int Width = 0;
    int Height = 0;
    PixmanImage Surface;
    PixelsHistory Written;
    std::uint64_t Given = 0; // when it was given back
};

// A few buffers are enough: a paint holds one or two canvases at a time. Bigger buffers
// than a screen or two are not worth keeping.
constexpr std::size_t MostKeptPixels = 4 * 1024 * 1024;

// Never destroyed: bitmaps held by other static objects are freed after any static pool
// would be, and give their storage back then.
std::array<Kept, 4>& Pool()
{
    static auto* pool = new std::array<Kept, 4>;
    return *pool;
}

} // namespace

namespace Platform {

PixelBuffer::PixelBuffer(int width, int height)
    : Width(width)
    , Height(height)
{
    for (Kept& kept : Pool()) {
        if (kept.Surface && kept.Width == width && kept.Height == height) {
            Pixels = std::move(kept.Pixels);
            Surface = std::move(kept.Surface);
            Written = kept.Written;
            Written.Carry();
            kept.Given = 0;
            Stale = true;
            return;
        }
    }
    Pixels.assign(static_cast<std::size_t>(width) * height, 0);
    Surface.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, Pixels.data(), width * 4));
}

PixelBuffer::~PixelBuffer()
{
    GiveBack();
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept
{
    if (this != &other) {
        GiveBack();
        Pixels = std::move(other.Pixels);
        Width = other.Width;
        Height = other.Height;
        Surface = std::move(other.Surface);
        Written = other.Written;
        Stale = other.Stale;
    }
    return *this;
}

void PixelBuffer::Clear()
{
    std::fill(Pixels.begin(), Pixels.end(), 0);
    Written.Forget();
    Stale = false;
}

void PixelBuffer::GiveBack()
{
    if (!Surface || Pixels.size() > MostKeptPixels)
        return;
    // The image refers to the storage it came with; they are kept together. An empty place
    // or the oldest kept buffer makes room.
    static std::uint64_t given = 0;
    auto& pool = Pool();
    Kept& oldest
        = *std::min_element(pool.begin(), pool.end(), [](const Kept& a, const Kept& b) { return a.Given < b.Given; });
    oldest = Kept { std::move(Pixels), Width, Height, std::move(Surface), Written, ++given };
}

} // namespace Platform
