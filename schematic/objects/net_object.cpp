// Nets: segments, junctions and the connectivity rules wires and buses
// share. (Bodies to come with the net code.)
#include "schematic/objects/net_object.h"

#include "schematic/objects/conn_point.h"

CNetObject::CNetObject()
    : m_junctions(new CJunctionList), m_labelSegment(nullptr), m_bounds(-1, -1, 0, 0), m_linked(nullptr),
      m_spare(nullptr) {
  EnsureAttributes();
}

CNetObject::~CNetObject() {
  while (CPtrDListNode* n = m_segments.GetHead()) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    CPtrDListCursor c{n};
    m_segments.RemoveAt(c);
    s->SetNet(nullptr);
    if (!(s->GetFlags() & SCHOBJ_RETIRED)) delete s;
  }
  delete m_linked;
  delete m_junctions;
}

int CNetObject::AddSegment(CConnPoint* s) {
  m_segments.AddTail(s);
  s->SetNet(this);
  return 0;
}
int CNetObject::RemoveSegment(CSchPage*, CConnPoint*, CPtrDList*, CNetObject**) { return 0; }
void CNetObject::RecalcBounds() {}
CConnPoint* CNetObject::FindSegmentThrough(const CSchPoint&) { return nullptr; }
CConnPoint* CNetObject::FindSegmentById(unsigned long) { return nullptr; }
CConnPoint* CNetObject::FindSegmentWithBoth(const CSchPoint&, const CSchPoint&, CConnPoint** last) {
  if (last) *last = nullptr;
  return nullptr;
}
bool CNetObject::FindNearestSegment(const CSchPoint&, int*, CConnPoint**, CSchPoint*, int) { return false; }
void CNetObject::JoinCollinear(CConnPoint*, CConnPoint*, const CSchPoint&, CPtrDList*) {}
bool CNetObject::CountSelected() { return false; }
CJunction* CNetObject::FindJunctionAt(const CSchPoint&) { return nullptr; }
bool CNetObject::HasJunctionTo(CSchObject*, CSchPage*, const CSchPoint&) { return false; }
int CNetObject::BranchFlagsAt(CConnPoint*, const CSchPoint&) { return 0; }
void CNetObject::AddJunctionAt(const CSchPoint&, CSchPage*) {}
void CNetObject::JoinAt(CSchPage*, const CSchPoint&, CSchObject*) {}
void CNetObject::CopyJunctionTo(CSchPage*, CJunction*, CSchObject*) {}
void CNetObject::MergeJunctionsAt(CSchPage*, const CSchPoint&, CNetObject*) {}
void CNetObject::DeleteAllJunctions(CSchPage*) {}
void CNetObject::CleanJunctions(CSchPage*) {}
int CNetObject::ConnectPins(CSymbolInstance*, CPartPin*, int, CSchPage*, CPtrDList*) { return 0; }
CNetObject* CNetObject::AttachToBlock(CNetObject*, CSchObject**, CSchPage*) { return nullptr; }
CNetObject* CNetObject::FindLinkedHolding(CJunction*, unsigned long) { return nullptr; }
int CNetObject::CopyFromNet(CSchPage*, CNetObject*) { return 1; }

CAttribute* CNetObject::SetLabel(CConnPoint*, CSchematic*, CSchPage*, const char*) { return nullptr; }
bool CNetObject::ApplyLabelAttribute(CAttribute*, bool) { return false; }
int CNetObject::MergeLabels(CPtrDList*, CPtrDList*, CSchPage*, CSchematic*, CPtrDList*) { return 0; }
void CNetObject::AdoptSegmentAttributes(CPtrDList*) {}
void CNetObject::DropSegmentAttributes(CPtrDList*) {}
void CNetObject::CopyAttributesFrom(CPtrDList*) {}
void CNetObject::StoreNameInSegments(bool) {}
void CNetObject::ClearStoredNames() {}
void CNetObject::CollectAttributeConflicts(CPtrDList*, CPtrDList*) {}
void CNetObject::ClearAttributes() {}
const char* CNetObject::GetLabel() { return nullptr; }

CSchObject* CNetObject::Clone() { return nullptr; }
CSchObject* CNetObject::IsInside(const CSchRect*, int) { return nullptr; }
CSchObject* CNetObject::HitTest(const CSchPoint*, int, int*, CPtrDList*) { return nullptr; }
CAttribute* CNetObject::DeleteAttribute(CAttribute*, CSchPage*, int) { return nullptr; }
int CNetObject::EditAttributes(CSchematic*, CSchPage*, int) { return 0; }
int CNetObject::PropagateAttributeValue(CAttribute*, int, int) { return 0; }
int CNetObject::CheckAttributeValue(CAttribute*, int, int*) { return 0; }
int CNetObject::ApplyAttributeList(CPtrDList*, CAttribute*, void*, CSchematic*) { return 0; }
CAttribute* CNetObject::FindAttributeAt(const CSchPoint*, CSchObject**, int, int*) { return nullptr; }
void CNetObject::RecomputeAttributeExtents() {}
void CNetObject::ClearSimulationValues() {}
int CNetObject::AttributesMatch(CPtrDList*, CPtrDList*) { return 0; }
int CNetObject::Highlight(int, int) { return 0; }
int CNetObject::Unhighlight(int, int) { return 0; }
int CNetObject::Draw(const CSchRect*) { return 0; }
int CNetObject::Erase(const CSchRect*) { return 0; }
int CNetObject::Invalidate() { return 0; }
int CNetObject::DrawConnections(const CSchRect*) { return 0; }
int CNetObject::EraseConnections(const CSchRect*) { return 0; }
CPtrDList* CNetObject::GetConnectionList() { return &m_junctions->list; }
CPtrDList* CNetObject::GetConnectionList2() { return &m_junctions->list; }
int CNetObject::ConnectAt(const CSchPoint*, int, int, void*, void*, CSchPage*) { return 0; }
int CNetObject::UpdateConnections(CJunction*, int, CSchPage*) { return 0; }
int CNetObject::AddConnection(void* c) {
  m_junctions->list.AddTail(c);
  return 0;
}
int CNetObject::ReplaceJunction(CJunction*, CJunction*) { return 0; }
int CNetObject::CountBranchesAt(void*, const CSchPoint*) { return 0; }
int CNetObject::CollectConnected(CPtrDList*) { return 0; }
int CNetObject::AddToListOnce(CPtrDList*) { return 0; }
CSchObject* CNetObject::GetOwnerNet2() { return this; }
CSchObject* CNetObject::GetOwnerNet() { return this; }
const char* CNetObject::GetPinName(int, int* found) {
  if (found) *found = 0;
  return GetLabel();
}
void CNetObject::GetBounds(CSchRect* out) { *out = m_bounds; }
void CNetObject::GetExtent(CSchRect* out) { *out = CSchRect(); }
int CNetObject::RelinkToEditCopies(CSchPage*) { return 0; }
int CNetObject::SupersedeLinked(CSchPage*) { return 0; }
int CNetObject::SetLink(CSchObject* source) { return CSchObject::SetLink(source); }
int CNetObject::ReleaseLink() { return CSchObject::ReleaseLink(); }
int CNetObject::Disconnect(CSchPage*, int) { return 0; }
int CNetObject::Reconnect(CSchPage*) { return 0; }
int CNetObject::TakeOverConnections(CSchPage*, CSchObject*) { return 0; }
void CNetObject::AddToSelection(CPtrDList*, int) {}
int CNetObject::CanCommit(CSchPage*) { return 1; }

CNetObject* CNetObject::AbsorbWire(CSchPage*, CNetObject*, CPtrDList*) { return nullptr; }
CNetObject* CNetObject::AbsorbBus(CSchPage*, CNetObject*, CPtrDList*) { return nullptr; }
CConnPoint* CNetObject::SplitSegmentAt(CConnPoint*, const CSchPoint&, CSchPage*, CPtrDList*) { return nullptr; }
CNetObject* CNetObject::Relabel(CSchPage*, CConnPoint*, const char*, CSchematic*) { return nullptr; }
CNetObject* CNetObject::Relink(CSchPage*, CPtrDList*) { return nullptr; }
