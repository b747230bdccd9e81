// The placed part: designator composition, package pin numbers, its page
// block records and the rows of the optimizer parameter part.
#include "schematic/sheets/part_instance.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/analysis/opt_params.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/target_record.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/snapshots.h"
#include "schematic/sheets/hierarchy_interface.h"
#include "schematic/sheets/page.h"

namespace {

constexpr int kErrCorruption = 2805;     // "Internal data corruption, "
constexpr int kErrBadPinOffset = 2860;   // "Internal error: bad pin offset in junction!"
constexpr int kErrNoPinNumber = 2909;    // "Pin number does not exist on the part"
constexpr int kErrRefDesBlank = 2921;    // "Reference designators can not have spaces in them"
constexpr int kErrCrossProbeBlock = 2943;

// A set bit here means the attribute is shared rather than the part's own. Code that wants to
// change such an attribute goes through a copy, and code that replaces one does not delete it.
constexpr std::uint32_t kOwnerBits = CAttribute::kSharedMask;
// The two bits that record how a designator got its value, by the user or by annotation.
// ComposeRefDes clears both before it sets a new state, so an old state does not linger beside the
// new one.
constexpr std::uint32_t kStateBits = CAttribute::kUserValue | CAttribute::kAnnotated;

// Plain comparisons keep this independent of the locale and valid for negative char values, which
// isspace does not accept.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Maps a missing attribute and a null value to "", so callers can dereference or compare the
// result without a test. A caller that must tell "missing" from "empty" has to look at the
// attribute itself, as GetStimulus does.
const char* ValueOf(const CAttribute* a) { return a && a->GetValue() ? a->GetValue() : ""; }

// A null list holds nothing, so callers need not test for one.
bool ListHas(CPtrDList* list, const void* item) { return list && IndexOf(list, item) >= 0; }

// The two pin names of a SWAP value; false when the value does not hold two.
bool SplitSwap(const char* value, std::string* first, std::string* second) {
  // For "A,  B" the first scan stops at the comma and gives "A", the comma is stepped over, the
  // blanks are skipped and the rest gives "B". A single blank serves as the separator too, so "A
  // B" gives the same pair.
  const char* p = value;
  while (*p && IsBlank(*p)) ++p;
  const char* start = p;
  while (*p && !IsBlank(*p) && *p != ',') ++p;
  if (!*p) return false;  // the separator must be there
  first->assign(start, static_cast<std::size_t>(p - start));
  ++p;
  while (*p && IsBlank(*p)) ++p;
  start = p;
  while (*p && !IsBlank(*p) && *p != ',') ++p;
  second->assign(start, static_cast<std::size_t>(p - start));
  // The output strings may already be changed when false is returned, so callers use them only
  // after true.
  return !first->empty() && !second->empty();
}

// The pin name of an attribute named "PIN(name)"; false for other names.
bool PinAssignmentName(const char* attrName, std::string* pin) {
  // The prefix matches in any letter case: "pin(CLK)" yields "CLK", while "PIN()" and a name
  // without the closing bracket yield false.
  if (strncasecmp(attrName, "PIN(", 4) != 0) return false;
  const char* close = std::strchr(attrName + 4, ')');
  if (!close || close == attrName + 4) return false;
  pin->assign(attrName + 4, static_cast<std::size_t>(close - attrName - 4));
  // Names of 100 characters or more are refused, although the output string has been filled by
  // then.
  return pin->size() < 100;
}

// COMPONENT, else PART, with SOURCE appended; empty when neither is set.
std::string PackageNameOf(CPtrDList* attributes) {
  const char* component = attributes ? GetAttrValueById(attributes, CAttribute::WK_COMPONENT) : nullptr;
  if (!component || !*component) component = attributes ? GetAttrValueById(attributes, CAttribute::WK_PART) : nullptr;
  // Past this point the list cannot be null, because a non-empty name can only have come from it.
  // That is why the SOURCE lookup needs no test.
  if (!component || !*component) return std::string();
  std::string name = component;
  const char* source = GetAttrValueById(attributes, CAttribute::WK_SOURCE);
  // SOURCE is appended with no separator: COMPONENT "7400" and SOURCE "N" give "7400N".
  if (source) name += source;
  return name;
}

}  // namespace

// Builds a part that is on no page yet; Clone and NewEditCopy start from it. Methods that go
// through m_page therefore test it for null.
CPartInstance::CPartInstance(const char* name, CSymbol* symbol)
    : CPartBase(name, symbol), m_package(nullptr), m_owned(nullptr), m_page(nullptr) {}
CPartInstance::CPartInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y,
                             unsigned long id, CSchPage* page)
    : CPartBase(name, symbol, orientation, x, y, id), m_package(nullptr), m_owned(nullptr), m_page(page) {}

// Frees the list object for the other occurrences' attributes but not the package, which other
// parts may point to as well.
CPartInstance::~CPartInstance() {
  m_package = nullptr;
  if (m_owned) m_owned->RemoveAll();
  delete m_owned;
}

// The base copy comes first, and if it fails its code is returned before anything of this class is
// copied. The package pointer is shared with the source, not duplicated.
int CPartInstance::CopyFrom(CSchPage* page, const CPartInstance& other) {
  if (int code = CPartBase::CopyFrom(page, other)) return code;
  m_package = other.m_package;
  if (other.m_owned) {
    if (!m_owned) m_owned = new CPtrDList;
    // The same attribute pointers go into both lists, so neither part may treat the entries as its
    // alone.
    for (CPtrDListNode* n = other.m_owned->GetHead(); n; n = n->next) m_owned->AddTail(n->data);
  }
  // Package pin numbers are taken over by index, which makes sense only if the source has exactly
  // as many pins as this part.
  const int count = GetPinCount();
  if (m_pins && other.m_pins && other.m_pins->GetCount() == count)
    for (int i = 0; i < count; ++i) (*m_pins)[i].SetPackagePin((*other.m_pins)[i].packagePin);
  return 0;
}

int CPartInstance::OpenChild(CSchematic* schematic, const char* view, CSchematic** out) {
  if (!out) return 1;
  const int code = OpenImplementation(schematic, view, out);
  // Makes "no error, but nothing opened" a failure: code 0 with a null child returns 1, while a
  // nonzero code is passed on unchanged. A result of 0 thus means *out can be used.
  return *out || code ? code : 1;
}
int CPartInstance::ReleaseChild(CSchematic** child) {
  // The caller's pointer is cleared after the release, so a second call with the same variable
  // does nothing.
  if (child && *child) GetSchematicList()->Release(child, 1);
  if (child) *child = nullptr;
  return 0;
}
void CPartInstance::ResolveImplementationFile(const char* name, CPathName* out) {
  ResolveImplementationPath(this, name, out);
}

// A view without its own implementation falls back to the symbol's default one, and so does a null
// view. Asking for "DEFAULT" by name does not fall back, so null then means that this view has no
// entry.
const char* CPartInstance::GetImplementation(const char* view) {
  if (!m_symbol) return nullptr;
  const char* text = view ? m_symbol->GetImplementation(view) : nullptr;
  if (!text && !(view && strcasecmp(view, "DEFAULT") == 0)) text = m_symbol->GetDefaultImplementation();
  return text;
}

int CPartInstance::IsOptimizerPart() const { return m_symbol && m_symbol->GetType() == 'r'; }

// ---- attributes ----

CAttribute* CPartInstance::Attr(int index) const {
  return m_attributes ? FindAttrById(m_attributes, index, 0) : nullptr;
}

// Gives callers an attribute they may change without touching a shared one. The create argument
// matters only when the attribute is missing: a shared one is replaced by a private copy even with
// create 0. Use the returned pointer from then on, not one fetched earlier.
CAttribute* CPartInstance::OwnAttr(int index, int create) {
  CAttribute* a = Attr(index);
  if (!a) {
    if (!create) return nullptr;
    a = new CAttribute(index, "", 13);
    a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
    Append(EnsureAttributes(), a);
    return a;
  }
  if (!(a->GetAttrFlags() & kOwnerBits)) return a;
  return PrivateCopyOf(a);
}

// Rebuilds REFDES from its parts: IMPL "AMP", PKGREF "U3" and GATE "B" give "AMP_U3B", and without
// IMPL the result is "U3B". State 0 derives the user or annotated mark from PKGREF and GATE;
// another value dictates it. REFDES is replaced by a new object, so pointers to it fetched before
// the call must be fetched again.
void CPartInstance::ComposeRefDes(int state) {
  CAttribute* pkgref = Attr(CAttribute::WK_PKGREF);
  CAttribute* refdes = Attr(CAttribute::WK_REFDES);
  if (!pkgref || !refdes) return;
  std::string text;
  const char* impl = ValueOf(Attr(CAttribute::WK_IMPL));
  // Names that IsXilinxName recognises add no prefix to the designator.
  if (*impl && !IsXilinxName(impl)) text = std::string(impl) + "_";
  text += ValueOf(pkgref);
  if (CAttribute* gate = Attr(CAttribute::WK_GATE)) text += ValueOf(gate);
  // Kept in a local because the old REFDES may be deleted below, and this decides whether it may
  // be.
  const std::uint32_t flags = refdes->GetAttrFlags();
  // An equal text alone is not enough to stop when a state was asked for: REFDES must already
  // carry that state, otherwise it is rewritten just to change its flags.
  if ((state == 0 || (flags & static_cast<std::uint32_t>(state))) && text == ValueOf(refdes)) return;

  // The change is made on a clone because the attribute found may belong to the symbol, where an
  // edit would show in other parts too.
  CAttribute* copy = refdes->CloneAttribute();
  if (!copy) return;
  // Without the owner bits the clone counts as the part's own, so later calls may delete it.
  std::uint32_t bits = copy->GetAttrFlags() & ~(kOwnerBits | CAttribute::kChangeable | CAttribute::kInstance);
  bits &= ~kStateBits;
  if (state) {
    bits |= static_cast<std::uint32_t>(state) & kStateBits;
  } else {
    CAttribute* gate = Attr(CAttribute::WK_GATE);
    // One user-set piece is enough: with an annotated PKGREF and a GATE typed by the user, the
    // whole designator counts as the user's.
    const bool user = (pkgref->GetAttrFlags() & CAttribute::kUserValue) ||
                      (gate && (gate->GetAttrFlags() & CAttribute::kUserValue));
    bits |= user ? CAttribute::kUserValue : CAttribute::kAnnotated;
  }
  copy->SetAttrFlags(bits);
  copy->SetValue(text.c_str());
  // The old entry leaves the list before the new one is appended, so a lookup by id does not find
  // the outdated designator first.
  RemoveItem(m_attributes, refdes);
  // A symbol's attribute stays the symbol's; the part's own old one goes.
  if (!(flags & kOwnerBits)) delete refdes;
  Append(m_attributes, copy);
}

// The gate has to be stored first, because both the designator and the pin numbers are worked out
// from it. Null text stores an empty gate. The result is the pin lookup's code.
int CPartInstance::SetGate(const char* text) {
  CAttribute* gate = OwnAttr(CAttribute::WK_GATE, 1);
  if (gate) gate->SetValue(text ? text : "");
  ComposeRefDes(0);
  return UpdatePinNumbers(0);
}

int CPartInstance::SetPackageReference(const char* text) {
  CAttribute* pkgref = OwnAttr(CAttribute::WK_PKGREF, 1);
  if (!pkgref) return 0;
  pkgref->SetValue(text ? text : "");
  // Marks the reference as annotated and no longer the user's. Renumber relies on this: it leaves
  // references with kUserValue alone and may replace this one later.
  pkgref->SetAttrFlags((pkgref->GetAttrFlags() & ~(kOwnerBits | CAttribute::kUserValue)) | CAttribute::kAnnotated);
  ComposeRefDes(kProgramAssigned);
  return 0;
}

// Works in two passes: the package gives the numbers for the present type and gate, then SWAP and
// PIN(name) attributes override them in list order. Call it after a change to any of these
// attributes. Without a package nothing changes and 0 is returned.
int CPartInstance::UpdatePinNumbers(int redraw) {
  if (!m_package || !m_symbol || !m_pins) return 0;
  // The part is erased before its numbers change, while the old text can still be worked out, and
  // drawn again at the end.
  if (redraw) Erase(nullptr);
  int result = 0;
  // The symbol and the pin array can differ in length, so the loops stay within the shorter one.
  const int count = std::min(GetPinCount(), m_pins->GetCount());
  const char* pkgType = ValueOf(Attr(CAttribute::WK_PKGTYPE));
  // With a type set, each call starts from the package's own numbers, so a SWAP below acts on
  // fresh numbers and not on ones swapped by an earlier call.
  if (*pkgType) {
    const char* gate = ValueOf(Attr(CAttribute::WK_GATE));
    const char* gateType = ValueOf(Attr(CAttribute::WK_GATETYPE));
    for (int i = 0; i < count; ++i) {
      CSymbolPin* pin = m_symbol->GetPin(i);
      std::string number;
      const int code = m_package->GetPinNumber(pkgType, gate, pin ? pin->GetName() : "", &number,
                                               *gateType ? gateType : nullptr);
      if (code) {
        // A pin that cannot be found gets an empty number and the loop goes on, so the other pins
        // are still numbered. If several fail, the last code is the one returned.
        result = code;
        number.clear();
      }
      (*m_pins)[i].SetPackagePin(number.c_str());
    }
  }
  for (CPtrDListNode* n = m_attributes ? m_attributes->GetHead() : nullptr; n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    std::string pinName;
    if (a->GetIndex() == CAttribute::WK_SWAP && (a->GetAttrFlags() & CAttribute::kWellKnown)) {
      std::string first, second;
      if (!SplitSwap(ValueOf(a), &first, &second)) continue;
      CSymbolPin* p1 = m_symbol->FindPin(first.c_str());
      CSymbolPin* p2 = m_symbol->FindPin(second.c_str());
      int i1 = -1, i2 = -1;
      // Turns the two symbol pins into array indexes. An index stays -1 when the pin lies beyond
      // the shared count, and the swap is then skipped.
      for (int i = 0; i < count; ++i) {
        if (m_symbol->GetPin(i) == p1 && i1 < 0) i1 = i;
        if (m_symbol->GetPin(i) == p2 && i2 < 0) i2 = i;
      }
      if (!p1 || !p2 || i1 < 0 || i2 < 0) continue;
      // Both numbers are copied before either is set, since the first SetPackagePin would
      // overwrite a value still needed. With A on 1 and B on 2, SWAP "A,B" leaves A on 2 and B on
      // 1.
      std::string n1 = (*m_pins)[i1].packagePin ? (*m_pins)[i1].packagePin : "";
      std::string n2 = (*m_pins)[i2].packagePin ? (*m_pins)[i2].packagePin : "";
      (*m_pins)[i1].SetPackagePin(n2.c_str());
      (*m_pins)[i2].SetPackagePin(n1.c_str());
    } else if (PinAssignmentName(a->GetName(), &pinName)) {
      // An attribute naming a pin the symbol does not have changes no number.
      if (CSymbolPin* p = m_symbol->FindPin(pinName.c_str()))
        for (int i = 0; i < count; ++i)
          if (m_symbol->GetPin(i) == p) {
            (*m_pins)[i].SetPackagePin(ValueOf(a));
            break;
          }
      // Shown neither as name nor as value, wherever it came from.
      if (!(a->GetAttrFlags() & kOwnerBits)) HideSimulationValue(a);
    }
  }
  if (redraw) Draw(nullptr);
  return result;
}

// Offers choices for GATE and PKGTYPE; other names leave the list empty. The output is cleared
// before the package is tested, so old entries do not survive an early return.
int CPartInstance::GetAttributeChoices(const char* name, std::vector<std::string>* out) {
  if (!out) return 0;
  out->clear();
  if (!m_package || !name) return 0;
  if (strcasecmp(name, "GATE") == 0) {
    const char* gateType = ValueOf(Attr(CAttribute::WK_GATETYPE));
    m_package->GetGates(*gateType ? gateType : nullptr, out);
  } else if (strcasecmp(name, "PKGTYPE") == 0) {
    std::string list;
    int count = 0;
    m_package->GetTypeList(&list, &count);
    std::size_t start = 0;
    // Cuts the list at its commas: in "DIP14,SO14" the comma is at 5, so "DIP14" is added, start
    // becomes 6, and "SO14" is added before the loop ends. An empty list adds nothing.
    while (!list.empty() && start <= list.size()) {
      const std::size_t comma = list.find(',', start);
      out->push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return static_cast<int>(out->size());
}

void CPartInstance::Renumber(unsigned long id, AnnotationContext* context) {
  m_id = id;
  CAttribute* pkgref = Attr(CAttribute::WK_PKGREF);
  // The id above changes in any case, but the designator stays when there is no annotation context
  // or when the user set the reference.
  if (!context || (pkgref && (pkgref->GetAttrFlags() & CAttribute::kUserValue))) return;
  std::string pattern;
  // A shared PKGREF still holds the pattern to number from. The part's own may already hold an
  // assigned designator such as "U3", so the symbol's REFDES is used instead.
  if (pkgref && (pkgref->GetAttrFlags() & kOwnerBits))
    pattern = ValueOf(pkgref);
  else if (m_symbol)
    pattern = ValueOf(FindAttrById(m_symbol->GetAttributes(), CAttribute::WK_REFDES, 0));
  std::string name;
  context->NextUnusedDesignator(pattern.c_str(), name);
  SetPackageReference(name.c_str());
}

// Looks at the package numbers alone, in any letter case. It does not fall back to the symbol's
// numbers as GetPinNumber does.
int CPartInstance::UsesPinNumber(const char* text) {
  if (!text || !m_pins) return 0;
  for (int i = 0; i < m_pins->GetCount(); ++i)
    if ((*m_pins)[i].packagePin && strcasecmp((*m_pins)[i].packagePin, text) == 0) return 1;
  return 0;
}

// The package's number comes first and the symbol's own number is the fallback. Null means that
// the index is out of range or that the pin has no number.
const char* CPartInstance::GetPinNumber(int pin) {
  if (pin < 0) return nullptr;
  if (m_pins && pin < m_pins->GetCount() && (*m_pins)[pin].packagePin) return (*m_pins)[pin].packagePin;
  if (!m_symbol || pin >= m_symbol->GetPinCount()) return nullptr;
  CSymbolPin* p = m_symbol->GetPin(pin);
  return p ? p->GetPinNumber() : nullptr;
}

// A return of 0 means the pin exists, not that it is connected: *out stays null when no junction
// ends on it. The first pin with this number decides, and the comparison is case sensitive.
int CPartInstance::FindPinConnection(const char* number, CSchObject** out) {
  if (out) *out = nullptr;
  if (!number) return kErrNoPinNumber;
  const int count = GetPinCount();
  for (int i = 0; i < count; ++i) {
    const char* own = GetPinNumber(i);
    if (!own || std::strcmp(own, number) != 0) continue;
    for (CPtrDListNode* n = m_junctions ? m_junctions->list.GetHead() : nullptr; n; n = n->next) {
      CJunction* j = static_cast<CJunction*>(n->data);
      for (int e = 0; e < 2; ++e) {
        // A junction can start or finish at the part, so both ends are tested. The pin must match
        // as well, as other junctions of the same part are in this list.
        const CJunctionEnd& end = j->End(e);
        if (end.object == this && end.FirstPin() == i) {
          if (out) *out = j->FindOtherEnd(this);
          return 0;
        }
      }
    }
    return 0;
  }
  return kErrNoPinNumber;
}

bool CPartInstance::NamesForeignOccurrence(const CPathAttribute* a) const {
  // The key's part after the design's own position: more levels than this
  // part's own page and id name an occurrence below it.
  CPathAttribute probe(a->GetPath(), "", "");
  char title[CPathAttribute::kMaxPath + 1] = "";
  // A part without a page, or on a page without a design, is tested against an empty title.
  if (CSchematic* design = m_page ? m_page->GetSchematic() : nullptr) design->GetTitleText(title, sizeof title);
  probe.StartsWith(title);
  return probe.HasMoreLevels() != 0;
}

// Takes an attribute in and retires the one it replaces. Values for an occurrence below this part
// are set aside in m_owned and do not affect it. Otherwise the newcomer takes over the old one's
// look, and the old one is withdrawn, kept or deleted. Callers must not use a pointer to the old
// attribute afterwards.
int CPartInstance::AddAttribute(CAttribute* a) {
  if (!a) return 0;
  if (a->IsPathAttribute() && NamesForeignOccurrence(static_cast<CPathAttribute*>(a))) {
    if (!m_owned) m_owned = new CPtrDList;
    // The test keeps an attribute that is passed in twice from being listed twice.
    if (!PtrListHolds(m_owned, a)) m_owned->AddTail(a);
    return 0;
  }
  CPtrDList* list = EnsureAttributes();
  // Well-known attributes are matched by index and others by name, so each kind replaces its own
  // predecessor.
  CAttribute* old = (a->GetAttrFlags() & CAttribute::kWellKnown) ? FindAttrById(list, a->GetIndex(), 0)
                                                                  : FindAttrByName(list, a->GetName(), 0);
  if (old && old != a) {
    a->CopyTextProps(old);
    const std::uint32_t keep = CAttribute::kChangeable | CAttribute::kInstance;
    // These two flags describe the attribute's place on the part rather than its value, so they
    // come from the old one, whether set or clear.
    a->SetAttrFlags((a->GetAttrFlags() & ~keep) | (old->GetAttrFlags() & keep));
    RemoveItem(list, old);
    if (old->IsPathAttribute()) {
      // A newer value of the same occurrence withdraws the older one.
      auto* older = static_cast<CPathAttribute*>(old);
      older->SetInactive(true);
      CTarget* record = older->GetRecord();
      // A new value that uses the same record must keep it, so the record is marked deleted only
      // when the newcomer does not share it.
      if (record && (!a->IsPathAttribute() || static_cast<CPathAttribute*>(a)->GetRecord() != record))
        record->deleted = 1;
    } else if (a->IsPathAttribute() || (old->GetAttrFlags() & kOwnerBits)) {
      // Hidden while the occurrence value shows; written with the part.
      if (!m_replaced) m_replaced = new CPtrDList;
      Append(m_replaced, old);
    } else {
      // Reached when a plain value replaces a plain one of the part's own; nothing needs it any
      // more.
      delete old;
    }
  }
  if (!ListHas(list, a)) Append(list, a);
  // For an attribute without kWellKnown the index is not compared, and -1 keeps it from triggering
  // the updates below.
  const int index = (a->GetAttrFlags() & CAttribute::kWellKnown) ? a->GetIndex() : -1;
  if (index == CAttribute::WK_PKGREF || index == CAttribute::WK_GATE) ComposeRefDes(0);
  if (index == CAttribute::WK_PKGREF || index == CAttribute::WK_GATE || index == CAttribute::WK_PKGTYPE ||
      index == CAttribute::WK_COMPONENT || index == CAttribute::WK_SWAP)
    UpdatePinNumbers(0);
  return 0;
}

// REFDES cannot be removed, because ComposeRefDes does nothing without one; the refusal returns 1.
// Other attributes are only unlinked, not deleted, so the caller still has the object to deal
// with.
int CPartInstance::RemoveAttribute(CAttribute* a) {
  if (!a || !m_attributes) return 0;
  if ((a->GetAttrFlags() & CAttribute::kWellKnown) && a->GetIndex() == CAttribute::WK_REFDES) return 1;
  RemoveItem(m_attributes, a);
  return 0;
}

int CPartInstance::ValidateAttribute(CAttribute* a) {
  // Only PKGREF is restricted, and a blank anywhere in it counts: "U 3" is refused, while an empty
  // reference passes.
  if (a && (a->GetAttrFlags() & CAttribute::kWellKnown) && a->GetIndex() == CAttribute::WK_PKGREF)
    for (const char* p = ValueOf(a); *p; ++p)
      if (IsBlank(*p)) return kErrRefDesBlank;
  return 0;
}

int CPartInstance::CheckAttributeValue(CAttribute* a, int, int* out) {
  if (out) *out = 0;
  return ValidateAttribute(a);
}

int CPartInstance::RestoreReplacedAttributes() {
  if (m_owned) m_owned->RemoveAll();
  const int result = CPartBase::RestoreReplacedAttributes();
  // The attributes put back may include GATE, PKGTYPE or SWAP, so the numbers have to be worked
  // out again once the base has restored them.
  UpdatePinNumbers(0);
  return result;
}

int CPartInstance::CommitReplacedAttributes() {
  if (m_owned) m_owned->RemoveAll();
  delete m_owned;
  // Cleared because AddAttribute creates the list again on demand and tests this pointer to
  // decide.
  m_owned = nullptr;
  return CPartBase::CommitReplacedAttributes();
}

int CPartInstance::GetStimulus(char* name, int size, int* pin, char* type, int typeSize) {
  // An empty STIMULUS still makes a stimulus part: one still to be named.
  const CAttribute* attr = Attr(CAttribute::WK_STIMULUS);
  if (!attr) return 0;
  const char* stimulus = ValueOf(attr);
  if (name && size > 0) std::snprintf(name, static_cast<std::size_t>(size), "%s", stimulus);
  const char* stimType = ValueOf(Attr(CAttribute::WK_STIMTYPE));
  // A missing or empty STIMTYPE is reported as "ANALOG". Text too long for the buffer is cut but
  // still terminated.
  if (type && typeSize > 0) std::snprintf(type, static_cast<std::size_t>(typeSize), "%s", *stimType ? stimType : "ANALOG");
  if (pin) {
    *pin = -1;
    // Reports the first pin that is not hidden; the value stays -1 when there is none.
    for (int i = 0; m_symbol && i < m_symbol->GetPinCount(); ++i) {
      int hidden = 0;
      m_symbol->GetPinInfo(i, &hidden, nullptr);
      if (!hidden) {
        *pin = i;
        break;
      }
    }
  }
  return 1;
}

int CPartInstance::GetOccurrenceKey(char* out, int size) {
  if (!out || size <= 0) return 1;
  char title[512] = "";
  CSchematic* design = m_page ? m_page->GetSchematic() : nullptr;
  if (design) design->GetTitleText(title, sizeof title);
  const int page = m_page ? m_page->GetPageNumber() : 0;
  // Title "TOP", page 2 and id 17 give "TOP2;17:". A part without a page uses an empty title and
  // page 0.
  const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s%d;%lu%c", title, page, m_id, ':');
  // A key that does not fit returns 1; the buffer then holds a cut key that must not be used.
  return (n < 0 || n >= size) ? 1 : 0;
}

// Returns 1 when text was written. On 0 the code tells the cases apart: kErrCrossProbeBlock for a
// block, and 0 when there is no reference or no room for it.
int CPartInstance::GetLayoutComponentText(char* out, int size, int* code) {
  if (code) *code = 0;
  // Any implementation (not only DEFAULT or PCB) makes the part a block
  // unless its layout implementation is a primitive.
  if (m_symbol && m_symbol->GetViews() && m_symbol->GetViews()->GetCount() > 0) {
    const char* pcb = m_symbol->GetImplementation("PCB");
    if (!pcb || pcb[0] != '*') {
      if (code) *code = kErrCrossProbeBlock;
      return 0;
    }
  }
  const char* pkgref = ValueOf(Attr(CAttribute::WK_PKGREF));
  if (!*pkgref || !out || size <= 0) return 0;
  const int n = std::snprintf(out, static_cast<std::size_t>(size), "COMPONENT %s", pkgref);
  // The terminator needs room too: "COMPONENT U3" has 12 characters, so a size of 12 fails and 13
  // works. The cut text is emptied so that no partial designator gets out.
  if (n < 0 || n >= size) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

// ---- package ----


CPackageDef* CPartInstance::FindPackage(CPackageLibraryList* libraries, const char* name) {
  if (!libraries) return nullptr;
  // An explicit name wins; otherwise the name is composed from the attributes.
  const std::string wanted = name && *name ? std::string(name) : PackageNameOf(m_attributes);
  if (wanted.empty()) return nullptr;
  int error = 0;
  return libraries->FindPackage(wanted.c_str(), &error, 1, nullptr);
}

// Works in a fixed order: reference, package, type, gate, then pin numbers and designator, as each
// step reads what the earlier ones stored. No package found is not an error: it returns 0 with
// m_package null. Other results come from the gate lookup or the pin numbering.
int CPartInstance::AssignPackage(CPackageLibraryList* libraries, const char* fixedType) {
  if (m_symbol && m_symbol->GetType() == 'c') return 0;
  // PKGREF becomes the part's own; a new or copied one takes the designator.
  CAttribute* pkgref = Attr(CAttribute::WK_PKGREF);
  if (!pkgref || (pkgref->GetAttrFlags() & kOwnerBits)) {
    CAttribute* own = OwnAttr(CAttribute::WK_PKGREF, 1);
    // The reference starts from the present designator, so a part that had none of its own keeps
    // its name.
    if (own) own->SetValue(ValueOf(Attr(CAttribute::WK_REFDES)));
  }
  const std::string name = PackageNameOf(m_attributes);
  // Cleared before the lookup so that the previous package does not stay in use when the name is
  // empty.
  m_package = nullptr;
  if (!libraries || name.empty()) return 0;
  m_package = FindPackage(libraries, name.c_str());
  // Gives the part an empty PKGTYPE to be filled in later, unless it has one or is marked as
  // simulation only.
  auto addEmptyType = [this] {
    if (Attr(CAttribute::WK_SIMULATIONONLY) || Attr(CAttribute::WK_PKGTYPE)) return;
    CAttribute* type = OwnAttr(CAttribute::WK_PKGTYPE, 1);
    if (type) type->SetAttrFlags(type->GetAttrFlags() | CAttribute::kInstance);
  };
  if (!m_package) {
    addEmptyType();
    return 0;
  }
  char defaultType[128] = "";
  // The type the package class priorities prefer, else the package's first.
  const bool haveDefault =
      !fixedType &&
      m_package->GetTypeName(defaultType, sizeof defaultType, PackageClassPriorities(), true) == 0 &&
      defaultType[0];
  if (fixedType || haveDefault) {
    CAttribute* type = Attr(CAttribute::WK_PKGTYPE);
    // A type the part already owns is kept, even when fixedType is given; only a missing or shared
    // one is set here.
    if (!type || (type->GetAttrFlags() & kOwnerBits)) {
      // Remembered now because the next statement overwrites the pointer it depends on.
      const bool created = !type;
      type = OwnAttr(CAttribute::WK_PKGTYPE, 1);
      if (type) {
        if (created) type->SetAttrFlags(type->GetAttrFlags() | CAttribute::kInstance);
        type->SetValue(fixedType ? fixedType : defaultType);
      }
    }
  } else {
    addEmptyType();
  }
  int result = 0;
  std::string firstGate;
  const char* gateType = ValueOf(Attr(CAttribute::WK_GATETYPE));
  result = m_package->GetGateName(0, &firstGate, *gateType ? gateType : nullptr);
  if (!result && !firstGate.empty()) {
    CAttribute* gate = Attr(CAttribute::WK_GATE);
    if (!gate) {
      gate = OwnAttr(CAttribute::WK_GATE, 1);
      if (gate) gate->SetAttrFlags(gate->GetAttrFlags() | CAttribute::kInstance);
    }
    // This sets a GATE that was already present to the first gate as well, not just a newly
    // created one.
    result = SetGate(firstGate.c_str());
  }
  // Needed when the package gave no gate name, because SetGate has not run then and the numbers
  // are still those from before.
  UpdatePinNumbers(0);
  ComposeRefDes(kProgramAssigned);
  return result;
}

// ---- optimizer rows ----

namespace {
// Keeps "missing" (null) apart from "empty" (""). The row number completes the name: pattern
// "tol%d" with row 3 looks up "tol3".
const char* RowValue(CPtrDList* list, const char* pattern, int row) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, row);
  CAttribute* a = list ? FindAttrByName(list, name, 0) : nullptr;
  return a ? ValueOf(a) : nullptr;
}
const char* OrZero(const char* v) { return v && *v ? v : "0"; }
}  // namespace

int CPartInstance::ReadOptParams(COptParamList* list) {
  if (!IsOptimizerPart() || !list) return 1;
  list->DeleteAll();
  for (int row = 1; row <= 8; ++row) {
    const char* name = RowValue(m_attributes, "name%d", row);
    // The first missing or empty name ends the list, so rows after a gap are not read.
    // WriteOptParams fills the rows without gaps for this reason.
    if (!name || !*name) break;
    // Enabled only when the enable attribute holds something: an empty one
    // is a row the user switched off.
    const char* enable = RowValue(m_attributes, "enable%d", row);
    list->Add(std::make_unique<COptParam>(name, enable && *enable ? 1 : 0,
                                          OrZero(RowValue(m_attributes, "initval%d", row)),
                                          OrZero(RowValue(m_attributes, "curval%d", row)),
                                          OrZero(RowValue(m_attributes, "loval%d", row)),
                                          OrZero(RowValue(m_attributes, "hival%d", row)),
                                          OrZero(RowValue(m_attributes, "tol%d", row))));
  }
  return 0;
}

// Changes an attribute that exists and never adds one. The comparison ignores case, so "1k" and
// "1K" count as equal and nothing is written. Returns 1 only when a new value was applied.
int CPartInstance::SetAttributeIfDifferent(const char* name, const char* value) {
  CAttribute* a = (m_attributes && name) ? FindAttrByName(m_attributes, name, 0) : nullptr;
  if (!a || strcasecmp(ValueOf(a), value ? value : "") == 0) return 0;
  // The part's own copy with the new value replaces it the way any edited
  // attribute does, so that an occurrence row keeps its record in step.
  CAttribute* own = a->CloneAttribute();
  if (!own) return 0;
  // The clone starts with the original's flags, so the shared marks must go before it can count as
  // the part's own.
  own->SetAttrFlags(own->GetAttrFlags() & ~(CAttribute::kSharedMask | CAttribute::kTakenOver));
  own->SetValue(value ? value : "");
  ApplyAttributeList(nullptr, own, m_page, nullptr);
  return 1;
}

int CPartInstance::WriteOptParams(const COptParamList& list) {
  if (!IsOptimizerPart()) return 1;
  int changed = 0;
  char name[32];
  // Collects whether any row changed, which decides below whether the design is marked as
  // modified.
  auto set = [&](const char* pattern, int row, const char* value) {
    std::snprintf(name, sizeof name, pattern, row);
    changed |= SetAttributeIfDifferent(name, value);
  };
  int row = 1;
  // Rows count from 1 and the list from 0, hence At(row - 1). Entries beyond the eighth are not
  // written.
  for (; row <= list.Count() && row <= 8; ++row) {
    const COptParam* p = list.At(row - 1);
    set("name%d", row, p->name.c_str());
    set("curval%d", row, p->currentValue.c_str());
    set("initval%d", row, p->initialValue.c_str());
    set("enable%d", row, p->enabled ? "Y" : "");
    set("loval%d", row, p->lowerLimit.c_str());
    set("hival%d", row, p->upperLimit.c_str());
    set("tol%d", row, p->tolerance.c_str());
  }
  // Continues where the first loop stopped: after 3 parameters, rows 4 to 8 are blanked. Without
  // this, old names would be read back as extra parameters.
  for (; row <= 8; ++row) {
    set("name%d", row, "");
    set("curval%d", row, "");
    set("initval%d", row, "");
    set("enable%d", row, "Y");
    set("loval%d", row, "");
    set("hival%d", row, "");
    set("tol%d", row, "");
  }
  // Writing back identical values leaves the page and the design unmarked, so it does not lead to
  // a needless save.
  if (changed) {
    if (m_page) m_page->SetModified(0);
    CSchematic* design = m_page ? m_page->GetSchematic() : nullptr;
    if (design) {
      design->SetModified(0);
      design->SetFlags(design->GetFlags() | DESIGN_FILE_MODIFIED);
      design->SetDirty(1);
    }
  }
  return 0;
}

// ---- page ----

void CPartInstance::MarkParamsToWrite(CSchPage* page) {
  CSchematic* design = page ? page->GetSchematic() : nullptr;
  // The request is set on the top design, not on the one that owns the page.
  if (design) design->Top()->SetFlags(design->Top()->GetFlags() | DESIGN_FILE_WRITE_PARAMS);
}

// A part is numbered through its package reference; its REFDES follows.
void CPartInstance::SetId(unsigned long id, CSchematic* design) {
  // Without a design there is no annotation context, so only the id changes and the designator
  // stays.
  Renumber(id, design ? design->GetAnnotationContext() : nullptr);
}

int CPartInstance::SetRefDes(const char* text) {
  // The base call must come first, since SetPackageReference then composes REFDES again with the
  // gate: text "U3" on gate "B" ends as "U3B".
  CPartBase::SetRefDes(text);
  return SetPackageReference(text);
}

int CPartInstance::AttachToPage(CSchPage* page, int mode) {
  UpdatePinNumbers(0);
  // The page is stored before the part is inserted, so that code run by the insertion can already
  // reach it. The page must not be null here.
  m_page = page;
  if (IsOptimizerPart()) MarkParamsToWrite(page);
  return page->InsertPart(this, mode, 0);
}

CSchObject* CPartInstance::Clone() {
  CPartInstance* copy = new CPartInstance(GetSymbolName(), m_symbol);
  copy->CopyInstanceFrom(this);
  // The clone points to the same package and gets the pin numbers as they stand, so no new package
  // lookup is needed.
  copy->m_package = m_package;
  const int count = GetPinCount();
  if (copy->m_pins && m_pins && copy->m_pins->GetCount() == count && m_pins->GetCount() == count)
    for (int i = 0; i < count; ++i) (*copy->m_pins)[i].SetPackagePin((*m_pins)[i].packagePin);
  return copy;
}

CSchObject* CPartInstance::NewEditCopy(CSchPage* page) {
  CPartInstance* copy = new CPartInstance(GetSymbolName(), m_symbol);
  // CopyFrom can fail partway; the half-filled copy is then deleted and the caller gets null.
  if (copy->CopyFrom(page, *this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

CSchObject* CPartInstance::NewSnapshot(int make) {
  if (!make) return nullptr;
  CPartSnapshot* snapshot = new CPartSnapshot;
  snapshot->SetIdFrom(this);
  return snapshot;
}

void* CPartInstance::AddToPageList(CSchPage* page) { return page->GetPartList()->AddTail(this); }

// ---- records ----

int CPartInstance::WriteConnections(CManagedFile* stream, void* endPointer) {
  // The pointer must refer to a CJunctionEnd, as the cast does not check it. A null one gives pin
  // -1 and so ends in kErrBadPinOffset.
  const CJunctionEnd* end = static_cast<const CJunctionEnd*>(endPointer);
  const int pin = end ? end->FirstPin() : -1;
  if (!m_symbol || pin < 0 || pin >= m_symbol->GetPinCount()) return kErrBadPinOffset;
  CSymbolPin* symbolPin = m_symbol->GetPin(pin);
  const char* name = symbolPin && symbolPin->GetName() ? symbolPin->GetName() : "";
  // A single connection takes one line: "+ p 17 CLK" for pin CLK of part 17, or "+ i" if the pin
  // is hidden. With two or more, "+ P" is followed by one line per signal.
  if (end->Count() < 2) {
    int hidden = 0;
    m_symbol->GetPinInfo(pin, &hidden, nullptr);
    return stream->Printf(hidden ? "+ i %lu %s%s" : "+ p %lu %s%s", m_id, name, "\n");
  }
  if (int code = stream->Printf("+ P %lu %s%s", m_id, name, "\n")) return code;
  int result = 0;
  for (int k = 0; k < end->Count(); ++k) {
    const PinSignal* pair = end->At(k);
    // A bad pair is skipped and remembered, so the remaining signals are still written before the
    // error is returned. A failed write, in contrast, ends the method at once.
    if (!pair || pair->signal < 0) {
      result = kErrCorruption;
      continue;
    }
    char signal[101] = "";
    // A name starting with '*' is written whole for each signal instead of being split into its
    // members.
    if (name[0] == '*') {
      std::snprintf(signal, sizeof signal, "%s", name);
    } else if (!GetSignalInName(name, pair->signal, signal, 100)) {
      signal[0] = 0;
      result = kErrCorruption;
    }
    if (int code = stream->Printf(" %s%s", signal, "\n")) return code;
  }
  return result;
}

// Completes the base read in order: own package reference, package, pin numbers, designator, and
// last the optimizer rows. The page must be set beforehand, because the package libraries are
// reached through it.
char* CPartInstance::Read(CManagedFile* reader, char* line, int size, int* error) {
  char* next = CPartBase::Read(reader, line, size, error);
  // The package reference is the part's own from now on; a part read
  // without one takes its designator.
  CAttribute* refdes = Attr(CAttribute::WK_REFDES);
  CAttribute* pkgref = Attr(CAttribute::WK_PKGREF);
  if (refdes && (!pkgref || (pkgref->GetAttrFlags() & kOwnerBits))) {
    CAttribute* own = OwnAttr(CAttribute::WK_PKGREF, 1);
    if (own) own->SetValue(ValueOf(refdes));
    pkgref = own;
  }
  // Cleared whether the reference came from the record or was created just above, where OwnAttr
  // sets the flag on a new attribute.
  if (pkgref) pkgref->SetAttrFlags(pkgref->GetAttrFlags() & ~CAttribute::kInstance);
  CSchematic* design = m_page ? m_page->GetSchematic() : nullptr;
  // The lookup is made only if the attributes name a package; otherwise m_package keeps its value.
  if (design && design->packageLibraries && !PackageNameOf(m_attributes).empty())
    m_package = FindPackage(design->packageLibraries);
  UpdatePinNumbers(0);
  ComposeRefDes(0);
  // The optimizer's latest values replace the rows read; a refused second
  // part keeps its rows (the page reader reports nothing for it).
  if (next && IsOptimizerPart() && m_page && m_page->GetSchematic()) m_page->GetSchematic()->LoadOptParams(this);
  return next;
}

int CPartInstance::Write(CManagedFile* stream) {
  const int code = CPartBase::Write(stream);
  // The optimizer rows are saved only after the part itself was written without error.
  if (!code && IsOptimizerPart() && m_page && m_page->GetSchematic()) m_page->GetSchematic()->SaveOptParams(this);
  return code;
}

CGraphicItem* CPartInstance::GetOutlineItem() { return nullptr; }
// Hands the line back unchanged and takes nothing from the stream, so the caller goes on with the
// same line.
char* CPartInstance::ReadInstanceRecord(CSchPage*, CManagedFile*, char* line, int, int*) { return line; }
int CPartInstance::ProcessChildView(const char*, char*, int) { return 0; }
