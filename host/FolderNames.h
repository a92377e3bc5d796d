// Listing a folder that is held open, so that what is listed is that folder, not whatever
// its path leads to by now.
#pragma once

#include <string>
#include <vector>

// The names in the folder, "." and ".." left out; none when it can't be listed.
std::vector<std::string> NamesIn(int folder);
