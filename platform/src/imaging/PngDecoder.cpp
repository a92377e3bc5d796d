// PNG decoding on libpng, whose errors jump out of the functions that call it: those hold
// only plain values.
#include "PngDecoder.h"

#include <csetjmp>
#include <new>
#include <png.h>

using namespace Platform;

namespace {

// libpng reports errors by longjmp to the setjmp of the function that called it. So every
// function below that calls libpng under setjmp holds only plain values: no object with a
// destructor is ever skipped by the jump.

void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) { }

void ReadFromSource(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->Read(data, length) != length)
        png_error(png, "truncated");
}

// One libpng read state and its info record, destroyed together.
class PngReadState {
public:
    PngReadState()
        : Png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning))
        , Info(Png ? png_create_info_struct(Png) : nullptr)
    {
    }
    ~PngReadState() { png_destroy_read_struct(&Png, &Info, nullptr); }
    PngReadState(const PngReadState&) = delete;
    PngReadState& operator=(const PngReadState&) = delete;

    png_structp Png;
    png_infop Info;
};

struct PngHeader {
    png_uint_32 Width;
    png_uint_32 Height;
    double DpiX;
    double DpiY;
};

double DotsPerInch(png_uint_32 pixelsPerMeter)
{
    return pixelsPerMeter * 0.0254;
}

// Reads the chunks up to the image data and asks libpng for 8-bit BGRA rows. libpng's own
// limits refuse a side past the bound while it reads the header, and the chunks it keeps
// are capped, so nothing big is allocated here.
bool ReadHeader(png_structp png, png_infop info, PngSource* source, PngHeader* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, ReadFromSource);
    png_set_user_limits(png, MaxImageSide, MaxImageSide);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_read_info(png, info);

    header->Width = png_get_image_width(png, info);
    header->Height = png_get_image_height(png, info);
    header->DpiX = header->DpiY = 96;
    png_uint_32 resolutionX = 0, resolutionY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resolutionX, &resolutionY, &unit) && unit == PNG_RESOLUTION_METER && resolutionX
        && resolutionY) {
        header->DpiX = DotsPerInch(resolutionX);
        header->DpiY = DotsPerInch(resolutionY);
    }

    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Blue, green, red, alpha in memory: the 32-bit 0xAARRGGBB on the little-endian
    // machines this runs on.
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_bit_depth(png, info) == 8 && png_get_channels(png, info) == 4
        && png_get_rowbytes(png, info) == header->Width * 4;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

std::uint32_t Premultiply(std::uint32_t channel, std::uint32_t alpha)
{
    return (channel * alpha + 127) / 255;
}

// Turns each straight 0xAARRGGBB pixel into a premultiplied one, in place. Most pixels of
// a skin are opaque or clear, and those need no arithmetic.
bool PremultiplyInPlace(std::vector<std::uint32_t>& pixels)
{
    bool hasAlpha = false;
    for (std::uint32_t& pixel : pixels) {
        std::uint32_t alpha = pixel >> 24;
        if (alpha == 0xFF)
            continue;
        hasAlpha = true;
        if (alpha == 0)
            pixel = 0;
        else
            pixel = alpha << 24 | Premultiply(pixel >> 16 & 0xFF, alpha) << 16
                | Premultiply(pixel >> 8 & 0xFF, alpha) << 8 | Premultiply(pixel & 0xFF, alpha);
    }
    return hasAlpha;
}

} // namespace

namespace Platform {

HRESULT DecodePng(PngSource& source, DecodedImage& image)
{
    PngReadState state;
    if (!state.Info)
        return E_OUTOFMEMORY;
    PngHeader header {};
    if (!ReadHeader(state.Png, state.Info, &source, &header))
        return E_FAIL;
    std::uint64_t pixelCount = std::uint64_t { header.Width } * header.Height;
    if (header.Width > MaxImageSide || header.Height > MaxImageSide || pixelCount > MaxImagePixels)
        return E_FAIL;

    std::vector<std::uint32_t> pixels;
    std::vector<png_bytep> rows;
    try {
        pixels.resize(pixelCount);
        rows.resize(header.Height);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (png_uint_32 y = 0; y < header.Height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(pixels.data() + std::size_t { y } * header.Width);
    if (!ReadRows(state.Png, state.Info, rows.data()))
        return E_FAIL;

    image.Width = header.Width;
    image.Height = header.Height;
    image.DpiX = header.DpiX;
    image.DpiY = header.DpiY;
    image.HasAlpha = PremultiplyInPlace(pixels);
    image.Pixels = std::move(pixels);
    return S_OK;
}

} // namespace Platform
