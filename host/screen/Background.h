// The Today screen's own background: a wallpaper that covers the screen, or a plain gradient.
#pragma once

#include "GdiPicture.h"
#include "Result.h"

#include "platform/types.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Background {
public:
    // The background for a width × height screen: the gradient, with the wallpaper (when
    // given) over it, blended by its alpha. The wallpaper is scaled by the device's imaging,
    // as an item's images are, to cover the whole screen with its proportions kept: what
    // overhangs is cut evenly from both sides. Fails with a one-line reason when the
    // wallpaper can't be read.
    static Result<std::unique_ptr<Background>> Make(
        int width, int height, const std::optional<std::filesystem::path>& wallpaper);

    // Paints rect of context (in that context's coordinates) with the background behind it,
    // where the context's (0, 0) lies at the screen point origin.
    void Paint(HDC context, const RECT& rect, POINT origin) const;

    // Paints all of it in one colour. The desktop sees how much of the background shows
    // through an item from the item drawn over black and over white.
    void Fill(COLORREF color);

    // 0x00RRGGBB, row by row.
    std::vector<std::uint32_t> Pixels() const { return Picture.Pixels(); }

private:
    Background(int width, int height)
        : Width(width)
        , Height(height)
        , Picture(width, height)
    {
    }

    int Width;
    int Height;
    GdiPicture Picture;
};
