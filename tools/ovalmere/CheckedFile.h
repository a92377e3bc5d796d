// One settings or skin file read the way the clock reads it, with a finding for each
// line, section and key that doesn't do what it seems to.
#pragma once

#include "Finding.h"
#include "WrittenText.h"

#include "2-settings/IniFile.h"
#include "2-settings/SettingsKeys.h"

#include <string>
#include <string_view>
#include <vector>

// A key line of the file's first [Main] section.
struct GivenKey {
    const SettingsKey* Key = nullptr; // null for a key the clock doesn't read
    std::u16string Name; // as the reader takes it, blanks and all
    std::u16string Value; // whole, before the reader's cut
    TextPosition NameAt;
    TextPosition ValueAt; // just after the "="
    bool HasEquals = false;
    const WCHAR* NameStart = nullptr; // in the reader's text
    const WCHAR* ValueStart = nullptr;
};

class CheckedFile {
public:
    // Parses what the text means with the clock's reader and checks its sections, its
    // key names and each known key's value on its own. text must outlive the object.
    CheckedFile(const WrittenText& text, KeyFile file, std::string path, FindingList& findings);
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // The reader, loaded with what the text means (CR LF line ends, no mark).
    const IniFile& Reader() const { return Parsed; }

    // The first line of [Main] that gives the key, found as the reader finds it, or null.
    const GivenKey* Find(std::u16string_view name) const;
    const std::vector<GivenKey>& Keys() const { return Given; }

    // Where the character at offset (in UTF-16 units) of the key's value stands.
    TextPosition InValue(const GivenKey& given, std::size_t offset) const { return At(given.ValueStart + offset); }

    // The first [Main] line, or the top of the file when there is none.
    const TextPosition& MainAt() const { return MainPosition; }
    const std::string& Path() const { return FilePath; }

private:
    TextPosition At(const WCHAR* character) const;
    void CheckLinesBeforeSections(const IniNode* firstSection, FindingList& findings) const;
    void CheckSections(FindingList& findings);
    void CheckKey(const IniNode& node, FindingList& findings);
    void CheckValue(const GivenKey& given, FindingList& findings) const;
    void CheckNumber(const GivenKey& given, FindingList& findings) const;
    void CheckColour(const GivenKey& given, FindingList& findings) const;

    const WrittenText& Text;
    KeyFile File;
    std::string FilePath;
    IniFile Parsed;
    std::vector<GivenKey> Given;
    TextPosition MainPosition;
};
