/*
 * Pins down how settings text is split into sections and keys, how lookups copy and convert
 * values, and how files are decoded before parsing. ParsedText hands a UTF-16 string straight to
 * Parse, while the IniFileLoad fixture writes bytes to a device file and goes through Load. Both
 * turn a failed lookup into a marker string, so absent and empty values stay apart. Parsed nodes
 * point into the text and copy nothing, so the text has to stay alive and unchanged for as long as
 * they are used.
 */
#include "2-settings/IniFile.h"
#include "platform/imaging/LargestAllocation.h"
#include "support/DeviceRootFixture.h"

#include "platform/wide.h"

#include <fstream>
#include <random>

namespace {

// A reader over a text that lives as long as the reader.
struct ParsedText {
    explicit ParsedText(std::u16string text)
        : Text(std::move(text))
    {
        // Parses the member and not the parameter, which was moved from; the nodes keep pointers
        // into it.
        EXPECT_TRUE(File.Parse(Text.c_str()));
    }

    std::u16string Get(const WCHAR* section, const WCHAR* key, std::size_t length = 260) const
    {
        // Filled with "#" so that a missing terminator would show up as extra characters in the
        // result.
        std::u16string buffer(length, u'#');
        if (!File.GetString(section, key, buffer.data(), length))
            return u"<none>";
        return buffer.c_str();
    }

    // Declared before File, so it is destroyed after the nodes that point into it.
    std::u16string Text;
    IniFile File;
};

std::string Utf8(const std::u16string& text)
{
    return WideToUtf8(text);
}

// The text as UTF-16 bytes in one byte order, without a mark.
std::string Utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    // Works on 16-bit units, so a surrogate pair becomes two of them, each in the chosen order:
    // U+044F gives 4F 04 or, big-endian, 04 4F.
    for (char16_t c : text) {
        char low = static_cast<char>(c & 0xFF);
        char high = static_cast<char>(c >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A text, a lookup in it and the value it gives ("<none>" when it finds nothing).
struct LookupCase {
    std::u16string Text;
    const WCHAR* Section;
    const WCHAR* Key;
    std::u16string Value;
};

} // namespace

// Only CR LF ends a line. A lone LF throws away what the line held so far and starts it again,
// unless a ";" came before it on that line. In "[Main]\r\n;c\nA=1\r\nB=2" the comment therefore
// runs on through "A=1", and only B is left as a key.
TEST(IniFileLines, LineEndRulesAsUsersFilesRelyOnThem)
{
    const LookupCase cases[] = {
        { u"[Main]\r\nFont=x\r\n", u"Main", u"Font", u"x" },
        { u"[Main]\r\nFont=x", u"Main", u"Font", u"x" }, // last line without a line end
        { u"[Main]\nFont=x\n", u"Main", u"Font", u"<none>" }, // LF restarts the line: no nodes at all
        { u"[Main]\nFont=x", u"Main", u"Font", u"<none>" }, // only "Font=x" is left, before any section
        { u"[Main]\rFont=x\r", u"Main", u"Font", u"<none>" }, // CR-only: the key is named "\rFont"
        { u"[Main]\rFont=x\r", u"Main", u"\rFont", u"x" },
        { u"junk\nmore[Main]\r\nA=1", u"Main", u"A", u"<none>" }, // "[Main]" is not at the line start
        { u"junk\n[Main]\r\nA=1", u"Main", u"A", u"1" }, // but after the LF it is
        { u"[Main]\r\n;A=1\r\nA=2", u"Main", u"A", u"2" },
        { u"[Main]\r\n;c\nA=1\r\nB=2", u"Main", u"A", u"<none>" }, // an LF after ";" does not restart it
        { u"[Main]\r\nTemplate=dd mm; ww\r\n", u"Main", u"Template", u"dd mm; ww" },
        { u"[Main]\r\nA=1;\nB=2\r\n", u"Main", u"A", u"1;\nB=2" }, // the LF belongs to the value after ";"
        { u"[Main]\r\n\r\n\r\nA=1\r\n", u"Main", u"A", u"1" },
        { u"A=0\r\n[Main]\r\nA=1", u"Main", u"A", u"1" }, // keys before any section are dropped
    };
    for (const LookupCase& c : cases) {
        ParsedText parsed(c.Text);
        EXPECT_EQ(parsed.Get(c.Section, c.Key), c.Value) << Utf8(c.Text);
    }
}

// A section's name is its line without the first and last characters, whatever the last one is:
// "[Main" is named "Mai", and "[Main] " is named "Main]". Keys end at the first "=" and no blanks
// are trimmed. Case is ignored. Of two equal names the first wins, so keys in a second [Main] are
// not found.
TEST(IniFileLines, NamesValuesAndBracketsAreTakenAsWritten)
{
    const LookupCase cases[] = {
        { u"[Main\r\nA=1", u"Main", u"A", u"<none>" },
        { u"[Main\r\nA=1", u"Mai", u"A", u"1" },
        { u"[Main] \r\nA=1", u"Main]", u"A", u"1" },
        { u"[main]\r\nA=1", u"Main", u"A", u"1" },
        { u"[Main]\r\nFont = Tahoma", u"Main", u"Font", u"<none>" },
        { u"[Main]\r\nFont = Tahoma", u"Main", u"Font ", u" Tahoma" },
        { u"[Main]\r\n Font=x", u"Main", u" Font", u"x" },
        { u"[Main]\r\nTap1=cmd a=b", u"Main", u"TAP1", u"cmd a=b" },
        { u"[Main]\r\nCmdLeft=", u"Main", u"CmdLeft", u"" },
        { u"[Main]\r\nRow", u"Main", u"Row", u"" },
        { u"[Main]\r\nA=1\r\nA=2", u"Main", u"A", u"1" },
        { u"[Main]\r\nA=1\r\n[Main]\r\nB=2", u"Main", u"B", u"<none>" },
        { u"[Other]\r\nA=1\r\n[Main]\r\nB=2", u"Main", u"B", u"2" },
        { u"[Main]\r\n[x]\r\nA=1", u"Main", u"A", u"<none>" },
        { u"[Main]", u"Main", u"Main", u"<none>" },
        { u"[]\r\nA=1", u"", u"A", u"1" },
        // A lone "[" is a section with an empty name and reads nothing outside its line.
        { u"[\r\nA=1", u"", u"A", u"1" },
        { u"[", u"", u"A", u"<none>" },
        { u"[Main]\r\n[", u"Main", u"[", u"<none>" },
    };
    for (const LookupCase& c : cases) {
        ParsedText parsed(c.Text);
        EXPECT_EQ(parsed.Get(c.Section, c.Key), c.Value) << Utf8(c.Text) << " / " << Utf8(c.Key);
    }
}

TEST(IniFileLookups, BuffersAreCutAndAlwaysTerminated)
{
    std::u16string longValue(300, u'v');
    ParsedText parsed(u"[Main]\r\nLong=" + longValue + u"\r\nShort=abc");
    // The default buffer of 260 holds 259 characters and the terminator.
    EXPECT_EQ(parsed.Get(u"Main", u"Long"), longValue.substr(0, 259));
    EXPECT_EQ(parsed.Get(u"Main", u"Short", 3), u"ab");
    EXPECT_EQ(parsed.Get(u"Main", u"Short", 1), u"");

    // Only the first c + 1 characters of the buffer are written.
    std::u16string buffer(8, u'#');
    EXPECT_TRUE(parsed.File.GetString(u"Main", u"Short", buffer.data(), 8));
    // The length is given because the literal would otherwise end at its embedded zero, and the
    // "#" characters behind it are the point of the check.
    EXPECT_EQ(buffer, std::u16string(u"abc\0####", 8));

    // No buffer, or no room even for the terminator, counts as a failure although the key exists.
    EXPECT_FALSE(parsed.File.GetString(u"Main", u"Short", nullptr, 8));
    EXPECT_FALSE(parsed.File.GetString(u"Main", u"Short", buffer.data(), 0));
    EXPECT_FALSE(parsed.File.GetString(u"Main", u"Missing", buffer.data(), 8));
    EXPECT_EQ(buffer, std::u16string(u"abc\0####", 8)); // untouched on failure
}

TEST(IniFileLookups, NamesCompareByTheirFirst259Characters)
{
    std::u16string longKey(300, u'k');
    // Both keys begin with the same 259 characters and so compare as equal; the lookup gives the
    // first one in the file.
    ParsedText parsed(u"[Main]\r\n" + longKey + u"=1\r\n" + std::u16string(259, u'k') + u"x=2");
    EXPECT_EQ(parsed.Get(u"Main", longKey.substr(0, 259).c_str()), u"1");
    // A key of 300 characters can't be looked up by its whole name.
    EXPECT_EQ(parsed.Get(u"Main", longKey.c_str()), u"<none>");
}

TEST(IniFileLookups, GetIntConvertsTheFirst19Characters)
{
    struct Case {
        const WCHAR* Value;
        LONG Expected;
    } cases[] = {
        { u"42", 42 }, { u"  42abc", 42 }, { u"abc", 0 }, { u"-7", -7 }, { u"", 0 }, { u"0000000000000000001", 1 },
        { u"00000000000000000012", 1 }, // the 20th character is cut
    };
    for (const Case& c : cases) {
        ParsedText parsed(u"[Main]\r\nN=" + std::u16string(c.Value));
        // A value that no case expects, so a stored 0 can be told from a variable that was left
        // alone.
        LONG value = 99;
        EXPECT_TRUE(parsed.File.GetInt(u"Main", u"N", value));
        EXPECT_EQ(value, c.Expected) << Utf8(c.Value);
    }
    // A key without "=" exists with an empty value, which converts to 0; a missing key fails and
    // leaves the variable as it was.
    ParsedText parsed(u"[Main]\r\nRow");
    LONG value = 99;
    EXPECT_TRUE(parsed.File.GetInt(u"Main", u"Row", value));
    EXPECT_EQ(value, 0);
    value = 99;
    EXPECT_FALSE(parsed.File.GetInt(u"Main", u"Column", value));
    EXPECT_EQ(value, 99);
}

TEST(IniFileParse, EmptyAndAbsentTexts)
{
    IniFile file;
    // No text is an error, but an empty text is a valid file without sections.
    EXPECT_FALSE(file.Parse(nullptr));
    EXPECT_TRUE(file.Parse(u""));
    EXPECT_EQ(file.FirstSection(), nullptr);
    WCHAR buffer[4];
    EXPECT_FALSE(file.GetString(u"Main", u"A", buffer, 4));
    // A reader that has parsed nothing must also answer lookups, with a plain failure.
    IniFile empty;
    EXPECT_FALSE(empty.GetString(u"Main", u"A", buffer, 4));
}

TEST(IniFileParse, NodesPointIntoTheTextInFileOrder)
{
    ParsedText parsed(u"[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3");
    const IniNode* a = parsed.File.FirstSection();
    ASSERT_NE(a, nullptr);
    // A section's range takes in its brackets while NameLength leaves them out: "[A]" spans three
    // characters and its name has one.
    EXPECT_EQ(a->Begin, parsed.Text.c_str());
    EXPECT_EQ(*a->End, u'\r');
    EXPECT_EQ(a->NameLength(), 1u);
    ASSERT_NE(a->FirstChild, nullptr);
    // "[A]\r\n" takes five characters, so the first key starts at offset 5.
    EXPECT_EQ(a->FirstChild->Begin, parsed.Text.c_str() + 5);
    ASSERT_NE(a->FirstChild->Next, nullptr);
    EXPECT_EQ(a->FirstChild->Next->Next, nullptr);
    ASSERT_NE(a->Next, nullptr);
    // End is one past the last character; with no line end after "z=3" it points at the text's
    // terminator.
    EXPECT_EQ(a->Next->FirstChild->End, parsed.Text.c_str() + parsed.Text.size());
    EXPECT_EQ(a->Next->Next, nullptr);
    WCHAR value[4] = { u'#', u'#', u'#', u'#' };
    EXPECT_TRUE(a->CopyValue(value, 4));
    EXPECT_EQ(value[0], 0); // a section has an empty value
}

// Runs the real path from bytes on the device to a value. The two markers tell a file that was
// refused from one that loaded but lacks the key.
class IniFileLoad : public DeviceRootFixture {
protected:
    std::u16string LoadAndGet(std::string_view bytes, const WCHAR* section, const WCHAR* key)
    {
        WriteDeviceFile(u"\\Temp\\test.txt", bytes);
        IniFile file;
        if (!file.Load(u"\\Temp\\test.txt"))
            return u"<not loaded>";
        // The value is copied out before the local reader, and the text it holds, goes away.
        WCHAR buffer[260];
        if (!file.GetString(section, key, buffer, 260))
            return u"<none>";
        return buffer;
    }
};

TEST_F(IniFileLoad, FilesConvertFromUtf8AndStopAtAZeroByte)
{
    // The case with a zero byte states its length, 17, since the literal alone would be cut at
    // that zero. In "b\xFF\xC3z" the C3 starts a character that "z" can't continue, so only the C3
    // is replaced and the "z" is kept.
    struct Case {
        std::string Bytes;
        const WCHAR* Key;
        std::u16string Value;
    } cases[] = {
        { "[Main]\r\nTemplate=dd mm\r\n", u"Template", u"dd mm" },
        { "[Main]\r\nA=\xD0\x9F\xD1\x8F\r\n", u"A", u"Пя" },
        { "[Main]\r\nA=b\xFF\xC3z\r\n", u"A", u"b\xFFFD\xFFFDz" }, // each bad byte becomes U+FFFD
        { std::string("[Main]\r\nA=1\0\r\nB=2", 17), u"B", u"<none>" }, // the zero ends the text
        { "[Main]", u"A", u"<none>" },
        { "\r\n\r\n;only a comment\r\n", u"A", u"<none>" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadAndGet(c.Bytes, u"Main", c.Key), c.Value) << c.Bytes;
}

TEST_F(IniFileLoad, ByteOrderMarksChooseTheEncoding)
{
    const std::string littleMark = "\xFF\xFE";
    const std::string bigMark = "\xFE\xFF";
    // Some literals are split after \xBF and \xFEFF because a hex escape swallows every hex digit
    // that follows it, and "A" is one. In the last case, without a mark, the zero after "[" ends
    // the text at once.
    struct Case {
        std::string Bytes;
        const WCHAR* Key;
        std::u16string Value;
    } cases[] = {
        { "\xEF\xBB\xBF[Main]\r\nA=1\r\n", u"A", u"1" }, // a UTF-8 mark is skipped
        { "\xEF\xBB\xBF", u"A", u"<none>" },
        { "[Main]\r\n\xEF\xBB\xBF"
          "A=1\r\n",
            u"\xFEFF"
            u"A",
            u"1" }, // past the start it is text
        { littleMark + Utf16(u"[Main]\r\nA=Пя\r\nB=\U0001F600\r\n", false), u"A", u"Пя" },
        { littleMark + Utf16(u"[Main]\r\nA=Пя\r\nB=\U0001F600\r\n", false), u"B", u"\U0001F600" },
        { bigMark + Utf16(u"[Main]\r\nA=Пя\r\n", true), u"A", u"Пя" },
        { littleMark + Utf16(u"[Main]\nA=1\n", false), u"A", u"<none>" }, // the line-end rules hold
        { littleMark + Utf16(u"[Main]\r\nA=1\r\n", false) + "x", u"A", u"1" }, // half a character is dropped
        { littleMark + Utf16(std::u16string(u"[Main]\r\nA=1\0\r\nB=2", 17), false), u"B", u"<none>" },
        { littleMark, u"A", u"<none>" },
        { Utf16(u"[Main]\r\nA=1", false), u"A", u"<none>" }, // no mark: 8-bit text with zeros
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadAndGet(c.Bytes, u"Main", c.Key), c.Value) << c.Bytes;
}

TEST_F(IniFileLoad, CharactersCutByTheReadingPiecesDecodeWhole)
{
    // The file is read 64 KiB at a time; shifting the text moves the cut through each
    // byte of the characters.
    for (std::size_t shift = 0; shift < 8; ++shift) {
        // "[Main]\r\n;" and "\r\nK=" make 13 bytes, so the euro sign starts at offset 65535 -
        // shift. Shift 0 cuts after its first byte, shift 3 after the first byte of the emoji, and
        // shift 7 between the stray C3 and "z".
        std::string comment(65536 - 13 - 1 - shift, 'x');
        std::string bytes = "[Main]\r\n;" + comment + "\r\nK=\xE2\x82\xAC\xF0\x9F\x98\x80\xC3z\r\nEnd=\xE2\x82";
        EXPECT_EQ(LoadAndGet(bytes, u"Main", u"K"), u"€\U0001F600\xFFFDz") << shift;
        // The file ends inside a three-byte character, and each of the two bytes left over becomes
        // its own U+FFFD.
        EXPECT_EQ(LoadAndGet(bytes, u"Main", u"End"), u"\xFFFD\xFFFD") << shift;
    }
    // 40000 characters are 80000 bytes, so this value also spans two pieces; finding End after it
    // shows that decoding kept its place.
    std::u16string padding(40000, u'я');
    std::string utf16 = "\xFE\xFF" + Utf16(u"[Main]\r\nK=" + padding + u"\r\nEnd=1", true);
    EXPECT_EQ(LoadAndGet(utf16, u"Main", u"K"), padding.substr(0, 259));
    EXPECT_EQ(LoadAndGet(utf16, u"Main", u"End"), u"1");
}

TEST_F(IniFileLoad, FilesAbove32MebibytesAreRefusedUnread)
{
    // Sparse files: 4 KiB or nothing on disk, whatever their size.
    struct Case {
        std::uintmax_t Size;
        bool Loads;
    } cases[] = {
        { 0xFFFFFFFFu, false }, { (32u << 20) + 1, false }, { 32u << 20, true }, // zeros: an empty text
    };
    for (const Case& c : cases) {
        WriteDeviceFile(u"\\Temp\\big.txt", "[Main]\r\nA=1\r\n");
        // Growing the file fills it with zeros, and the first of them ends the text, so at the
        // permitted size A=1 is still found.
        std::filesystem::resize_file(Root / "Temp" / "big.txt", c.Size);
        LargestAllocation largest;
        IniFile file;
        EXPECT_EQ(file.Load(u"\\Temp\\big.txt"), c.Loads) << c.Size;
        if (LargestAllocation::Observable() && !c.Loads) {
            // So small a peak means that the size was checked before a buffer for the contents was
            // made.
            EXPECT_LT(largest.Bytes(), 4096u) << c.Size;
        }
        LONG value = 0;
        EXPECT_EQ(file.GetInt(u"Main", u"A", value), c.Loads) << c.Size;
        // A refused file leaves the reader empty, so GetInt fails and the variable keeps its 0.
        EXPECT_EQ(value, c.Loads ? 1 : 0) << c.Size;
    }
}

TEST_F(IniFileLoad, AFileIsHeldAtMostTwiceItsSize)
{
    std::string bytes = "[Main]\r\n";
    while (bytes.size() < 4u << 20)
        bytes += "Key" + std::to_string(bytes.size()) + "=value\r\n";
    WriteDeviceFile(u"\\Temp\\test.txt", bytes);
    LargestAllocation largest;
    IniFile file;
    ASSERT_TRUE(file.Load(u"\\Temp\\test.txt"));
    if (LargestAllocation::Observable()) {
        // Each of these bytes becomes one two-byte character, and the last 2 bytes leave room for
        // a terminator.
        EXPECT_LE(largest.Bytes(), 2 * bytes.size() + 2);
    }
}

TEST_F(IniFileLoad, MissingAndEmptyFilesAreNotLoaded)
{
    // A file without bytes is refused, whereas an empty text parses and a file holding only a byte
    // order mark loads.
    EXPECT_EQ(LoadAndGet("", u"Main", u"A"), u"<not loaded>");
    IniFile file;
    EXPECT_FALSE(file.Load(u"\\Temp\\none.txt"));
    std::filesystem::create_directories(Root / "Folder");
    EXPECT_FALSE(file.Load(u"\\Folder"));
}

TEST_F(IniFileLoad, ALoneBracketAtTheEndOfTheFileReadsNothingOutsideIt)
{
    // ASan would catch a read before or after the text.
    EXPECT_EQ(LoadAndGet("[", u"", u"A"), u"<none>");
    // The bracket opens a new section with an empty name and must not disturb the one before it.
    EXPECT_EQ(LoadAndGet("[Main]\r\nA=1\r\n[", u"Main", u"A"), u"1");
}

TEST_F(IniFileLoad, RandomBytesNeverCrash)
{
    // The fixed seed makes every run use the same bytes, so a failure can be repeated.
    std::mt19937 random(2024);
    const char alphabet[] = "[]=;\r\n\r\nab\x80\xC3\xFFMain";
    for (int round = 0; round < 200; ++round) {
        // At least one byte, because an empty file would be refused before any parsing.
        std::string bytes(random() % 600 + 1, '\0');
        for (char& c : bytes)
            c = round % 2 ? static_cast<char>(random()) : alphabet[random() % (sizeof alphabet - 1)];
        // The results are ignored, as the test is only about getting through the parse and both
        // lookups.
        LoadAndGet(bytes, u"Main", u"a");
        LoadAndGet(bytes, u"", u"");
    }
}

TEST_F(IniFileLoad, ATenMegabyteFileLoadsAndLooksUp)
{
    std::string bytes = "[Main]\r\n";
    while (bytes.size() < 10u << 20)
        bytes += "Key" + std::to_string(bytes.size()) + "=some value that fills the file\r\n";
    bytes += "Last=found\r\n";
    // The last key has every other one in front of it, so finding it means that the whole file was
    // parsed.
    EXPECT_EQ(LoadAndGet(bytes, u"Main", u"Last"), u"found");
    EXPECT_EQ(LoadAndGet(bytes, u"Main", u"Key8"), u"some value that fills the file");
}
