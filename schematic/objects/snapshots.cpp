// Snapshot classes and pin descriptions.
#include "schematic/objects/snapshots.h"

#include "schematic/sheets/page.h"

// ---- pin descriptions ----

CPinSpec::CPinSpec(const char* name, int type) : m_name(name ? name : ""), m_type(type) {}
CPinSpec::~CPinSpec() = default;

namespace {
// A null list counts as empty. The letter must match exactly, so a description of type 'I' is not
// counted as an input.
int CountPinsOfType(CPtrDList* list, int type) {
  int count = 0;
  for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next)
    if (static_cast<CPinSpec*>(n->data)->GetType() == type) ++count;
  return count;
}
}  // namespace

int CountInputPins(CPtrDList* list) { return CountPinsOfType(list, 'i'); }
int CountOutputPins(CPtrDList* list) { return CountPinsOfType(list, 'o'); }
int CountBidirectionalPins(CPtrDList* list) { return CountPinsOfType(list, 'b'); }

void DeletePinSpecs(CPtrDList* list) {
  if (!list) return;
  // The head is fetched afresh each time because its node has just been removed. The description
  // is deleted before its node goes, as the node holds the pointer to it. The list object itself
  // stays with the caller.
  while (CPtrDListNode* n = list->GetHead()) {
    delete static_cast<CPinSpec*>(n->data);
    CPtrDListCursor c{n};
    list->RemoveAt(c);
  }
}

// ---- the placed part's snapshot ----

CPartSnapshot::CPartSnapshot() : CSnapshotOf<CPartInstance>(nullptr, nullptr) { AddFlags(SCHOBJ_SNAPSHOT); }

// Without a page the answer is 1, the same value SetIdFrom gives for a null object; otherwise the
// page's own answer is passed on.
int CPartSnapshot::AttachToPage(CSchPage* page, int mode) { return page ? page->InsertPart(this, mode, 1) : 1; }
int CPartSnapshot::DetachFromPage(CSchPage* page, int) { return page ? page->RemovePart(this) : 1; }
// Takes nothing from this object, not even the id. Use NewEditCopy where the copy must stand for
// the same object.
CSchObject* CPartSnapshot::Clone() { return new CPartSnapshot; }

// The copy gets this object's id and is otherwise as the constructor leaves it, so undo can match
// it by id but finds no name, symbol or placement in it. It is not put in a page list here; that
// takes AddToPageList or AttachToPage.
CSchObject* CPartSnapshot::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CPartSnapshot* copy = new CPartSnapshot;
  copy->SetIdFrom(this);
  return copy;
}

// Appends straight to the page's list and does not go through InsertPart. Nothing here checks
// whether the object is already listed, so a second call would list it twice. The result is what
// AddTail returns, or null without a page.
void* CPartSnapshot::AddToPageList(CSchPage* page) { return page ? page->GetPartList()->AddTail(this) : nullptr; }

// ---- the placed port's snapshot ----

CPortSnapshot::CPortSnapshot() : CSnapshotOf<CPortInstance>(nullptr, nullptr) { AddFlags(SCHOBJ_SNAPSHOT); }

int CPortSnapshot::AttachToPage(CSchPage* page, int mode) { return page ? page->InsertPort(this, mode) : 1; }
int CPortSnapshot::DetachFromPage(CSchPage* page, int) { return page ? page->RemovePort(this) : 1; }
CSchObject* CPortSnapshot::Clone() { return new CPortSnapshot; }

CSchObject* CPortSnapshot::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CPortSnapshot* copy = new CPortSnapshot;
  copy->SetIdFrom(this);
  return copy;
}

void* CPortSnapshot::AddToPageList(CSchPage* page) { return page ? page->GetPortList()->AddTail(this) : nullptr; }

// ---- the simulation marker's snapshot ----

CMarkerSnapshot::CMarkerSnapshot() : CSnapshotOf<CMarker>(nullptr, nullptr) { AddFlags(SCHOBJ_SNAPSHOT); }

int CMarkerSnapshot::AttachToPage(CSchPage* page, int mode) { return page ? page->InsertMarker(this, mode) : 1; }
int CMarkerSnapshot::DetachFromPage(CSchPage* page, int) { return page ? page->RemoveMarker(this) : 1; }
CSchObject* CMarkerSnapshot::Clone() { return new CMarkerSnapshot; }

CSchObject* CMarkerSnapshot::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CMarkerSnapshot* copy = new CMarkerSnapshot;
  copy->SetIdFrom(this);
  return copy;
}

void* CMarkerSnapshot::AddToPageList(CSchPage* page) {
  return page ? page->GetMarkerList()->AddTail(this) : nullptr;
}

// ---- the viewpoint's snapshot ----

CViewpointSnapshot::CViewpointSnapshot() : CSnapshotOf<CViewpoint>(nullptr, nullptr) { AddFlags(SCHOBJ_SNAPSHOT); }

// The viewpoint goes through AddViewpoint with a null and a 0; the mode the caller gives has no
// effect.
int CViewpointSnapshot::AttachToPage(CSchPage* page, int) { return page ? page->AddViewpoint(this, nullptr, 0) : 1; }
int CViewpointSnapshot::DetachFromPage(CSchPage* page, int) { return page ? page->RemoveViewpoint(this) : 1; }
CSchObject* CViewpointSnapshot::Clone() { return new CViewpointSnapshot; }

CSchObject* CViewpointSnapshot::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CViewpointSnapshot* copy = new CViewpointSnapshot;
  copy->SetIdFrom(this);
  return copy;
}

void* CViewpointSnapshot::AddToPageList(CSchPage* page) {
  return page ? page->GetViewpointList()->AddTail(this) : nullptr;
}

// ---- the wire's snapshot ----

CWireSnapshot::CWireSnapshot() { AddFlags(SCHOBJ_SNAPSHOT); }

int CWireSnapshot::AttachToPage(CSchPage* page, int mode) { return page ? page->InsertWire(this, mode) : 1; }
int CWireSnapshot::DetachFromPage(CSchPage* page, int) {
  CPtrDListNode* node = nullptr;
  // A wire that is not in the list answers 1 and RemoveWire is not called. Find needs node as an
  // output, but only its yes or no is used. After a removal the answer is 0 whatever RemoveWire
  // does.
  if (!page || !page->GetWireList()->Find(this, node)) return 1;
  page->RemoveWire(this);
  return 0;
}
CSchObject* CWireSnapshot::Clone() { return new CWireSnapshot; }

CSchObject* CWireSnapshot::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CWireSnapshot* copy = new CWireSnapshot;
  copy->SetIdFrom(this);
  return copy;
}

void* CWireSnapshot::AddToPageList(CSchPage* page) { return page ? page->GetWireList()->AddTail(this) : nullptr; }

// ---- the bus's variant ----

CBusSegVariant::CBusSegVariant() { AddFlags(SCHOBJ_SNAPSHOT); }

int CBusSegVariant::AttachToPage(CSchPage* page, int) {
  if (!page) return 1;
  // Listed once; entering marks the page all the same, as AddBus does.
  if (PtrListHolds(page->GetBusList(), this)) {
    // AddBus is skipped for a bus already listed, so the level and the modified mark are set by
    // hand here; without these two calls entering again would leave the page unmarked.
    page->SetCurrentLevel(this);
    page->SetModified(1);
  } else {
    page->AddBus(this);
  }
  return 0;
}

// Answers 0 even without a page, where the part, port, marker, viewpoint and wire snapshots answer
// 1.
int CBusSegVariant::DetachFromPage(CSchPage* page, int) {
  if (page) page->RemoveBus(this);
  return 0;
}
CSchObject* CBusSegVariant::Clone() { return new CBusSegVariant; }

CSchObject* CBusSegVariant::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CBusSegVariant* copy = new CBusSegVariant;
  copy->SetIdFrom(this);
  return copy;
}

void* CBusSegVariant::AddToPageList(CSchPage* page) { return page ? page->GetBusList()->AddTail(this) : nullptr; }

// ---- the placed graphic's snapshot ----

CSchObject* CPlacedGraphicSnapshot::Clone() { return new CPlacedGraphicSnapshot; }

// Built by the defaulted constructor, so unlike the other edit copies here it does not get
// SCHOBJ_SNAPSHOT; only the id is carried over.
CSchObject* CPlacedGraphicSnapshot::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CPlacedGraphicSnapshot* copy = new CPlacedGraphicSnapshot;
  copy->SetIdFrom(this);
  return copy;
}

// ---- the plain symbol instance's variant ----

CAnnotationSnapshot::CAnnotationSnapshot() : CSnapshotOf<CAnnotationInstance>(nullptr, nullptr) {
  // The flag is set in the constructor because Clone and NewEditCopy both build through it, so
  // neither has to remember it.
  AddFlags(SCHOBJ_SNAPSHOT);
}

// The removal is the main class's own, called by its qualified name to avoid calling this override
// again. A null page is passed on to it unchecked.
int CAnnotationSnapshot::DetachFromPage(CSchPage* page, int mode) {
  CAnnotationInstance::DetachFromPage(page, mode);
  return 0;
}

CSchObject* CAnnotationSnapshot::Clone() { return new CAnnotationSnapshot; }

CSchObject* CAnnotationSnapshot::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CAnnotationSnapshot* copy = new CAnnotationSnapshot;
  copy->SetIdFrom(this);
  return copy;
}
