// A line drawn again in the same font is neither shaped nor laid out again.
#include "gdi/font/TextLayoutCache.h"
#include "imaging/LargestAllocation.h"
#include "platform/wide.h"
#include "support/GdiCanvas.h"

#include <gtest/gtest.h>

#include <string>

// The platform's internals that these tests drive.
using namespace Platform;

namespace {

LOGFONTW DateFont()
{
    LOGFONTW description {};
    description.lfHeight = -12;
    description.lfWeight = FW_BOLD;
    description.lfQuality = CLEARTYPE_QUALITY;
    wcsncpy(description.lfFaceName, u"Tahoma", LF_FACESIZE - 1);
    return description;
}

constexpr const char16_t* DateLine = u"Friday, 5 March 2010";
constexpr UINT DateFormat = DT_CENTER | DT_VCENTER;

// Whether laying the text out again made no heap call; nothing is seen without the sanitizer.
bool FoundWithoutAHeapCall(TextLayoutCache& cache, Font& font, std::u16string_view text, UINT format, int width)
{
    // Starts just before the call, so that only heap use by LayOut is counted.
    LargestAllocation watch;
    cache.LayOut(font, text, format, width);
    return watch.Bytes() == 0;
}

TEST(TextLayoutCache, ALineLaidOutAgainIsFoundWithoutAHeapCall)
{
    Font font(DateFont());
    TextLayoutCache cache;
    // Kept as a reference because its address identifies the cache entry: getting the same address
    // back below shows that the kept layout was returned, not an equal new one.
    const TextBlock& first = cache.LayOut(font, DateLine, DateFormat, 240);
    ASSERT_EQ(first.Lines.size(), 1u);
    EXPECT_EQ(first.Width, 131);
    EXPECT_EQ(&cache.LayOut(font, DateLine, DateFormat, 200), &first) << "the width counts only for wrapped text";
    EXPECT_EQ(&cache.LayOut(font, DateLine, DateFormat | DT_NOCLIP, 240), &first) << "nor do the drawing flags";
    // The address checks above need no sanitizer and run in every build; only the heap check below
    // is skipped.
    if (!LargestAllocation::Observable())
        GTEST_SKIP() << "heap calls are seen only in the sanitizer build";
    EXPECT_TRUE(FoundWithoutAHeapCall(cache, font, DateLine, DateFormat, 240));
}

TEST(TextLayoutCache, DrawingTheSameLineAgainMakesNoHeapCall)
{
    if (!LargestAllocation::Observable())
        GTEST_SKIP() << "heap calls are seen only in the sanitizer build";
    LOGFONTW description = DateFont();
    HFONT font = CreateFontIndirectW(&description);
    GdiCanvas canvas(240, 40);
    HGDIOBJ previous = SelectObject(canvas.Context(), font);
    SetBkMode(canvas.Context(), TRANSPARENT);
    SetTextColor(canvas.Context(), RGB(255, 255, 255));
    RECT rect { 0, 0, 240, 40 };
    // This first draw fills the caches that the second relies on. It returns 14, the height of one
    // line: without DT_SINGLELINE, DT_VCENTER has no effect, so no offset from centring in the 40
    // pixels is added.
    ASSERT_EQ(DrawTextW(canvas.Context(), DateLine, -1, &rect, DateFormat), 14);
    std::size_t largest = 0;
    {
        LargestAllocation watch;
        DrawTextW(canvas.Context(), DateLine, -1, &rect, DateFormat);
        // Taken before the expectations, which may allocate memory themselves.
        largest = watch.Bytes();
    }
    EXPECT_EQ(largest, 0u);
    EXPECT_GT(canvas.CountOf(RGB(255, 255, 255)), 0);
    SelectObject(canvas.Context(), previous);
    DeleteObject(font);
}

TEST(TextLayoutCache, WrappedTextIsKeptPerWidth)
{
    Font font(DateFont());
    TextLayoutCache cache;
    // The line is 131 pixels wide, so it needs two lines at 80 and one at 240.
    EXPECT_EQ(cache.LayOut(font, DateLine, DT_WORDBREAK, 80).Lines.size(), 2u);
    EXPECT_EQ(cache.LayOut(font, DateLine, DT_WORDBREAK, 240).Lines.size(), 1u);
    // Asks for the first width again after another one: a cache that ignored the width for wrapped
    // text would answer with the single line laid out for 240.
    EXPECT_EQ(cache.LayOut(font, DateLine, DT_WORDBREAK, 80).Lines.size(), 2u);
    // DT_SINGLELINE overrides DT_WORDBREAK, so this must not be answered with the two-line layout
    // kept for the same text and width.
    EXPECT_EQ(cache.LayOut(font, DateLine, DT_WORDBREAK | DT_SINGLELINE, 80).Lines.size(), 1u);
}

TEST(TextLayoutCache, KeepsAFewTextsAndMakesWayWithTheOneUsedLeastRecently)
{
    if (!LargestAllocation::Observable())
        GTEST_SKIP() << "heap calls are seen only in the sanitizer build";
    Font font(DateFont());
    TextLayoutCache cache;
    std::vector<std::u16string> texts;
    // Runs up to and including Capacity, which makes one text more than the cache can hold.
    for (std::size_t i = 0; i <= TextLayoutCache::Capacity; ++i)
        texts.push_back(u"Line " + Utf8ToWide(std::to_string(i)));
    for (std::size_t i = 0; i < TextLayoutCache::Capacity; ++i)
        cache.LayOut(font, texts[i], DateFormat, 240);
    // Each hit also renews its entry, and going in order leaves texts[0] as the one used longest
    // ago.
    for (std::size_t i = 0; i < TextLayoutCache::Capacity; ++i)
        EXPECT_TRUE(FoundWithoutAHeapCall(cache, font, texts[i], DateFormat, 240)) << i;
    // All are as recent but the first, used longest ago, makes way.
    cache.LayOut(font, texts.back(), DateFormat, 240);
    EXPECT_TRUE(FoundWithoutAHeapCall(cache, font, texts.back(), DateFormat, 240));
    EXPECT_TRUE(FoundWithoutAHeapCall(cache, font, texts[1], DateFormat, 240));
    // Has to come last: a miss lays the text out and stores it, which pushes out another entry.
    // Asked before texts[1], it would evict that one, by then the oldest, and the check above
    // would fail.
    EXPECT_FALSE(FoundWithoutAHeapCall(cache, font, texts[0], DateFormat, 240));
}

} // namespace
