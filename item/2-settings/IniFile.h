// The reader of the settings and skin files: sections, keys and values of an INI-style text.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <memory>

// One parsed line: two positions into the reader's text, and the links of its chains.
struct IniNode {
    const WCHAR* Begin = nullptr; // the line's first character (after a skipped LF)
    const WCHAR* End = nullptr; // the CR that ended the line, or the text's terminating zero
    IniNode* Next = nullptr; // next section, or next key of the same section
    IniNode* FirstChild = nullptr; // a section's first key

    // Characters of the name: a section's text between "[" and the line's last character,
    // a key's text before its first "=".
    std::size_t NameLength() const;

    // Copy the name or the value into buffer, cut to length - 1 characters and always
    // terminated. False only for an absent buffer or a length of 0. A section's value is
    // empty.
    bool CopyName(WCHAR* buffer, std::size_t length) const;
    bool CopyValue(WCHAR* buffer, std::size_t length) const;
};

// Reads one file and answers lookups by section and key name, ignoring case. Nothing is
// trimmed: users' files rely on blanks, ";" and "=" standing exactly where they wrote them.
class IniFile {
public:
    IniFile() = default;
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads the file at a device path as 8-bit text in the system code page. False when it
    // can't be opened, is empty, its size can't be learned, or memory runs out.
    bool Load(const WCHAR* path);

    // Parses a zero-terminated text that the reader points into without copying it; the
    // caller keeps it alive as long as the reader. False for a null text, or when memory
    // for a node runs out (the lines before it stay parsed).
    bool Parse(const WCHAR* text);

    // True and the value in buffer (cut to length - 1 characters) when the section and the
    // key exist; false with the buffer untouched otherwise.
    bool GetString(const WCHAR* section, const WCHAR* key, WCHAR* buffer, std::size_t length) const;

    // True and the value converted as _wtol does, from its first 19 characters, when the
    // key exists; false with value untouched otherwise.
    bool GetInt(const WCHAR* section, const WCHAR* key, LONG& value) const;

    // The first node of a chain whose name, cut to 259 characters, equals name ignoring case.
    static const IniNode* FindNode(const IniNode* first, const WCHAR* name);

    // Frees a chain and the key chains of its nodes, without recursing.
    static void FreeNodes(IniNode* first);

    const IniNode* FirstSection() const { return Sections; }

private:
    bool HandleLine(const WCHAR* begin, const WCHAR* end, IniNode*& section, IniNode*& lastKey);
    void Clear();

    const WCHAR* Text = nullptr;
    IniNode* Sections = nullptr;
    std::unique_ptr<WCHAR[]> OwnedText; // set when the reader read Text itself
};
