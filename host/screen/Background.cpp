/*
 * Builds the picture that lies behind the items and copies parts of it out. Make paints the
 * gradient over the whole canvas, then draws a given wallpaper on top, and hands back either the
 * finished background or a reason. DrawWallpaper goes from file to bytes to decoded image to the
 * part CoveringPart picks; Make puts the option and path before its short reasons. Paint and Fill
 * share that canvas, so a Fill changes what later Paints copy.
 */
#include "Background.h"
#include "PictureFormat.h"

#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/owners.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

using Rgb = std::array<float, 3>; // each 0 … 1

constexpr Rgb GradientTop { 0.17f, 0.31f, 0.48f };
constexpr Rgb GradientBottom { 0.04f, 0.07f, 0.13f };

BYTE Channel(float value)
{
    return static_cast<BYTE>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::array<BYTE, 3> GradientAt(int y, int height)
{
    // Dividing by height - 1 makes t reach 1 on the last row; a single row takes the top colour
    // instead of dividing by zero.
    float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
    std::array<BYTE, 3> color;
    for (std::size_t c = 0; c < 3; ++c)
        color[c] = Channel(GradientTop[c] + (GradientBottom[c] - GradientTop[c]) * t);
    return color;
}

// A band of rows at a time: neighbouring rows mostly share their colour.
void PaintGradient(HDC context, int width, int height)
{
    for (int top = 0; top < height;) {
        const std::array<BYTE, 3> color = GradientAt(top, height);
        int bottom = top + 1;
        // Compared after rounding to bytes, so one brush suits the whole band. Starting at top +
        // 1, a band has at least one row and the outer loop ends.
        while (bottom < height && GradientAt(bottom, height) == color)
            ++bottom;
        const GdiObjectOf<HBRUSH> brush(CreateSolidBrush(RGB(color[0], color[1], color[2])));
        RECT band { 0, top, width, bottom };
        FillRect(context, &band, brush.get());
        top = bottom;
    }
}

// One reference to a COM object, released with it.
template <typename Interface> class ComReference {
public:
    ComReference() = default;
    ~ComReference()
    {
        if (Object)
            Object->Release();
    }
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;

    Interface* operator->() const { return Object; }
    explicit operator bool() const { return Object != nullptr; }
    Interface** Receive() { return &Object; }
    void** ReceiveVoid() { return reinterpret_cast<void**>(&Object); }

private:
    Interface* Object = nullptr;
};

// COM entered on this thread for as long as it lives.
class ComApartment {
public:
    ComApartment()
        : Entered(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
    {
    }
    ~ComApartment()
    {
        // Only a successful entry is paired with a leave; S_FALSE, for a thread already entered,
        // counts as success.
        if (Entered)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool Entered;
};

// The part of a width × height image that, scaled to the screen with its proportions kept,
// just covers it: the whole of one side, and the middle of the other.
RECT CoveringPart(LONG width, LONG height, int screenWidth, int screenHeight)
{
    auto rounded = [](long long numerator, long long denominator) {
        // Rounds to the nearest whole in integers: 5 / 2 becomes (10 + 2) / 4 = 3. A result of 0
        // is raised to 1.
        return static_cast<LONG>(std::max(1LL, (2 * numerator + denominator) / (2 * denominator)));
    };
    // Compares the proportions by cross-multiplying, in 64 bits against overflow. For 800 × 600 on
    // a 240 × 320 screen, 256000 > 144000: too wide, so 144000 / 320 = 450 columns are kept, from
    // 175 to 625.
    if (static_cast<long long>(width) * screenHeight > static_cast<long long>(screenWidth) * height) {
        LONG part = std::min(width, rounded(static_cast<long long>(screenWidth) * height, screenHeight));
        LONG left = (width - part) / 2;
        return { left, 0, left + part, height };
    }
    // Too tall or of equal proportions: 300 × 800 on that screen keeps 400 rows, from 200 to 600.
    LONG part = std::min(height, rounded(static_cast<long long>(screenHeight) * width, screenWidth));
    LONG top = (height - part) / 2;
    return { 0, top, width, top + part };
}

Result<void> DrawWallpaper(HDC context, int width, int height, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Failure { "cannot be opened" };
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return Failure { "cannot be read" };
    if (bytes.size() > std::numeric_limits<UINT>::max())
        return Failure { "the file is too large" };

    // Declared before the references, so destroyed after them: COM objects must be released before
    // COM is left.
    ComApartment com;
    ComReference<IImagingFactory> factory;
    if (!com.Entered
        || FAILED(CoCreateInstance(
            CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, factory.ReceiveVoid())))
        return Failure { "the imaging service can't be started" };
    ComReference<IImage> image;
    // BufferDisposalFlagNone leaves the buffer with the caller; bytes is declared before image and
    // so outlives it.
    HRESULT decoded = factory->CreateImageFromBuffer(
        bytes.data(), static_cast<UINT>(bytes.size()), BufferDisposalFlagNone, image.Receive());
    if (decoded == E_OUTOFMEMORY)
        return Failure { "there is not enough memory to decode it" };
    if (FAILED(decoded)) {
        // The first bytes serve only to word the failure; a file shorter than 16 bytes just gives
        // a shorter view.
        std::optional<std::string_view> format = PictureFormatOf(std::string_view(bytes).substr(0, 16));
        if (format && *format != "PNG")
            return Failure { "a " + std::string(*format)
                + " picture, not a PNG; the Today screen's wallpaper is a PNG" };
        return Failure {
            "not a PNG file that can be read (damaged, or larger than 16384 pixels on a side or 16M in all)"
        };
    }
    ImageInfo info {};
    image->GetImageInfo(&info);
    RECT part = CoveringPart(static_cast<LONG>(info.Width), static_cast<LONG>(info.Height), width, height);
    RECT screen { 0, 0, width, height };
    if (FAILED(image->Draw(context, &screen, &part)))
        return Failure { "the picture can't be drawn" };
    return {};
}

} // namespace

Result<std::unique_ptr<Background>> Background::Make(
    int width, int height, const std::optional<std::filesystem::path>& wallpaper)
{
    std::unique_ptr<Background> background(new Background(width, height));
    HDC context = background->Picture.Context();
    if (!context)
        return Failure { "no memory for a " + std::to_string(width) + "x" + std::to_string(height) + " background" };
    PaintGradient(context, width, height);
    if (wallpaper) {
        if (auto drawn = DrawWallpaper(context, width, height, *wallpaper); !drawn)
            return Failure { "--wallpaper " + wallpaper->string() + ": " + drawn.Error() };
    }
    return background;
}

void Background::Paint(HDC context, const RECT& rect, POINT origin) const
{
    // Adding origin turns context coordinates into places in the picture: with origin (0, 40), a
    // rect starting at (10, 5) is copied from (10, 45).
    BitBlt(context, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, Picture.Context(),
        origin.x + rect.left, origin.y + rect.top, SRCCOPY);
}

void Background::Fill(COLORREF color)
{
    // Gradient and wallpaper are overwritten and not kept; getting them back takes a new
    // Background.
    const GdiObjectOf<HBRUSH> brush(CreateSolidBrush(color));
    RECT all { 0, 0, Width, Height };
    FillRect(Picture.Context(), &all, brush.get());
}
