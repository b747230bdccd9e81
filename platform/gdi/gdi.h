// The drawing layer: device contexts, pens, brushes, bitmaps, regions,
// mapping modes and the drawing calls. Include this header; it brings the
// text and printing functions (gdi_text.h) and the window back buffers
// (winsurface.h) with it.
//
// Coordinates given to drawing calls are logical; they go through the DC's
// mapping mode to device pixels and are clipped to the DC's clip region and
// its visible area. Failures give the documented results (0, NULL, FALSE,
// GDI_ERROR, CLR_INVALID, ERROR) and set the last error; a null or stale
// handle never crashes.
#pragma once

#include "platform/gdi/gditypes.h"

// --- device contexts ---
// CreateDC/CreateIC with "DISPLAY" (driver or device) give a context on the
// whole screen area; any other name is taken as a printer.
HDC CreateDC(const char* driver, const char* device, const char* output, const void* devMode);
HDC CreateIC(const char* driver, const char* device, const char* output, const void* devMode);
// A memory context with the stock 1x1 monochrome bitmap selected; null for
// hdc means compatible with the screen.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// Window contexts: GetDC is the client area (null hwnd: the screen),
// GetWindowDC the whole window with its non-client area (caption, scroll
// bars), at the window's top-left corner. ReleaseDC answers 1 when the context was released.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HWND WindowFromDC(HDC hdc);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// SaveDC answers the new depth (>= 1) or 0; RestoreDC takes a depth, or a
// negative number counting back from the current one.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedDC);
int GetDeviceCaps(HDC hdc, int index);

// --- objects ---
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);  // regions: answers the region type
BOOL DeleteObject(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, void* buffer);
DWORD GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL UnrealizeObject(HGDIOBJ obj);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// A brush whose pattern is a packed device-independent bitmap (its header,
// colours and rows in one block; DIB_RGB_COLORS only). The brush keeps its
// own copy; a monochrome DIB keeps the colours of its table, except on a
// monochrome target, where its first colour draws in the text colour and its
// second in the background colour.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HBRUSH GetSysColorBrush(int index);
DWORD GetSysColor(int index);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);
COLORREF GetDCBrushColor(HDC hdc);
COLORREF GetDCPenColor(HDC hdc);
COLORREF GetNearestColor(HDC hdc, COLORREF color);

// --- palettes ---
HPALETTE CreatePalette(const LOGPALETTE* lp);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// Answers how many entries changed in the system palette: always 0 on this
// true-colour device (GDI_ERROR for a bad DC).
UINT RealizePalette(HDC hdc);
BOOL ResizePalette(HPALETTE palette, UINT entries);
// With entries null: the number of entries of the palette.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);  // CLR_INVALID on failure
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);

// --- attributes ---
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);  // GDI_ERROR on failure
UINT GetTextAlign(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetArcDirection(HDC hdc, int direction);
int GetArcDirection(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetBrushOrgEx(HDC hdc, POINT* pt);
BOOL GetCurrentPositionEx(HDC hdc, POINT* pt);
BOOL GetDCOrgEx(HDC hdc, POINT* pt);

// --- mapping ---
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* pt);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC hdc, POINT* pt);
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old);
BOOL GetWindowExtEx(HDC hdc, SIZE* size);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old);
BOOL GetViewportExtEx(HDC hdc, SIZE* size);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old);
BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old);
BOOL LPtoDP(HDC hdc, POINT* pts, int count);
BOOL DPtoLP(HDC hdc, POINT* pts, int count);

// --- lines and figures ---
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* pts, int count);
BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count);
BOOL PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD polys);
BOOL Polygon(HDC hdc, const POINT* pts, int count);
BOOL PolyPolygon(HDC hdc, const POINT* pts, const int* counts, int polys);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
// A line from the current position to the start of the arc, then the arc of
// the circle about (x, y) from start degrees through sweep degrees
// (positive: counter-clockwise as drawn); the current position ends at the
// arc's end. Sweeps of 360 degrees or more draw the whole circle.
BOOL AngleArc(HDC hdc, int x, int y, DWORD radius, float start, float sweep);
// Lines and Bezier curves by point type (PT_MOVETO, PT_LINETO, PT_BEZIERTO
// in threes, PT_CLOSEFIGURE as a flag), from the current position, which
// ends at the last point. A list whose types do not make figures draws
// nothing and answers FALSE.
BOOL PolyDraw(HDC hdc, const POINT* pts, const BYTE* types, int count);
BOOL LineDDA(int xStart, int yStart, int xEnd, int yEnd, LINEDDAPROC proc, LPARAM data);
// FillRect, FrameRect and InvertRect answer nonzero on success (int, as
// the window layer's rectangle calls do); the brush may be a system colour
// index + 1.
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rc);
BOOL DrawFocusRect(HDC hdc, const RECT* rc);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL FloodFill(HDC hdc, int x, int y, COLORREF color);
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);

// --- block transfers ---
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);
// A transfer through a monochrome mask: where the mask bitmap's pixel
// (from xMask, yMask on) is 1 the foreground operation of rop4 is done,
// where it is 0 the background one (MAKEROP4). Without a mask it is BitBlt
// with the foreground operation. A mask that is not monochrome, or that does
// not cover the rectangle from xMask, yMask on, is refused.
BOOL MaskBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask,
             int yMask, DWORD rop4);
// The source rectangle copied onto the parallelogram whose corners for its
// top-left, top-right and bottom-left are pts[0], pts[1], pts[2] (logical
// units of hdc); with a monochrome mask (from xMask, yMask), only where the
// mask is 1, the mask repeated where it is smaller than the source. A mask
// that is not monochrome is refused.
BOOL PlgBlt(HDC hdc, const POINT* pts, HDC src, int xSrc, int ySrc, int width, int height, HBITMAP mask, int xMask,
            int yMask);

// --- bitmaps ---
// Bits given to CreateBitmap/SetBitmapBits are rows of WORD-aligned bytes,
// top-down: 1 bpp (bit 7 leftmost, 1 = white) or 32 bpp (B, G, R, x bytes).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* bmi, UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, SIZE* old);  // 0.1 mm units, kept only
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);
// GetDIBits with bits null fills in the header (size, image size, colours);
// both answer the number of scan lines copied, 0 on failure.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi,
              UINT usage);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage);
int StretchDIBits(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc,
                  int hSrc, const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
// No batching here: drawing is done when the call returns.
BOOL GdiFlush();

// --- regions ---
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rc);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* pts, const int* counts, int polys, int fillMode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
int GetRgnBox(HRGN rgn, RECT* rc);
BOOL EqualRgn(HRGN a, HRGN b);
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC hdc, HRGN rgn);
BOOL PaintRgn(HDC hdc, HRGN rgn);

// --- clipping (clip regions are in device coordinates) ---
int SelectClipRgn(HDC hdc, HRGN rgn);  // null rgn removes the clip region
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);  // logical
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);    // logical
int OffsetClipRgn(HDC hdc, int dx, int dy);                               // logical
int GetClipBox(HDC hdc, RECT* rc);                                        // logical
int GetClipRgn(HDC hdc, HRGN rgn);  // 1 copied, 0 no clip region, -1 error
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* rc);

// --- rectangles (the window system's helpers) ---
BOOL SetRect(RECT* rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rc);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rc);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rc, POINT pt);
BOOL OffsetRect(RECT* rc, int dx, int dy);
BOOL InflateRect(RECT* rc, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);

// --- capture to PNG (host paths, or Windows-form paths through the name
// space); FALSE with the last error set when the file cannot be written ---
BOOL SaveBitmapPng(HBITMAP bitmap, const char* path);
// The DC's whole drawing area (a memory DC's bitmap, a window's client area).
BOOL SaveDcPng(HDC hdc, const char* path);
BOOL SaveWindowPng(HWND hwnd, const char* path);

#if __has_include("platform/gdi/gdi_text.h")
#include "platform/gdi/gdi_text.h"
#endif
#if __has_include("platform/gdi/winsurface.h")
#include "platform/gdi/winsurface.h"
#endif
