#include "PngSamples.h"

#include <csetjmp>
#include <png.h>

namespace {

void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) { }
void Append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void Flush(png_structp) { }

class PngWriteState {
public:
    PngWriteState()
        : Png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning))
        , Info(Png ? png_create_info_struct(Png) : nullptr)
    {
    }
    ~PngWriteState() { png_destroy_write_struct(&Png, &Info); }
    PngWriteState(const PngWriteState&) = delete;
    PngWriteState& operator=(const PngWriteState&) = delete;

    png_structp Png;
    png_infop Info;
};

// Hands libpng the image's rows one at a time, as the file holds them.
class PngRows {
public:
    virtual ~PngRows() = default;
    // Row y; valid until the next call.
    virtual png_const_bytep Row(std::uint32_t y) = 0;
};

// Holds only plain values, since libpng's errors longjmp here.
bool Write(png_structp png, png_infop info, const PngSamples* samples, PngRows* rows, png_colorp palette,
    PngDeflate deflate, std::string* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, Append, Flush);
    png_set_IHDR(png, info, samples->Width, samples->Height, samples->BitDepth, static_cast<int>(samples->Color),
        samples->Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    if (!samples->Palette.empty())
        png_set_PLTE(png, info, palette, static_cast<int>(samples->Palette.size()));
    if (!samples->PaletteAlpha.empty())
        png_set_tRNS(png, info, samples->PaletteAlpha.data(), static_cast<int>(samples->PaletteAlpha.size()), nullptr);
    if (samples->TransparentColor) {
        const auto& value = *samples->TransparentColor;
        png_color_16 color { 0, value[0], value[1], value[2], value[0] };
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    if (samples->PixelsPerMeter)
        png_set_pHYs(png, info, samples->PixelsPerMeter, samples->PixelsPerMeter, PNG_RESOLUTION_METER);
    // One filter for every row: libpng's choice among all five for each row cost a snapshot
    // of the screen a quarter of its time, for a file 2% smaller.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    if (deflate == PngDeflate::Fast) {
        // Level 3 is the last of zlib's levels that take the first match they find. Its
        // match table and output buffer at a quarter of their default size touch 96 KB
        // less, for a file no larger.
        png_set_compression_level(png, 3);
        png_set_compression_mem_level(png, 6);
    }
    png_write_info(png, info);
    int passes = samples->Interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::uint32_t y = 0; y < samples->Height; ++y)
            png_write_row(png, rows->Row(y));
    }
    png_write_end(png, nullptr);
    return true;
}

// The file's bytes for the rows, packed as the samples' header says; empty when libpng
// refused them.
std::string EncodeRows(
    const PngSamples& samples, PngRows& rows, png_colorp palette, PngDeflate deflate = PngDeflate::Small)
{
    PngWriteState state;
    std::string out;
    if (!state.Info || !Write(state.Png, state.Info, &samples, &rows, palette, deflate, &out))
        return {};
    return out;
}

// One row's samples packed at the bit depth: big-endian pairs for 16 bits, several to a
// byte from the high bits down below 8.
std::vector<png_byte> PackRow(const PngSamples& samples, std::uint32_t y)
{
    std::size_t perRow = std::size_t { samples.Width } * Channels(samples.Color);
    const std::uint16_t* row = samples.Samples.data() + y * perRow;
    int depth = samples.BitDepth;
    std::vector<png_byte> packed((perRow * depth + 7) / 8);
    for (std::size_t i = 0; i < perRow; ++i) {
        if (depth == 16) {
            packed[2 * i] = static_cast<png_byte>(row[i] >> 8);
            packed[2 * i + 1] = static_cast<png_byte>(row[i]);
        } else {
            std::size_t bit = i * depth;
            packed[bit / 8] |= static_cast<png_byte>(row[i] << (8 - depth - bit % 8));
        }
    }
    return packed;
}

} // namespace

int Channels(PngColor color)
{
    switch (color) {
    case PngColor::Rgb:
        return 3;
    case PngColor::GreyAlpha:
        return 2;
    case PngColor::Rgba:
        return 4;
    default:
        return 1;
    }
}

PngSamples SamplesOf(const PngPicture& picture, PngColor color)
{
    PngSamples samples;
    samples.Width = static_cast<std::uint32_t>(picture.Width);
    samples.Height = static_cast<std::uint32_t>(picture.Height);
    samples.Color = color;
    samples.Samples.reserve(picture.Pixels.size() * Channels(color));
    for (std::uint32_t pixel : picture.Pixels) {
        for (int shift : { 16, 8, 0 })
            samples.Samples.push_back(static_cast<std::uint16_t>(pixel >> shift & 0xFF));
        if (color == PngColor::Rgba)
            samples.Samples.push_back(static_cast<std::uint16_t>(pixel >> 24));
    }
    return samples;
}

std::string EncodePng(const PngSamples& samples)
{
    class PackedRows : public PngRows {
    public:
        explicit PackedRows(const PngSamples& samples)
            : Samples(samples)
        {
        }
        png_const_bytep Row(std::uint32_t y) override
        {
            Packed = PackRow(Samples, y);
            return Packed.data();
        }

    private:
        const PngSamples& Samples;
        std::vector<png_byte> Packed;
    };

    std::vector<png_color> palette;
    for (std::uint32_t entry : samples.Palette)
        palette.push_back(
            { static_cast<png_byte>(entry >> 16), static_cast<png_byte>(entry >> 8), static_cast<png_byte>(entry) });
    PackedRows rows(samples);
    return EncodeRows(samples, rows, palette.data());
}

std::string EncodePng(PngPixels pixels, PngColor color, PngDeflate deflate)
{
    // Each row is made from the pixels where they lie, into one row's bytes: a picture of
    // the screen is written often, and a copy of it whole would be most of what writing
    // it costs besides libpng's own.
    class PixelRows : public PngRows {
    public:
        PixelRows(PngPixels pixels, PngColor color)
            : Pixels(pixels)
            , Alpha(color == PngColor::Rgba)
            , Bytes(static_cast<std::size_t>(pixels.Width) * (Alpha ? 4 : 3))
        {
        }
        png_const_bytep Row(std::uint32_t y) override
        {
            const std::uint32_t* from = Pixels.Pixels + static_cast<std::size_t>(y) * Pixels.Width;
            png_byte* to = Bytes.data();
            for (int x = 0; x < Pixels.Width; ++x) {
                std::uint32_t pixel = from[x];
                *to++ = static_cast<png_byte>(pixel >> 16);
                *to++ = static_cast<png_byte>(pixel >> 8);
                *to++ = static_cast<png_byte>(pixel);
                if (Alpha)
                    *to++ = static_cast<png_byte>(pixel >> 24);
            }
            return Bytes.data();
        }

    private:
        PngPixels Pixels;
        bool Alpha;
        std::vector<png_byte> Bytes;
    };

    PngSamples header;
    header.Width = static_cast<std::uint32_t>(pixels.Width);
    header.Height = static_cast<std::uint32_t>(pixels.Height);
    header.Color = color;
    PixelRows rows(pixels, color);
    return EncodeRows(header, rows, nullptr, deflate);
}
