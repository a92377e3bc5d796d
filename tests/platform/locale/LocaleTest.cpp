/*
 * Checks the day and month names that GetLocaleInfoW takes from the environment's time locale, and
 * the sizes and errors it answers. Each test sets the locale with a TimeLocaleScope and reads
 * names through Item. The German and Russian cases need de_DE.UTF-8 and ru_RU.UTF-8 installed on
 * the machine that runs them.
 */
#include "platform/locale.h"
#include "platform/testing.h"
#include "platform/wide.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs with LC_TIME set to a locale for the test's length.
class TimeLocaleScope {
public:
    explicit TimeLocaleScope(const char* name)
    {
        // LC_ALL overrides LC_TIME, so it has to go while the scope lasts. Its text is copied
        // first, as the pointer from getenv may not survive the change.
        if (const char* all = std::getenv("LC_ALL"))
            SavedAll = all;
        unsetenv("LC_ALL");
        setenv("LC_TIME", name, 1);
    }
    ~TimeLocaleScope()
    {
        unsetenv("LC_TIME");
        if (!SavedAll.empty())
            setenv("LC_ALL", SavedAll.c_str(), 1);
    }

private:
    std::string SavedAll;
};

// Turns a failed call into a text that no locale has as a name, so that a comparison shows the
// failure.
std::u16string Item(LCTYPE item)
{
    WCHAR buffer[200] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 200) == 0)
        return u"<fail>";
    return buffer;
}

} // namespace

TEST(Locale, NamesComeFromTheTimeLocale)
{
    TimeLocaleScope scope("C");
    EXPECT_EQ(Item(LOCALE_SDAYNAME1), u"Monday");
    EXPECT_EQ(Item(LOCALE_SDAYNAME7), u"Sunday");
    EXPECT_EQ(Item(LOCALE_SMONTHNAME1), u"January");
    EXPECT_EQ(Item(LOCALE_SMONTHNAME12), u"December");
    EXPECT_EQ(Item(LOCALE_SABBREVDAYNAME1), u"Mon");
}

TEST(Locale, GermanAndRussianNamesConvertToUtf16)
{
    {
        TimeLocaleScope scope("de_DE.UTF-8");
        EXPECT_EQ(Item(LOCALE_SDAYNAME4), u"Donnerstag");
        EXPECT_EQ(Item(LOCALE_SMONTHNAME3), u"März");
    }
    {
        TimeLocaleScope scope("ru_RU.UTF-8");
        EXPECT_EQ(Item(LOCALE_SDAYNAME5), u"Пятница");
        EXPECT_EQ(Item(LOCALE_SMONTHNAME3), u"марта"); // the genitive, as dates use it
    }
}

TEST(Locale, SizesAndFailures)
{
    TimeLocaleScope scope("C");
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME9, nullptr, 0), 10); // "September" and its zero
    // One unit too few for "September" and its zero. The call must fail and leave the buffer
    // alone, not store a shortened name.
    WCHAR small[9];
    std::fill(std::begin(small), std::end(small), u'x');
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME9, small, 9), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[0], u'x');
    WCHAR exact[10];
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME9, exact, 10), 10);
    EXPECT_EQ(std::u16string(exact), u"September");
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 9999, exact, 10), 0);

    Testing::FailLocale(true);
    EXPECT_EQ(Item(LOCALE_SDAYNAME1), u"<fail>");
    // Ends the forced failure, so that it doesn't reach into later tests.
    Testing::FailLocale(false);
}

TEST(Locale, ALocaleThatIsNotInstalledGivesTheCLocalesNames)
{
    // Each change of the environment is seen, in either direction.
    const struct {
        const char* Name;
        std::u16string Day;
        std::u16string Month;
    } cases[] = {
        { "xx_NOWHERE.UTF-8", u"Monday", u"March" },
        { "de_DE.UTF-8", u"Montag", u"März" },
        { "ru_RU.UTF-8", u"Понедельник", u"марта" },
        { "de_DE.UTF-8@nowhere", u"Monday", u"March" },
        { "ru_RU.UTF-8", u"Понедельник", u"марта" },
    };
    // Each round has a scope of its own. Missing and installed locales alternate, so names kept
    // from the round before would show up as a wrong day or month.
    for (const auto& c : cases) {
        TimeLocaleScope scope(c.Name);
        EXPECT_EQ(Item(LOCALE_SDAYNAME1), c.Day) << c.Name;
        EXPECT_EQ(Item(LOCALE_SMONTHNAME3), c.Month) << c.Name;
    }
}
