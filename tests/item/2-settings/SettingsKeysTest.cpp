/*
 * Holds the clock's table of settings keys against the README and the example settings file, so
 * that a key added, renamed or reworded in one place fails here until the others follow. The
 * README check builds the expected Markdown rows from the table and compares them whole, while the
 * example check reads the file line by line and looks each key up with FindSettingsKey. The last
 * test pins down that lookup itself.
 */
#include "support/FileText.h"

#include "2-settings/SettingsKeys.h"

#include "platform/wide.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// The README's row for a key, as the table in SettingsKeys gives it.
std::string ReadmeRow(const SettingsKey& key)
{
    std::string name = WideToUtf8(key.Name);
    // A numbered key such as Tap is shown as a span, `Tap1` … `TapN`, any other by its name alone.
    std::string keys = key.Numbered ? "`" + name + "1` … `" + name + "N`" : "`" + name + "`";
    return "| " + keys + " | " + key.Meaning + " | " + key.Default + " |";
}

// The key rows of the first table after a heading.
std::vector<std::string> TableAfter(const std::string& text, const std::string& heading)
{
    std::vector<std::string> rows;
    // The line breaks on both sides make it match a whole line, not a longer heading that contains
    // this one.
    std::size_t at = text.find("\n" + heading + "\n");
    if (at == std::string::npos)
        return rows;
    std::istringstream lines(text.substr(at + heading.size() + 2));
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
        // The column titles and the dashes under them have no backquote after the bar, so they are
        // passed over without ending the table.
        if (line.rfind("| `", 0) == 0) {
            rows.push_back(line);
            inTable = true;
        } else if (inTable && line.rfind("|", 0) != 0) {
            // The first line without a bar after a key row ends the table, so later tables in the
            // README aren't taken in.
            break;
        }
    }
    return rows;
}

std::vector<std::string> ExpectedRows(KeyFile file)
{
    // Keeps the order of SettingsKeys, so the README has to list its rows in that order too.
    std::vector<std::string> rows;
    for (const SettingsKey& key : SettingsKeys()) {
        if (key.File == file)
            rows.push_back(ReadmeRow(key));
    }
    return rows;
}

} // namespace

TEST(SettingsKeysTest, TheReadmeTablesListEveryKeyAsTheClockKnowsIt)
{
    std::string readme = ReadWholeFile(SOURCE_DIR "/README.md");
    EXPECT_EQ(TableAfter(readme, "### Settings"), ExpectedRows(KeyFile::Settings));
    EXPECT_EQ(TableAfter(readme, "## Making a skin"), ExpectedRows(KeyFile::Skin));
}

TEST(SettingsKeysTest, TheExampleSettingsFileShowsEveryKeyAndNoOther)
{
    std::string example = ReadWholeFile(SOURCE_DIR "/skins/Ovalmere.txt");
    // Holds addresses of table rows, so Tap1 and Tap2 count as the one row Tap. It relies on
    // FindSettingsKey returning pointers into the table SettingsKeys gives.
    std::set<const SettingsKey*> shown;
    std::istringstream lines(example);
    std::string line;
    bool inMain = false;
    while (std::getline(lines, line)) {
        // getline removes only the LF, so even a blank line still holds its CR.
        ASSERT_FALSE(line.empty()) << "a line without CR LF";
        ASSERT_EQ(line.back(), '\r') << line;
        line.pop_back();
        if (line.rfind('[', 0) == 0) {
            inMain = line == "[Main]";
            continue;
        }
        // A key line, or a comment that shows one ("; SkinDir=\Storage Card\").
        std::string keyLine = line.rfind("; ", 0) == 0 ? line.substr(2) : line;
        std::size_t equals = keyLine.find('=');
        std::string name = keyLine.substr(0, equals);
        // Prose with an equals sign is told apart by its spaces: "SkinDir" passes as a name, "the
        // size" doesn't.
        bool looksLikeKey = equals != std::string::npos && !name.empty()
            && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                == std::string::npos;
        if (!looksLikeKey)
            continue;
        EXPECT_TRUE(inMain) << line;
        const SettingsKey* key = FindSettingsKey(KeyFile::Settings, Utf8ToWide(name).c_str());
        EXPECT_NE(key, nullptr) << "the example names a key the clock doesn't read: " << line;
        shown.insert(key);
    }
    for (const SettingsKey& key : SettingsKeys()) {
        if (key.File == KeyFile::Settings) {
            EXPECT_TRUE(shown.count(&key)) << "the example doesn't show " << WideToUtf8(key.Name);
        }
    }
}

TEST(SettingsKeysTest, KeysAreFoundAsTheReaderFindsThem)
{
    // Names match in any case. A number runs from 1 to 65536 without leading zeros, so Tap65537,
    // Tap0 and Tap01 are not found.
    struct Case {
        KeyFile File;
        std::u16string Name;
        const char16_t* Found; // the row's name, or null
    } cases[] = {
        { KeyFile::Settings, u"color", u"Color" },
        { KeyFile::Settings, u"TAP12", u"Tap" },
        { KeyFile::Settings, u"Tap65536", u"Tap" },
        { KeyFile::Settings, u"Tap65537", nullptr },
        { KeyFile::Settings, u"Tap0", nullptr },
        { KeyFile::Settings, u"Tap01", nullptr },
        { KeyFile::Settings, u"Colour", nullptr },
        { KeyFile::Settings, u"OffsetX1", nullptr },
        { KeyFile::Skin, u"offsety", u"OffsetY" },
        { KeyFile::Skin, u"Skin", nullptr },
    };
    for (const Case& c : cases) {
        const SettingsKey* key = FindSettingsKey(c.File, c.Name.c_str());
        if (c.Found) {
            // Stops the test on null, since the next line reads through the pointer.
            ASSERT_NE(key, nullptr) << WideToUtf8(c.Name);
            EXPECT_EQ(std::u16string(key->Name), c.Found);
        } else {
            EXPECT_EQ(key, nullptr) << WideToUtf8(c.Name);
        }
    }
}
