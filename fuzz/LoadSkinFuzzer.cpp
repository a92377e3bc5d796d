// Any bytes as a skin's "skin.txt", in a skin folder without images.
#include "2-settings/ClockSettings.h"
#include "2-settings/Skin.h"
#include "FuzzDevice.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteFuzzFile("Skins/Fuzz/skin.txt", data, size);
    Settings = ClockSettings {};
    Settings.SkinPath = TEXT("\\Skins\\Fuzz");
    ImageSet images;
    LoadSkin(images);
    return 0;
}
