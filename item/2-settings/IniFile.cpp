#include "IniFile.h"

#include "platform/files.h"
#include "platform/wide.h"

#include <algorithm>
#include <new>

namespace {

constexpr WCHAR LineFeed = u'\n';
constexpr WCHAR CarriageReturn = u'\r';
constexpr std::size_t NameBufferLength = 260;
constexpr std::size_t IntBufferLength = 20;

// Copies m characters from text into a buffer of n: the length rule of names and values.
void CopyCut(WCHAR* buffer, std::size_t n, const WCHAR* text, std::size_t m)
{
    std::size_t copied = m + 1 <= n ? m : n - 1;
    std::fill(buffer, buffer + copied + 1, 0);
    wcsncpy(buffer, text, copied);
}

class OpenFile {
public:
    explicit OpenFile(const WCHAR* path)
        : Handle(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~OpenFile()
    {
        if (Handle != INVALID_HANDLE_VALUE)
            CloseHandle(Handle);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    HANDLE Handle;
};

} // namespace

std::size_t IniNode::NameLength() const
{
    if (!Begin)
        return 0;
    if (*Begin == u'[') {
        // A lone "[" would give -1: it names an empty section instead.
        std::size_t length = End - Begin;
        return length >= 2 ? length - 2 : 0;
    }
    return std::find(Begin, End, u'=') - Begin;
}

bool IniNode::CopyName(WCHAR* buffer, std::size_t length) const
{
    if (!buffer || length == 0)
        return false;
    const WCHAR* start = Begin && *Begin == u'[' ? Begin + 1 : Begin;
    CopyCut(buffer, length, start, NameLength());
    return true;
}

bool IniNode::CopyValue(WCHAR* buffer, std::size_t length) const
{
    if (!buffer || length == 0)
        return false;
    if (*Begin == u'[') {
        buffer[0] = 0;
        return true;
    }
    const WCHAR* equals = std::find(Begin, End, u'=');
    const WCHAR* start = equals == End ? End : equals + 1;
    CopyCut(buffer, length, start, End - start);
    return true;
}

IniFile::~IniFile()
{
    Clear();
}

void IniFile::Clear()
{
    FreeNodes(Sections);
    Sections = nullptr;
    Text = nullptr;
    OwnedText.reset();
}

bool IniFile::Load(const WCHAR* path)
{
    OpenFile file(path);
    if (file.Handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD sizeHigh = 0;
    DWORD size = GetFileSize(file.Handle, &sizeHigh);
    // A failed query is not a size; a file past 4 GiB can't be held.
    if ((size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || sizeHigh != 0 || size == 0)
        return false;

    Clear();
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[std::size_t(size) + 1]());
    std::unique_ptr<WCHAR[]> wide(new (std::nothrow) WCHAR[std::size_t(size) + 1]());
    if (!bytes || !wide)
        return false;
    DWORD read = 0;
    // Bytes that were not read stay zero and end the text there.
    ReadFile(file.Handle, bytes.get(), size, &read, nullptr);
    // Each byte gives at most one character, so the last character stays the terminator.
    mbstowcs(wide.get(), bytes.get(), size);
    bytes.reset();
    OwnedText = std::move(wide);
    return Parse(OwnedText.get());
}

bool IniFile::Parse(const WCHAR* text)
{
    FreeNodes(Sections);
    Sections = nullptr;
    Text = text;
    if (!text)
        return false;
    if (*text == 0)
        return true;

    // NOTE: only a CR ends a line; an LF restarts the current one, and a ";" line runs to
    // the next CR. Users' files rely on exactly these rules.
    const WCHAR* lineStart = text;
    const WCHAR* at = text;
    IniNode* section = nullptr;
    IniNode* lastKey = nullptr;
    for (;;) {
        if (*at == LineFeed) {
            lineStart = at;
        } else if (*at == CarriageReturn) {
            if (!HandleLine(lineStart, at, section, lastKey))
                return false;
            lineStart = at;
        } else if (*at == u';') {
            while (*at != CarriageReturn && *at != 0)
                ++at;
            if (!HandleLine(lineStart, at, section, lastKey))
                return false;
            lineStart = at;
        }
        if (*at == 0 || *++at == 0)
            break;
    }
    if (*lineStart != 0)
        return HandleLine(lineStart, at, section, lastKey);
    return true;
}

bool IniFile::HandleLine(const WCHAR* begin, const WCHAR* end, IniNode*& section, IniNode*& lastKey)
{
    if (*begin == LineFeed)
        ++begin;
    if (*begin == u';' || begin == end)
        return true;
    auto* node = new (std::nothrow) IniNode;
    if (!node)
        return false;
    node->Begin = begin;
    node->End = end;
    if (*begin == u'[') {
        if (!Sections)
            Sections = node;
        else
            section->Next = node;
        section = node;
        lastKey = nullptr;
    } else if (!section) {
        delete node;
    } else {
        if (!lastKey)
            section->FirstChild = node;
        else
            lastKey->Next = node;
        lastKey = node;
    }
    return true;
}

const IniNode* IniFile::FindNode(const IniNode* first, const WCHAR* name)
{
    WCHAR nodeName[NameBufferLength];
    for (const IniNode* node = first; node; node = node->Next) {
        node->CopyName(nodeName, NameBufferLength);
        if (_wcsicmp(nodeName, name) == 0)
            return node;
    }
    return nullptr;
}

bool IniFile::GetString(const WCHAR* section, const WCHAR* key, WCHAR* buffer, std::size_t length) const
{
    if (!buffer || length == 0)
        return false;
    const IniNode* sectionNode = FindNode(Sections, section);
    if (!sectionNode)
        return false;
    const IniNode* keyNode = FindNode(sectionNode->FirstChild, key);
    if (!keyNode)
        return false;
    return keyNode->CopyValue(buffer, length);
}

bool IniFile::GetInt(const WCHAR* section, const WCHAR* key, LONG& value) const
{
    WCHAR text[IntBufferLength] = {};
    if (!GetString(section, key, text, IntBufferLength))
        return false;
    value = _wtol(text);
    return true;
}

void IniFile::FreeNodes(IniNode* first)
{
    while (first) {
        IniNode* next = first->Next;
        for (IniNode* key = first->FirstChild; key;) {
            IniNode* nextKey = key->Next;
            delete key;
            key = nextKey;
        }
        delete first;
        first = next;
    }
}
