// GetModuleFileNameW: the path each library was loaded by, kept when it was loaded.
#include "LoadedLibrary.h"
#include "platform/wide.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace Platform;

namespace {

// Answers with the path stored at load, or for a null library with the target of the process's own
// executable link, cut to fit the buffer.
std::u16string ProgramFile()
{
    std::error_code error;
    return Utf8ToWide(std::filesystem::read_symlink("/proc/self/exe", error).string());
}

} // namespace

DWORD GetModuleFileNameW(HMODULE library, LPWSTR name, DWORD size)
{
    std::u16string path;
    if (!library) {
        path = ProgramFile();
    } else if (LoadedLibrary* loaded = FindLibrary(library)) {
        path = loaded->Path;
    } else {
        return 0;
    }
    // Must precede the copy: size - 1 is unsigned and would wrap at 0.
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Ten characters into size 8 copy 7 and a zero and return 8; size 11 returns 10.
    const DWORD copied = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
    std::copy_n(path.begin(), copied, name);
    name[copied] = 0;
    if (copied < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return copied;
}
