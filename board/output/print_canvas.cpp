// The print canvas's device and its drawing: the printer opened and
// released, its pens and brushes, and the turn of a print job's rotation
// applied to what the items draw.
#include "board/output/print_canvas.h"

#include <cmath>
#include <cstring>

#include "board/model/jobs.h"
#include "board/model/main_layer_boxes.h"
#include "common/printer_info.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/strings.h"

namespace {

// The status line's text of a string id.
void ShowStatusId(unsigned id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  GetMainLayerBoxes()->ShowStatusText(text);
}

// Marks the drawing of one turned primitive for its length.
class TurningScope {
 public:
  explicit TurningScope(bool* turning) : m_turning(turning) { *turning = true; }
  ~TurningScope() { *m_turning = false; }
  TurningScope(const TurningScope&) = delete;
  TurningScope& operator=(const TurningScope&) = delete;

 private:
  bool* m_turning;
};

}  // namespace

PCBPrintCanvas::PCBPrintCanvas(PCBPrintViewLink* view, PCBDesign* owner, int blackAndWhiteChoice)
    : PCBWindowCanvas(owner, nullptr), printView(view), blackAndWhite(blackAndWhiteChoice) {
  outputDevice = 1;
}

PCBPrintCanvas::~PCBPrintCanvas() { ReleasePrinter(); }

int PCBPrintCanvas::OpenPrinter() {
  ShowStatusId(BOARD_MSG_PRINTER_INFO);
  CPrinterInfo& info = AppPrinterInfo();
  info.ReadDefaultPrinter();
  if (info.GetDriverName() == nullptr || info.GetDeviceName() == nullptr || info.GetPortName() == nullptr) return 1;
  HDC made = CreateDC(info.GetDriverName(), info.GetDeviceName(), info.GetPortName(), info.GetDevMode());
  if (made == nullptr) return 1;
  dc = made;
  dotsPerInchX = info.m_dpiX;
  dotsPerInchY = info.m_dpiY;
  // The viewport and the clip rectangle: the whole printable area, its
  // last pixels included.
  clientLeft = 0;
  clientTop = 0;
  clientRight = info.m_pageWidthPx - 1;
  clientBottom = info.m_pageHeightPx - 1;
  // The previous pen and brush were made for no device: they are made
  // again for this one at the first item.
  SelectObject(dc, penHandle);
  SelectObject(dc, brushHandle);
  std::string name;
  if (job != nullptr)
    name = job->GetName();
  else if (printView != nullptr)
    name = printView->title;
  if (name.size() > static_cast<std::size_t>(kDocumentNameLength)) name.resize(kDocumentNameLength);
  DOCINFO doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = name.c_str();
  doc.lpszOutput = outputPath.empty() ? nullptr : outputPath.c_str();
  if (StartDoc(dc, &doc) <= 0) return 2;
  return 0;
}

void PCBPrintCanvas::ReleasePrinter() {
  if (dc != nullptr) {
    SelectClipRgn(dc, nullptr);
    DeleteDC(dc);
    dc = nullptr;
  }
  if (m_clipRegion != nullptr) {
    DeleteObject(m_clipRegion);
    m_clipRegion = nullptr;
  }
}

// --- pens and brushes

void PCBPrintCanvas::SelectPen() {
  if (silentPass || measureMode) return;
  currentPen = wantedPen;
  // Paper never shows the screen's highlight pens.
  hatchedWidth = 0;
  if (secondPen != nullptr) {
    DeleteObject(secondPen);
    secondPen = nullptr;
  }
  const PCBColour colour = blackAndWhite ? PCBColour{} : wantedPen.colour;
  const double width = repaintStyle.style == PCB_STYLE_OUTLINE ? 0.0 : wantedPen.width;
  const int pixels = static_cast<int>(std::trunc(width * sizeScale + 0.5));
  HPEN made = ::CreatePen(PS_SOLID, pixels, colour.Ref());
  // A pen that could not be made leaves the device drawing with the one it
  // has.
  if (made == nullptr) return;
  if (dc != nullptr) SelectObject(dc, made);
  if (penHandle != nullptr) DeleteObject(penHandle);
  penHandle = made;
}

void PCBPrintCanvas::SelectBrush() {
  if (silentPass || measureMode) return;
  currentBrush = wantedBrush;
  const PCBColour colour = blackAndWhite ? PCBColour{} : wantedBrush;
  HBRUSH made = CreateSolidBrush(
      PALETTERGB(static_cast<BYTE>(colour.red), static_cast<BYTE>(colour.green), static_cast<BYTE>(colour.blue)));
  if (made == nullptr) return;
  if (dc != nullptr) SelectObject(dc, made);
  if (brushHandle != nullptr) DeleteObject(brushHandle);
  brushHandle = made;
}

// --- the job's rotation

bool PCBPrintCanvas::Turned() const {
  // -0.0 compares equal to 0.0: no turn either way.
  return translation.a != 0.0 && !m_turning;
}

void PCBPrintCanvas::Turn(double* x, double* y) const {
  PCBPlacement rotation;
  rotation.orgx = translation.orgx;
  rotation.orgy = translation.orgy;
  rotation.a = translation.a;
  PCBPoint point{*x, *y};
  point.Transform(&rotation);
  *x = point.x;
  *y = point.y;
}

int PCBPrintCanvas::DrawLine(double x1, double y1, double x2, double y2) {
  if (!Turned()) return PCBWindowCanvas::DrawLine(x1, y1, x2, y2);
  Turn(&x1, &y1);
  Turn(&x2, &y2);
  const TurningScope turning(&m_turning);
  return PCBWindowCanvas::DrawLine(x1, y1, x2, y2);
}

int PCBPrintCanvas::DrawArc(double cx, double cy, double radius, double start, double end) {
  if (!Turned()) return PCBWindowCanvas::DrawArc(cx, cy, radius, start, end);
  Turn(&cx, &cy);
  const TurningScope turning(&m_turning);
  return PCBWindowCanvas::DrawArc(cx, cy, radius, start + translation.a, end + translation.a);
}

// Holes and pad markers are circles: they turn with the pads they belong
// to, or a turned page would show every hole beside its pad.
int PCBPrintCanvas::DrawCircle(double cx, double cy, double radius) {
  if (!Turned()) return PCBWindowCanvas::DrawCircle(cx, cy, radius);
  Turn(&cx, &cy);
  const TurningScope turning(&m_turning);
  return PCBWindowCanvas::DrawCircle(cx, cy, radius);
}

int PCBPrintCanvas::DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) {
  // The window fills a highlighted oblong pad with its select colour's
  // cross-hatch; paper shows it as any other pad.
  const int highlighted = highlightOnly;
  highlightOnly = 0;
  int drawn = 0;
  if (!Turned() || pad == nullptr || centre == nullptr) {
    drawn = PCBWindowCanvas::DrawPad(pad, centre);
  } else {
    PCBPadRecord turned = *pad;
    turned.angle += translation.a;
    PCBPoint at = *centre;
    Turn(&at.x, &at.y);
    const TurningScope turning(&m_turning);
    drawn = PCBWindowCanvas::DrawPad(&turned, &at);
  }
  highlightOnly = highlighted;
  return drawn;
}
