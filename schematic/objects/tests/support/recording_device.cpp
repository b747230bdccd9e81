// The recording test device: every call is kept with its arguments and the
// device state at the time of the call.
#include "schematic/objects/tests/support/recording_device.h"

#include <cstring>
#include <sstream>

std::string RecordedCall::Describe() const {
  std::ostringstream out;
  out << name;
  for (long long a : args) out << ' ' << a;
  if (!text.empty() || name.find("Text") != std::string::npos) out << " \"" << text << '"';
  if (hasFill) out << " fill=" << fill;
  return out.str();
}

std::string RecordedCall::DescribeWithState() const {
  std::ostringstream out;
  out << Describe() << " | c=" << lineColor << " f=" << fillColor << " m=" << drawMode << " s=" << lineStyle
      << " w=" << lineWidth;
  return out.str();
}

CRecordingDevice::CRecordingDevice() { m_faceObtained = true; }

RecordedCall& CRecordingDevice::Record(const char* name, std::initializer_list<long long> args) {
  RecordedCall call;
  call.name = name;
  call.args = args;
  call.lineColor = m_lineColor;
  call.fillColor = m_fillColor;
  call.drawMode = m_drawMode;
  call.lineStyle = m_lineStyle;
  call.lineWidth = m_lineWidth;
  m_calls.push_back(call);
  return m_calls.back();
}

std::vector<RecordedCall> CRecordingDevice::CallsNamed(const std::string& name) const {
  std::vector<RecordedCall> out;
  for (const RecordedCall& c : m_calls)
    if (c.name == name) out.push_back(c);
  return out;
}

std::string CRecordingDevice::Log() const {
  std::string out;
  for (const RecordedCall& c : m_calls) out += c.Describe() + "\n";
  return out;
}

std::string CRecordingDevice::LogWithState() const {
  std::string out;
  for (const RecordedCall& c : m_calls) out += c.DescribeWithState() + "\n";
  return out;
}

namespace {
void SetFill(RecordedCall& call, const COLORREF* fill) {
  if (fill) {
    call.hasFill = true;
    call.fill = *fill;
  }
}
}  // namespace

void CRecordingDevice::GetPageSize(int* width, int* height) {
  if (width) *width = m_extent.x;
  if (height) *height = m_extent.y;
}

int CRecordingDevice::SetUnits(int unit, int scale) {
  Record("SetUnits", {unit, scale});
  return COutputDevice::SetUnits(unit, scale);
}

bool CRecordingDevice::BeginDocument(int mode, CSchRect*, void*) {
  Record("BeginDocument", {mode});
  return true;
}

int CRecordingDevice::EndDocument(int a, int b) {
  Record("EndDocument", {a, b});
  return 1;
}

COLORREF CRecordingDevice::SetLineColor(COLORREF color) {
  Record("SetLineColor", {static_cast<long long>(color)});
  COLORREF previous = m_lineColor;
  m_lineColor = color;
  return previous;
}

COLORREF CRecordingDevice::SetFillColor(COLORREF color) {
  Record("SetFillColor", {static_cast<long long>(color)});
  COLORREF previous = m_fillColor;
  m_fillColor = color;
  return previous;
}

void CRecordingDevice::SetFont(const CFontDesc& font) {
  Record("SetFont", {font.height, font.angle}).text = font.face.c_str();
  m_font = font;
}

int CRecordingDevice::SetLineStyle(int style) {
  Record("SetLineStyle", {style});
  int previous = m_lineStyle;
  m_lineStyle = style;
  return previous;
}

int CRecordingDevice::SetDrawMode(int mode) {
  Record("SetDrawMode", {mode});
  int previous = m_drawMode;
  m_drawMode = mode;
  return previous;
}

int CRecordingDevice::SetLineWidth(int width) {
  Record("SetLineWidth", {width});
  int previous = m_lineWidth;
  m_lineWidth = width;
  return previous;
}

int CRecordingDevice::EraseBackground(const CSchRect* rect) {
  if (rect)
    Record("EraseBackground", {rect->left, rect->top, rect->right, rect->bottom});
  else
    Record("EraseBackground", {});
  return 1;
}

void CRecordingDevice::DeviceToLogical(CSchPoint*) {}
void CRecordingDevice::LogicalToDevice(CSchPoint*) {}

void CRecordingDevice::SetDrawOrigin(int x, int y) {
  Record("SetDrawOrigin", {x, y});
  m_origin = CSchPoint(x, y);
}

void CRecordingDevice::GetTextExtent(const char* text, int sizePercent, int angle, int* height, int* width,
                                     int* ascent, int* charWidth, int* ascent2, int* descent, int* internalLeading,
                                     const CFontDesc*, bool) {
  const long long n = text ? static_cast<long long>(std::strlen(text)) : 0;
  const long long s = sizePercent;
  const int cw = static_cast<int>(kCharWidth * s / 100);
  const int ch = static_cast<int>(kCellHeight * s / 100);
  const int run = static_cast<int>(kCharWidth * n * s / 100);
  int w = run;
  int h = ch;
  const int a = ((angle % 3600) + 3600) % 3600;
  if (a == 900 || a == 2700) {
    if (m_faceObtained) {
      w = ch;
      h = run;
    } else {
      w = cw;
      h = static_cast<int>(n * ch);
    }
  }
  if (height) *height = h;
  if (width) *width = w;
  if (ascent) *ascent = static_cast<int>(kAscent * s / 100);
  if (charWidth) *charWidth = cw;
  if (ascent2) *ascent2 = static_cast<int>(kAscent * s / 100);
  if (descent) *descent = static_cast<int>(kDescent * s / 100);
  if (internalLeading) *internalLeading = static_cast<int>(kInternalLeading * s / 100);
  if (m_recordMeasuring) Record("GetTextExtent", {sizePercent, angle, w, h}).text = text ? text : "";
}

void CRecordingDevice::LogicalToDeviceSize(int*, int*) {}

bool CRecordingDevice::IsTextLegible(int height) { return height > 0; }

void CRecordingDevice::Invalidate(const CSchRect* rect, bool erase) {
  if (rect)
    Record("Invalidate", {rect->left, rect->top, rect->right, rect->bottom, erase ? 1 : 0});
  else
    Record("Invalidate", {erase ? 1 : 0});
}

int CRecordingDevice::DrawLine(int x1, int y1, int x2, int y2) {
  Record("DrawLine", {x1, y1, x2, y2});
  return 1;
}

int CRecordingDevice::LineTo(int x, int y) {
  Record("LineTo", {x, y});
  return 1;
}

int CRecordingDevice::DrawArrowHead(const CSchPoint& a, const CSchPoint& b, const CSchPoint& tip, int kind) {
  Record("DrawArrowHead", {a.x, a.y, b.x, b.y, tip.x, tip.y, kind});
  if (m_expandComposite) return COutputDevice::DrawArrowHead(a, b, tip, kind);
  return 1;
}

int CRecordingDevice::DrawArrow(const CSchPoint& p1, const CSchPoint& p2, int width, int length, int ends, int kind,
                                bool noShaft) {
  Record("DrawArrow", {p1.x, p1.y, p2.x, p2.y, width, length, ends, kind, noShaft ? 1 : 0});
  if (m_expandComposite) return COutputDevice::DrawArrow(p1, p2, width, length, ends, kind, noShaft);
  return 1;
}

int CRecordingDevice::DrawGappedLine(int x1, int y1, int x2, int y2) {
  Record("DrawGappedLine", {x1, y1, x2, y2});
  return 1;
}

int CRecordingDevice::DrawArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end) {
  Record("DrawArc", {start.x, start.y, middle.x, middle.y, end.x, end.y});
  return 1;
}

int CRecordingDevice::DrawRect(const CSchRect& r) {
  Record("DrawRect", {r.left, r.top, r.right, r.bottom});
  return 1;
}

int CRecordingDevice::DrawPicture(const CDibPicture*, const CSchRect& r) {
  Record("DrawPicture", {r.left, r.top, r.right, r.bottom});
  return 0;
}

int CRecordingDevice::DrawCircle(const CSchPoint& c, int radius) {
  Record("DrawCircle", {c.x, c.y, radius});
  return 1;
}

int CRecordingDevice::DrawText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle,
                               bool mirrored, const COLORREF* background) {
  RecordedCall& call = Record("DrawText", {x, y, sizePercent, hAlign, vAlign, angle, mirrored ? 1 : 0});
  call.text = text ? text : "";
  SetFill(call, background);
  return 1;
}

bool CRecordingDevice::DrawFontText(const char* text, int x, int y, char hAlign, char vAlign, const CFontDesc* font,
                                    const CSchRect* box, const COLORREF* background) {
  RecordedCall& call = Record("DrawFontText", {x, y, hAlign, vAlign, font ? font->height : 0, font ? font->angle : 0,
                                               box ? box->left : 0, box ? box->top : 0, box ? box->right : 0,
                                               box ? box->bottom : 0});
  call.text = text ? text : "";
  SetFill(call, background);
  return true;
}

int CRecordingDevice::DrawRoundRect(const CSchRect& r, int cornerWidth, int cornerHeight) {
  Record("DrawRoundRect", {r.left, r.top, r.right, r.bottom, cornerWidth, cornerHeight});
  if (m_expandComposite) return COutputDevice::DrawRoundRect(r, cornerWidth, cornerHeight);
  return 1;
}

int CRecordingDevice::FillRoundRect(const CSchRect& r, int radius, const COLORREF* fill) {
  SetFill(Record("FillRoundRect", {r.left, r.top, r.right, r.bottom, radius}), fill);
  if (m_expandComposite) return COutputDevice::FillRoundRect(r, radius, fill);
  return 1;
}

int CRecordingDevice::FillTriangle(const CSchPoint& a, const CSchPoint& b, const CSchPoint& c, const COLORREF* fill) {
  SetFill(Record("FillTriangle", {a.x, a.y, b.x, b.y, c.x, c.y}), fill);
  return 1;
}

int CRecordingDevice::FillRect(const CSchRect& r, const COLORREF* fill) {
  SetFill(Record("FillRect", {r.left, r.top, r.right, r.bottom}), fill);
  return 1;
}

int CRecordingDevice::FillPolygon(const CSchPoint* points, int count, const COLORREF* fill) {
  RecordedCall& call = Record("FillPolygon", {count});
  for (int i = 0; i < count; ++i) {
    call.args.push_back(points[i].x);
    call.args.push_back(points[i].y);
  }
  SetFill(call, fill);
  return 1;
}

int CRecordingDevice::DrawPolyline(const CSchPoint* points, int count) {
  RecordedCall& call = Record("DrawPolyline", {count});
  for (int i = 0; i < count; ++i) {
    call.args.push_back(points[i].x);
    call.args.push_back(points[i].y);
  }
  return 1;
}

int CRecordingDevice::FillCircle(const CSchPoint& c, int radius, const COLORREF* fill) {
  SetFill(Record("FillCircle", {c.x, c.y, radius}), fill);
  return 1;
}

int CRecordingDevice::EraseLine(int x1, int y1, int x2, int y2) {
  Record("EraseLine", {x1, y1, x2, y2});
  return 1;
}

int CRecordingDevice::EraseLineTo(int x, int y) {
  Record("EraseLineTo", {x, y});
  return 1;
}

int CRecordingDevice::EraseGappedLine(int x1, int y1, int x2, int y2) {
  Record("EraseGappedLine", {x1, y1, x2, y2});
  return 1;
}

int CRecordingDevice::EraseArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end) {
  Record("EraseArc", {start.x, start.y, middle.x, middle.y, end.x, end.y});
  return 1;
}

int CRecordingDevice::EraseRect(const CSchRect& r) {
  Record("EraseRect", {r.left, r.top, r.right, r.bottom});
  return 1;
}

int CRecordingDevice::EraseRoundRect(const CSchRect& r, int cornerWidth, int cornerHeight) {
  Record("EraseRoundRect", {r.left, r.top, r.right, r.bottom, cornerWidth, cornerHeight});
  return 1;
}

int CRecordingDevice::EraseFilledRect(const CSchRect& r) {
  Record("EraseFilledRect", {r.left, r.top, r.right, r.bottom});
  return 1;
}

int CRecordingDevice::EraseFilledRoundRect(const CSchRect& r, int radius) {
  Record("EraseFilledRoundRect", {r.left, r.top, r.right, r.bottom, radius});
  return 1;
}

int CRecordingDevice::EraseFilledCircle(const CSchPoint& c, int radius) {
  Record("EraseFilledCircle", {c.x, c.y, radius});
  return 1;
}

int CRecordingDevice::EraseCircle(const CSchPoint& c, int radius) {
  Record("EraseCircle", {c.x, c.y, radius});
  return 1;
}

int CRecordingDevice::EraseText(const char* text, int x, int y, int sizePercent, char hAlign, char vAlign, int angle,
                                bool mirrored) {
  Record("EraseText", {x, y, sizePercent, hAlign, vAlign, angle, mirrored ? 1 : 0}).text = text ? text : "";
  return 1;
}

int CRecordingDevice::DrawHandle(const CSchPoint& point, int width, int height) {
  Record("DrawHandle", {point.x, point.y, width, height});
  return 1;
}
