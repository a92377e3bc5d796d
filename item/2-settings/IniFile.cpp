#include "IniFile.h"
#include "IniFileText.h"

#include "platform/wide.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr WCHAR LineFeed = TEXT('\n');
constexpr WCHAR CarriageReturn = TEXT('\r');
constexpr std::size_t NameBufferLength = 260;
constexpr std::size_t IntBufferLength = 20;
constexpr std::size_t FirstBlockSize = 64;
constexpr std::uint64_t LineMarks = 1u | 1u << LineFeed | 1u << CarriageReturn | std::uint64_t { 1 } << TEXT(';');

// Copies m characters from text into a buffer of n: the length rule of names and values.
void CopyCut(WCHAR* buffer, std::size_t n, const WCHAR* text, std::size_t m)
{
    std::size_t copied = m + 1 <= n ? m : n - 1;
    wcsncpy(buffer, text, copied);
    buffer[copied] = 0;
}

// Whether the node's name, cut to 259 characters as a lookup's buffer would cut it, equals
// name ignoring case: the answer of CopyName and _wcsicmp, without the copy.
bool NameMatches(const IniNode& node, const WCHAR* name)
{
    if (!node.Begin)
        return *name == 0;
    bool section = *node.Begin == TEXT('[');
    const WCHAR* at = section ? node.Begin + 1 : node.Begin;
    const WCHAR* end = section ? std::max(at, node.End - 1) : node.End;
    end = at + std::min<std::size_t>(end - at, NameBufferLength - 1);
    for (;; ++at, ++name) {
        bool nameEnded = at == end || (!section && *at == TEXT('='));
        if (nameEnded || *name == 0)
            return nameEnded && *name == 0;
        if (*at != *name && FoldCase(*at) != FoldCase(*name))
            return false;
    }
}

} // namespace

std::size_t IniNode::NameLength() const
{
    if (!Begin)
        return 0;
    if (*Begin == TEXT('[')) {
        // A lone "[" would give -1: it names an empty section instead.
        std::size_t length = End - Begin;
        return length >= 2 ? length - 2 : 0;
    }
    return std::find(Begin, End, TEXT('=')) - Begin;
}

bool IniNode::CopyName(WCHAR* buffer, std::size_t length) const
{
    if (!buffer || length == 0)
        return false;
    const WCHAR* start = Begin && *Begin == TEXT('[') ? Begin + 1 : Begin;
    CopyCut(buffer, length, start, NameLength());
    return true;
}

bool IniNode::CopyValue(WCHAR* buffer, std::size_t length) const
{
    if (!buffer || length == 0)
        return false;
    if (*Begin == TEXT('[')) {
        buffer[0] = 0;
        return true;
    }
    const WCHAR* equals = std::find(Begin, End, TEXT('='));
    const WCHAR* start = equals == End ? End : equals + 1;
    CopyCut(buffer, length, start, End - start);
    return true;
}

IniNode* IniNodeArena::New()
{
    if (BlockUsed == BlockSize) {
        if (BlockCount == Blocks.size())
            return nullptr;
        std::size_t size = BlockSize == 0 ? FirstBlockSize : BlockSize * 2;
        // Storage only: a node is made when it is handed out, so a short file doesn't
        // clear a whole block.
        Blocks[BlockCount].reset(new (std::nothrow) std::byte[size * sizeof(IniNode)]);
        if (!Blocks[BlockCount])
            return nullptr;
        ++BlockCount;
        BlockSize = size;
        BlockUsed = 0;
    }
    return new (Blocks[BlockCount - 1].get() + BlockUsed++ * sizeof(IniNode)) IniNode {};
}

void IniNodeArena::Clear()
{
    for (std::size_t i = 0; i < BlockCount; ++i)
        Blocks[i].reset();
    BlockCount = 0;
    BlockUsed = 0;
    BlockSize = 0;
}

bool IniFile::Load(const WCHAR* path)
{
    std::unique_ptr<WCHAR[]> text = ReadIniText(path, MaxFileSize);
    if (!text)
        return false;
    OwnedText = std::move(text);
    return Parse(OwnedText.get());
}

bool IniFile::Parse(const WCHAR* text)
{
    Sections = nullptr;
    Nodes.Clear();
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
        // Only LF, CR, ";" and the end mean anything here, and all four are below 64: most
        // characters are passed over with one comparison.
        while (*at >= 64 || !(LineMarks >> *at & 1))
            ++at;
        if (*at == LineFeed) {
            lineStart = at;
        } else if (*at == CarriageReturn) {
            if (!HandleLine(lineStart, at, section, lastKey))
                return false;
            lineStart = at;
        } else if (*at == TEXT(';')) {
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
    if (*begin == TEXT(';') || begin == end)
        return true;
    if (*begin != TEXT('[') && !section)
        return true; // a key before any section belongs to nothing
    IniNode* node = Nodes.New();
    if (!node)
        return false;
    node->Begin = begin;
    node->End = end;
    if (node->NameLength() > 0)
        node->Initial = FoldCase(begin[*begin == TEXT('[') ? 1 : 0]);
    if (*begin == TEXT('[')) {
        if (!Sections)
            Sections = node;
        else
            section->Next = node;
        section = node;
        lastKey = nullptr;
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
    // Most names of a chain differ from the one looked for in their first character.
    const WCHAR initial = FoldCase(*name);
    for (const IniNode* node = first; node; node = node->Next) {
        if (node->Initial == initial && NameMatches(*node, name))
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
