// Content put on a page without the user drawing it: parts placed in rows
// that fill the sheet (a schematic generated from a connectivity netlist),
// labelled ports placed on part pins so that equal labels connect, and the
// bias-point values of a solution shown on wires (node voltages) and part
// pins (pin currents).
#include <strings.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/ptrlist.h"
#include "platform/framework/cstring.h"
#include "schematic/design/design_seams.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/simulator_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {

constexpr int kSheetFull = 2900;
constexpr int kPartNotFound = 2901;     // "Part not found "
constexpr int kInvalidPinOffset = 2854;  // "Internal error - invalid pin offset"
constexpr char kGroundNode[] = "0";

// The page's drawing area in page coordinates.
void SheetArea(const CSchPage* page, int* width, int* height) { page->GetDrawingSize(width, height); }

// The box instance's symbol takes at p.
CSchRect BoxAt(CSchObject* instance, const CSchPoint& p) {
  CSchRect box;
  if (CSymbol* symbol = instance->GetSymbol()) symbol->GetPlacedExtent(&p, instance->GetRotation(), instance->IsMirrored(), &box);
  box.Normalize();
  return box;
}

bool Overlaps(const CSchRect& box, const CSchRect* titleBlock) {
  return titleBlock && CBox::Intersect(box, *titleBlock, nullptr);
}

void MoveTo(CSchObject* object, const CSchPoint& p) {
  const CSchPoint* at = object->GetPosition();
  const int delta[2] = {p.x - at->x, p.y - at->y};
  object->Move(delta);
}

// The hierarchical path of the page's schematic as text ("" at the top).
std::string PathText(CSchematic* design) {
  CString text;
  if (design) design->GetHierPath()->Format(&text);
  return static_cast<const char*>(text);
}

// A bias value attribute (name, value) shown with element, its text in the
// settings of the OFFSET element.
CAttribute* MakeBiasValue(const char* name, const char* value, int element) {
  auto* a = new CAttribute(name, value);
  int shown = 0, nameElement = 0, size = 100;
  char orientation = 'h', hAlign = 'l', vAlign = 'b';
  a->GetDisplayProps(&shown, &nameElement, &orientation, &hAlign, &vAlign, &size);
  a->SetDisplayProps(element, DE_OFFSET, orientation, hAlign, vAlign, size);
  return a;
}

// The net keeps one value per name: an existing bias value of that name
// takes the value, else the attribute is appended.
void ShowOnNet(CNetObject* net, const char* name, const char* value) {
  CPtrDList* list = net->GetAttributes();
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    if (a->IsProtected() && strcasecmp(a->GetName(), name) == 0) {
      a->SetValue(value);
      return;
    }
  }
  Append(list, MakeBiasValue(name, value, DE_SIM_VOLTAGES));
}

std::string WithoutBrackets(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '[' && c != ']') out += c;
  return out;
}

}  // namespace

int CSchPage::PlaceInRow(CSchObject* instance, CSchPoint* position, int horizontalGap, int verticalGap) {
  if (!instance || !position) return kSheetFull;
  int width = 0, height = 0;
  SheetArea(this, &width, &height);
  CSchRect titleBox;
  CSchRect* title = nullptr;
  if (CSchObject* block = FindTitleBlock()) {
    block->GetBounds(&titleBox);
    titleBox.Normalize();
    title = &titleBox;
  }
  CSchPoint p = *position;
  CSchRect box = BoxAt(instance, p);
  if (horizontalGap + box.right > width || Overlaps(box, title)) {
    // A new row below the lowest box of the row being filled.
    int lowest = 0;
    CObjFilterIter it(&m_parts, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      if (o->GetPosition()->y != p.y) continue;
      const CSchRect placed = BoxAt(o, *o->GetPosition());
      if (placed.bottom > lowest) lowest = placed.bottom;
    }
    p = CSchPoint(horizontalGap, verticalGap + lowest);
    box = BoxAt(instance, p);
    if (verticalGap + box.bottom > height || Overlaps(box, title)) return kSheetFull;
  }
  MoveTo(instance, p);
  instance->AttachToPage(this, 0);
  SetCurrentLevel(instance);
  *position = CSchPoint(horizontalGap + box.right, p.y);
  return 0;
}

int CSchPage::PlacePortAtPin(CSchObject* port, const char* net, const char* refdes, const char* pin) {
  if (!port || !refdes || !pin) return kPartNotFound;
  CPartBase* part = nullptr;
  CObjFilterIter it(&m_parts, 1);
  for (CSchObject* o = it.First(); o && !part; o = it.Next()) {
    const char* own = GetAttrValueById(o->GetAttributes(), CAttribute::WK_REFDES);
    if (own && std::strcmp(own, refdes) == 0) part = dynamic_cast<CPartBase*>(o);
  }
  if (!part) return kPartNotFound;
  CSymbol* symbol = part->GetSymbol();
  int index = -1;
  for (int i = 0; symbol && i < symbol->GetPinCount() && index < 0; ++i) {
    const char* name = symbol->GetPin(i)->GetName();
    if (name && strcasecmp(name, pin) == 0) index = i;
  }
  if (index < 0) return kInvalidPinOffset;
  CSchPoint end;
  if (int rc = part->GetPinPositionByIndex(index, &end)) return rc;

  const int orientation = symbol->GetPin(index)->GetAngle();
  for (int turned = 0; turned < orientation; turned += 900) port->RotateAbout(nullptr);
  if (orientation == 900) port->FlipAbout(nullptr);
  MoveTo(port, end);

  CAttribute* label = FindAttrById(port->GetAttributes(), CAttribute::WK_LABEL, 0);
  if (label) {
    label = label->CloneAttribute();
    label->SetAttrFlags(label->GetAttrFlags() & ~CAttribute::kSharedMask);
    label->SetValue(net ? net : "");
  } else {
    label = new CAttribute(CAttribute::WK_LABEL, net ? net : "", 13);
  }
  port->ApplyAttributeList(nullptr, label, this, m_schematic);
  port->AttachToPage(this, 0);
  SetCurrentLevel(port);
  return 0;
}

void CSchPage::ClearBiasValues() {
  for (CPageObjList* list : {&m_wires, &m_parts}) {
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) o->ClearSimulationValues();
  }
}

int CSchPage::ShowBiasValues(CBiasPointFile* solution) {
  if (!m_schematic) return 0;
  ClearBiasValues();
  const CAliasTable* aliases = m_schematic->Top()->aliasTable;
  const std::string path = PathText(m_schematic);

  CObjFilterIter wires(&m_wires, 1);
  for (CSchObject* o = wires.First(); o; o = wires.Next()) {
    auto* wire = dynamic_cast<CNetObject*>(o);
    const char* label = wire ? wire->GetLabel() : nullptr;
    if (!label || !*label || !aliases) continue;
    char node[256] = "";
    if (!aliases->FindNode((path + label).c_str(), node, sizeof node)) continue;
    // Ground is 0V whatever the file says; any other net shows every value
    // of its node, each named by its unit (a digital net its level "LVL").
    std::vector<std::pair<std::string, std::string>> values;
    if (std::string(node) == kGroundNode)
      ShowOnNet(wire, "V", "0V");
    else if (solution && solution->FindValues(node, &values))
      for (const auto& [unit, text] : values) ShowOnNet(wire, unit.c_str(), text.c_str());
  }

  if (!solution) return 0;
  CObjFilterIter parts(&m_parts, 1);
  for (CSchObject* o = parts.First(); o; o = parts.Next()) {
    auto* part = dynamic_cast<CPartBase*>(o);
    CSymbol* symbol = part ? part->GetSymbol() : nullptr;
    const char* refdes = part ? part->GetRefDes() : nullptr;
    if (!symbol || !refdes || !*refdes) continue;
    for (int i = 0; i < symbol->GetPinCount(); ++i) {
      CSymbolPin* pin = symbol->GetPin(i);
      const char* name = pin->GetName() ? pin->GetName() : "";
      // Pins tied to a global name by an "ipin(...)" attribute have no
      // current of their own.
      if (pin->IsHidden() || symbol->FindIpinAttribute(name)) continue;
      std::string key;
      ToSimulatorName(WithoutBrackets(path + refdes + ":" + name).c_str(), &key);
      // Every value of the pin's entry, each named by its unit.
      std::vector<std::pair<std::string, std::string>> pinValues;
      if (!solution->FindValues(key.c_str(), &pinValues)) continue;
      for (const auto& [unit, text] : pinValues) {
        CAttribute* shown = MakeBiasValue(unit.c_str(), text.c_str(), DE_SIM_CURRENTS);
        part->UpdatePinAttribute(i, shown);
        delete shown;
      }
    }
  }
  return 0;
}
