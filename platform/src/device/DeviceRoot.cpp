#include "platform/device.h"
#include "platform/wide.h"

#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& ChosenRoot()
{
    static std::optional<fs::path> root;
    return root;
}

// The entry of folder that a device name means: the exact name when it exists, else the
// first entry equal to it without regard to case, else the name as written.
std::string MatchEntry(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    if (fs::exists(folder / name, error))
        return name;
    std::u16string wanted = Utf8ToWide(name);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (_wcsicmp(Utf8ToWide(entry).c_str(), wanted.c_str()) == 0)
            return entry;
    }
    return name;
}

} // namespace

namespace Device {

void SetRoot(const fs::path& root)
{
    ChosenRoot() = root;
}

fs::path DefaultRoot()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "today" / "device";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "today" / "device";
}

const fs::path& Root()
{
    if (!ChosenRoot())
        ChosenRoot() = DefaultRoot();
    return *ChosenRoot();
}

fs::path HostPath(std::u16string_view devicePath)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= devicePath.size()) {
        std::size_t end = devicePath.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos)
            end = devicePath.size();
        std::u16string_view name = devicePath.substr(start, end - start);
        if (name == u"..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != u".") {
            names.push_back(WideToUtf8(name));
        }
        start = end + 1;
    }
    fs::path path = Root();
    for (const std::string& name : names)
        path /= MatchEntry(path, name);
    return path;
}

} // namespace Device
