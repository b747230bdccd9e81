// Test definitions of the page: plain lists, an edit level, a write counter
// and a write error to answer.
#include "common/ptrlist.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/netlist/bus_names.h"
#include "common/pathname.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
int g_searchIncludesSelected = 0;
}

CSchPage::CSchPage() : m_contents(new Contents) {}
CSchPage::~CSchPage() { delete m_contents; }
int CSchPage::SearchIncludesSelected() { return g_searchIncludesSelected; }
void CSchPage::SetSearchIncludesSelected(int on) { g_searchIncludesSelected = on; }
CSchematic* CSchPage::GetSchematic() const { return m_contents->schematic; }
int CSchPage::GetPageNumber() const { return m_contents->number; }
CPtrDList* CSchPage::GetPartList() { return &m_contents->parts; }
CPtrDList* CSchPage::GetViewpointList() { return &m_contents->viewpoints; }
CPtrDList* CSchPage::GetAnnotationList() { return &m_contents->annotations; }
CPtrDList* CSchPage::GetPortList() { return &m_contents->ports; }
CPtrDList* CSchPage::GetMarkerList() { return &m_contents->markers; }
CPtrDList* CSchPage::GetWireList() { return &m_contents->wires; }
CPtrDList* CSchPage::GetBusList() { return &m_contents->buses; }
CPtrDList* CSchPage::GetJunctionList() { return &m_contents->junctions; }
CPtrDList* CSchPage::GetRemovedList() { return &m_contents->removed; }
CPtrDList* CSchPage::GetEditCopyList() { return &m_contents->editCopies; }

namespace {
// Takes object out of list; 1 when it was there.
int PageUnlist(CPtrDList* list, void* object) {
  CPtrDListNode* node = nullptr;
  if (!list->Find(object, node)) return 0;
  CPtrDListCursor c{node};
  list->RemoveAt(c);
  return 1;
}
int PageListOnce(CPtrDList* list, void* object) {
  CPtrDListNode* node = nullptr;
  if (list->Find(object, node)) return 0;
  list->AddTail(object);
  return 1;
}
}  // namespace

int CSchPage::InsertPart(CSchObject* part, int, int) {
  PageListOnce(&m_contents->parts, part);
  return 0;
}
int CSchPage::RemovePart(CSchObject* part) { return PageUnlist(&m_contents->parts, part) ? 0 : 1; }
int CSchPage::InsertPort(CSchObject* port, int) {
  PageListOnce(&m_contents->ports, port);
  return 0;
}
int CSchPage::RemovePort(CSchObject* port) { return PageUnlist(&m_contents->ports, port) ? 0 : 1; }
int CSchPage::InsertMarker(CSchObject* marker, int) {
  PageListOnce(&m_contents->markers, marker);
  return 0;
}
int CSchPage::RemoveMarker(CSchObject* marker) { return PageUnlist(&m_contents->markers, marker) ? 0 : 1; }
int CSchPage::InsertWire(CSchObject* wire, int) {
  PageListOnce(&m_contents->wires, wire);
  SetCurrentLevel(wire);
  return 0;
}
int CSchPage::RemoveWire(CSchObject* wire) { return PageUnlist(&m_contents->wires, wire) ? 0 : 1; }

void CSchPage::AddBus(CNetObject* bus) {
  SetModified(1);
  PageListOnce(&m_contents->buses, bus);
  SetCurrentLevel(bus);
}
void CSchPage::RemoveBus(CNetObject* bus) { PageUnlist(&m_contents->buses, bus); }

int CSchPage::AddJunction(CJunction* j) {
  m_contents->junctions.AddTail(j);
  if (j->GetEditStamp() <= 0) SetCurrentLevel(j);
  return 0;
}
int CSchPage::RemoveJunction(CJunction* j) {
  PageUnlist(&m_contents->junctions, j);
  SetModified(1);
  KeepRemoved(j);
  return 0;
}
int CSchPage::KeepRemoved(CSchObject* object) { return PageListOnce(&m_contents->removed, object); }
int CSchPage::ForgetRemoved(CSchObject* object) { return PageUnlist(&m_contents->removed, object); }
void CSchPage::AddEditCopy(CSchObject* object) { PageListOnce(&m_contents->editCopies, object); }

unsigned long CSchPage::NextObjectId() {
  if (m_contents->schematic) return m_contents->schematic->NextObjectId();
  return m_contents->nextId++;
}

CNetObject* CSchPage::MergeTouchingNets(CNetObject* net, CPtrDList* undo) {
  return m_contents->mergeTouchingNets ? m_contents->mergeTouchingNets(net, undo) : nullptr;
}
int CSchPage::ConnectObject(CSchObject* object, CPtrDList* list, int flag) {
  return m_contents->connectObject ? m_contents->connectObject(object, list, flag) : 0;
}

bool CSchPage::FindNetNamed(CNetObject* net, const char* signal) {
  for (CPtrDList* list : {&m_contents->ports, &m_contents->buses, &m_contents->wires}) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      if (net && o->GetId() == net->GetId()) continue;
      int found = 0;
      const char* name = o->GetPinName(-1, &found);
      if (name && FindSignalInName(name, signal) != -1) return true;
    }
  }
  return false;
}

void CSchPage::TransferJunctions(CSchObject* from, CSchObject* to, int n) {
  if (n == 1 && from->Disconnect(this, 0)) return;
  CPtrDList* list = from->GetConnectionList();
  if (!list) return;
  for (CPtrDListNode* node = list->GetHead(); node; node = node->next)
    static_cast<CJunction*>(node->data)->ReplaceEnd(from, to, false);
}

void CSchPage::GetDesignPath(CPathName* out) { *out = CPathName(""); }

int CSchPage::AddAnnotation(CSchObject* object, int) {
  SetModified(0);
  if (auto* a = dynamic_cast<CAnnotationInstance*>(object)) {
    a->SetAttributeValue(CAttribute::WK_PAGESIZE, m_contents->pageSize.c_str());
    a->SetAttributeValue(CAttribute::WK_PAGETITLE, m_contents->pageTitle.c_str());
    a->SetAttributeValue(CAttribute::WK_PAGENO, m_contents->pageNo.c_str());
    a->SetAttributeValue(CAttribute::WK_PAGECOUNT, m_contents->pageCount.c_str());
  }
  m_contents->annotations.AddTail(object);
  SetCurrentLevel(object);
  return 0;
}

int CSchPage::RemoveObject(CSchObject* object, int) {
  for (CPtrDList* list : {&m_contents->parts, &m_contents->viewpoints, &m_contents->annotations}) {
    CPtrDListNode* node = nullptr;
    if (list->Find(object, node)) {
      CPtrDListCursor c{node};
      list->RemoveAt(c);
    }
  }
  return 0;
}

void* CSchPage::AppendAnnotation(CSchObject* object) { return m_contents->annotations.AddTail(object); }

CSchObject* CSchPage::NewInstanceForType(CSymbol* symbol, const char* name, unsigned long id, int rotation,
                                         int mirror, const CSchPoint& position) {
  const char letter[2] = {CSymbolInstance::OrientationLetter(rotation, mirror), 0};
  return new CAnnotationInstance(name, symbol, letter, position.x, position.y, id);
}

CSchObject* CSchPage::GetEditCopy(CSchObject* object) {
  for (CPtrDListNode* n = m_contents->editCopies.GetHead(); n; n = n->next) {
    CSchObject* c = static_cast<CSchObject*>(n->data);
    if (c->GetFlags() & (SCHOBJ_COPY_DISCARDED | SCHOBJ_SNAPSHOT)) continue;
    if (object->GetId() ? c->GetId() == object->GetId() : c->GetLink() == object) return c;
  }
  ++m_contents->level;
  CSchObject* copy = object->NewEditCopy(this);
  if (copy) m_contents->editCopies.AddTail(copy);
  return copy;
}

CSchObject* CSchPage::GetSnapshot(CSchObject* object) {
  for (CPtrDListNode* n = m_contents->editCopies.GetHead(); n; n = n->next) {
    CSchObject* c = static_cast<CSchObject*>(n->data);
    if ((c->GetFlags() & SCHOBJ_SNAPSHOT) && c->GetId() == object->GetId()) return c;
  }
  CSchObject* snap = object->NewSnapshot(1);
  if (!snap) return nullptr;
  m_contents->editCopies.AddTail(snap);
  snap->AddToPageList(this);
  SetCurrentLevel(snap);
  snap->SetLink(object);
  return snap;
}

void CSchPage::SetCurrentLevel(CSchObject* object) {
  object->SetEditStamp(m_contents->level);
  CSchObject* net = object->GetOwnerNet();
  if (net && net != object) net->SetEditStamp(m_contents->level);
}
int CSchPage::GetEditLevel() const { return m_contents->level; }
int CSchPage::TakeOverPathAttribute(CAttribute* a) {
  m_contents->takenOver.AddTail(a);
  return 0;
}
void CSchPage::SetModified(int) { m_contents->modified = 1; }
int CSchPage::IsModified() const { return m_contents->modified; }
int CSchPage::SetAttrById(int index, const char* value) {
  if (index == CAttribute::WK_PAGETITLE) m_contents->pageTitle = value;
  if (index == CAttribute::WK_PAGENO) m_contents->pageNo = value;
  if (index == CAttribute::WK_PAGESIZE) m_contents->pageSize = value;
  if (index == CAttribute::WK_PAGECOUNT) m_contents->pageCount = value;
  return 0;
}
int CSchPage::Write(CManagedFile*, int) {
  if (m_contents->writeError) return m_contents->writeError;
  ++m_contents->writes;
  return 0;
}

CObjFilterIter::CObjFilterIter(CPtrDList* list) : m_list(list), m_node(nullptr) {}
CSchObject* CObjFilterIter::First() {
  m_node = m_list ? m_list->GetHead() : nullptr;
  while (m_node) {
    CSchObject* o = static_cast<CSchObject*>(static_cast<CPtrDListNode*>(m_node)->data);
    if (!(o->GetFlags() & (SCHOBJ_SUPERSEDED | SCHOBJ_RETIRED))) return o;
    m_node = static_cast<CPtrDListNode*>(m_node)->next;
  }
  return nullptr;
}
CSchObject* CObjFilterIter::Next() {
  if (!m_node) return nullptr;
  m_node = static_cast<CPtrDListNode*>(m_node)->next;
  while (m_node) {
    CSchObject* o = static_cast<CSchObject*>(static_cast<CPtrDListNode*>(m_node)->data);
    if (!(o->GetFlags() & (SCHOBJ_SUPERSEDED | SCHOBJ_RETIRED))) return o;
    m_node = static_cast<CPtrDListNode*>(m_node)->next;
  }
  return nullptr;
}

// ---- the test part ----

int CTestPart::AttachToPage(CSchPage* page, int) {
  page->GetPartList()->AddTail(this);
  return 0;
}
void* CTestPart::AddToPageList(CSchPage* page) { return page->GetPartList()->AddTail(this); }

std::string CTestPart::RefDes() {
  const char* v = GetAttrValueById(m_attributes, CAttribute::WK_REFDES);
  return v ? v : "";
}
