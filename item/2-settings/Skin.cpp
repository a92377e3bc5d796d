#include "Skin.h"

#include "1-today/ImagingContext.h"
#include "ClockSettings.h"
#include "IniFile.h"
#include "SettingsKeys.h"

#include "platform/wide.h"

ImageSet::~ImageSet()
{
    ReleaseImages(*this);
}

void ReleaseImages(ImageSet& images)
{
    if (images.BackImage) {
        images.BackImage->Release();
        images.BackImage = nullptr;
    }
    for (IImage*& digit : images.DigitImages) {
        if (digit) {
            digit->Release();
            digit = nullptr;
        }
    }
}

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

    IniFile skinFile;
    if (skinFile.Load((folder + TEXT("\\skin.txt")).c_str()))
        ApplySkinFile(skinFile, Settings);
}
