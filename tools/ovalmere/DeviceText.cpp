#include "DeviceText.h"
#include "Result.h"

#include "2-settings/IniFile.h"

#include "platform/device.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* FixHint = "run `ovalmere check --fix`";

bool HasBrokenLineEnds(const WrittenText& text)
{
    // A last line without any line end doesn't count as broken; only LF or CR alone does.
    return std::any_of(text.Lines().begin(), text.Lines().end(),
        [](const WrittenLine& line) { return line.End == LineEnd::Lf || line.End == LineEnd::Cr; });
}

bool NeedsMending(const WrittenText& text)
{
    // Zero bytes and bytes that aren't UTF-8 don't lead to a rewrite by themselves; CheckTextForm
    // reports them.
    return text.Encoding() != TextEncoding::Utf8 || HasBrokenLineEnds(text);
}

// A UTF-8 mark or UTF-16: an error when the clock reads otherwise than meant because of it.
void CheckMark(const WrittenText& text, const std::string& path, bool readAsMeant, FindingList& findings)
{
    // Plain UTF-8 never gets here, so what isn't UTF-8 with a mark must be UTF-16.
    bool utf16 = text.Encoding() != TextEncoding::Utf8WithMark;
    std::string form = utf16 ? "the file is UTF-16" : "the file starts with a UTF-8 byte-order mark";
    std::string mend = std::string(FixHint) + (utf16 ? " to make it UTF-8" : " to remove it");
    if (HasBrokenLineEnds(text)) {
        // The line ends alone make the clock read otherwise than meant, so what it does
        // with the mark can't be told from what it reads.
        findings.Note({ path }, form + " (" + mend + ")");
    } else if (readAsMeant) {
        findings.Note({ path }, form + ", which the clock " + (utf16 ? "reads" : "skips") + " (" + mend + ")");
    } else if (utf16) {
        findings.Error({ path },
            form + "; the clock reads it as UTF-8 and stops at its first zero byte, so it reads none of its settings "
                + "(save it as UTF-8, or " + FixHint + ")");
    } else {
        findings.Error({ path },
            form + "; the clock reads the mark as text of the first line, so a section there is no section and the "
                + "keys below it are lost (save it without the mark, or " + FixHint + ")");
    }
}

// Everything the file holds, unless that is more than largest (EFBIG).
std::optional<std::string> ReadAll(int file, std::uintmax_t largest)
{
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > largest) {
            errno = EFBIG;
            return std::nullopt;
        }
    }
}

bool WriteAll(int file, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t put = ::write(file, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Writes the bytes as a new file of that name in the folder, flushed to the disk, with the
// permission bits given: 0, or the errno value of the failure, which leaves no file there.
// One that a --fix left when it was stopped is removed first, never written through.
int WriteNew(int folder, const std::string& name, const std::string& bytes, unsigned mode)
{
    ::unlinkat(folder, name.c_str(), 0);
    Descriptor file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file && ::fchmod(file.Get(), mode) == 0 && WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0)
        return 0;
    int error = errno;
    if (file)
        ::unlinkat(folder, name.c_str(), 0);
    return error;
}

// Whether the file of that name in the folder holds these bytes; nothing when it isn't there.
std::optional<bool> HoldsTheSame(int folder, const std::string& name, const std::string& bytes)
{
    struct stat status { };
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        return std::nullopt;
    if (!S_ISREG(status.st_mode) || static_cast<std::uintmax_t>(status.st_size) != bytes.size())
        return false;
    Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    std::optional<std::string> held = file ? ReadAll(file.Get(), bytes.size()) : std::nullopt;
    return held && *held == bytes;
}

std::string ErrorText(int error)
{
    return std::strerror(error);
}

// Writes the bytes under the temporary name in the folder that was read and renames that
// onto the file, so that the file is never half written. Fails with the reason, leaving no
// temporary.
Result<void> PutInPlace(const DeviceBytes& file, const std::string& temporary, const std::string& bytes, unsigned mode)
{
    const int folder = file.Place.Folder();
    const std::string& name = file.Place.Name();
    const std::string shownFolder = file.Shown.substr(0, file.Shown.size() - name.size());
    if (int error = WriteNew(folder, temporary, bytes, mode))
        return Failure { "can't write " + shownFolder + temporary + ": " + ErrorText(error) };
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        int error = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        return Failure { "can't replace " + name + ": " + ErrorText(error) };
    }
    Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing)
        ::fsync(listing.Get());
    return {};
}

// Keeps the old file as "<name>.bak" and puts the mended text in its place, each written
// under a temporary name and renamed into place in the folder that was read, so that
// neither is ever half written and a failure leaves the files as they were. Fails with the
// reason.
Result<void> Mend(const DeviceBytes& file, const std::string& mended)
{
    const int folder = file.Place.Folder();
    const std::string& name = file.Place.Name();
    const std::string backup = name + ".bak";
    const std::string backupTemporary = backup + ".mending";
    const std::string temporary = name + ".mending";
    const std::string shownFolder = file.Shown.substr(0, file.Shown.size() - name.size());
    const std::string thereAlready = backup + " is there already; move it away first";
    // A backup that holds what the file holds is one that a --fix left when it was stopped
    // before it replaced the file: it is this backup.
    std::optional<bool> madeBefore = HoldsTheSame(folder, backup, file.Bytes);
    if (madeBefore && !*madeBefore)
        return Failure { thereAlready };
    if (madeBefore) {
        ::unlinkat(folder, backupTemporary.c_str(), 0);
    } else {
        if (int error = WriteNew(folder, backupTemporary, file.Bytes, file.Mode))
            return Failure { "can't write " + shownFolder + backupTemporary + ": " + ErrorText(error) };
        if (::renameat2(folder, backupTemporary.c_str(), folder, backup.c_str(), RENAME_NOREPLACE) != 0) {
            int error = errno;
            ::unlinkat(folder, backupTemporary.c_str(), 0);
            return Failure { error == EEXIST ? thereAlready : "can't write " + backup + ": " + ErrorText(error) };
        }
    }
    Result<void> put = PutInPlace(file, temporary, mended, file.Mode);
    if (!put && !madeBefore)
        ::unlinkat(folder, backup.c_str(), 0);
    return put;
}

void CheckLineEnds(
    const WrittenText& text, const std::string& path, LineEnd end, const std::string& effect, FindingList& findings)
{
    const std::vector<WrittenLine>& lines = text.Lines();
    auto first = std::find_if(lines.begin(), lines.end(), [&](const WrittenLine& line) { return line.End == end; });
    if (first == lines.end())
        return;
    auto more = std::count_if(first + 1, lines.end(), [&](const WrittenLine& line) { return line.End == end; });
    std::string message = std::string("the line ends with ") + (end == LineEnd::Lf ? "LF" : "CR") + " alone";
    if (more > 0)
        message += " (and so do " + std::to_string(more) + " more)";
    findings.Error({ path, static_cast<int>(first - lines.begin()) + 1, 1 },
        message + "; " + effect + " (write CR LF, or " + FixHint + ")");
}

} // namespace

Descriptor::~Descriptor()
{
    if (Value >= 0)
        ::close(Value);
}

std::string ShownHostPath(const std::filesystem::path& host)
{
    return host.lexically_relative(Device::Root()).generic_string();
}

std::string ShownPath(std::u16string_view devicePath)
{
    return ShownHostPath(Device::HostPath(devicePath));
}

DeviceBytes ReadDeviceFile(std::u16string_view devicePath, std::uintmax_t largest)
{
    DeviceBytes file;
    file.Place = Device::HoldPath(devicePath);
    file.Shown = ShownHostPath(file.Place.Host());
    Descriptor found(file.Place.Open(O_PATH));
    struct stat status { };
    if (!found || ::fstat(found.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return file;
    file.Size = static_cast<std::uintmax_t>(status.st_size);
    file.Mode = status.st_mode & 07777;
    if (file.Size > largest) {
        file.Got = DeviceBytes::Outcome::TooLarge;
        return file;
    }
    // Opened for reading as the very file that was found.
    Descriptor reading(::open(Device::DescriptorPath(found.Get()).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::optional<std::string> bytes = reading ? ReadAll(reading.Get(), largest) : std::nullopt;
    if (!bytes) {
        file.Error = errno;
        file.Got = file.Error == EFBIG ? DeviceBytes::Outcome::TooLarge : DeviceBytes::Outcome::Unreadable;
        return file;
    }
    file.Bytes = std::move(*bytes);
    file.Size = file.Bytes.size();
    file.Got = DeviceBytes::Outcome::Read;
    return file;
}

Result<void> ReplaceDeviceFile(const DeviceBytes& file, const std::string& bytes)
{
    if (file.Place.Folder() < 0)
        return Failure { "its folder is not there" };
    std::optional<bool> same = HoldsTheSame(file.Place.Folder(), file.Place.Name(), file.Bytes);
    bool wasThere = file.Got == DeviceBytes::Outcome::Read;
    if (same.has_value() != wasThere || (same && !*same))
        return Failure { "the file changed since it was read" };
    return PutInPlace(file, file.Place.Name() + ".editing", bytes, wasThere ? file.Mode : 0644);
}

DeviceFileAt FindDeviceFile(std::u16string_view devicePath)
{
    Device::HeldPath held = Device::HoldPath(devicePath);
    Descriptor found(held.Open(O_PATH));
    struct stat status { };
    return { found && ::fstat(found.Get(), &status) == 0 && S_ISREG(status.st_mode), ShownHostPath(held.Host()),
        held.Host() };
}

bool IsDeviceFile(std::u16string_view devicePath)
{
    Descriptor found(Device::OpenPath(devicePath, O_PATH));
    struct stat status { };
    return found && ::fstat(found.Get(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<WrittenText> ReadDeviceText(std::u16string_view devicePath, CheckMode mode, FindingList& findings)
{
    DeviceBytes file = ReadDeviceFile(devicePath, IniFile::MaxFileSize);
    switch (file.Got) {
    case DeviceBytes::Outcome::Missing:
        return std::nullopt;
    case DeviceBytes::Outcome::TooLarge:
        findings.Error({ file.Shown },
            "the file holds " + std::to_string(file.Size) + " bytes, more than the "
                + std::to_string(IniFile::MaxFileSize) + " that the clock reads; it reads none of it");
        return std::nullopt;
    case DeviceBytes::Outcome::Unreadable:
        findings.Error({ file.Shown }, "the file can't be read: " + ErrorText(file.Error));
        return std::nullopt;
    case DeviceBytes::Outcome::Read:
        break;
    }
    WrittenText text = WrittenText::FromBytes(file.Bytes);
    if (mode == CheckMode::Fix && !NeedsMending(text))
        findings.Note({ file.Shown }, "--fix left the file as it was: it has CR LF line ends in UTF-8 already");
    if (mode == CheckMode::Fix && NeedsMending(text)) {
        std::string mended = text.Mended();
        if (auto written = Mend(file, mended); !written) {
            findings.Error({ file.Shown }, "--fix left the file as it was: " + written.Error());
        } else {
            findings.Note({ file.Shown },
                "rewrote the file with CR LF line ends in UTF-8 without a mark; the old one is " + file.Place.Name()
                    + ".bak");
            text = WrittenText::FromBytes(mended);
        }
    }
    return text;
}

void CheckTextForm(const WrittenText& text, const std::string& path, bool readAsMeant, FindingList& findings)
{
    if (text.Encoding() != TextEncoding::Utf8)
        CheckMark(text, path, readAsMeant, findings);
    // LF and CR alone get separate findings because they harm different lines: LF the one it ends,
    // CR the one after it.
    CheckLineEnds(text, path, LineEnd::Lf, "the clock drops the text before it", findings);
    CheckLineEnds(text, path, LineEnd::Cr,
        "the clock reads the next line with a CR in front, so it is no section and no key it knows", findings);
    if (auto zero = text.ZeroAt())
        findings.Error({ path, zero->Line, zero->Column }, "a zero byte; the clock reads nothing after it");
    if (auto invalid = text.FirstInvalidAt()) {
        char byte[8];
        // "0x" and two digits with the closing zero take 5 of the 8 characters. The byte is asked
        // for only once FirstInvalidAt has found one.
        std::snprintf(byte, sizeof byte, "0x%02X", text.FirstInvalidByte());
        std::string count
            = text.InvalidBytes() > 1 ? " (" + std::to_string(text.InvalidBytes()) + " such bytes in all)" : "";
        // Only a warning, since the clock still reads the rest of the text around such a byte.
        findings.Warning({ path, invalid->Line, invalid->Column },
            std::string("the byte ") + byte + " is not UTF-8" + count
                + "; the clock shows each such byte as U+FFFD (save the file as UTF-8)");
    }
}
