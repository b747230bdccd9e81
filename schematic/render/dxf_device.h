// The output device that writes a DXF drawing-interchange file (the
// "AC1009" text format). The export commands construct it over an open file
// with scale 0.01, make it the current output device and let the pages draw
// themselves: every line, arc, circle, rectangle, fill and text becomes an
// entity on layer "0". Pages are stacked one above the other, the first
// drawn lying lowest; the y axis of the drawing points up.
#pragma once

#include <memory>
#include <vector>

#include "schematic/objects/output_device.h"

class CManagedFile;

class CDxfDevice : public COutputDevice {
 public:
  // The DXF line types, by line style index.
  static constexpr const char* kLineTypes[3] = {"SOLIDLINE", "DASHEDLINE", "DOTTEDLINE"};
  static constexpr int kWhite = 7;  // DXF colour number of white / black

  // file: not owned, may be null (then nothing is written).
  CDxfDevice(CManagedFile* file, double scale);
  // Frees the clip rectangle; the file stays open.
  ~CDxfDevice() override;

  void GetPageSize(int* width, int* height) override;
  // Writes the prologue the first time (1), later nothing (0).
  bool BeginDocument(int mode, CSchRect* paintRect, void* context) override;
  int EndDocument(int a, int b) override;
  int BeginPage() override;
  int EndPage(bool last) override;
  COLORREF SetLineColor(COLORREF color) override;
  COLORREF SetFillColor(COLORREF color) override;
  int SetLineStyle(int style) override;
  int SetLineWidth(int width) override;
  int SetPageRect(const CSchPoint* origin, const CSchPoint* corner) override;
  int SetClipRect(const CSchRect* rect) override;
  void SetDrawOrigin(int x, int y) override;
  void GetTextExtent(const char* text, int sizePercent, int angle, int* height, int* width, int* ascent,
                     int* charWidth, int* ascent2, int* descent, int* internalLeading, const CFontDesc* font,
                     bool narrowOff) override;
  int DrawLine(int x1, int y1, int x2, int y2) override;
  int LineTo(int x, int y) override;
  int DrawArrow(const CSchPoint& p1, const CSchPoint& p2, int width, int length, int ends, int kind,
                bool noShaft) override;
  int DrawGappedLine(int x1, int y1, int x2, int y2) override;
  int DrawArc(const CSchPoint& first, const CSchPoint& second, const CSchPoint& third) override;
  int DrawRect(const CSchRect& rect) override;
  int DrawCircle(const CSchPoint& centre, int radius) override;
  int DrawText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle, bool mirrored,
               const COLORREF* background) override;
  bool DrawFontText(const char* text, int x, int y, char hAlign, char vAlign, const CFontDesc* font,
                    const CSchRect* box, const COLORREF* background) override;
  int DrawRoundRect(const CSchRect& rect, int cornerWidth, int cornerHeight) override;
  int FillTriangle(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const COLORREF* fill) override;
  int FillRect(const CSchRect& rect, const COLORREF* fill) override;
  int FillPolygon(const CSchPoint* points, int count, const COLORREF* fill) override;
  int DrawPolyline(const CSchPoint* points, int count) override;
  int FillCircle(const CSchPoint& centre, int radius, const COLORREF* fill) override;
  // A picture's or a metafile's place: its rectangle filled in blue or red
  // (a drawing exchange file carries no images).
  int DrawPicture(const CDibPicture* picture, const CSchRect& rect) override;
  int DrawMetafile(const render::CMetafilePicture* picture, const CSchRect& rect) override;

  CManagedFile* GetFile() const { return m_file; }
  double GetScale() const { return m_scale; }
  const char* GetLineTypeName() const { return m_lineTypeName; }
  int GetLineColourIndex() const { return m_lineColourIndex; }
  int GetFillColourIndex() const { return m_fillColourIndex; }
  bool IsHeaderPending() const { return m_headerPending; }
  const CSchRect* GetClipRect() const { return m_clip.get(); }
  int GetVerticalOffset() const { return m_verticalOffset; }
  // The first failed write of the file's text (801, 803, 809), 0 when every
  // write succeeded.
  int GetWriteError() const { return m_writeError; }

 protected:
  // Group writing: the code right-aligned in three characters, then the value.
  void Group(int code, const char* value);
  void GroupReal(int code, double value);
  void GroupInt(int code, int value);
  void Line(const char* text);  // a line written exactly as given
  // The coordinate mapping (clamped, shifted, flipped) before scaling.
  int MapX(int x) const;
  int MapY(int y) const;
  bool InsideClip(const CSchPoint& p) const;
  // Entity writers; points are mapped, not yet scaled.
  void WriteLine(double x1, double y1, double x2, double y2);
  void WritePolylineHeader(int colour, double width, bool closed);
  void WriteVertex(double x, double y, double bulge);
  void WriteSolid(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const CSchPoint& d);
  void WriteText(const char* text, double x, double y, double h, int angleDegrees, char hAlign, char vAlign,
                 bool mirrored);
  int EarClip(std::vector<CSchPoint> points, const COLORREF* fill);

  CManagedFile* m_file;           // where the text goes; not owned
  double m_scale;                 // page units to drawing units
  double m_polylineWidth = 0.0;   // width of wide lines, drawing units before scaling
  const char* m_lineTypeName = kLineTypes[0];
  int m_lineColourIndex = kWhite;
  int m_fillColourIndex = kWhite;
  int m_verticalOffset = 0;       // of the current page inside the drawing
  int m_originX = 0;              // last SetDrawOrigin
  int m_originY = 0;
  CSchPoint m_current;            // where the last line ended (mapped)
  CSchPoint m_pageOrigin;         // page rectangle: origin and corner
  CSchPoint m_pageCorner;
  bool m_headerPending = true;    // the file's prologue is still to be written
  std::unique_ptr<CSchRect> m_clip;  // clamps coordinates when set
  int m_writeError = 0;
};
