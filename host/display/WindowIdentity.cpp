// Finding the window's icon from where the program itself is, so that a prefix can move.
#include "WindowIdentity.h"

#include <system_error>

std::optional<std::filesystem::path> WindowIconFile()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& icon :
        { folder / "../share/icons/hicolor/48x48/apps/ovalmere.png", folder / "../dist/icons/48x48/ovalmere.png" }) {
        if (std::filesystem::is_regular_file(icon, error))
            return icon.lexically_normal();
    }
    return std::nullopt;
}
