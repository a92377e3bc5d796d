/*
 * Suggests a known name for a misspelt one by counting edits between the two, ignoring case. Plain
 * keys compete by distance under a limit that grows with the length of the name, while numbered
 * keys are matched by stem and digits alone.
 */
#include "NearestKey.h"

#include "platform/wide.h"

#include <algorithm>
#include <vector>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// "Tap01" means "Tap1"; "Tap0" and "Tap" name no cell.
std::optional<std::u16string> NearestTapKey(const SettingsKey& row, const std::u16string& name)
{
    std::u16string stem = row.Name;
    // A distance of 0 means equal but for case; the answer takes the table's spelling, so "tap01"
    // gives "Tap1".
    if (name.size() <= stem.size() || EditDistance(name.substr(0, stem.size()), stem) != 0)
        return std::nullopt;
    std::u16string digits = name.substr(stem.size());
    if (!std::all_of(digits.begin(), digits.end(), IsDigit))
        return std::nullopt;
    std::size_t first = digits.find_first_not_of(u'0');
    // All zeros, as in "Tap00": the first cell is suggested.
    if (first == std::u16string::npos)
        return stem + u"1";
    return stem + digits.substr(first);
}

} // namespace

std::size_t EditDistance(const std::u16string& a, const std::u16string& b)
{
    // d[i][j] is the number of edits between the first i characters of a and the first j of b; row
    // 0 and column 0 are pure insertions or deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = FoldCase(a[i - 1]) == FoldCase(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({ d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost });
            // Two crossed neighbours cost one edit on top of what precedes them: "ab" against "ba"
            // gives d[0][0] + 1 = 1, not 2.
            if (i > 1 && j > 1 && FoldCase(a[i - 1]) == FoldCase(b[j - 2]) && FoldCase(a[i - 2]) == FoldCase(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::optional<std::u16string> NearestName(const std::u16string& name, const std::vector<std::u16string>& candidates)
{
    std::optional<std::u16string> nearest;
    // One more than the largest distance allowed, as the test below is strict: 8 characters give 8
    // / 3 + 1 = 3, so up to 2 edits pass. Among equally near candidates the first wins.
    std::size_t best = std::max<std::size_t>(1, name.size() / 3) + 1;
    for (const std::u16string& candidate : candidates) {
        std::size_t distance = EditDistance(name, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

std::optional<std::u16string> NearestKey(KeyFile file, const std::u16string& name)
{
    std::vector<std::u16string> names;
    for (const SettingsKey& key : SettingsKeys()) {
        if (key.File != file)
            continue;
        if (key.Numbered) {
            if (auto tap = NearestTapKey(key, name))
                return tap;
            // A numbered key never joins the names compared by distance, so a slip in its stem, as
            // in "Tpa1", doesn't lead to it.
            continue;
        }
        names.push_back(key.Name);
    }
    return NearestName(name, names);
}
