#include "ShowCommand.h"

#include "1-today/ImagingContext.h"
#include "2-settings/ClockSettings.h"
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
    std::snprintf(text, sizeof text, "0x%08X", color);
    return text;
}

void Line(std::ostream& out, const char* name, const WideString& value)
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
    Line(out, "SettingsFile", InstallDir + TEXT("Ovalmere.txt"));
    Line(out, "CmdLeft", Settings.CmdLeft);
    Line(out, "CmdRight", Settings.CmdRight);
    Line(out, "Template", Settings.Template);
    Line(out, "Font", Settings.Font);
    Line(out, "SkinPath", Settings.SkinPath);
    out << "Color=" << Hex(Settings.Color) << '\n';
    Line(out, "BuiltInNames", Settings.BuiltInNames);
    Line(out, "OffsetX1", Settings.OffsetX1);
    Line(out, "OffsetX2", Settings.OffsetX2);
    Line(out, "OffsetY", Settings.OffsetY);
    Line(out, "Column", Settings.Column);
    Line(out, "Row", Settings.Row);
    Line(out, "TextPos", Settings.TextPos);
    Line(out, "ShowTapZones", Settings.ShowTapZones);
    Line(out, "Show12Hours", Settings.Show12Hours);
    for (std::size_t i = 0; i < Settings.TapCommands.size(); ++i)
        Line(out, ("Tap" + std::to_string(i + 1)).c_str(), Settings.TapCommands[i]);
    Line(out, "TopOffset", topOffset);
    Line(out, "BottomOffset", bottomOffset);
    Line(out, "DateText", dateText);
}
