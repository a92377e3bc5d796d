/*
 * Copies the text in runs between control characters and writes an escape for each of those; a
 * backslash stays single.
 */
#include "Quoted.h"

#include "platform/wide.h"

#include <cstdio>

std::string Quoted(std::u16string_view text)
{
    std::string quoted = "\"";
    std::size_t plain = 0;
    // Converts the run from plain up to end in one call, so a surrogate pair inside it isn't
    // split.
    auto flush = [&](std::size_t end) { quoted += WideToUtf8(text.substr(plain, end - plain)); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0x20)
            continue;
        flush(i);
        // The next run starts after the control character, which the escape replaces.
        plain = i + 1;
        if (c == u'\r') {
            quoted += "\\r";
        } else if (c == u'\n') {
            quoted += "\\n";
        } else if (c == u'\t') {
            quoted += "\\t";
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(c));
            quoted += code;
        }
    }
    flush(text.size());
    return quoted + "\"";
}
