// The Reg* calls: an open key is a path into the registry, found again whenever the file
// was read anew or changed since the call before, and every change is made under the file's
// lock.
#include "platform/registry.h"
#include "RegistryFile.h"
#include "ZoneKeys.h"
#include "core/HandleTable.h"
#include "platform/wide.h"

#include <algorithm>
#include <cstring>

using namespace Platform;

namespace {

// A node of the registry's tree, valid while the tree is at the version it was found in.
struct KeptNode {
    RegistryNode* Node = nullptr;
    std::uint64_t Version = 0;

    RegistryNode* Valid() const { return Version == RegistryVersion() ? Node : nullptr; }
};

// An open key names a place in the registry, not a node: the file is looked at again at
// each call, so a key opened before another process changed the file sees the change.
struct OpenKey {
    std::u16string_view RootName; // one of the predefined roots' names below, never freed
    std::u16string Path; // as JoinKeyPath gives it
    KeptNode Found; // its node, when it was there at the last look
};

HandleTable<OpenKey>& OpenKeys()
{
    static HandleTable<OpenKey> table(static_cast<std::uint8_t>(HandleKind::RegistryKey));
    return table;
}

// The key a handle names: a predefined root or an open key; null for anything else.
OpenKey* Resolve(HKEY key)
{
    static OpenKey roots[] = { { u"HKEY_CLASSES_ROOT", {}, {} }, { u"HKEY_CURRENT_USER", {}, {} },
        { u"HKEY_LOCAL_MACHINE", {}, {} }, { u"HKEY_USERS", {}, {} } };
    auto value = reinterpret_cast<std::uintptr_t>(key);
    if (value >= 0x80000000 && value <= 0x80000003)
        return &roots[value - 0x80000000];
    return OpenKeys().Find(value);
}

std::optional<OpenKey> Below(HKEY root, LPCWSTR subKey)
{
    const OpenKey* key = Resolve(root);
    if (!key)
        return std::nullopt;
    if (!subKey)
        return *key;
    std::u16string names = JoinKeyPath(subKey);
    if (key->Path.empty() || names.empty())
        return OpenKey { key->RootName, key->Path.empty() ? std::move(names) : key->Path, {} };
    return OpenKey { key->RootName, key->Path + u'\\' + names, {} };
}

// The parent of the key last found by its path. Keys are mostly opened one after another
// below one parent (a list of items, read entry by entry), whose path need not be walked
// from the root again while it is spelt the same.
struct KeptParent {
    std::u16string_view RootName;
    std::u16string Path;
    KeptNode Found;
};

// The key whose name RegEnumKeyExW gave last, and its parent. A key is mostly opened right
// after its name was read from its parent's list, and is then found without a lookup.
struct KeptChild {
    const RegistryNode* Parent = nullptr;
    KeptNode Found;
};

KeptChild& Enumerated()
{
    static KeptChild kept;
    return kept;
}

// Spelt the same, code unit for code unit: the same path, without folding a character.
bool SameSpelling(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

RegistryNode* ChildNamed(const RegistryNode& parent, std::u16string_view name)
{
    const KeptChild& enumerated = Enumerated();
    RegistryNode* child = enumerated.Found.Valid();
    if (child && enumerated.Parent == &parent && SameSpelling(child->Name, name))
        return child;
    return parent.FindChild(name);
}

RegistryNode* FindByPath(const RegistryTree& tree, const OpenKey& key)
{
    static KeptParent kept;
    std::u16string_view path = key.Path;
    std::size_t slash = path.rfind(u'\\');
    if (slash == path.npos)
        return tree.Find(key.RootName, path);
    std::u16string_view parentPath = path.substr(0, slash);
    RegistryNode* parent = kept.Found.Valid();
    if (!parent || !SameSpelling(kept.RootName, key.RootName) || !SameSpelling(kept.Path, parentPath)) {
        parent = tree.Find(key.RootName, parentPath);
        kept = { key.RootName, std::u16string(parentPath), { parent, RegistryVersion() } };
    }
    return parent ? ChildNamed(*parent, path.substr(slash + 1)) : nullptr;
}

RegistryNode* FindKey(OpenKey& key)
{
    const RegistryTree& tree = CurrentRegistry();
    if (RegistryNode* node = key.Found.Valid())
        return node;
    RegistryNode* node = FindByPath(tree, key);
    key.Found = { node, RegistryVersion() };
    return node;
}

HKEY AddOpenKey(OpenKey key)
{
    return reinterpret_cast<HKEY>(OpenKeys().Add(std::move(key)));
}

} // namespace

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, REGSAM, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    auto key = Below(root, subKey);
    if (!key)
        return ERROR_INVALID_HANDLE;
    if (!FindKey(*key) && !ZoneKey(key->RootName, key->Path))
        return ERROR_FILE_NOT_FOUND;
    *result = AddOpenKey(std::move(*key));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(
    HKEY root, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, SECURITY_ATTRIBUTES*, HKEY* result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    auto key = Below(root, subKey);
    if (!key)
        return ERROR_INVALID_HANDLE;
    // The check covers the joined path, and control characters come first because they have an
    // error code of their own.
    if (HasControlCharacter(key->Path))
        return ERROR_INVALID_NAME;
    if (!IsValidKeyPath(key->Path))
        return ERROR_INVALID_PARAMETER;
    bool existed = false;
    // Whether the key existed is found out inside the change, on the same tree that would get the
    // new node, and is carried out by reference for the disposition.
    LONG changedKey = ChangeRegistry([&](RegistryTree& tree, bool& changed) -> LONG {
        existed = tree.Find(key->RootName, key->Path) != nullptr;
        if (!existed)
            changed = tree.FindOrCreate(key->RootName, key->Path) != nullptr;
        return ERROR_SUCCESS;
    });
    if (changedKey != ERROR_SUCCESS)
        return changedKey;
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = AddOpenKey(std::move(*key));
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    return OpenKeys().Remove(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    OpenKey* open = Resolve(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    RegistryNode* node = FindKey(*open);
    // A zone's key that registry.reg doesn't hold comes from the zone database.
    std::unique_ptr<RegistryNode> zone = node ? nullptr : ZoneKey(open->RootName, open->Path);
    if (zone)
        node = zone.get();
    if (!node)
        return ERROR_FILE_NOT_FOUND;
    const RegistryData* value = node->FindValue(valueName ? valueName : u"");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->Type;
    auto stored = static_cast<DWORD>(value->Bytes.size());
    if (data && *size < stored) {
        *size = stored;
        return ERROR_MORE_DATA;
    }
    if (data && stored > 0)
        std::memcpy(data, value->Bytes.data(), stored);
    if (size)
        *size = stored;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    const OpenKey* open = Resolve(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    RegistryData value;
    value.Name = valueName ? valueName : u"";
    value.Type = type;
    if (!IsValidValueName(value.Name) || (size > 0 && !data))
        return ERROR_INVALID_PARAMETER;
    if (type == REG_SZ) {
        // Kept as the text up to its first zero, and that zero, whatever size was passed.
        std::size_t units = size / 2;
        std::size_t length = 0;
        // Seven bytes holding A, zero, B and one odd byte make 3 units; the loop stops at length
        // 1, so A and a zero are stored, 4 bytes in all. Size 0 stores just the zero.
        while (length < units && (data[2 * length] | data[2 * length + 1]) != 0)
            ++length;
        value.Bytes.assign(data, data + 2 * length);
        value.Bytes.insert(value.Bytes.end(), { 0, 0 });
    } else {
        value.Bytes.assign(data, data + size);
    }
    // The node is looked up again in the tree being changed, and value is moved only once that
    // node is found.
    return ChangeRegistry([&](RegistryTree& tree, bool& changed) -> LONG {
        RegistryNode* node = tree.Find(open->RootName, open->Path);
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        node->SetValue(std::move(value));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR, LPDWORD, void*)
{
    OpenKey* open = Resolve(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!name || !nameLength)
        return ERROR_INVALID_PARAMETER;
    RegistryNode* node = FindKey(*open);
    if (!node)
        return ERROR_FILE_NOT_FOUND;
    if (index >= node->Children.size())
        return ERROR_NO_MORE_ITEMS;
    RegistryNode* listed = node->Children[index].get();
    Enumerated() = { node, { listed, RegistryVersion() } };
    const std::u16string& child = listed->Name;
    if (child.size() + 1 > *nameLength)
        return ERROR_MORE_DATA;
    std::copy(child.begin(), child.end(), name);
    name[child.size()] = 0;
    *nameLength = static_cast<DWORD>(child.size());
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyW(HKEY root, LPCWSTR subKey)
{
    auto key = Below(root, subKey);
    if (!key)
        return ERROR_INVALID_HANDLE;
    // A root has no parent to be removed from. A null subkey on an opened key passes this check
    // and deletes that key itself.
    if (key->Path.empty())
        return ERROR_ACCESS_DENIED;
    // Software\App splits into the parent Software and the last name App; a path without a
    // backslash has an empty parent path. Both views borrow key->Path, so key must stay unchanged
    // until the deletion is done.
    std::u16string_view path = key->Path;
    std::size_t slash = path.rfind(u'\\');
    std::u16string_view parentPath = slash == path.npos ? std::u16string_view() : path.substr(0, slash);
    std::u16string_view last = path.substr(slash == path.npos ? 0 : slash + 1);
    return ChangeRegistry([&](RegistryTree& tree, bool& changed) -> LONG {
        RegistryNode* parent = tree.Find(key->RootName, parentPath);
        if (!parent || !parent->RemoveChild(last))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}
