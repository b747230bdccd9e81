// What the user has picked on a page: whole objects (parts, ports,
// segments, viewpoints, graphics) in the object list, and single attribute
// texts, attributes of a part's pin and single symbol pins as selection
// records. The selection also carries the state of a drag (reference
// point, offset, selection box) and, while exactly one object is selected,
// its grab handles. The tools and view commands change the page only
// through this class and its editing commands (selection_commands.cpp).
//
// Invariants: an object is listed once and then has none of its own
// records; a record is listed once and two records of one owner never
// designate the same attribute; handles exist only for a single selected
// object that is drawn normally.
#pragma once

#include "common/ptrlist.h"
#include "schematic/objects/geometry.h"

class CAttribute;
class CHandle;
class CHandleList;
class CPartPin;
class CSchematic;
class CSchObject;
class CSchPage;
class CSymbolPin;
class ISelectionWindow;

// One selected item that is less than a whole object. Kinds: an attribute
// of the owner (attribute set, no sub-item), an attribute of one of the
// owner's pin records (both set), a symbol pin (pin set). Owners are found
// again by id after an undo or redo.
class CSelRecord {
 public:
  CSelRecord(CSchObject* owner, CAttribute* attribute, CPartPin* subItem);
  CSelRecord(CSchObject* owner, CSymbolPin* pin);

  // The item drawn, erased or invalidated through the owner.
  void Draw();
  void Erase();
  void Invalidate();
  // The item's drag image at an offset (exclusive-or: twice erases).
  void DrawDragImage(const CSchPoint& offset);
  void EraseDragImage(const CSchPoint& offset);
  // The owner's leader for the item, the item moved by (dx, dy): drawn, or
  // taken off. Pin records have none.
  void DrawLeader(int dx, int dy);
  void EraseLeader(int dx, int dy);
  // Same items and an owner with the same id.
  int Matches(CSchObject* owner, CAttribute* attribute, CPartPin* subItem) const;
  int MatchesPin(CSchObject* owner, CSymbolPin* pin) const;
  // An attribute's text moves by offset: the owner (or the pin record)
  // gets a private copy of the attribute first, which the record then
  // designates.
  void MoveBy(const CSchPoint& offset);
  // Edits the item with the shown design and page: 1 when it changed.
  // *deleted: the edit removed the attribute. A FILE or FILENAME value is
  // opened in the text editor instead (0).
  int Edit(CSchematic* design, CSchPage* page, int* deleted);
  // Removes the item from its owner: 1 when the owner kept the attribute.
  int Delete(CSchPage* page);
  // The page's object with the owner's id; null.
  CSchObject* FindOwner(CSchPage* page) const;
  void GetExtent(CSchRect* out) const;
  // A new record for the same-named item of other; null when it has none.
  CSelRecord* MakeFor(CSchObject* other) const;
  // The same lookups in place; the owner becomes other in any case. 1
  // when the item was not found there (its pointers are then cleared).
  int Retarget(CSchObject* other);
  // The owner (or the pin record) takes replacement for the attribute,
  // which the record then designates.
  void ReplaceAttribute(CAttribute* replacement);

  CAttribute* attribute = nullptr;
  CSymbolPin* pin = nullptr;
  CPartPin* subItem = nullptr;
  CSchObject* owner = nullptr;
  unsigned long ownerId = 0;
};

class CSelection {
 public:
  // window: the edit window the selection lives in, null for the active
  // one (schematic/sheets/selection_window.h).
  explicit CSelection(ISelectionWindow* window = nullptr);
  ~CSelection();
  CSelection(const CSelection&) = delete;
  CSelection& operator=(const CSelection&) = delete;

  // ---- membership (selection.cpp) ----
  // Handles gone, every object idle again, records destroyed, drag state
  // zeroed, box not shown.
  void Clear();
  // Selects object (its own records dropped); wholeNet: every live segment
  // of its net too. 0.
  int Add(CSchObject* object, int wholeNet);
  int Remove(CSchObject* object);
  int AddAttributeRecord(CSchObject* owner, CAttribute* attribute, CPartPin* subItem);
  int AddPinRecord(CSchObject* owner, CSymbolPin* pin);
  // 1 when a record was removed.
  int RemoveAttributeRecord(CSchObject* owner, CAttribute* attribute, CPartPin* subItem);
  int RemovePinRecord(CSchObject* owner, CSymbolPin* pin);
  CSelRecord* FindRecord(CSchObject* owner, CAttribute* attribute, CPartPin* subItem);
  CSelRecord* FindPinRecord(CSchObject* owner, CSymbolPin* pin);
  // After undo, redo or an edit: objects and record owners replaced by a
  // newer version follow it, vanished ones drop out. 1 when anything
  // changed.
  int Revalidate(CSchPage* page);
  void ComputeExtent();
  // 0 without objects or out box, else 1 and the extent.
  int GetSelectionExtent(CSchRect* out);
  // Records destroyed, both lists emptied; the objects' flags untouched.
  void DropAll();
  void CopyInto(CSelection* other);
  void AssignClones(CSelection* other);
  void HideHandles();
  void RebuildHandles();
  CHandle* HandleAt(const CSchPoint& point);
  // 1 when the shown box or a selected object lies under point.
  int HitTestSelection(const CSchPoint& point, int tolerance);
  // Of list, the first object that has grab handles (the one selected
  // object while its handles are up) and is hit at point: its handle set,
  // with *object that object and *handle the handle under point (left as
  // it was when none is). Null when no object of list qualifies.
  CHandleList* FindHandleOwner(CPtrDList* list, const CSchPoint& point, int tolerance, CHandle** handle,
                               CSchObject** object);

  // ---- editing commands (selection_commands.cpp) ----
  void DrawDragFeedback(int flag);
  void DrawObjectsDrag();
  void DrawRecordsDrag(int flag);
  void EraseDragFeedback();
  void EraseObjectsDrag();
  void EraseRecordsDrag();
  void DrawBox();
  void InvalidateBox();
  int BoxContains(const CSchPoint& point) const;
  // The drag offset follows point; with clamp the selection stays right of
  // and below the sheet's origin.
  void DragTo(const CSchPoint& point, int clamp);
  void HighlightAll();
  void UnhighlightAll();
  // Moves the selected attribute texts by offset on their owners' edit
  // copies; beginLevel: the first starts a new edit level.
  void MoveAttributeRecords(CSchPage* page, const CSchPoint& offset, int beginLevel);
  // The double-click edit and the per-item Edit Attributes walk over the
  // shown design and page: 1 when anything changed.
  int EditEachItem(CSchematic* design, CSchPage* page);
  int EditAttributesOfEachItem(CSchematic* design, CSchPage* page);
  // The records' part of both walks; *remaining counts the items still to
  // come, *cancel stops the walk. The owners and copies worked on and the
  // records made go to the three lists.
  int EditRecords(CSchematic* design, CSchPage* page, int* remaining, int* cancel, CPtrDList* owners, CPtrDList* copies,
                  CPtrDList* made);
  // The attributes (flag 0x01) the objects share, into out: a name whose
  // values differ gets the empty value.
  static void CollectCommonAttributes(CPtrDList* objects, CPtrDList* out);
  // Sets the edited common values on every selected object: 0; *count the
  // attributes changed.
  int ApplyCommonAttributes(CSchematic* schematic, CSchPage* page, CPtrDList* list, int* count);
  // Bias values of a display element on the selection: the count, and in
  // *state -1 none, 0 all hidden, 1 all shown, 2 mixed.
  int CountBiasDisplay(int element, int* state);
  // Shows or hides them: the number of changes.
  int SetBiasDisplay(CSchematic* schematic, CSchPage* page, int element, int show);
  // Show/Hide Selected Voltages and Currents: all hidden values are shown,
  // otherwise all are hidden. The number of changes.
  int ShowHideSelectedVoltages(CSchematic* schematic, CSchPage* page);
  int ShowHideSelectedCurrents(CSchematic* schematic, CSchPage* page);

  // Whether a menu command applies to the selection (one qualifying
  // object suffices).
  int CanLabel();
  int CanEditModel();
  int CanEditStimulus();
  int CanEditSymbol();
  int CanShowViews();
  int CanConvertBlock();
  int CanRotate();
  int CanFlip();
  // Rotate and Flip themselves: tool modes 8, 9, 10 and 12 allow them at
  // once, else any object that stays on the sheet.
  int CanRotateOnSheet(int toolMode);
  int CanFlipOnSheet(int toolMode);
  // Graphics Properties: 1 all graphics, 2 all texts, else 0.
  int CanEditGraphicsProperties();

  CPtrDList objects;  // CSchObject*
  CPtrDList records;  // CSelRecord*, owned
  CSchPoint reference;
  CSchPoint offset;
  CSchRect box;
  int boxShown = 0;
  ISelectionWindow* window;
  CSchRect extent;
  CHandleList* handles = nullptr;

 private:
  // The selection's window, else the application's active one.
  ISelectionWindow* EditWindow() const;
  CSchPoint ObjectOffset() const;  // the drag offset snapped to the grid
  CSchPoint TextOffset() const;    // the drag offset snapped to the text grid
  int EditItems(CSchematic* design, CSchPage* page, bool doubleClick);
  // Some record has that owner.
  bool HasRecordOf(const CSchObject* owner) const;
  // No record after node has node's owner: the record that shows the
  // owner's leader.
  static bool IsLastOfOwner(const CPtrDListNode* node);
};

// Takes an unchanged edit copy back (a command that made the copy and then
// changed nothing): original, the version it replaced, gets its
// connections and visibility again and the copy leaves the page's lists
// (the open edit destroys it when it ends).
void WithdrawCopy(CSchPage* page, CSchObject* copy, CSchObject* original);
