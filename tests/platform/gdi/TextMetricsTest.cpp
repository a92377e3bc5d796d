// GetTextMetricsW and GetTextFaceW describe the face chosen, not the description asked.
#include "TextCanvas.h"
#include "platform/wide.h"

#include <gtest/gtest.h>

namespace {

TEST(TextMetrics, TellTheChosenFacesFamilyPitchItalicAndCharacterSet)
{
    struct Case {
        const char16_t* Face;
        BYTE Italic;
        BYTE PitchAndFamily;
        // The value expected in tmItalic, which is 255 for an italic face and not the 1 that was
        // asked for.
        BYTE TmItalic;
    };
    // FF_SWISS, FF_ROMAN or FF_MODERN, with TMPF_TRUETYPE | TMPF_VECTOR (6), and 1 for a
    // variable pitch.
    for (Case c : { Case { u"Tahoma", 0, 0x27, 0 }, Case { u"Tahoma", 1, 0x27, 255 },
             Case { u"DejaVu Sans", 0, 0x27, 0 }, Case { u"DejaVu Sans", 1, 0x27, 255 },
             Case { u"Liberation Serif", 0, 0x17, 0 }, Case { u"DejaVu Sans Mono", 0, 0x36, 0 } }) {
        TextCanvas canvas(10, 10, MakeFont(c.Face, -12, FW_NORMAL, c.Italic));
        TEXTMETRICW metrics {};
        ASSERT_TRUE(GetTextMetricsW(canvas.Context(), &metrics));
        EXPECT_EQ(metrics.tmPitchAndFamily, c.PitchAndFamily) << WideToUtf8(c.Face);
        EXPECT_EQ(metrics.tmItalic, c.TmItalic) << WideToUtf8(c.Face);
        EXPECT_EQ(metrics.tmCharSet, ANSI_CHARSET) << WideToUtf8(c.Face) << " asked DEFAULT_CHARSET";
    }

    // A plain GdiCanvas, since TextCanvas deletes the font it holds and a stock font is not the
    // caller's to delete.
    GdiCanvas canvas(10, 10);
    SelectObject(canvas.Context(), GetStockObject(SYSTEM_FONT));
    TEXTMETRICW system {};
    ASSERT_TRUE(GetTextMetricsW(canvas.Context(), &system));
    EXPECT_EQ(system.tmCharSet, ANSI_CHARSET);
    EXPECT_EQ(system.tmPitchAndFamily, 0x27);

    // A character set the face has is kept: Cyrillic (RUSSIAN_CHARSET).
    LOGFONTW russian {};
    russian.lfHeight = -12;
    russian.lfCharSet = 204;
    wcsncpy(russian.lfFaceName, u"Tahoma", LF_FACESIZE - 1);
    // Built from the description directly, as MakeFont takes no character set.
    TextCanvas cyrillic(10, 10, CreateFontIndirectW(&russian));
    TEXTMETRICW metrics {};
    GetTextMetricsW(cyrillic.Context(), &metrics);
    EXPECT_EQ(metrics.tmCharSet, 204);
}

TEST(TextMetrics, GetTextFaceNamesTheChosenFace)
{
    TextCanvas canvas(10, 10, MakeFont(u"tahoma", -12, FW_BOLD));
    WCHAR name[LF_FACESIZE] {};
    // Six letters and the terminator. The name comes back in the face's own spelling, although
    // "tahoma" was asked for.
    EXPECT_EQ(GetTextFaceW(canvas.Context(), LF_FACESIZE, name), 7);
    EXPECT_EQ(std::u16string(name), u"Tahoma");
    EXPECT_EQ(GetTextFaceW(canvas.Context(), 0, nullptr), 7) << "the length with its terminator";
    WCHAR small[4] { u'?', u'?', u'?', u'?' };
    // The count includes the terminator, so a buffer of 4 takes three letters. Filling it with '?'
    // beforehand shows that the terminator is really written.
    EXPECT_EQ(GetTextFaceW(canvas.Context(), 4, small), 4);
    EXPECT_EQ(std::u16string(small), u"Tah");

    canvas.Use(MakeFont(u"No Such Face Anywhere", -12));
    // More than 1 means a name of at least one letter besides the terminator.
    ASSERT_GT(GetTextFaceW(canvas.Context(), LF_FACESIZE, name), 1);
    EXPECT_NE(std::u16string(name), u"No Such Face Anywhere") << "the face that stands in";

    EXPECT_EQ(GetTextFaceW(nullptr, LF_FACESIZE, name), 0);
    // A count of 0 asks for the length only when the buffer is null; with a buffer nothing can be
    // copied and the result is 0.
    EXPECT_EQ(GetTextFaceW(canvas.Context(), 0, name), 0);
}

} // namespace
