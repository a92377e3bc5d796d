#include "PngFile.h"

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

// Holds only plain values, since libpng's errors longjmp here.
bool Write(
    png_structp png, png_infop info, const PngPicture* picture, png_bytepp rows, png_colorp palette, std::string* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, Append, Flush);
    png_set_IHDR(png, info, picture->Width, picture->Height, picture->BitDepth, static_cast<int>(picture->Color),
        picture->Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    if (!picture->Palette.empty())
        png_set_PLTE(png, info, palette, static_cast<int>(picture->Palette.size()));
    if (!picture->PaletteAlpha.empty())
        png_set_tRNS(png, info, picture->PaletteAlpha.data(), static_cast<int>(picture->PaletteAlpha.size()), nullptr);
    if (picture->TransparentColor) {
        const auto& value = *picture->TransparentColor;
        png_color_16 color { 0, value[0], value[1], value[2], value[0] };
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    if (picture->PixelsPerMeter)
        png_set_pHYs(png, info, picture->PixelsPerMeter, picture->PixelsPerMeter, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    if (picture->Interlaced)
        png_set_interlace_handling(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// One row's samples packed at the bit depth: big-endian pairs for 16 bits, several to a
// byte from the high bits down below 8.
std::vector<png_byte> PackRow(const PngPicture& picture, std::uint32_t y)
{
    std::size_t perRow = std::size_t { picture.Width } * Channels(picture.Color);
    const std::uint16_t* samples = picture.Samples.data() + y * perRow;
    int depth = picture.BitDepth;
    std::vector<png_byte> row((perRow * depth + 7) / 8);
    for (std::size_t i = 0; i < perRow; ++i) {
        if (depth == 16) {
            row[2 * i] = static_cast<png_byte>(samples[i] >> 8);
            row[2 * i + 1] = static_cast<png_byte>(samples[i]);
        } else {
            std::size_t bit = i * depth;
            row[bit / 8] |= static_cast<png_byte>(samples[i] << (8 - depth - bit % 8));
        }
    }
    return row;
}

std::uint32_t Crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::string BigEndian(std::uint32_t value)
{
    return { static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
        static_cast<char>(value) };
}

std::uint32_t ReadBigEndian(const std::string& bytes, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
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

std::string EncodePng(const PngPicture& picture)
{
    std::vector<std::vector<png_byte>> packed;
    std::vector<png_bytep> rows;
    for (std::uint32_t y = 0; y < picture.Height; ++y)
        packed.push_back(PackRow(picture, y));
    for (auto& row : packed)
        rows.push_back(row.data());
    std::vector<png_color> palette;
    for (std::uint32_t entry : picture.Palette)
        palette.push_back(
            { static_cast<png_byte>(entry >> 16), static_cast<png_byte>(entry >> 8), static_cast<png_byte>(entry) });

    PngWriteState state;
    std::string out;
    if (!state.Info || !Write(state.Png, state.Info, &picture, rows.data(), palette.data(), &out))
        return {};
    return out;
}

PngPicture RgbaPicture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels)
{
    PngPicture picture;
    picture.Width = width;
    picture.Height = height;
    for (std::uint32_t pixel : pixels)
        picture.Samples.insert(picture.Samples.end(),
            { static_cast<std::uint16_t>(pixel >> 16 & 0xFF), static_cast<std::uint16_t>(pixel >> 8 & 0xFF),
                static_cast<std::uint16_t>(pixel & 0xFF), static_cast<std::uint16_t>(pixel >> 24) });
    return picture;
}

std::string ReplaceChunk(std::string png, std::string_view type, std::string_view data)
{
    // Chunks follow the 8-byte signature: length, type, data, CRC of type and data.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::uint32_t length = ReadBigEndian(png, at);
        if (png.compare(at + 4, 4, type) == 0) {
            std::string chunk = std::string(type) + std::string(data);
            png.replace(
                at, 12 + length, BigEndian(static_cast<std::uint32_t>(data.size())) + chunk + BigEndian(Crc32(chunk)));
            return png;
        }
        at += 12 + length;
    }
    return png;
}

std::string WithDeclaredSize(std::string png, std::uint32_t width, std::uint32_t height)
{
    std::string header = png.substr(16, 13);
    header.replace(0, 8, BigEndian(width) + BigEndian(height));
    return ReplaceChunk(std::move(png), "IHDR", header);
}
