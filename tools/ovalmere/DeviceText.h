// Reading a settings or skin file of the device for `ovalmere check`, mending it for
// `--fix`, and what its encoding and line ends make the clock read.
#pragma once

#include "Finding.h"
#include "Result.h"
#include "WrittenText.h"

#include "platform/device.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

enum class CheckMode { Report, Fix };

// One open descriptor, closed by its owner.
class Descriptor {
public:
    explicit Descriptor(int descriptor)
        : Value(descriptor)
    {
    }
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return Value; }
    explicit operator bool() const { return Value >= 0; }

private:
    int Value;
};

// The path of a device file as findings show it: relative to the device root, with "/".
std::string ShownPath(std::u16string_view devicePath);
std::string ShownHostPath(const std::filesystem::path& host);

// Whether the device path names a file (not a folder).
bool IsDeviceFile(std::u16string_view devicePath);

// The same, with the path as findings show it, from one lookup.
struct DeviceFileAt {
    bool IsFile = false;
    std::string Shown;
    std::filesystem::path Host; // the file's own path on this computer
};
DeviceFileAt FindDeviceFile(std::u16string_view devicePath);

// A device file read whole through one lookup of its path: the folder that holds it stays
// held, so that --fix writes beside the very file that was read.
struct DeviceBytes {
    enum class Outcome { Missing, Read, Unreadable, TooLarge };
    Outcome Got = Outcome::Missing; // Missing also when the name is no file
    Device::HeldPath Place;
    std::string Shown; // as ShownPath shows it
    std::string Bytes; // when Read
    std::uintmax_t Size = 0; // when Read or TooLarge
    int Error = 0; // the errno value, when Unreadable
    unsigned Mode = 0; // the file's permission bits
};

// Reads the file at a device path, unless it holds more than largest bytes.
DeviceBytes ReadDeviceFile(std::u16string_view devicePath, std::uintmax_t largest);

// Puts bytes in place of the file that was read (Read or Missing), written under the name
// "<name>.editing" in the folder held since and renamed onto it, so that the file is never
// half written and no link swapped in since leads the write elsewhere. Keeps no copy of the
// old file. Fails, changing nothing, with the reason in a few words: also when the file
// changed since it was read (or came to be there), so that nobody's writes are lost.
Result<void> ReplaceDeviceFile(const DeviceBytes& file, const std::string& bytes);

// The file's text, or nothing when it is not there (which the caller reports) or can't
// be read (an error it reports itself). With CheckMode::Fix, a file whose line ends or encoding
// need mending is first rewritten with CR LF in UTF-8 without a mark, the old one kept
// beside it with ".bak" added, and a note says so. Both are written under temporary names
// and renamed into place, so that a --fix that is stopped leaves each whole or not there,
// and one that fails leaves the files as they were.
std::optional<WrittenText> ReadDeviceText(std::u16string_view devicePath, CheckMode mode, FindingList& findings);

// Findings on the text's encoding and line ends. readAsMeant tells whether the clock,
// reading the file as it stands, gets the same settings as from what the text means.
void CheckTextForm(const WrittenText& text, const std::string& path, bool readAsMeant, FindingList& findings);
