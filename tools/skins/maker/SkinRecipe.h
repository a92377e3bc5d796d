// What a skin is made from: the choices of `ovalmere skin make` and of the built-in skins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class SkinDigits {
    Font, // the digits of a font, tabular: each in a cell of one width
    Segments, // a seven-segment display: lit segments over faint unlit ones
};

enum class SkinPanel {
    None, // no panel: the digits stand on the wallpaper with a soft shadow
    Dark, // a dark translucent panel with rounded corners
    Light, // a pale translucent panel, for dark digits on light wallpapers
    Glass, // near-black glass, for segments that glow
};

struct SkinRecipe {
    SkinDigits Digits = SkinDigits::Font;
    // The font digits': a font file, or a fontconfig pattern.
    std::string Font = "DejaVu Sans:bold";
    int Height = 58; // of back.png at 96 dpi
    std::optional<std::uint32_t> Colour; // 0xRRGGBB of the digits; else the panel's own
    SkinPanel Panel = SkinPanel::Dark;
    int Scale = 1; // 1 for 96 dpi, 2 for 192 dpi
    bool Seconds = false; // room right of the minutes for smaller seconds, s0.png … s9.png
};

constexpr int SmallestSkinHeight = 24;
constexpr int LargestSkinHeight = 160;
