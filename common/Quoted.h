// Text quoted for a one-line message, so that blanks show and a control character can't
// break the line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// "text" with its quotes; a CR, an LF or a tab shows as \r, \n or \t, another control
// character as \xNN. Bytes of 0x80 and above (UTF-8) are kept as they are.
inline std::string Quoted(std::string_view text)
{
    std::string quoted(1, '"');
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            quoted += c;
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        }
    }
    quoted += '"';
    return quoted;
}
