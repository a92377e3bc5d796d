// Where the user left each item's window on the desktop, kept across starts in the file
// "desktop-places" of $XDG_CONFIG_HOME/today (with no absolute $XDG_CONFIG_HOME,
// ~/.config/today): a line "X,Y NAME" for each item, by its registry name.
#pragma once

#include "Result.h"

#include "platform/types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class KeptPlaces {
public:
    // The places the file holds; none when there is no file. Lines that aren't places are
    // kept as they are when the file is written again.
    static KeptPlaces Read();

    std::optional<POINT> Of(const std::string& name) const;

    // Keeps the item's place, in the file at once (through a temporary file renamed over
    // it, so that a crash leaves the old one or the new one whole), every other line as it
    // was. Fails with a one-line reason that names the file.
    Result<void> Keep(const std::string& name, POINT place);

    static std::filesystem::path File();

private:
    std::vector<std::string> Lines;
};
