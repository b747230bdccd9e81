#include "schematic/sheets/page.h"

#include <strings.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "common/ptrlist.h"
#include "common/settings.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/library/page_index.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/net_box_index.h"
#include "schematic/sheets/page_hit_index.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/sheets/viewpoint.h"

namespace {

// Marker kinds by their MARKERTYPE value; 0 when missing.
enum { kMarkerNode = 0, kMarkerCurrent = 1, kMarkerVoltageDiff = 2, kMarkerViewpoint = 3, kMarkerDevice = 4 };

int MarkerKind(CSchObject* marker) {
  const char* type = GetAttrValueById(marker->GetAttributes(), CAttribute::WK_MARKERTYPE);
  if (!type) return kMarkerNode;
  static const char* const kNames[] = {"NODE", "CURRENT", "VOLTAGEDIFF", "VIEWPOINT", "DEVICE"};
  for (int i = 0; i < 5; ++i)
    if (strcasecmp(type, kNames[i]) == 0) return i;
  return kMarkerNode;
}

// The visible objects of list (variant copies left out) from the head to the
// tail as it is now: a walk over them ends at the object that was last when
// it began, whatever the walk appends.
std::vector<CSchObject*> VisibleSnapshot(const CPageObjList* list) {
  std::vector<CSchObject*> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CSchObject* o = static_cast<CSchObject*>(n->data);
    if (list->IsVisible(o, true)) out.push_back(o);
  }
  return out;
}

// Unlinks the head entry and answers its data; null when empty.
void* PopHead(CPtrDList* list) {
  CPtrDListNode* n = list->GetHead();
  if (!n) return nullptr;
  void* data = n->data;
  CPtrDListCursor c{n};
  list->RemoveAt(c);
  return data;
}

void DeleteAttributes(CPtrDList* list) {
  while (list->GetHead()) delete static_cast<CAttribute*>(PopHead(list));
}

// Every object goes through its virtual destructor.
void DeleteObjects(CPageObjList* list) {
  while (list->GetHead()) delete static_cast<CSchObject*>(PopHead(list));
}


// The design's page index frees and renames loaded pages through these; they
// are set here so that only programs which hold pages link the page code.
const bool g_loadedPageOpsSet = [] {
  CLoadedPageOps ops;
  ops.free = [](CSchPage* page) { delete page; };
  ops.setAttr = [](CSchPage* page, int id, const char* value) { page->SetAttrById(id, value); };
  SetLoadedPageOps(ops);
  return true;
}();

}  // namespace

CSchPage::CSchPage(CSchematic* schematic, CPageLoc* entry)
    : m_junctions(this),
      m_parts(this),
      m_ports(this),
      m_wires(this),
      m_graphics(this),
      m_buses(this),
      m_viewpoints(this),
      m_titleBlocks(this),
      m_markers(this),
      m_attributes(new CPtrDList),
      m_pageLoc(entry),
      m_schematic(schematic),
      m_sizeLetter(DefaultPageSizeSetting().m_value),
      m_pendingTargets(new CPtrDList),
      m_pendingTargetsAux(new CPtrDList),
      m_removedJunctions(nullptr),
      m_withdrawnTargets(new CPtrDList),
      m_auxList(new CPtrDList) {
  if (m_pageLoc) m_pageLoc->page = this;
  // A pageSize setting edited into something else would make the size
  // table's divisor unknown: every page holds a letter of the table.
  if (!IsSheetSizeLetter(m_sizeLetter)) m_sizeLetter = 'A';
  if (m_sizeLetter == 'X' || m_sizeLetter == 'x') PageSizeExtent(m_sizeLetter, &m_userWidth, &m_userHeight, nullptr, nullptr);
}

CSchPage::~CSchPage() {
  // A page that goes with an edit still open (its window let go of the
  // design in the middle of a tool) takes the edit back, so that the edit's
  // copies are freed with it; the scopes left open forget the page.
  if (!m_openScopes.empty()) {
    for (CPageEditScope* scope : m_openScopes) scope->PageGone();
    m_openScopes.clear();
    CancelEdit();
  }
  Clear();
  delete m_attributes;
  // Pending occurrence records the schematic does not own yet go with the
  // page; owned ones stay with the schematic.
  DropTargetRecords();
  delete m_pendingTargets;
  delete m_pendingTargetsAux;
  delete m_withdrawnTargets;
  delete m_auxList;
  FreeTakenOverAttributes();
  delete m_hitIndex;
  delete m_wireBoxes;
  delete m_busBoxes;
  if (m_pageLoc && m_pageLoc->page == this) m_pageLoc->page = nullptr;
}

void CSchPage::Clear() {
  // The indexes let go of the nets before they are destroyed.
  for (CNetBoxIndex* index : {m_wireBoxes, m_busBoxes})
    if (index) index->Reset();
  DeleteAttributes(m_attributes);
  for (CPageObjList* list : {&m_junctions, &m_parts, &m_ports, &m_wires, &m_graphics, &m_buses, &m_titleBlocks,
                             &m_viewpoints, &m_markers, &m_removedJunctions})
    DeleteObjects(list);
  ContentsChanged();
}

int CSchPage::TakeOverPathAttribute(CAttribute* a) {
  if (!a) return 0;
  assert(a->IsPathAttribute());
  if (!PtrListHolds(&m_takenOver, a)) m_takenOver.AddTail(a);
  return 0;
}

void CSchPage::FreeTakenOverAttributes() {
  for (CPtrDListNode* n = m_takenOver.GetHead(); n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    if (!TargetRecordOwns(static_cast<CPathAttribute*>(a))) delete a;
  }
  m_takenOver.RemoveAll();
}

void CSchPage::GetDesignPath(CPathName* out) {
  if (!out) return;
  *out = CPathName("");
  if (m_schematic) *out = m_schematic->Top()->GetPathName();
}

int CSchPage::GetPageNumber() const { return m_pageLoc ? m_pageLoc->pageNumber : 0; }

int CSchPage::AttachToSchematic(CSchematic* schematic, CPageLoc* entry) {
  m_schematic = schematic;
  if (m_pageLoc && m_pageLoc != entry && m_pageLoc->page == this) m_pageLoc->page = nullptr;
  m_pageLoc = entry;
  return 0;
}

void CSchPage::MarkPage(bool alsoSchematic) {
  m_flags |= PAGE_MODIFIED | PAGE_VIEWS_STALE;
  ContentsChanged();
  if (!m_schematic) return;
  m_schematic->SetDirty(1);
  if (alsoSchematic) m_schematic->SetModified(1);
}

bool CSchPage::ViewerSettingsActive() const {
  CSchematic* design = m_schematic;
  for (int step = 0; design && step < 2; ++step)
    if (CSchematic* up = design->GetParent()) design = up;
  return design && design->analyses && design->analyses->zovad.defined != 0;
}

void CSchPage::SetModified(int alsoSchematic) { MarkPage(alsoSchematic != 0); }

// ---- attributes ----

int CSchPage::SetAttrById(int index, const char* value) {
  CAttribute* a = FindAttrById(m_attributes, index, 0);
  if (!a) return 0;
  a->SetValue(value);
  int carried = 0;
  CObjFilterIter it(&m_titleBlocks, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* block = dynamic_cast<CAnnotationInstance*>(o);
    if (block && block->SetAttributeValue(index, value)) carried = 1;
  }
  return carried;
}

int CSchPage::SetAttrByName(const char* name, const char* value) {
  if (CAttribute* a = FindAttrByName(m_attributes, name, 0)) {
    a->SetValue(value);
    return 0;
  }
  Append(m_attributes, new CAttribute(name, value));
  return 0;
}

// ---- sheet size ----

void CSchPage::GetSizeExtent(int* width, int* height, int* letter, int* units) const {
  if (letter) *letter = m_sizeLetter;
  if (units) *units = m_units;
  if (m_sizeLetter == 'X' || m_sizeLetter == 'x') {
    if (width) *width = m_userWidth;
    if (height) *height = m_userHeight;
    return;
  }
  PageSizeExtent(m_sizeLetter, width, height, nullptr, nullptr);
}

void CSchPage::SetSize(int width, int height, int letter, int units) {
  m_userWidth = width;
  m_userHeight = height;
  m_sizeLetter = letter;
  m_units = units;
  if (letter == 'X' || letter == 'x') {
    int pinToPin = 10;
    PageSizeExtent(letter, nullptr, nullptr, &pinToPin, nullptr);
    SetPageSizeExtent(letter, width, height, pinToPin);
  }
  const char* name = nullptr;
  if (SheetPaperSize(letter, &name, nullptr, nullptr) == 0) SetAttrById(CAttribute::WK_PAGESIZE, name);
  CIntSetting& dflt = DefaultPageSizeSetting();
  if (dflt.m_value != letter) {
    dflt.m_value = letter;
    dflt.m_changed = 1;
  }
  SetModified(0);
}

int CSchPage::ValidateSizeLetter(int value, int* status) {
  const int letter = value & 0xff;
  if (IsSheetSizeLetter(letter)) return letter;
  if (status) *status |= 1;
  return 'A';
}

int CSchPage::GetPaperSize(int letter, char* name, int* width, int* height) const {
  const char* text = nullptr;
  int w = 0, h = 0;
  if (SheetPaperSize(letter, &text, &w, &h)) return 1;
  if (letter == 'X' || letter == 'x') {
    w = m_userWidth;
    h = m_userHeight;
  }
  if (name) std::strcpy(name, text);
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}

// ---- ids ----

unsigned long CSchPage::NextObjectId() {
  if (m_schematic) return m_schematic->NextObjectId();
  return m_ownIds++;
}

CSchObject* CSchPage::FindObjectById(unsigned long id) {
  auto search = [id](CPageObjList* list, bool segments) -> CSchObject* {
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      if (o->GetId() == id) return o;
      if (!segments) continue;
      auto* net = dynamic_cast<CNetObject*>(o);
      if (!net) continue;
      for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
        CSchObject* s = static_cast<CSchObject*>(n->data);
        if (!(s->GetFlags() & SCHOBJ_RETIRED) && s->GetId() == id) return s;
      }
    }
    return nullptr;
  };
  if (CSchObject* o = search(&m_parts, false)) return o;
  if (CSchObject* o = search(&m_graphics, false)) return o;
  if (CSchObject* o = search(&m_wires, true)) return o;
  if (CSchObject* o = search(&m_buses, true)) return o;
  if (CSchObject* o = search(&m_ports, false)) return o;
  if (CSchObject* o = search(&m_titleBlocks, false)) return o;
  if (CSchObject* o = search(&m_viewpoints, false)) return o;
  return search(&m_markers, false);
}

// ---- edit level ----

void CSchPage::SetEditLevel(int level) {
  m_level = level;
  if (m_maxLevel < level) m_maxLevel = level;
}

void CSchPage::SetCurrentLevel(CSchObject* object) {
  object->SetEditStamp(m_level);
  CSchObject* companion = object->GetOwnerNet();
  if (companion && companion != object) companion->SetEditStamp(m_level);
}

void CSchPage::Stamp(CSchObject* object) { SetCurrentLevel(object); }

void CSchPage::AddEditCopy(CSchObject* object) {
  if (!PtrListHolds(&m_workSet, object)) m_workSet.AddTail(object);
}

int CSchPage::KeepRemoved(CSchObject* object) {
  if (!object || PtrListHolds(&m_removedJunctions, object)) return 0;
  m_removedJunctions.AddTail(object);
  return 1;
}

int CSchPage::ForgetRemoved(CSchObject* object) { return PtrListRemove(&m_removedJunctions, object); }

// ---- connection passes ----

bool CSchPage::ConnectWithList(CSchObject* object, CPageObjList* list) {
  auto* pinned = dynamic_cast<CPartBase*>(object);
  if (!pinned) return false;
  bool joined = false;
  for (CSchObject* other : VisibleSnapshot(list)) {
    if (other == object || !PtrListHolds(list, other)) continue;
    if (pinned->ConnectPinsTo(other, this)) joined = true;
  }
  return joined;
}

bool CSchPage::OfferToNetList(CSchObject* object, CPageObjList* list, CPtrDList* wireArg) {
  // An attach may merge nets: the merged-away net leaves the page flagged
  // discarded. When the next net of the walk went that way, the walk starts
  // again over what is left of the nets that were there when it began.
  bool attached = false;
  const std::vector<CSchObject*> nets = VisibleSnapshot(list);
  std::vector<bool> gone(nets.size(), false);
  std::size_t i = 0;
  while (i < nets.size()) {
    CSchObject* o = nets[i];
    if ((o->GetFlags() & (SCHOBJ_SUPERSEDED | SCHOBJ_RETIRED)) || !PtrListHolds(list, o)) {
      gone[i] = true;
      ++i;
      continue;
    }
    auto* net = dynamic_cast<CNetObject*>(o);
    const bool ok = net && net->ConnectNet(object, this, wireArg) != 0;
    if (ok) attached = true;
    // Each net that goes restarts the walk once: the walk ends.
    if (ok && i + 1 < nets.size() && !gone[i + 1] && (nets[i + 1]->GetFlags() & SCHOBJ_RETIRED)) {
      gone[i + 1] = true;
      i = 0;
      continue;
    }
    ++i;
  }
  return attached;
}

bool CSchPage::OfferToNets(CSchObject* object, CPtrDList* wireArg) {
  const bool wires = OfferToNetList(object, &m_wires, wireArg);
  const bool buses = OfferToNetList(object, &m_buses, wireArg);
  return wires || buses;
}

// ---- add operations ----

int CSchPage::AddJunction(CJunction* j) {
  m_junctions.AddTail(j);
  if (j->GetEditStamp() <= 0) Stamp(j);
  return 0;
}

int CSchPage::AddPart(CSchObject* part, CPtrDList* wireArg, int noAppend) {
  ConnectWithList(part, &m_parts);
  if (!noAppend) m_parts.AddTail(part);
  ConnectWithList(part, &m_ports);
  ConnectWithList(part, &m_viewpoints);
  ConnectWithList(part, &m_markers);
  OfferToNets(part, wireArg);
  MarkPage(true);
  return 0;
}

int CSchPage::AddPort(CSchObject* port, CPtrDList* wireArg, int noAppend) {
  ConnectWithList(port, &m_parts);
  ConnectWithList(port, &m_viewpoints);
  ConnectWithList(port, &m_markers);
  ConnectWithList(port, &m_ports);
  OfferToNets(port, wireArg);
  if (!noAppend) m_ports.AddTail(port);
  MarkPage(true);
  return 0;
}

CSchObject* CSchPage::AddWire(CSchObject* wire) {
  m_wires.AddTail(wire);
  Stamp(wire);
  MarkPage(true);
  return wire;
}

CNetObject* CSchPage::AddBus(CNetObject* bus) {
  m_buses.AddTail(bus);
  Stamp(bus);
  MarkPage(true);
  return bus;
}

int CSchPage::AddGraphic(CSchObject* graphic) {
  m_graphics.AddTail(graphic);
  Stamp(graphic);
  MarkPage(false);
  return 0;
}

int CSchPage::AddTitleBlock(CSchObject* titleBlock) {
  MarkPage(false);
  if (auto* block = dynamic_cast<CAnnotationInstance*>(titleBlock)) {
    for (int index : {CAttribute::WK_PAGESIZE, CAttribute::WK_PAGETITLE, CAttribute::WK_PAGENO,
                      CAttribute::WK_PAGECOUNT}) {
      if (const char* value = GetAttrValueById(m_attributes, index)) block->SetAttributeValue(index, value);
    }
  }
  m_titleBlocks.AddTail(titleBlock);
  Stamp(titleBlock);
  return 0;
}

int CSchPage::AddAnnotation(CSchObject* object, int) { return AddTitleBlock(object); }

void* CSchPage::AppendAnnotation(CSchObject* object) {
  ContentsChanged();
  return m_titleBlocks.AddTail(object);
}

int CSchPage::AddViewpoint(CSchObject* viewpoint, CPtrDList* wireArg, int noAppend) {
  bool connected = ConnectWithList(viewpoint, &m_parts);
  if (ConnectWithList(viewpoint, &m_viewpoints)) connected = true;
  if (!noAppend) m_viewpoints.AddTail(viewpoint);
  if (ConnectWithList(viewpoint, &m_ports)) connected = true;
  if (OfferToNets(viewpoint, wireArg)) connected = true;
  MarkPage(false);
  CSymbol* symbol = viewpoint->GetSymbol();
  if (symbol && symbol->GetType() != 'v') {
    if (m_schematic) m_schematic->SetModified(1);
    return 0;
  }
  // A viewpoint shows the bias value of the node it now sits on.
  if (auto* shown = dynamic_cast<CViewpoint*>(viewpoint)) ShowBiasValue(shown, nullptr);
  return connected ? 0 : PAGE_VIEWPOINT_UNCONNECTED;
}

int CSchPage::AddMarker(CSchObject* marker, CPtrDList* wireArg, int noAppend) {
  const int kind = MarkerKind(marker);
  const bool toPart = ConnectWithList(marker, &m_parts);
  bool other = ConnectWithList(marker, &m_ports);
  if (OfferToNets(marker, wireArg)) other = true;
  if (!noAppend) m_markers.AddTail(marker);
  MarkPage(ViewerSettingsActive());
  if (toPart) return 0;
  if (kind == kMarkerDevice) return PAGE_DEVICE_MARKER_NO_PIN;
  if (kind == kMarkerCurrent) return PAGE_CURRENT_MARKER_IGNORED;
  return other ? 0 : PAGE_MARKER_UNCONNECTED;
}

// ---- remove operations ----

int CSchPage::RemoveJunction(CJunction* j) {
  if (!PtrListRemove(&m_junctions, j)) return 1;
  MarkPage(false);
  KeepRemoved(j);
  // A junction of an earlier level goes back to the versions it joined
  // there, so that undoing this edit brings it back as it was.
  const int stamp = j->GetEditStamp();
  if (stamp > 0 && stamp < m_level) j->RelinkToEditCopies(this);
  return 0;
}

int CSchPage::RemovePart(CSchObject* part) {
  ContentsChanged();
  return PtrListRemove(&m_parts, part) ? 0 : 1;
}

int CSchPage::RemovePort(CSchObject* port) {
  ContentsChanged();
  return PtrListRemove(&m_ports, port) ? 0 : 1;
}

CSchObject* CSchPage::RemoveWire(CSchObject* wire) {
  ContentsChanged();
  if (CNetObject* net = dynamic_cast<CNetObject*>(wire))
    UnlistNet(&m_wires, net, false);
  else
    PtrListRemove(&m_wires, wire);
  return wire;
}

CNetObject* CSchPage::RemoveBus(CNetObject* bus) {
  ContentsChanged();
  UnlistNet(&m_buses, bus, false);
  return bus;
}

int CSchPage::RemoveGraphic(CSchObject* graphic) {
  if (!PtrListRemove(&m_graphics, graphic)) return 1;
  MarkPage(false);
  return 0;
}

int CSchPage::RemoveTitleBlock(CSchObject* titleBlock) {
  if (!PtrListRemove(&m_titleBlocks, titleBlock)) return 1;
  MarkPage(false);
  return 0;
}

int CSchPage::RemoveViewpoint(CSchObject* viewpoint) {
  if (!PtrListRemove(&m_viewpoints, viewpoint)) return 1;
  CSymbol* symbol = viewpoint->GetSymbol();
  MarkPage(symbol && symbol->GetType() == 'j');
  return 0;
}

int CSchPage::RemoveMarker(CSchObject* marker) {
  if (!PtrListRemove(&m_markers, marker)) return 1;
  MarkPage(ViewerSettingsActive());
  return 0;
}

// ---- consistency ----

int CSchPage::Verify(int query) {
  int result = 1;
  for (CPageObjList* list : {&m_junctions, &m_parts, &m_ports, &m_wires, &m_graphics, &m_buses, &m_viewpoints,
                             &m_titleBlocks, &m_markers}) {
    const int r = list->AllAgree(query);
    if (r != 1) result = r;
  }
  // No object may carry an id the counter has not handed out yet.
  const unsigned long limit = m_schematic ? m_schematic->PeekNextObjectId() : m_ownIds;
  auto checkIds = [&](CPageObjList* list, bool segments) {
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      if (o->GetId() > limit) result = 0;
      if (!segments) continue;
      if (auto* net = dynamic_cast<CNetObject*>(o))
        for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next)
          if (static_cast<CSchObject*>(n->data)->GetId() > limit) result = 0;
    }
  };
  for (CPageObjList* list : {&m_parts, &m_ports, &m_markers, &m_viewpoints, &m_titleBlocks}) checkIds(list, false);
  checkIds(&m_wires, true);
  checkIds(&m_buses, true);

  // What lies exactly at a point: every pin, marker pin and segment there
  // (a pin or a segment of a net once however often it is hit), and with
  // byNet the segments of one net as that one net.
  auto objectsAt = [&](const CSchPoint& at, bool byNet) {
    CPtrDList hits;
    HitTestConnection(at, 0, kPartPins | kNetEnds | kBusSegments | kMarkerPins, nullptr, nullptr, &hits);
    std::vector<CSchObject*> found;
    while (auto* record = static_cast<SchHitRecord*>(PopHead(&hits))) {
      CSchObject* o = record->object;
      delete record;
      if (byNet)
        if (auto* s = dynamic_cast<CConnPoint*>(o))
          if (s->GetNet()) o = s->GetNet();
      if (std::find(found.begin(), found.end(), o) == found.end()) found.push_back(o);
    }
    return found;
  };
  // A junction stands where two or more objects meet; its dot is drawn
  // where more than two do and left out where exactly two do.
  CObjFilterIter junctions(&m_junctions, 1);
  for (CSchObject* o = junctions.First(); o; o = junctions.Next()) {
    auto* j = static_cast<CJunction*>(o);
    const std::size_t n = objectsAt(*j->GetPosition(), false).size();
    if (n < 2 || (j->IsDotHidden() && n > 2) || (!j->IsDotHidden() && n == 2)) result = 0;
  }
  // Where a segment ends on other objects, each pair of different objects
  // there is tied by one junction.
  auto junctionsBetweenOthersAt = [&](const CSchPoint& at) {
    std::size_t count = 0;
    CObjFilterIter it(&m_junctions, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      auto* j = static_cast<CJunction*>(o);
      if (*j->GetPosition() == at && j->End(0).object != j->End(1).object) ++count;
    }
    return count;
  };
  for (CPageObjList* list : {&m_wires, &m_buses}) {
    CObjFilterIter nets(list, 1);
    for (CSchObject* o = nets.First(); o; o = nets.Next()) {
      auto* net = dynamic_cast<CNetObject*>(o);
      if (!net) continue;
      for (CPtrDListNode* node = net->GetSegments()->GetHead(); node; node = node->next) {
        auto* s = static_cast<CConnPoint*>(node->data);
        if (s->GetFlags() & SCHOBJ_RETIRED) continue;
        for (const CSchPoint& end : {s->GetStart(), s->GetEnd()}) {
          const std::size_t n = objectsAt(end, true).size();
          if (n < 2) continue;
          const std::size_t joined = junctionsBetweenOthersAt(end);
          if (joined != (n == 2 ? 1 : n * (n - 1) / 2)) result = 0;
        }
      }
    }
  }
  return result;
}
