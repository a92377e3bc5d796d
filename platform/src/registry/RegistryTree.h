// The registry's keys and values in memory, and their text form in "registry.reg".
#pragma once

#include "platform/types.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RegistryData {
    std::u16string Name;
    DWORD Type = 0;
    std::vector<BYTE> Bytes;
};

class RegistryNode {
public:
    explicit RegistryNode(std::u16string name)
        : Name(std::move(name))
    {
    }

    // Lookups ignore case; creation keeps the spelling given first.
    RegistryNode* FindChild(std::u16string_view name);
    RegistryNode& FindOrAddChild(std::u16string_view name);
    bool RemoveChild(std::u16string_view name);
    const RegistryData* FindValue(std::u16string_view name) const;
    void SetValue(RegistryData data);

    std::u16string Name;
    std::vector<RegistryData> Values;
    std::vector<std::unique_ptr<RegistryNode>> Children;
};

// The whole registry: one node per predefined root, named as in the file
// ("HKEY_LOCAL_MACHINE").
class RegistryTree {
public:
    RegistryTree();

    RegistryNode* Root(std::u16string_view rootName);

    // Follows a path of names from a root; null when a key on the way is missing.
    RegistryNode* Find(std::u16string_view rootName, const std::vector<std::u16string>& path);
    RegistryNode* FindOrCreate(std::u16string_view rootName, const std::vector<std::u16string>& path);

    // Reads the text of a registry file. Lines it doesn't understand are skipped, so any
    // text gives a registry (garbage an empty one).
    static RegistryTree Parse(std::string_view text);
    std::string Serialize() const;

private:
    std::vector<std::unique_ptr<RegistryNode>> Roots;
};

// Splits a key path at backslashes, skipping empty names.
std::vector<std::u16string> SplitKeyPath(std::u16string_view path);

bool SameName(std::u16string_view a, std::u16string_view b);
