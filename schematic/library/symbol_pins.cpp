// The symbol's pins as a whole: lookups by name and number, the next pin's
// proposed name, replacing the pin array, ordering the pins around the
// body, laying a body out around them, the check before saving and the
// package made from their numbers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/textops.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"

// Answers questions about a symbol's pin array, reorders it, lays the body out around it and makes
// a package from it. The lookups walk the pins in array order and compare text without regard to
// case. ArrangePins ties the layout together: it measures the pins by side, replaces the body box,
// calls SortPins while the old positions still hold, then moves the pins and picks an origin.
// CheckPins reads the resulting positions, size and origin and changes none of them.
int ReportSymbolFailure(int code, const char* detail, const char* path);

namespace {

constexpr int kErrInvalidPinName = 3257;    // "Invalid pin name "
constexpr int kErrInvalidPinNumber = 3259;  // "Invalid pin number "
constexpr int kDuplicateName = 3275;        // "Duplicate pin name:"
constexpr int kDuplicateNumber = 3276;      // "Duplicate pin number: "
constexpr int kCoincident = 3277;           // "Coincident pin connection points: "
constexpr int kOffGrid = 3278;              // "Pins not integral grids from origin or not in bbox: "
constexpr int kNameTooFar = 3279;           // "Pin Name not within two grid space units of its pin : "

bool SameText(const char* a, const char* b) { return a && b && lstrcmpi(a, b) == 0; }

// Multiples of 10: the nearest (halves up) and the one at or below.
int RoundTo10(int v) { return static_cast<int>(std::floor((v + 5) / 10.0)) * 10; }
int FloorTo10(int v) { return static_cast<int>(std::floor(v / 10.0)) * 10; }

int W(const CSchRect& r) { return r.right - r.left; }
int H(const CSchRect& r) { return r.bottom - r.top; }

}  // namespace

// ---- lookups ----

int CSymbol::FindPinIndex(const char* name, int* index) const {
  for (int i = 0; i < GetPinCount(); ++i)
    if (SameText(GetPin(i)->GetName(), name)) {
      if (index) *index = i;
      return 0;
    }
  return kErrInvalidPinName;
}

int CSymbol::GetPinNameByNumber(const char* number, char* out, int size) const {
  if (GetPinCount() == 0 || !number || !*number) return kErrInvalidPinNumber;
  for (CSymbolPin* pin : *m_pins)
    if (SameText(pin->GetPinNumber(), number)) {
      // A matching pin without a name ends the search with the name error; later pins with the
      // same number are not tried.
      if (!pin->GetName()[0]) return kErrInvalidPinName;
      if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", pin->GetName());
      return 0;
    }
  return kErrInvalidPinNumber;
}

const char* CSymbol::GetPinNumber(int i) const {
  CSymbolPin* pin = GetPin(i);
  return pin ? pin->GetPinNumber() : nullptr;
}

bool CSymbol::HasPinNamed(const char* name) const { return name && FindPin(name) != nullptr; }

bool CSymbol::HasPinNumber(const char* number) const {
  if (!number) return false;
  for (CSymbolPin* pin : *m_pins)
    if (SameText(pin->GetPinNumber(), number)) return true;
  return false;
}

bool CSymbol::HasOtherPinNamed(const CSymbolPin* pin) const {
  if (!pin) return false;
  for (CSymbolPin* other : *m_pins)
    if (other != pin && SameText(other->GetName(), pin->GetName())) return true;
  return false;
}

bool CSymbol::HasOtherPinNumber(const CSymbolPin* pin) const {
  if (!pin || !pin->GetPinNumber()) return false;
  for (CSymbolPin* other : *m_pins)
    if (other != pin && SameText(other->GetPinNumber(), pin->GetPinNumber())) return true;
  return false;
}

char CSymbol::GetPinFloat(int i) const {
  CSymbolPin* pin = GetPin(i);
  return pin ? pin->GetFloat() : 'e';
}

char CSymbol::GetPinErc(int i) const {
  CSymbolPin* pin = GetPin(i);
  return pin ? pin->GetErc() : 'x';
}

int CSymbol::GetPinAttributes(int i, CPtrDList* list) const {
  if (!list) return 0;
  // The list owns its attributes, so the old ones are deleted before the nodes go. This comes
  // before the pin is looked up, so a bad index leaves an empty list and returns 0.
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  list->RemoveAll();
  CSymbolPin* pin = GetPin(i);
  if (!pin) return 0;
  CPtrDList* copies = list;
  pin->CopyUserAttributes(&copies);
  return 1;
}

// Takes the pin whose number ranks highest in natural order and increments both its name and its
// number. Of the numbers 2, 9 and 10 the 10 is taken, where plain text order would take 9. Nonzero
// means no full proposal.
int CSymbol::NextPinNames(char* name, int nameSize, char* number, int numberSize) const {
  if (!name || nameSize <= 0) return kErrInvalidPinName;
  const char* best = "0";
  const CSymbolPin* bestPin = nullptr;
  for (CSymbolPin* pin : *m_pins) {
    const char* value = pin->GetPinNumber();
    if (value && CompareNatural(value, best) > 0) {
      best = value;
      bestPin = pin;
    }
  }
  const char* baseName = bestPin ? bestPin->GetName() : "pin0";
  if (static_cast<int>(std::strlen(baseName)) >= nameSize) return 1;
  std::snprintf(name, static_cast<size_t>(nameSize), "%s", baseName);
  if (IncrementNameIndex(name, nameSize)) return 1;
  if (!number || numberSize <= 0) return 1;
  if (static_cast<int>(std::strlen(best)) >= numberSize) return 1;
  std::snprintf(number, static_cast<size_t>(numberSize), "%s", best);
  return IncrementNameIndex(number, numberSize);
}

// Takes over the given array. Without an AKO base the old array is freed with those of its pins
// that the new one lacks: old A, B, C and new B, D delete A and C. With a base the old array is
// left untouched.
void CSymbol::SetPins(std::vector<CSymbolPin*>* pins, CSymbolLibrary* library) {
  // Passing the array already in place must do nothing, as the code below would free it while it
  // is still in use.
  if (!pins || pins == m_pins) return;
  std::vector<CSymbolPin*>* old = m_pins;
  const bool derived = m_akoBase != nullptr;
  m_pins = pins;
  if (!derived) {
    for (CSymbolPin* pin : *old)
      if (std::find(pins->begin(), pins->end(), pin) == pins->end()) delete pin;
    delete old;
  }
  if (library) library->RebindAko(GetName(), this);
}

void CSymbol::DetachAllPins() { m_pins->clear(); }

// ---- ordering and layout ----

int CSymbol::GetPinSide(const CSymbolPin* pin) {
  if (!pin) return 1;
  switch (pin->GetDirection()) {
    // ArrangePins gives the numbers their meaning: 1 left, 2 bottom, 3 right, 4 top,
    // counterclockwise from the left.
    case 'd': return 4;
    case 'u': return 3;
    case 'v': return 2;
    default: return 1;
  }
}

// Sorts by side and then by position along it. Order 0 runs down or rightwards on every side;
// order 1 goes round the body counterclockwise; other values keep the array as it is.
void CSymbol::SortPins(int order) {
  if (m_pins->empty()) return;
  std::vector<CSymbolPin*> sorted(*m_pins);
  auto key = [order](const CSymbolPin* pin, int* side, int* along) {
    *side = GetPinSide(pin);
    const CSchPoint at = pin->GetLocalPosition();
    const bool vertical = *side == 1 || *side == 3;
    *along = vertical ? at.y : at.x;
    // Right and top are reversed for the round trip: right pins at y 10, 20, 30 come out as 30,
    // 20, 10, since y grows downwards.
    if (order == 1 && (*side == 3 || *side == 4)) *along = -*along;
  };
  if (order == 0 || order == 1)
    std::stable_sort(sorted.begin(), sorted.end(), [&](const CSymbolPin* a, const CSymbolPin* b) {
      int sa = 0, sb = 0, pa = 0, pb = 0;
      key(a, &sa, &pa);
      key(b, &sb, &pb);
      return sa != sb ? sa < sb : pa < pb;
    });
  *m_pins = std::move(sorted);
}

int CSymbol::ArrangePins(int square, int, int) {
  if (m_pins->empty()) return 0;
  struct Side {
    int count = 0;
    int length = 0;
    CSchRect box;
  };
  Side sides[5];
  int across = 0;
  for (CSymbolPin* pin : *m_pins) {
    Side& s = sides[GetPinSide(pin)];
    const CSchPoint at = pin->GetLocalPosition();
    // Shifting by minus its own position measures the pin as if it stood at zero, so the side's
    // union shows reach and not spread.
    const CSchPoint toZero(-at.x, -at.y);
    CSchRect box = pin->GetExtent(&toZero, nullptr, 0, 0);
    box.Normalize();
    if (s.count == 0) s.box = box; else s.box.Union(&box);
    ++s.count;
    s.length = std::max(s.length, pin->GetLength());
    across = GetPinSide(pin) == 1 || GetPinSide(pin) == 3 ? H(box) : W(box);
  }
  Side& left = sides[1];
  Side& bottom = sides[2];
  Side& right = sides[3];
  Side& top = sides[4];
  const int half = across / 2;
  // The height must hold what reaches in from top and bottom, or 10 units per pin on the fuller
  // vertical side. Three left pins 10 thick give 5 + 30 = 35, which rounds to 40 and leaves room
  // for pins 10, 20 and 30 below the top edge.
  int bodyHeight = std::max(H(top.box) + H(bottom.box) - top.length - bottom.length + half,
                            half + 10 * std::max(left.count, right.count));
  int bodyWidth = W(left.box) + W(right.box) + 10 * std::max(top.count, bottom.count) - left.length -
                  right.length + across;
  bodyHeight = RoundTo10(bodyHeight);
  bodyWidth = RoundTo10(bodyWidth);
  if (square) bodyHeight = bodyWidth = std::max(bodyHeight, bodyWidth);
  m_height = bodyHeight + top.length + bottom.length;
  m_width = bodyWidth + left.length + right.length;

  if (CGraphicItem* box = FindBodyBox(1)) {
    RemoveGraphic(box);
    delete box;
  }
  AddGraphic(new CBoxItem(left.length, top.length, m_width - right.length, m_height - bottom.length, DE_SYMBOLS));

  const int startY = top.length + 10;
  // Top and bottom pins start to the right of what the left pins reach: a reach of 37 with a half
  // of 5 gives 52, floored to 50.
  const int startX = FloorTo10(left.box.right + 10 + half);
  // Sorting must come before the moves, as its keys are the old positions; the counters below then
  // keep the pins' relative order on a side.
  SortPins(0);
  int placed[5] = {};
  for (CSymbolPin* pin : *m_pins) {
    const int side = GetPinSide(pin);
    const int n = placed[side]++;
    const int len = pin->GetLength();
    CSchPoint to;
    switch (side) {
      // The body end lies on the edge whatever the length: with a longest left pin of 30, one of
      // 20 starts at x 10.
      case 1: to = CSchPoint(left.length - len, startY + 10 * n); break;
      case 3: to = CSchPoint(m_width - right.length + len, startY + 10 * n); break;
      case 4: to = CSchPoint(startX + 10 * n, top.length - len); break;
      default: to = CSchPoint(startX + 10 * n, m_height - bottom.length + len); break;
    }
    pin->MoveTo(to);
  }
  // This stays the origin when no pin is visible. Otherwise the first visible pin on the left,
  // top, right or bottom, tried in that order, supplies it.
  m_origin = CSchPoint(0, 10);
  for (int side : {1, 4, 3, 2}) {
    auto it = std::find_if(m_pins->begin(), m_pins->end(),
                           [side](const CSymbolPin* p) { return !p->IsHidden() && GetPinSide(p) == side; });
    if (it != m_pins->end()) {
      m_origin = (*it)->GetLocalPosition();
      break;
    }
  }
  return 0;
}

// ---- the check before saving ----

int CSymbol::CheckPins(int grid, std::string* text) const {
  // The last name or number reported per problem bit.
  std::string last[5];
  bool found[5] = {};
  auto report = [&](int slot, int code, const char* what) {
    ReportSymbolFailure(code, what ? what : "", nullptr);
    found[slot] = true;
    last[slot] = what ? what : "";
  };
  enum { kGrid, kName, kFar, kPoint, kNumber };
  const int count = GetPinCount();
  for (int i = 0; i < count; ++i) {
    const CSymbolPin* a = GetPin(i);
    for (int j = i + 1; j < count; ++j) {
      const CSymbolPin* b = GetPin(j);
      if (SameText(a->GetName(), b->GetName())) report(kName, kDuplicateName, a->GetName());
      if (a->GetPinNumber() && b->GetPinNumber() && std::strcmp(a->GetPinNumber(), b->GetPinNumber()) == 0)
        report(kNumber, kDuplicateNumber, a->GetPinNumber());
      if (a->GetLocalPosition() == b->GetLocalPosition()) report(kPoint, kCoincident, a->GetName());
    }
  }
  for (int i = 0; i < count; ++i) {
    const CSymbolPin* pin = GetPin(i);
    if (pin->IsHidden()) continue;
    const CSchPoint at = pin->GetLocalPosition();
    const bool outside = at.x < 0 || at.x > m_width || at.y < 0 || at.y > m_height;
    // The grid counts from the origin, not from zero; pins left of or above it give negative
    // remainders, which the test against 0 handles. A grid of 0 or less turns this off, but not
    // the bounds test.
    const bool offGrid = grid > 0 && ((at.x - m_origin.x) % grid != 0 || (at.y - m_origin.y) % grid != 0);
    if (outside || offGrid) report(kGrid, kOffGrid, pin->GetName());
    // The name is measured from the pin's end on the body, where it sits.
    CSchPoint p, e;
    const CSchPoint zero;
    pin->GetEnds(&zero, nullptr, 0, 0, &p, &e);
    const int distance = pin->NameDistance(e);
    // The limit is one and a half grids, kept in integers: with grid 10 a distance of 15 passes
    // and 16 is reported. A negative distance is ignored.
    if (grid > 0 && distance >= 0 && 2 * distance > 3 * grid) report(kFar, kNameTooFar, pin->GetName());
  }
  // One bit is returned, not a sum: the first problem found in this order, with its last text. The
  // others have been reported by then.
  static constexpr struct {
    int slot;
    int bit;
  } kOrder[] = {{kGrid, 1}, {kName, 2}, {kFar, 16}, {kPoint, 8}, {kNumber, 4}};
  for (const auto& o : kOrder)
    if (found[o.slot]) {
      if (text) *text = last[o.slot];
      return o.bit;
    }
  if (text) text->clear();
  return 0;
}

// ---- the default package ----

int CSymbol::MakePackage(CPackageDef** out, const char* name, int keepGoing, int globalHidden, const char* gateType,
                         const char* packageType) const {
  if (out) *out = nullptr;
  auto package = std::make_unique<CPackageDef>(name ? name : GetName(), nullptr, nullptr);
  char gate[101];
  const CAttribute* gateAttr = FindAttrByName(&m_attributes, "GATETYPE", 0);
  // The symbol's own GATETYPE value wins over the argument, even when empty; text beyond 100
  // characters is cut.
  std::snprintf(gate, sizeof gate, "%s", gateAttr && gateAttr->GetValue() ? gateAttr->GetValue()
                                                                          : (gateType ? gateType : ""));
  package->AddGateType(gate);
  package->AddPkgType(packageType);
  for (CSymbolPin* pin : *m_pins) {
    if (!pin->GetName()[0]) continue;
    const char* number = pin->GetPinNumber();
    const bool global = globalHidden && pin->IsHidden();
    int err = global ? package->AddSharedPin(pin->GetName()) : package->AddPin(pin->GetName(), gate);
    if (err && !keepGoing) return err;
    // With keepGoing a pin that could not be added is passed over without its number, and the
    // result is still 0.
    if (!err && number) {
      err = global ? package->SetSharedPinNumber(pin->GetName(), number, packageType)
                   : package->SetPinNumbers(pin->GetName(), StringList{number}, gate, packageType);
      if (err && !keepGoing) return err;
    }
  }
  // Ownership passes to the caller here. On an early return, or with a null out, the package is
  // freed on leaving.
  if (out) *out = package.release();
  return 0;
}
