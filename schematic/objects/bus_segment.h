// The bus: a net that carries a group of signals named by its LABEL
// attribute (an indexed range or a comma-separated list of names). Its
// segments are bus segments (CNamedConnPoint). What a bus does when it meets
// a wire, a pin or another bus is chosen by the two labels: merge,
// absorption or junctions.
//
// Record in a page block: "b id", the bus's attribute lines, then one
// segment line per segment, the label segment first. Its end of a junction
// record: "+ b id" and, when every entry names a signal, one " name" line
// per entry.
#pragma once

#include "schematic/objects/net_object.h"

class CBusSeg : public CNetObject {
 public:
  CBusSeg();
  ~CBusSeg() override;

  // ---- overrides of the root's table ----
  int AttachToPage(CSchPage* page, int undo) override;
  int DetachFromPage(CSchPage* page, int undo) override;
  // end: the CJunctionEnd* naming this bus; 0 or 2805.
  int WriteConnections(CManagedFile* stream, void* end) override;
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  int Write(CManagedFile* stream) override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  CSchObject* NewSnapshot(int level) override;
  void* AddToPageList(CSchPage* page) override;
  int DiscardEditCopy(CSchPage* page) override;
  int CanCommit(CSchPage* page) override;

  // ---- the net operations ----
  CConnPoint* NewSegment(const CSchPoint& point) override;
  CNetObject* NewNet() override;
  CNetObject* AbsorbBus(CSchPage* page, CNetObject* bus, CPtrDList* undo) override;
  CNetObject* Meet(CNetObject* other, CPtrDList* list, CSchPage* page, CPtrDList* undo) override;
  CNetObject* MeetBus(CNetObject* bus, CPtrDList* list, CSchPage* page, CPtrDList* undo) override;
  CNetObject* MeetWire(CNetObject* wire, CPtrDList* wireSegments, CSchPage* page, CPtrDList* undo) override;
  int ConnectNet(CSchObject* other, CSchPage* page, CPtrDList* undo) override;
  int PrepareConnect(int n) override;
  int CheckLabel(const char* name, CSchPage* page) override;
  int SetJunctionSignals(CSchPage* page, CJunction* j, CSchObject* part, const char* pinName,
                         const char* netName, int pin) override;
  CConnPoint* SplitSegmentAt(CConnPoint* s, const CSchPoint& p, CSchPage* page, CPtrDList* selection) override;
  CNetObject* Relabel(CSchPage* page, CConnPoint* s, const char* name, CSchematic* design) override;
  CNetObject* Relink(CSchPage* page, CPtrDList* undo) override;

 private:
  static void KeepRetired(CSchPage* page, CNetObject* bus, CPtrDList* undo);
};
