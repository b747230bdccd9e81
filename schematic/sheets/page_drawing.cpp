// The page on an output device: the device set up for the page's sheet
// (units, pin-to-pin scale, border margins) and the page's drawing pass, in
// which later layers paint over earlier ones.
#include "common/appenv.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/output_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {

// "SIMULATION ONLY PAGE"
constexpr unsigned kSimulationOnlyText = 28807;
// Objects the drawing pass leaves out.
constexpr std::uint32_t kHidden = 0x10;

// Draws every object of list the page shows (variant copies left out);
// skipHidden leaves out objects flagged hidden too.
void DrawList(CPageObjList* list, bool skipHidden, const CSchRect* clip, bool skipVariants = true) {
  CObjFilterIter it(list, skipVariants ? 1 : 0);
  for (CSchObject* o = it.First(); o != nullptr; o = it.Next()) {
    if (skipHidden && (o->GetFlags() & kHidden)) continue;
    o->Draw(clip);
  }
}

}  // namespace

void CSchPage::GetBorderMargins(int* hm, int* vm) const {
  *hm = *vm = 0;
  int style = 0, hMargin = 0, vMargin = 0;
  CBorderSettings::GetForSize(m_sizeLetter, &style, nullptr, nullptr, nullptr, &hMargin, &vMargin, nullptr,
                              nullptr, nullptr, nullptr);
  if (!style || !GetDisplayMap().GetItem(DE_PAGEBOUNDARY).IsVisible()) return;
  int pinToPin = 10;
  int units = 'i';
  PageSizeExtent(m_sizeLetter, nullptr, nullptr, &pinToPin, &units);
  *hm = SheetToDrawingUnits(hMargin, units, pinToPin);
  *vm = SheetToDrawingUnits(vMargin, units, pinToPin);
}

void CSchPage::SetupView() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (device == nullptr) return;
  int pinToPin = 10;
  int units = 'i';
  PageSizeExtent(m_sizeLetter, nullptr, nullptr, &pinToPin, &units);
  device->SetUnits(units, pinToPin);
  int hm = 0, vm = 0;
  GetBorderMargins(&hm, &vm);
  device->SetPageMargins(vm, hm);
}

void CSchPage::PrepareDevice() {
  SetupView();
  COutputDevice* device = GetCurrentOutputDevice();
  if (device == nullptr) return;
  device->SetDrawOrigin(device->GetPageHMargin(), device->GetPageVMargin());
}

int CSchPage::Draw(const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (device == nullptr) return 0;
  int width = 0, height = 0, letter = 'A';
  GetSizeExtent(&width, &height, &letter, nullptr);
  m_border.SetPage(letter, width, height);
  m_border.Draw(clip);

  DrawList(&m_parts, true, clip);
  DrawList(&m_ports, true, clip);
  DrawList(&m_buses, false, clip);
  DrawList(&m_titleBlocks, true, clip);
  DrawList(&m_viewpoints, true, clip);
  DrawList(&m_markers, true, clip);
  if (IsSimulationOnly()) {
    char text[64] = "";
    AppLoadText(kSimulationOnlyText, text, sizeof text);
    const COLORREF previous = device->SetLineColor(GetDisplayMap().GetItem(DE_FOREGROUND).m_attrs.m_lineColor);
    device->DrawText(text, 0, 0, 200, 'l', 't', 0, false, nullptr);
    device->SetLineColor(previous);
  }
  DrawList(&m_wires, false, clip);
  DrawList(&m_junctions, true, clip, false);
  DrawList(&m_graphics, true, clip);
  return 0;
}
