/*
 * Reads and rewrites a small text file of window places, held in memory as raw lines. Of parses
 * the lines anew at each lookup, while Keep reloads the file, replaces or appends one line and
 * swaps the whole file in by a rename. Holding raw lines is what lets text that doesn't parse
 * survive a rewrite.
 */
#include "KeptPlaces.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace {

struct PlaceLine {
    POINT Place;
    std::string Name;
};

// "X,Y NAME"; the name is the rest of the line, since an item's name may hold blanks.
std::optional<PlaceLine> ParseLine(const std::string& line)
{
    int x = 0;
    int y = 0;
    int end = 0;
    // %n isn't counted in sscanf's result, so end tells whether the scan got that far. "12,34
    // Clock" gives end 6, with the blank at index 5 and the name from 6 on. "12,34Clock" stops at
    // 5, after a digit, and "12,34 " has no name left: both are refused.
    if (std::sscanf(line.c_str(), "%d,%d %n", &x, &y, &end) != 2 || end == 0 || line[end - 1] != ' '
        || static_cast<std::size_t>(end) >= line.size())
        return std::nullopt;
    return PlaceLine { { x, y }, line.substr(static_cast<std::size_t>(end)) };
}

std::string LineOf(const std::string& name, POINT place)
{
    return std::to_string(place.x) + "," + std::to_string(place.y) + " " + name;
}

} // namespace

std::filesystem::path KeptPlaces::File()
{
    std::filesystem::path config;
    // A relative or empty value is passed over; without HOME too, the path is relative to the
    // working directory.
    if (const char* given = std::getenv("XDG_CONFIG_HOME"); given && *given == '/')
        config = given;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        config = ".config";
    return config / "today" / "desktop-places";
}

KeptPlaces KeptPlaces::Read()
{
    KeptPlaces places;
    std::ifstream in(File());
    for (std::string line; std::getline(in, line);)
        places.Lines.push_back(line);
    return places;
}

std::optional<POINT> KeptPlaces::Of(const std::string& name) const
{
    for (const std::string& line : Lines) {
        if (auto parsed = ParseLine(line); parsed && parsed->Name == name)
            return parsed->Place;
    }
    return std::nullopt;
}

Result<void> KeptPlaces::Keep(const std::string& name, POINT place)
{
    // Read again, so that what another desktop kept meanwhile (one of another device root)
    // stays.
    Lines = Read().Lines;
    // The loop doesn't stop at the first match, so duplicate lines for a name all get the new
    // place.
    bool replaced = false;
    for (std::string& line : Lines) {
        if (auto parsed = ParseLine(line); parsed && parsed->Name == name) {
            line = LineOf(name, place);
            replaced = true;
        }
    }
    if (!replaced)
        Lines.push_back(LineOf(name, place));
    std::filesystem::path file = File();
    auto failed = [&file](const std::string& why) {
        return Failure { "cannot keep the clocks' places in " + file.string() + ": " + why };
    };
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return failed(error.message());
    std::filesystem::path temporary = file;
    // In the same folder, so that the rename stays within one file system; the process id keeps
    // two programs from writing the same temporary file.
    temporary += ".new-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& line : Lines)
            out << line << '\n';
        // Buffered text is written out here, so that a full disk shows in the stream's state
        // before the old file is replaced.
        out.flush();
        if (!out) {
            // Taken before remove, which may change errno.
            std::string why = std::strerror(errno);
            std::filesystem::remove(temporary, error);
            return failed(why);
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return failed(error.message());
    }
    return {};
}
