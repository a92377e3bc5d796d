// A layout found again by its text, its flags and, for wrapped text, its width.
#include "TextLayoutCache.h"

namespace Platform {

const TextBlock& TextLayoutCache::LayOut(Font& font, std::u16string_view text, UINT format, int width)
{
    // Only these flags and, for wrapped text, the width change a layout.
    format &= DT_SINGLELINE | DT_WORDBREAK | DT_NOPREFIX;
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
        width = 0;
    ++Uses;
    Entry* oldest = &Entries[0];
    for (Entry& entry : Entries) {
        if (entry.LastUse && entry.Format == format && entry.Width == width && entry.Text == text) {
            entry.LastUse = Uses;
            return entry.Block;
        }
        if (entry.LastUse < oldest->LastUse)
            oldest = &entry;
    }
    // Unmatchable until filled, in case the layout throws halfway.
    oldest->LastUse = 0;
    oldest->Text.assign(text);
    oldest->Format = format;
    oldest->Width = width;
    oldest->Block = LayOutText(font, text, format, width);
    oldest->LastUse = Uses;
    return oldest->Block;
}

} // namespace Platform
