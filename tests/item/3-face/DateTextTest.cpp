/*
 * Turns date templates into text and compares the result, working through the global Settings and
 * the tables WeekdayNames and MonthNames. ComposeDateText takes its names from those tables, so
 * FillNameTables has to run after Settings.BuiltInNames is set and before a template is composed.
 * One fixture does this in SetUp, the other when a test calls UseLocale, and both put Settings
 * back in TearDown. ReplaceAll and NumberToText need no such state and are tested without a
 * fixture.
 */
#include "3-face/DateText.h"

#include "platform/testing.h"
#include "platform/wide.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

SYSTEMTIME Day(int year, int month, int day, int weekday)
{
    SYSTEMTIME time {};
    time.wYear = WORD(year), time.wMonth = WORD(month), time.wDay = WORD(day), time.wDayOfWeek = WORD(weekday);
    return time;
}

// The weekday is given by hand, not derived from the date; it counts from Sunday as 0, so 5 is
// Friday.
const SYSTEMTIME Friday5March2010 = Day(2010, 3, 5, 5);
const SYSTEMTIME Monday1February2010 = Day(2010, 2, 1, 1);

WideString Compose(const WideString& templateText, const SYSTEMTIME& time = Friday5March2010)
{
    Settings.Template = templateText;
    // The old content has to be gone afterwards, even for an empty template, whose expected text
    // is empty.
    WideString text = u"stale";
    ComposeDateText(time, text);
    return text;
}

// Sets LC_TIME for the test's length and fills the tables from that locale.
class LocaleNames : public ::testing::Test {
protected:
    void UseLocale(const char* name)
    {
        // LC_ALL takes precedence over LC_TIME, so with it set the chosen locale would have no
        // effect.
        unsetenv("LC_ALL");
        setenv("LC_TIME", name, 1);
        Settings.BuiltInNames = false;
        FillNameTables();
    }
    void TearDown() override
    {
        // The name tables keep the names of this test, so the next one has to fill them before it
        // composes.
        unsetenv("LC_TIME");
        Testing::FailLocale(false);
        Settings = ClockSettings {};
    }
};

class BuiltInNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings.BuiltInNames = true;
        FillNameTables();
    }
    void TearDown() override { Settings = ClockSettings {}; }
};

} // namespace

// Tokens are lower-case pairs: in ddd the first two letters become 5 and the third stays, giving
// 5d, while DD is left alone. The C++ literal \\n is a backslash and an n in the template, and
// becomes one line break.
TEST_F(BuiltInNames, TemplatesOfTheWorkedExamples)
{
    struct Case {
        WideString Template;
        WideString Text;
    } cases[] = {
        { u"ww, dd mm yy", u"пятница, 5 марта 2010" },
        { u"dd.mm.yy", u"5.марта.2010" },
        { u"dd\\nww", u"5\nпятница" },
        { u"ddd", u"5d" },
        { u"dddd", u"55" },
        { u"yyyy", u"20102010" },
        { u"DD MM", u"DD MM" },
        { u"", u"" },
        { u"no tokens here", u"no tokens here" },
        { u"\\n\\n", u"\n\n" },
        { u"\\N", u"\\N" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compose(c.Template), c.Text) << WideToUtf8(c.Template);
}

TEST_F(BuiltInNames, TablesHoldTheRussianNamesInOrder)
{
    const std::array<WideString, 7> weekdays { u"воскресенье", u"понедельник", u"вторник", u"среда", u"четверг",
        u"пятница", u"суббота" };
    const std::array<WideString, 12> months { u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня", u"июля",
        u"августа", u"сентября", u"октября", u"ноября", u"декабря" };
    EXPECT_EQ(WeekdayNames, weekdays);
    EXPECT_EQ(MonthNames, months);
    EXPECT_EQ(Compose(u"dd mm yy, ww", Day(2026, 12, 22, 2)), u"22 декабря 2026, вторник");
}

TEST_F(BuiltInNames, AnOutOfRangeMonthOrWeekdayReadsNoName)
{
    // Months run from 1 to 12 and weekdays from 0 to 6, so 0, 13 and 7 lie just outside and give
    // question marks instead of a read beyond the table.
    EXPECT_EQ(Compose(u"mm|ww", Day(2010, 0, 1, 7)), u"??|??");
    EXPECT_EQ(Compose(u"mm", Day(2010, 13, 1, 0)), u"??");
}

// Repeating until no match is left would go on forever where the replacement contains the token,
// so the rows with equal texts and with xmmx also check that the call ends.
TEST(ReplaceAllTest, PassesRepeatUntilOneFindsNothing)
{
    struct Case {
        WideString Text, Token, Replacement, Result;
    } cases[] = {
        { u"www", u"ww", u"aw", u"aaw" }, // aww, then aaw, then nothing
        { u"Mondayyy", u"yy", u"2010", u"Monda2010y" },
        { u"abab", u"ab", u"ab", u"abab" }, // equal token and replacement: unchanged
        { u"mm", u"mm", u"xmmx", u"xmmx" }, // the replacement holds the token: one pass
        { u"wwww", u"ww", u"w", u"w" }, // wwww, ww, w
        { u"a ww b", u"ww", u"", u"a  b" },
        { u"none", u"ww", u"x", u"none" },
        { u"", u"ww", u"x", u"" },
    };
    for (const Case& c : cases) {
        WideString text = c.Text;
        ReplaceAll(text, c.Token, c.Replacement);
        EXPECT_EQ(text, c.Result) << WideToUtf8(c.Text) << " " << WideToUtf8(c.Token);
    }
}

TEST(NumberToTextTest, DecimalWithoutPaddingOrGrouping)
{
    EXPECT_EQ(NumberToText(0), u"0");
    EXPECT_EQ(NumberToText(2010), u"2010");
    EXPECT_EQ(NumberToText(65535), u"65535");
    // Written as a difference because 2147483648 does not fit an int, so its negation would not be
    // an int literal.
    EXPECT_EQ(NumberToText(-2147483647 - 1), u"-2147483648");
}

TEST_F(LocaleNames, NamesOfARealLocale)
{
    UseLocale("de_DE.UTF-8");
    EXPECT_EQ(WeekdayNames[0], u"Sonntag");
    EXPECT_EQ(WeekdayNames[5], u"Freitag");
    EXPECT_EQ(MonthNames[2], u"März");
    EXPECT_EQ(Compose(u"ww, dd. mm yy"), u"Freitag, 5. März 2010");
    // The second locale has to replace the names of the first. Its capital letter in the weekday
    // tells it from the built-in table, which has that name in lower case.
    UseLocale("ru_RU.UTF-8");
    EXPECT_EQ(Compose(u"ww, dd mm yy"), u"Пятница, 5 марта 2010");
}

TEST_F(LocaleNames, LaterPassesSeeTheNamesThatEarlierOnesPutIn)
{
    UseLocale("C");
    // The weekday goes in before the year is looked for: wwyy becomes Mondayyy, whose first yy
    // starts at the name's own last letter, which leaves Monda2010y.
    EXPECT_EQ(Compose(u"wwyy", Monday1February2010), u"Monda2010y");
    EXPECT_EQ(Compose(u"mmyy", Monday1February2010), u"Februar2010y");
    EXPECT_EQ(Compose(u"mmy", Monday1February2010), u"Februar2010"); // the name's last letter and the template's y
    EXPECT_EQ(Compose(u"mmww", Monday1February2010), u"FebruaryMonday");
}

TEST_F(LocaleNames, EmptyNamesRemoveTheirTokens)
{
    UseLocale("C");
    // Changed after UseLocale, since filling the tables again would overwrite it. The spaces and
    // commas around a removed token stay.
    WeekdayNames[5] = u"";
    EXPECT_EQ(Compose(u"dd ww"), u"5 ");
    EXPECT_EQ(Compose(u"ww, dd"), u", 5");
    EXPECT_EQ(Compose(u"ww"), u"");
}

TEST_F(LocaleNames, AFailingLocaleGivesQuestionMarksForEveryName)
{
    // Has to come before UseLocale, which is where the names are read from the locale. TearDown
    // switches the failure off again.
    Testing::FailLocale(true);
    UseLocale("C");
    for (const WideString& name : WeekdayNames)
        EXPECT_EQ(name, u"??");
    for (const WideString& name : MonthNames)
        EXPECT_EQ(name, u"??");
    EXPECT_EQ(Compose(u"dd mm, ww"), u"5 ??, ??");
}

TEST_F(LocaleNames, ALocaleThatIsNotInstalledGivesTheCLocalesNames)
{
    UseLocale("xx_NOWHERE.UTF-8");
    EXPECT_EQ(MonthNames[0], u"January");
    EXPECT_EQ(WeekdayNames[0], u"Sunday");
}
