// The wire: the net that carries one signal, and its segment class.
// Record "w id" followed by its segments; its end of a junction record
// "+ w id".
//
// A wire without segments writes nothing (the page leaves it out); the
// segment record leads with the label segment.
#pragma once

#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"

struct JunctionTriple;

// Results of the wire's record and label operations.
enum WireCode : int {
  WIRE_BAD_FORMAT = 2822,             // "Invalid wire or segment format"
  WIRE_LABEL_IN_USE = 2824,           // "This label is already in use on the page"
  WIRE_LABEL_SEVERAL_SIGNALS = 2825,  // "This label specifies more than one signal for a wire"
  WIRE_NOT_IN_BUS = 2834,             // "Wire not in bus's list of signals"
  WIRE_LABEL_BAD_FORMAT = 2838,       // "Bad format in wire label"
  WIRE_NO_SEGMENTS = 2859,            // "Wire or bus contains no segments - ignoring"
  WIRE_LABEL_HAS_SPACES = 2890,       // "Labels should not have spaces"
  // Connect: a bus of an earlier edit level has no current version to
  // join; the caller cancels its edit.
  WIRE_CONNECT_NO_CURRENT_BUS = 2,
};

class CWireSeg : public CNetObject {
 public:
  CWireSeg();
  ~CWireSeg() override;

  int AttachToPage(CSchPage* page, int undo) override;
  // Off the page list (the page marked modified); every junction of the
  // wire is erased, let go by the object at its other end and disposed of.
  // 1 when the page did not list the wire.
  int DetachFromPage(CSchPage* page, int undo) override;
  // end: the CJunctionEnd* naming this wire.
  int WriteConnections(CManagedFile* stream, void* end) override;
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  int Write(CManagedFile* stream) override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  CSchObject* NewSnapshot(int level) override;
  void* AddToPageList(CSchPage* page) override;
  // A withdrawn edit copy: the versions it replaced take their junctions
  // back and show again; the copy leaves the wire list retired, and its
  // segments, retired too, leave it (each keeps its former net, so that a
  // re-placed segment brings that wire back).
  int DiscardEditCopy(CSchPage* page) override;

  CConnPoint* NewSegment(const CSchPoint& point) override;
  CNetObject* NewNet() override;
  CNetObject* AbsorbWire(CSchPage* page, CNetObject* wire, CPtrDList* undo) override;
  CNetObject* Meet(CNetObject* other, CPtrDList* list, CSchPage* page, CPtrDList* undo) override;
  CNetObject* MeetBus(CNetObject* bus, CPtrDList* list, CSchPage* page, CPtrDList* undo) override;
  CNetObject* MeetWire(CNetObject* wire, CPtrDList* wireSegments, CSchPage* page, CPtrDList* undo) override;
  // Joins the pins of other (a part) lying on the wire: the part's answer
  // (1 a junction made, 2 a segment split, 3 both), except that where a pin
  // both split a segment and was tied, the wire's current version is merged
  // with the wires now touching it, every bus is offered the result, and 1
  // is answered.
  int ConnectNet(CSchObject* other, CSchPage* page, CPtrDList* undo) override;
  int PrepareConnect(int n) override;
  // 0, or what is wrong with name as this wire's label: 2838 a blank or no
  // signal, 2825 several signals, 2834 not among the signals of a labelled
  // bus tied to the wire, 2824 (no labelled bus tied) another wire or bus of
  // the page carries it, 2890 other white space.
  int CheckLabel(const char* name, CSchPage* page) override;
  int SetJunctionSignals(CSchPage* page, CJunction* j, CSchObject* part, const char* pinName,
                         const char* netName, int pin) override;

  // The connected pin nearest to point (by its junction's position), on
  // objects with a symbol other than markers, No Connects, off-page ports and
  // viewpoints (type letters e c d i n o v): 1 and *out, 0 when none. The
  // first of equally near pins wins.
  int FindNearestPin(const CSchPoint& point, JunctionTriple* out);
  // The text the layout program is asked to show for this net: "NET
  // PKGREF.pin" from the first connected pin of a component ('p' symbol)
  // with a PKGREF and a package pin number. 1 and out (size bytes), else 0
  // with out empty (no such pin, or out too small). A component reached
  // whose symbol has implementations but no primitive layout one ends the
  // walk with *code 2943 (hierarchical parts are cross-probed inside).
  int GetLayoutComponentText(char* out, int size, int* code = nullptr);
};

class CWireConnPoint : public CConnPoint {
 public:
  explicit CWireConnPoint(const CSchPoint* point = nullptr);
  ~CWireConnPoint() override;

  int AttachToPage(CSchPage* page, int mode) override;
  // The same ends and former net, and copies of the segment's attributes.
  CSchObject* Clone() override;
  // The segment's counterpart in the edit copy of its wire: the segment of
  // the same id in the wire's edit copy (also when that copy was made from
  // a wire a drop brought back), else (a split in this edit took it to
  // another wire) the object of this id the open edit already holds, its
  // wire linked to this one (CConnPoint::EditCopyBeyondNet), or, where that
  // copy is a wire brought back by an undone delete, the object of this id
  // the open edit holds (given this segment's wire unless it was brought
  // back too). A segment makes no edit copy of its own: null when the edit
  // holds none, and without a page or a wire.
  CSchObject* BeginEdit(CSchPage* page) override;
  // The drag image: the line moved as the edit state says.
  int Highlight(int dx, int dy) override;
  int ShowHighlight(int on) override;
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  int Write(CManagedFile* stream) override;
  void* AddToPageList(CSchPage* page) override;
  // 0 connected, 1 degenerate (flagged retired), 2 a bus of an earlier
  // level could not be had in its current version.
  int Connect(CSchPage* page, CPtrDList* undo) override;
  CConnPoint* CloneGeometry() override;
  // erase: restore the previous drawing mode afterwards.
  void DrawRubberBand(int dx, int dy, int erase) override;
  CConnPoint* CopyForPage(CSchPage* page) override;
  // The segment's drag record: its ends, its wire, the wire's LABEL value
  // (empty without one), line width 1, selected when its state is 1; at
  // the tail of the list, as the bus segment's.
  void AddToSelection(CPtrDList* selection, int mode) override;
  // The text of the segment's wire (see CWireSeg); 0 without a wire.
  int GetLayoutComponentText(char* out, int size, int* code = nullptr);
};

// The segment of a wire, under the name the sheet code uses.
using CWireSegment = CWireConnPoint;
