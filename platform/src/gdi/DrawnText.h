// The last text drawn in a font, with what decides its pixels and the pixels it found and
// left, so that the same text drawn again in the same place on the same pixels is copied.
#pragma once

#include "DrawMemo.h"

#include <string>
#include <string_view>

namespace Platform {

// What besides its text decides the pixels of a DrawTextW call: its format, its rectangle
// on the target in device coordinates and the context's colours.
struct TextStyle {
    UINT Format = 0;
    RECT Area {};
    COLORREF TextColor = 0;
    COLORREF BkColor = 0;
    int BkMode = 0;

    bool operator==(const TextStyle& other) const;
};

// One DrawTextW call as it decides the pixels.
struct TextDrawing {
    std::u16string_view Text;
    TextStyle Style;
};

class DrawnText {
public:
    // When the same drawing lands on the same pixels within the same clip (device
    // coordinates) as the kept one, writes its result, tells the target what changed and
    // returns true.
    bool Replay(const DrawTarget& target, const RECT& clip, const TextDrawing& drawing);
    // Before the drawing: keeps it and what the clip holds.
    void Found(const DrawTarget& target, const RECT& clip, const TextDrawing& drawing);
    // After it: keeps the part it touched and what it left there.
    void Left(const DrawTarget& target, const RECT& touched);

private:
    bool Same(const TextDrawing& drawing) const;

    std::u16string Text;
    TextStyle Style;
    RECT Clip {};
    RECT Touched {};
    DrawMemo Pixels;
};

} // namespace Platform
