/*
 * Checks how device paths resolve when the host folders behind them hold symbolic links. The tests
 * plant links under Root, open them by device path, and compare the bytes or the error with what
 * Device::HostPath names. A link leading out of the root must read as missing, one that stays
 * inside is followed, and one that loops names no file. SetUp puts real files beside the root, so
 * an escape would read "outside" instead of an error.
 */
#include "support/DeviceRootFixture.h"

#include "platform/device.h"
#include "platform/files.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// A device root with a folder beside it, outside the root, that links may point at.
class DeviceLinks : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        Outside = Root.string() + "-outside";
        fs::create_directories(Outside / "Skin");
        std::ofstream(Outside / "Skin" / "back.png") << "outside";
        std::ofstream(Outside / "Ovalmere.txt") << "outside";
    }
    void TearDown() override
    {
        // This folder lies beside the root, not in it, so removing the root wouldn't remove it.
        fs::remove_all(Outside);
        DeviceRootFixture::TearDown();
    }

    // The file's bytes, or "<error N>".
    std::string Read(const std::u16string& path)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<error " + std::to_string(GetLastError()) + ">";
        // Sized to the whole file beforehand, as ReadFile writes straight into the string.
        std::string bytes(GetFileSize(file, nullptr), '\0');
        DWORD read = 0;
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(file);
        return bytes;
    }

    // Stores the target as written, without checking that it exists; a relative one counts from
    // the folder that holds the link. The parent folders must exist before the link can be made.
    void Link(const fs::path& target, const fs::path& link)
    {
        fs::create_directories(link.parent_path());
        fs::create_symlink(target, link);
    }

    fs::path Outside;
};

} // namespace

// A target counts from the root, as if the root were the whole file system: the folders
// that the outside target names are missing there.
TEST_F(DeviceLinks, LinksThatLeadOutOfTheRootReadAsMissing)
{
    Link(Outside / "Skin", Root / "Program Files" / "Clock" / "Skins" / "Evil");
    Link(Outside / "Ovalmere.txt", Root / "Program Files" / "Clock" / "Ovalmere.txt");
    // On the host, three steps up from Clock pass Program Files and the root and reach the folder
    // that holds both the root and Outside. Counted from the device root, the third step has
    // nowhere to go.
    Link("../../../" + Outside.filename().string() + "/Skin/back.png", Root / "Program Files" / "Clock" / "back.png");
    Link(Outside, Root / "Temp");
    struct Case {
        std::u16string Path;
        // Error 3 means that a folder on the way is missing, error 2 that only the last name is.
        std::string Read;
    } cases[] = {
        { u"\\Program Files\\Clock\\Skins\\Evil\\back.png", "<error 3>" },
        { u"\\program files\\clock\\skins\\EVIL\\BACK.PNG", "<error 3>" },
        { u"\\Program Files\\Clock\\Ovalmere.txt", "<error 3>" }, // its target's folders are missing here
        { u"\\Program Files\\Clock\\back.png", "<error 3>" },
        { u"\\Temp\\Ovalmere.txt", "<error 3>" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.Path), c.Read) << fs::path(c.Path);
        fs::path host = Device::HostPath(c.Path);
        // The slash matters: Outside is the root's path with "-outside" added, so without it a
        // path in there would pass as well.
        EXPECT_TRUE(host.string().starts_with(Root.string() + "/")) << host;
        EXPECT_FALSE(fs::exists(host)) << host;
    }
    // What would be created there is created inside the root.
    HANDLE made = CreateFileW(u"\\Temp\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(made, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(fs::exists(Outside / "new.txt"));
}

TEST_F(DeviceLinks, LinksThatStayInsideTheRootAreFollowed)
{
    WriteDeviceFile(u"\\Skins\\Real\\back.png", "real");
    Link("/Skins/Real", Root / "Program Files" / "Clock" / "Skins" / "Absolute");
    // Three steps up from Clock's Skins folder lead exactly to the root.
    Link("../../../Skins/Real", Root / "Program Files" / "Clock" / "Skins" / "Relative");
    Link("Real/back.png", Root / "Skins" / "back.png");
    // A target may hold dots and names in another case, just like a device path.
    Link("/Skins/./Real/../Real/BACK.PNG", Root / "Skins" / "mixed.png");
    // Has more steps up than there are folders; the surplus ones stay at the root.
    Link("/../../../../Skins/Real/back.png", Root / "Skins" / "climbing.png");
    for (const char16_t* path :
        { u"\\Program Files\\Clock\\Skins\\Absolute\\back.png", u"\\PROGRAM FILES\\clock\\skins\\relative\\Back.png",
            u"\\Skins\\back.png", u"\\Skins\\mixed.png", u"\\Skins\\climbing.png" }) {
        EXPECT_EQ(Read(path), "real") << fs::path(path);
        // Gives the real file with its name as stored on the host, not the link or the case that
        // was asked for.
        EXPECT_EQ(Device::HostPath(path), Root / "Skins" / "Real" / "back.png") << fs::path(path);
    }
    // A link to a folder inside the root takes new files too.
    HANDLE made = CreateFileW(
        u"\\Program Files\\Clock\\Skins\\Absolute\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    EXPECT_TRUE(fs::exists(Root / "Skins" / "Real" / "new.txt"));
}

TEST_F(DeviceLinks, LinksThatLoopNameNoFile)
{
    Link("b", Root / "Loop" / "a");
    Link("a", Root / "Loop" / "b");
    Link("/Loop/self", Root / "Loop" / "self");
    EXPECT_EQ(Read(u"\\Loop\\a"), "<error 2>");
    // Here the loop stands where a folder should be, so the error is 3; as the last name, above,
    // it is 2.
    EXPECT_EQ(Read(u"\\Loop\\self\\x"), "<error 3>");
    EXPECT_EQ(Device::HostPath(u"\\Loop\\a"), fs::path());
    // Even CREATE_ALWAYS makes nothing, since a loop has no place to put the file.
    EXPECT_EQ(CreateFileW(u"\\Loop\\a", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
