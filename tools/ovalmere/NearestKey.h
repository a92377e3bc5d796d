// The known key a misspelt one most likely means.
#pragma once

#include "2-settings/SettingsKeys.h"

#include <optional>
#include <string>
#include <vector>

// The key of the file nearest to name by edit distance (ignoring case; a swap of two
// neighbours counts as one edit), when it is near enough to be a slip: at most a third of
// the name's characters, and at least one. "Colour" gives "Color", "Templte" "Template",
// "Tap01" "Tap1".
std::optional<std::u16string> NearestKey(KeyFile file, const std::u16string& name);

// The candidate nearest to name by the same measure and limit as NearestKey: a name the
// user most likely meant.
std::optional<std::u16string> NearestName(const std::u16string& name, const std::vector<std::u16string>& candidates);

// Optimal string alignment distance, ignoring case: insertions, deletions, substitutions
// and swaps of two neighbours, each one edit.
std::size_t EditDistance(const std::u16string& a, const std::u16string& b);
