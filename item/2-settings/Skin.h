// The skin: its background and digit images, and where its file places the digits.
#pragma once

#include "1-today/ComPtr.h"
#include "platform/imaging.h"

// The images of one skin, each held by the set (one reference) or null when missing.
struct ImageSet {
    ComPtr<IImage> BackImage;
    ComPtr<IImage> DigitImages[10];
    // The twelve-hour clock's marks for the hours before and after noon; most skins have none.
    ComPtr<IImage> AmImage;
    ComPtr<IImage> PmImage;
    // The seconds' own smaller digits, held only when the skin has all ten.
    ComPtr<IImage> SecondImages[10];
};

// Releases every image of the set, the background first, and empties the slots.
void ReleaseImages(ImageSet& images);

// Replaces the set with the skin in Settings.SkinPath ("back.png", "0.png" … "9.png",
// "am.png", "pm.png", "s0.png" … "s9.png") and sets each offset that its "skin.txt" gives
// (the digits', the twelve-hour mark's, the seconds'); the others keep their values,
// except the seconds' place, which is the skin's own: a skin that doesn't give OffsetX3
// shows no seconds. A file that can't be loaded leaves its slot empty.
void LoadSkin(ImageSet& images);
