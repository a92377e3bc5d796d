// The date line of a date picture (DateFormat): it replaces the template, breaks lines at
// a backslash-n, and takes the built-in names for dddd and MMMM with SystemNames=0.
#include "3-face/DateText.h"

#include "platform/wide.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class DatePicture : public ::testing::Test {
protected:
    void TearDown() override
    {
        unsetenv("LC_TIME");
        Settings = ClockSettings {};
    }

    static WideString Compose(const char* locale, bool builtIn, const WideString& picture)
    {
        unsetenv("LC_ALL");
        setenv("LC_TIME", locale, 1);
        Settings.BuiltInNames = builtIn;
        Settings.Template = u"dd mm, ww";
        Settings.DateFormat = picture;
        FillNameTables();
        const SYSTEMTIME friday { 2010, 3, 5, 5, 14, 7, 0, 0 };
        WideString text = u"stale";
        ComposeDateText(friday, text);
        return text;
    }
};

TEST_F(DatePicture, APictureReplacesTheTemplate)
{
    const struct {
        const char* Locale;
        bool BuiltIn;
        const char16_t* Picture;
        const char16_t* Text;
    } cases[] = {
        { "C", false, u"'Berlin' ddd d MMM", u"Berlin Fri 5 Mar" },
        { "C", false, u"d MMMM\\nyyyy", u"5 March\n2010" },
        { "de_DE.UTF-8", false, u"dddd, d. MMMM", u"Freitag, 5. März" },
        { "ru_RU.UTF-8", false, u"d MMMM", u"5 марта" },
        // The built-in names, in whatever language: only the full names are built in.
        { "C", true, u"dddd, d MMMM yyyy", u"пятница, 5 марта 2010" },
        { "de_DE.UTF-8", true, u"ddd d MMM, dddd", u"Fr 5 Mär, пятница" },
        { "C", true, u"'dddd' dddd ''", u"dddd пятница '" },
        { "C", true, u"'''dddd''' MMMMM", u"'dddd' марта" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compose(c.Locale, c.BuiltIn, c.Picture), c.Text) << c.Locale << " " << WideToUtf8(c.Picture);
}

TEST_F(DatePicture, WithoutAPictureTheTemplateHolds)
{
    EXPECT_EQ(Compose("C", false, u""), u"5 March, Friday");
    EXPECT_TRUE(HasDateLine());
    Settings.Template.clear();
    EXPECT_FALSE(HasDateLine());
    Settings.DateFormat = u"d";
    EXPECT_TRUE(HasDateLine()) << "a picture gives a date line without a template";
}

} // namespace
