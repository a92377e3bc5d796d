// The device's number parsing and wsprintfW, whose long is 32 bits and whose output stops at
// 1024 characters.
#include "platform/wide.h"

#include <cstdarg>
#include <cstdint>
#include <limits>

namespace {

// Parses integers out of wide strings and formats values into a wide buffer. Both parsers skip
// leading blanks, take one optional sign and accumulate in 64 bits, clamping after each digit, so
// the sum can't overflow however long the text is. The formatter walks its format string, gathers
// flags and width into a FormatSpec, and hands number, character and string conversions to Emit,
// which pads them and stops at the output's limit.
bool IsSpace(WCHAR c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The value of c as a digit of base, or -1.
int DigitValue(WCHAR c, int base)
{
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'z')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'Z')
        value = c - u'A' + 10;
    // A letter past the base, such as 'g' (16) in base 16, ends a number just as punctuation does.
    return value < base ? value : -1;
}

} // namespace

LONG _wtol(const WCHAR* text)
{
    while (IsSpace(*text))
        ++text;
    bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+')
        ++text;
    // Accumulate the magnitude with room for LONG_MIN, then saturate.
    constexpr std::int64_t Limit = static_cast<std::int64_t>(std::numeric_limits<LONG>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        magnitude = magnitude * 10 + (*text - u'0');
        if (magnitude > Limit)
            magnitude = Limit;
    }
    // Limit is 2147483648, so "-2147483648" and anything lower give the smallest LONG, while
    // "2147483648" without a sign comes out as 2147483647.
    if (negative)
        return static_cast<LONG>(-magnitude);
    return magnitude >= Limit ? std::numeric_limits<LONG>::max() : static_cast<LONG>(magnitude);
}

DWORD wcstoul(const WCHAR* text, WCHAR** end, int base)
{
    const WCHAR* p = text;
    while (IsSpace(*p))
        ++p;
    bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+')
        ++p;
    // The prefix counts only with a hex digit behind it: "0xg" in base 0 is read as octal 0, and
    // end is left at the 'x'.
    bool hexPrefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2], 16) >= 0;
    if (base == 0)
        base = hexPrefix ? 16 : (p[0] == u'0' ? 8 : 10);
    if (base == 16 && hexPrefix)
        p += 2;
    const WCHAR* digits = p;
    std::uint64_t value = 0;
    bool overflow = false;
    // A base outside 2 to 36 reads no digits, which gives 0 with end at text. After an overflow
    // the loop still consumes digits, so end lands behind the whole number.
    for (int digit; base >= 2 && base <= 36 && (digit = DigitValue(*p, base)) >= 0; ++p) {
        value = value * base + digit;
        if (value > std::numeric_limits<DWORD>::max()) {
            overflow = true;
            value = std::numeric_limits<DWORD>::max();
        }
    }
    // With no digits, end goes back to the very start, before any blanks and sign that were
    // skipped.
    if (end)
        *end = const_cast<WCHAR*>(p == digits ? text : p);
    // Overflow wins over the sign; otherwise a minus wraps, so "-1" gives 4294967295.
    if (overflow)
        return std::numeric_limits<DWORD>::max();
    auto result = static_cast<DWORD>(value);
    return negative ? static_cast<DWORD>(0u - result) : result;
}

namespace {

struct FormatSpec {
    bool LeftAlign = false;
    bool ZeroPad = false;
    int Width = 0;
};

// Writes text padded to the width of the conversion; answers the new end.
WCHAR* Emit(WCHAR* out, WCHAR* limit, const WCHAR* text, std::size_t length, const FormatSpec& spec, bool numeric)
{
    // The comparison keeps the unsigned subtraction from wrapping when the text is wider than its
    // field.
    std::size_t padding = spec.Width > static_cast<int>(length) ? spec.Width - length : 0;
    WCHAR pad = (spec.ZeroPad && !spec.LeftAlign && numeric) ? u'0' : u' ';
    // Zero padding goes between a sign and the digits.
    if (pad == u'0' && length > 0 && text[0] == u'-' && out < limit) {
        *out++ = u'-';
        ++text, --length;
    }
    if (!spec.LeftAlign)
        for (; padding > 0 && out < limit; --padding)
            *out++ = pad;
    for (std::size_t i = 0; i < length && out < limit; ++i)
        *out++ = text[i];
    // Right-aligned text has used up its padding by now, so this fills only left-aligned fields.
    for (; padding > 0 && out < limit; --padding)
        *out++ = u' ';
    return out;
}

// Digits come out lowest first and are then reversed. The do loop makes 0 yield one digit; no
// terminator is written, so callers must use the count.
std::size_t FormatUnsigned(WCHAR* digits, std::uint64_t value, unsigned base, bool upper)
{
    WCHAR reversed[32];
    std::size_t count = 0;
    do {
        unsigned digit = value % base;
        reversed[count++] = static_cast<WCHAR>(digit < 10 ? u'0' + digit : (upper ? u'A' : u'a') + digit - 10);
        value /= base;
    } while (value != 0);
    for (std::size_t i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

} // namespace

int wsprintfW(WCHAR* buffer, const WCHAR* format, ...)
{
    constexpr std::size_t Capacity = 1024;
    WCHAR* out = buffer;
    WCHAR* limit = buffer + Capacity;
    va_list args;
    va_start(args, format);
    for (const WCHAR* f = format; *f != 0 && out < limit; ++f) {
        if (*f != u'%') {
            *out++ = *f;
            continue;
        }
        FormatSpec spec;
        for (++f; *f == u'-' || *f == u'0'; ++f)
            (*f == u'-' ? spec.LeftAlign : spec.ZeroPad) = true;
        for (; *f >= u'0' && *f <= u'9'; ++f)
            spec.Width = spec.Width * 10 + (*f - u'0');
        // The device's long is 32 bits like int, so the size prefixes change nothing.
        while (*f == u'l' || *f == u'h')
            ++f;
        WCHAR digits[34];
        switch (*f) {
        case u'd':
        case u'i': {
            int value = va_arg(args, int);
            std::size_t length = 0;
            if (value < 0)
                digits[length++] = u'-';
            // Negating in 64 bits lets the smallest int, -2147483648, give its magnitude
            // 2147483648.
            std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
            length += FormatUnsigned(digits + length, magnitude, 10, false);
            out = Emit(out, limit, digits, length, spec, true);
            break;
        }
        case u'u':
        case u'x':
        case u'X': {
            unsigned value = va_arg(args, unsigned);
            std::size_t length = FormatUnsigned(digits, value, *f == u'u' ? 10 : 16, *f == u'X');
            out = Emit(out, limit, digits, length, spec, true);
            break;
        }
        case u'c': {
            WCHAR c = static_cast<WCHAR>(va_arg(args, int));
            out = Emit(out, limit, &c, 1, spec, false);
            break;
        }
        case u's': {
            const WCHAR* text = va_arg(args, const WCHAR*);
            if (!text)
                text = u"(null)";
            out = Emit(out, limit, text, wcslen(text), spec, false);
            break;
        }
        case u'%':
            *out++ = u'%';
            break;
        case 0:
            // Stepping back lets the loop's own ++f land on the terminator again and end there,
            // not read past it.
            --f; // a lone '%' at the end
            break;
        // An unknown conversion writes its letter alone, drops flags and width, and takes no
        // argument: "%5q" gives "q".
        default:
            *out++ = *f;
            break;
        }
    }
    va_end(args);
    *out = 0;
    return static_cast<int>(out - buffer);
}
