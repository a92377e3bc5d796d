// The screen as the command lines of `today` and `ovalmere check` take it: --screen WxH
// and --dpi N, read the same way by both.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

constexpr int LargestScreenSide = 4096;
constexpr int LargestDpi = 960;

// The whole text as a decimal number, or nothing.
inline std::optional<int> WholeNumber(std::string_view text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "AxB" or "A,B" with both parts whole numbers.
inline std::optional<std::pair<int, int>> NumberPair(std::string_view text, char separator)
{
    std::size_t split = text.find(separator);
    if (split == std::string_view::npos)
        return std::nullopt;
    auto first = WholeNumber(text.substr(0, split));
    auto second = WholeNumber(text.substr(split + 1));
    if (!first || !second)
        return std::nullopt;
    return std::pair { *first, *second };
}

// What --screen takes, for the message that refuses anything else.
inline const std::string ScreenSizeWords = "WxH, each 1 to " + std::to_string(LargestScreenSide);
inline std::optional<std::pair<int, int>> ScreenSizeOf(std::string_view text)
{
    auto size = NumberPair(text, 'x');
    if (!size || size->first < 1 || size->second < 1 || size->first > LargestScreenSide
        || size->second > LargestScreenSide)
        return std::nullopt;
    return size;
}

// What --dpi takes.
inline const std::string DpiWords = "a number from 1 to " + std::to_string(LargestDpi);
inline std::optional<int> DpiOf(std::string_view text)
{
    auto dpi = WholeNumber(text);
    if (!dpi || *dpi < 1 || *dpi > LargestDpi)
        return std::nullopt;
    return dpi;
}
