// The order of right-to-left text on a left-to-right line.
#pragma once

#include "core/TestedInternals.h"

#include <cstdint>
#include <vector>

namespace Platform {

// One level per character of a left-to-right line: 0 for left-to-right text, 1 for
// right-to-left text (Arabic, Hebrew) and the blanks and punctuation between its words, 2
// for numbers inside right-to-left text, which still read left to right. A simplified
// form of the Unicode bidirectional algorithm: no explicit embeddings or mirroring.
PLATFORM_TESTED std::vector<std::uint8_t> BidiLevels(const std::vector<char32_t>& text);

// The visual order of runs with these levels, left to right: from the highest level down
// to 1, each stretch of runs at that level or above is reversed.
PLATFORM_TESTED std::vector<std::size_t> VisualOrder(const std::vector<std::uint8_t>& runLevels);

} // namespace Platform
