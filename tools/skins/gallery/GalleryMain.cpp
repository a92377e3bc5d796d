// skingallery: the pictures of scripts/gallery.
//
//   skingallery wallpaper dark|light FILE   a wallpaper of our own, 480 × 640
//   skingallery sheet FILE DIR NAME...      the sheet of every skin's snapshots in DIR
//
// The sheet has a block per skin, headed by the settings line that picks it, and in it a
// row per wallpaper (dark, light): the 96-dpi snapshots with the date above and below,
// stacked, then the 192-dpi ones side by side. DIR holds NAME-WALLPAPER-DPI-TEXTPOS.png.
#include "Canvas.h"
#include "DigitFont.h"

#include "png/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* LabelFont = "DejaVu Sans:bold";
constexpr const char* CaptionFont = "DejaVu Sans";
constexpr Colour SheetColour { 0.16f, 0.17f, 0.19f, 1 };
constexpr Colour LabelColour { 1, 1, 1, 1 };
constexpr Colour CaptionColour { 0.72f, 0.75f, 0.80f, 1 };
constexpr int Gap = 12;
constexpr int Margin = 24;

// Gives back 1, the exit code of a failed run, so that a caller can print its reason and leave in
// one statement.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "skingallery: %s\n", message.c_str());
    return 1;
}

Colour FromRgb(float r, float g, float b)
{
    return { r, g, b, 1 };
}

// Soft light over a diagonal fade, so that a crop of any proportion shows some of each.
Canvas Wallpaper(bool dark)
{
    constexpr int Width = 480, Height = 640;
    Canvas wallpaper(Width, Height);
    Colour from = dark ? FromRgb(0.05f, 0.07f, 0.16f) : FromRgb(0.93f, 0.95f, 0.97f);
    Colour to = dark ? FromRgb(0.20f, 0.10f, 0.26f) : FromRgb(0.80f, 0.86f, 0.90f);
    Colour glow = dark ? Colour { 0.30f, 0.45f, 0.75f, 0.45f } : Colour { 1.0f, 0.93f, 0.78f, 0.65f };
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Runs from 0 at the top left towards 1 at the bottom right; the middle, (240, 320),
            // gets (0.5 + 0.5) / 2 = 0.5, halfway between the two colours.
            float t = (static_cast<float>(x) / Width + static_cast<float>(y) / Height) / 2;
            wallpaper.Blend(x, y, Mix(from, to, t), 1);
            // The glow is centred on (336, 288) and fades by shares of the picture's sides, so it
            // is a tall ellipse. A third of the width away, at x = 176, the exponent is -(1/9) * 9
            // = -1, which leaves 0.37 of the glow's own alpha.
            float dx = (x - Width * 0.7f) / Width, dy = (y - Height * 0.45f) / Height;
            wallpaper.Blend(x, y, glow, std::exp(-(dx * dx + dy * dy) * 9));
        }
    }
    return wallpaper;
}

void Draw(Canvas& sheet, const PngPicture& picture, int left, int top)
{
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            std::uint32_t pixel = picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x];
            // A pixel holds alpha in its top byte, then red, green and blue, as Canvas::Picture
            // packs them. Alpha goes to Blend as the cover: 0x80FF0000 lays pure red at 128 / 255,
            // about half, so the sheet shows through a snapshot's clear parts.
            auto channel = [&](int shift) { return static_cast<float>((pixel >> shift) & 0xFF) / 255.0f; };
            sheet.Blend(left + x, top + y, { channel(16), channel(8), channel(0), 1 }, channel(24));
        }
    }
}

// Text in one line, its capitals' top about at top.
void Write(Canvas& sheet, const DigitFont& font, const std::string& text, int left, int top, int size, Colour colour)
{
    // Each byte becomes one character, so the text has to be ASCII to come out as written.
    std::u32string characters(text.begin(), text.end());
    std::optional<GlyphInk> ink = font.RenderText(characters, size);
    if (!ink)
        return;
    // Takes capitals as three quarters of the em: at size 16 the baseline lies 12 below top, and
    // ink that rises 12 above it starts at top itself.
    int ascent = size * 3 / 4;
    sheet.Fill(ink->Ink, left + ink->Left, top + ascent - ink->Top, [&](int) { return colour; });
}

// Reads every snapshot before it draws anything, so one that can't be read ends the run with no
// sheet written. names must not be empty, since the first block sets the measures.
int Sheet(const std::filesystem::path& file, const std::filesystem::path& folder, const std::vector<std::string>& names)
{
    auto openedLabel = DigitFont::Open(LabelFont);
    if (!openedLabel)
        return Fail(openedLabel.Error());
    auto openedCaption = DigitFont::Open(CaptionFont);
    if (!openedCaption)
        return Fail(openedCaption.Error());
    const DigitFont& label = **openedLabel;
    const DigitFont& caption = **openedCaption;
    // Prints its own failure, so the loop below has only to return 1.
    auto read = [&](const std::string& name, PngPicture& picture) -> bool {
        auto read = ReadPng(folder / (name + ".png"));
        if (!read) {
            Fail((folder / (name + ".png")).string() + ": " + read.Error());
            return false;
        }
        picture = std::move(*read);
        return true;
    };

    // One row: the two small shots stacked, then the two large ones.
    struct Row {
        std::string Caption;
        PngPicture Small[2];
        PngPicture Large[2];
    };
    std::vector<std::vector<Row>> blocks;
    for (const std::string& name : names) {
        std::vector<Row>& rows = blocks.emplace_back();
        for (const char* wallpaper : { "dark", "light" }) {
            Row& row = rows.emplace_back();
            row.Caption = std::string("on a ") + wallpaper + " wallpaper";
            // For a skin called Night the first file is Night-dark-96-0.png; the last number is
            // the TextPos.
            std::string stem = name + "-" + wallpaper + "-";
            if (!read(stem + "96-0", row.Small[0]) || !read(stem + "96-3", row.Small[1])
                || !read(stem + "192-0", row.Large[0]) || !read(stem + "192-3", row.Large[1]))
                return 1;
        }
    }
    // Every row is placed by the sizes of the first skin's dark row; snapshots of other sizes are
    // still drawn, but may overlap or leave gaps.
    const Row& first = blocks.front().front();
    int smallWidth = first.Small[0].Width, largeWidth = first.Large[0].Width;
    // With small shots of 100 × 60 and large ones of 200 × 120, a row is max(60 + 6 + 60, 120) =
    // 126 high, the columns start at 24, 136 and 348, and the sheet is 348 + 200 + 24 = 572 wide.
    int rowHeight = std::max(first.Small[0].Height + Gap / 2 + first.Small[1].Height, first.Large[0].Height);
    int columns[3] = { Margin, Margin + smallWidth + Gap, Margin + smallWidth + largeWidth + 2 * Gap };
    int width = columns[2] + largeWidth + Margin;
    constexpr int Heading = 30, Caption = 20;
    // Holds the rows of both wallpapers with their captions: in the same example 30 + 2 * (20 +
    // 126) + 12 = 334.
    int blockHeight = Heading + 2 * (Caption + rowHeight) + Gap;
    int top = Margin + 2 * Caption;
    Canvas sheet(width, top + static_cast<int>(blocks.size()) * blockHeight + Margin);
    // A new canvas is transparent, so without this the gaps would be clear in the PNG.
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.Blend(x, y, SheetColour, 1);

    Write(sheet, label, "The built-in skins, at 14:07 on a Friday", Margin, Margin - 8, 17, LabelColour);
    const char* headers[3] = { "96 dpi: TextPos=0 and TextPos=3", "192 dpi: TextPos=0", "192 dpi: TextPos=3" };
    for (int c = 0; c < 3; ++c)
        Write(sheet, caption, headers[c], columns[c], Margin + Caption - 2, 13, CaptionColour);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        Write(sheet, label, "Skin=" + names[b], Margin, top + 6, 16, LabelColour);
        int y = top + Heading;
        for (const Row& row : blocks[b]) {
            Write(sheet, caption, row.Caption, Margin, y + 2, 12, CaptionColour);
            y += Caption;
            Draw(sheet, row.Small[0], columns[0], y);
            Draw(sheet, row.Small[1], columns[0], y + row.Small[0].Height + Gap / 2);
            Draw(sheet, row.Large[0], columns[1], y);
            Draw(sheet, row.Large[1], columns[2], y);
            y += rowHeight;
        }
        top += blockHeight;
    }
    if (auto saved = sheet.SavePng(file); !saved)
        return Fail(saved.Error());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 3 && arguments[0] == "wallpaper" && (arguments[1] == "dark" || arguments[1] == "light")) {
        if (auto saved = Wallpaper(arguments[1] == "dark").SavePng(arguments[2]); !saved)
            return Fail(saved.Error());
        return 0;
    }
    // Four arguments mean at least one NAME, which Sheet relies on.
    if (arguments.size() >= 4 && arguments[0] == "sheet")
        return Sheet(arguments[1], arguments[2], { arguments.begin() + 3, arguments.end() });
    return Fail("usage: skingallery wallpaper dark|light FILE | skingallery sheet FILE DIR NAME...");
}
