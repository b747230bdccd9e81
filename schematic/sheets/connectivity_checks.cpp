// The checks a page runs before it is netlisted: labels that cannot be
// read, buses and ports whose widths differ from what they meet, wires that
// are not members of the bus they touch, parts lying on each other and
// single-signal pins tied to multi-signal ones. Every finding is reported
// at its point of the page; nothing on the page changes.
//
// A junction end names its object and the member pairs it joins (see
// junction.h); the width a junction carries on a side is its number of
// pairs there.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/sheets/connectivity_report.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/port_instance.h"

namespace {

enum : int {
  kErcErrors = 2911,            // "ERC errors occurred"
  kErcWarnings = 2912,          // "ERC warnings occurred"
  kWireNotInBus = 2834,         // "Wire not in bus's list of signals"
  kBadBusLabel = 2835,          // "Acceptable bus labels must be A[0-5] or CLK,CLKA,CLKD"
  kWidthDiffers = 2836,         // "Bus is different width than connected pin or port"
  kWireLabelSeveral = 2825,     // "This label specifies more than one signal for a wire"
  kUnlabelledPort = 2908,       // "Unlabeled port."
  kUnlabelledBus = 2913,        // "Unlabeled bus"
  kBadPortLabel = 2914,         // "Port label format"
  kUnlabelledWire = 2915,       // "Unlabeled wire connected to a bus"
  kPartsOverlying = 2916,       // "Parts possibly overlying each other"
  kLoneBus = 2917,              // "Bus with no connections "
  kLonePort = 2918,             // "Port %s is not connected to anything"
  kWireOnBusPin = 2927,         // "Wire is connected to multi-signal pin of a port or part"
  kSingleOnMulti = 2933,        // "Single signal pin is connected to multi-signal pin of another part"
  kBusesJoined = 2934,          // "Directly connecting two different buses is not supported. ..."
  kSignalOrder = 2939,          // "Bus signal order is different than port signal order. ..."
};

// The findings of one check: its result follows them.
struct Findings {
  bool errors = false;
  bool warnings = false;
  int Result() const { return errors ? kErcErrors : warnings ? kErcWarnings : 0; }
};

// A junction seen from one of its objects: the far end, or nothing when
// the junction joins the object to itself or no longer counts.
struct Side {
  CJunctionEnd* near = nullptr;
  CJunctionEnd* far = nullptr;
};

bool Counts(const CSchObject* o, const CSchPage* page) {
  return !(o->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED)) && o->GetEditStamp() <= page->GetEditLevel();
}

Side SideOf(CJunction* j, CSchObject* self, const CSchPage* page) {
  Side side;
  if (!Counts(j, page)) return side;
  CJunctionEnd& a = j->End(0);
  CJunctionEnd& b = j->End(1);
  const bool atA = a.object && a.object->GetId() == self->GetId();
  const bool atB = b.object && b.object->GetId() == self->GetId();
  if (atA == atB) return side;  // the object meets itself, or is not an end
  side.near = atA ? &a : &b;
  side.far = atA ? &b : &a;
  if (!side.far->object) side = Side();
  return side;
}

// The junctions of an object that tie it to something else.
std::vector<std::pair<CJunction*, Side>> SidesOf(CSchObject* self, const CSchPage* page) {
  std::vector<std::pair<CJunction*, Side>> out;
  CPtrDList* list = self->GetConnectionList();
  if (!list) return out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    const Side side = SideOf(j, self, page);
    if (side.far) out.emplace_back(j, side);
  }
  return out;
}

char TypeOf(CSchObject* o) {
  CSymbol* symbol = o->GetSymbol();
  return symbol ? symbol->GetType() : 0;
}

bool IsMarker(CSchObject* o) { return TypeOf(o) == 'e'; }
bool IsPortType(char type) { return type == 'g' || type == 'h' || type == 'o'; }

// The name of the pin (or port) a junction end reaches; null when the end
// cannot be followed.
const char* PinNameAt(CJunctionEnd* end) {
  int found = 0;
  return end->object->GetPinName(end->FirstPin() < 0 ? 0 : end->FirstPin(), &found);
}

std::string BaseName(const char* name) {
  char buffer[256] = "";
  CopyBaseName(name ? name : "", buffer, sizeof buffer - 1);
  return buffer;
}

std::vector<CSchObject*> Live(CPageObjList* list, const CSchPage* page) {
  std::vector<CSchObject*> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CSchObject* o = static_cast<CSchObject*>(n->data);
    if (list->IsVisible(o, true) && Counts(o, page)) out.push_back(o);
  }
  return out;
}

}  // namespace

int CSchPage::CheckConnectivity() {
  const int results[4] = {CheckBuses(), CheckPorts(), CheckParts(), CheckWires()};
  for (int r : results)
    if (r == kErcErrors) return kErcErrors;
  for (int r : results)
    if (r) return r;
  return 0;
}

int CSchPage::CheckBuses() {
  Findings found;
  auto error = [&](int code, const std::string& text, const CSchPoint& at) {
    ReportOnPage(code, text, at, 0);
    found.errors = true;
  };
  auto warning = [&](int code, const std::string& text, const CSchPoint& at) {
    ReportOnPage(code, text, at, 1);
    found.warnings = true;
  };
  // Pairs of buses already reported as joined directly, by id.
  std::set<std::pair<unsigned long, unsigned long>> joined;
  for (CSchObject* o : Live(&m_buses, this)) {
    CNetObject* bus = dynamic_cast<CNetObject*>(o);
    if (!bus) continue;
    const char* label = bus->GetLabel();
    const bool labelled = label && *label;
    const auto sides = SidesOf(bus, this);
    const CSchPoint origin = *bus->GetPosition();
    if (!labelled && !sides.empty()) {
      error(kUnlabelledBus, FormatFinding(kUnlabelledBus, nullptr, nullptr), origin);
      continue;
    }
    const int members = labelled ? CountSignalsInName(label) : 0;
    if (labelled && members < 1) {
      error(kBadBusLabel, FormatFinding(kBadBusLabel, label, nullptr), origin);
      continue;
    }
    if (sides.empty()) {
      warning(kLoneBus, FormatFinding(kLoneBus, labelled ? label : nullptr, nullptr), origin);
      continue;
    }
    for (const auto& [j, side] : sides) {
      CSchObject* other = side.far->object;
      const CSchPoint at = *j->GetPosition();
      CNetObject* net = dynamic_cast<CNetObject*>(other);
      const int pairs = side.far->Count();
      if (!net) {
        if (IsMarker(other)) continue;
        int width = pairs;
        if (members == 1) {
          const char* pin = PinNameAt(side.far);
          if (pin && IsStarName(pin)) continue;
          width = pin ? CountSignalsInName(pin) : 0;
        }
        if (width != members) error(kWidthDiffers, FormatFinding(kWidthDiffers, label, nullptr), at);
        continue;
      }
      const char* otherName = net->GetLabel();
      bool differentBuses = false;
      if (pairs != 1) {
        differentBuses = pairs < members ? !BusContainsAll(label, otherName) : !BusContainsAll(otherName, label);
      } else if (!otherName || !*otherName) {
        error(kUnlabelledWire, FormatFinding(kUnlabelledWire, nullptr, nullptr), at);
      } else if (FindSignalInName(label, otherName) == -1) {
        if (PtrListHolds(&m_buses, net))
          differentBuses = true;
        else
          error(kWireNotInBus, FormatFinding(kWireNotInBus, otherName, nullptr), at);
      }
      if (!differentBuses) continue;
      // std::minmax would hand back references to the two temporaries.
      const unsigned long a = bus->GetId(), b = net->GetId();
      const std::pair<unsigned long, unsigned long> key(std::min(a, b), std::max(a, b));
      if (!joined.insert(key).second) continue;
      warning(kBusesJoined,
              FormatFinding(kBusesJoined, BaseName(otherName).c_str(), BaseName(label).c_str()), at);
    }
  }
  return found.Result();
}

int CSchPage::CheckPorts() {
  Findings found;
  for (CSchObject* o : Live(&m_ports, this)) {
    CPortInstance* port = dynamic_cast<CPortInstance*>(o);
    if (!port) continue;
    const char* label = port->GetLabel();
    const CSchPoint origin = *port->GetPosition();
    if (!label || !*label) {
      ReportOnPage(kUnlabelledPort, FormatFinding(kUnlabelledPort, nullptr, nullptr), origin, 0);
      found.errors = true;
      continue;
    }
    const int members = CountSignalsInName(label);
    if (members < 1) {
      ReportOnPage(kBadPortLabel, FormatFinding(kBadPortLabel, label, nullptr), origin, 0);
      found.errors = true;
      continue;
    }
    const auto sides = SidesOf(port, this);
    if (sides.empty()) {
      ReportOnPage(kLonePort, FormatFinding(kLonePort, label, nullptr), origin, 1);
      found.warnings = true;
      continue;
    }
    for (const auto& [j, side] : sides) {
      CSchObject* other = side.far->object;
      CNetObject* net = dynamic_cast<CNetObject*>(other);
      if (!net) {
        // Every pin but a marker's is measured, '*' pins too (their name
        // stands for one signal): only the bus check lets a '*' pin meet
        // a one-member bus unmeasured.
        const char* pin = PinNameAt(side.far);
        if (IsMarker(other)) continue;
        if ((pin ? CountSignalsInName(pin) : 0) != members) {
          ReportOnPage(kWidthDiffers, FormatFinding(kWidthDiffers, pin, nullptr), *j->GetPosition(), 0);
          found.errors = true;
        }
        continue;
      }
      const char* name = net->GetLabel();
      const int count = name ? CountSignalsInName(name) : 0;
      if (count <= 1 || count != members || BaseName(name) != BaseName(label)) continue;
      for (int k = 0; k < count; ++k) {
        char mine[256] = "", theirs[256] = "";
        if (!GetSignalInName(label, k, mine, sizeof mine) || !GetSignalInName(name, k, theirs, sizeof theirs)) break;
        if (CompareSignalNames(mine, theirs) == 0) continue;
        ReportOnPage(kSignalOrder, FormatFinding(kSignalOrder, nullptr, nullptr), *j->GetPosition(), 1);
        found.warnings = true;
        break;
      }
    }
  }
  return found.Result();
}

int CSchPage::CheckParts() {
  Findings found;
  int own = 0;
  std::set<CJunction*> walked;
  for (CSchObject* part : Live(&m_parts, this)) {
    const auto sides = SidesOf(part, this);
    for (const auto& [j, side] : sides) {
      if (!walked.insert(j).second) continue;
      CSchObject* other = side.far->object;
      if (dynamic_cast<CNetObject*>(other)) continue;
      if (other->GetSymbol() == part->GetSymbol() && *other->GetPosition() == *part->GetPosition() &&
          other->GetRotation() == part->GetRotation() && other->IsMirrored() == part->IsMirrored()) {
        ReportOnPage(kPartsOverlying, FormatFinding(kPartsOverlying, nullptr, nullptr), *j->GetPosition(), 1);
        found.warnings = true;
        // The part's other junctions are not looked at, from either part:
        // one report for a pair of stacked parts.
        for (const auto& rest : sides) walked.insert(rest.first);
        break;
      }
      const char type = TypeOf(other);
      if (IsPortType(type) || type == 'e') continue;
      const char* mine = PinNameAt(side.near);
      const char* theirs = PinNameAt(side.far);
      if (!mine || !theirs || IsStarName(mine) || IsStarName(theirs)) continue;
      const bool singleOnMember = side.near->Count() >= 1 && side.far->Count() >= 1 &&
                                  ((side.near->At(0)->signal == -1) != (side.far->At(0)->signal == -1));
      if (singleOnMember || CountSignalsInName(mine) != CountSignalsInName(theirs)) {
        ReportOnPage(kSingleOnMulti, FormatFinding(kSingleOnMulti, nullptr, nullptr), *j->GetPosition(), 1);
        found.warnings = true;
      }
    }
    const int result = part->CheckBlockPins(0, this);
    if (result && !own) own = result;
  }
  const int result = found.Result();
  if (result == kErcErrors) return result;
  return result ? result : own;
}

int CSchPage::CheckWires() {
  Findings found;
  for (CSchObject* o : Live(&m_wires, this)) {
    CNetObject* wire = dynamic_cast<CNetObject*>(o);
    if (!wire) continue;
    const char* label = wire->GetLabel();
    for (const auto& [j, side] : SidesOf(wire, this)) {
      CSchObject* other = side.far->object;
      int flag = 0;
      const char* name = other->GetPinName(side.far->FirstPin() < 0 ? 0 : side.far->FirstPin(), &flag);
      const int members = name ? CountSignalsInName(name) : 0;
      bool named = false;
      for (int k = 0; k < side.far->Count(); ++k)
        if (side.far->At(k) && side.far->At(k)->signal >= 0) named = true;
      const CSchPoint at = *j->GetPosition();
      if (members > 1 && !named && label && CountSignalsInName(label) > 1) {
        ReportOnPage(kWireLabelSeveral, FormatFinding(kWireLabelSeveral, label, nullptr), at, 0);
        found.errors = true;
      }
      if (side.far->Count() == 1 && !dynamic_cast<CNetObject*>(other) && !IsMarker(other) && members > 1) {
        ReportOnPage(kWireOnBusPin, FormatFinding(kWireOnBusPin, name, nullptr), at, 0);
        found.errors = true;
      }
    }
  }
  return found.Result();
}
