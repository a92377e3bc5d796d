#include "Skin.h"

#include "1-today/ImagingContext.h"
#include "ClockSettings.h"
#include "IniFile.h"
#include "SettingsKeys.h"

#include "platform/wide.h"

void ReleaseImages(ImageSet& images)
{
    // Assigned member by member, so the background goes first.
    images = ImageSet {};
}

namespace {

// The seconds' digits as a set: one missing leaves them all out, and the seconds take
// the skin's own digits.
void LoadSecondImages(const WideString& folder, ComPtr<IImage> (&images)[10])
{
    for (int digit = 0; digit < 10; ++digit) {
        WCHAR name[1025];
        wsprintfW(name, TEXT("\\s%d.png"), digit);
        images[digit] = Imaging.LoadImage((folder + name).c_str());
        if (!images[digit]) {
            for (ComPtr<IImage>& image : images)
                image.Reset();
            return;
        }
    }
}

} // namespace

void LoadSkin(ImageSet& images)
{
    ReleaseImages(images);
    // NOTE: the names are appended as they stand, with their leading backslash, even to a
    // SkinPath that ends in one: the device's path mapping skips the empty name between.
    const WideString& folder = Settings.SkinPath;
    images.BackImage = Imaging.LoadImage((folder + TEXT("\\back.png")).c_str());
    for (int digit = 0; digit < 10; ++digit) {
        WCHAR name[1025];
        wsprintfW(name, TEXT("\\%d.png"), digit);
        images.DigitImages[digit] = Imaging.LoadImage((folder + name).c_str());
    }
    images.AmImage = Imaging.LoadImage((folder + TEXT("\\am.png")).c_str());
    images.PmImage = Imaging.LoadImage((folder + TEXT("\\pm.png")).c_str());
    LoadSecondImages(folder, images.SecondImages);

    Settings.OffsetX3.reset();
    Settings.OffsetY3 = 0;
    IniFile skinFile;
    if (skinFile.Load((folder + TEXT("\\skin.txt")).c_str()))
        ApplySkinFile(skinFile, Settings);
}
