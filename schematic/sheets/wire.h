// The wire: the net that carries one signal, and its segment class.
// Record "w id" followed by its segments; its end of a junction record
// "+ w id".
//
// Only what the drawable objects call is declared here so far; the sheet
// code defines it.
#pragma once

#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"

class CWireSeg : public CNetObject {
 public:
  CWireSeg();
  ~CWireSeg() override;

  int AttachToPage(CSchPage* page, int undo) override;
  int DetachFromPage(CSchPage* page, int undo) override;
  // end: the CJunctionEnd* naming this wire.
  int WriteConnections(CManagedFile* stream, void* end) override;
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  int Write(CManagedFile* stream) override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  CSchObject* NewSnapshot(int level) override;
  void* AddToPageList(CSchPage* page) override;

  CConnPoint* NewSegment(const CSchPoint& point) override;
  CNetObject* NewNet() override;
  CNetObject* AbsorbWire(CSchPage* page, CNetObject* wire, CPtrDList* undo) override;
  CNetObject* Meet(CNetObject* other, CPtrDList* list, CSchPage* page, CPtrDList* undo) override;
  CNetObject* MeetBus(CNetObject* bus, CPtrDList* list, CSchPage* page, CPtrDList* undo) override;
  CNetObject* MeetWire(CNetObject* wire, CPtrDList* wireSegments, CSchPage* page, CPtrDList* undo) override;
  int ConnectNet(CSchObject* other, CSchPage* page, CPtrDList* undo) override;
  int PrepareConnect(int n) override;
  int CheckLabel(const char* name, CSchPage* page) override;
  int SetJunctionSignals(CSchPage* page, CJunction* j, CSchObject* part, const char* pinName,
                         const char* netName, int pin) override;
};

class CWireConnPoint : public CConnPoint {
 public:
  explicit CWireConnPoint(const CSchPoint* point = nullptr);
  ~CWireConnPoint() override;

  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  int Write(CManagedFile* stream) override;
  void* AddToPageList(CSchPage* page) override;
  int Connect(CSchPage* page, CPtrDList* undo) override;
  CConnPoint* CloneGeometry() override;
  void DrawRubberBand(int dx, int dy, int force) override;
  CConnPoint* CopyForPage(CSchPage* page) override;
};
