// Building a list in words, one part at a time.
#pragma once

#include <string>
#include <string_view>

// Appends the part to the text, after the separator unless the text is still empty.
inline void AppendJoined(std::string& text, std::string_view separator, std::string_view part)
{
    if (!text.empty())
        text += separator;
    text += part;
}
