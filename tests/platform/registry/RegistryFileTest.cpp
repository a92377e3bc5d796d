/*
 * Checks registry.reg, the text file behind the registry, byte for byte: what a change leaves
 * alone, which files and changes are refused, and when a change reaches the disk. A test writes
 * the file raw, goes through the registry calls by way of the fixture's helpers, and compares the
 * raw bytes afterwards. The helpers open and close the key on each call, so no handle carries
 * state from one step to the next. Refusals are checked twice, by the error code and by the text
 * of Device::RegistryProblem. Snapshots and transactions work by scope, so the braces in their
 * tests are part of what is tested.
 */
#include "support/DeviceRootFixture.h"

#include "platform/device.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class RegistryFile : public DeviceRootFixture {
protected:
    // Reads in binary so that line ends and encoding marks are compared as they stand. A missing
    // file gives an empty string.
    std::string FileBytes()
    {
        std::ifstream in(Root / "registry.reg", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next registry call.
    void WriteFile(std::string_view bytes) { std::ofstream(Root / "registry.reg", std::ios::binary) << bytes; }

    // Sets a text value of an existing key of HKEY_LOCAL_MACHINE; the registry's answer.
    LONG SetText(const WCHAR* key, const WCHAR* name, std::u16string_view text)
    {
        HKEY handle = nullptr;
        // Opens without creating: a missing key comes back as the error, so tests make the key
        // first.
        LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_WRITE, &handle);
        if (opened != ERROR_SUCCESS)
            return opened;
        // A view need not end in a zero; the copy gives c_str() one to store with the value.
        std::u16string value(text);
        // The size is in bytes and counts the closing zero: "x" is (1 + 1) * 2 = 4.
        LONG result = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
            static_cast<DWORD>((value.size() + 1) * 2));
        RegCloseKey(handle);
        return result;
    }

    // A value's type and bytes, or its error as the type.
    std::pair<DWORD, std::vector<BYTE>> Query(const WCHAR* key, const WCHAR* name)
    {
        HKEY handle = nullptr;
        // Errors are moved up by 1000 so that they can't be taken for a type: ERROR_FILE_NOT_FOUND
        // is 2, which is also REG_EXPAND_SZ, and comes back as 1002.
        if (LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle); opened != ERROR_SUCCESS)
            return { static_cast<DWORD>(1000 + opened), {} };
        DWORD type = 0, size = 0;
        // The first query passes no buffer and only learns the size; the second fills a buffer of
        // just that size.
        LONG result = RegQueryValueExW(handle, name, nullptr, &type, nullptr, &size);
        std::vector<BYTE> bytes(size);
        if (result == ERROR_SUCCESS)
            result = RegQueryValueExW(handle, name, nullptr, &type, bytes.data(), &size);
        RegCloseKey(handle);
        if (result != ERROR_SUCCESS)
            return { static_cast<DWORD>(1000 + result), {} };
        return { type, bytes };
    }

    // Also succeeds when the key exists already. The handle is closed at once, as only the key's
    // presence matters to the callers.
    LONG CreateKey(const std::u16string& key)
    {
        HKEY handle = nullptr;
        LONG result
            = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr);
        if (result == ERROR_SUCCESS)
            RegCloseKey(handle);
        return result;
    }
};

// Writes the byte order mark and then each unit with its low byte first: ü, U+00FC, becomes FC 00.
// Characters beyond 16 bits arrive as two units and need no case of their own.
std::string Utf16LE(std::string_view utf8)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : Utf8ToWide(utf8)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Lets one text with plain line feeds serve for both kinds of line end. The break inside the
// wrapped hex value is changed like the others.
std::string WithLineEnds(std::string_view text, std::string_view lineEnd)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += lineEnd;
        else
            out += c;
    }
    return out;
}

// A file as a person or the desktop's registry editor might leave it: comments, value
// types these calls don't read, a long value wrapped over lines.
constexpr std::string_view HandMade = "Windows Registry Editor Version 5.00\n"
                                      "; kept by hand\n"
                                      "\n"
                                      "[HKEY_LOCAL_MACHINE\\Software\\Keep]\n"
                                      "; the counter\n"
                                      "\"Big\"=hex(b):01,00,00,00,00,00,00,80\n"
                                      "\"Q\"=qword:0000000000000001\n"
                                      "\"Path\"=hex(2):25,00,00,00\n"
                                      "\"Wrapped\"=hex:01,02,\\\n"
                                      "  03,04\n"
                                      "\"Spaced\" = \"Grüße \\\"quoted\\\"\"\n"
                                      "@=dword:0000002a\n";

} // namespace

TEST_F(RegistryFile, AChangeKeepsEveryOtherLineAsItWasInItsEncoding)
{
    // Encode is applied to the whole expected text and never to a part, so a mark at the start
    // appears once, as it does in the file.
    struct Case {
        const char* Name;
        std::string (*Encode)(std::string_view);
        std::string_view LineEnd;
    } cases[] = {
        { "UTF-8, CR LF", [](std::string_view text) { return std::string(text); }, "\r\n" },
        { "UTF-8, LF", [](std::string_view text) { return std::string(text); }, "\n" },
        { "UTF-8 with its mark", [](std::string_view text) { return "\xEF\xBB\xBF" + std::string(text); }, "\r\n" },
        { "UTF-16LE", &Utf16LE, "\r\n" },
    };
    for (const Case& c : cases) {
        std::string text = WithLineEnds(HandMade, c.LineEnd);
        WriteFile(c.Encode(text));
        // The b in hex(b) is the type in hexadecimal, so the query gives 11, with the eight bytes
        // in the order the file lists them.
        EXPECT_EQ(Query(u"Software\\Keep", u"Big"),
            (std::pair<DWORD, std::vector<BYTE>> { 11, { 1, 0, 0, 0, 0, 0, 0, 0x80 } }))
            << c.Name;
        EXPECT_EQ(Query(u"Software\\Keep", u"Wrapped"), (std::pair<DWORD, std::vector<BYTE>> { 3, { 1, 2, 3, 4 } }))
            << c.Name;
        // Five letters, a space, eight for the word with its quotes and the zero make 15 units of
        // two bytes; the backslashes before the quotes are not part of the value.
        EXPECT_EQ(Query(u"Software\\Keep", u"Spaced").second.size(), 2u * 15) << c.Name; // Grüße "quoted" and 0
        // A type the calls don't read makes the value missing, not the file bad: the write below
        // still succeeds and keeps the line.
        EXPECT_EQ(Query(u"Software\\Keep", u"Q").first, 1000u + ERROR_FILE_NOT_FOUND) << c.Name;
        // The file has a single key, so a value added to that key lands at the very end of the
        // file.
        ASSERT_EQ(SetText(u"Software\\Keep", u"New", u"x"), ERROR_SUCCESS) << c.Name;
        EXPECT_EQ(FileBytes(), c.Encode(text + "\"New\"=\"x\"" + std::string(c.LineEnd))) << c.Name;
        // A changed value is written anew, in place.
        ASSERT_EQ(SetText(u"Software\\Keep", u"Path", u"y"), ERROR_SUCCESS) << c.Name;
        std::string changed = WithLineEnds(HandMade, c.LineEnd);
        std::string oldPath = "\"Path\"=hex(2):25,00,00,00";
        // Only the value's own text is replaced, without its line end, so a value that moved or
        // brought a different line break would fail the comparison.
        changed.replace(changed.find(oldPath), oldPath.size(), "\"Path\"=\"y\"");
        EXPECT_EQ(FileBytes(), c.Encode(changed + "\"New\"=\"x\"" + std::string(c.LineEnd))) << c.Name;
    }
}

TEST_F(RegistryFile, AChangeKeepsTheKeysInTheFilesOrderAndEachCommentWithTheKeyBelowIt)
{
    // Keys out of the tree's order, a key with a line but no values, and comments that
    // introduce keys, stand among values and end the file.
    constexpr std::string_view file = "Windows Registry Editor Version 5.00\r\n"
                                      "\r\n"
                                      "[HKEY_LOCAL_MACHINE\\Zeta]\r\n"
                                      "\"A\"=\"1\"\r\n"
                                      "\r\n"
                                      "; the clock's key\r\n"
                                      "[HKEY_LOCAL_MACHINE\\Software\\Clock]\r\n"
                                      "\"B\"=\"2\"\r\n"
                                      "; about C\r\n"
                                      "\"C\"=\"3\"\r\n"
                                      "\r\n"
                                      "[HKEY_LOCAL_MACHINE\\Software]\r\n"
                                      "\r\n"
                                      "; more of Zeta\r\n"
                                      "[HKEY_LOCAL_MACHINE\\Zeta\\Sub]\r\n"
                                      "\"D\"=\"4\"\r\n"
                                      "; the end\r\n";
    WriteFile(file);
    // B has a comment and another value below it and keys on both sides, so a writer that sorted
    // or regrouped lines would show up.
    ASSERT_EQ(SetText(u"Software\\Clock", u"B", u"two"), ERROR_SUCCESS);
    std::string expected(file);
    // Seven is the length of "B"="2" with its quotes; everything around these bytes has to stay
    // the same.
    expected.replace(expected.find("\"B\"=\"2\""), 7, "\"B\"=\"two\"");
    EXPECT_EQ(FileBytes(), expected);

    // A key made since goes after the file's own.
    ASSERT_EQ(CreateKey(u"Software\\New"), ERROR_SUCCESS);
    // The key has no values, yet it gets a line, set off by a blank one, since nothing else in the
    // file would show that it exists.
    EXPECT_EQ(FileBytes(), expected + "\r\n[HKEY_LOCAL_MACHINE\\Software\\New]\r\n");
}

TEST_F(RegistryFile, AFileWithALineThatCantBeParsedIsNeverWrittenOver)
{
    struct Case {
        std::string Bytes;
        std::string Problem;
    } cases[] = {
        { "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n\"Name\"=\"open\r\n", ":2: a value whose data can't be read" },
        { "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\A]\r\n\r\ngarbage\r\n",
            ":4: neither a key, a value nor a comment" },
        { "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n\"Name\"=\"Gr\xFC\xDF"
          "e\"\r\n",
            ":2: bytes that are not UTF-8 text" },
        { "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n[HKEY_CURRENT_CONFIG\\X]\r\n", ":2: a key must be below" },
        { "\"Name\"=\"x\"\r\n[HKEY_LOCAL_MACHINE\\Software\\A]\r\n", ":1: a value before the first key" },
        { Utf16LE("[HKEY_LOCAL_MACHINE\\Software\\A]\r\n\r\n") + std::string("\x00\xD8", 2),
            ":3: half a UTF-16 surrogate pair" },
    };
    for (const Case& c : cases) {
        WriteFile(c.Bytes);
        // What can be read still is.
        EXPECT_EQ(Query(u"Software\\A", u"Other").first, 1000u + ERROR_FILE_NOT_FOUND) << c.Problem;
        // Both a new value and a new key are tried, as either one would have the file written
        // again. The bytes are compared after both.
        EXPECT_EQ(SetText(u"Software\\A", u"Other", u"x"), ERROR_BADDB) << c.Problem;
        EXPECT_EQ(CreateKey(u"Software\\B"), ERROR_BADDB) << c.Problem;
        std::string problem = Device::RegistryProblem();
        // The message is the file's path, the line and the reason, then a fixed ending. Only the
        // start and the end are compared, so a reason may say more in between.
        EXPECT_TRUE(problem.starts_with((Root / "registry.reg").string() + c.Problem)) << problem;
        EXPECT_TRUE(problem.ends_with("; the file is left as it is")) << problem;
        EXPECT_EQ(FileBytes(), c.Bytes) << c.Problem;
    }
    // A good file in the same place ends the refusal: writes work again and the problem text is
    // empty, so nothing is remembered from the bad one.
    WriteFile("[HKEY_LOCAL_MACHINE\\Software\\A]\r\n");
    EXPECT_EQ(SetText(u"Software\\A", u"Other", u"x"), ERROR_SUCCESS);
    EXPECT_EQ(Device::RegistryProblem(), "");
}

TEST_F(RegistryFile, KeysAndNamesStayWithinWhatTheDeviceAllows)
{
    // Every level adds "k\", so the path ends in a backslash, which adds no level: this is exactly
    // 512 deep, and one more k makes 513.
    std::u16string deepest;
    for (int level = 0; level < 512; ++level)
        deepest += u"k\\";
    EXPECT_EQ(CreateKey(deepest), ERROR_SUCCESS);
    EXPECT_EQ(CreateKey(deepest + u"k"), ERROR_INVALID_PARAMETER);
    // This limit is for one part of the path, not for the whole: 255 characters pass and 256 do
    // not.
    EXPECT_EQ(CreateKey(u"Software\\" + std::u16string(255, u'n')), ERROR_SUCCESS);
    EXPECT_EQ(CreateKey(u"Software\\" + std::u16string(256, u'n')), ERROR_INVALID_PARAMETER);
    // This name alone takes up 16383 of the 20000 bytes allowed below. Lines for all 512 levels
    // would add up to over 256 KiB and break that bound.
    EXPECT_EQ(SetText(u"Software", std::u16string(16383, u'v').c_str(), u"x"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(u"Software", std::u16string(16384, u'v').c_str(), u"x"), ERROR_INVALID_PARAMETER);
    // Only the deepest key needs a line of its own: 512 levels are one line of 1 KiB.
    EXPECT_LT(FileBytes().size(), 20000u);

    std::string tooDeep = "[HKEY_LOCAL_MACHINE";
    for (int level = 0; level < 513; ++level)
        tooDeep += "\\k";
    WriteFile("[HKEY_LOCAL_MACHINE\\Software]\r\n" + tooDeep + "]\r\n\"a\"=\"b\"\r\n");
    EXPECT_EQ(SetText(u"Software", u"x", u"y"), ERROR_BADDB);
    EXPECT_TRUE(Device::RegistryProblem().ends_with(":2: a key deeper than 512 levels; the file is left as it is"))
        << Device::RegistryProblem();
    WriteFile("[HKEY_LOCAL_MACHINE\\Software]\r\n\"" + std::string(16384, 'v') + "\"=\"b\"\r\n");
    EXPECT_EQ(SetText(u"Software", u"x", u"y"), ERROR_BADDB);
    EXPECT_TRUE(Device::RegistryProblem().find(":2: a value name longer than 16383 characters") != std::string::npos);
}

TEST_F(RegistryFile, AChangeThatWouldOutgrowTheFileIsRefused)
{
    SetRegistryText(u"Software\\A", u"Name", u"kept");
    std::string before = FileBytes();
    // The key is opened directly because SetText handles only text and this value is binary.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A", 0, KEY_WRITE, &key), ERROR_SUCCESS);
    std::vector<BYTE> huge(6u << 20, 0xAB); // three characters a byte: 18 MiB of text
    EXPECT_EQ(
        RegSetValueExW(key, u"Huge", 0, REG_BINARY, huge.data(), static_cast<DWORD>(huge.size())), ERROR_OUTOFMEMORY);
    RegCloseKey(key);
    EXPECT_NE(Device::RegistryProblem().find("larger than 16 MiB"), std::string::npos) << Device::RegistryProblem();
    // The refused value must be gone from the file and from what later queries see, as the next
    // line checks.
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Query(u"Software\\A", u"Huge").first, 1000u + ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryFile, TheNextWriterRemovesWhatAKilledOneLeftBehind)
{
    SetRegistryText(u"Software\\A", u"Name", u"first");
    // Stands for a writer that died halfway: temporary files with and without a number, and a lock
    // file that nobody holds. The mere presence of the lock file must not stop the next writer.
    for (const char* leftover : { "registry.reg.tmp", "registry.reg.tmp4242", "registry.reg.lock" })
        std::ofstream(Root / leftover) << "[HKEY_LOCAL_MACHINE\\Half";
    SetRegistryText(u"Software\\A", u"Name", u"second");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Root))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "registry.reg" });
    // The value is "second": six characters and a zero, two bytes each, make 14.
    EXPECT_EQ(Query(u"Software\\A", u"Name").second.size(), 14u);
}

TEST_F(RegistryFile, ASnapshotReadsTheRegistryAsItsFirstReadFoundItAndItsOwnChangesAsEver)
{
    auto text = [this](const WCHAR* name) {
        auto [type, bytes] = Query(u"Software\\Items\\One", name);
        // The bytes are copied into a string of 16-bit units, and the text is cut at its first
        // zero, so the stored terminator does not spoil the comparison.
        std::u16string value(bytes.size() / 2, u'\0');
        std::memcpy(value.data(), bytes.data(), value.size() * 2);
        return type == REG_SZ ? value.substr(0, value.find(u'\0')) : u"error " + Utf8ToWide(std::to_string(type));
    };
    // Another writer puts a new file in place, as every writer does.
    auto otherWriter = [this](std::string_view from, std::string_view to) {
        // The text to replace must be in the file: if it is not, find gives npos and replace
        // throws.
        std::string other = FileBytes();
        other.replace(other.find(from), from.size(), to);
        std::ofstream(Root / "other.tmp", std::ios::binary) << other;
        fs::rename(Root / "other.tmp", Root / "registry.reg");
    };
    SetRegistryText(u"Software\\Items\\One", u"DLL", u"one.so");
    // This read comes before the other writer's change, so the snapshot has to notice the newer
    // file and not go on with what was read here.
    EXPECT_EQ(text(u"DLL"), u"one.so");
    otherWriter("one.so", "two.so");
    {
        Device::RegistrySnapshot snapshot;
        EXPECT_EQ(text(u"DLL"), u"two.so") << "what was written before it began";
        otherWriter("two.so", "new.so");
        EXPECT_EQ(text(u"DLL"), u"two.so") << "the registry as its first read found it";
        // A write inside the snapshot has two sides: the snapshot sees it at once, and it goes
        // into the file as the other writer left it. The checks after the scope prove the second
        // by finding both new.so and Mine.
        EXPECT_EQ(SetText(u"Software\\Items\\One", u"Mine", u"mine"), ERROR_SUCCESS);
        EXPECT_EQ(text(u"Mine"), u"mine") << "its own change is seen";
    }
    EXPECT_EQ(text(u"DLL"), u"new.so");
    EXPECT_EQ(text(u"Mine"), u"mine") << "written over the other writer's file, not over what the snapshot read";
}

TEST_F(RegistryFile, ATransactionWritesItsChangesAtOnceOrNotAtAll)
{
    SetRegistryText(u"Software\\Items\\One", u"DLL", u"one.so");
    std::string before = FileBytes();
    {
        // Changes are held back until Commit: queries see them while the file keeps its old bytes.
        // The lock file stands in the root meanwhile.
        Device::RegistryTransaction transaction;
        EXPECT_EQ(CreateKey(u"Software\\Items\\Two"), ERROR_SUCCESS);
        EXPECT_EQ(SetText(u"Software\\Items\\Two", u"DLL", u"two.so"), ERROR_SUCCESS);
        EXPECT_EQ(Query(u"Software\\Items\\Two", u"DLL").first, REG_SZ) << "a transaction sees its own changes";
        EXPECT_EQ(FileBytes(), before);
        EXPECT_TRUE(fs::exists(Root / "registry.reg.lock"));
    }
    EXPECT_EQ(FileBytes(), before) << "dropped without a commit";
    EXPECT_EQ(Query(u"Software\\Items\\Two", u"DLL").first, 1000u + ERROR_FILE_NOT_FOUND);
    {
        // Makes the same changes again, which also shows that the dropped transaction left nothing
        // in the way.
        Device::RegistryTransaction transaction;
        EXPECT_EQ(CreateKey(u"Software\\Items\\Two"), ERROR_SUCCESS);
        EXPECT_EQ(SetText(u"Software\\Items\\Two", u"DLL", u"two.so"), ERROR_SUCCESS);
        EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS);
        EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS) << "nothing more to write";
    }
    EXPECT_EQ(Query(u"Software\\Items\\Two", u"DLL").first, REG_SZ);
    // Checked after the scope has ended, when the lock has to be gone.
    EXPECT_FALSE(fs::exists(Root / "registry.reg.lock"));

    WriteFile("[HKEY_LOCAL_MACHINE\\Software]\r\nbad\r\n");
    Device::RegistryTransaction refused;
    EXPECT_EQ(CreateKey(u"Software\\Three"), ERROR_BADDB);
    // The commit gives the error of the change that was refused, so a caller who looks only at the
    // commit still learns of it.
    EXPECT_EQ(refused.Commit(), ERROR_BADDB);
    EXPECT_NE(Device::RegistryProblem().find(":2: neither a key"), std::string::npos);
}
