/*
 * Loads settings, skin and name tables into the program's shared state, composes the date text,
 * and only then prints. LoadSettings must come before LoadSkin, which takes its folder from the
 * settings, and the skin's offsets must be in place before they are shown. The key table decides
 * which lines appear and in what order, so a new key with a Shown name gets its line without a
 * change here.
 */
#include "ShowCommand.h"

#include "1-today/ImagingContext.h"
#include "2-settings/ClockSettings.h"
#include "2-settings/SettingsKeys.h"
#include "2-settings/Skin.h"
#include "3-face/DateText.h"
#include "EscapedText.h"

#include "platform/time.h"

#include <cstdio>
#include <string>

namespace {

std::string Hex(COLORREF color)
{
    char text[16];
    // A COLORREF keeps red in its lowest byte, so pure red prints as 0x000000FF and pure blue as
    // 0x00FF0000.
    std::snprintf(text, sizeof text, "0x%08X", color);
    return text;
}

void Line(std::ostream& out, const std::string& name, const WideString& value)
{
    out << name << '=' << EscapedText(value) << '\n';
}

void Line(std::ostream& out, const std::string& name, long long value)
{
    out << name << '=' << value << '\n';
}

} // namespace

void ShowSettings(std::ostream& out)
{
    LONG topOffset = 0;
    LONG bottomOffset = 0;
    LoadSettings(topOffset, bottomOffset);
    // The skin file sets the digit offsets; its images are loaded as the item loads them.
    Imaging.Start();
    {
        // The images are released, and the set goes out of scope, before Imaging.End closes what
        // they were loaded with.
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

    Line(out, "InstallDir", InstallDir);
    Line(out, "SettingsFile", InstallDir + SettingsFileName);
    SettingsTarget shown { Settings, topOffset, bottomOffset, {} };
    for (const SettingsKey& key : SettingsKeys()) {
        if (key.Numbered) {
            // The cells are stored from index 0 but named from 1, so TapCommands[0] is printed
            // with the number 1.
            for (std::size_t i = 0; i < Settings.TapCommands.size(); ++i)
                Line(out, key.Shown + std::to_string(i + 1), Settings.TapCommands[i]);
        } else if (key.Shown) {
            // A value with text prints as text; of the numbers, only colours are written in
            // hexadecimal.
            ShownValue value = key.Show(shown);
            if (value.Text)
                Line(out, key.Shown, *value.Text);
            else if (key.Kind == KeyKind::Colour)
                out << key.Shown << '=' << Hex(static_cast<COLORREF>(value.Number)) << '\n';
            else
                Line(out, key.Shown, value.Number);
        }
    }
    Line(out, "DateText", dateText);
}
