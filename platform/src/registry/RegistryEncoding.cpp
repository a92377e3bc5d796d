// A registry file's encoding told by its mark, where its bytes stop being text found, and
// the text written back in the encoding it came in.
#include "RegistryEncoding.h"
#include "platform/wide.h"
#include "wide/Utf8.h"

using namespace Platform;

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LEMark = "\xFF\xFE";

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The first pass joins bytes into units and the second looks for a surrogate without its partner.
// The units are converted even when a problem was found, so the caller still gets text.
DecodedRegistry DecodeUtf16LE(std::string_view bytes)
{
    DecodedRegistry decoded;
    decoded.Encoding = RegistryEncoding::Utf16LE;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    std::size_t line = 1;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first: AC 20 gives 0x20AC. Without the unsigned casts, a byte from 0x80 up
        // could be sign-extended and spoil the other half.
        auto unit = static_cast<char16_t>(
            static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        units += unit;
        line += unit == u'\n';
    }
    if (bytes.size() % 2 != 0)
        decoded.Problem = RegistryProblem { line, "the file ends in half a UTF-16 character" };
    line = 1;
    for (std::size_t i = 0; i < units.size() && !decoded.Problem; ++i) {
        // A whole pair such as D83D DE00 is stepped over together, or its second unit would be
        // taken for a lone half.
        bool paired = IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]);
        if (paired)
            ++i;
        else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i]))
            decoded.Problem = RegistryProblem { line, "half a UTF-16 surrogate pair" };
        line += units[i] == u'\n';
    }
    decoded.Text = WideToUtf8(units);
    return decoded;
}

} // namespace

namespace Platform {

// The mark alone chooses the encoding, and bytes without one are read as UTF-8. Line numbers start
// at 1.
DecodedRegistry DecodeRegistry(std::string_view bytes)
{
    if (bytes.starts_with(Utf16LEMark))
        return DecodeUtf16LE(bytes.substr(Utf16LEMark.size()));
    DecodedRegistry decoded;
    if (bytes.starts_with(Utf8Mark)) {
        decoded.Encoding = RegistryEncoding::Utf8WithMark;
        bytes.remove_prefix(Utf8Mark.size());
    }
    std::size_t line = 1;
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            line += bytes[at++] == '\n';
            continue;
        }
        char32_t codePoint = 0;
        std::size_t length = DecodeUtf8(bytes, at, codePoint);
        // U+FFFD properly written in the file takes three bytes, so only a length of 1 marks a
        // byte that could not be decoded.
        if (codePoint == 0xFFFD && length == 1) {
            decoded.Problem = RegistryProblem { line, "bytes that are not UTF-8 text" };
            break;
        }
        at += length;
    }
    // The bytes are kept whole, including the bad ones and those after them.
    decoded.Text = bytes;
    return decoded;
}

std::string EncodeRegistryText(std::string_view text, RegistryEncoding encoding)
{
    switch (encoding) {
    case RegistryEncoding::Utf8:
        return std::string(text);
    case RegistryEncoding::Utf8WithMark:
        return std::string(Utf8Mark) + std::string(text);
    case RegistryEncoding::Utf16LE:
        break;
    }
    // Only UTF-16LE gets here, as the UTF-8 forms returned above.
    std::string bytes(Utf16LEMark);
    std::u16string units = Utf8ToWide(text);
    bytes.reserve(bytes.size() + 2 * units.size());
    for (char16_t unit : units) {
        // Low byte first, whatever the machine's own order: 0x20AC is written as AC 20.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

} // namespace Platform
