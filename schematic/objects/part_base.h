// The common base of parts, ports, hierarchical blocks and markers: a symbol
// instance with pins. To the symbol instance it adds a pin table (one record
// per pin of the symbol definition, in the symbol's pin order: the pin's
// place on the page, its package pin number and the attributes placed on
// that pin) and a junction container (the junctions that tie its pins to
// nets or to pins of other objects; the page owns them).
//
// Pins are addressed by their index in the symbol's pin list. A hidden pin
// keeps its record but is skipped by every connection rule: never matched
// by position, never given a junction or a tracker.
#pragma once

#include "schematic/objects/part_pin.h"
#include "schematic/objects/symbol_instance.h"

class CJunction;
class CJunctionList;

class CPartBase : public CSymbolInstance {
 public:
  // An empty junction container; with a symbol, a pin table of its pin
  // count, record i set from symbol pin i.
  CPartBase(const char* symbolName, CSymbol* symbol);
  // The page reader's constructor, then the same pin table.
  CPartBase(const char* symbolName, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id);
  ~CPartBase() override;

  // Appends j and answers the index of the first pin named pinName (without
  // case); -1 (nothing appended) when an argument is null or no pin has it.
  int AddJunctionForPin(CJunction* j, const char* pinName);
  // Appends j; 0.
  int AddJunction(CJunction* j);
  // The first non-hidden pin placed at point, its index in *index; null.
  // (The root's pick of a pin near a point keeps its name.)
  using CSymbolInstance::FindPinAt;
  CPartPin* FindPinAt(const CSchPoint& point, int* index);
  // Builds a missing table and re-places every pin and its attributes.
  void UpdatePinPositions();
  // Record pin takes attr, and so does every linked copy whose record shows
  // an attribute on attr's element.
  void UpdatePinAttribute(int pin, CAttribute* attr);
  // The REFDES value of the instance, of the symbol; null when absent.
  const char* GetRefDes();
  const char* GetDefaultRefDes();
  // 1 when an argument is missing; else the instance copy with a rebuilt
  // pin table and other's visible junctions appended.
  int CopyFrom(CSchPage* page, const CPartBase& other);
  // Appends every visible junction to container; the number of distinct
  // junctions in the part's own list.
  int CopyJunctionsTo(CJunctionList* container);
  // A junction of the part at p has other's id at its other end.
  bool HasJunctionTo(CSchObject* other, const CSchPoint& p);
  // The largest number of entries a junction at pin carries for the part's
  // end; 1 when there is none.
  int GetPinSignalCount(int pin);
  // Hands every junction of container to the object at its other end and
  // disposes of it (moving or resizing the part).
  void DetachJunctions(CSchPage* page, CJunctionList* container);

  CJunctionList* GetJunctions() const { return m_junctions; }
  CPartPinTable* GetPinTable() const { return m_pins; }
  int GetPinCount() const;

  // ---- overrides ----
  void SetId(unsigned long id, CSchematic* design) override;                                  // 4
  int Move(const int delta[2]) override;                                                      // 17
  int MoveOnPage(CSchPage* page, const int delta[2], int mode) override;                      // 18
  int RotateAbout(const CSchPoint* centre) override;                                          // 23
  int FlipAbout(const CSchPoint* centre) override;                                            // 24
  CAttribute* FindAttributeAt(const CSchPoint* p, CSchObject** owner, int mode, int hit[7]) override;  // 43
  void RecomputeAttributeExtents() override;                                                  // 44
  void ClearSimulationValues() override;                                                      // 45
  int ShowAttributesOfElement(int element, int show, int a, int b) override;                  // 46
  int QueryAttributesOfElement(int element, int* state) override;                             // 47
  int IsPortOrSegment() override;                                                             // 48
  int Invalidate() override;                                                                  // 63
  int DrawConnections(const CSchRect* clip) override;                                         // 66
  int EraseConnections(const CSchRect* clip) override;                                        // 67
  CPtrDList* GetConnectionList() override;                                                    // 69
  CPtrDList* GetConnectionList2() override;                                                   // 70
  // a: the segment to replace (a CSchObject*); b: not used.
  int ConnectAt(const CSchPoint* p, int dx, int dy, void* a, void* b, CSchPage* page) override;  // 72
  int UpdateConnections(CJunction* j, int renormalise, CSchPage* page) override;              // 73
  // c: the CJunction* to append.
  int AddConnection(void* c) override;                                                        // 74
  int ReplaceJunction(CJunction* old, CJunction* replacement) override;                       // 75
  // a: the CJunction* not to count.
  int CountBranchesAt(void* a, const CSchPoint* p) override;                                  // 76
  int CollectConnected(CPtrDList* out) override;                                              // 77
  int AddToListOnce(CPtrDList* list) override;                                                // 78
  // end: the CJunctionEnd* naming this part.
  int WriteConnections(CManagedFile* stream, void* end) override;                             // 79
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;                // 84
  int Write(CManagedFile* stream) override;                                                   // 85
  const char* GetPinName(int index, int* found) override;                                     // 86
  const char* GetPinNetName(int index) override;                                              // 88
  const void* GetNetlistName(void* buf, unsigned len, int* found) override;                   // 118
  const char* GetPinDisplayName(int index, char* out, int len) override;                      // 124
  int ReleaseLink() override;                                                                 // 136
  int Disconnect(CSchPage* page, int mode) override;                                          // 138
  int Reconnect(CSchPage* page) override;                                                     // 139
  int TakeOverConnections(CSchPage* page, CSchObject* other) override;                        // 140
  void AddToSelection(CPtrDList* selection, int mode) override;                               // 142
  // out: a PartMarkerInfo.
  void GetMarkerInfo(void* out) override;                                                     // 143
  int CanCommit(CSchPage* page) override;                                                     // 148
  void* GetPinRecord(int index) override;                                                     // 149
  void* FindPinRecord(const char* name) override;                                             // 150
  void* GetPinRecord2(int index) override;                                                    // 151
  void* FindPinRecord2(const char* name) override;                                            // 152
  int ReplacePinAttribute(void* pin, CAttribute* old, CAttribute* replacement) override;      // 153
  CAttribute* DeletePinAttribute(void* pin, CAttribute* a, CSchPage* page, int mode) override;  // 154
  int EditPinAttribute(void* pin, CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page,
                       int mode) override;                                                    // 155
  void MovePinAttribute(void* pin, CAttribute* a, int dx, int dy) override;                   // 156
  void GetPinAttributePosition(void* pin, CAttribute* a, CSchPoint* out) override;            // 157
  void DrawPinAttributeMoved(void* pin, const int delta[2], CAttribute* a) override;          // 160
  void ErasePinAttributeMoved(void* pin, const int delta[2], CAttribute* a) override;         // 161
  void FindPinAttributeAt(void* pin, void* hit, int a, int b) override;                       // 162
  void PinAttributeQuery(void* pin, void* a, int b, int c) override;                          // 163
  int InvalidatePinAttribute(void* pin, CAttribute* a) override;                              // 164
  // The pin record's leader (the pin and a line to the text), the part
  // moved by delta.
  void DrawPinAttributeLeader(void* pin, const int delta[2], CAttribute* a, int erase) override;
  int ChangeSymbol(CSchPage* page, const char* name, CSymbol* symbol, int keepAttributes,
                   int annotate) override;                                                    // 165
  // Every pin that is not hidden, at its placed position.
  void CollectConnectionPoints(std::vector<SchConnectionPoint>* list) override;

  // ---- added operations, in slot order ----
  // Replaces (or adds) the REFDES attribute with value text, marked as
  // assigned by annotation.
  virtual int SetRefDes(const char* text);                                                    // 167
  // Junctions between pins of this part and coinciding pins of other; 1
  // when one was made.
  virtual int ConnectPinsTo(CSchObject* other, CSchPage* page);                               // 168
  // The net's ConnectPins over this part when their boxes overlap; list is
  // the caller's undo list.
  virtual int ConnectNetSegment(CNetObject* net, CSchPage* page, CPtrDList* list);            // 169
  virtual int ConnectBusSegment(CNetObject* net, CSchPage* page, CPtrDList* list);            // 170
  // The placed position of pin index; -1 without symbol or for a negative
  // index, else 0.
  virtual int GetPinPositionByIndex(int index, CSchPoint* out);                               // 171
  // Pins of this part on *other's outline become pins of *other (a block).
  virtual CSchObject* AttachTouchingPins(CSchObject** other, CSchPage* page);                 // 172
  // Null here; blocks answer it.
  virtual CSchObject* AttachFromOther(CSchObject** other, CSchPage* page);                    // 173

 protected:
  // Replaces the pin table by a new one built from the symbol's pins (none
  // without symbol).
  void RebuildPinTable();
  // Disposes of a junction the page no longer needs: dropped from the page
  // and deleted when its edit level is below 1.
  static void DisposeJunction(CSchPage* page, CJunction* j);

  CJunctionList* m_junctions;
  CPartPinTable* m_pins;
};

// The tracker AddToSelection makes for a pin: the pin's position as a
// one-point rectangle, the object, the pin index and the number of signals
// its junctions carry. Its flags carry kPinTracker.
struct SchPinTracker : SchObjectTracker {
  static constexpr int kPinTracker = 0x100;
  int pin = -1;
  int signals = 1;
};

// What GetMarkerInfo reads and answers: pin -1 asks for the object's
// extent, else the placed position of that pin as a one-point rectangle.
struct PartMarkerInfo {
  int pin = -1;
  CSchRect rect;
};
