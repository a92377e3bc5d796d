// `ovalmere edit`: the settings file or the skin's skin.txt in the user's editor, written
// back as the clock reads it.
#pragma once

#include "2-settings/ClockSettings.h"

#include <ostream>

enum class EditedFile { Settings, Skin };

// Opens the file of the clock registered at itemKey (the skin's: of the skin the settings
// name) in ChosenEditor(), as a copy in UTF-8 with LF line ends, and writes what the editor
// saved back in its place with CR LF line ends in the encoding the file had, every other
// byte as the user wrote it; then checks the device as `check` does, printing the findings
// to out. Writes nothing when the editor fails or leaves the copy as it was, and says so in
// one line on stderr, as it says each failure. Answers the exit status: check's (0, or 1
// with an error), or 2 when nothing could be written back.
int EditDeviceFile(std::ostream& out, EditedFile which, const WideString& itemKey);
