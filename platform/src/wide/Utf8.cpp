// Decoding one UTF-8 sequence strictly: an overlong, cut or surrogate sequence is U+FFFD for
// its first byte alone.
#include "Utf8.h"

namespace Platform {

// The lead byte picks the sequence's length, its payload bits and the smallest value that length
// may carry. Each continuation byte then adds six bits, and the finished value is checked once at
// the end. The caller must pass at < text.size(), since the lead byte is read unchecked.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint)
{
    constexpr char32_t Replacement = 0xFFFD;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        codePoint = Replacement;
        return 1;
    }
    if (text.size() - at < length) {
        codePoint = Replacement;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            codePoint = Replacement;
            return 1;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // E0 80 80 gives 0, below 0x800, and F4 90 80 80 gives 0x110000: both pass the lead and
    // continuation tests and are caught only here.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        codePoint = Replacement;
        return 1;
    }
    codePoint = value;
    return length;
}

} // namespace Platform
