// The hierarchical block: a rectangle on a page that stands for a
// lower-level schematic (or a netlist file). It is a placed part whose
// symbol definition is its own, made for it alone: the outline box, the
// block pins (every one on the outline) and the implementations. That
// symbol travels inside the block's record, up to the line "*end blocksym".
//
// Pins are added where a wire or another pin lands on the outline, built
// from the ports of the lower level, edited and deleted; the outline is
// resized by dragging a corner, and the pins follow their edges.
#pragma once

#include "schematic/sheets/part_instance.h"

class CBoxItem;
class CJunction;
class CSymbolPin;

class CBlockInstance : public CPartInstance {
 public:
  // A new block: outline 40 x 100, REFDES and PKGREF "HB?".
  CBlockInstance();
  // The page reader's constructor; the rest of the record is read by
  // ReadInstanceRecord.
  CBlockInstance(const char* name, const char* orientation, int x, int y, unsigned long id, CSchPage* page);
  // A resolved copy of other's symbol and a pin table built from it.
  CBlockInstance(const CBlockInstance& other);
  ~CBlockInstance() override;

  // ---- block pins and outline ----
  void AddBlockPin(int x, int y, const char* name, char type);
  // Lays out pins for a list of CPinSpec* and resizes the outline to fit.
  void BuildPinsFromPortList(CPtrDList* ports);
  // Some pin record (hidden pins included) is placed at (x, y).
  bool HasPinAt(int x, int y);
  void ResizeTo(const CBoxItem& box, CSchPage* page);
  int ComputeLocalBox(const CBoxItem& box, CSchPoint* origin, int* width, int* height);
  static bool ConnectCoincidentPins(CPartBase* a, CSchObject* b, CSchPage* page);

  // The page reader's entry for a block record: line is the "block id name
  // x y orientation" line. Answers the block read (null when the line is
  // broken: *err 2870, and the rest of the record is passed over); *next
  // receives the first line after the record.
  static CBlockInstance* ReadRecord(CSchPage* page, CManagedFile* file, char* line, int size, int* err,
                                    char** next);

  // ---- overrides ----
  const char* GetDescription(char* buf, int len) override;                                   // 3
  void SetId(unsigned long id, CSchematic* design) override;                                 // 4
  CSchObject* Clone() override;                                                              // 7
  int GetShapeHandles(CSchPoint** points, int** codes) override;                             // 11
  int HasShapeItem() override;                                                               // 12
  CGraphicItem* MakeShapeItem() override;                                                    // 13
  // tracker: the tracked CBoxItem*.
  int TrackShapeHandle(CSchPoint* corner, void* tracker) override;                           // 15
  int SetShapeFromItem(CGraphicItem* item, int mode) override;                               // 16
  CSchObject* HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) override;  // 28
  int InvalidateBlockPin(void* blockPin, int mode) override;                                 // 65
  void GetPinPosition(CSchPoint* p, void* pin) override;                                     // 80
  // mode: report; a: the CSchPage*.
  int CheckBlockPins(int mode, void* a) override;                                            // 83
  int Write(CManagedFile* stream) override;                                                  // 85
  int HitDistance(const CSchPoint* p) override;                                              // 94
  int IsBlock() override;                                                                    // 99
  int EditSymbolViews(CSchPage* page) override;                                              // 100
  int SetBlockImplementation(CSchPage* page) override;                                       // 101
  int EditImplementation(CString* text, CSchPage* page, CPtrDList** lists, char* out) override;  // 103
  int HasDefaultImplementation() override;                                                   // 104
  // mode: exact (inside the outline, distances run to its nearest edge);
  // a: the distance; b: a SchHitRecord* for the hit record (may be null).
  int FindPinAt(const CSchPoint* p, int tolerance, CSchObject** owner, void** pin, int mode, int* a,
                int* b) override;                                                            // 105
  int EditBlockPin(void* blockPin, int* cancelled) override;                                 // 106
  int AddBlockPinAt(int x, int y) override;                                                  // 107
  int DeleteBlockPin(void* blockPin, CSchPage* page) override;                               // 108
  int DrawBlockPin(void* blockPin) override;                                                 // 110
  int EraseBlockPin(void* blockPin) override;                                                // 111
  int DrawBlockPinMoved(const int delta[2], void* blockPin) override;                        // 112
  int EraseBlockPinMoved(const int delta[2], void* blockPin) override;                       // 113
  int EditSymbolDialog() override;                                                           // 114
  // out: a CSymbol**.
  int MakeBlockSymbol(void** out) override;                                                  // 116
  int RebindSymbol(CSchematic* design, CSchPage* page, int report) override;                 // 125
  CSchObject* NewEditCopy(CSchPage* page) override;                                          // 131
  void AddToSelection(CPtrDList* selection, int mode) override;                              // 142
  int ConnectPinsTo(CSchObject* other, CSchPage* page) override;                             // 168
  int ConnectNetSegment(CNetObject* net, CSchPage* page, CPtrDList* list) override;          // 169
  int ConnectBusSegment(CNetObject* net, CSchPage* page, CPtrDList* list) override;          // 170
  CSchObject* AttachTouchingPins(CSchObject** other, CSchPage* page) override;               // 172
  CSchObject* AttachFromOther(CSchObject** other, CSchPage* page) override;                  // 173
  CGraphicItem* GetOutlineItem() override;                                                   // 174
  char* ReadInstanceRecord(CSchPage* page, CManagedFile* file, char* line, int size, int* err) override;  // 175
  int ProcessChildView(const char* view, char* buffer, int size) override;                  // 176

 private:
  // Shared attributes of a copied instance list are swapped for this
  // block's own symbol attributes.
  void RepointSharedAttributes();
  // A block pin at symbol-local (x, y): letters, attributes and name text
  // by the edge it lies on.
  CSymbolPin* MakeBlockPin(int x, int y, const char* name, char type);
  // A page point in the symbol's own coordinates.
  CSchPoint ToLocal(const CSchPoint& p) const;
  // The bounding box's extents along the symbol's axes.
  void LocalExtent(int* w, int* h) const;
  // The index of the pin this block's end of j names (first entry), -1.
  int BlockPinOf(CJunction* j);
  // Replaces the attribute of that well-known index by a hidden one of
  // value (the chosen view or family).
  void ReplaceHiddenAttribute(int index, const char* value, CSchPage* page);
};
