// Conversions between UTF-8 and UTF-16, quick over the runs of ASCII that nearly all text
// is made of.
#include "Utf8.h"
#include "platform/wide.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace Platform;

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Bytes below 0x80 at the start of text, eight at a time while they last.
std::size_t AsciiRunLength(std::string_view text)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    std::size_t run = 0;
    for (std::uint64_t word; run + 8 <= text.size(); run += 8) {
        std::memcpy(&word, text.data() + run, 8);
        if (word & HighBits)
            break;
    }
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80)
        ++run;
    return run;
}

} // namespace

std::size_t mbstowcs(WCHAR* dst, const char* src, std::size_t count)
{
    std::string_view text(src, std::strlen(src));
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Settings files are nearly all ASCII: a run of one-byte characters is found first
        // and then widened in one plain loop, which the compiler turns into vector code.
        std::size_t run = AsciiRunLength(text.substr(at, dst ? std::min(text.size() - at, count - written) : npos));
        if (run > 0) {
            if (dst) {
                for (std::size_t i = 0; i < run; ++i)
                    dst[written + i] = static_cast<unsigned char>(text[at + i]);
            }
            written += run;
            at += run;
            continue;
        }
        if (static_cast<unsigned char>(text[at]) < 0x80)
            break; // no room left for it
        char32_t c;
        std::size_t used = DecodeUtf8(text, at, c);
        std::size_t units = c >= 0x10000 ? 2 : 1;
        if (dst) {
            if (written + units > count)
                break;
            if (units == 2) {
                dst[written] = static_cast<WCHAR>(0xD800 + ((c - 0x10000) >> 10));
                dst[written + 1] = static_cast<WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                dst[written] = static_cast<WCHAR>(c);
            }
        }
        written += units;
        at += used;
    }
    if (dst && written < count)
        dst[written] = 0;
    return written;
}

std::u16string Utf8ToWide(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t c;
        at += DecodeUtf8(text, at, c);
        if (c >= 0x10000) {
            wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<char16_t>(c);
        }
    }
    return wide;
}

std::string WideToUtf8(std::u16string_view text)
{
    // Paths and names are nearly all ASCII: the leading run of it is narrowed in one plain
    // loop, and the rest of the text encoded character by character.
    std::size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80)
        ++ascii;
    std::string utf8(ascii, '\0');
    for (std::size_t i = 0; i < ascii; ++i)
        utf8[i] = static_cast<char>(text[i]);
    if (ascii == text.size())
        return utf8;
    utf8.reserve(text.size() + text.size() / 2);
    for (std::size_t i = ascii; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}
