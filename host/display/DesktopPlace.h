// Where `today desktop` puts the first item's window: a point of the desktop or a corner
// of its work area (the others go below it).
#pragma once

#include "platform/types.h"

#include <optional>

enum class DesktopCorner { TopLeft, TopRight, BottomLeft, BottomRight };

struct DesktopPlace {
    std::optional<POINT> Point; // given, it comes before the corner
    DesktopCorner Corner = DesktopCorner::TopRight;
};
