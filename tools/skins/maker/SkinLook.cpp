#include "SkinLook.h"

namespace {

Colour FromRgb(std::uint32_t rgb)
{
    auto channel = [&](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; };
    return { channel(16), channel(8), channel(0), 1.0f };
}

constexpr Colour Black { 0, 0, 0, 1 };
constexpr Colour White { 1, 1, 1, 1 };

}

SkinLook LookOf(const SkinRecipe& recipe)
{
    SkinLook look;
    std::uint32_t defaultColour = 0xFFFFFF;
    switch (recipe.Panel) {
    case SkinPanel::Dark:
        look.Panel = { { 0.24f, 0.28f, 0.35f, 0.84f }, { 0.06f, 0.07f, 0.10f, 0.92f }, { 0, 0, 0, 0.45f },
            { 1, 1, 1, 0.30f }, { 1, 1, 1, 0.04f } };
        look.Shadow = { 0, 0, 0, 0.55f };
        break;
    case SkinPanel::Glass:
        look.Panel = { { 0.11f, 0.11f, 0.12f, 0.93f }, { 0.01f, 0.01f, 0.02f, 0.96f }, { 0, 0, 0, 0.70f },
            { 1, 1, 1, 0.16f }, { 1, 1, 1, 0.02f } };
        look.Shadow = { 0, 0, 0, 0.60f };
        defaultColour = 0xFFB020;
        break;
    case SkinPanel::Light:
        look.Panel = { { 1.0f, 1.0f, 1.0f, 0.80f }, { 0.86f, 0.89f, 0.93f, 0.86f }, { 0.10f, 0.14f, 0.20f, 0.35f },
            { 1, 1, 1, 0.90f }, { 1, 1, 1, 0.30f } };
        // An engraved look: a light edge under dark ink.
        look.Shadow = { 1, 1, 1, 0.85f };
        look.ShadowBlur = 0;
        defaultColour = 0x1E2A3A;
        break;
    case SkinPanel::None:
        look.HasPanel = false;
        // Soft and wide, so that white digits read on a light wallpaper too.
        look.Shadow = { 0, 0, 0, 0.85f };
        look.ShadowBlur = 2;
        look.ShadowGain = 2.2f;
        break;
    }
    Colour ink = FromRgb(recipe.Colour.value_or(defaultColour));
    look.InkTop = ink;
    // Bright ink darkens a little towards its foot, dark ink lightens: a hint of light from above.
    bool bright = ink.R * 0.3f + ink.G * 0.59f + ink.B * 0.11f > 0.5f;
    look.InkBottom = Mix(ink, bright ? Mix(Black, { 0.55f, 0.62f, 0.75f, 1 }, 0.6f) : White, bright ? 0.16f : 0.14f);
    if (recipe.Digits == SkinDigits::Segments) {
        // Lit segments glow in their own colour instead of casting a shadow.
        look.InkBottom = ink;
        look.Shadow = WithAlpha(ink, 0.45f);
        look.ShadowBlur = 2;
        look.ShadowDrop = 0;
        look.UnlitAlpha = 0.07f;
    }
    return look;
}
