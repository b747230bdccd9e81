/*
 * Turns marker objects on a schematic page into viewer traces, and names and pairs new markers.
 * Every method that takes an object first passes it through one filter, so anything but a traced
 * marker gives a neutral answer or is left unchanged.
 */
#include "schematic/links/marker_traces.h"

#include "schematic/design/schematic.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/viewpoint.h"

namespace {

CMarker* TracedMarker(CSchObject* object) {
  // Tested before the marker cast, so a viewpoint is refused even where that cast would succeed.
  if (dynamic_cast<CViewpoint*>(object)) return nullptr;
  return dynamic_cast<CMarker*>(object);
}

}  // namespace

int CMarkerTraces::Describe(CSchObject* object, CSchPage* page, ZovadTrace* out) {
  CMarker* marker = TracedMarker(object);
  CSchematic* design = page ? page->GetSchematic() : nullptr;
  if (!marker || !design) return -1;
  CMarker::ViewerInfo info;
  const int code = marker->GetViewerInfo(design, page, design->GetHierPath(), &info);
  // A marker without a LABEL is not named yet and stands for no trace.
  if (info.id == 0 || info.label.empty()) return -1;
  // A nonzero code leaves *out untouched; the missing id or label was ruled out first and gives -1
  // whatever the code.
  if (code != 0) return code;
  out->expression = info.expression;
  const char* colour = GetAttrValueById(marker->GetAttributes(), CAttribute::WK_COLOR);
  out->displayName = colour ? colour : "";
  out->kind = info.kind;
  return 0;
}

bool CMarkerTraces::IsFirstSideOfPair(CSchObject* marker) {
  CMarker* m = TracedMarker(marker);
  return m && m->GetKind() == MARKER_VOLTAGEDIFF;
}

void CMarkerTraces::BindToNet(CSchObject* marker, CSchPage* page, const char* netName) {
  CMarker* m = TracedMarker(marker);
  if (!m) return;
  m->SetName(page, netName);
  // A null netName marks the first side, "+"; the second side, given the first one's name, becomes
  // "-".
  if (m->GetKind() == MARKER_VOLTAGEDIFF) m->SetSide(netName ? "-" : "+");
}

std::string CMarkerTraces::NetName(CSchObject* marker) {
  CMarker* m = TracedMarker(marker);
  return m ? m->LabelledNetName() : std::string();
}

int CMarkerTraces::ChosenColour(std::string* name) {
  // Cleared first, so no old name survives when no chooser is set.
  name->clear();
  return chooser ? chooser(name) : CMarker::kNoColour;
}

void CMarkerTraces::Install(bool on) {
  if (on) {
    SetMarkerTraceSource(this);
    return;
  }
  // A source installed later by someone else stays in place.
  if (GetMarkerTraceSource() == this) SetMarkerTraceSource(nullptr);
}
