// The output device that draws through the drawing layer (platform/gdi):
// the base of the window, preview and printer devices. It holds the device
// context its descendant supplies, maps page units to device pixels with an
// isotropic mapping (window origin and extent = the visible page area,
// viewport extent and origin = the pixels that show it), keeps one pen, one
// brush and one font that are made again only when their attributes
// changed, and turns every drawing operation into drawing-layer calls.
// Without a device context the drawing operations do nothing and answer 0;
// the setters still store their values.
//
// The text half of the class (fonts, measuring, placement, illegible
// text, stacked characters, squeezed text) is in gdi_text.cpp.
#pragma once

#include "platform/gdi/gdi.h"
#include "schematic/objects/output_device.h"

class CGdiDevice : public COutputDevice {
 public:
  // Line style solid, width 0, line and fill colour the background colour,
  // draw mode 0, zoom 100; no context, pen, brush or font yet.
  CGdiDevice();
  // Deletes the font, the pen and the brush.
  ~CGdiDevice() override;

  // The descendants supply the context and the page.
  bool BeginDocument(int mode, CSchRect* paintRect, void* context) override = 0;
  int EndDocument(int a, int b) override = 0;
  int EraseBackground(const CSchRect* rect) override = 0;

  // Snaps rect outwards to the grid and zooms so that it fills the client
  // area; nothing for a rectangle not wider and higher than one grid step.
  void ZoomToRect(const CSchRect* rect) override;
  // Steps the zoom (step < 0 zooms out: z * 100 / (100 - step), else
  // z * (100 + step) / 100; never below 10) and recomputes the window
  // extent from the base extent; the centre is not used here.
  void Zoom(int step, const CSchPoint* centre) override;
  // Viewport = the device size; base extent (cx, cy), or the device size
  // when both are 0; extents, font and mapping made ready. 1.
  int SetBaseExtent(int cx, int cy) override;
  // Origin 0 and the window extent of the zoom; as with a zoom step, a
  // zoom that would leave 9 units or less of the base extent keeps the
  // zoom before.
  void ResetView(int zoom) override;

  // The colour, style and width setters store the value and mark the pen
  // (fill colour: the brush) to be made again when it changed.
  COLORREF SetLineColor(COLORREF color) override;
  COLORREF SetFillColor(COLORREF color) override;
  int SetLineStyle(int style) override;
  int SetLineWidth(int width) override;
  // Marks the font to be made again when face (any case), height or angle
  // differ.
  void SetFont(const CFontDesc& font) override;
  // The raster operation of the mode (0..8, anything else copy); without a
  // context the mode is kept and the current one answered.
  int SetDrawMode(int mode) override;

  void DeviceToLogical(CSchPoint* point) override;
  void LogicalToDevice(CSchPoint* point) override;
  // The vector (cx, cy) converted as a length (origins left out); either
  // may be null.
  void LogicalToDeviceSize(int* cy, int* cx) override;
  // The viewport origin becomes the pixel of page point (x, y) (each
  // coordinate at least 0).
  void SetDrawOrigin(int x, int y) override;
  COLORREF GetNearestColor(COLORREF color) override;
  void GetResolution(int* xDpi, int* yDpi) override;

  // Text (gdi_text.cpp).
  void GetTextExtent(const char* text, int sizePercent, int angle, int* height, int* width, int* ascent,
                     int* charWidth, int* ascent2, int* descent, int* internalLeading, const CFontDesc* font,
                     bool narrowOff) override;
  void GetFontInfo(const CFontDesc& font, LOGFONT* out, int sizePercent) override;
  // True at zoom 100 and above, or while the current font's cell is more
  // than one pixel high.
  bool IsTextLegible(int height) override;
  int DrawText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle, bool mirrored,
               const COLORREF* background) override;
  bool DrawFontText(const char* text, int x, int y, char hAlign, char vAlign, const CFontDesc* font,
                    const CSchRect* box, const COLORREF* background) override;

  // Shapes.
  int DrawLine(int x1, int y1, int x2, int y2) override;
  int LineTo(int x, int y) override;
  // The arrow in device pixels, so that heads keep their shape at any zoom.
  int DrawArrow(const CSchPoint& p1, const CSchPoint& p2, int width, int length, int ends, int kind,
                bool noShaft) override;
  // The first and the last third of the line; the middle third stays empty.
  int DrawGappedLine(int x1, int y1, int x2, int y2) override;
  // Counter-clockwise from start to end on the circle through the three
  // points; a straight line when they are collinear or the circle lies too
  // far out.
  int DrawArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end) override;
  int DrawRect(const CSchRect& rect) override;
  // Radius 0: one pixel in the line colour.
  int DrawCircle(const CSchPoint& centre, int radius) override;
  int DrawRoundRect(const CSchRect& rect, int cornerWidth, int cornerHeight) override;
  int FillRoundRect(const CSchRect& rect, int radius, const COLORREF* fill) override;
  int FillTriangle(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const COLORREF* fill) override;
  int FillRect(const CSchRect& rect, const COLORREF* fill) override;
  // Fewer than three points: a polyline.
  int FillPolygon(const CSchPoint* points, int count, const COLORREF* fill) override;
  int DrawPolyline(const CSchPoint* points, int count) override;
  int FillCircle(const CSchPoint& centre, int radius, const COLORREF* fill) override;
  // Nothing when rect lies wholly outside the visible window.
  int DrawPicture(const CDibPicture* picture, const CSchRect& rect) override;
  int DrawMetafile(const render::CMetafilePicture* picture, const CSchRect& rect) override;

  int EraseLine(int x1, int y1, int x2, int y2) override;
  int EraseLineTo(int x, int y) override;
  int EraseGappedLine(int x1, int y1, int x2, int y2) override;
  int EraseArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end) override;
  int EraseRect(const CSchRect& rect) override;
  int EraseRoundRect(const CSchRect& rect, int cornerWidth, int cornerHeight) override;
  int EraseFilledRect(const CSchRect& rect) override;
  int EraseFilledRoundRect(const CSchRect& rect, int radius) override;
  int EraseFilledCircle(const CSchPoint& centre, int radius) override;
  int EraseCircle(const CSchPoint& centre, int radius) override;
  int EraseText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle,
                bool mirrored) override;

  // --- operations added by the drawing-layer devices, in slot order ---
  // Whether clipped text may be squeezed by character placement (true; the
  // printer decides for itself).
  virtual bool UseCharacterPlacement();
  // Puts origin, extent, viewport extent and viewport origin into the
  // context as an isotropic mapping.
  virtual void ApplyMapping();
  // Makes the pen (brush) again when it is dirty or missing, selects it
  // and deletes the one it replaced.
  virtual void SelectPen();
  virtual void SelectBrush();
  // Makes and selects the font of the font description at sizePercent
  // (gdi_text.cpp).
  virtual void SelectFont(int sizePercent, bool narrowOff);
  // Device pixels available for drawing.
  virtual void GetClientSize(int* width, int* height) = 0;

  // --- state read by the descendants and by tests ---
  HDC GetContext() const { return m_dc; }
  CSchPoint GetViewportExtent() const { return m_viewportExtent; }
  CSchPoint GetViewportOrigin() const { return m_viewportOrigin; }
  int GetFontCellHeight() const { return m_fontCellHeight; }
  int GetFontCellWidth() const { return m_fontCellWidth; }
  bool IsPenDirty() const { return m_penDirty; }
  bool IsBrushDirty() const { return m_brushDirty; }
  HPEN GetPen() const { return m_pen; }

 protected:
  // The mapping switched to plain pixels with both origins 0; ApplyMapping
  // puts the device's back.
  void UsePlainPixels();
  // A picture's rectangle in page units as device pixels; false when it
  // lies outside the device's extent.
  bool PictureRect(const CSchRect& rect, RECT* pixels) const;
  // A picture (bitmap or metafile) drawn into rect (picture_drawing.h),
  // in plain pixels.
  template <class Picture>
  int DrawInPixels(const Picture* picture, const CSchRect& rect);
  // A vector (not a point) between page units and pixels: the mapping's
  // scale without its origins.
  void VectorToDevice(int* cx, int* cy);
  void VectorToLogical(int* cx, int* cy);
  void ConvertVector(int* cx, int* cy, bool toDevice);
  // The extent in pixels GetTextExtent converts to page units: the measured
  // size of a text of length characters, or for a vertical text the cell
  // column of a face that cannot rotate, turned for a face that can.
  POINT PixelTextExtent(const TEXTMETRIC& tm, SIZE size, int length, int angle) const;
  // Several vectors to page units with one change of the origins.
  void VectorsToLogical(POINT* vectors, int count);
  // The stock black pen, null brush and system font go into the context;
  // the device's own pen, brush and font are deleted (re-made on demand).
  void ReleaseDrawingObjects();
  // Copy raster mode, draw mode 0, transparent background.
  void ResetDrawingState();
  // The context's text colour becomes the line colour; answers the old one.
  COLORREF UseLineColorForText();
  // The zoom a step gives: step < 0 zooms out (z * 100 / (100 - step)),
  // else in (z * (100 + step) / 100); never below 10.
  static int NextZoom(int zoom, int step);
  // The window extent at a zoom: base extent * 100 / zoom, kept to 16 bits.
  CSchPoint ExtentAtZoom(int zoom) const;
  // The circles of DrawCircle (outline) and FillCircle (filled).
  int CircleInPixels(const CSchPoint& centre, int radius, const COLORREF* fill, bool filled);
  // Draws a shape in the background colour in copy mode and puts line
  // colour and draw mode back.
  template <typename Draw>
  int Erase(Draw draw);

  CSchPoint m_viewportExtent;  // device pixels that show the window extent
  CSchPoint m_viewportOrigin;  // pixel at which the window origin is shown
  HDC m_dc = nullptr;          // owned by the descendant
  HPEN m_pen = nullptr;        // owned
  HBRUSH m_brush = nullptr;    // owned
  HFONT m_fontHandle = nullptr;  // owned
  bool m_penDirty = true;
  bool m_brushDirty = true;
  bool m_fontDirty = true;

 private:
  // A pen SelectPen made and what it was made for. Drawing goes back and
  // forth between a few pens (a pin's line, its texts, the next graphic),
  // so the ones put aside are kept for the next request of the same kind
  // instead of being deleted and made again.
  struct MadePen {
    int style = 0;
    int width = 0;
    COLORREF color = 0;
    HPEN pen = nullptr;  // owned while kept aside
  };
  // The kept pen made for the current line settings, taken out of the
  // store; null when none is kept.
  HPEN TakeKeptPen();
  // The pen goes into the store (the oldest kept one is deleted when the
  // store is full).
  void KeepPen(const MadePen& made);
  void DeleteKeptPens();
  static constexpr int kKeptPens = 4;
  MadePen m_keptPens[kKeptPens];
  int m_nextKeptSlot = 0;
  MadePen m_currentPenMade;  // what m_pen was made for, when SelectPen made it
};

// Thousandths of an inch to points (the font dialogs offer heights in
// points).
double MilsToPoints(double mils);

// The placement mode of rotated text (RTEXTVERSION, or derived from the
// system version when -1); read once per run.
int GetRotatedTextMode();
