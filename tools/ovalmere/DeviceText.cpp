/*
 * Reads a text file of the device for checking, mends its form when asked, and reports what in the
 * bytes makes the clock read something else than was written. ReadDeviceText comes first and
 * answers the text, already in its new form if mending worked. CheckTextForm then takes that text
 * together with the caller's verdict on whether the clock reads it as meant, which decides how
 * grave a byte-order mark or UTF-16 is.
 */
#include "DeviceText.h"

#include "2-settings/IniFile.h"

#include "platform/device.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::optional<std::string> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets the fail state of the string stream, not of in, so it gives an empty
    // string and no failure.
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

// Keeps the old file as "<name>.bak" and puts the mended text in its place through a
// temporary file, so that neither is ever half written. The reason when it fails.
std::optional<std::string> Mend(const std::filesystem::path& path, const std::string& mended)
{
    std::filesystem::path backup = path;
    backup += ".bak";
    std::filesystem::path temporary = path;
    temporary += ".mending";
    std::error_code error;
    // An earlier backup is never overwritten, since it may be the only copy of the text before the
    // first mending.
    if (std::filesystem::exists(backup, error))
        return backup.filename().string() + " is there already; move it away first";
    {
        // The block closes the file before it is renamed, and the flush brings a full disk to
        // light while the old file is still in place.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << mended;
        if (!out.flush())
            return "can't write " + temporary.string() + ": " + std::strerror(errno);
    }
    // The backup is a copy, so the file keeps its name until the rename replaces it in one step;
    // if the copy fails, the rename is left out.
    if (std::filesystem::copy_file(path, backup, error))
        std::filesystem::rename(temporary, path, error);
    if (!error)
        return std::nullopt;
    // Taken now, because the remove below writes its own result into error.
    std::string reason = error.message();
    std::filesystem::remove(temporary, error);
    return "can't replace " + path.filename().string() + ": " + reason;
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

std::string ShownPath(std::u16string_view devicePath)
{
    // Gives the path relative to the device root with forward slashes, so that findings read the
    // same wherever the root lies.
    return Device::HostPath(devicePath).lexically_relative(Device::Root()).generic_string();
}

bool IsDeviceFile(std::u16string_view devicePath)
{
    std::error_code error;
    return std::filesystem::is_regular_file(Device::HostPath(devicePath), error);
}

std::optional<WrittenText> ReadDeviceText(std::u16string_view devicePath, CheckMode mode, FindingList& findings)
{
    std::filesystem::path host = Device::HostPath(devicePath);
    std::string shown = ShownPath(devicePath);
    // A missing file gets no finding here; the caller can tell it from the failures below by
    // asking IsDeviceFile.
    if (!IsDeviceFile(devicePath))
        return std::nullopt;
    std::error_code error;
    auto size = std::filesystem::file_size(host, error);
    // Checked before reading, and a file of exactly MaxFileSize bytes still passes. If the size
    // can't be had, the read below decides.
    if (!error && size > IniFile::MaxFileSize) {
        findings.Error({ shown },
            "the file holds " + std::to_string(size) + " bytes, more than the " + std::to_string(IniFile::MaxFileSize)
                + " that the clock reads; it reads none of it");
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadBytes(host);
    if (!bytes) {
        findings.Error({ shown }, std::string("the file can't be read: ") + std::strerror(errno));
        return std::nullopt;
    }
    WrittenText text = WrittenText::FromBytes(*bytes);
    if (mode == CheckMode::Fix && NeedsMending(text)) {
        std::string mended = text.Mended();
        if (auto failure = Mend(host, mended)) {
            // The old text is kept and answered, so the findings that follow still describe what
            // is on the disk.
            findings.Error({ shown }, "--fix left the file as it was: " + *failure);
        } else {
            findings.Note({ shown },
                "rewrote the file with CR LF line ends in UTF-8 without a mark; the old one is "
                    + host.filename().string() + ".bak");
            // Taken anew from the mended bytes, so that later line and column numbers fit the file
            // as it now stands.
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
