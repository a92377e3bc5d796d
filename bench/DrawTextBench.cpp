// DrawTextW on a date line: with the font's glyphs already cached (every paint after the
// first) against a font made afresh each time (matching, opening and rendering included).
// The ratio of the two shows what the glyph cache saves.
#include "platform/gdi.h"
#include "platform/wide.h"

#include <benchmark/benchmark.h>

namespace {

HFONT DateFont()
{
    LOGFONTW description {};
    description.lfHeight = -12;
    description.lfWeight = FW_BOLD;
    description.lfQuality = CLEARTYPE_QUALITY;
    wcsncpy(description.lfFaceName, u"Tahoma", LF_FACESIZE - 1);
    return CreateFontIndirectW(&description);
}

// A memory context the size of a clock item, text drawn transparent as the item does.
class Canvas {
public:
    Canvas()
        : Dc(CreateCompatibleDC(nullptr))
        , Bitmap(CreateCompatibleBitmap(Dc, 240, 48))
        , Previous(SelectObject(Dc, Bitmap))
    {
        SetBkMode(Dc, TRANSPARENT);
        SetTextColor(Dc, RGB(255, 255, 255));
    }
    ~Canvas()
    {
        SelectObject(Dc, Previous);
        DeleteDC(Dc);
        DeleteObject(Bitmap);
    }
    int Draw(const char16_t* text, UINT format)
    {
        RECT rect { 0, 0, 240, 48 };
        return DrawTextW(Dc, text, -1, &rect, format);
    }
    HDC Dc;
    HBITMAP Bitmap;
    HGDIOBJ Previous;
};

constexpr const char16_t* DateLine = u"5 мая 2010, пятница";
constexpr UINT Format = DT_CENTER | DT_WORDBREAK;

void DrawTextWarmCache(benchmark::State& state)
{
    Canvas canvas;
    HFONT font = DateFont();
    HGDIOBJ previous = SelectObject(canvas.Dc, font);
    canvas.Draw(DateLine, Format);
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas.Draw(DateLine, Format));
    SelectObject(canvas.Dc, previous);
    DeleteObject(font);
}

void DrawTextNewFont(benchmark::State& state)
{
    Canvas canvas;
    for (auto _ : state) {
        HFONT font = DateFont();
        HGDIOBJ previous = SelectObject(canvas.Dc, font);
        benchmark::DoNotOptimize(canvas.Draw(DateLine, Format));
        SelectObject(canvas.Dc, previous);
        DeleteObject(font);
    }
}

} // namespace

BENCHMARK(DrawTextWarmCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawTextNewFont)->Unit(benchmark::kMicrosecond);
