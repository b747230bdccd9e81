// The abstract drawing interface of the schematic editor. Everything drawn -
// pages, symbols, wires, texts, rubber bands, handles, printouts, exports -
// goes through the program's one current output device: callers set line
// colour, fill colour, line style, width, draw mode and font (every setter
// answers the previous value, which the caller restores) and call drawing
// operations with page coordinates. Concrete devices (screen, printer,
// export file) turn the calls into pixels or records; this base keeps the
// state, gives the defaults (mostly: do nothing, answer 0) and draws arrows,
// arrow heads and rounded rectangles from simpler operations.
#pragma once

#include <cstdint>

#include "platform/framework/cstring.h"
#include "platform/gdi/gditypes.h"
#include "schematic/objects/geometry.h"

// Raster (draw) modes of SetDrawMode.
enum DrawMode : int {
  DRAWMODE_COPY = 0,
  DRAWMODE_MERGE = 1,
  DRAWMODE_XOR = 2,
  DRAWMODE_MASK_NOT_PEN = 3,
  DRAWMODE_NOT_COPY = 4,
  DRAWMODE_NOT_MERGE = 5,
  DRAWMODE_NOT_XOR = 6,
  DRAWMODE_MASK = 7,
  DRAWMODE_INVERT = 8
};

// Pen styles of SetLineStyle.
enum PenStyle : int { PENSTYLE_SOLID = 0, PENSTYLE_DASH = 1, PENSTYLE_DOT = 2 };

// A font request: face, height in page units, escapement in tenths of a degree.
struct CFontDesc {
  CString face;
  std::int32_t height = 0;
  std::int32_t angle = 0;
};

class CDibPicture;
struct LOGFONT;
namespace render {
class CMetafilePicture;
}

class COutputDevice {
 public:
  // Initial state; the font takes face and height of display element TEXT1.
  COutputDevice();
  COutputDevice(const COutputDevice&) = delete;
  COutputDevice& operator=(const COutputDevice&) = delete;
  virtual ~COutputDevice();

  // length * 10 / scale for unit 'i', length * 40 / scale otherwise.
  int ScaleLength(int length) const;

  // --- virtual operations, in slot order ---
  // Line colour of display element BACKGROUND.
  virtual COLORREF GetBackgroundColor();
  virtual void GetView(CSchPoint* origin, CSchPoint* extent);
  virtual void GetPageSize(int* width, int* height) = 0;
  virtual int SetUnits(int unit, int scale);
  virtual void SetPageOffset(double x, double y, bool metric);
  virtual bool BeginDocument(int mode, CSchRect* paintRect, void* context);
  virtual int EndDocument(int a, int b);
  virtual int BeginPage();
  virtual int EndPage(bool last);
  virtual void ZoomToRect(const CSchRect* rect);
  virtual void Zoom(int step, const CSchPoint* centre);
  virtual bool AutoPan(const CSchPoint* point);
  virtual void Scroll(int dx, int dy);
  virtual int SetBaseExtent(int cx, int cy);
  // Setters answer the previous value; the base leaves the value unchanged.
  virtual COLORREF SetLineColor(COLORREF color);
  virtual COLORREF SetFillColor(COLORREF color);
  virtual void SetFont(const CFontDesc& font);
  virtual int SetLineStyle(int style);
  virtual int SetDrawMode(int mode);
  virtual int SetLineWidth(int width);
  virtual int SetPageRect(const CSchPoint* origin, const CSchPoint* second);
  virtual int SetClipRect(const CSchRect* rect);
  virtual int EraseBackground(const CSchRect* rect);
  virtual void DeviceToLogical(CSchPoint* point);
  virtual void LogicalToDevice(CSchPoint* point);
  virtual void SetDrawOrigin(int x, int y) = 0;
  // Metrics in page units of text at sizePercent of font (the current font
  // when null) and angle: height and width are the extent along y and x for
  // that angle (a device that cannot rotate its font stacks the characters
  // of vertical text: width = average character width, height = characters
  // x cell height). ascent2, descent and internalLeading may be null.
  virtual void GetTextExtent(const char* text, int sizePercent, int angle, int* height, int* width, int* ascent,
                             int* charWidth, int* ascent2, int* descent, int* internalLeading,
                             const CFontDesc* font, bool narrowOff) = 0;
  virtual void LogicalToDeviceSize(int* cy, int* cx);
  // The system's description of the font that font at sizePercent gives
  // on this device; the base leaves *out as it is.
  virtual void GetFontInfo(const CFontDesc& font, LOGFONT* out, int sizePercent);
  virtual COLORREF GetNearestColor(COLORREF color);
  virtual void GetResolution(int* xDpi, int* yDpi);
  virtual int DrawGrid(const CSchRect* rect);
  virtual bool IsTextLegible(int height);
  virtual bool CopyToClipboard(const CSchRect* rect);
  // Marks rect (null: everything) for repainting.
  virtual void Invalidate(const CSchRect* rect, bool erase);
  virtual void Update();
  virtual int DrawLine(int x1, int y1, int x2, int y2);
  virtual int LineTo(int x, int y);
  // The head triangle (a, b, tip) by kind: 1 filled in the line colour,
  // 2 closed outline, 3 open, other filled with the background colour.
  virtual int DrawArrowHead(const CSchPoint& a, const CSchPoint& b, const CSchPoint& tip, int kind);
  // Shaft p1-p2 (unless noShaft) and heads of width x length: ends 2 at p1,
  // 1 at p2, 3 both, other none.
  virtual int DrawArrow(const CSchPoint& p1, const CSchPoint& p2, int width, int length, int ends, int kind,
                        bool noShaft);
  virtual int DrawGappedLine(int x1, int y1, int x2, int y2);
  // The arc through three points, counter-clockwise from start to end.
  virtual int DrawArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end);
  virtual int DrawRect(const CSchRect& rect);
  virtual int DrawCircle(const CSchPoint& centre, int radius);
  // background: fill behind the text, or null.
  virtual int DrawText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle,
                       bool mirrored, const COLORREF* background) = 0;
  virtual bool DrawFontText(const char* text, int x, int y, char hAlign, char vAlign, const CFontDesc* font,
                            const CSchRect* box, const COLORREF* background) = 0;
  virtual int DrawRoundRect(const CSchRect& rect, int cornerWidth, int cornerHeight);
  // fill null: the device's fill colour. Line and fill colour are left as
  // they were.
  virtual int FillRoundRect(const CSchRect& rect, int radius, const COLORREF* fill);
  virtual int FillTriangle(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const COLORREF* fill) = 0;
  virtual int FillRect(const CSchRect& rect, const COLORREF* fill);
  virtual int FillPolygon(const CSchPoint* points, int count, const COLORREF* fill);
  virtual int DrawPolyline(const CSchPoint* points, int count);
  virtual int FillCircle(const CSchPoint& centre, int radius, const COLORREF* fill);
  // A bitmap or metafile picture stretched into rect; the base draws nothing.
  virtual int DrawPicture(const CDibPicture* picture, const CSchRect& rect);
  virtual int DrawMetafile(const render::CMetafilePicture* picture, const CSchRect& rect);
  // The erase operations draw their shape in the background colour in copy
  // mode and restore colour and mode.
  virtual int EraseLine(int x1, int y1, int x2, int y2);
  virtual int EraseLineTo(int x, int y);
  virtual int EraseGappedLine(int x1, int y1, int x2, int y2);
  virtual int EraseArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end);
  virtual int EraseRect(const CSchRect& rect);
  virtual int EraseRoundRect(const CSchRect& rect, int cornerWidth, int cornerHeight);
  virtual int EraseFilledRect(const CSchRect& rect);
  virtual int EraseFilledRoundRect(const CSchRect& rect, int radius);
  virtual int EraseFilledCircle(const CSchPoint& centre, int radius);
  virtual int EraseCircle(const CSchPoint& centre, int radius);
  virtual int EraseText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle,
                        bool mirrored);
  // Paints the window background of rect onto another device context;
  // the base paints nothing and answers false.
  virtual bool PaintBackgroundOnDC(HDC dc, const CSchRect& rect);
  // A handle square of width x height device pixels centred at point.
  virtual int DrawHandle(const CSchPoint& point, int width, int height);
  // The view a new window starts with: the page's top-left corner at the
  // device's top-left corner, at zoom percent (never below 10). The base
  // sets the origin and the zoom; devices that map recompute their extent.
  virtual void ResetView(int zoom);

  // --- state read by drawing code ---
  COLORREF GetLineColorValue() const { return m_lineColor; }
  COLORREF GetFillColorValue() const { return m_fillColor; }
  int GetLineStyleValue() const { return m_lineStyle; }
  int GetLineWidthValue() const { return m_lineWidth; }
  int GetDrawModeValue() const { return m_drawMode; }
  const CFontDesc& GetFontValue() const { return m_font; }
  int GetZoom() const { return m_zoom; }
  // Monochrome devices (see also the FORCEMONO setting).
  bool IsMonochrome() const { return m_monochrome; }
  // False after a font request the system answered with another face: such
  // a device stacks the characters of vertical text.
  bool IsFaceObtained() const { return m_faceObtained; }

  // Set by the owner: rubber-band outlines use pen style 1 (dashed).
  int m_plainPen = 0;
  // Set by the owner: dragged segments show a cross at their midpoint.
  int m_markerFlag = 0;
  int GetMarkerFlag() const { return m_markerFlag; }
  // Background mode of lines drawn over others: 1 transparent, 2 opaque
  // (0 until set); answers the previous mode.
  int SetBackgroundMode(int mode) {
    const int previous = m_backgroundMode;
    m_backgroundMode = mode;
    return previous;
  }
  int GetBackgroundModeValue() const { return m_backgroundMode; }
  // The border margins of the page being shown, in page units (0, 0 while
  // the page has no frame): the page sets them when it prepares the device;
  // a device that scrolls or prints the whole sheet adds them to its extent.
  void SetPageMargins(int vertical, int horizontal) {
    m_pageVMargin = vertical;
    m_pageHMargin = horizontal;
  }
  int GetPageVMargin() const { return m_pageVMargin; }
  int GetPageHMargin() const { return m_pageHMargin; }
  int GetUnitValue() const { return m_unit; }
  int GetScaleValue() const { return m_scale; }

  // --- the zoom field set directly ---
  // The print commands set the device's zoom (percent) and then let
  // Zoom(0, null) apply it.
  void SetZoomValue(int percent) { m_zoom = percent; }

 protected:
  CSchPoint m_origin;      // page point at the device's top-left corner
  CSchPoint m_extent;      // visible page size
  CSchPoint m_baseExtent;  // visible page size at zoom 100
  COLORREF m_lineColor = 0;
  COLORREF m_fillColor = 0;
  std::int32_t m_lineStyle = PENSTYLE_SOLID;
  std::int32_t m_lineWidth = 1;  // page units; 0 = thinnest
  std::int32_t m_drawMode = DRAWMODE_COPY;
  std::int32_t m_fontCellWidth = 0;   // device units
  std::int32_t m_fontCellHeight = 0;  // device units
  CFontDesc m_font;
  std::int32_t m_zoom = 100;  // percent
  bool m_monochrome = false;
  bool m_faceObtained = false;
  std::int32_t m_unit = 'i';  // 'i' inches, 'm' metric
  std::int32_t m_scale = 10;
  std::int32_t m_backgroundMode = 0;
  std::int32_t m_pageVMargin = 0;
  std::int32_t m_pageHMargin = 0;
};

// The program's current output device (null when none); Set answers the
// previous one, which the caller puts back when done.
COutputDevice* GetCurrentOutputDevice();
COutputDevice* SetCurrentOutputDevice(COutputDevice* device);

// The views' marker switch (dragged segments show midpoint crosses on every
// device) and the size of those crosses in page units; Set answers the
// previous value.
int GetGlobalMarkerSwitch();
int SetGlobalMarkerSwitch(int on);
int GetGlobalMarkerSize();
int SetGlobalMarkerSize(int size);
