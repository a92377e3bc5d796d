#include "IniFileText.h"

#include "platform/files.h"
#include "platform/owners.h"
#include "platform/wide.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// Even, so that only the last piece of a UTF-16 file can end inside a character.
constexpr DWORD PieceSize = 64u << 10;

enum class Encoding { CodePage, Utf16LittleEndian, Utf16BigEndian };

// The text as it grows, piece by piece.
struct WideText {
    std::unique_ptr<WCHAR[]> Characters;
    std::size_t Length = 0;
    bool Ended = false; // a zero character was met
};

// The encoding that the file's first bytes announce, and the length of its mark.
Encoding DetectEncoding(std::string_view start, std::size_t& markLength)
{
    markLength = 2;
    if (start.starts_with("\xFF\xFE"))
        return Encoding::Utf16LittleEndian;
    if (start.starts_with("\xFE\xFF"))
        return Encoding::Utf16BigEndian;
    markLength = start.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    return Encoding::CodePage;
}

// How many bytes at the end of a piece begin a UTF-8 sequence that runs past it. They are
// decoded with the next piece: a byte of 0xC0 or more is never inside a sequence, so the
// whole text decodes as it would in one piece.
std::size_t CutSequenceLength(std::string_view piece)
{
    for (std::size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
        auto byte = static_cast<unsigned char>(piece[piece.size() - back]);
        if (byte < 0x80)
            return 0;
        if (byte >= 0xC0) {
            std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return length > back ? back : 0;
        }
    }
    return 0;
}

// Converts bytes[0, count) in the code page; bytes[count] must be writable.
void AppendCodePage(char* bytes, std::size_t count, WideText& text)
{
    text.Ended = std::memchr(bytes, 0, count) != nullptr;
    bytes[count] = 0;
    // Each byte gives at most one character, so the text has room for all of them.
    text.Length += mbstowcs(text.Characters.get() + text.Length, bytes, count);
}

void AppendUtf16(const char* bytes, std::size_t count, Encoding encoding, WideText& text)
{
    for (std::size_t at = 0; at + 1 < count && !text.Ended; at += 2) {
        auto first = static_cast<unsigned char>(bytes[at]);
        auto second = static_cast<unsigned char>(bytes[at + 1]);
        auto c = static_cast<WCHAR>(encoding == Encoding::Utf16BigEndian ? first << 8 | second : second << 8 | first);
        if (c == 0)
            text.Ended = true;
        else
            text.Characters[text.Length++] = c;
    }
}

} // namespace

std::unique_ptr<WCHAR[]> ReadIniText(const WCHAR* path, DWORD maxSize)
{
    const FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD sizeHigh = 0;
    DWORD size = GetFileSize(file.get(), &sizeHigh);
    // A failed query is not a size; a file too large is refused before any of it is read.
    if ((size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || sizeHigh != 0 || size == 0 || size > maxSize)
        return nullptr;

    WideText text;
    // Each byte gives at most one character: size + 1 holds the text and its zero.
    text.Characters.reset(new (std::nothrow) WCHAR[std::size_t(size) + 1]);
    DWORD pieceSize = std::min(size, PieceSize);
    std::unique_ptr<char[]> piece(new (std::nothrow) char[std::size_t(pieceSize) + 1]);
    if (!text.Characters || !piece)
        return nullptr;

    Encoding encoding = Encoding::CodePage;
    std::size_t kept = 0; // bytes of a cut character at the piece's start
    DWORD left = size;
    for (bool first = true; left > 0 && !text.Ended; first = false) {
        DWORD read = 0;
        // A failed or short read ends the text where the bytes stop.
        if (!ReadFile(file.get(), piece.get() + kept, std::min<DWORD>(left, pieceSize - kept), &read, nullptr)
            || read == 0)
            break;
        left -= read;
        std::size_t count = kept + read;
        std::size_t start = 0;
        if (first)
            encoding = DetectEncoding(std::string_view(piece.get(), count), start);
        std::string_view body(piece.get() + start, count - start);
        std::size_t cut = encoding == Encoding::CodePage ? CutSequenceLength(body) : body.size() % 2;
        char tail[3];
        std::memcpy(tail, body.data() + body.size() - cut, cut);
        if (encoding == Encoding::CodePage)
            AppendCodePage(piece.get() + start, body.size() - cut, text);
        else
            AppendUtf16(body.data(), body.size() - cut, encoding, text);
        std::memcpy(piece.get(), tail, cut);
        kept = cut;
    }
    // A sequence cut by the file's end decodes as it always did; half a UTF-16 character
    // is no character.
    if (kept > 0 && encoding == Encoding::CodePage && !text.Ended)
        AppendCodePage(piece.get(), kept, text);
    text.Characters[text.Length] = 0;
    return std::move(text.Characters);
}
