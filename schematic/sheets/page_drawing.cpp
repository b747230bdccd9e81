// Drawing a whole page: the border, then the object lists in a fixed layer
// order (later layers paint over earlier ones), the graphics last.
#include "common/appenv.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/output_device.h"
#include "schematic/shell/page_border.h"
#include "schematic/sheets/page.h"

namespace {

// "SIMULATION ONLY PAGE"
constexpr unsigned kSimulationOnlyText = 28807;
// Objects the drawing pass leaves out.
constexpr std::uint32_t kHidden = 0x10;

// Draws every object of list the page shows (variant copies left out
// unless keepVariants); skipHidden leaves out objects flagged hidden too.
void DrawList(CPageObjList* list, bool skipHidden, bool keepVariants = false) {
  CObjFilterIter it(list, keepVariants ? 0 : 1);
  for (CSchObject* o = it.First(); o != nullptr; o = it.Next()) {
    if (skipHidden && (o->GetFlags() & kHidden)) continue;
    o->Draw(nullptr);
  }
}

}  // namespace

int CSchPage::Draw(COutputDevice* device) {
  COutputDevice* previous = device ? SetCurrentOutputDevice(device) : nullptr;
  COutputDevice* out = GetCurrentOutputDevice();
  if (out != nullptr) {
    int width = 0, height = 0, letter = 'A';
    GetSizeExtent(&width, &height, &letter, nullptr);
    CPageBorder border;
    border.SetPage(letter, width, height);
    border.Draw(nullptr);

    DrawList(&m_parts, true);
    DrawList(&m_ports, true);
    DrawList(&m_buses, false);
    DrawList(&m_titleBlocks, true);
    DrawList(&m_viewpoints, true);
    DrawList(&m_markers, true);
    if (IsSimulationOnly()) {
      char text[64] = "";
      AppLoadText(kSimulationOnlyText, text, sizeof text);
      const COLORREF was = out->SetLineColor(GetDisplayMap().GetItem(DE_FOREGROUND).m_attrs.m_lineColor);
      out->DrawText(text, 0, 0, 200, 'l', 't', 0, false, nullptr);
      out->SetLineColor(was);
    }
    DrawList(&m_wires, false);
    DrawList(&m_junctions, true, true);
    DrawList(&m_graphics, true);
  }
  if (device) SetCurrentOutputDevice(previous);
  return 0;
}
