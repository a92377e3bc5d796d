/*
 * Holds text in a file inside a fresh temporary folder and removes the folder with everything in
 * it when the owning object goes. A non-empty Folder is the mark of ownership: moving from the
 * object or keeping the copy clears it, while File still gives the path after a Keep().
 */
#include "EditorCopy.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

EditorCopy::EditorCopy(std::filesystem::path folder, std::filesystem::path file)
    : Folder(std::move(folder))
    , File(std::move(file))
{
}

EditorCopy::EditorCopy(EditorCopy&& other) noexcept
    : Folder(std::move(other.Folder))
    , File(std::move(other.File))
{
    // A moved-from path need not be empty, and the destructor would then remove the folder the new
    // owner holds.
    other.Folder.clear();
}

EditorCopy::~EditorCopy()
{
    std::error_code ignored;
    if (!Folder.empty())
        std::filesystem::remove_all(Folder, ignored);
}

Result<EditorCopy> EditorCopy::Make(const std::string& name, const std::string& bytes)
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/ovalmere-edit.XXXXXX";
    // Replaces the X's in pattern in place, so pattern is the real folder name from here on.
    if (!::mkdtemp(pattern.data()))
        return Failure { "can't make a folder for the editor's copy (" + pattern + "): " + std::strerror(errno) };
    // Owns the folder before anything is written, so a failed write removes it on return.
    EditorCopy copy(pattern, std::filesystem::path(pattern) / name);
    std::ofstream file(copy.File, std::ios::binary);
    file << bytes;
    // Closing flushes the buffer, so the check below also sees errors that come only then.
    file.close();
    if (!file)
        return Failure { "can't write the editor's copy " + copy.File.string() + ": " + std::strerror(errno) };
    return copy;
}

std::optional<std::string> EditorCopy::Read() const
{
    std::ifstream file(File, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}
