// Right-to-left runs found by script alone, not by the whole bidirectional algorithm: a
// number follows the strong text before it, a neutral its two neighbours.
#include "BidiLevels.h"

#include <algorithm>
#include <hb.h>
#include <numeric>

using namespace Platform;

namespace {

enum class BidiClass : std::uint8_t {
    Left,
    Right,
    Number,
    Neutral,
};

// Digits are picked out before the script is asked, because ASCII digits have the common script
// and would come out neutral. A mark takes the class of the character before it, so the calls must
// run in text order.
BidiClass ClassOf(char32_t c, BidiClass previous)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
        return BidiClass::Number;
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return previous;
    default:
        break;
    }
    hb_script_t script = hb_unicode_script(unicode, c);
    if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
        return BidiClass::Neutral;
    return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL ? BidiClass::Right : BidiClass::Left;
}

} // namespace

namespace Platform {

std::vector<std::uint8_t> BidiLevels(const std::vector<char32_t>& text)
{
    std::size_t n = text.size();
    std::vector<BidiClass> classes(n);
    BidiClass previous = BidiClass::Neutral;
    for (std::size_t i = 0; i < n; ++i)
        previous = classes[i] = ClassOf(text[i], previous);

    // A number takes the direction of the strong text before it (the line's start counts
    // as left to right); right-to-left numbers then count as right-to-left for neutrals.
    std::vector<std::uint8_t> levels(n, 0);
    BidiClass strong = BidiClass::Left;
    for (std::size_t i = 0; i < n; ++i) {
        if (classes[i] == BidiClass::Left || classes[i] == BidiClass::Right)
            strong = classes[i];
        if (classes[i] == BidiClass::Right)
            levels[i] = 1;
        else if (classes[i] == BidiClass::Number && strong == BidiClass::Right)
            levels[i] = 2;
    }
    // A neutral between two right-to-left neighbours is right to left; any other is left
    // to right, the line's own direction.
    auto isRight = [&](std::size_t i) { return levels[i] > 0; };
    auto isStrong = [&](std::size_t i) { return classes[i] != BidiClass::Neutral; };
    // The extra last entry stays false, so blanks at the end of the line stay at level 0. Hebrew
    // letter, space, two digits, space, Latin letter gives 1 1 2 2 0 0.
    std::vector<bool> rightAfter(n + 1, false);
    for (std::size_t i = n; i-- > 0;)
        rightAfter[i] = isStrong(i) ? isRight(i) : rightAfter[i + 1];
    bool rightBefore = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (isStrong(i))
            rightBefore = isRight(i);
        else if (rightBefore && rightAfter[i + 1])
            levels[i] = 1;
    }
    return levels;
}

std::vector<std::size_t> VisualOrder(const std::vector<std::uint8_t>& runLevels)
{
    std::vector<std::size_t> order(runLevels.size());
    std::iota(order.begin(), order.end(), 0);
    std::uint8_t highest = runLevels.empty() ? 0 : *std::max_element(runLevels.begin(), runLevels.end());
    // Levels 1 2 2 go from order 0 1 2 to 0 2 1 at level 2, then to 1 2 0 at level 1: the numbers
    // keep their order, left of the word they followed.
    for (std::uint8_t level = highest; level >= 1; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (runLevels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && runLevels[order[end]] >= level)
                ++end;
            std::reverse(
                order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return order;
}

} // namespace Platform
