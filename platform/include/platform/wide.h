// The C run-time's wide-character functions for WCHAR text, and UTF-8 conversion.
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>

#pragma GCC visibility push(default)

// These overload the C library's wchar_t functions for the device's 16-bit WCHAR; they
// behave as the device's run-time does and never read past a terminating zero.

std::size_t wcslen(const WCHAR* text);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count);

// Copies at most count characters; pads with zeros up to count when src is shorter and
// leaves dst unterminated when src has count characters or more.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, std::size_t count);

// Compares ignoring case: letters of the Latin, Greek and Cyrillic alphabets fold to lower
// case, as the device's file system and lookups do. <0, 0 or >0.
int _wcsicmp(const WCHAR* a, const WCHAR* b);
// One character folded as _wcsicmp folds it. Lookups fold every character they compare,
// nearly all ASCII, so that part is folded in line.
WCHAR FoldBeyondAscii(WCHAR c);
inline WCHAR FoldCase(WCHAR c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + (u'a' - u'A')) : c;
    return FoldBeyondAscii(c);
}

const WCHAR* wcschr(const WCHAR* text, WCHAR c);
WCHAR* wcschr(WCHAR* text, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* text, WCHAR c);
WCHAR* wcsrchr(WCHAR* text, WCHAR c);

// Leading white space, an optional sign, then decimal digits up to the first other
// character; no digits give 0. A value beyond 32 bits saturates.
LONG _wtol(const WCHAR* text);

// Leading white space, an optional sign, an optional 0x prefix (base 16 or 0), then digits
// of the base. A value beyond 32 bits gives 0xFFFFFFFF; a minus sign negates modulo 2^32.
// *end, when end is given, points behind the last character used (at text when none).
DWORD wcstoul(const WCHAR* text, WCHAR** end, int base);

// Formats into buffer, which must hold 1025 characters (the device's limit), and
// answers the number of characters written before the terminating zero. Conversions:
// %d %i %u %x %X %c %s (a WCHAR string) %%, with the flags '-' and '0', a width and the
// size prefixes l and h.
int wsprintfW(WCHAR* buffer, const WCHAR* format, ...);

// The 8-bit to wide conversion of the system code page, which is UTF-8: characters beyond
// the BMP become surrogate pairs and each byte that is not valid UTF-8 becomes U+FFFD, so
// every byte converts. Stops at a zero byte or after count characters; writes the
// terminating zero when there is room for it. With a null dst it answers the number of
// characters the whole text needs. A pair that doesn't fit in count is not split.
std::size_t mbstowcs(WCHAR* dst, const char* src, std::size_t count);

// Whole-string conversions for the platform, the host and tools. A lone surrogate
// becomes U+FFFD in UTF-8.
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

#pragma GCC visibility pop
