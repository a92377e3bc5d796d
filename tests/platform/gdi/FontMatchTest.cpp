/*
 * Checks font matching and bidirectional text ordering by calling the platform's internals
 * directly, with no canvas and nothing drawn. The font tests build a font description, ask the
 * library for a face and compare the file name it chose, so they depend on which fonts the machine
 * has installed. The bold test also opens the chosen file with FreeType to learn which bitmap
 * sizes to ask about. The bidi tests need no fonts: one checks the level given to each character,
 * the other the order that a list of levels leads to.
 */
#include "gdi/font/BidiLevels.h"
#include "gdi/font/FontLibrary.h"
#include "platform/wide.h"

#include <gtest/gtest.h>

// The platform's internals that these tests drive.
using namespace Platform;

namespace {

LOGFONTW Wanted(const char16_t* face, LONG weight = FW_NORMAL, BYTE italic = 0)
{
    // Zeroed first, so that the face name stays terminated: the copy below writes at most
    // LF_FACESIZE - 1 characters.
    LOGFONTW description {};
    // A negative height asks for the character height, here 12 pixels, rather than the cell
    // height.
    description.lfHeight = -12;
    description.lfWeight = weight;
    description.lfItalic = italic;
    wcsncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    return description;
}

std::string FileName(const std::optional<FaceChoice>& choice)
{
    if (!choice)
        return "(none)";
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0, so the whole name is kept.
    return choice->File.substr(choice->File.rfind('/') + 1);
}

TEST(FontMatch, FacesAreFoundByNameWeightAndItalic)
{
    auto library = FontLibrary::The();
    EXPECT_EQ(FileName(library->Match(Wanted(u"Tahoma"))), "tahoma.ttf");
    EXPECT_EQ(FileName(library->Match(Wanted(u"tahoma"))), "tahoma.ttf");
    EXPECT_EQ(FileName(library->Match(Wanted(u"Tahoma", FW_BOLD))), "tahomabd.ttf");
    EXPECT_EQ(FileName(library->Match(Wanted(u"Tahoma", FW_NORMAL, 1))), "tahoma.ttf") << "made italic";
    EXPECT_EQ(FileName(library->Match(Wanted(u"DejaVu Sans", FW_BOLD, 1))), "DejaVuSans-BoldOblique.ttf");
    EXPECT_EQ(FileName(library->Match(Wanted(u"Liberation Serif", FW_NORMAL, 1))), "LiberationSerif-Italic.ttf");
    EXPECT_EQ(FileName(library->Match(Wanted(u"DejaVu Math TeX Gyre", FW_BOLD))), "DejaVuMathTeXGyre.ttf")
        << "the face's own name beats another face's bold";
    EXPECT_NE(library->Match(Wanted(u"No Such Face Anywhere")), std::nullopt) << "the nearest face stands in";
    EXPECT_NE(library->Match(Wanted(u"")), std::nullopt);
}

TEST(FontMatch, ACharacterTheFaceLacksComesFromAFaceThatHasIt)
{
    auto library = FontLibrary::The();
    // Tahoma has Cyrillic and no Greek.
    EXPECT_EQ(FileName(library->MatchCharacter(Wanted(u"Tahoma"), U'Ж')), "tahoma.ttf");
    auto greek = library->MatchCharacter(Wanted(u"Tahoma"), U'Ω');
    // Needed before the next check, which "(none)" would also pass.
    ASSERT_NE(greek, std::nullopt);
    EXPECT_NE(FileName(greek), "tahoma.ttf");
    EXPECT_EQ(library->MatchCharacter(Wanted(u"Tahoma"), U'\uE000'), std::nullopt) << "no face has it";
}

// The installed Tahoma Bold has the regular face's outlines, and its bold in its bitmaps
// of 9 to 12 pixels only; DejaVu Sans Bold is bold throughout.
TEST(FontMatch, ABoldFaceIsBoldWhereItDrawsBolderThanItsRegularFace)
{
    auto library = FontLibrary::The();
    struct Case {
        const char16_t* Face;
        bool Outlines;
        std::vector<int> Strikes;
    };
    for (const Case& c : { Case { u"Tahoma", false, { 9, 10, 11, 12 } }, Case { u"DejaVu Sans", true, {} } }) {
        auto choice = library->Match(Wanted(c.Face, FW_BOLD));
        ASSERT_NE(choice, std::nullopt);
        FT_Face opened = nullptr;
        ASSERT_EQ(FT_New_Face(library->FreeType(), choice->File.c_str(), choice->Index, &opened), 0);
        FreeTypeFace face(opened);
        EXPECT_EQ(library->BolderOutlines(*choice), c.Outlines) << WideToUtf8(c.Face);
        std::vector<int> bolder;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            // FreeType gives y_ppem in 64ths of a pixel, so a strike of 12 pixels is stored as
            // 768.
            int pixels = WholePixels(face->available_sizes[i].y_ppem);
            if (library->BolderStrike(*choice, pixels))
                bolder.push_back(pixels);
        }
        EXPECT_EQ(bolder, c.Strikes) << WideToUtf8(c.Face);
        EXPECT_EQ(library->BolderOutlines(*choice), c.Outlines) << WideToUtf8(c.Face) << ", asked again";
    }
}

TEST(Bidi, RightToLeftWordsAndTheirNumbersGetTheirLevels)
{
    auto levels = [](std::u16string_view text) {
        // Each UTF-16 unit becomes one character, which holds only for texts without surrogate
        // pairs, as those below are.
        std::vector<char32_t> characters(text.begin(), text.end());
        std::string shown;
        // One digit for each character, readable for levels up to 9.
        for (std::uint8_t level : BidiLevels(characters))
            shown += static_cast<char>('0' + level);
        return shown;
    };
    EXPECT_EQ(levels(u"abc def"), "0000000");
    EXPECT_EQ(levels(u"abc \u05D0\u05D1 def"), "0000110000");
    EXPECT_EQ(levels(u"\u05D0 12 \u05D1"), "112211");
    EXPECT_EQ(levels(u"12 \u05D0\u05D1"), "00011") << "a number at the start reads with the line";
    EXPECT_EQ(levels(u"\u05D0\u05D1 12"), "11122") << "a blank between a word and its number goes with them";
    EXPECT_EQ(levels(u"\u0627\u064B\u0628"), "111") << "a mark goes with its letter";
}

TEST(Bidi, VisualOrderReversesEachStretchFromTheHighestLevelDown)
{
    using Order = std::vector<std::size_t>;
    EXPECT_EQ(VisualOrder({ 0, 0, 0 }), (Order { 0, 1, 2 }));
    EXPECT_EQ(VisualOrder({ 0, 1, 1, 0 }), (Order { 0, 2, 1, 3 }));
    EXPECT_EQ(VisualOrder({ 1, 2, 1 }), (Order { 2, 1, 0 }));
    // Level 2 is reversed first, giving 0, 2, 1, 3; then everything from level 1 up, here the
    // whole line, giving 3, 1, 2, 0.
    EXPECT_EQ(VisualOrder({ 1, 2, 2, 1 }), (Order { 3, 1, 2, 0 }));
    EXPECT_EQ(VisualOrder({}), Order {});
}

} // namespace
