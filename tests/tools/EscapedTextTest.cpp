#include "tools/ovalmere/EscapedText.h"

#include <gtest/gtest.h>

TEST(EscapedTextTest, ControlCharactersBackslashesAndLoneSurrogatesShow)
{
    struct Case {
        std::u16string Text;
        std::string Shown;
    } cases[] = {
        { u"plain", "plain" },
        { u"a\\b", "a\\\\b" },
        { u"line\r\nnext", "line\\r\\nnext" },
        { std::u16string(u"\t\x01\x1F", 3), "\\x09\\x01\\x1F" },
        { u"Пятница 😀", "Пятница 😀" },
        { u"\xD800x", "\\uD800x" },
        { u"x\xDC00", "x\\uDC00" },
        { u"\xFFFD", "\xEF\xBF\xBD" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapedText(c.Text), c.Shown);
}
