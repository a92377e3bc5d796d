// A face's family, pitch and character set for GetTextMetricsW, from its PANOSE, its IBM
// class and its code pages.
#include "FaceTraits.h"

#include FT_TRUETYPE_TABLES_H

using namespace Platform;

namespace {

// PANOSE's family kinds and serif styles.
constexpr FT_Byte LatinText = 2;
constexpr FT_Byte LatinHandwritten = 3;
constexpr FT_Byte LatinDecorative = 4;
constexpr FT_Byte LatinSymbol = 5;
constexpr FT_Byte FirstSerifStyle = 2;
constexpr FT_Byte FirstSansSerifStyle = 11; // normal, obtuse and perpendicular sans serif
constexpr FT_Byte LastSansSerifStyle = 13;
constexpr FT_Byte Monospaced = 9;

BYTE FamilyFromPanose(const TT_OS2& os2)
{
    switch (os2.panose[0]) {
    case LatinText:
        if (os2.panose[3] == Monospaced)
            return FF_MODERN;
        if (os2.panose[1] >= FirstSansSerifStyle && os2.panose[1] <= LastSansSerifStyle)
            return FF_SWISS;
        return os2.panose[1] >= FirstSerifStyle ? FF_ROMAN : FF_DONTCARE;
    case LatinHandwritten:
        return FF_SCRIPT;
    case LatinDecorative:
    case LatinSymbol:
        return FF_DECORATIVE;
    default:
        return FF_DONTCARE;
    }
}

// IBM's font classes, the high byte of sFamilyClass.
BYTE FamilyFromClass(const TT_OS2& os2)
{
    switch (os2.sFamilyClass >> 8) {
    case 1: // old style serifs
    case 2: // transitional serifs
    case 3: // modern serifs
    case 4: // clarendon serifs
    case 5: // slab serifs
    case 7: // freeform serifs
        return FF_ROMAN;
    case 8: // sans serif
        return FF_SWISS;
    case 9: // ornamentals
    case 12: // symbolic
        return FF_DECORATIVE;
    case 10: // scripts
        return FF_SCRIPT;
    default:
        return FF_DONTCARE;
    }
}

// The code pages of ulCodePageRange1 and their character sets, in the order they are
// preferred.
struct CodePageCharSet {
    int Bit;
    BYTE CharSet;
};
constexpr CodePageCharSet CodePageCharSets[] = {
    { 0, 0 }, // 1252 Latin 1: ANSI_CHARSET
    { 1, 238 }, // 1250 Central European: EASTEUROPE_CHARSET
    { 2, 204 }, // 1251 Cyrillic: RUSSIAN_CHARSET
    { 3, 161 }, // 1253 Greek: GREEK_CHARSET
    { 4, 162 }, // 1254 Turkish: TURKISH_CHARSET
    { 5, 177 }, // 1255 Hebrew: HEBREW_CHARSET
    { 6, 178 }, // 1256 Arabic: ARABIC_CHARSET
    { 7, 186 }, // 1257 Baltic: BALTIC_CHARSET
    { 8, 163 }, // 1258 Vietnamese: VIETNAMESE_CHARSET
    { 16, 222 }, // 874 Thai: THAI_CHARSET
    { 17, 128 }, // 932 Japanese: SHIFTJIS_CHARSET
    { 18, 134 }, // 936 Simplified Chinese: GB2312_CHARSET
    { 19, 129 }, // 949 Korean: HANGUL_CHARSET
    { 20, 136 }, // 950 Traditional Chinese: CHINESEBIG5_CHARSET
    { 21, 130 }, // 1361 Korean Johab: JOHAB_CHARSET
    { 31, 2 }, // symbols: SYMBOL_CHARSET
};

} // namespace

namespace Platform {

BYTE PitchAndFamilyOf(FT_Face face)
{
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    bool fixed = FT_IS_FIXED_WIDTH(face) || (os2 && os2->panose[0] == LatinText && os2->panose[3] == Monospaced);
    BYTE family = os2 ? FamilyFromPanose(*os2) : FF_DONTCARE;
    if (family == FF_DONTCARE && os2)
        family = FamilyFromClass(*os2);
    if (family == FF_DONTCARE && fixed)
        family = FF_MODERN;
    BYTE kind = TMPF_VECTOR | (FT_IS_SFNT(face) ? TMPF_TRUETYPE : 0);
    return family | kind | (fixed ? 0 : TMPF_FIXED_PITCH);
}

BYTE CharSetOf(FT_Face face, BYTE requested)
{
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || os2->version == 0 || os2->ulCodePageRange1 == 0)
        return ANSI_CHARSET;
    for (const CodePageCharSet& entry : CodePageCharSets) {
        if (entry.CharSet == requested && (os2->ulCodePageRange1 >> entry.Bit) & 1)
            return requested;
    }
    for (const CodePageCharSet& entry : CodePageCharSets) {
        if ((os2->ulCodePageRange1 >> entry.Bit) & 1)
            return entry.CharSet;
    }
    return ANSI_CHARSET;
}

} // namespace Platform
