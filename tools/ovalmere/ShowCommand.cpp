#include "ShowCommand.h"

#include "1-today/ImagingContext.h"
#include "2-settings/ClockSettings.h"
#include "2-settings/SettingsKeys.h"
#include "2-settings/Skin.h"
#include "3-face/DateText.h"
#include "DeviceText.h"
#include "EscapedText.h"
#include "Quoted.h"

#include "platform/time.h"
#include "platform/wide.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The settings file's own line ends, so that the lines saved as the file read the same.
constexpr const char* FileLineEnd = "\r\n";

// RRGGBB, as the file writes a colour; the value keeps it as 0x00BBGGRR.
std::string Rgb(COLORREF color)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

void Line(std::ostream& out, const std::string& name, const std::string& value)
{
    out << name << '=' << value << FileLineEnd;
}

// The skin folder as the two keys that name it: <SkinDir>Skins\<Skin>.
void SkinLines(std::ostream& out, const WideString& folder)
{
    constexpr std::u16string_view Skins = u"Skins\\";
    std::size_t at = folder.rfind(Skins);
    if (at == WideString::npos) {
        // No such folder comes from the file; the clock's own default is one.
        Line(out, "Skin", WideToUtf8(folder));
        return;
    }
    Line(out, "SkinDir", WideToUtf8(folder.substr(0, at)));
    Line(out, "Skin", WideToUtf8(folder.substr(at + Skins.size())));
}

void Comment(std::ostream& out, const std::string& text)
{
    out << "; " << text << FileLineEnd;
}

// Where a file that show read stands, in the device's words and on this computer, so that a
// user can find it whatever blanks its path holds.
void FileLine(std::ostream& out, const std::string& what, const WideString& devicePath)
{
    DeviceFileAt file = FindDeviceFile(devicePath);
    std::error_code unknown;
    std::filesystem::path host = std::filesystem::absolute(file.Host, unknown);
    Comment(out,
        what + ": " + WideToUtf8(devicePath) + ", here " + Quoted(host.string()) + (file.IsFile ? "" : " (not there)"));
}

} // namespace

void ShowSettings(std::ostream& out, const WideString& itemKey)
{
    LONG topOffset = 0;
    LONG bottomOffset = 0;
    LoadSettings(topOffset, bottomOffset, itemKey.c_str());
    // The skin file sets the digit offsets; its images are loaded as the item loads them.
    Imaging.Start();
    {
        ImageSet images;
        LoadSkin(images);
        ReleaseImages(images);
    }
    Imaging.End();
    FillNameTables();
    SYSTEMTIME now {};
    GetLocalTime(&now);
    WideString dateText;
    ComposeDateText(now, dateText);

    // In the settings file's own words: saved as the file, these lines give the same clock.
    Comment(out, "What the clock reads from " + WideToUtf8(InstallDir + SettingsFileName) + " and its skin.");
    out << "[Main]" << FileLineEnd;
    SettingsTarget shown { Settings, topOffset, bottomOffset, {} };
    std::string skinFile;
    for (const SettingsKey& key : SettingsKeys()) {
        if (!key.Shown)
            continue;
        if (key.Numbered) {
            for (std::size_t i = 0; i < Settings.TapCommands.size(); ++i)
                Line(out, key.Shown + std::to_string(i + 1), WideToUtf8(Settings.TapCommands[i]));
            continue;
        }
        ShownValue value = key.Show(shown);
        if (value.Missing)
            continue;
        std::string text = value.Text     ? WideToUtf8(*value.Text)
            : key.Kind == KeyKind::Colour ? Rgb(static_cast<COLORREF>(value.Number))
                                          : std::to_string(value.Number);
        if (key.File == KeyFile::Skin)
            skinFile += " " + std::string(key.Shown) + "=" + text;
        else if (value.Text == &Settings.SkinPath)
            SkinLines(out, Settings.SkinPath);
        else
            Line(out, key.Shown, text);
    }
    FileLine(out, "The settings file", InstallDir + SettingsFileName);
    FileLine(out, "The skin file", Settings.SkinPath + TEXT("\\skin.txt"));
    Comment(out, "The skin's folder is " + WideToUtf8(Settings.SkinPath) + "; its skin.txt gives" + skinFile + ".");
    Comment(out, "The date line now: " + EscapedText(dateText));
}
