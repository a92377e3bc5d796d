/*
 * Walks the UTF-16 text one code unit at a time and converts each by the first test that fits,
 * taking a surrogate pair as a whole because half a pair has no UTF-8 form.
 */
#include "EscapedText.h"

#include "platform/wide.h"

#include <cstdio>

namespace {

bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

std::string Hex(const char* format, unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string EscapedText(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // Without the doubling, a backslash followed by an n in the text would look like an LF.
        if (c == u'\\')
            out += "\\\\";
        else if (c == u'\r')
            out += "\\r";
        else if (c == u'\n')
            out += "\\n";
        else if (c < 0x20)
            out += Hex("\\x%02X", c);
        else if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1]))
            out += WideToUtf8(text.substr(i++, 2));
        else if (IsHigh(c) || IsLow(c))
            out += Hex("\\u%04X", c);
        else
            out += WideToUtf8(text.substr(i, 1));
    }
    return out;
}
