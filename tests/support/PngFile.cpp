/*
 * Makes picture samples and alters finished PNG bytes for tests. ReplaceChunk puts in new data
 * with a matching length and CRC, and WithDeclaredSize uses it to change the size in the header
 * while the image data stays as it was.
 */
#include "PngFile.h"

namespace {

// The CRC that PNG uses, one bit at a time: 0 - (crc & 1) is all ones or zero, so the polynomial
// is applied only when the low bit is set.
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

PngSamples RgbaPicture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels)
{
    return SamplesOf(PngPicture { static_cast<int>(width), static_cast<int>(height), pixels }, PngColor::Rgba);
}

std::string ReplaceChunk(std::string png, std::string_view type, std::string_view data)
{
    // Chunks follow the 8-byte signature: length, type, data, CRC of type and data.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::uint32_t length = ReadBigEndian(png, at);
        if (png.compare(at + 4, 4, type) == 0) {
            std::string chunk = std::string(type) + std::string(data);
            // The 12 bytes are the length, type and CRC around the data. Only the first chunk of
            // the type is replaced; without one the bytes come back unchanged.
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
    // The header's 13 data bytes start at 16, after the signature (8), length (4) and type (4).
    // The first eight are width and height; the other five are kept.
    std::string header = png.substr(16, 13);
    header.replace(0, 8, BigEndian(width) + BigEndian(height));
    return ReplaceChunk(std::move(png), "IHDR", header);
}
