#include "Utf8.h"
#include "platform/wide.h"

#include <cstring>

using namespace Platform;

std::size_t mbstowcs(WCHAR* dst, const char* src, std::size_t count)
{
    std::string_view text(src, std::strlen(src));
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Settings files are nearly all ASCII: one byte, one character.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            if (dst && written + 1 > count)
                break;
            if (dst)
                dst[written] = static_cast<WCHAR>(text[at]);
            ++written;
            ++at;
            continue;
        }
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
    std::string utf8;
    utf8.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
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
