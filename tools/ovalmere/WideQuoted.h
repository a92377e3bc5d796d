// Device text quoted for a message of `ovalmere check`, as the host quotes its own.
#pragma once

#include "Quoted.h"
#include "platform/wide.h"

#include <string>
#include <string_view>

// A text longer than this shows its start and its length, so that the message stays a
// line one can read.
constexpr std::size_t LongestQuoted = 60;
constexpr std::size_t QuotedStart = 40;

inline std::string Quoted(std::u16string_view text)
{
    if (text.size() <= LongestQuoted)
        return Quoted(std::string_view(WideToUtf8(text)));
    // A character beyond the BMP is not cut in half.
    std::size_t start
        = text[QuotedStart - 1] >= 0xD800 && text[QuotedStart - 1] < 0xDC00 ? QuotedStart - 1 : QuotedStart;
    std::string shown = Quoted(std::string_view(WideToUtf8(text.substr(0, start))));
    shown.insert(shown.size() - 1, "…");
    return shown + " (" + std::to_string(text.size()) + " characters)";
}
