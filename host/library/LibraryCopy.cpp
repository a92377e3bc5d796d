#include "LibraryCopy.h"
#include "OwnedDescriptor.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The copies held, by the stamp of the file each was made from.
std::map<FileStamp, std::weak_ptr<LibraryCopy>>& Copies()
{
    static std::map<FileStamp, std::weak_ptr<LibraryCopy>> copies;
    return copies;
}

std::string Reason(const char* what)
{
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

// The bytes of the file, from where it is read now, to the end; how many were copied, none
// when a read or a write failed. In the kernel, never through a buffer of the process.
std::optional<std::uint64_t> CopyBytes(int from, int to)
{
    std::uint64_t copied = 0;
    for (;;) {
        ssize_t put = sendfile(to, from, nullptr, std::size_t { 1 } << 30);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return std::nullopt;
        if (put == 0)
            return copied;
        copied += static_cast<std::uint64_t>(put);
    }
}

// Where the last part of a 64-bit ELF file of the size ends, by its headers; none for another
// file, which the dynamic loader judges. The segments' headers are read at once, those that
// lie past the file's end ending the count as a short read would.
std::optional<std::uint64_t> ElfEnd(int file, std::uint64_t size)
{
    Elf64_Ehdr header {};
    if (pread(file, &header, sizeof(header), 0) != sizeof(header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    std::uint64_t end = std::max<std::uint64_t>(header.e_shoff + std::uint64_t { header.e_shnum } * header.e_shentsize,
        header.e_phoff + std::uint64_t { header.e_phnum } * header.e_phentsize);
    if (header.e_phnum == 0)
        return end;
    std::uint64_t span = std::uint64_t { header.e_phnum - 1u } * header.e_phentsize + sizeof(Elf64_Phdr);
    std::vector<char> segments(header.e_phoff < size ? std::min(span, size - header.e_phoff) : 0);
    ssize_t got
        = segments.empty() ? 0 : pread(file, segments.data(), segments.size(), static_cast<off_t>(header.e_phoff));
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        std::uint64_t at = std::uint64_t { i } * header.e_phentsize;
        if (got < 0 || at + sizeof(Elf64_Phdr) > static_cast<std::uint64_t>(got))
            return end;
        Elf64_Phdr segment {};
        std::memcpy(&segment, segments.data() + at, sizeof(segment));
        end = std::max<std::uint64_t>(end, segment.p_offset + segment.p_filesz);
    }
    return end;
}

} // namespace

Result<std::shared_ptr<LibraryCopy>> LibraryCopy::Of(const std::u16string& devicePath)
{
    // Opened as the path resolves inside the root, once, so that a folder on the way swapped
    // for a link can't give another file. Not blocking, so that a FIFO in the library's
    // place can't hold the screen.
    OwnedDescriptor source(Device::OpenPath(devicePath, O_RDONLY | O_NONBLOCK));
    struct stat status { };
    if (source.Get() < 0 && errno != ENOENT && errno != ENOTDIR)
        return Failure { Reason("it can't be read") };
    if (source.Get() < 0 || fstat(source.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Failure { "there is no such file" };
    const FileStamp before = StampOf(status);
    auto& copies = Copies();
    if (auto held = copies.find(before); held != copies.end()) {
        if (auto copy = held->second.lock())
            return copy;
    }

    OwnedDescriptor copy(memfd_create("today item library", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (copy.Get() < 0)
        return Failure { Reason("it can't be copied into memory") };
    std::optional<std::uint64_t> copied = CopyBytes(source.Get(), copy.Get());
    if (!copied)
        return Failure { Reason("it can't be read") };
    const auto size = static_cast<std::uint64_t>(before.Size);
    if (StampOf(source.Get()) != before || *copied != size)
        return Failure { "it changed while it was read (is it still being written?)" };
    if (auto end = ElfEnd(copy.Get(), size); end && *end > size)
        return Failure { "it ends before its last part (is it still being written?)" };
    // Sealed, so that nothing in the process can write the code that runs either.
    fcntl(copy.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    std::shared_ptr<LibraryCopy> made(new LibraryCopy(copy.Release(), before));
    copies[before] = made;
    return made;
}

LibraryCopy::~LibraryCopy()
{
    // Its record goes with it, unless a newer copy of the same file took its place.
    auto& copies = Copies();
    if (auto held = copies.find(Stamp); held != copies.end() && held->second.expired())
        copies.erase(held);
    close(Descriptor);
}

std::u16string LibraryCopy::LoadPath() const
{
    return Utf8ToWide("/proc/self/fd/" + std::to_string(Descriptor));
}
