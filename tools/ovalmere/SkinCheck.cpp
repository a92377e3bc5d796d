/*
 * Checks a skin in the order its parts depend on each other: the folder, the images, then
 * skin.txt. CheckSkin stops when the folder isn't there; otherwise it gathers the size of back.png
 * and of each digit, with an empty optional for an image that can't be used. CheckSkinFile reads
 * the offsets from skin.txt and hands them with these sizes to CheckPlacement, which works out
 * whether the digits fit. Images are loaded only between Imaging.Start and Imaging.End.
 */
#include "SkinCheck.h"

#include "CheckedFile.h"
#include "WideQuoted.h"

#include "1-today/ImagingContext.h"
#include "2-settings/IniFile.h"
#include "2-settings/SettingsKeys.h"

#include "platform/device.h"
#include "platform/wide.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

struct ImageSize {
    int Width = 0;
    int Height = 0;
};

// One image of the skin: its size, or nothing when the clock leaves it out.
std::optional<ImageSize> CheckImage(
    const WideString& path, const std::string& what, const TextPosition& skinAt, FindingList& findings)
{
    std::filesystem::path host = Device::HostPath(path);
    // With an error code the test returns false instead of throwing when the path can't be
    // examined.
    std::error_code error;
    if (!std::filesystem::is_regular_file(host, error)) {
        findings.Error(skinAt,
            "the skin has no " + what + " (" + ShownPath(path) + "); "
                + (what == "back.png" ? "the clock draws neither the face nor any digit"
                                      : "the clock leaves that digit out and moves the next one into its place"));
        return std::nullopt;
    }
    // The image is held by a ComPtr local to this function, so it is released before CheckSkin
    // calls Imaging.End.
    ComPtr<IImage> image = Imaging.LoadImage(path.c_str());
    if (!image) {
        // The zeros make a file of fewer than four bytes fail the comparison, so it counts as no
        // PNG. The signature only chooses the wording, as loading has failed by now.
        char signature[8] = {};
        std::ifstream(host, std::ios::binary).read(signature, sizeof signature);
        bool png = std::string_view(signature, 4) == "\x89PNG";
        findings.Error({ ShownPath(path) },
            std::string(png ? "the PNG can't be decoded (damaged, or too large)" : "the file is no PNG")
                + "; the clock leaves it out");
        return std::nullopt;
    }
    ImageInfo info {};
    image->GetImageInfo(&info);
    return ImageSize { static_cast<int>(info.Width), static_cast<int>(info.Height) };
}

// The widest of the digits 0 … last, those that can stand in one place.
int Widest(const std::array<std::optional<ImageSize>, 10>& digits, int last)
{
    // A missing digit counts as 0 wide. If 0, 1 and 2 are 20, 12 and 21 pixels wide, last = 1
    // gives 20 and last = 2 gives 21.
    int widest = 0;
    for (int digit = 0; digit <= last; ++digit)
        widest = std::max(widest, digits[digit] ? digits[digit]->Width : 0);
    return widest;
}

// Gives the place of the key's value, or the file's main position when skin.txt doesn't have the
// key.
TextPosition KeyAt(const CheckedFile& file, const char16_t* name)
{
    const GivenKey* given = file.Find(name);
    return given ? given->ValueAt : file.MainAt();
}

void CheckPlacement(const ClockSettings& skin, const ImageSize& back,
    const std::array<std::optional<ImageSize>, 10>& digits, const CheckedFile& file, FindingList& findings)
{
    std::string backSize = "back.png (" + std::to_string(back.Width) + " × " + std::to_string(back.Height) + ")";
    // One finding for the first digit that doesn't fit: the others are most likely alike.
    for (int digit = 0; digit < 10; ++digit) {
        if (!digits[digit])
            continue;
        int height = digits[digit]->Height;
        std::string name = std::to_string(digit) + ".png";
        // Height comes before position: a digit taller than back.png fits at no OffsetY, so moving
        // it wouldn't help.
        if (height > back.Height) {
            findings.Warning(KeyAt(file, u"OffsetY"),
                name + " is " + std::to_string(height) + " pixels high, taller than " + backSize
                    + "; the item is as high as back.png, so the digit runs past it");
            break;
        }
        // At OffsetY 30 a digit 80 high ends at 110, which is too far for a back.png 100 high; at
        // 20 it ends at 100 and just fits.
        if (skin.OffsetY < 0 || skin.OffsetY + height > back.Height) {
            findings.Warning(KeyAt(file, u"OffsetY"),
                "at OffsetY " + std::to_string(skin.OffsetY) + " " + name + " (" + std::to_string(height)
                    + " high) runs past the top or bottom of " + backSize);
            break;
        }
    }
    // The hour's tens are 0 to 2, or 0 and 1 on a twelve-hour clock; the minute's 0 to 5.
    int units = Widest(digits, 9);
    // Each end is the worst case, with the widest digit in both places, and is the first x after
    // the digits. With OffsetX1 at 10, tens up to 20 wide and units up to 22, hourEnd is 10 + 20 +
    // 22 = 52.
    int hourEnd = skin.OffsetX1 + Widest(digits, skin.Show12Hours ? 1 : 2) + units;
    int minuteEnd = skin.OffsetX2 + Widest(digits, 5) + units;
    struct Run {
        const char16_t* Key;
        LONG Offset;
        int End;
        const char* Digits;
    } runs[] = { { u"OffsetX1", skin.OffsetX1, hourEnd, "hour" }, { u"OffsetX2", skin.OffsetX2, minuteEnd, "minute" } };
    for (const Run& run : runs) {
        // As End lies just after the last pixel, an End equal to back.Width still fits.
        if (run.Offset < 0 || run.End > back.Width)
            findings.Warning(KeyAt(file, run.Key),
                "at " + WideToUtf8(run.Key) + " " + std::to_string(run.Offset) + " the " + run.Digits
                    + " digits run from x = " + std::to_string(run.Offset) + " to " + std::to_string(run.End)
                    + ", past the edge of " + backSize);
    }
    // Checked only when the hours don't start to the right of the minutes. With hourEnd at 52, an
    // OffsetX2 of 50 gives a warning and one of 52 doesn't.
    if (skin.OffsetX1 <= skin.OffsetX2 && hourEnd > skin.OffsetX2)
        findings.Warning(KeyAt(file, u"OffsetX2"),
            "the hour digits reach x = " + std::to_string(hourEnd) + ", into the minute digits that start at OffsetX2 "
                + std::to_string(skin.OffsetX2));
}

void CheckSkinFile(const ClockSettings& settings, const TextPosition& skinAt, CheckMode mode,
    const std::optional<ImageSize>& back, const std::array<std::optional<ImageSize>, 10>& digits, FindingList& findings)
{
    WideString path = settings.SkinPath + TEXT("\\skin.txt");
    // Must come before asRead.Load below: with CheckMode::Fix this call may rewrite the file, and
    // the load then reads the mended one.
    std::optional<WrittenText> text = ReadDeviceText(path, mode, findings);
    if (!text) {
        // The file is there but couldn't be read, which ReadDeviceText has already reported.
        if (IsDeviceFile(path))
            return;
        findings.Error(skinAt,
            "the skin has no skin.txt (" + ShownPath(path)
                + "); the clock keeps the digit offsets it had (0 when it starts), so the hours and minutes "
                  "stand on top of each other");
        return;
    }
    CheckedFile file(*text, KeyFile::Skin, ShownPath(path), findings);
    // Both copies start from the same settings, so a key that skin.txt leaves out can't make them
    // differ. What remains is the difference between the text's meaning and what IniFile reads
    // from the file.
    ClockSettings meant = settings;
    ApplySkinFile(file.Reader(), meant);
    ClockSettings read = settings;
    IniFile asRead;
    // When the load fails, read keeps the values it started with and equals meant only if the file
    // changes nothing.
    if (asRead.Load(path.c_str()))
        ApplySkinFile(asRead, read);
    CheckTextForm(*text, file.Path(), read == meant, findings);
    for (const SettingsKey& key : SettingsKeys()) {
        std::error_code error;
        // A key with OnlyWith is needed only when the file of that name is in the skin folder;
        // without it, leaving the key out gets no warning.
        bool matters = !key.OnlyWith
            || std::filesystem::exists(Device::HostPath(settings.SkinPath + u"\\" + Utf8ToWide(key.OnlyWith)), error);
        if (key.File == KeyFile::Skin && matters && !file.Find(key.Name))
            findings.Warning(file.MainAt(),
                "skin.txt gives no " + WideToUtf8(key.Name) + "; the clock keeps the value it had (0 when it starts)");
    }
    // Without the size of back.png there is no edge to measure against, so placement is left
    // unchecked. The offsets are those the text means, even if the clock reads the file
    // differently.
    if (back)
        CheckPlacement(meant, *back, digits, file, findings);
}

} // namespace

void CheckSkin(const ClockSettings& settings, const TextPosition& skinAt, CheckMode mode, FindingList& findings)
{
    const WideString& folder = settings.SkinPath;
    std::error_code error;
    // Stopping here gives one finding for a missing folder instead of one for each file in it.
    if (!std::filesystem::is_directory(Device::HostPath(folder), error)) {
        // Only the default ends with a backslash: one joined from Skin never does.
        std::string which = folder == ClockSettings {}.SkinPath ? ", the default, as no Skin key is read," : "";
        findings.Error(skinAt,
            "the skin folder " + Quoted(folder) + which + " is not there (" + ShownPath(folder)
                + "); the clock shows no clock face, only the date line");
        return;
    }
    Imaging.Start();
    // The same names that LoadSkin builds, joined to SkinPath as written.
    std::optional<ImageSize> back = CheckImage(folder + TEXT("\\back.png"), "back.png", skinAt, findings);
    std::array<std::optional<ImageSize>, 10> digits;
    for (int digit = 0; digit < 10; ++digit) {
        std::string name = std::to_string(digit) + ".png";
        digits[digit] = CheckImage(folder + u"\\" + Utf8ToWide(name), name, skinAt, findings);
    }
    // The twelve-hour marks are optional: only those present are checked.
    for (const char* mark : { "am.png", "pm.png" }) {
        WideString path = folder + u"\\" + Utf8ToWide(mark);
        // The result is dropped: a mark is tested for loading, but its size plays no part in the
        // placement.
        if (std::filesystem::exists(Device::HostPath(path), error))
            CheckImage(path, mark, skinAt, findings);
    }
    Imaging.End();
    // Comes last because the placement needs the sizes gathered above.
    CheckSkinFile(settings, skinAt, mode, back, digits, findings);
}
