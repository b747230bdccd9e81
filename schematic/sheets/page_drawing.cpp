// Drawing a whole page: the border, then the object lists in a fixed layer
// order (later layers paint over earlier ones), with the bias-point values
// of wires and part pins on top of the wiring and the graphics last.
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kSimulationOnlyText = 28807;  // "SIMULATION ONLY PAGE"

// Draws every object of list that the page shows; skipHidden leaves out
// those flagged not to be drawn by the normal pass.
void DrawList(CPageObjList* list, bool skipHidden, int skipVariants, const CSchRect* clip) {
  CObjFilterIter it(list, skipVariants);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    if (skipHidden && (o->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY)) continue;
    o->Draw(clip);
  }
}

// The bias-point values a wire's segments show.
void DrawWireBiasValues(CSchObject* wire, const CSchRect* clip) {
  auto* net = dynamic_cast<CNetObject*>(wire);
  if (!net) return;
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
    auto* s = static_cast<CConnPoint*>(n->data);
    if ((s->GetFlags() & (SCHOBJ_CONNECTIONS_DIRTY | SCHOBJ_RETIRED)) || !s->GetAttributes()) continue;
    for (CPtrDListNode* m = s->GetAttributes()->GetHead(); m; m = m->next) {
      auto* a = static_cast<CAttribute*>(m->data);
      if (a->IsProtected()) s->DrawAttribute(a, clip);
    }
  }
}

}  // namespace

int CSchPage::Draw(COutputDevice* device, const CSchRect* clip) {
  COutputDevice* previous = device ? SetCurrentOutputDevice(device) : nullptr;
  COutputDevice* out = GetCurrentOutputDevice();

  int width = 0, height = 0, letter = 'A';
  GetSizeExtent(&width, &height, &letter, nullptr);
  CPageBorder border;
  border.SetPage(letter, width, height);
  border.Draw(clip);

  DrawList(&m_parts, true, 1, clip);
  DrawList(&m_ports, true, 1, clip);
  DrawList(&m_buses, false, 1, clip);
  DrawList(&m_titleBlocks, true, 1, clip);
  DrawList(&m_viewpoints, true, 1, clip);
  DrawList(&m_markers, true, 1, clip);
  if (out && IsSimulationOnly()) {
    char text[64] = "";
    LoadString(nullptr, kSimulationOnlyText, text, sizeof text);
    CScopedLineColor colour(out, GetDisplayMap().GetItem(DE_FOREGROUND).m_attrs.m_lineColor);
    out->DrawText(text, 0, 0, 200, 'l', 't', 0, false, nullptr);
  }
  DrawList(&m_wires, false, 1, clip);
  DrawList(&m_junctions, true, 0, clip);

  CObjFilterIter wires(&m_wires, 1);
  for (CSchObject* w = wires.First(); w; w = wires.Next()) DrawWireBiasValues(w, clip);
  // The texts of the parts' pins, their bias-point values among them, over
  // the wiring.
  CObjFilterIter parts(&m_parts, 1);
  for (CSchObject* p = parts.First(); p; p = parts.Next())
    if (auto* part = dynamic_cast<CPartInstance*>(p); part && !(p->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY))
      part->DrawPinTexts(nullptr);

  DrawList(&m_graphics, true, 1, clip);
  if (device) SetCurrentOutputDevice(previous);
  return 0;
}
