// The reader of the settings and skin files: sections, keys and values of an INI-style text.
#pragma once

#include "platform/types.h"

#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>

// One parsed line: two positions into the reader's text, and the links of its chains.
struct IniNode {
    const WCHAR* Begin = nullptr; // the line's first character (after a skipped LF)
    const WCHAR* End = nullptr; // the CR that ended the line, or the text's terminating zero
    IniNode* Next = nullptr; // next section, or next key of the same section
    IniNode* FirstChild = nullptr; // a section's first key
    // The name's first character folded to lower case (0 for an empty name): a lookup
    // passes over most nodes on it alone, without reading their text.
    WCHAR Initial = 0;

    // Characters of the name: a section's text between "[" and the line's last character,
    // a key's text before its first "=".
    std::size_t NameLength() const;

    // Copy the name or the value into buffer, cut to length - 1 characters and always
    // terminated. False only for an absent buffer or a length of 0. A section's value is
    // empty.
    bool CopyName(WCHAR* buffer, std::size_t length) const;
    bool CopyValue(WCHAR* buffer, std::size_t length) const;
};

// Owns the nodes of one parse. Nodes are handed out from blocks that double in size, so a
// node never moves and a parse makes a handful of allocations whatever its number of lines.
class IniNodeArena {
public:
    // A zeroed node that lives until Clear or the arena's end; null when memory runs out.
    IniNode* New();
    void Clear();

private:
    // Blocks of 64, 128, 256 … nodes: more than any memory holds, without a heap call for
    // the list of them. Nodes need no destructor, so freeing a block's storage ends them.
    static_assert(std::is_trivially_destructible_v<IniNode>);
    std::array<std::unique_ptr<std::byte[]>, 48> Blocks;
    std::size_t BlockCount = 0;
    std::size_t BlockUsed = 0;
    std::size_t BlockSize = 0;
};

// Reads one file and answers lookups by section and key name, ignoring case. Nothing is
// trimmed: users' files rely on blanks, ";" and "=" standing exactly where they wrote them.
class IniFile {
public:
    // Files above this size are refused unread: no settings or skin file comes near it.
    static constexpr DWORD MaxFileSize = 32u << 20;

    IniFile() = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads the file at a device path. A file that starts with a UTF-16 byte-order mark
    // (either byte order) is UTF-16; any other is 8-bit text in the system code page, a
    // leading UTF-8 byte-order mark skipped. A zero character ends the text. False when it
    // can't be opened, is empty, its size can't be learned, is above MaxFileSize, or memory
    // runs out. The text is held in memory about twice its size in bytes.
    bool Load(const WCHAR* path);

    // Parses a zero-terminated text that the reader points into without copying it; the
    // caller keeps it alive as long as the reader. Nodes of an earlier parse are freed.
    // False for a null text, or when memory for a node runs out (the lines before it stay
    // parsed).
    bool Parse(const WCHAR* text);

    // True and the value in buffer (cut to length - 1 characters) when the section and the
    // key exist; false with the buffer untouched otherwise.
    bool GetString(const WCHAR* section, const WCHAR* key, WCHAR* buffer, std::size_t length) const;

    // True and the value converted as _wtol does, from its first 19 characters, when the
    // key exists; false with value untouched otherwise.
    bool GetInt(const WCHAR* section, const WCHAR* key, LONG& value) const;

    // The first node of a chain whose name, cut to 259 characters, equals name ignoring case.
    static const IniNode* FindNode(const IniNode* first, const WCHAR* name);

    // The sections in file order; valid as long as the reader and its text.
    const IniNode* FirstSection() const { return Sections; }

private:
    bool HandleLine(const WCHAR* begin, const WCHAR* end, IniNode*& section, IniNode*& lastKey);

    const WCHAR* Text = nullptr;
    IniNode* Sections = nullptr;
    IniNodeArena Nodes;
    std::unique_ptr<WCHAR[]> OwnedText; // set when the reader read Text itself
};
