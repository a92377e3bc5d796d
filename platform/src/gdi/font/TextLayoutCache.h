// The layouts of the last few texts drawn in one font.
#pragma once

#include "core/TestedInternals.h"

#include "TextLayout.h"

#include <array>
#include <cstdint>
#include <string>

namespace Platform {

// A window painted again draws the same lines again: kept here, a line is neither shaped
// nor laid out again, and finding it makes no heap call. A few texts are kept, the one used least
// recently making way for a new one.
class PLATFORM_TESTED TextLayoutCache {
public:
    static constexpr std::size_t Capacity = 8;

    // The layout of LayOutText(font, text, format, width), from the cache when the same
    // text was laid out in the same way. Valid until the next call.
    const TextBlock& LayOut(Font& font, std::u16string_view text, UINT format, int width);

private:
    struct Entry {
        std::u16string Text;
        UINT Format = 0;
        int Width = 0;
        TextBlock Block;
        std::uint64_t LastUse = 0; // 0 for an entry never filled
    };

    std::array<Entry, Capacity> Entries;
    std::uint64_t Uses = 0;
};

} // namespace Platform
