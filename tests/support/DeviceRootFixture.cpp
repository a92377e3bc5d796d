/*
 * Gives each test a fresh temporary folder as the device root, and helpers that put files and
 * registry values on that device. SetUp has to run before the helpers, because it points the
 * platform at the folder; TearDown deletes the folder with all it holds.
 */
#include "DeviceRootFixture.h"

#include "platform/device.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <cstdlib>
#include <fstream>

void DeviceRootFixture::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ovalmere-device-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Root = pattern;
    Device::SetRoot(Root);
    // ItemFixture pins the clock and leaves it pinned, so each test starts by going back to the
    // system's.
    Device::UseSystemClock();
}

void DeviceRootFixture::TearDown()
{
    std::error_code error;
    std::filesystem::remove_all(Root, error);
}

void DeviceRootFixture::WriteDeviceFile(std::u16string_view devicePath, std::string_view bytes)
{
    std::filesystem::path path = Device::HostPath(devicePath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

void DeviceRootFixture::SetRegistryText(std::u16string_view key, std::u16string_view name, std::u16string_view value)
{
    HKEY handle = nullptr;
    // A string view need not end in a zero, which the registry calls rely on, so they get copies
    // that do.
    std::u16string keyText(key), nameText(name), valueText(value);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyText.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr),
        ERROR_SUCCESS);
    // The size is in bytes and includes the ending zero: "abc" takes (3 + 1) * 2 = 8.
    auto bytes = static_cast<DWORD>((valueText.size() + 1) * sizeof(WCHAR));
    EXPECT_EQ(
        RegSetValueExW(handle, nameText.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(valueText.c_str()), bytes),
        ERROR_SUCCESS);
    RegCloseKey(handle);
}

SYSTEMTIME MakeTime(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME time {};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    return time;
}
