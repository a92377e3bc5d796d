// Reading a settings or skin file of the device for `ovalmere check`, mending it for
// `--fix`, and what its encoding and line ends make the clock read.
#pragma once

#include "Finding.h"
#include "WrittenText.h"

#include <optional>
#include <string>

enum class CheckMode { Report, Fix };

// The path of a device file as findings show it: relative to the device root, with "/".
std::string ShownPath(std::u16string_view devicePath);

// Whether the device path names a file (not a folder).
bool IsDeviceFile(std::u16string_view devicePath);

// The file's text, or nothing when it is not there (which the caller reports) or can't
// be read (an error it reports itself). With CheckMode::Fix, a file whose line ends or encoding
// need mending is first rewritten with CR LF in UTF-8 without a mark, the old one kept
// beside it with ".bak" added, and a note says so.
std::optional<WrittenText> ReadDeviceText(std::u16string_view devicePath, CheckMode mode, FindingList& findings);

// Findings on the text's encoding and line ends. readAsMeant tells whether the clock,
// reading the file as it stands, gets the same settings as from what the text means.
void CheckTextForm(const WrittenText& text, const std::string& path, bool readAsMeant, FindingList& findings);
