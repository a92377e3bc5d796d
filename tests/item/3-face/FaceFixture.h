// The clock item on a test skin whose every pixel is known: a background of 100 × 40 with
// a transparent corner and digits of distinct colours and widths, so that a painted face
// can be compared pixel by pixel with the face that is expected.
#pragma once

#include "support/ItemFixture.h"

#include <string>
#include <vector>

// The face as it should be: what every pixel of the item window should show.
struct ExpectedFace {
    ExpectedFace(int width, int height);

    void Background(int left, int top);
    void Digit(int digit, int left, int top);
    // A Rectangle outline of that pen width and colour, as GDI strokes it.
    void Frame(RECT rect, int penWidth, Pixel color);

    int Width;
    int Height;
    std::vector<Pixel> Pixels;
};

struct Digit {
    int Value;
    int X; // from the background's left edge
};

// 12:34: 1 (11 wide) and 2 at OffsetX1, 3 (13 wide) and 4 at OffsetX2.
extern const std::vector<Digit> TwelveThirtyFour;

class FaceFixture : public ItemFixture {
protected:
    // The face of a layout: the background at (backLeft, backTop) and the digits on the
    // line digitTop.
    ExpectedFace Face(int height, int backLeft, int backTop, int digitTop, const std::vector<Digit>& digits) const;

    void SetUp() override;

    // The settings of the test skin with these lines after them (a later line wins).
    void WriteFaceSettings(const std::vector<std::string>& lines);
    void RemoveSkinFile(const char* name);
    // Writes the whole test skin again.
    void WriteTestSkin();

    // Loads and initialises the item, and ticks once so that it shows the pinned time.
    void Start(bool tick = true);

    // Every pixel of the item window equals the expected face, except inside text, where
    // some pixels are the text colour; and below the item the host's own background is
    // untouched.
    void ExpectFace(const ExpectedFace& face, RECT text = {});

public:
    static constexpr int BackWidth = 100;
    static constexpr int BackHeight = 40;
    static constexpr int OffsetX1 = 4;
    static constexpr int OffsetX2 = 52;
    static constexpr int OffsetY = 10;
    static constexpr Pixel BackPixel = 0xC08040;
    static constexpr Pixel TextPixel = 0xFF0000;
    static int DigitWidth(int digit) { return 10 + digit; }
    static constexpr int DigitHeight = 20;
    static Pixel DigitPixel(int digit) { return 0xE00000 - (digit << 20) + (digit * 20 << 8) + 0xA0; }
};
