/*
 * Decodes a file's bytes to UTF-8 and builds from that one copy what the checks need. FromBytes
 * strips the mark, then ScanUtf8 walks the whole text for zeros and bad sequences, and SplitLines
 * turns the part before the first zero into lines joined with CR LF. Offsets into the joined text
 * go back to lines and columns through PlaceOf, which relies on the line starts being in rising
 * order. WithLineEnds and EncodedText go the other way, towards the text of a file to be written.
 */
#include "WrittenText.h"

#include "platform/wide.h"

#include <algorithm>

namespace {

bool StartsWith(const std::string& bytes, std::string_view prefix)
{
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

std::u16string Utf16Units(const std::string& bytes, bool littleEndian)
{
    std::u16string units;
    // Starts behind the two bytes of the mark; a lone last byte makes no unit. The bytes 41 00
    // give 0x0041 in little-endian order, 00 41 in big-endian.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(littleEndian ? first | second << 8 : first << 8 | second);
    }
    return units;
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at bytes[i], or 0 when it is not one.
std::size_t SequenceLength(const std::string& bytes, std::size_t i)
{
    auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80)
        return 1;
    // C0 and C1 could start only overlong forms, and F5 upward only values past U+10FFFF, so
    // neither begins a sequence; nor does a continuation byte.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2
        : lead >= 0xE0 && lead <= 0xEF                ? 3
        : lead >= 0xF0 && lead <= 0xF4                ? 4
                                                      : 0;
    if (length == 0 || i + length > bytes.size())
        return 0;
    auto second = static_cast<unsigned char>(bytes[i + 1]);
    // Overlong forms, surrogates and values past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(bytes[i + k])))
            return 0;
    }
    return length;
}

// Appends the lines to joined and notes where each one starts there: "a", LF, "b" becomes "a", CR
// LF, "b" with starts 0 and 3. A line end at the very end of the text adds no empty line after it.
std::vector<WrittenLine> SplitLines(const std::u16string& text, std::u16string& joined)
{
    std::vector<WrittenLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        WrittenLine line;
        line.Start = joined.size();
        line.Length = (end == std::u16string::npos ? text.size() : end) - start;
        joined.append(text, start, line.Length);
        if (end == std::u16string::npos) {
            lines.push_back(line);
            break;
        }
        if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') {
            line.End = LineEnd::CrLf;
            start = end + 2;
        } else {
            line.End = text[end] == u'\r' ? LineEnd::Cr : LineEnd::Lf;
            start = end + 1;
        }
        joined += u"\r\n";
        lines.push_back(line);
    }
    return lines;
}

} // namespace

WrittenText WrittenText::FromBytes(std::string bytes)
{
    WrittenText text;
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        bool little = bytes[0] == '\xFF';
        text.Coding = little ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian;
        text.Utf8 = WideToUtf8(Utf16Units(bytes, little));
    } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        text.Coding = TextEncoding::Utf8WithMark;
        text.Utf8 = bytes.substr(3);
    } else {
        text.Utf8 = std::move(bytes);
    }
    text.ScanUtf8();
    // Without a zero find gives npos, and substr then takes the whole text.
    std::u16string wide = Utf8ToWide(std::string_view(text.Utf8).substr(0, text.Utf8.find('\0')));
    text.TextLines = SplitLines(wide, text.Joined);
    return text;
}

void WrittenText::ScanUtf8()
{
    LinePlace place;
    for (std::size_t i = 0; i < Utf8.size();) {
        char byte = Utf8[i];
        if (byte == '\r' || byte == '\n') {
            i += byte == '\r' && i + 1 < Utf8.size() && Utf8[i + 1] == '\n' ? 2 : 1;
            place = { place.Line + 1, 1 };
            continue;
        }
        if (byte == 0 && !Zero)
            Zero = place;
        std::size_t length = SequenceLength(Utf8, i);
        // Only one byte is skipped when a sequence is bad, so the scan can pick up at the next
        // character: at the start of a line, E2 82 41 counts two invalid bytes and then reads A in
        // column 3.
        if (length == 0) {
            if (InvalidCount++ == 0) {
                FirstInvalid = place;
                InvalidByte = static_cast<unsigned char>(byte);
            }
            length = 1;
        }
        i += length;
        ++place.Column;
    }
}

LinePlace WrittenText::PlaceOf(std::size_t offset) const
{
    auto after = std::upper_bound(TextLines.begin(), TextLines.end(), offset,
        [](std::size_t at, const WrittenLine& line) { return at < line.Start; });
    if (after == TextLines.begin())
        return {};
    const WrittenLine& line = *(after - 1);
    int column = 1;
    for (std::size_t i = line.Start; i < offset && i < Joined.size(); ++i) {
        // The second half of a surrogate pair is no character of its own.
        if (Joined[i] < 0xDC00 || Joined[i] > 0xDFFF)
            ++column;
    }
    return { static_cast<int>(after - TextLines.begin()), column };
}

std::string WrittenText::WithLineEnds(std::string_view end) const
{
    std::string mended;
    mended.reserve(Utf8.size() + Utf8.size() / 16);
    for (std::size_t i = 0; i < Utf8.size(); ++i) {
        char byte = Utf8[i];
        if (byte == '\r' || byte == '\n') {
            mended += end;
            // CR LF is one line end, so its LF is stepped over; otherwise end would be written
            // twice.
            if (byte == '\r' && i + 1 < Utf8.size() && Utf8[i + 1] == '\n')
                ++i;
        } else {
            mended += byte;
        }
    }
    return mended;
}

std::string EncodedText(std::string_view utf8, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return std::string(utf8);
    case TextEncoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + std::string(utf8);
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
        break;
    }
    bool little = encoding == TextEncoding::Utf16LittleEndian;
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    // A character beyond the BMP comes as two units, each written in the chosen byte order. U+20AC
    // is AC 20 in little-endian order and 20 AC in big-endian.
    for (char16_t unit : Utf8ToWide(utf8)) {
        char low = static_cast<char>(unit & 0xFF);
        char high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}
