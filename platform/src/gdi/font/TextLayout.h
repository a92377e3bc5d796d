// How DrawTextW breaks a text into lines, each shaped once.
#pragma once

#include "Font.h"

#include <string_view>
#include <vector>

namespace Platform {

struct TextLine {
    GlyphRun Run; // its Width is the line's
    // Where the character that a '&' marked is underlined, in pixels from the line's
    // start; empty when there is none.
    int MnemonicLeft = 0;
    int MnemonicRight = 0;
};

struct TextBlock {
    std::vector<TextLine> Lines;
    int Width = 0; // of the widest line
};

// Lines break at CR, LF, CR LF and LF CR unless format has DT_SINGLELINE (a break that
// ends the text starts no empty line); any other control character, and every one in a
// DT_SINGLELINE text, is drawn as the font's glyph for it. With DT_WORDBREAK lines wrap
// at spaces, and after tabs, to width, a word wider than that alone on its line and never
// broken. Unless format has DT_NOPREFIX, "&" marks the next character as the mnemonic and
// "&&" stands for "&".
TextBlock LayOutText(Font& font, std::u16string_view text, UINT format, int width);

} // namespace Platform
