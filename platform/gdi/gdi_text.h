// Fonts and text of the drawing layer: logical fonts with LOGFONT semantics,
// metrics and extents, TextOut/ExtTextOut/DrawText. Glyphs are rendered as
// 1-bit masks (no anti-aliasing) so output is identical on every machine and
// combines with ROP2 modes like any other drawing.
//
// Included by platform/gdi/gdi.h; include that one, not this file.
// Declares: LOGFONT, TEXTMETRIC, ABC, FONTENUMPROC and the FW_/charset/
// precision/quality/pitch/family, TA_, ETO_ and DT_ numbers.
// (SetTextAlign/GetTextAlign, SetTextColor, SetBkMode, SetBkColor and the
// stock object numbers belong to the device-context part: gdi.h.)
#pragma once

#include "platform/gdi/gditypes.h"

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  LONG lfHeight;       // < 0: character height (em); > 0: cell height; 0: default
  LONG lfWidth;        // average character width, 0 = matched to the height
  LONG lfEscapement;   // tenths of a degree, counter-clockwise from the x axis
  LONG lfOrientation;
  LONG lfWeight;       // FW_*, 0 = FW_NORMAL
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
using LOGFONTA = LOGFONT;

struct TEXTMETRIC {
  LONG tmHeight;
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
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
using TEXTMETRICA = TEXTMETRIC;

struct ABC {
  int abcA;
  UINT abcB;
  int abcC;
};

// Weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_EXTRALIGHT = 200;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_REGULAR = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_EXTRABOLD = 800;
constexpr int FW_HEAVY = 900;

// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OEM_CHARSET = 255;

// Output and clip precision, quality.
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_DEVICE_PRECIS = 5;
constexpr BYTE OUT_RASTER_PRECIS = 6;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE OUT_OUTLINE_PRECIS = 8;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE CLIP_LH_ANGLES = 0x10;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

// Pitch (low 2 bits) and family (high 4 bits) of lfPitchAndFamily.
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;
// tmPitchAndFamily bits (note: TMPF_FIXED_PITCH set means VARIABLE pitch).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

// Text alignment (SetTextAlign): one horizontal, one vertical choice.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_RTLREADING = 256;
constexpr UINT TA_MASK = TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;

// Character placement (GetCharacterPlacement): the arrays the caller
// provides (any may be null), nGlyphs their length on entry and the number
// of entries filled on return, nMaxFit the characters that fit.
struct GCP_RESULTS {
  DWORD lStructSize;
  char* lpOutString;
  UINT* lpOrder;
  int* lpDx;
  int* lpCaretPos;
  char* lpClass;
  wchar_t* lpGlyphs;
  UINT nGlyphs;
  int nMaxFit;
};
using GCP_RESULTSA = GCP_RESULTS;
constexpr DWORD GCP_MAXEXTENT = 0x00100000;
constexpr DWORD GCP_USEKERNING = 0x0008;

// Font types passed to an enumeration procedure.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

using FONTENUMPROC = int (*)(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD fontType, LPARAM lParam);

HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                 DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                 DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                 DWORD iPitchAndFamily, const char* pszFaceName);
HFONT CreateFontIndirect(const LOGFONT* lplf);

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm);
BOOL GetTextExtentPoint32(HDC hdc, const char* lpString, int c, SIZE* lpSize);
BOOL GetTextExtentPoint(HDC hdc, const char* lpString, int c, SIZE* lpSize);
BOOL GetCharWidth(HDC hdc, UINT iFirst, UINT iLast, int* lpBuffer);
BOOL GetCharWidth32(HDC hdc, UINT iFirst, UINT iLast, int* lpBuffer);
BOOL GetCharABCWidths(HDC hdc, UINT wFirst, UINT wLast, ABC* lpABC);
// Fractional widths: the font's design advances scaled to its size, before
// any hinting rounds them (what a layout that must match the font's own
// metrics uses).
BOOL GetCharWidthFloat(HDC hdc, UINT iFirst, UINT iLast, float* lpBuffer);
int GetTextFace(HDC hdc, int c, char* lpName);
// Enumerates the families (lpszFamily null) or the styles of one family.
int EnumFontFamilies(HDC hdc, const char* lpszFamily, FONTENUMPROC proc, LPARAM lParam);

// Widths and positions of the characters; with GCP_MAXEXTENT only as many
// characters as fit within nMaxExtent (logical units) are placed. Answers
// the extent of the placed characters (width in the low word, height in
// the high word), 0 on failure.
DWORD GetCharacterPlacement(HDC hdc, const char* lpString, int nCount, int nMaxExtent, GCP_RESULTS* lpResults,
                            DWORD dwFlags);

BOOL TextOut(HDC hdc, int x, int y, const char* lpString, int c);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, const char* lpString,
                UINT c, const int* lpDx);
// c = -1: lpchText is NUL-terminated. Returns the height of the text in
// logical units (with DT_VCENTER/DT_BOTTOM the offset from lprc->top plus it).
int DrawText(HDC hdc, const char* lpchText, int cchText, RECT* lprc, UINT format);

// --- Used by the device-context part of the layer, not by programs ---

// The stock fonts: fnObject is one of the GetStockObject font numbers
// (OEM_FIXED_FONT 10, ANSI_FIXED_FONT 11, ANSI_VAR_FONT 12, SYSTEM_FONT 13,
// DEVICE_DEFAULT_FONT 14, SYSTEM_FIXED_FONT 16, DEFAULT_GUI_FONT 17).
// Creates a new font object for it (as CreateFontIndirect would) each call;
// the caller keeps it and marks it stock. Null for any other number.
HFONT GdiCreateStockFont(int fnObject);

#include "platform/gdi/gdi_print.h"
