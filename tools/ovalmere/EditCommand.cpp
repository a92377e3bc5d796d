#include "EditCommand.h"

#include "CheckCommand.h"
#include "DeviceText.h"
#include "Editor.h"
#include "EditorCopy.h"
#include "Quoted.h"

#include "2-settings/IniFile.h"

#include "platform/wide.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// What a file that isn't there yet starts as: a comment and an empty [Main], which give the
// clock what no file gives it, so that only the lines the user adds change anything.
constexpr const char* NewSettingsFile
    = "; The clock's settings, one Key=value a line below [Main]; `man 5 ovalmere` lists them.\r\n[Main]\r\n";
constexpr const char* NewSkinFile
    = "; Where the skin's digits stand, one Key=value a line below [Main]; `man 5 ovalmere` lists them.\r\n"
      "[Main]\r\n";

int Fail(const std::string& message)
{
    std::cerr << "ovalmere: " << message << '\n';
    return 2;
}

std::string EncodingWords(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf8WithMark:
        return "UTF-8 with its mark";
    case TextEncoding::Utf16LittleEndian:
        return "UTF-16 (little-endian) with its mark";
    case TextEncoding::Utf16BigEndian:
        return "UTF-16 (big-endian) with its mark";
    }
    return "";
}

// The device file that the settings just loaded lead to.
WideString EditedPath(EditedFile which)
{
    if (which == EditedFile::Settings)
        return InstallDir + SettingsFileName;
    // As the clock names it, a skin folder that ends in "\" included.
    return Settings.SkinPath + TEXT("\\skin.txt");
}

// Fails, in one line, unless the file can be edited: read whole, or not there yet in a
// folder that is.
Result<void> CheckEditable(const DeviceBytes& file)
{
    switch (file.Got) {
    case DeviceBytes::Outcome::Read:
        return {};
    case DeviceBytes::Outcome::Missing:
        if (file.Place.Folder() < 0)
            return Failure { "can't edit " + file.Shown + ": its folder is not there" };
        if (file.Place.Exists())
            return Failure { "can't edit " + file.Shown + ": it is no file" };
        return {};
    case DeviceBytes::Outcome::TooLarge:
        return Failure { "can't edit " + file.Shown + ": it holds " + std::to_string(file.Size)
            + " bytes, more than the " + std::to_string(IniFile::MaxFileSize) + " that the clock reads" };
    case DeviceBytes::Outcome::Unreadable:
        return Failure { "can't edit " + file.Shown + ": " + std::strerror(file.Error) };
    }
    return {};
}

// The bytes to write back for what the editor saved, or the reason they can't be.
Result<std::string> WrittenBack(const std::string& edited, TextEncoding encoding)
{
    WrittenText text = WrittenText::FromBytes(edited);
    bool utf16 = encoding == TextEncoding::Utf16LittleEndian || encoding == TextEncoding::Utf16BigEndian;
    if (auto invalid = text.FirstInvalidAt(); utf16 && invalid) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", text.FirstInvalidByte());
        return Failure { "line " + std::to_string(invalid->Line) + ", column " + std::to_string(invalid->Column)
            + ": the byte " + byte + " is not UTF-8, so the UTF-16 file can't hold it" };
    }
    return EncodedText(text.Mended(), encoding);
}

} // namespace

int EditDeviceFile(std::ostream& out, EditedFile which, const WideString& itemKey)
{
    LONG topOffset = 0;
    LONG bottomOffset = 0;
    LoadSettings(topOffset, bottomOffset, itemKey.c_str());
    DeviceBytes file = ReadDeviceFile(EditedPath(which), IniFile::MaxFileSize);
    if (Result<void> editable = CheckEditable(file); !editable)
        return Fail(editable.Error());
    bool exists = file.Got == DeviceBytes::Outcome::Read;
    WrittenText original = WrittenText::FromBytes(
        exists ? file.Bytes : std::string(which == EditedFile::Settings ? NewSettingsFile : NewSkinFile));
    const std::string given = original.WithLineEnds("\n");
    Result<EditorCopy> copy = EditorCopy::Make(file.Place.Name(), given);
    if (!copy)
        return Fail(copy.Error());

    const std::string editor = ChosenEditor();
    Result<int> status = RunEditor(editor, copy->Path());
    std::optional<std::string> edited = copy->Read();
    const bool changed = edited && *edited != given;
    // Edits that are not written back stay where the editor saved them.
    auto leftAsItWas = [&](const std::string& reason) {
        std::string kept;
        if (changed) {
            copy->Keep();
            kept = " (the edited copy is " + copy->Path().string() + ")";
        }
        return Fail(reason + ", so " + file.Shown + " is left as it was" + kept);
    };
    if (!status)
        return leftAsItWas(status.Error());
    if (*status != 0)
        return leftAsItWas("the editor " + Quoted(editor) + " exited with status " + std::to_string(*status));
    if (!edited)
        return leftAsItWas("the editor left no file at " + copy->Path().string());
    if (!changed) {
        std::cerr << "ovalmere: " << file.Shown << " is unchanged, so nothing was written back\n";
        return CheckDevice(out, CheckMode::Report, itemKey);
    }
    Result<std::string> bytes = WrittenBack(*edited, original.Encoding());
    if (!bytes)
        return leftAsItWas(bytes.Error());
    if (Result<void> written = ReplaceDeviceFile(file, *bytes); !written)
        return leftAsItWas("can't write " + file.Shown + " back: " + written.Error());
    std::cerr << "ovalmere: wrote " << file.Shown << " back with CR LF line ends in "
              << EncodingWords(original.Encoding()) << '\n';
    return CheckDevice(out, CheckMode::Report, itemKey);
}
