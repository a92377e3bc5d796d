// The wide string calls, and case folding beyond ASCII for the Latin, Greek and Cyrillic
// letters.
#include "platform/wide.h"

#include <algorithm>

std::size_t wcslen(const WCHAR* text)
{
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

int wcscmp(const WCHAR* a, const WCHAR* b)
{
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count)
{
    for (; count > 0; --count, ++a, ++b) {
        if (*a != *b || *a == 0)
            return static_cast<int>(*a) - static_cast<int>(*b);
    }
    return 0;
}

WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, std::size_t count)
{
    // The length first, then two plain loops that the compiler makes into block moves.
    std::size_t length = 0;
    while (length < count && src[length] != 0)
        ++length;
    std::copy_n(src, length, dst);
    std::fill(dst + length, dst + count, WCHAR { 0 });
    return dst;
}

WCHAR FoldBeyondAscii(WCHAR c)
{
    if (c < 0xC0)
        return c;
    // Latin-1 capitals, except the multiplication sign.
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 0x20;
    // Latin Extended-A pairs capital and small letter, capital first; its second half is
    // shifted by one around the dotless i.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    // Greek capitals (with the hole at U+03A2), and the accented ones.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    // Cyrillic: Ѐ…Џ, А…Я, and the paired letters of U+0460 onwards.
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return c | 1;
    return c;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b)
{
    while (*a != 0 && FoldCase(*a) == FoldCase(*b))
        ++a, ++b;
    return static_cast<int>(FoldCase(*a)) - static_cast<int>(FoldCase(*b));
}

const WCHAR* wcschr(const WCHAR* text, WCHAR c)
{
    for (;; ++text) {
        if (*text == c)
            return text;
        if (*text == 0)
            return nullptr;
    }
}

WCHAR* wcschr(WCHAR* text, WCHAR c)
{
    return const_cast<WCHAR*>(wcschr(const_cast<const WCHAR*>(text), c));
}

const WCHAR* wcsrchr(const WCHAR* text, WCHAR c)
{
    const WCHAR* found = nullptr;
    for (;; ++text) {
        if (*text == c)
            found = text;
        if (*text == 0)
            return found;
    }
}

WCHAR* wcsrchr(WCHAR* text, WCHAR c)
{
    return const_cast<WCHAR*>(wcsrchr(const_cast<const WCHAR*>(text), c));
}
