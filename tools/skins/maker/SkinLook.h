// The colours and the shadow of a skin, as its panel and its digit colour give them.
#pragma once

#include "Canvas.h"
#include "SkinRecipe.h"

struct PanelColours {
    Colour Top;
    Colour Bottom;
    Colour Outline;
    Colour SheenTop; // the light line inside the outline
    Colour SheenBottom;
};

struct SkinLook {
    bool HasPanel = true;
    PanelColours Panel;
    Colour InkTop; // the digits' colour at the top of their ink, fading to InkBottom
    Colour InkBottom;
    Colour Shadow; // laid under the ink, blurred and dropped
    int ShadowBlur = 1; // pixels at scale 1, to each side
    int ShadowDrop = 1; // pixels down at scale 1
    float ShadowGain = 1; // the blurred shadow's coverage is multiplied by this, up to whole
    float UnlitAlpha = 0; // the unlit segments' opacity; 0 for font digits
};

SkinLook LookOf(const SkinRecipe& recipe);
