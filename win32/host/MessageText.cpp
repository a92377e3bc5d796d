/*
 * Builds the byte strings that failure messages are put together from.
 */
#include "MessageText.h"

#include <cstdio>

std::string ToUtf8(std::wstring_view text)
{
    // WideCharToMultiByte fails on a length of 0.
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    // The first call only measures: "é" is one UTF-16 unit but needs 2 bytes. The explicit length
    // keeps a terminator out of the count.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, converted.data(), size, nullptr, nullptr);
    return converted;
}

std::string ErrorCode(DWORD error)
{
    return "error " + std::to_string(error);
}

std::string ResultCode(HRESULT result)
{
    char text[32];
    std::snprintf(text, sizeof text, "HRESULT 0x%08lX", static_cast<unsigned long>(result));
    return text;
}
