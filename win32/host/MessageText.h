// Text for today-win32's one-line messages: UTF-8 of the desktop's UTF-16, and the codes
// its calls fail with.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The UTF-8 form of text; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

// "error 2" for GetLastError's 2.
std::string ErrorCode(DWORD error);

// "HRESULT 0x80070002".
std::string ResultCode(HRESULT result);
