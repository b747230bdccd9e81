// The symbol's attribute and implementation lists as the editor changes
// them: removing, the attributes a symbol type needs, hidden-pin values,
// copies in and out, and choosing an implementation.
#include <cstdio>
#include <cstring>

#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/symedit/symbol.h"

namespace {

CAttribute* AttrAt(CPtrDListNode* n) { return static_cast<CAttribute*>(n->data); }

// The list must own its attributes: they are deleted first, then RemoveAll drops the nodes.
// Deleting an attribute leaves its node intact, so n->next can still be read.
void DeleteEntries(CPtrDList* list) {
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete AttrAt(n);
  list->RemoveAll();
}

// The target receives new objects in the order of the source. What it held before is deleted, so
// pointers to its old entries are dead afterwards.
void CopyEntries(CPtrDList* to, const CPtrDList& from) {
  DeleteEntries(to);
  for (CPtrDListNode* n = from.GetHead(); n; n = n->next) to->AddTail(new CAttribute(*AttrAt(n)));
}

ImplementationChooser g_chooser = nullptr;

// No implementation at all: an empty value or the placeholder "*".
bool IsNoImplementation(const char* value) { return !value || !*value || lstrcmpi(value, "*") == 0; }

constexpr int kErrNoViews = 3240;  // "No views "

}  // namespace

// Hands back the chooser that was installed, so that a caller can restore it later. While it is
// null, ChooseImplementation answers -1 for a symbol with two or more views.
ImplementationChooser SetImplementationChooser(ImplementationChooser chooser) {
  ImplementationChooser previous = g_chooser;
  g_chooser = chooser;
  return previous;
}

// The argument describes what to look for; the entry found in the list is what gets unlinked and
// deleted. A caller that passed the list's own entry must not use it afterwards. Answers 0 when an
// attribute went, 1 for null or no match.
int CSymbol::RemoveAttribute(CAttribute* attr) {
  if (!attr) return 1;
  CAttribute* match = FindMatchingAttr(&m_attributes, attr, 0);
  if (!match) return 1;
  RemoveItem(&m_attributes, match);
  delete match;
  return 0;
}

void CSymbol::EnsureTypeAttributes() {
  // One required attribute: created when missing (flag 0x10, then the
  // extra set and cleared bits), given its index when it is the symbol's
  // own; inherited attributes stay as they are.
  auto ensure = [this](int index, const char* value, int display, std::uint32_t set, std::uint32_t clear) {
    const CWellKnownAttr* row = CAttribute::WellKnownRow(index);
    CAttribute* a = FindAttrByName(&m_attributes, row->name, 0);
    if (!a) {
      a = new CAttribute(index, value, display);
      // The clear bits are applied last, so they win over both the constructor's flags and the set
      // bits.
      a->SetAttrFlags((a->GetAttrFlags() | CAttribute::kFromSymbol | set) & ~clear);
      m_attributes.AddTail(a);
    }
    if (!(a->GetAttrFlags() & CAttribute::kNotWritten)) {
      a->Recognize(nullptr, nullptr);
      a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kWellKnown);
    }
    return a;
  };
  auto label = [&] {
    ensure(CAttribute::WK_LABEL, "", 0, CAttribute::kChangeable | CAttribute::kWellKnown | CAttribute::kInstance, 0);
  };
  auto component = [&] {
    ensure(CAttribute::WK_REFDES, "U?", DE_REFDES, 0, 0);
    CAttribute* part = ensure(CAttribute::WK_PART, "", DE_SYMNAMES, 0, CAttribute::kChangeable);
    // A part attribute of the symbol still at (0,0) is moved 10 units past the symbol's height:
    // with a height of 20 it lands at (0,30). One placed elsewhere keeps its position.
    if (part->GetAttrFlags() & CAttribute::kFromSymbol && part->GetPosition()->x == 0 &&
        part->GetPosition()->y == 0)
      part->SetPosition(CSchPoint(0, m_height + 10));
    ensure(CAttribute::WK_MODEL, "", 0, 0, CAttribute::kChangeable);
    ensure(CAttribute::WK_TEMPLATE, "", 0, 0, CAttribute::kChangeable);
  };
  switch (m_type) {
    case 'e': ensure(CAttribute::WK_MARKERTYPE, "NODE", 0, 0, 0); break;
    case 'g':
    case 'o': label(); break;
    case 'h':
      ensure(CAttribute::WK_ERC, "", DE_ATTRIBUTES, CAttribute::kChangeable | CAttribute::kInstance, 0);
      label();
      break;
    case 's':
      ensure(CAttribute::WK_SIMULATIONONLY, "", DE_ATTRIBUTES, 0, CAttribute::kChangeable);
      component();
      break;
    case 'p': component(); break;
    default: break;
  }
}

// Pin "VCC" is kept under the name "ipin(VCC)". An existing entry is changed or removed in place,
// a missing one is created unless remove is set, and a null value is stored as an empty text.
void CSymbol::SetIpinAttribute(const char* pinName, const char* value, bool remove) {
  if (!pinName) return;
  char name[160];
  std::snprintf(name, sizeof name, "ipin(%s)", pinName);
  if (CAttribute* a = FindAttrByName(&m_attributes, name, 0)) {
    if (remove) {
      RemoveItem(&m_attributes, a);
      delete a;
    } else {
      a->SetValue(value ? value : "");
    }
    return;
  }
  if (remove) return;
  CAttribute* a = new CAttribute(name, value ? value : "");
  a->SetElementPair(0, a->GetLastElement());
  a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kFromSymbol);
  a->GetAttrRef().SetDefaults(&GetDisplayMap().GetItem(0).m_attrs);
  m_attributes.AddTail(a);
}

void CSymbol::CopyAttributesTo(CPtrDList* attributes, CPtrDList* implementations) const {
  if (attributes) CopyEntries(attributes, m_attributes);
  if (implementations) CopyEntries(implementations, m_views);
}

// Takes over the attributes themselves, not copies: the pointers move to the symbol and the
// caller's list is emptied without deleting them. Null just clears the symbol's attributes.
void CSymbol::SetAttributes(CPtrDList* list) {
  DeleteEntries(&m_attributes);
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) m_attributes.AddTail(n->data);
  list->RemoveAll();
}

int CSymbol::AddGraphicsOf(const CSymbol& other, std::vector<CGraphicItem*>* selection) {
  // Adding a symbol to itself would append to the very list being walked.
  if (&other == this) return 0;
  int count = 0;
  for (CGraphicItem* g : *other.m_graphics) {
    CGraphicItem* copy = g->Clone();
    if (!copy) continue;
    m_graphics->push_back(copy);
    if (selection) {
      copy->SetStateWord(copy->GetStateWord() | 1);
      selection->push_back(copy);
      ++count;
    }
  }
  return count;
}

// Answers 0 with the choice, kErrNoViews when there is nothing to choose, or -1 when no valid pick
// was made. The value is cleared even on failure, while view is written on success alone. A single
// view is taken without asking the chooser.
int CSymbol::ChooseImplementation(std::string* value, char* view, int viewSize) const {
  if (value) value->clear();
  const int count = m_views.GetCount();
  CAttribute* chosen = nullptr;
  if (count == 0) return kErrNoViews;
  if (count == 1) {
    chosen = AttrAt(m_views.GetHead());
    if (chosen->GetValue() && std::strcmp(chosen->GetValue(), "*") == 0) return kErrNoViews;
  } else {
    // The pick is an index from 0, so with three views 2 is the last valid one.
    const int pick = g_chooser ? g_chooser(m_views) : -1;
    if (pick < 0 || pick >= count) return -1;
    CPtrDListNode* n = m_views.GetHead();
    for (int i = 0; i < pick; ++i) n = n->next;
    chosen = AttrAt(n);
  }
  if (value) *value = chosen->GetValue() ? chosen->GetValue() : "";
  if (view && viewSize > 0) std::snprintf(view, static_cast<size_t>(viewSize), "%s", chosen->GetName());
  return 0;
}

bool CSymbol::HasImplementation() const {
  for (CPtrDListNode* n = m_views.GetHead(); n; n = n->next)
    if (!IsNoImplementation(AttrAt(n)->GetValue())) return true;
  return false;
}
