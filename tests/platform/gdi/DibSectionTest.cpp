// A DIB section: pixels that the program and GDI share.
#include "support/GdiCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The height is negated because a negative biHeight puts the top row first in memory: TopDown(4,
// 3) stores -3.
BITMAPINFO TopDown(LONG width, LONG height, WORD bits = 32)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A memory context holding a 4 × 3 section.
class DibSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BITMAPINFO info = TopDown(4, 3);
        // The pixels belong to the section, so Bits may be used only until TearDown deletes it.
        Section = CreateDIBSection(Dc, &info, DIB_RGB_COLORS, &Bits, nullptr, 0);
        ASSERT_NE(Section, nullptr);
        ASSERT_NE(Bits, nullptr);
        Previous = SelectObject(Dc, Section);
    }
    void TearDown() override
    {
        // The section is taken out of the context first, so that neither is deleted while the
        // other still uses it.
        SelectObject(Dc, Previous);
        DeleteDC(Dc);
        DeleteObject(Section);
    }

    // Rows are 4 pixels of 4 bytes without a gap, so the red of (1, 1) is byte (1 * 4 + 1) * 4 + 2
    // = 22.
    BYTE* Byte(int x, int y, int channel) { return static_cast<BYTE*>(Bits) + (y * 4 + x) * 4 + channel; }

    // Made along with the fixture object, so it is ready when SetUp needs it.
    HDC Dc = CreateCompatibleDC(nullptr);
    HBITMAP Section = nullptr;
    void* Bits = nullptr;
    HGDIOBJ Previous = nullptr;
};

TEST_F(DibSectionTest, WhatTheProgramWritesGdiDraws)
{
    EXPECT_EQ(*Byte(3, 2, 0), 0) << "black at first";
    // Blue, green, red, from the top row down.
    *Byte(1, 0, 0) = 0x30;
    *Byte(1, 0, 1) = 0x20;
    *Byte(1, 0, 2) = 0x10;
    *Byte(2, 2, 2) = 0xFF;
    *Byte(2, 2, 3) = 0xFF;
    EXPECT_EQ(GetPixel(Dc, 1, 0), RGB(0x10, 0x20, 0x30));
    // The fourth byte was set to 0xFF too and must not change the colour.
    EXPECT_EQ(GetPixel(Dc, 2, 2), RGB(0xFF, 0, 0));

    // Blue at first, so a pixel that the copy passed over would not be mistaken for the section's
    // black.
    GdiCanvas copy(4, 3, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(copy.Context(), 0, 0, 4, 3, Dc, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.Pixel(1, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(copy.Pixel(2, 2), RGB(0xFF, 0, 0));
    EXPECT_EQ(copy.Pixel(0, 0), RGB(0, 0, 0));
}

TEST_F(DibSectionTest, WhatGdiDrawsTheProgramReads)
{
    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    // Covers columns 1 and 2 of rows 1 and 2.
    RECT rect { 1, 1, 3, 3 };
    FillRect(Dc, &rect, brush);
    DeleteObject(brush);
    EXPECT_EQ(*Byte(1, 1, 0), 0x33);
    EXPECT_EQ(*Byte(1, 1, 1), 0x22);
    EXPECT_EQ(*Byte(1, 1, 2), 0x11);
    EXPECT_EQ(*Byte(2, 2, 2), 0x11);
    EXPECT_EQ(*Byte(1, 1, 3), 0) << "GDI leaves the fourth byte 0";
    EXPECT_EQ(*Byte(0, 0, 2), 0) << "outside the fill";
    EXPECT_EQ(*Byte(3, 1, 2), 0) << "right edge excluded";

    BITMAP description {};
    ASSERT_EQ(GetObjectW(Section, sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.bmWidth, 4);
    EXPECT_EQ(description.bmHeight, 3);
    // The description gives the very address the program writes to, not a copy.
    EXPECT_EQ(description.bmBits, Bits);
}

TEST(DibSection, OnlyThirtyTwoBitTopDownSectionsAreMade)
{
    struct Case {
        const char* Name;
        BITMAPINFO Info;
    };
    // Each case changes one thing in a description that is otherwise accepted, so the refusal has
    // one cause.
    BITMAPINFO bottomUp = TopDown(4, 3);
    bottomUp.bmiHeader.biHeight = 3;
    BITMAPINFO compressed = TopDown(4, 3);
    compressed.bmiHeader.biCompression = 3;
    for (const Case& c :
        { Case { "24 bits", TopDown(4, 3, 24) }, Case { "bottom up", bottomUp }, Case { "bit fields", compressed },
            Case { "empty", TopDown(0, 3) }, Case { "too wide", TopDown(20000, 1) } }) {
        // Starts as some address other than null, so that the null below shows the refusal cleared
        // it.
        void* bits = &bottomUp;
        EXPECT_EQ(CreateDIBSection(nullptr, &c.Info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.Name;
        EXPECT_EQ(bits, nullptr) << c.Name;
    }
    void* bits = nullptr;
    BITMAPINFO fine = TopDown(2, 2);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, &fine, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    // The same description works once both pointers are given, and it needs no context.
    HBITMAP made = CreateDIBSection(nullptr, &fine, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(made, nullptr);
    DeleteObject(made);
}

} // namespace
