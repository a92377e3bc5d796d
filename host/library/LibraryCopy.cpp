#include "LibraryCopy.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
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

// Closes a descriptor unless it was handed on.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int descriptor)
        : Value(descriptor)
    {
    }
    ~OwnedDescriptor()
    {
        if (Value >= 0)
            close(Value);
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    int Get() const { return Value; }
    int Release() { return std::exchange(Value, -1); }

private:
    int Value;
};

std::string Reason(const char* what)
{
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

bool CopyBytes(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t written = 0; written < got;) {
            ssize_t put = write(to, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno != EINTR)
                return false;
            written += std::max<ssize_t>(put, 0);
        }
    }
}

// Where the last part of a 64-bit ELF file ends, by its headers; none for another file,
// which the dynamic loader judges.
std::optional<std::uint64_t> ElfEnd(int file)
{
    Elf64_Ehdr header {};
    if (pread(file, &header, sizeof(header), 0) != sizeof(header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    std::uint64_t end = std::max<std::uint64_t>(header.e_shoff + std::uint64_t { header.e_shnum } * header.e_shentsize,
        header.e_phoff + std::uint64_t { header.e_phnum } * header.e_phentsize);
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment {};
        off_t at = static_cast<off_t>(header.e_phoff + std::uint64_t { i } * header.e_phentsize);
        if (pread(file, &segment, sizeof(segment), at) != sizeof(segment))
            return end;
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
    std::optional<FileStamp> before = StampOf(source.Get());
    auto& copies = Copies();
    if (auto held = copies.find(*before); held != copies.end()) {
        if (auto copy = held->second.lock())
            return copy;
    }

    OwnedDescriptor copy(memfd_create("today item library", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (copy.Get() < 0)
        return Failure { Reason("it can't be copied into memory") };
    if (!CopyBytes(source.Get(), copy.Get()))
        return Failure { Reason("it can't be read") };
    if (StampOf(source.Get()) != before || lseek(copy.Get(), 0, SEEK_CUR) != before->Size)
        return Failure { "it changed while it was read (is it still being written?)" };
    if (auto end = ElfEnd(copy.Get()); end && *end > static_cast<std::uint64_t>(before->Size))
        return Failure { "it ends before its last part (is it still being written?)" };
    // Sealed, so that nothing in the process can write the code that runs either.
    fcntl(copy.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    std::shared_ptr<LibraryCopy> made(new LibraryCopy(copy.Release(), *before));
    copies[*before] = made;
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
