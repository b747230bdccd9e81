// The simulation marker's class, defaults and page attachment.
#include "schematic/netlist/marker.h"

#include <strings.h>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/snapshots.h"
#include "schematic/sheets/page.h"

namespace {

const char* const kKindNames[] = {"NODE", "CURRENT", "VOLTAGEDIFF", "VIEWPOINT", "DEVICE"};

// Takes the attribute of that well-known index out of list. An edit
// copy's list begins with the attributes it shares with the object it
// copies (up to the list's front mark): such an attribute stays the other
// object's, and the mark moves to the one before it, so that the copy
// still knows which of its attributes are not its own to delete.
void RemoveAttributeById(CPtrDList* list, int index) {
  if (!list) return;
  bool inFront = list->GetFrontMark() != nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    const bool shared = inFront;
    if (n->data == list->GetFrontMark()) inFront = false;
    int id = -1;
    if (!a->GetWellKnownIndex(&id) || id != index) continue;
    if (list->GetFrontMark() == a) list->SetFrontMark(n->prev ? n->prev->data : nullptr);
    CPtrDListCursor c{n};
    list->RemoveAt(c);
    if (!shared && !(a->GetAttrFlags() & CAttribute::kSharedMask)) delete a;
    return;
  }
}

}  // namespace

const char* CMarker::KindName(int kind) { return kind >= 0 && kind < 5 ? kKindNames[kind] : nullptr; }

CMarker::CMarker(const char* symbolName, CSymbol* symbol, int kind) : CPartBase(symbolName, symbol) {
  InitMarker(kind, true);
}
CMarker::CMarker(const char* symbolName, CSymbol* symbol) : CPartBase(symbolName, symbol) { InitMarker(0, false); }
CMarker::CMarker(const char* symbolName, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id)
    : CPartBase(symbolName, symbol, orientation, x, y, id) {
  InitMarker(0, false);
}
CMarker::~CMarker() = default;

void CMarker::InitMarker(int kind, bool addType) {
  CPtrDList* list = EnsureAttributes();
  if (addType && KindName(kind) && !FindAttrById(list, CAttribute::WK_MARKERTYPE, 0))
    Append(list, new CAttribute(CAttribute::WK_MARKERTYPE, KindName(kind), 13));
  if (!FindAttrById(list, CAttribute::WK_PROBEVAR, 0)) Append(list, new CAttribute(CAttribute::WK_PROBEVAR, "", 13));
}

char* CMarker::Read(CManagedFile* reader, char* line, int size, int* error) {
  char* next = CPartBase::Read(reader, line, size, error);
  // The default went in first; when the record brought its own, the list
  // holds two and the default goes, so reading and saving never adds one.
  if (CPtrDList* list = m_attributes) {
    CPtrDListNode* first = nullptr;
    int count = 0;
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (a->GetIndex() != CAttribute::WK_PROBEVAR) continue;
      if (!first) first = n;
      ++count;
    }
    if (count > 1) {
      delete static_cast<CAttribute*>(first->data);
      CPtrDListCursor cursor{first};
      list->RemoveAt(cursor);
    }
  }
  return next;
}

int CMarker::GetKind() {
  const char* type = GetAttrValueById(m_attributes, CAttribute::WK_MARKERTYPE);
  if (!type) return MARKER_NODE;
  for (int i = 0; i < 5; ++i)
    if (strcasecmp(type, kKindNames[i]) == 0) return i;
  return MARKER_NODE;
}

void CMarker::SetColour(int rgb, const char* name) {
  m_colour = rgb;
  if (!name || !*name || strcasecmp(name, "None") == 0) return;
  CPtrDList* list = EnsureAttributes();
  RemoveAttributeById(list, CAttribute::WK_COLOR);
  Append(list, new CAttribute(CAttribute::WK_COLOR, name, 13));
}

void CMarker::ClearColour() {
  m_colour = kNoColour;
  RemoveAttributeById(m_attributes, CAttribute::WK_COLOR);
}

int CMarker::AttachToPage(CSchPage* page, int) { return page ? page->AddMarker(this, nullptr, 0) : 0; }
int CMarker::DetachFromPage(CSchPage* page, int) { return page ? page->RemoveMarker(this) : 0; }
int CMarker::ReattachToPage(CSchPage* page, int) { return page ? page->AddMarker(this, nullptr, 1) : 0; }

CSchObject* CMarker::Clone() {
  CMarker* copy = new CMarker(GetSymbolName(), GetSymbol());
  if (copy->CopyInstanceFrom(this)) {
    delete copy;
    return nullptr;
  }
  copy->m_colour = m_colour;
  return copy;
}

CSchObject* CMarker::NewEditCopy(CSchPage* page) {
  CMarker* copy = new CMarker(GetSymbolName(), GetSymbol());
  if (page && copy->CopyFrom(page, *this)) {
    delete copy;
    return nullptr;
  }
  copy->m_colour = m_colour;
  copy->m_state1 = m_state1;
  copy->m_state2 = m_state2;
  return copy;
}

void* CMarker::AddToPageList(CSchPage* page) { return page ? page->GetMarkerList()->AddTail(this) : nullptr; }

void CMarker::AddToSelection(CPtrDList* selection, int) {
  if (!selection) return;
  auto* tracker = new SchObjectTracker;
  GetExtent(&tracker->bounds);
  tracker->object = this;
  tracker->selected = GetSelectionState() == 1 ? 1 : 0;
  selection->AddTail(tracker);
}

CSchObject* CMarker::NewSnapshot(int make) {
  if (!make) return nullptr;
  CMarkerSnapshot* snapshot = new CMarkerSnapshot;
  snapshot->SetIdFrom(this);
  return snapshot;
}

int CMarker::Draw(const CSchRect* clip) {
  CSymbol* symbol = GetSymbol();
  if (!symbol || !GetAttrValueById(m_attributes, CAttribute::WK_COLOR) ||
      !GetDisplayMap().GetItem(DE_MARKER).IsVisible())
    return CPartBase::Draw(clip);
  // The symbol is drawn through a spare element that lends it the colour
  // for this one drawing.
  CDisplayElement& spare = GetDisplayMap().GetItem(DE_OBSOLETE_SIM_CURRENT);
  const COLORREF kept = spare.m_attrs.m_lineColor;
  spare.m_attrs.m_lineColor = static_cast<COLORREF>(m_colour);
  if (!clip || BoundsVisible(clip))
    symbol->DrawPlaced(&m_position, m_rotation, m_mirror, clip, DE_OBSOLETE_SIM_CURRENT, nullptr);
  if (m_attributes) DrawAllPlaced(m_attributes, &m_position, AttributeOrigin(), m_rotation, m_mirror, clip, 1);
  spare.m_attrs.m_lineColor = kept;
  return 0;
}
