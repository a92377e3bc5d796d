#include "ItemRegistration.h"

#include "MessageText.h"

#include "platform/owners.h"

namespace {

constexpr const wchar_t* ItemsKey = L"Software\\Microsoft\\Today\\Items\\";

} // namespace

Result<void> RegisterItem(const std::wstring& name, const std::wstring& dllValue)
{
    const std::wstring path = ItemsKey + name;
    const std::string where = "HKEY_LOCAL_MACHINE\\" + ToUtf8(path);
    HKEY created = nullptr;
    LSTATUS made
        = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr);
    if (made != ERROR_SUCCESS)
        return Failure { "cannot create the registry key " + where + " (" + ErrorCode(made) + ")" };
    const RegistryKey key(created);
    const auto size = static_cast<DWORD>((dllValue.size() + 1) * sizeof(wchar_t));
    LSTATUS set = RegSetValueExW(key.get(), L"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(dllValue.c_str()), size);
    if (set != ERROR_SUCCESS)
        return Failure { "cannot set \"DLL\" in the registry key " + where + " (" + ErrorCode(set) + ")" };
    return {};
}
