// A test output device that draws nothing and records every call with its
// arguments and the device state at the time of the call (line colour, fill
// colour, draw mode, pen style, line width), so that tests can check what
// drawing code asked for. Setters store their values, as a real device does.
//
// Fixed text metrics, in page units, for a text of n characters at size
// percent s (integer division, all scaled by s / 100 from these values at
// 100): character width 6, cell height 10, ascent 8, descent 2, internal
// leading 1. At angle 0 or 1800: width 6n, height 10. At 900 or 2700 a
// device that rotates its font (IsFaceObtained, the default) swaps them
// (width 10, height 6n); a stacking device (SetStacking(true)) answers
// width 6 and height 10n. The font's face and height do not change the
// metrics. Page and device coordinates are the same.
#pragma once

#include <string>
#include <vector>

#include "schematic/objects/output_device.h"

struct RecordedCall {
  std::string name;               // operation name, "DrawLine"
  std::vector<long long> args;    // numeric arguments in call order (points as x, y; rects l, t, r, b)
  std::string text;               // text argument of text operations
  bool hasFill = false;           // a fill colour pointer was given
  COLORREF fill = 0;              // its value
  COLORREF lineColor = 0;         // device state at the call
  COLORREF fillColor = 0;
  int drawMode = 0;
  int lineStyle = 0;
  int lineWidth = 0;

  // "DrawLine 0 0 10 10" (name, arguments, the text in quotes, fill=)
  std::string Describe() const;
  // Describe() followed by " | c=<line> f=<fill> m=<mode> s=<style> w=<width>"
  std::string DescribeWithState() const;
};

class CRecordingDevice : public COutputDevice {
 public:
  static constexpr int kCharWidth = 6;
  static constexpr int kCellHeight = 10;
  static constexpr int kAscent = 8;
  static constexpr int kDescent = 2;
  static constexpr int kInternalLeading = 1;

  CRecordingDevice();

  // Vertical text stacked (true) or rotated (false, the default).
  void SetStacking(bool stacking) { m_faceObtained = !stacking; }
  void SetMonochrome(bool mono) { m_monochrome = mono; }
  // When set, the operations the base builds from others (arrows, arrow
  // heads, rounded rectangles) run the base's algorithm after being
  // recorded, so that their parts are recorded too. Off by default.
  bool m_expandComposite = false;
  // Measuring calls are recorded only when set (off by default, so that
  // logs show what was drawn).
  bool m_recordMeasuring = false;

  const std::vector<RecordedCall>& Calls() const { return m_calls; }
  void Clear() { m_calls.clear(); }
  // The calls of one name.
  std::vector<RecordedCall> CallsNamed(const std::string& name) const;
  // Describe() of every call, one per line.
  std::string Log() const;
  // DescribeWithState() of every call, one per line.
  std::string LogWithState() const;

  void GetPageSize(int* width, int* height) override;
  int SetUnits(int unit, int scale) override;
  bool BeginDocument(int mode, CSchRect* paintRect, void* context) override;
  int EndDocument(int a, int b) override;
  COLORREF SetLineColor(COLORREF color) override;
  COLORREF SetFillColor(COLORREF color) override;
  void SetFont(const CFontDesc& font) override;
  int SetLineStyle(int style) override;
  int SetDrawMode(int mode) override;
  int SetLineWidth(int width) override;
  int EraseBackground(const CSchRect* rect) override;
  void DeviceToLogical(CSchPoint* point) override;
  void LogicalToDevice(CSchPoint* point) override;
  void SetDrawOrigin(int x, int y) override;
  void GetTextExtent(const char* text, int sizePercent, int angle, int* height, int* width, int* ascent,
                     int* charWidth, int* ascent2, int* descent, int* internalLeading, const CFontDesc* font,
                     bool narrowOff) override;
  void LogicalToDeviceSize(int* cy, int* cx) override;
  bool IsTextLegible(int height) override;
  void Invalidate(const CSchRect* rect, bool erase) override;
  int DrawLine(int x1, int y1, int x2, int y2) override;
  int LineTo(int x, int y) override;
  int DrawArrowHead(const CSchPoint& a, const CSchPoint& b, const CSchPoint& tip, int kind) override;
  int DrawArrow(const CSchPoint& p1, const CSchPoint& p2, int width, int length, int ends, int kind,
                bool noShaft) override;
  int DrawGappedLine(int x1, int y1, int x2, int y2) override;
  int DrawArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end) override;
  int DrawRect(const CSchRect& rect) override;
  // "DrawPicture l t r b": the rectangle a bitmap is stretched into.
  int DrawPicture(const CDibPicture* picture, const CSchRect& rect) override;
  int DrawCircle(const CSchPoint& centre, int radius) override;
  int DrawText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle, bool mirrored,
               const COLORREF* background) override;
  bool DrawFontText(const char* text, int x, int y, char hAlign, char vAlign, const CFontDesc* font,
                    const CSchRect* box, const COLORREF* background) override;
  int DrawRoundRect(const CSchRect& rect, int cornerWidth, int cornerHeight) override;
  int FillRoundRect(const CSchRect& rect, int radius, const COLORREF* fill) override;
  int FillTriangle(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const COLORREF* fill) override;
  int FillRect(const CSchRect& rect, const COLORREF* fill) override;
  int FillPolygon(const CSchPoint* points, int count, const COLORREF* fill) override;
  int DrawPolyline(const CSchPoint* points, int count) override;
  int FillCircle(const CSchPoint& centre, int radius, const COLORREF* fill) override;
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
  int DrawHandle(const CSchPoint& point, int width, int height) override;

 private:
  RecordedCall& Record(const char* name, std::initializer_list<long long> args);

  std::vector<RecordedCall> m_calls;
};

// Makes a device current for the lifetime of the object and puts the
// previous one back.
class CCurrentDeviceScope {
 public:
  explicit CCurrentDeviceScope(COutputDevice* device) : m_previous(SetCurrentOutputDevice(device)) {}
  ~CCurrentDeviceScope() { SetCurrentOutputDevice(m_previous); }
  CCurrentDeviceScope(const CCurrentDeviceScope&) = delete;
  CCurrentDeviceScope& operator=(const CCurrentDeviceScope&) = delete;

 private:
  COutputDevice* m_previous;
};
