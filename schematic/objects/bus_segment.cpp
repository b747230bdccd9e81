// Buses. (Bodies to come with the bus code.)
#include "schematic/objects/bus_segment.h"

#include "schematic/objects/conn_point.h"

CBusSeg::CBusSeg() = default;
CBusSeg::~CBusSeg() = default;

int CBusSeg::AttachToPage(CSchPage*, int) { return 0; }
int CBusSeg::DetachFromPage(CSchPage*, int) { return 0; }
int CBusSeg::WriteConnections(CManagedFile*, void*) { return 0; }
char* CBusSeg::Read(CManagedFile*, char*, int, int*) { return nullptr; }
int CBusSeg::Write(CManagedFile*) { return 0; }
CSchObject* CBusSeg::NewEditCopy(CSchPage*) { return nullptr; }
CSchObject* CBusSeg::NewSnapshot(int) { return nullptr; }
void* CBusSeg::AddToPageList(CSchPage*) { return nullptr; }
int CBusSeg::DiscardEditCopy(CSchPage*) { return 0; }
void CBusSeg::SplitAt(void*, CSchPage*, CPtrDList*) {}
int CBusSeg::CanCommit(CSchPage* page) { return CNetObject::CanCommit(page); }

CConnPoint* CBusSeg::NewSegment(const CSchPoint& point) { return new CNamedConnPoint(&point); }
CNetObject* CBusSeg::NewNet() { return new CBusSeg; }
CNetObject* CBusSeg::AbsorbBus(CSchPage*, CNetObject*, CPtrDList*) { return nullptr; }
CNetObject* CBusSeg::Meet(CNetObject*, CPtrDList*, CSchPage*, CPtrDList*) { return nullptr; }
CNetObject* CBusSeg::MeetBus(CNetObject*, CPtrDList*, CSchPage*, CPtrDList*) { return nullptr; }
CNetObject* CBusSeg::MeetWire(CNetObject*, CPtrDList*, CSchPage*, CPtrDList*) { return nullptr; }
int CBusSeg::ConnectNet(CSchObject*, CSchPage*, CPtrDList*) { return 0; }
int CBusSeg::PrepareConnect(int) { return 0; }
int CBusSeg::CheckLabel(const char*, CSchPage*) { return 0; }
int CBusSeg::SetJunctionSignals(CSchPage*, CJunction*, CSchObject*, const char*, const char*, int) { return 0; }
CConnPoint* CBusSeg::SplitSegmentAt(CConnPoint* s, const CSchPoint& p, CSchPage* page, CPtrDList* selection) {
  return CNetObject::SplitSegmentAt(s, p, page, selection);
}
CNetObject* CBusSeg::Relabel(CSchPage*, CConnPoint*, const char*, CSchematic*) { return nullptr; }
CNetObject* CBusSeg::Relink(CSchPage*, CPtrDList*) { return nullptr; }
