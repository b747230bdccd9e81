// Test definitions of the page operations that the connectivity code and
// the part operations own (the page itself, its edit levels and its block
// are real): plain list inserts and the merge and connect operations a test
// scripts.
#include <map>
#include <memory>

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
std::map<const CSchPage*, std::unique_ptr<PageTestHooks>>& HookTable() {
  static std::map<const CSchPage*, std::unique_ptr<PageTestHooks>> table;
  return table;
}
}  // namespace

PageTestHooks& TestHooksOf(const CSchPage* page) {
  std::unique_ptr<PageTestHooks>& slot = HookTable()[page];
  if (!slot) slot = std::make_unique<PageTestHooks>();
  return *slot;
}
void ClearPageTestHooks() { HookTable().clear(); }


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
  PageListOnce(GetPartList(), part);
  return 0;
}
int CSchPage::InsertPort(CSchObject* port, int) {
  PageListOnce(GetPortList(), port);
  return 0;
}
int CSchPage::InsertMarker(CSchObject* marker, int) {
  PageListOnce(GetMarkerList(), marker);
  return 0;
}
int CSchPage::InsertWire(CSchObject* wire, int) {
  PageListOnce(GetWireList(), wire);
  SetCurrentLevel(wire);
  return 0;
}

CNetObject* CSchPage::MergeTouchingNets(CNetObject* net, CPtrDList* undo) {
  PageTestHooks& hooks = TestHooksOf(this);
  return hooks.mergeTouchingNets ? hooks.mergeTouchingNets(net, undo) : nullptr;
}
int CSchPage::ConnectObject(CSchObject* object, CPtrDList* list, int flag) {
  PageTestHooks& hooks = TestHooksOf(this);
  return hooks.connectObject ? hooks.connectObject(object, list, flag) : 0;
}

bool CSchPage::FindNetNamed(CNetObject* net, const char* signal) {
  for (CPtrDList* list : {static_cast<CPtrDList*>(GetPortList()), static_cast<CPtrDList*>(GetBusList()),
                          static_cast<CPtrDList*>(GetWireList())}) {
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

int CSchPage::RemoveObject(CSchObject* object, int) {
  for (CPtrDList* list : {static_cast<CPtrDList*>(GetPartList()), static_cast<CPtrDList*>(GetViewpointList()),
                          static_cast<CPtrDList*>(GetAnnotationList())})
    PageUnlist(list, object);
  return 0;
}

CSchObject* CSchPage::NewInstanceForType(CSymbol* symbol, const char* name, unsigned long id, int rotation,
                                         int mirror, const CSchPoint& position) {
  const char letter[2] = {CSymbolInstance::OrientationLetter(rotation, mirror), 0};
  return new CAnnotationInstance(name, symbol, letter, position.x, position.y, id);
}

int CSchPage::TakeOverPathAttribute(CAttribute* a) {
  TestHooksOf(this).takenOver.AddTail(a);
  return 0;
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
