// Snapshot classes and pin descriptions.
//
// A snapshot is the inert stand-in the page keeps in its list of edit copies
// for undo: an object of the main class's shape, flagged 0x80, carrying the
// id of the object it stands for, that reads, writes, draws and moves
// nothing. One class per main kind of page object (placed part, port,
// simulation marker, viewpoint, wire, bus, placed graphic, plain symbol
// instance).
//
// A pin description is a pin name with a pin type letter, used in lists
// that describe the pins of a symbol or block being generated.
#pragma once

#include <string>

#include "schematic/netlist/marker.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/viewpoint.h"
#include "schematic/sheets/wire.h"

// ---- pin descriptions ----

class CPinSpec {
 public:
  // type: 'i' input, 'o' output, 'b' bidirectional; other letters kept.
  CPinSpec(const char* name, int type);
  ~CPinSpec();
  CPinSpec(const CPinSpec&) = delete;
  CPinSpec& operator=(const CPinSpec&) = delete;

  const char* GetName() const { return m_name.c_str(); }
  int GetType() const { return m_type; }

  bool matched = false;  // paired with an entry of another list by a check

 private:
  std::string m_name;
  int m_type;
};

// The number of descriptions in the list (of CPinSpec*) of that type.
int CountInputPins(CPtrDList* list);
int CountOutputPins(CPtrDList* list);
int CountBidirectionalPins(CPtrDList* list);
// Deletes every description of the list and empties it.
void DeletePinSpecs(CPtrDList* list);

// ---- snapshots ----

// The answers every snapshot gives, whatever its main class: nothing is
// read, written, drawn, moved or hit. The concrete classes add their
// construction, their page list and their page insertion and removal.
template <class Main>
class CSnapshotOf : public Main {
 public:
  using Main::Main;

  // The snapshot takes object's id; 1 when object is null.
  int SetIdFrom(CSchObject* object) {
    if (!object) return 1;
    this->m_id = object->GetId();
    return 0;
  }

  const char* GetDescription(char*, int) override { return nullptr; }
  int Move(const int*) override { return 0; }
  int MoveOnPage(CSchPage*, const int*, int) override { return 0; }
  int RotateAbout(const CSchPoint*) override { return 0; }
  int FlipAbout(const CSchPoint*) override { return 0; }
  CSchObject* IsInside(const CSchRect*, int) override { return nullptr; }
  CSchObject* HitTest(const CSchPoint*, int, int*, CPtrDList*) override { return nullptr; }
  int DrawAttribute(CAttribute*, const CSchRect*) override { return 0; }
  int EraseAttribute(CAttribute*) override { return 0; }
  CAttribute* MoveAttribute(CAttribute*, int, int) override { return nullptr; }
  int GetAttributePosition(CAttribute*, CSchPoint*) override { return 0; }
  CAttribute* DeleteAttribute(CAttribute*, CSchPage*, CPtrDList*) override { return nullptr; }
  void DrawAttributeMoved(const int*, CAttribute*) override {}
  void DrawDragOutline(int, int, int, int) override {}
  void EraseDragOutline(int, int, int) override {}
  CAttribute* FindAttributeAt(const CSchPoint*, CSchObject**, int, int*) override { return nullptr; }
  using Main::EditAttributes;
  int EditAttributes(CSchematic*, CSchPage*, int) override { return 0; }
  int EditProperties(CSchematic*, CSchPage*, int*, int*) override { return 0; }
  int Highlight(int, int) override { return 0; }
  int Unhighlight(int, int) override { return 0; }
  int ShowHighlight(int) override { return 0; }
  int Draw(const CSchRect*) override { return 0; }
  int Erase(const CSchRect*) override { return 0; }
  int Invalidate() override { return 0; }
  int UpdateConnections(CJunction*, int, CSchPage*) override { return 0; }
  int AddToListOnce(CPtrDList*) override { return 0; }
  void GetPinPosition(CSchPoint*, void*) override {}
  char* Read(CManagedFile*, char*, int, int*) override { return nullptr; }
  int Write(CManagedFile*) override { return 0; }
  const char* GetPinName(int, int*) override { return nullptr; }
  void GetBounds(CSchRect*) override {}
  void GetExtent(CSchRect*) override {}
  int FindPinAt(const CSchPoint*, int, CSchObject**, void**, int, int*, int*) override { return 0; }
};

// The net snapshots also answer the net operations with 0 or nothing, and
// link to their object's owner net.
template <class Main>
class CNetSnapshotOf : public CSnapshotOf<Main> {
 public:
  using CSnapshotOf<Main>::CSnapshotOf;

  // Adds object's owner net to the linked list; 1 when object is null.
  int SetLink(CSchObject* object) override {
    if (!object) return 1;
    CSchObject* net = object->GetOwnerNet();
    return Main::SetLink(net ? net : object);
  }
  int ConnectAt(const CSchPoint*, int, int, void*, void*, CSchPage*) override { return 0; }
  int CountBranchesAt(void*, const CSchPoint*) override { return 0; }
  int CollectConnected(CPtrDList*) override { return 0; }
  int WriteConnections(CManagedFile*, void*) override { return 0; }
  int CanCommit(CSchPage*) override { return 1; }
  CConnPoint* NewSegment(const CSchPoint&) override { return nullptr; }
  CNetObject* NewNet() override { return nullptr; }
  CNetObject* AbsorbWire(CSchPage*, CNetObject*, CPtrDList*) override { return nullptr; }
  CNetObject* AbsorbBus(CSchPage*, CNetObject*, CPtrDList*) override { return nullptr; }
  CNetObject* Meet(CNetObject*, CPtrDList*, CSchPage*, CPtrDList*) override { return nullptr; }
  CNetObject* MeetBus(CNetObject*, CPtrDList*, CSchPage*, CPtrDList*) override { return nullptr; }
  CNetObject* MeetWire(CNetObject*, CPtrDList*, CSchPage*, CPtrDList*) override { return nullptr; }
  int ConnectNet(CSchObject*, CSchPage*, CPtrDList*) override { return 0; }
  int PrepareConnect(int) override { return 0; }
  int CheckLabel(const char*, CSchPage*) override { return 0; }
  int SetJunctionSignals(CSchPage*, CJunction*, CSchObject*, const char*, const char*, int) override { return 0; }
  CConnPoint* SplitSegmentAt(CConnPoint*, const CSchPoint&, CSchPage*, CPtrDList*) override { return nullptr; }
  CNetObject* Relabel(CSchPage*, CConnPoint*, const char*, CSchematic*) override { return nullptr; }
  CNetObject* Relink(CSchPage*, CPtrDList*) override { return nullptr; }
};

// The snapshot of a placed part: made without name and symbol; it enters
// and leaves the page's part list without the page's own checks.
class CPartSnapshot : public CSnapshotOf<CPartInstance> {
 public:
  CPartSnapshot();
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  void* AddToPageList(CSchPage* page) override;
};

// The snapshot of a placed port: made without name and symbol; it enters
// and leaves the page's port list through the page's port insertion and
// removal.
class CPortSnapshot : public CSnapshotOf<CPortInstance> {
 public:
  CPortSnapshot();
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  void* AddToPageList(CSchPage* page) override;
};

// The snapshot of a simulation marker: made without name and symbol; it
// enters and leaves the page's marker list through the page's marker
// insertion and removal.
class CMarkerSnapshot : public CSnapshotOf<CMarker> {
 public:
  CMarkerSnapshot();
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  void* AddToPageList(CSchPage* page) override;
};

// The snapshot of a viewpoint: made without name and symbol; it enters and
// leaves the page's viewpoint list as a viewpoint does.
class CViewpointSnapshot : public CSnapshotOf<CViewpoint> {
 public:
  CViewpointSnapshot();
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  void* AddToPageList(CSchPage* page) override;
};

// The snapshot of a wire: an empty wire in the page's wire list.
class CWireSnapshot : public CNetSnapshotOf<CWireSeg> {
 public:
  CWireSnapshot();
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  void* AddToPageList(CSchPage* page) override;
};

// The variant of a bus: an empty bus standing in the page's bus list. It
// enters the list as a bus does (the page marked modified, the page's
// current level given) and leaves it without marking the page or letting
// go of any junction.
class CBusSegVariant : public CNetSnapshotOf<CBusSeg> {
 public:
  CBusSegVariant();
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  void* AddToPageList(CSchPage* page) override;
};

// The snapshot of a placed graphic: a graphic object without an item, in
// the page's graphics list as a placed graphic is. Only the object's own
// NewSnapshot flags it 0x80; its clones and edit copies go unflagged.
class CPlacedGraphicSnapshot : public CSnapshotOf<CPlacedGraphic> {
 public:
  CPlacedGraphicSnapshot() = default;
  CSchObject* Clone() override;
  CSchObject* NewEditCopy(CSchPage* page) override;
};

// The variant of a plain symbol instance (annotation symbol, title block,
// border): made without symbol name or symbol, carrying only the id of the
// instance it stands for; it enters and leaves the page's list as an
// instance does (leaving answers 0 whether or not it was there).
class CAnnotationSnapshot : public CSnapshotOf<CAnnotationInstance> {
 public:
  CAnnotationSnapshot();
  int DetachFromPage(CSchPage* page, int mode) override;
  // A new variant without id.
  CSchObject* Clone() override;
  // With a page: a new variant with this id; without: none.
  CSchObject* NewEditCopy(CSchPage* page) override;
};
