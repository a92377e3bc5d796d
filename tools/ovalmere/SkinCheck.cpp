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
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace {

struct ImageSize {
    int Width = 0;
    int Height = 0;
};

// More than any image the clock decodes (16M pixels) takes as a PNG.
constexpr std::uintmax_t LargestImageFile = 256u << 20;

ComPtr<IImage> Decode(const std::string& bytes)
{
    if (!Imaging.Factory)
        return {};
    IImage* image = nullptr;
    Imaging.Factory->CreateImageFromBuffer(
        bytes.data(), static_cast<UINT>(bytes.size()), BufferDisposalFlagNone, &image);
    return ComPtr<IImage>(image);
}

// Whether an image is looked for when it is missing (the twelve-hour marks are not).
enum class Needed { Yes, No };

// One image of the skin, read once and decoded from what was read, as the clock decodes
// the file: its size, or nothing when the clock leaves it out (or it is not there); present
// tells whether a file is there.
std::optional<ImageSize> CheckImage(const WideString& path, const std::string& what, const TextPosition& skinAt,
    Needed needed, FindingList& findings, bool* present = nullptr)
{
    DeviceBytes file = ReadDeviceFile(path, LargestImageFile);
    if (present)
        *present = file.Got != DeviceBytes::Outcome::Missing;
    if (file.Got == DeviceBytes::Outcome::Missing) {
        if (needed == Needed::Yes)
            findings.Error(skinAt,
                "the skin has no " + what + " (" + file.Shown + "); "
                    + (what == "back.png" ? "the clock draws neither the face nor any digit"
                                          : "the clock leaves that digit out and moves the next one into its place"));
        return std::nullopt;
    }
    if (file.Got == DeviceBytes::Outcome::Unreadable) {
        findings.Error({ file.Shown }, std::string("the file can't be read: ") + std::strerror(file.Error));
        return std::nullopt;
    }
    if (file.Got == DeviceBytes::Outcome::TooLarge) {
        findings.Warning({ file.Shown },
            "the file holds " + std::to_string(file.Size) + " bytes, more than any image the clock decodes takes; "
                + "it is not checked");
        return std::nullopt;
    }
    ComPtr<IImage> image = Decode(file.Bytes);
    if (!image) {
        bool png = file.Bytes.starts_with("\x89PNG");
        findings.Error({ file.Shown },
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

// The images of a skin as the check found them, each looked up once.
struct SkinImages {
    std::optional<ImageSize> Back;
    std::array<std::optional<ImageSize>, 10> Digits;
    std::set<std::string> Present; // the names of the optional images that are there
};

void CheckSkinFile(const ClockSettings& settings, const TextPosition& skinAt, CheckMode mode, const SkinImages& images,
    FindingList& findings)
{
    const std::optional<ImageSize>& back = images.Back;
    const std::array<std::optional<ImageSize>, 10>& digits = images.Digits;
    WideString path = settings.SkinPath + TEXT("\\skin.txt");
    std::optional<WrittenText> text = ReadDeviceText(path, mode, findings);
    if (!text) {
        if (IsDeviceFile(path))
            return;
        findings.Error(skinAt,
            "the skin has no skin.txt (" + ShownPath(path)
                + "); the clock keeps the digit offsets it had (0 when it starts), so the hours and minutes "
                  "stand on top of each other");
        return;
    }
    CheckedFile file(*text, KeyFile::Skin, ShownPath(path), findings);
    ClockSettings meant = settings;
    ApplySkinFile(file.Reader(), meant);
    ClockSettings read = settings;
    IniFile asRead;
    if (asRead.Load(path.c_str()))
        ApplySkinFile(asRead, read);
    CheckTextForm(*text, file.Path(), read == meant, findings);
    for (const SettingsKey& key : SettingsKeys()) {
        // The mark, and so its offsets, shows only on a twelve-hour clock with its image.
        bool matters
            = !key.ForSeconds && (!key.OnlyWith || (settings.Show12Hours && images.Present.count(key.OnlyWith)));
        if (key.File == KeyFile::Skin && matters && !file.Find(key.Name))
            findings.Warning(file.MainAt(),
                "skin.txt gives no " + WideToUtf8(key.Name) + "; the clock keeps the value it had (0 when it starts)");
    }
    if (settings.ShowSeconds && !file.Find(u"OffsetX3"))
        findings.Warning(file.MainAt(),
            "skin.txt gives no OffsetX3, the place of the seconds, so the clock shows no seconds although ShowSeconds "
            "is 1 (make the skin with `ovalmere skin make --seconds`, or give OffsetX3 and OffsetY3)");
    if (back)
        CheckPlacement(meant, *back, digits, file, findings);
}

} // namespace

void CheckSkin(const ClockSettings& settings, const TextPosition& skinAt, CheckMode mode, FindingList& findings)
{
    const WideString& folder = settings.SkinPath;
    Device::HeldPath held = Device::HoldPath(folder);
    struct stat status { };
    bool isFolder = held.Exists() && ::fstatat(held.Folder(), held.Name().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(status.st_mode);
    if (!isFolder) {
        // Only the default ends with a backslash: one joined from Skin never does.
        std::string which = folder == ClockSettings {}.SkinPath ? ", the default, as no Skin key is read," : "";
        findings.Error(skinAt,
            "the skin folder " + Quoted(folder) + which + " is not there (" + ShownHostPath(held.Host())
                + "); the clock shows no clock face, only the date line");
        return;
    }
    Imaging.Start();
    // The same names that LoadSkin builds, joined to SkinPath as written.
    SkinImages images;
    images.Back = CheckImage(folder + TEXT("\\back.png"), "back.png", skinAt, Needed::Yes, findings);
    for (int digit = 0; digit < 10; ++digit) {
        std::string name = std::to_string(digit) + ".png";
        images.Digits[digit] = CheckImage(folder + u"\\" + Utf8ToWide(name), name, skinAt, Needed::Yes, findings);
    }
    // The twelve-hour marks are optional: only those present are checked.
    for (const char* mark : { "am.png", "pm.png" }) {
        bool present = false;
        CheckImage(folder + u"\\" + Utf8ToWide(mark), mark, skinAt, Needed::No, findings, &present);
        if (present)
            images.Present.insert(mark);
    }
    Imaging.End();
    CheckSkinFile(settings, skinAt, mode, images, findings);
}
