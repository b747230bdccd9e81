// Hierarchical blocks: the private symbol, the record, the implementation,
// the block pins and the outline. (Bodies to come with the block code.)
#include "schematic/objects/block_instance.h"

#include "schematic/symedit/symbol.h"

CBlockInstance::CBlockInstance() : CPartInstance("", nullptr) {}
CBlockInstance::CBlockInstance(const char* name, const char* orientation, int x, int y, unsigned long id,
                               CSchPage* page)
    : CPartInstance(name, nullptr, orientation, x, y, id, page) {}
CBlockInstance::CBlockInstance(const CBlockInstance&) : CPartInstance("", nullptr) {}
CBlockInstance::~CBlockInstance() = default;

void CBlockInstance::AddBlockPin(int, int, const char*, char) {}
void CBlockInstance::BuildPinsFromPortList(CPtrDList*) {}
bool CBlockInstance::HasPinAt(int, int) { return false; }
void CBlockInstance::ResizeTo(const CBoxItem&, CSchPage*) {}
int CBlockInstance::ComputeLocalBox(const CBoxItem&, CSchPoint*, int*, int*) { return 1; }
bool CBlockInstance::ConnectCoincidentPins(CPartBase*, CSchObject*, CSchPage*) { return false; }

const char* CBlockInstance::GetDescription(char* buf, int) { return buf; }
void CBlockInstance::SetId(unsigned long id, CSchematic* design) { CPartInstance::SetId(id, design); }
CSchObject* CBlockInstance::Clone() { return nullptr; }
int CBlockInstance::GetShapeHandles(CSchPoint**, int**) { return 0; }
int CBlockInstance::HasShapeItem() { return 1; }
CGraphicItem* CBlockInstance::MakeShapeItem() { return nullptr; }
int CBlockInstance::TrackShapeHandle(CSchPoint*, void*) { return 0; }
int CBlockInstance::SetShapeFromItem(CGraphicItem*, int) { return 1; }
CSchObject* CBlockInstance::HitTest(const CSchPoint*, int, int*, CPtrDList*) { return nullptr; }
int CBlockInstance::InvalidateBlockPin(void*, int) { return 0; }
void CBlockInstance::GetPinPosition(CSchPoint*, void*) {}
int CBlockInstance::CheckBlockPins(int, void*) { return 0; }
int CBlockInstance::Write(CManagedFile*) { return 0; }
int CBlockInstance::HitDistance(const CSchPoint* p) { return BoundsDistance(p); }
int CBlockInstance::IsBlock() { return 1; }
int CBlockInstance::EditSymbolViews(CSchPage*) { return 0; }
int CBlockInstance::SetBlockImplementation(CSchPage*) { return 0; }
int CBlockInstance::EditImplementation(CString*, CSchPage*, CPtrDList**, char*) { return 0; }
int CBlockInstance::HasDefaultImplementation() { return 1; }
int CBlockInstance::FindPinAt(const CSchPoint*, int, CSchObject**, void**, int, int*, int*) { return 0; }
int CBlockInstance::EditBlockPin(void*, int* cancelled) {
  if (cancelled) *cancelled = 0;
  return 0;
}
int CBlockInstance::AddBlockPinAt(int, int) { return 0; }
int CBlockInstance::DeleteBlockPin(void*, CSchPage*) { return 0; }
int CBlockInstance::DrawBlockPin(void*) { return 0; }
int CBlockInstance::EraseBlockPin(void*) { return 0; }
int CBlockInstance::DrawBlockPinMoved(const int*, void*) { return 0; }
int CBlockInstance::EraseBlockPinMoved(const int*, void*) { return 0; }
int CBlockInstance::EditSymbolDialog() { return 0; }
int CBlockInstance::MakeBlockSymbol(void**) { return 1; }
int CBlockInstance::RebindSymbol(CSchematic*, CSchPage*, int) { return 0; }
CSchObject* CBlockInstance::NewEditCopy(CSchPage*) { return nullptr; }
void CBlockInstance::AddToSelection(CPtrDList*, int) {}
int CBlockInstance::ConnectPinsTo(CSchObject*, CSchPage*) { return 0; }
int CBlockInstance::ConnectNetSegment(CNetObject*, CSchPage*, CPtrDList*) { return 0; }
int CBlockInstance::ConnectBusSegment(CNetObject*, CSchPage*, CPtrDList*) { return 0; }
CSchObject* CBlockInstance::AttachTouchingPins(CSchObject**, CSchPage*) { return nullptr; }
CSchObject* CBlockInstance::AttachFromOther(CSchObject**, CSchPage*) { return nullptr; }
CGraphicItem* CBlockInstance::GetOutlineItem() { return nullptr; }
char* CBlockInstance::ReadInstanceRecord(CSchPage*, CManagedFile*, char*, int, int*) { return nullptr; }
int CBlockInstance::ProcessChildView(const char*, char*, int) { return 0; }
