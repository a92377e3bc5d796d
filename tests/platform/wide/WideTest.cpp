/*
 * Checks the 16-bit text calls: UTF-8 in both directions, comparison without case, number parsing,
 * formatting, copying and search. Larger groups of inputs sit in tables that pair each text with
 * its expected result, and WideToUtf8, itself under test here, also makes wide inputs readable in
 * failure messages. Where a call writes to a caller's buffer, some tests fill it with x first, so
 * a write past the allowed count shows up.
 */
#include "platform/wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

TEST(Mbstowcs, DecodesUtf8AndReplacesEachInvalidByte)
{
    // Some literals are split because a hex escape swallows all the hex digits that follow: \xFF
    // with b directly behind it would be read as a single number.
    struct Case {
        const char* Bytes;
        std::u16string Wide;
    } cases[] = {
        { "Main", u"Main" },
        { "\xD0\x9F\xD1\x8F", u"Пя" },
        { "\xF0\x9F\x98\x80", u"\xD83D\xDE00" }, // beyond the BMP: a surrogate pair
        { "a\xFF"
          "b",
            u"a\xFFFD"
            "b" },
        { "\xC3", u"\xFFFD" }, // truncated sequence
        { "\xE2\x82", u"\xFFFD\xFFFD" }, // each byte of a broken sequence on its own
        { "\xC0\xAF", u"\xFFFD\xFFFD" }, // overlong form
        { "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD" }, // an encoded surrogate
        { "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD" }, // past U+10FFFF
        // ASCII is taken eight bytes at a time: other bytes at, inside and after a block.
        { "abc\xC3\xA9"
          "defgh",
            u"abc\x00E9"
            "defgh" },
        { "12345678ab\xD0\x9F"
          "cdefgh",
            u"12345678ab\x041F"
            "cdefgh" },
        { "12345678\xC3\xA9z", u"12345678\x00E9z" },
        { "0123456789abcdef\xFFSkin", u"0123456789abcdef\xFFFDSkin" },
    };
    for (const Case& c : cases) {
        WCHAR buffer[32] = {};
        // A count of 31 leaves the last of the 32 zeroed elements alone, so buffer stays
        // terminated. The result counts 16-bit units without the zero; the surrogate pair gives 2.
        std::size_t count = mbstowcs(buffer, c.Bytes, 31);
        EXPECT_EQ(std::u16string(buffer), c.Wide) << c.Bytes;
        EXPECT_EQ(count, c.Wide.size());
        // With a null target the call just measures, and a count of 0 doesn't limit the answer.
        EXPECT_EQ(mbstowcs(static_cast<WCHAR*>(nullptr), c.Bytes, 0), c.Wide.size());
    }
}

TEST(Mbstowcs, NeverWritesPastCountNorSplitsAPair)
{
    WCHAR buffer[4] = { u'x', u'x', u'x', u'x' };
    // The text needs four units, a, b and a pair, but the count allows three. Decoding stops
    // before the pair and answers 2.
    EXPECT_EQ(mbstowcs(buffer, "ab\xF0\x9F\x98\x80", 3), 2u);
    EXPECT_EQ(buffer[0], u'a');
    EXPECT_EQ(buffer[1], u'b');
    EXPECT_EQ(buffer[2], 0); // room left for the zero, not for the pair
    EXPECT_EQ(buffer[3], u'x');
    EXPECT_EQ(mbstowcs(buffer, "abcdef", 2), 2u);
    EXPECT_EQ(buffer[2], 0); // unchanged from before: no zero written past count

    WCHAR longer[16];
    std::fill(std::begin(longer), std::end(longer), u'x');
    // Eleven is one block of eight and three more; a second whole block would write up to index
    // 15, past the count.
    EXPECT_EQ(mbstowcs(longer, "abcdefghijklmnopqrstuvwxyz", 11), 11u); // count inside an ASCII block
    EXPECT_EQ(std::u16string(longer, 11), u"abcdefghijk");
    EXPECT_EQ(longer[11], u'x');
}

TEST(WideCompare, IgnoresCaseOfLatinGreekAndCyrillic)
{
    EXPECT_EQ(_wcsicmp(u"MAIN", u"main"), 0);
    EXPECT_EQ(_wcsicmp(u"Über", u"üBER"), 0);
    EXPECT_EQ(_wcsicmp(u"ΣΟΦΊΑ", u"σοφία"), 0);
    EXPECT_EQ(_wcsicmp(u"ПРИВЕТ Ёж", u"привет ёж"), 0);
    // Just the sign of the answer is checked. A string that is the beginning of another sorts
    // before it.
    EXPECT_LT(_wcsicmp(u"Main", u"Mainx"), 0);
    EXPECT_GT(_wcsicmp(u"b", u"A"), 0);
    // These signs, U+00D7 and U+00F7, lie 0x20 apart like the Latin letters around them but are no
    // case pair; folding by a plain shift would make them equal.
    EXPECT_NE(_wcsicmp(u"×", u"÷"), 0);
}

TEST(WideNumbers, WtolFollowsTheRunTimeRules)
{
    // White space is skipped before the sign but not after it, so "- 3" gives 0. Values out of
    // range stop at the nearest end, and -2147483647 - 1 spells the lowest one.
    struct Case {
        const char16_t* Text;
        LONG Value;
    } cases[] = {
        { u"42", 42 },
        { u"  42abc", 42 },
        { u"abc", 0 },
        { u"-7", -7 },
        { u"+5", 5 },
        { u"\t\r\n 9", 9 },
        { u"", 0 },
        { u"- 3", 0 },
        { u"99999999999", 2147483647 },
        { u"-99999999999", -2147483647 - 1 },
        { u"-2147483648", -2147483647 - 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(_wtol(c.Text), c.Value) << WideToUtf8(c.Text);
}

TEST(WideNumbers, WcstoulReadsHexWithPrefixSignAndOverflow)
{
    // Used is how far the end pointer moved, with spaces, sign and prefix counted: " 1FF0000" uses
    // 8. In "0x" no digit follows the prefix, so just the 0 is taken and the pointer stops at the
    // x. A text without a number leaves it at the start.
    struct Case {
        const char16_t* Text;
        DWORD Value;
        std::size_t Used;
    } cases[] = {
        { u"FF0000", 0xFF0000, 6 },
        { u"0x00FF00", 0xFF00, 8 },
        { u" 1FF0000", 0x1FF0000, 8 },
        { u"#FF0000", 0, 0 },
        { u"ffzz", 0xFF, 2 },
        { u"-1", 0xFFFFFFFF, 2 },
        { u"FFFFFFFFFF", 0xFFFFFFFF, 10 },
        { u"0x", 0, 1 },
    };
    for (const Case& c : cases) {
        WCHAR* end = nullptr;
        EXPECT_EQ(wcstoul(c.Text, &end, 16), c.Value) << WideToUtf8(c.Text);
        EXPECT_EQ(static_cast<std::size_t>(end - c.Text), c.Used) << WideToUtf8(c.Text);
    }
}

TEST(WideNumbers, WsprintfFormatsTheConversionsInUse)
{
    WCHAR buffer[1025];
    EXPECT_EQ(wsprintfW(buffer, u"Tap%d", 12), 5);
    EXPECT_EQ(std::u16string(buffer), u"Tap12");
    // The width includes the sign, so %05d turns -42 into -0042.
    wsprintfW(buffer, u"%d|%d|%u|%x|%X|%05d|%-3d|%3d|%s|%c|%%", -2147483647 - 1, 0, 4294967295u, 255, 255, -42, 7, 7,
        u"ab", u'Z');
    EXPECT_EQ(std::u16string(buffer), u"-2147483648|0|4294967295|ff|FF|-0042|7  |  7|ab|Z|%");
    wsprintfW(buffer, u"\\%d.png", 9);
    EXPECT_EQ(std::u16string(buffer), u"\\9.png");
}

TEST(WideNumbers, WsprintfStopsAtTheDevicesLimit)
{
    std::u16string longText(2000, u'a');
    WCHAR buffer[1025];
    // 1024 characters and the closing zero fill the buffer exactly; the answer leaves out the
    // zero.
    EXPECT_EQ(wsprintfW(buffer, u"%s", longText.c_str()), 1024);
    EXPECT_EQ(buffer[1024], 0);
}

TEST(WideConversion, RoundTripsAndReplacesLoneSurrogates)
{
    std::u16string text = u"Grüße, Пятница 😀";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    // The three bytes are U+FFFD in UTF-8, the replacement for a surrogate without its partner.
    EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(WideStrings, CopyAndSearch)
{
    WCHAR buffer[6] = { u'x', u'x', u'x', u'x', u'x', u'x' };
    wcsncpy(buffer, u"ab", 4);
    // Both strings are built with an explicit length, since one built from the pointer alone would
    // end at the first zero and miss the padding. Count 4 gives two letters and two zeros, and the
    // last two x stay.
    EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"ab\0\0xx", 6));
    const WCHAR* path = u"\\Program Files\\Clock\\item.dll";
    EXPECT_EQ(wcsrchr(path, u'\\') - path, 20);
    EXPECT_EQ(wcschr(path, u'P') - path, 1);
    EXPECT_EQ(wcschr(path, u'#'), nullptr);
    EXPECT_EQ(wcschr(path, 0), path + wcslen(path));
}
