/*
 * Runs the registry calls against registry.reg in the fixture's root: round trips of each kind of
 * value, edits made to the file between calls, handles held open across changes, short buffers,
 * damaged files and the spellings of a key path. Most tests store text with SetRegistryText and
 * read it back with QueryText, which turns a failure into text. One comparison can therefore tell
 * a value from a missing key, "<open 2>", and from a missing value, "<query 2>". Error 2 is
 * ERROR_FILE_NOT_FOUND in both.
 */
#include "support/DeviceRootFixture.h"

#include "platform/device.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class Registry : public DeviceRootFixture {
protected:
    // Reads the file past the registry calls, for tests that care how something is written and not
    // only that it can be read back.
    std::string RegistryFileText()
    {
        std::ifstream in(Root / "registry.reg", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The text value of a key of HKEY_LOCAL_MACHINE, or "<error N>".
    std::u16string QueryText(const WCHAR* key, const WCHAR* name, DWORD bufferBytes = 520)
    {
        HKEY handle = nullptr;
        LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle);
        // Failing to open and failing to query give different words, so a test can tell whether
        // the key or only its value is missing.
        if (opened != ERROR_SUCCESS)
            return u"<open " + Utf8ToWide(std::to_string(opened)) + u">";
        // Two zero bytes beyond the size the query is told about: even a value that fills the
        // buffer without a terminator ends there when it is read as text.
        std::vector<BYTE> buffer(bufferBytes + 2, 0);
        DWORD type = REG_SZ;
        DWORD size = bufferBytes;
        LONG queried = RegQueryValueExW(handle, name, nullptr, &type, buffer.data(), &size);
        RegCloseKey(handle);
        if (queried != ERROR_SUCCESS)
            return u"<query " + Utf8ToWide(std::to_string(queried)) + u">";
        return reinterpret_cast<const WCHAR*>(buffer.data());
    }
};

} // namespace

TEST_F(Registry, TextValuesPersistInARegFileAPersonCanRead)
{
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Clock", u"DLL", u"\\Program Files\\Clock\\\"item\".dll");
    // Asks with other capitals than the value was stored with; the file, checked next, keeps them
    // as they were written.
    EXPECT_EQ(QueryText(u"software\\MICROSOFT\\Today\\Items\\clock", u"dll"), u"\\Program Files\\Clock\\\"item\".dll");
    std::string text = RegistryFileText();
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Clock]"), std::string::npos) << text;
    // In the file each backslash and each quote has a backslash before it, so \"item\" in the path
    // becomes \\\"item\\\" there.
    EXPECT_NE(text.find("\"DLL\"=\"\\\\Program Files\\\\Clock\\\\\\\"item\\\".dll\""), std::string::npos) << text;
}

TEST_F(Registry, HandEditedFilesAreReadAtTheNextCall)
{
    std::ofstream(Root / "registry.reg") << "Windows Registry Editor Version 5.00\r\n\r\n"
                                            "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
                                            "\"Name\"=\"Grüße\"\r\n"
                                            "\"Count\"=dword:0000002a\r\n"
                                            "\"Blob\"=hex:01,02,\\\r\n  03\r\n"
                                            "@=\"default\"\r\n";
    EXPECT_EQ(QueryText(u"Software\\A", u"Name"), u"Grüße");
    // A null name asks for the key's default value, the one written as @ in the file.
    EXPECT_EQ(QueryText(u"Software\\A", nullptr), u"default");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A", 0, KEY_READ, &key), ERROR_SUCCESS);
    // The size goes in as the buffer's room and comes out as the value's length, so it is set
    // again before the blob is read.
    DWORD type = 0, number = 0, size = sizeof number;
    EXPECT_EQ(RegQueryValueExW(key, u"Count", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 42u);
    BYTE blob[8] = {};
    size = sizeof blob;
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, &type, blob, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    // The blob is wrapped over two lines in the file, and its third byte stands on the second one.
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(blob[2], 3);

    // The file changes under the open key.
    std::ofstream(Root / "registry.reg") << "[HKEY_LOCAL_MACHINE\\Software\\A]\n\"Name\"=\"new\"\n";
    // The handle stays good, since the new file has the key too, but the value is looked up in the
    // new file, which no longer has it.
    EXPECT_EQ(RegQueryValueExW(key, u"Count", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_EQ(QueryText(u"Software\\A", u"Name"), u"new");
}

// A registry call on an unchanged file doesn't read it again, so each way the file can
// change between two calls must be seen by the second one.
TEST_F(Registry, EveryWayTheFileCanChangeIsSeenAtTheNextCall)
{
    // Both texts have the same length, so a change of size can't give the new one away.
    const std::string oldText = "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n\"Name\"=\"old\"\r\n";
    const std::string newText = "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n\"Name\"=\"new\"\r\n";
    const fs::path file = Root / "registry.reg";
    const struct {
        const char* Change;
        bool FileBefore;
        std::function<void()> Make;
        std::u16string After;
    } cases[] = {
        { "written in place, same size", true,
            [&] {
                // Opening for reading and writing does not truncate. Only three bytes change, and
                // the file keeps its name, its size and its inode, which makes this the hardest
                // change to notice.
                std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
                out.seekp(static_cast<std::streamoff>(oldText.find("old")));
                out << "new";
            },
            u"new" },
        { "replaced by a rename", true,
            [&] {
                std::ofstream(Root / "other.reg", std::ios::binary) << newText;
                // The opposite case: the content arrives as another file that takes over the name.
                fs::rename(Root / "other.reg", file);
            },
            u"new" },
        { "removed", true, [&] { fs::remove(file); }, u"<open 2>" },
        { "made where there was none", false, [&] { std::ofstream(file, std::ios::binary) << newText; }, u"new" },
        { "its root removed and made again", true,
            [&] {
                // The directory goes as well, so anything held on to from the old root no longer
                // leads to the file.
                fs::remove_all(Root);
                fs::create_directory(Root);
                std::ofstream(file, std::ios::binary) << newText;
            },
            u"new" },
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.Change);
        // Clears what the case before left; removing a file that is not there is no error.
        fs::remove(file);
        if (change.FileBefore) {
            std::ofstream(file, std::ios::binary) << oldText;
            EXPECT_EQ(QueryText(u"Software\\A", u"Name"), u"old");
        } else {
            EXPECT_EQ(QueryText(u"Software\\A", u"Name"), u"<open 2>");
        }
        // Reads a second time with nothing changed, so the change that follows meets a registry
        // that has already answered from an unchanged file. A missing file is asked for twice in
        // the same way.
        EXPECT_EQ(QueryText(u"Software\\A", u"Name"), change.FileBefore ? u"old" : u"<open 2>");
        change.Make();
        EXPECT_EQ(QueryText(u"Software\\A", u"Name"), change.After);
    }
}

// An open key, and the parent of the key opened last, keep the node found for them while
// the registry is unchanged: the process's own deletions, makings and dropped transactions
// must be seen by the next call all the same.
TEST_F(Registry, AKeyDeletedOrMadeAgainByTheProcessIsFoundAnewByTheNextCall)
{
    SetRegistryText(u"Software\\List\\A", u"DLL", u"a.so");
    HKEY a = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\List\\A", 0, KEY_READ, &a), ERROR_SUCCESS);
    // Queries through the one handle opened above, unlike QueryText, which opens the key anew and
    // would not show a stale node.
    auto queried = [&] {
        WCHAR text[16] = {};
        DWORD size = sizeof text;
        LONG result = RegQueryValueExW(a, u"DLL", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        return result == ERROR_SUCCESS ? std::u16string(text) : u"<query " + Utf8ToWide(std::to_string(result)) + u">";
    };
    EXPECT_EQ(queried(), u"a.so");
    // Deleting succeeds while the handle is open. The handle then reports a missing value, and
    // finds the key again once the same path is made anew.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\List\\A"), ERROR_SUCCESS);
    EXPECT_EQ(queried(), u"<query 2>");
    SetRegistryText(u"Software\\List\\A", u"DLL", u"again.so");
    EXPECT_EQ(queried(), u"again.so");
    RegCloseKey(a);

    // Opening A here makes List the parent of the key opened last, just before both are deleted.
    EXPECT_EQ(QueryText(u"Software\\List\\A", u"DLL"), u"again.so");
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\List\\A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\List"), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(u"Software\\List\\A", u"DLL"), u"<open 2>");
    // Makes List again under its old path; a remembered parent from before the deletion would lead
    // to a node that is gone.
    SetRegistryText(u"Software\\List\\B", u"DLL", u"b.so");
    EXPECT_EQ(QueryText(u"Software\\List\\B", u"DLL"), u"b.so");
    {
        // The key is made and read inside the transaction, so its node has been looked up by the
        // time the scope ends and drops it.
        Device::RegistryTransaction dropped;
        SetRegistryText(u"Software\\List\\C", u"DLL", u"c.so");
        EXPECT_EQ(QueryText(u"Software\\List\\C", u"DLL"), u"c.so");
    }
    EXPECT_EQ(QueryText(u"Software\\List\\C", u"DLL"), u"<open 2>");
    // B was there before the transaction, below the same parent, and must outlive it.
    EXPECT_EQ(QueryText(u"Software\\List\\B", u"DLL"), u"b.so");
}

TEST_F(Registry, SmallBuffersAndMissingNamesFailWithoutTouchingTheBuffer)
{
    SetRegistryText(u"Software\\B", u"DLL", u"abcdef");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\B", 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE buffer[8];
    // A known filling shows whether the failed query wrote anything into the buffer.
    std::fill(std::begin(buffer), std::end(buffer), 0xAB);
    DWORD type = 0, size = sizeof buffer;
    // Eight bytes are offered and 14 needed: the call fails, but the size still comes back as what
    // is needed, so a caller can try again with enough room.
    EXPECT_EQ(RegQueryValueExW(key, u"DLL", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u); // six characters and the zero
    EXPECT_EQ(buffer[0], 0xAB);
    // No buffer at all is a question about the size and succeeds, even with a size of 0.
    size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"DLL", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(RegQueryValueExW(key, u"Other", nullptr, &type, buffer, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // A handle is good for one close; after that both closing and querying report the handle and
    // not the value.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(key, u"DLL", nullptr, &type, buffer, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(QueryText(u"Software\\Missing", u"DLL"), u"<open 2>");
}

TEST_F(Registry, TextThatWouldBreakALineStillRoundTrips)
{
    // Written as it is, this text would end its own line and start a key named Evil. It must come
    // back unchanged, and no such key may appear.
    SetRegistryText(u"Software\\C", u"Text", u"line1\r\n[HKEY_LOCAL_MACHINE\\Evil]\r\n\"x\"=\"y\"");
    EXPECT_EQ(QueryText(u"Software\\C", u"Text"), u"line1\r\n[HKEY_LOCAL_MACHINE\\Evil]\r\n\"x\"=\"y\"");
    EXPECT_EQ(QueryText(u"Evil", u"x"), u"<open 2>");
    HKEY key = nullptr;
    // A value may hold a line end but a key name may not: the key is refused when it is made.
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Bad\nName", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_INVALID_NAME);
}

TEST_F(Registry, GarbageFilesActAsAnEmptyRegistry)
{
    // A fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::string garbage(4096, '\0');
        for (char& c : garbage)
            c = static_cast<char>(random());
        // Odd rounds start with a key that can be read and then broken values. X therefore opens
        // while its a is missing, "<query 2>"; in even rounds not even the key is there, "<open
        // 2>".
        if (round % 2)
            garbage = "[HKEY_LOCAL_MACHINE\\X]\n\"a\"=hex(zz):1\n\"b\"=dword:\n\"c\"=\"open\n[\n]\n@\n" + garbage;
        std::ofstream(Root / "registry.reg", std::ios::binary) << garbage;
        EXPECT_EQ(QueryText(u"Software\\Microsoft\\Today\\Items\\Clock", u"DLL"), u"<open 2>");
        EXPECT_EQ(QueryText(u"X", u"a"), round % 2 ? u"<query 2>" : u"<open 2>");
    }
}

TEST_F(Registry, WritesReplaceTheFileWholeAndKeepOtherKeys)
{
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\One", u"DLL", u"one.so");
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Two", u"DLL", u"two.so");
    // Changes a value that exists, between two keys that must both survive; the enumeration below
    // still finds just two.
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\One", u"DLL", u"uno.so");
    EXPECT_EQ(QueryText(u"Software\\Microsoft\\Today\\Items\\One", u"DLL"), u"uno.so");
    EXPECT_EQ(QueryText(u"Software\\Microsoft\\Today\\Items\\Two", u"DLL"), u"two.so");
    for (const auto& entry : std::filesystem::directory_iterator(Root))
        EXPECT_EQ(entry.path().filename(), "registry.reg"); // no temporary left behind

    HKEY items = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items", 0, KEY_READ, &items), ERROR_SUCCESS);
    WCHAR name[8];
    // The length is in characters, with room for the zero on the way in and without it on the way
    // out: 8 goes in and 3 comes back for "Two". It is set again before each call for that reason.
    DWORD length = 8;
    EXPECT_EQ(RegEnumKeyExW(items, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Two");
    EXPECT_EQ(length, 3u);
    // "One" needs four characters with its zero, so room for three is one too few.
    length = 3;
    EXPECT_EQ(RegEnumKeyExW(items, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    length = 8;
    // The two keys have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(RegEnumKeyExW(items, 2, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(items);

    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\One"), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(u"Software\\Microsoft\\Today\\Items\\One", u"DLL"), u"<open 2>");
    EXPECT_EQ(QueryText(u"Software\\Microsoft\\Today\\Items\\Two", u"DLL"), u"two.so");
}

TEST_F(Registry, BinaryAndOtherTypesRoundTripExactly)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\D", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    std::vector<BYTE> blob(520);
    // Seven is odd, so any 256 bytes in a row hold every byte value once; 520 bytes cover them
    // all, zeros and line ends included.
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<BYTE>(i * 7 + 1);
    EXPECT_EQ(RegSetValueExW(key, u"DLL", 0, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size())), ERROR_SUCCESS);
    DWORD multi = REG_MULTI_SZ;
    // Two strings, "a" and "b", each with its zero, and an empty one that ends the list. The zeros
    // inside mean that the value has to be stored by its size and not up to the first zero.
    BYTE pair[] = { 'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0 };
    EXPECT_EQ(RegSetValueExW(key, u"Multi", 0, multi, pair, sizeof pair), ERROR_SUCCESS);
    RegCloseKey(key);

    // Opened again in lower case, after the writing handle was closed.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\d", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<BYTE> back(520);
    DWORD type = 0, size = 520;
    EXPECT_EQ(RegQueryValueExW(key, u"DLL", nullptr, &type, back.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(back, blob);
    BYTE pairBack[10] = {};
    size = sizeof pairBack;
    EXPECT_EQ(RegQueryValueExW(key, u"Multi", nullptr, &type, pairBack, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_MULTI_SZ);
    EXPECT_EQ(std::memcmp(pair, pairBack, sizeof pair), 0);
    RegCloseKey(key);
}

TEST_F(Registry, AKeyPathNamesTheSameKeyHoweverItIsWritten)
{
    SetRegistryText(u"Software\\Vendor\\Clock", u"DLL", u"clock.so");
    HKEY vendor = nullptr;
    // Backslashes at the start, at the end and doubled name no level of their own, so this is
    // Software\Vendor.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\Software\\\\Vendor\\", 0, KEY_READ, &vendor), ERROR_SUCCESS);
    struct Case {
        HKEY Root;
        const WCHAR* Path;
        LONG Expected;
    };
    // Paths given with an open key count from that key: Clock is found below vendor, but
    // Vendor\Clock would need a second Vendor inside it. The last case leaves out a level, which
    // is not found either.
    const Case cases[] = {
        { HKEY_LOCAL_MACHINE, u"Software\\Vendor\\Clock", ERROR_SUCCESS },
        { HKEY_LOCAL_MACHINE, u"software\\\\VENDOR\\clock\\", ERROR_SUCCESS },
        { vendor, u"Clock", ERROR_SUCCESS },
        { vendor, u"\\clock\\\\", ERROR_SUCCESS },
        { vendor, u"Vendor\\Clock", ERROR_FILE_NOT_FOUND },
        { HKEY_LOCAL_MACHINE, u"Software\\Clock", ERROR_FILE_NOT_FOUND },
    };
    for (const Case& c : cases) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(c.Root, c.Path, 0, KEY_READ, &key), c.Expected) << WideToUtf8(c.Path);
        // A failed open gives no handle, so there is nothing to query or close.
        if (c.Expected != ERROR_SUCCESS)
            continue;
        WCHAR text[16] = {};
        DWORD size = sizeof text;
        EXPECT_EQ(RegQueryValueExW(key, u"DLL", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS)
            << WideToUtf8(c.Path);
        EXPECT_EQ(std::u16string(text), u"clock.so") << WideToUtf8(c.Path);
        RegCloseKey(key);
    }

    // The same key through an open one; then a key right below a root, and no root at all.
    EXPECT_EQ(RegDeleteKeyW(vendor, u"Clock\\"), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(u"Software\\Vendor\\Clock", u"DLL"), u"<open 2>");
    RegCloseKey(vendor);
    SetRegistryText(u"Top", u"DLL", u"top.so");
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"\\Top"), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(u"Top", u"DLL"), u"<open 2>");
    // A path of nothing but backslashes names the root itself, which can't be deleted.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"\\\\"), ERROR_ACCESS_DENIED);
    // Vendor lost its only subkey and has no values, yet keeps its line: deleting a key does not
    // take its parent along.
    EXPECT_NE(RegistryFileText().find("[HKEY_LOCAL_MACHINE\\Software\\Vendor]"), std::string::npos);
}
