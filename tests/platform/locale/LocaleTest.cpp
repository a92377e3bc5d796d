/*
 * Checks the day and month names of GetLocaleInfoW and the date pictures of GetDateFormatW against
 * the locale named by LC_TIME. TimeLocaleScope changes the environment of the whole process, so a
 * scope has to be alive while Item or Date asks, and has to end before the next one begins. Both
 * helpers turn an answer of 0 into "<fail>", which then shows up in the comparison. The German and
 * Russian cases need those locales installed on the host.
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
        // LC_ALL outranks LC_TIME, so it has to go for the test's locale to take effect. Its value
        // is copied first, because the pointer from getenv may not outlive the unsetenv.
        if (const char* all = std::getenv("LC_ALL"))
            SavedAll = all;
        unsetenv("LC_ALL");
        setenv("LC_TIME", name, 1);
    }
    ~TimeLocaleScope()
    {
        unsetenv("LC_TIME");
        // An empty string stands for nothing to put back; an empty LC_ALL counts the same as an
        // unset one.
        if (!SavedAll.empty())
            setenv("LC_ALL", SavedAll.c_str(), 1);
    }

private:
    std::string SavedAll;
};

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
    // The names count from Monday as 1 to Sunday as 7, unlike wDayOfWeek in SYSTEMTIME, where
    // Sunday is 0.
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
        // The ä takes two bytes in UTF-8 but one UTF-16 unit, so a copy byte by byte would fail
        // here.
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
    // Nine units hold the letters but not the zero. The call must then fail without writing a part
    // of the name, which the untouched first x shows.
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
    // The forced failure is a global switch, so it is turned off again for the tests that follow.
    Testing::FailLocale(false);
}

TEST(Locale, ALocaleThatIsNotInstalledGivesTheCLocalesNames)
{
    // Each change of the environment is seen, in either direction.
    const struct {
        // Installed and missing locales alternate, so names kept from the row before would show.
        // The row with @nowhere differs from a good name only in its modifier, yet gets the C
        // names and not the German ones.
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
    for (const auto& c : cases) {
        TimeLocaleScope scope(c.Name);
        EXPECT_EQ(Item(LOCALE_SDAYNAME1), c.Day) << c.Name;
        EXPECT_EQ(Item(LOCALE_SMONTHNAME3), c.Month) << c.Name;
    }
}

namespace {

// A date written by a picture, or "<fail>".
std::u16string Date(const SYSTEMTIME& time, const char16_t* picture)
{
    WCHAR buffer[200] = {};
    if (GetDateFormatW(LOCALE_USER_DEFAULT, 0, &time, picture, buffer, 200) == 0)
        return u"<fail>";
    return buffer;
}

// The third field is the day of the week and the fourth the day of the month: this is 5 March
// 2010, and the next is 3 May 2005, a Tuesday, weekday 2.
constexpr SYSTEMTIME Friday { 2010, 3, 5, 5, 14, 7, 0, 0 };
constexpr SYSTEMTIME Tuesday { 2005, 5, 2, 3, 9, 0, 0, 0 };

} // namespace

TEST(DateFormat, PicturesInEnglishGermanAndRussian)
{
    // In the Russian rows an unquoted day number beside the month selects the form used in dates:
    // "d MMM" gives мая, while "MMM" alone gives май.
    const struct {
        const char* Locale;
        SYSTEMTIME Time;
        // The length of a run of letters picks the form: for 2005, y gives 5, yy gives 05, and
        // three or more give the full year. Runs longer than four act like four. Inside quotes,
        // two quotes give one, and a quote left open runs to the end. Other characters, such as h
        // or tt, are copied as they stand.
        const char16_t* Picture;
        const char16_t* Text;
    } cases[] = {
        { "C", Friday, u"'Berlin' ddd d MMM", u"Berlin Fri 5 Mar" },
        { "C", Friday, u"dddd, d MMMM yyyy", u"Friday, 5 March 2010" },
        { "C", Friday, u"dd.MM.yy", u"05.03.10" },
        { "C", Friday, u"d/M/y", u"5/3/10" },
        { "C", Tuesday, u"d/M/y yy yyy yyyy", u"3/5/5 05 2005 2005" },
        { "C", Friday, u"ddddd MMMMM yyyyy", u"Friday March 2010" },
        { "C", Friday, u"'It''s' dddd", u"It's Friday" },
        { "C", Friday, u"'d M y' ''", u"d M y '" },
        { "C", Friday, u"'open to the end", u"open to the end" },
        { "C", Friday, u"h:mm tt \\n", u"h:mm tt \\n" },
        { "C", Friday, u"", u"" },
        { "de_DE.UTF-8", Friday, u"dddd, d. MMMM yyyy", u"Freitag, 5. März 2010" },
        { "de_DE.UTF-8", Friday, u"ddd d MMM", u"Fr 5 Mär" },
        { "de_DE.UTF-8", Tuesday, u"MMMM", u"Mai" },
        // Russian names a month one way in a date and another on its own.
        { "ru_RU.UTF-8", Friday, u"d MMMM", u"5 марта" },
        { "ru_RU.UTF-8", Friday, u"dddd, d MMMM yyyy", u"Пятница, 5 марта 2010" },
        { "ru_RU.UTF-8", Friday, u"MMMM yyyy", u"Март 2010" },
        { "ru_RU.UTF-8", Friday, u"'d' MMMM", u"d Март" }, // a quoted d is no day
        { "ru_RU.UTF-8", Tuesday, u"ddd d MMM", u"Вт 3 мая" },
        { "ru_RU.UTF-8", Tuesday, u"MMM", u"май" },
    };
    for (const auto& c : cases) {
        TimeLocaleScope scope(c.Locale);
        EXPECT_EQ(Date(c.Time, c.Picture), c.Text) << c.Locale << " " << WideToUtf8(c.Picture);
    }
}

TEST(DateFormat, SizesAndFailures)
{
    TimeLocaleScope scope("C");
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &Friday, u"d MMMM", nullptr, 0), 8); // "5 March" and its zero
    // One unit short: "5 March" fits but its zero does not, so nothing may be written.
    WCHAR small[7];
    std::fill(std::begin(small), std::end(small), u'x');
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &Friday, u"d MMMM", small, 7), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[0], u'x');

    SYSTEMTIME badMonth = Friday;
    // One past the last month, as 7 below is one past Saturday. The picture "d" prints neither
    // field, so the refusal shows that the whole time is checked and not just the parts in use.
    badMonth.wMonth = 13;
    SYSTEMTIME badWeekday = Friday;
    badWeekday.wDayOfWeek = 7;
    WCHAR buffer[40];
    for (int call = 0; call < 5; ++call) {
        // Clears the error left by the pass before, which would otherwise satisfy the check even
        // if this call set none.
        SetLastError(0);
        // One bad argument for each call: the month, the weekday, a null picture, a locale other
        // than LOCALE_USER_DEFAULT, and a null time, which is refused and not taken as the current
        // time.
        int answer = call == 0 ? GetDateFormatW(LOCALE_USER_DEFAULT, 0, &badMonth, u"d", buffer, 40)
            : call == 1        ? GetDateFormatW(LOCALE_USER_DEFAULT, 0, &badWeekday, u"d", buffer, 40)
            : call == 2        ? GetDateFormatW(LOCALE_USER_DEFAULT, 0, &Friday, nullptr, buffer, 40)
            : call == 3        ? GetDateFormatW(0x0419, 0, &Friday, u"d", buffer, 40)
                               : GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, u"d", buffer, 40);
        EXPECT_EQ(answer, 0) << call;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << call;
    }
}
