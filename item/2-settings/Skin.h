// The skin: its background and digit images, and where its file places the digits.
#pragma once

#include "platform/imaging.h"

// The images of one skin, each owned by the set (one reference) or null when missing.
// Released by ReleaseImages, and by the destructor for whatever is still held.
struct ImageSet {
    ImageSet() = default;
    ~ImageSet();
    ImageSet(const ImageSet&) = delete;
    ImageSet& operator=(const ImageSet&) = delete;

    IImage* BackImage = nullptr;
    IImage* DigitImages[10] = {};
};

// Releases every image of the set, the background first, and empties the slots.
void ReleaseImages(ImageSet& images);

// Replaces the set with the skin in Settings.SkinPath ("back.png", "0.png" … "9.png") and
// sets each digit offset that its "skin.txt" gives; the others keep their values. A file
// that can't be loaded leaves its slot empty.
void LoadSkin(ImageSet& images);
