// The C run-time's wide-character functions are a desktop's own. FoldCase, the one fold
// that lookups use, is not: a desktop folds through CharLowerW.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <cwchar>

inline WCHAR FoldCase(WCHAR c)
{
    if (c < 0x80)
        return c >= L'A' && c <= L'Z' ? static_cast<WCHAR>(c + (L'a' - L'A')) : c;
    // A value below 0x10000 in place of the text asks CharLowerW for that one character.
    return static_cast<WCHAR>(
        reinterpret_cast<UINT_PTR>(CharLowerW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)))));
}
