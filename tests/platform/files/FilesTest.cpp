/*
 * Checks the Win32-style file calls against real files under the host directory Root. A test
 * plants a file or folder there, opens it by a device path and compares bytes, return values and
 * GetLastError. ReadAll opens, sizes, reads and closes in one go, so the path tests only compare
 * strings. The error code is read straight after the call it explains, since a later call may
 * replace it.
 */
#include "support/DeviceRootFixture.h"

#include "platform/device.h"
#include "platform/files.h"
#include "platform/sync.h"
#include "platform/wide.h"

#include <filesystem>
#include <fstream>

namespace {

class Files : public DeviceRootFixture {
protected:
    // A file that can't be opened gives a marker string instead of a test failure, so a test can
    // expect it. Nothing else is called on that way out, which leaves GetLastError from the failed
    // open for the caller.
    std::string ReadAll(const WCHAR* path)
    {
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes(GetFileSize(file, nullptr), '\0');
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr));
        // A short read would leave zero bytes at the end of the string, so the count is checked
        // besides the result.
        EXPECT_EQ(read, bytes.size());
        EXPECT_TRUE(CloseHandle(file));
        return bytes;
    }
};

} // namespace

TEST_F(Files, DevicePathsMapIntoTheRootIgnoringCaseAndDoubledSeparators)
{
    WriteDeviceFile(u"\\Temp\\Skins\\Default\\back.png", "png");
    EXPECT_EQ(ReadAll(u"\\Temp\\Skins\\Default\\\\back.png"), "png");
    EXPECT_EQ(ReadAll(u"\\TEMP\\skins\\DEFAULT\\Back.PNG"), "png");
    // The "." and the empty name between the doubled slashes fall away, which leaves Temp, Skins,
    // Default, back.png.
    EXPECT_EQ(ReadAll(u"/Temp/Skins/./Default//back.png"), "png");
    // Without a leading separator the path still starts at the root.
    EXPECT_EQ(ReadAll(u"Temp\\Skins\\Default\\back.png"), "png");
    // The answer has the spelling found on disk, not the one asked for.
    EXPECT_EQ(Device::HostPath(u"\\temp\\skins\\default\\BACK.png"), Root / "Temp" / "Skins" / "Default" / "back.png");
}

TEST_F(Files, ARootMadeAgainAtItsPathIsSeenOnceItIsSetAgain)
{
    WriteDeviceFile(u"\\clock.txt", "old");
    EXPECT_EQ(ReadAll(u"\\clock.txt"), "old");
    std::filesystem::remove_all(Root);
    std::filesystem::create_directory(Root);
    WriteDeviceFile(u"\\clock.txt", "new");
    // The path is the same as before; setting it again after the new file is written is what makes
    // the new content count.
    Device::SetRoot(Root);
    EXPECT_EQ(ReadAll(u"\\clock.txt"), "new");
}

TEST_F(Files, AnExactMatchWinsOverOneThatDiffersInCase)
{
    WriteDeviceFile(u"\\Temp\\a.txt", "lower");
    // This needs a host file system that tells a.txt from A.txt. On one that ignores case it would
    // overwrite the first file, and the last check would read "upper".
    std::ofstream(Root / "Temp" / "A.txt") << "upper";
    EXPECT_EQ(ReadAll(u"\\Temp\\A.txt"), "upper");
    EXPECT_EQ(ReadAll(u"\\Temp\\a.txt"), "lower");
}

TEST_F(Files, DotDotNeverClimbsAboveTheRoot)
{
    // The file really exists beside the root, so a path that climbed out would read "secret"
    // instead of failing.
    std::filesystem::path outside = Root.parent_path() / (Root.filename().string() + "-outside.txt");
    std::ofstream(outside) << "secret";
    std::u16string escape = u"\\..\\..\\..\\" + Utf8ToWide(outside.filename().string());
    // Each ".." at the root takes nothing away, so the name lands directly in Root.
    EXPECT_EQ(Device::HostPath(escape), Root / outside.filename());
    EXPECT_EQ(ReadAll(escape.c_str()), "<missing>");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    WriteDeviceFile(u"\\Temp\\x.txt", "x");
    // Temp and Deep are both taken away again before Temp\x.txt is added, so Deep need not exist.
    EXPECT_EQ(ReadAll(u"\\Temp\\Deep\\..\\..\\Temp\\x.txt"), "x");
    // ".." takes away one name, ".", empty names and either slash none.
    EXPECT_EQ(ReadAll(u"\\Temp\\Deep\\..\\x.txt"), "x");
    EXPECT_EQ(ReadAll(u"/Temp//./Deeper/Deep\\..\\..\\x.txt"), "x");
    std::filesystem::remove(outside);
}

TEST_F(Files, OpenFailuresKeepTheirReason)
{
    EXPECT_EQ(
        CreateFileW(u"\\Temp\\none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND); // \Temp itself is missing
    std::filesystem::create_directories(Root / "Temp");
    EXPECT_EQ(
        CreateFileW(u"\\Temp\\none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A folder that exists but is opened as a file gets a reason of its own, not "not found".
    std::filesystem::create_directories(Root / "Folder");
    EXPECT_EQ(CreateFileW(u"\\Folder", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Files, ReadsStopAtTheEndAndClosedHandlesAreRefused)
{
    // The length is given because the bytes hold a zero; without it the string would end after
    // "ab".
    WriteDeviceFile(u"\\f.bin", std::string("ab\0c", 4));
    HANDLE file = CreateFileW(u"\\f.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at 7 so that the 0 below shows the call wrote it.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 4u);
    EXPECT_EQ(high, 0u);
    char buffer[10] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 4u);
    // Reading at the end succeeds with a count of 0, so a read loop has to stop on the count, not
    // on the result.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(WriteFile(file, "x", 1, &read, nullptr));
    EXPECT_TRUE(CloseHandle(file));

    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_FALSE(ReadFile(reinterpret_cast<HANDLE>(0x1234), buffer, 1, &read, nullptr));
}

TEST_F(Files, AHandleOfAnotherKindIsRefused)
{
    WriteDeviceFile(u"\\f.bin", "ab");
    HANDLE file = CreateFileW(u"\\f.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Manual reset and set from the start, so the wait further down succeeds at once.
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);

    char buffer[4] = {};
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(event, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(GetFileSize(event, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(file, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(file));

    // Both still work as what they are.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 2u);
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(Files, AStaleHandleNeverReachesTheFileThatTookItsSlot)
{
    WriteDeviceFile(u"\\a.txt", "a");
    WriteDeviceFile(u"\\b.txt", "b");
    HANDLE first = CreateFileW(u"\\a.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    CloseHandle(first);
    // The first handle is closed before this open so that its slot is free to be taken; the new
    // handle must differ all the same.
    HANDLE second = CreateFileW(u"\\b.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(first, second);
    char c = 0;
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(first, &c, 1, &read, nullptr));
    EXPECT_TRUE(ReadFile(second, &c, 1, &read, nullptr));
    EXPECT_EQ(c, 'b');
    CloseHandle(second);
}

TEST_F(Files, WritesCreateFiles)
{
    std::filesystem::create_directories(Root / "Temp");
    // The existing Temp is found though asked for as temp, while the new file keeps the case it is
    // given here.
    HANDLE file
        = CreateFileW(u"\\temp\\New.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    CloseHandle(file);
    EXPECT_EQ(ReadAll(u"\\Temp\\new.txt"), "hello");
    EXPECT_TRUE(std::filesystem::exists(Root / "Temp" / "New.txt"));
}
