// A component's pin list: the pins (PCBNetTerminal) of one component in a
// pointer list, packaged with a cursor so that the component can hand the
// whole collection around, copy it for an edit step and let the copy
// replace the list it came from. Nearly every pin operation of a component
// is one loop of this object over its pins, in list order.
//
// The object owns the list, not the pins: whoever holds the pins deletes
// them (DeleteAll) before the object goes. A copy made for an edit step
// holds new pins, each with a private attribute list.
#pragma once

#include <cstdint>
#include <functional>

#include "board/geometry/shapes.h"
#include "board/model/pcb_item_list.h"

class CManagedFile;
class CPtrDList;
class PCBAreaFill;
class PCBAttributeList;
class PCBDesign;
class PCBItem;
class PCBItemContext;
class PCBNetTerminal;
class PCBPickFilter;
class PCBPlacement;
class PCBLayer;
class PCBShapeList;

class PolyItemIter {
 public:
  // Over a new empty list.
  PolyItemIter();
  // Binds to list (taken over; null: a new empty list), the cursor at its
  // head.
  explicit PolyItemIter(PCBItemList* list);
  // Frees the list; the pins stay.
  virtual ~PolyItemIter();
  PolyItemIter(const PolyItemIter&) = delete;
  PolyItemIter& operator=(const PolyItemIter&) = delete;

  PCBItemList* GetList() const { return m_list; }
  // The list's last index plus one.
  int Count() const { return m_list->GetCount(); }
  // Appends pin (the list's holder owns it from now on).
  void Append(PCBNetTerminal* pin);
  // The cursor's walk: the first pin, the following one; null past the end.
  PCBNetTerminal* First();
  PCBNetTerminal* Next();

  // Deletes every item of the list (pins, or the items an item set keeps)
  // and empties it.
  void DeleteAll();
  // A new list with a CopyInto copy of every pin; 0, or -1 (nothing
  // handed out) when a copy fails.
  int Copy(PolyItemIter** out) const;
  // A copy in which every pin whose attribute list is shared is replaced by
  // its unshared clone; the other pins are the same objects, still held by
  // this list's holder (the copy's holder deletes only the clones). This
  // list itself when no pin needed one; null on failure.
  PolyItemIter* UnsharePins();
  // This list when no pin is a surface pad; else a Copy whose surface pads
  // moved to the other outer layer. Null on failure.
  PolyItemIter* FlipSurfacePads(PCBItemContext* ctx);

  // Every pin draws through ctx's placement (DrawLit); with a filter,
  // nothing unless some pin passes it, and then every pin, also one the
  // filter refuses. 1 when any pin drew.
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter);
  // The selected pins draw; 1 when any drew.
  int DrawSelected(PCBItemContext* ctx);
  // The selected pins show their names in the status line (component: the
  // list's component).
  void ShowDisplayNames(PCBItemContext* ctx, PCBItem* component);
  void AddExtent(PCBItemContext* ctx);
  // Every pin grows the component's extent in ctx (AddExtent); the number
  // of pins whose position went into it (selected ones only while ctx
  // asks for highlighted parts).
  int GrowExtent(PCBItemContext* ctx);
  // Among the selected pins, the position nearest to *point (through
  // ctx's placement) when nearer than ctx's hit distance: it replaces
  // *point and becomes ctx's hit item and distance.
  void NearestSelectedPoint(PCBItemContext* ctx, PCBPoint* point);
  // Every pin's / every selected pin's shapes (through ctx's placement).
  void AddShapes(PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform);
  void AddSelectedShapes(PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform);
  // Every pin measures; the hit distance after the last pin that became
  // ctx's hit item, kPCBNoDistance when none did.
  double Distance(PCBItemContext* ctx, const PCBPoint* point);
  // The number of pins picked by rect through ctx's placement (the
  // component's).
  int CountPickedInRect(PCBItemContext* ctx, const PCBRect* rect);
  int CountPassingFilter(PCBItemContext* ctx, const PCBPickFilter* filter);
  void SetSelected(int on);
  void ClearPicked();
  void SelectPicked(PCBItemContext* ctx);
  void ClearFlag4000();
  void ResolvePadstacks(PCBItemContext* ctx);
  // The number of pins still selected after DeselectIfCurrent.
  int CountStillSelected(PCBItemContext* ctx);
  int AnySelected();
  // 1 when some pin's highlight changed.
  int SetHighlighted(PCBItemContext* ctx, int on);
  // Clears every pin's per-layer fill block.
  void ClearConnectionBits();
  // The sum of every pin's AddObstacles (ctx: the component's placement);
  // stops as soon as Shift is held down.
  int AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out);
  // The sum of AddConnectionShapes of the pins marked connected on layer
  // (first set); stops as soon as Shift is held down.
  int AddFillConnections(PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill);

  // Nothing (0, *out untouched) when no pin is on net1 or net2; else a Copy
  // in which those pins take newNet and lose their connection data, a pin
  // on net2 (when the two differ) told to notify first unless silent. -1
  // when the copy fails.
  int ReassignNet(std::int32_t newNet, std::int32_t net1, std::int32_t net2, PolyItemIter** out,
                  const std::function<void(PCBNetTerminal*)>& notify, int silent);
  // A Copy in which every pin whose id is in pins takes that entry's
  // place in pins (the old pin stays with this list), leaves its net and
  // loses its connection data, told to notify first; null (no copy) when
  // no pin matched.
  PolyItemIter* DisconnectPins(const std::function<void(PCBNetTerminal*)>& notify, PCBItemList* pins);
  // Every selected pin's attributes into list (CollectAttributesIn); -1
  // when one fails, else 0.
  int CollectSelectedAttributes(PCBItemContext* ctx, PCBAttributeList* list, int merge);
  // A new list: the selected pins cloned with the attributes applied
  // (ApplyAttributesIn, *count accumulated), the others copied. -1 on
  // failure (nothing handed out).
  int ApplyAttributesToPins(PCBItemContext* ctx, PCBAttributeList* list, PolyItemIter** out, int* count);
  // Selects every pin whose attributes all match list (each value of list
  // a wildcard pattern); the number selected.
  int MarkMatching(PCBAttributeList* list, PCBItemContext* ctx);
  // The first pin whose MatchDescription takes text.
  PCBNetTerminal* MatchDescription(const char* text);
  // Item id, net id, node and work word 0 and connection data cleared.
  void ResetAll();
  // A new item id for every pin; -1 without a design.
  int RenumberIds(PCBDesign* design);
  // Every pin on netId appended to target with owner set; -1 when an
  // argument is missing.
  int TakePinsOfNet(const double* owner, std::int32_t netId, PCBItemList* target);
  // Every selected pin (only those on a net when connectedOnly) appended
  // to target with owner set; the number appended.
  int TakeSelectedPins(const double* owner, PCBItemList* target, int connectedOnly);

  // The first pin whose PINNUMBER equals text without regard to case.
  PCBNetTerminal* FindByNumber(const char* text);
  PCBNetTerminal* FindById(std::int32_t id);
  PCBNetTerminal* FindByNetId(std::int32_t netId);

  // The "@pinAttributes" block of a component record: line holds the
  // current line. A line without a token: BOARD_MSG_END_OF_LINE (in
  // *status) and the next line. A first word other than "@pinAttributes":
  // line, unread. Else each following "@attribute" line "name=pin,word"
  // gives that pin the attribute name=word (through ctx, the component's
  // placement); a value without a comma or a word, or naming no pin, is
  // dropped and ends the block. Answers the first line not taken.
  char* ReadPinAttributes(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  // Each pin's attribute lines ("name=pin,value"), after one
  // "@pinAttributes" header before the first of them: the padstack where
  // it differs from the footprint pin of the same name, the test-point
  // side, and every attribute with displays or not built in. 0, or the
  // first error.
  int WritePinAttributes(PCBItemContext* ctx, CManagedFile* file, CPtrDList* footprintPins);

 private:
  PCBNetTerminal* At(CPtrDListNode* node) const;

  PCBItemList* m_list;
  CPtrDListCursor m_cursor;
};

// AddFillConnections over a list of pins (PCBNetTerminal) that a net
// gathered from the design's components (not owned by any pin list).
int AddPinFillConnections(PCBItemList* pins, PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill);
