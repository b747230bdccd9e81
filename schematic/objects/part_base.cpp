// The pinned symbol instance: pin table, junction container and the
// connection rules of parts, ports, blocks and markers.
#include "schematic/objects/part_base.h"

#include "schematic/objects/junction.h"
#include "schematic/symedit/symbol.h"

CPartBase::CPartBase(const char* symbolName, CSymbol* symbol)
    : CSymbolInstance(symbolName, symbol), m_junctions(new CJunctionList), m_pins(nullptr) {
  RebuildPinTable();
}

CPartBase::CPartBase(const char* symbolName, CSymbol* symbol, const char* orientation, int x, int y,
                     unsigned long id)
    : CSymbolInstance(symbolName, symbol, orientation, x, y, id), m_junctions(new CJunctionList), m_pins(nullptr) {
  RebuildPinTable();
}

CPartBase::~CPartBase() {
  delete m_pins;
  delete m_junctions;
}

void CPartBase::RebuildPinTable() {
  delete m_pins;
  m_pins = nullptr;
  if (!m_symbol) return;
  m_pins = new CPartPinTable(m_symbol->GetPinCount());
  for (int i = 0; i < m_pins->GetCount(); ++i) (*m_pins)[i].SetFromSymbolPin(m_symbol->GetPin(i));
}

void CPartBase::DisposeJunction(CSchPage*, CJunction*) {}

int CPartBase::GetPinCount() const { return m_pins ? m_pins->GetCount() : 0; }
int CPartBase::AddJunctionForPin(CJunction*, const char*) { return -1; }
int CPartBase::AddJunction(CJunction* j) {
  m_junctions->list.AddTail(j);
  return 0;
}
CPartPin* CPartBase::FindPinAt(const CSchPoint&, int*) { return nullptr; }
void CPartBase::UpdatePinPositions() {}
void CPartBase::UpdatePinAttribute(int, CAttribute*) {}
const char* CPartBase::GetRefDes() { return nullptr; }
const char* CPartBase::GetDefaultRefDes() { return nullptr; }
int CPartBase::CopyFrom(CSchPage*, const CPartBase&) { return 1; }
int CPartBase::CopyJunctionsTo(CJunctionList*) { return 0; }
bool CPartBase::HasJunctionTo(CSchObject*, const CSchPoint&) { return false; }
int CPartBase::GetPinSignalCount(int) { return 1; }
void CPartBase::DetachJunctions(CSchPage*, CJunctionList*) {}

void CPartBase::SetId(unsigned long id, CSchematic* design) { CSymbolInstance::SetId(id, design); }
int CPartBase::Move(const int delta[2]) { return CSymbolInstance::Move(delta); }
int CPartBase::MoveOnPage(CSchPage* page, const int delta[2], int mode) {
  return CSymbolInstance::MoveOnPage(page, delta, mode);
}
int CPartBase::RotateAbout(const CSchPoint* centre) { return CSymbolInstance::RotateAbout(centre); }
int CPartBase::FlipAbout(const CSchPoint* centre) { return CSymbolInstance::FlipAbout(centre); }
CAttribute* CPartBase::FindAttributeAt(const CSchPoint* p, CSchObject** owner, int mode, int hit[7]) {
  return CSymbolInstance::FindAttributeAt(p, owner, mode, hit);
}
void CPartBase::RecomputeAttributeExtents() { CSymbolInstance::RecomputeAttributeExtents(); }
void CPartBase::ClearSimulationValues() { CSymbolInstance::ClearSimulationValues(); }
int CPartBase::ShowAttributesOfElement(int element, int show, int a, int b) {
  return CSymbolInstance::ShowAttributesOfElement(element, show, a, b);
}
int CPartBase::QueryAttributesOfElement(int element, int* state) {
  return CSymbolInstance::QueryAttributesOfElement(element, state);
}
int CPartBase::IsPortOrSegment() { return 0; }
int CPartBase::Invalidate() { return CSymbolInstance::Invalidate(); }
int CPartBase::DrawConnections(const CSchRect*) { return 0; }
int CPartBase::EraseConnections(const CSchRect*) { return 0; }
CPtrDList* CPartBase::GetConnectionList() { return &m_junctions->list; }
CPtrDList* CPartBase::GetConnectionList2() { return &m_junctions->list; }
int CPartBase::ConnectAt(const CSchPoint*, int, int, void*, void*, CSchPage*) { return 0; }
int CPartBase::UpdateConnections(CJunction*, int, CSchPage*) { return 0; }
int CPartBase::AddConnection(void* c) { return AddJunction(static_cast<CJunction*>(c)); }
int CPartBase::ReplaceJunction(CJunction*, CJunction*) { return 0; }
int CPartBase::CountBranchesAt(void*, const CSchPoint*) { return 1; }
int CPartBase::CollectConnected(CPtrDList*) { return 0; }
int CPartBase::AddToListOnce(CPtrDList*) { return 0; }
int CPartBase::WriteConnections(CManagedFile*, void*) { return 0; }
char* CPartBase::Read(CManagedFile* reader, char* line, int size, int* error) {
  return CSymbolInstance::Read(reader, line, size, error);
}
int CPartBase::Write(CManagedFile* stream) { return CSymbolInstance::Write(stream); }
const char* CPartBase::GetPinName(int, int*) { return nullptr; }
const char* CPartBase::GetPinNetName(int) { return nullptr; }
const void* CPartBase::GetNetlistName(void* buf, unsigned, int*) { return buf; }
const char* CPartBase::GetPinDisplayName(int, char*, int) { return nullptr; }
int CPartBase::ReleaseLink() { return CSymbolInstance::ReleaseLink(); }
int CPartBase::Disconnect(CSchPage* page, int) { return page ? 0 : 1; }
int CPartBase::Reconnect(CSchPage* page) { return page ? 0 : 1; }
int CPartBase::TakeOverConnections(CSchPage*, CSchObject* other) { return other ? 0 : 1; }
void CPartBase::AddToSelection(CPtrDList* selection, int mode) { CSymbolInstance::AddToSelection(selection, mode); }
void CPartBase::GetMarkerInfo(void*) {}
int CPartBase::CanCommit(CSchPage* page) { return CSymbolInstance::CanCommit(page); }
void* CPartBase::GetPinRecord(int) { return nullptr; }
void* CPartBase::FindPinRecord(const char*) { return nullptr; }
void* CPartBase::GetPinRecord2(int) { return nullptr; }
void* CPartBase::FindPinRecord2(const char*) { return nullptr; }
int CPartBase::ReplacePinAttribute(void*, CAttribute*, CAttribute*) { return 0; }
CAttribute* CPartBase::DeletePinAttribute(void*, CAttribute*, CSchPage*, int) { return nullptr; }
int CPartBase::EditPinAttribute(void*, CAttribute**, int*, CSchematic*, CSchPage*, int) { return 0; }
void CPartBase::MovePinAttribute(void*, CAttribute*, int, int) {}
void CPartBase::GetPinAttributePosition(void*, CAttribute*, CSchPoint*) {}
void CPartBase::DrawPinAttributeMoved(void*, const int*, CAttribute*) {}
void CPartBase::ErasePinAttributeMoved(void*, const int*, CAttribute*) {}
void CPartBase::FindPinAttributeAt(void*, void*, int, int) {}
void CPartBase::PinAttributeQuery(void*, void*, int, int) {}
int CPartBase::InvalidatePinAttribute(void*, CAttribute*) { return 0; }
int CPartBase::ChangeSymbol(CSchPage*, const char*, CSymbol* symbol, int, int) {
  m_symbol = symbol;
  return 0;
}

int CPartBase::SetRefDes(const char*) { return 0; }
int CPartBase::ConnectPinsTo(CSchObject*, CSchPage*) { return 0; }
int CPartBase::ConnectNetSegment(CNetObject*, CSchPage*, CPtrDList*) { return 0; }
int CPartBase::ConnectBusSegment(CNetObject*, CSchPage*, CPtrDList*) { return 0; }
int CPartBase::GetPinPositionByIndex(int, CSchPoint*) { return -1; }
CSchObject* CPartBase::AttachTouchingPins(CSchObject**, CSchPage*) { return nullptr; }
CSchObject* CPartBase::AttachFromOther(CSchObject**, CSchPage*) { return nullptr; }
