// The registry's keys and values in memory, and their text form in "registry.reg".
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform {

// What the device allows: keys 512 levels below a root, key names of 255 characters and
// value names of 16383.
constexpr std::size_t MaxKeyDepth = 512;
constexpr std::size_t MaxKeyNameLength = 255;
constexpr std::size_t MaxValueNameLength = 16383;

// A line of a key's part of the file: a value, a value of a form this registry doesn't
// know (kept, but not visible to queries), or a comment.
enum class RegistryLine { Value, Unknown, Comment };

struct RegistryData {
    std::u16string Name;
    DWORD Type = 0;
    std::vector<BYTE> Bytes;
    RegistryLine Line = RegistryLine::Value;
    // The value's text as the file held it, written back as it was while the value is
    // unchanged; a comment's whole line.
    std::string Text;
};

class RegistryNode {
public:
    explicit RegistryNode(std::u16string name)
        : Name(std::move(name))
    {
    }

    // Lookups ignore case; creation keeps the spelling given first.
    RegistryNode* FindChild(std::u16string_view name) const;
    RegistryNode& FindOrAddChild(std::u16string_view name);
    bool RemoveChild(std::u16string_view name);
    // Values of a known form only.
    const RegistryData* FindValue(std::u16string_view name) const;
    void SetValue(RegistryData data);
    void AddComment(std::string line);

    const std::u16string Name;
    // In the order they were made.
    std::vector<RegistryData> Values;
    // Where the key's own line stood in the file, counted from 1 among the keys' lines;
    // 0 for a key that had none. A file is written back in that order.
    std::size_t FileOrder = 0;
    // The comment lines right above the key's own line: they introduce it, so they stay
    // with it.
    std::vector<std::string> Leading;
    std::vector<std::unique_ptr<RegistryNode>> Children;

private:
    // Names compared without regard to case, so that a lookup copies nothing.
    struct FoldedHash {
        std::size_t operator()(std::u16string_view name) const;
    };
    struct FoldedEqual {
        bool operator()(std::u16string_view a, std::u16string_view b) const;
    };

    // Keyed by each child's own Name, which lives as long as the child.
    std::unordered_map<std::u16string_view, RegistryNode*, FoldedHash, FoldedEqual> ChildIndex;
    std::unordered_map<std::u16string, std::size_t> ValueIndex; // into Values, by folded name
};

// How the file was written, kept for writing it back the same way.
enum class RegistryEncoding { Utf8, Utf8WithMark, Utf16LE };

// The whole registry: one node per predefined root, named as in the file
// ("HKEY_LOCAL_MACHINE").
class RegistryTree {
public:
    RegistryTree();

    RegistryNode* Root(std::u16string_view rootName) const;

    // Follows a key path (as JoinKeyPath gives it) from a root; null when a key on the way
    // is missing.
    RegistryNode* Find(std::u16string_view rootName, std::u16string_view path) const;
    RegistryNode* FindOrCreate(std::u16string_view rootName, std::u16string_view path);

    // The text in UTF-8, with its first line and line ends as read.
    std::string Serialize() const;

    RegistryEncoding Encoding = RegistryEncoding::Utf8;
    std::string LineEnd = "\r\n";
    std::string Header = "Windows Registry Editor Version 5.00";
    // Comment lines above the first key.
    std::vector<std::string> Prelude;

private:
    std::vector<std::unique_ptr<RegistryNode>> Roots;
};

// The first line of the file that a parse can't take: its number from 1 and what is wrong.
struct RegistryProblem {
    std::size_t Line = 0;
    std::string What;
};

struct ParsedRegistry {
    RegistryTree Tree;
    // Set when a line can't be read: the lines that can still are in Tree, but writing
    // the tree back would lose the others.
    std::optional<RegistryProblem> Problem;
};

// Reads the bytes of a registry file: UTF-8, with or without its mark, or UTF-16LE with its
// mark. A parse takes time in proportion to the text.
ParsedRegistry ParseRegistry(std::string_view bytes);

// The bytes of the file for a tree, in the encoding it was read in.
std::string EncodeRegistry(const RegistryTree& tree);

// A key path's names joined by one backslash each: empty names are skipped. One string
// for the whole path, so that opening a key makes one heap call for it, not one a name.
std::u16string JoinKeyPath(std::u16string_view path);

// The names of a joined key path, front to back.
class KeyNames {
public:
    explicit KeyNames(std::u16string_view path)
        : Rest(path)
    {
    }
    // The next name; false once there is none.
    bool Next(std::u16string_view& name);

private:
    std::u16string_view Rest;
};

// How many names a joined key path has.
std::size_t KeyDepth(std::u16string_view path);

// Whether a joined key path (below its root) or a value name is within what the device
// allows: names no longer than the lengths above, no deeper than MaxKeyDepth; a value name
// with no control character either.
bool IsValidKeyPath(std::u16string_view path);
bool IsValidValueName(std::u16string_view name);

// Names end up as lines of the registry file, so a line break can't be part of one.
bool HasControlCharacter(std::u16string_view name);

bool SameName(std::u16string_view a, std::u16string_view b);

} // namespace Platform
