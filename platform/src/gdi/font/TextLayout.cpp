#include "TextLayout.h"

#include <algorithm>

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The paragraphs of the text, split at CR, LF and CR LF.
std::vector<std::u16string_view> Paragraphs(std::u16string_view text)
{
    std::vector<std::u16string_view> paragraphs;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        paragraphs.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// A '&' that ends the text marks nothing and is dropped.
TextLine TakeOutPrefixes(std::u16string_view text)
{
    TextLine line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            line.Text += text[i];
            continue;
        }
        if (++i == text.size())
            break;
        if (text[i] != u'&' && line.Mnemonic < 0)
            line.Mnemonic = static_cast<int>(line.Text.size());
        line.Text += text[i];
    }
    return line;
}

void AddLine(Font& font, TextBlock& block, std::u16string text, int mnemonic)
{
    TextLine line { std::move(text), mnemonic, 0 };
    line.Width = font.Measure(line.Text);
    block.Width = std::max(block.Width, line.Width);
    block.Lines.push_back(std::move(line));
}

// Greedy: each line takes as many words as fit; the blanks where it breaks are dropped.
// A line is measured a word (with the blanks before it) at a time, so that a long line
// costs no more than its words.
void Wrap(Font& font, TextBlock& block, const TextLine& paragraph, int width)
{
    std::u16string_view text(paragraph.Text);
    std::size_t n = text.size();
    std::size_t position = 0;
    do {
        std::size_t end = std::u16string::npos;
        std::size_t measuredTo = position;
        long long lineWidth = 0;
        for (std::size_t e = position + 1; e <= n; ++e) {
            bool wordEnds = !IsBlank(text[e - 1]) && (e == n || IsBlank(text[e]));
            if (!wordEnds)
                continue;
            lineWidth += font.Measure(text.substr(measuredTo, e - measuredTo));
            measuredTo = e;
            bool fits = lineWidth <= width;
            if (end == std::u16string::npos || fits)
                end = e;
            if (!fits)
                break;
        }
        if (end == std::u16string::npos)
            end = n; // nothing but blanks
        int mnemonic = paragraph.Mnemonic;
        bool marksHere = mnemonic >= static_cast<int>(position) && mnemonic < static_cast<int>(end);
        AddLine(font, block, std::u16string(text.substr(position, end - position)),
            marksHere ? mnemonic - static_cast<int>(position) : -1);
        position = end;
        while (position < n && IsBlank(text[position]))
            ++position;
    } while (position < n);
}

} // namespace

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
    for (std::u16string_view paragraph : paragraphs) {
        TextLine line = format & DT_NOPREFIX ? TextLine { std::u16string(paragraph) } : TakeOutPrefixes(paragraph);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            Wrap(font, block, line, width);
        else
            AddLine(font, block, std::move(line.Text), line.Mnemonic);
    }
    return block;
}
