// The Today screen's own background: a wallpaper scaled to the screen, or a plain gradient.
#pragma once

#include "GdiPicture.h"
#include "Result.h"

#include "platform/types.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class Background {
public:
    // The background for a width × height screen: the gradient, with the wallpaper (when
    // given) scaled over it to the whole screen and blended by its alpha. Fails with a
    // one-line reason when the wallpaper can't be read.
    static Result<std::unique_ptr<Background>> Make(
        int width, int height, const std::optional<std::filesystem::path>& wallpaper);

    // Paints rect of context (in that context's coordinates) with the background behind it,
    // where the context's (0, 0) lies at the screen point origin.
    void Paint(HDC context, const RECT& rect, POINT origin) const;

    // 0x00RRGGBB, row by row.
    const std::vector<std::uint32_t>& Pixels() const { return ScreenPixels; }

private:
    Background(int width, int height, std::vector<std::uint32_t> pixels)
        : ScreenPixels(std::move(pixels))
        , Picture(width, height, ScreenPixels)
    {
    }

    std::vector<std::uint32_t> ScreenPixels;
    GdiPicture Picture;
};
