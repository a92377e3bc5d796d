// A settings or skin file as its writer sees it in an editor: its encoding, its lines
// whatever their line ends, and the file mended to what the clock reads as meant.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding { Utf8, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian };

enum class LineEnd { CrLf, Lf, Cr, None };

struct WrittenLine {
    std::size_t Start = 0; // where the line starts in Text()
    std::size_t Length = 0; // its characters before the line end
    LineEnd End = LineEnd::None;
};

// A line and a column (from 1, in characters) in the file.
struct LinePlace {
    int Line = 1;
    int Column = 1;
};

class WrittenText {
public:
    // Reads a file's bytes: a UTF-8 or UTF-16 mark picks the encoding, else UTF-8; lines
    // end at CR LF, LF alone or CR alone, as editors take them.
    static WrittenText FromBytes(std::string bytes);

    TextEncoding Encoding() const { return Coding; }

    // The lines up to the first zero, joined with CR LF: the text that the reader gives
    // what the writer meant. Zero-terminated.
    const std::u16string& Text() const { return Joined; }
    const std::vector<WrittenLine>& Lines() const { return TextLines; }

    // Where a character of Text() stands in the file.
    LinePlace PlaceOf(std::size_t offset) const;

    // The first zero in the file, after which the clock reads nothing.
    std::optional<LinePlace> ZeroAt() const { return Zero; }

    // The first byte that is not UTF-8, and how many there are.
    std::optional<LinePlace> FirstInvalidAt() const { return FirstInvalid; }
    int InvalidBytes() const { return InvalidCount; }
    unsigned char FirstInvalidByte() const { return InvalidByte; }

    // The file with CR LF line ends, in UTF-8 without a mark; every other byte as it was
    // (a UTF-16 file's text converted to UTF-8).
    std::string Mended() const { return WithLineEnds("\r\n"); }

    // The same with each line end written as end: "\n" for an editor's copy.
    std::string WithLineEnds(std::string_view end) const;

private:
    void ScanUtf8();

    TextEncoding Coding = TextEncoding::Utf8;
    std::string Utf8; // the file's text in UTF-8, without a mark
    std::u16string Joined;
    std::vector<WrittenLine> TextLines;
    std::optional<LinePlace> Zero;
    std::optional<LinePlace> FirstInvalid;
    int InvalidCount = 0;
    unsigned char InvalidByte = 0;
};

// UTF-8 text as a file in that encoding: with its mark for UTF-8 with a mark and for UTF-16.
// Bytes that are not UTF-8 are kept as they are in UTF-8; in UTF-16 each turns into U+FFFD,
// so a caller that must lose nothing checks FirstInvalidAt() first.
std::string EncodedText(std::string_view utf8, TextEncoding encoding);
