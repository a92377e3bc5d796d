// The device's GDI: device contexts, bitmaps, pens, brushes, fonts, shapes, blits and text.
#pragma once

#include "platform/types.h"

#pragma GCC visibility push(default)

// Every context draws on 32-bit pixels. Coordinates are logical: (0, 0) is the context's
// origin (a window's client corner, a bitmap's top left). Rectangles exclude their right
// and bottom edges.

// Stock objects: GetStockObject's indices.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// GetDeviceCaps's indices.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Pen styles. Every style other than PS_NULL draws solid.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Brush styles, as GetObjectW reports them.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;

// DrawTextW's format.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Font weights, qualities and the other bytes of a font description.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

constexpr int LF_FACESIZE = 32;

// A font's description. lfHeight < 0 asks for that character height in pixels, > 0 for
// that cell height (character height plus internal leading), 0 for the system font's.
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTW) == 92);

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // x is the width; y is unused
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    UINT_PTR lbHatch;
};

// A font's measures in pixels, as GetTextMetricsW reports them.
struct TEXTMETRICW {
    LONG tmHeight; // the cell: tmAscent + tmDescent, the height of a line
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

static_assert(sizeof(TEXTMETRICW) == 60);

// tmPitchAndFamily's low bits. NOTE: TMPF_FIXED_PITCH set means a variable pitch.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// bmBits is the pixels of a DIB section and null for any other bitmap, whose pixels are
// reached through a device context.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// A device-independent bitmap's description, as CreateDIBSection takes it. biHeight < 0
// describes rows from the top down.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

// ---- Device contexts

// A memory context, compatible with context (or with the screen when context is null),
// holding a 1 × 1 bitmap until one is selected. The caller frees it with DeleteDC. Null for
// a context handle that is not open.
HDC CreateCompatibleDC(HDC context);
// Frees a memory context; the objects selected into it are let go (and are not deleted).
// FALSE for a handle that is not a memory context.
BOOL DeleteDC(HDC context);

// What the context's device can do: HORZRES/VERTRES (the screen in pixels),
// LOGPIXELSX/LOGPIXELSY (its dots per inch), BITSPIXEL (32), PLANES (1), HORZSIZE/VERTSIZE
// (millimetres). 0 for an unknown index or a handle that is not a context.
int GetDeviceCaps(HDC context, int index);

// Puts a pen, brush, font or bitmap into the context and answers the object of that kind
// that was there, which the caller should put back before deleting what it selected. A
// bitmap goes only into a memory context, and into one at a time. Null on failure.
HGDIOBJ SelectObject(HDC context, HGDIOBJ object);

// The text colour, background colour and background mode (TRANSPARENT or OPAQUE) that
// text drawing uses. Each answers the previous value; SetBkMode answers 0 for a bad context
// or mode, the colour calls CLR_INVALID for a bad context.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetTextColor(HDC context, COLORREF color);
COLORREF GetTextColor(HDC context);
COLORREF SetBkColor(HDC context, COLORREF color);
int SetBkMode(HDC context, int mode);

// ---- Objects

// The objects every process shares; deleting one does nothing. Null for an unknown index.
HGDIOBJ GetStockObject(int index);

// A pen of the given style, width (0 counts as 1) and colour. The caller deletes it with
// DeleteObject. Null for a negative width.
HPEN CreatePen(int style, int width, COLORREF color);
// A solid brush; the caller deletes it with DeleteObject.
HBRUSH CreateSolidBrush(COLORREF color);
// A bitmap of width × height pixels, black, as deep as the context's device (32 bits).
// The caller deletes it with DeleteObject. Null for a bad context, a size of 0 or less, or
// one past 16384 pixels a side or 64 Mi pixels in all.
HBITMAP CreateCompatibleBitmap(HDC context, int width, int height);
// A bitmap whose pixels the program reaches directly: *bits is set to them, 4 bytes a
// pixel in the order blue, green, red and a fourth byte GDI leaves 0 where it draws, row
// after row from the top, biWidth × 4 bytes a row, all 0 at first. Select it into a memory
// context to draw on it or from it; what the program writes there GDI draws from, and
// what GDI draws the program reads. The pixels live as long as the bitmap (until it is
// deleted and no context holds it). Only 32-bit BI_RGB sections from the top down
// (biHeight < 0) are made, with DIB_RGB_COLORS and no section handle; the same size
// limits as CreateCompatibleBitmap's hold. Null, with *bits null, for anything else. The
// caller deletes it with DeleteObject.
HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// Frees a pen, brush, font or bitmap. The handle is refused from then on; an object still
// selected into a context lives until it is replaced there. TRUE for a stock object, which
// stays. FALSE for a handle that names no object.
BOOL DeleteObject(HGDIOBJ object);

// Copies the object's description into buffer: a LOGFONTW for a font, a LOGPEN for a pen,
// a LOGBRUSH for a brush, a BITMAP for a bitmap, at most size bytes of it. Answers the
// bytes copied, or with a null buffer the size of the whole description; 0 for a handle
// that names no object.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

// A font made to the description; matching it to an installed face waits until it is
// first measured or drawn, where a face the machine lacks gets the nearest one, and a face
// without a bold or italic style is emboldened or slanted. A weight of FW_SEMIBOLD or more
// draws bold at every size: from the bold face's outlines or bitmaps where they are bolder
// than the regular face's, emboldened where they are not. lfQuality picks the rendering:
// CLEARTYPE_QUALITY subpixel smoothing and ANTIALIASED_QUALITY grey smoothing, both from
// the outlines, never a face's bitmaps; NONANTIALIASED_QUALITY plain and any other grey
// smoothing, both drawing the face's bitmaps at the sizes where it has them.
// Grey smoothing draws coverage in 17 levels, as GGO_GRAY4_BITMAP has them, blended
// through desktop GDI's gamma ramp: dark text on a light background has lighter edges and
// light text on a dark one bolder edges than a linear blend, and the faintest level draws
// nothing. lfWidth, escapement, orientation and strike-out are kept but not drawn. The caller
// deletes it with DeleteObject. Null only for a null description.
HFONT CreateFontIndirectW(const LOGFONTW* description);

// ---- Drawing

// Fills the rectangle with the selected brush and strokes its outline with the selected
// pen. The pen is centred on the edge pixels: the lines x = left, x = right - 1, y = top and
// y = bottom - 1, a pen w wide covering w / 2 pixels before the line and the rest from it
// on; a pen 3 or more wide has a round tip that rounds the outer corners, so each
// outermost corner pixel stays unpainted. The brush fills (left, top, right - 1,
// bottom - 1). FALSE for a bad context.
BOOL Rectangle(HDC context, int left, int top, int right, int bottom);

// Fills the rectangle with the brush, outline and all. FALSE for a bad context or brush.
int FillRect(HDC context, const RECT* rect, HBRUSH brush);

// Copies width × height pixels from the source context at (sourceX, sourceY) to the
// destination at (x, y). Only SRCCOPY is done; any other operation fails with
// ERROR_NOT_SUPPORTED. Source pixels outside its picture arrive black.
BOOL BitBlt(
    HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD operation);

// One pixel: GetPixel answers CLR_INVALID outside the clip or for a bad context; SetPixel
// answers the colour set, or CLR_INVALID.
COLORREF GetPixel(HDC context, int x, int y);
COLORREF SetPixel(HDC context, int x, int y, COLORREF color);

// ---- Text

// Draws text (count characters, or up to its terminating zero when count is -1) in the
// selected font and text colour inside rect, clipped to it unless format has DT_NOCLIP.
// Lines break at CR, LF, CR LF and LF CR unless format has DT_SINGLELINE; DT_WORDBREAK
// wraps them at spaces to the rectangle's width, a word staying at the end of a line only
// when the space after it fits too, and after a tab (or the last of a run of tabs) where
// the line fits, never breaking a word: one wider than the rectangle
// stands alone on its line, aligned and clipped like any. Each glyph stands at its own
// whole-pixel advance, with no kerning: a line is as wide as its characters. Each line is
// DT_LEFT, DT_CENTER or DT_RIGHT in the rectangle, one line's height (the font's cell)
// below the last, from the top; DT_VCENTER and DT_BOTTOM place the line of a
// DT_SINGLELINE text and do nothing otherwise. Unless format has DT_NOPREFIX, '&' marks
// the next character as a mnemonic (underlined to a pixel before the next character) and "&&" draws one '&'. With
// the OPAQUE background mode each line's cell is filled with the background colour first.
// Characters the font's face lacks come from another installed face that has them; right
// to left words read right to left; every other control character (a tab among them),
// and in a DT_SINGLELINE text the line breaks too, draws the glyph the font maps for it,
// normally the face's missing-glyph box, at that glyph's advance, in
// GetTextExtentPoint32W's measure as well.
// DT_CALCRECT draws nothing: it sets rect's right and bottom to hold the lines, keeping
// its left and top whatever the alignment; a DT_VCENTER single line is measured where it
// would be drawn, its bottom the rectangle's. Answers the height of the text (for a placed
// single line, from rect's top to the text's bottom), an empty text being 0 high; 0 with
// GetLastError for a bad context or a null text or rectangle.
int DrawTextW(HDC context, LPCWSTR text, int count, RECT* rect, UINT format);

// The measures of the font chosen for the selected one, which may be another face than the
// description named: tmPitchAndFamily holds the face's family (FF_SWISS ...) with
// TMPF_VECTOR and TMPF_TRUETYPE, and TMPF_FIXED_PITCH for a variable pitch; tmItalic is
// 255 for an italic font; tmCharSet is the character set asked for where the face has it,
// otherwise the face's own (ANSI_CHARSET for a Western face), never DEFAULT_CHARSET.
// FALSE for a bad context or a null record.
BOOL GetTextMetricsW(HDC context, TEXTMETRICW* metrics);

// The family name of the face chosen for the selected font, which may be another than the
// description named. Copies at most count - 1 characters and a terminator into name and
// answers how many it copied, the terminator included; with a null name it answers the
// length of the name plus one. 0 for a bad context, or a name with a count below 1.
int GetTextFaceW(HDC context, int count, LPWSTR name);

// The width of count characters of text in the selected font on one line (no prefixes,
// no line breaks), and the font's cell height. FALSE for a bad context or a count below 0.
BOOL GetTextExtentPoint32W(HDC context, LPCWSTR text, int count, SIZE* size);

#pragma GCC visibility pop
