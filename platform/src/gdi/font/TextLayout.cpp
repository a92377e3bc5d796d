// Breaking text into lines as DrawTextW does: CR and LF pairs, prefix marks, and greedy word
// wrap over a paragraph shaped once.
#include "TextLayout.h"

#include <algorithm>
#include <string>

using namespace Platform;

namespace {

bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// The paragraphs of the text, split at CR, LF, CR LF and LF CR: a CR and an LF side by
// side, in either order, make one break, as GDI counts them.
std::vector<std::u16string_view> Paragraphs(std::u16string_view text)
{
    std::vector<std::u16string_view> paragraphs;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i]))
            continue;
        paragraphs.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && IsLineBreak(text[i + 1]) && text[i + 1] != text[i])
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// A paragraph as drawn: prefix marks taken out, and the index of the character a '&'
// marked, or -1.
struct Paragraph {
    std::u16string Text;
    int Mnemonic = -1;
};

// A '&' that ends the text marks nothing and is dropped.
Paragraph TakeOutPrefixes(std::u16string_view text)
{
    Paragraph paragraph;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            paragraph.Text += text[i];
            continue;
        }
        if (++i == text.size())
            break;
        if (text[i] != u'&' && paragraph.Mnemonic < 0)
            paragraph.Mnemonic = static_cast<int>(paragraph.Text.size());
        paragraph.Text += text[i];
    }
    return paragraph;
}

// The underline of the marked character ends a pixel before the next glyph, as GDI draws it.
void AddLine(TextBlock& block, GlyphRun run, int mnemonic)
{
    TextLine line { std::move(run) };
    for (const PlacedGlyph& glyph : line.Run.Glyphs) {
        if (mnemonic >= 0 && glyph.Cluster == static_cast<std::size_t>(mnemonic)) {
            line.MnemonicLeft = glyph.X;
            line.MnemonicRight = glyph.X + std::max(1, glyph.Advance - 1);
            break;
        }
    }
    block.Width = std::max(block.Width, line.Run.Width);
    block.Lines.push_back(std::move(line));
}

// The glyphs of the characters [start, end) of a shaped paragraph, as a line of their own.
// Glyphs that stand in the order of their characters are taken as they are; a line that
// reads right to left is shaped again, as its order depends on where it breaks.
GlyphRun LineOf(
    Font& font, const Paragraph& paragraph, const GlyphRun& whole, std::size_t start, std::size_t end, int startPen)
{
    if (!whole.LeftToRight)
        return font.Shape(std::u16string_view(paragraph.Text).substr(start, end - start));
    GlyphRun line;
    for (const PlacedGlyph& glyph : whole.Glyphs) {
        if (glyph.Cluster < start || glyph.Cluster >= end)
            continue;
        PlacedGlyph placed = glyph;
        placed.Cluster -= start;
        placed.X -= startPen;
        line.Width += placed.Advance;
        line.Glyphs.push_back(placed);
    }
    return line;
}

// Greedy: each line takes as many words as fit, a word at the end of a line only when the
// space after it fits too, as GDI breaks; the spaces where it breaks are dropped. A tab is
// drawn as any character, but a line may also end after a tab, or after the last of a run
// of them, where the line fits, though never to break a word that fits no line. The
// paragraph is shaped once and its words measured from its glyphs.
void Wrap(Font& font, TextBlock& block, const Paragraph& paragraph, int width)
{
    std::u16string_view text(paragraph.Text);
    std::size_t n = text.size();
    GlyphRun whole = font.Shape(text);
    // upTo[i]: the width of the characters before i.
    std::vector<long long> upTo(n + 1, 0);
    for (const PlacedGlyph& glyph : whole.Glyphs)
        upTo[std::min(glyph.Cluster, n - 1) + 1] += glyph.Advance;
    for (std::size_t i = 1; i <= n; ++i)
        upTo[i] += upTo[i - 1];

    std::size_t position = 0;
    do {
        std::size_t end = std::u16string::npos;
        for (std::size_t e = position + 1; e <= n; ++e) {
            bool wordEnds = text[e - 1] != u' ' && (e == n || text[e] == u' ');
            bool afterTabs = text[e - 1] == u'\t' && e < n && text[e] != u'\t';
            if (!wordEnds && !afterTabs)
                continue;
            std::size_t kept = wordEnds && e < n ? e + 1 : e;
            bool fits = upTo[kept] - upTo[position] <= width;
            if (fits || (wordEnds && end == std::u16string::npos))
                end = e;
            if (!fits && end != std::u16string::npos)
                break;
        }
        if (end == std::u16string::npos)
            end = n; // nothing but spaces
        int mnemonic = paragraph.Mnemonic;
        bool marksHere = mnemonic >= static_cast<int>(position) && mnemonic < static_cast<int>(end);
        bool wholeParagraph = position == 0 && end == n;
        AddLine(block,
            wholeParagraph ? std::move(whole)
                           : LineOf(font, paragraph, whole, position, end, static_cast<int>(upTo[position])),
            marksHere ? mnemonic - static_cast<int>(position) : -1);
        position = end;
        while (position < n && text[position] == u' ')
            ++position;
    } while (position < n);
}

} // namespace

namespace Platform {

TextBlock LayOutText(Font& font, std::u16string_view text, UINT format, int width)
{
    TextBlock block;
    std::vector<std::u16string_view> paragraphs;
    if (format & DT_SINGLELINE) {
        if (!text.empty())
            paragraphs.push_back(text);
    } else {
        paragraphs = Paragraphs(text);
    }
    for (std::u16string_view piece : paragraphs) {
        Paragraph paragraph = format & DT_NOPREFIX ? Paragraph { std::u16string(piece) } : TakeOutPrefixes(piece);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            Wrap(font, block, paragraph, width);
        else
            AddLine(block, font.Shape(paragraph.Text), paragraph.Mnemonic);
    }
    return block;
}

} // namespace Platform
