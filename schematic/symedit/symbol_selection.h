// The items picked in the symbol editor (graphic items, attributes and pins
// of the symbol being edited) as one selection: drawn highlighted, dragged
// as a whole behind a rubber band, turned, mirrored, aligned and deleted
// together, and copied for the clipboard.
//
// A pin stands for its own items (its name text and attributes): selecting
// the pin takes them out of the selection. While an item of a pin that is
// not itself selected is selected, the pin's outline box is shown.
//
// Coordinates are the symbol's; the window's origin is added for drawing
// and taken off points handed in (Rotate and Mirror keep pins right of and
// below it). A null window stands for the selection's own window, and
// without one for the application's active edit window.
#pragma once

#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/geometry.h"

class CAttribute;
class CGraphicItem;
class CHandle;
class CHandleList;
class CSymbol;
class CSymbolEditWindow;
class CSymbolPin;

class CSymbolSelection {
 public:
  // The state word bit of a selected graphic item or attribute.
  static constexpr int kSelectedFlag = 1;

  explicit CSymbolSelection(CSymbolEditWindow* context = nullptr);
  // Clears the selection, taking its box off the window.
  ~CSymbolSelection();
  CSymbolSelection(const CSymbolSelection&) = delete;
  CSymbolSelection& operator=(const CSymbolSelection&) = delete;

  // Empties the selection and clears every item's selected flag; with
  // redraw the shown selection box is taken off the window first. Nothing
  // is drawn otherwise.
  void ClearSelection(int redraw);
  // Deletes what RemoveFromSymbol took out of the symbol: the attributes of
  // no pin (not those inherited from an AKO base) and, unless the symbol is
  // derived from a base, the pins and the graphic items of no pin; the
  // window forgets each first. The selection is empty afterwards.
  void DeleteItems(CSymbolEditWindow* window);
  // Takes the selected items out of symbol (not deleted).
  void RemoveFromSymbol(CSymbol* symbol, CSymbolEditWindow* window);
  // Appends copies of the attributes of no pin, of the graphic items and
  // of the pins to other, with anchor, drag offset and box. The copies are
  // other's holder's: pasted into a symbol or deleted with DeleteItems.
  void CopyTo(CSymbolSelection* other) const;

  // Adds an item (once) with the pin that owns it (null: the symbol's own
  // item) and draws it selected; nothing when owner is selected itself.
  void SelectGraphic(CGraphicItem* item, CSymbolEditWindow* window, CSymbolPin* owner);
  void SelectAttribute(CAttribute* attr, CSymbolEditWindow* window, CSymbolPin* owner);
  // Takes an item out and draws it plainly again.
  void DeselectGraphic(CGraphicItem* item, CSymbolEditWindow* window);
  void DeselectAttribute(CAttribute* attr, CSymbolEditWindow* window);
  // Adds a pin (once), taking its own items out of the selection, and draws
  // it in SELECTION with its mark; deselected it is drawn as a PIN again.
  void SelectPin(CSymbolPin* pin, CSymbolEditWindow* window);
  void DeselectPin(CSymbolPin* pin, CSymbolEditWindow* window);
  // Adds the items of symbol inside rect (normalised here), drawing
  // nothing: its graphic items; a pin that lies inside with its name text
  // (or has none), else the pin's name text and shown attributes that lie
  // inside; the symbol's shown attributes. 1 when anything was added.
  int SelectInArea(CSymbol* symbol, const CSchRect& rect);

  // The grab handles of the one selected graphic item (none for an AKO
  // symbol or another count).
  void BuildHandles(CSymbolEditWindow* window);
  CHandle* HitHandle(const CSchPoint& point) const;
  // 1 when the window point lies in the shown box or hits a selected item.
  int HitTest(CSymbolEditWindow* window, const CSchPoint& point, int tolerance);

  // displayClass SELECTION: everything highlighted (pins drawn as PIN, then
  // as SELECTION) and the handles rebuilt; any other: the items drawn
  // plainly and the outline boxes taken off.
  void Draw(CSymbolEditWindow* window, int displayClass);
  // Has the window repaint every selected item, outline box and pin.
  void Erase(CSymbolEditWindow* window);
  // The rubber band of every item at the drag offset, then the box when
  // shown; drawn twice it is gone (DrawDragAlt takes it away).
  void DrawDrag(CSymbolEditWindow* window);
  void DrawDragAlt(CSymbolEditWindow* window);
  // Makes offset the drag offset: the rubber band moves with it, or with
  // the box shown the symbol's origin mark does.
  void DragTo(const CSchPoint& offset, CSymbolEditWindow* window);

  // The selection box: null hides it.
  void SetBox(const CSchRect* box);
  // The box at the drag offset, inverted on the window.
  void DrawSelectionBox(CSymbolEditWindow* window);
  // The box at the drag offset, pushed back to x, y >= 0 by *dx, *dy.
  CSchRect DragBox(int* dx, int* dy) const;
  int InBox(const CSchPoint& point) const;

  // A quarter turn (or a mirror image) of every item about about (null:
  // the first picked item's place): the number of items that refused, an
  // item refusing when it would reach left of or above the symbol's origin
  // (0, 0). Nothing for an AKO symbol.
  int Rotate(const CSchPoint* about, CSymbolEditWindow* window);
  int Mirror(const CSchPoint* about, CSymbolEditWindow* window);
  // The check before a turn: 1 when a selected graphic item of the symbol's
  // own that can turn would reach a negative coordinate turned a quarter
  // (or mirrored) about about, else 0.
  int TurnLeavesPage(const CSchPoint& about, bool mirror) const;
  // Hands the leftmost ('h': its y) or topmost ('v': its x) item's
  // position to the document's alignment.
  void Align(char letter, CSymbolEditWindow* window);

  // Puts replacement in old's place: 0, or 1 when old is not selected.
  int ReplaceGraphic(CGraphicItem* old, CGraphicItem* replacement);
  int ReplaceAttribute(CAttribute* old, CAttribute* replacement);
  // Gives every selected pin the window's pin type (texts stay) and marks
  // the symbol modified; nothing for an AKO symbol.
  void ChangePinType(CSymbolEditWindow* window);
  // The type of the first selected pin, else of the first owner pin of a
  // graphic item, else of an attribute; else the window's ('n' without).
  char CommonPinType(CSymbolEditWindow* window) const;
  int ItemCount() const;

  // Whether a command applies: any pin, or a graphic item answering
  // capability (CGraphicItem::CanRotate ...); always in tool modes 20, 22
  // and 24.
  int CanApply(int (CGraphicItem::*capability)(), CSymbolEditWindow* window) const;
  // With only items of the symbol itself selected (no pin, no attribute,
  // no pin's item): 1 when all are drawings, 2 when all are texts; 0
  // otherwise.
  int CommonItemKind() const;

  // The drag anchor and the displacement set as they are, nothing drawn.
  void SetAnchor(const CSchPoint& anchor) { m_anchor = anchor; }
  void SetDragOffset(const CSchPoint& offset) { m_dragOffset = offset; }
  // The shown flag of the box alone.
  void SetBoxShown(bool shown) { m_boxShown = shown ? 1 : 0; }
  const CSchRect& GetBox() const { return m_box; }
  // The pin that owns the selection's graphic item (attribute) i; null for
  // the symbol's own.
  CSymbolPin* GetGraphicOwner(int i) const;
  CSymbolPin* GetAttributeOwner(int i) const;
  // Appends other's items (the same objects, with their owners) without
  // drawing them, marked selected with mark; other keeps them too.
  void AppendItemsOf(const CSymbolSelection& other, bool mark);
  // Forgets every item without touching it: lists empty, no box, anchor
  // and offset (0, 0).
  void ForgetItems() { EmptyLists(); }
  // Takes one item out without drawing (its selected mark cleared).
  void RemoveGraphic(CGraphicItem* item);
  void RemoveAttribute(CAttribute* attr);
  void RemovePin(CSymbolPin* pin);
  bool HoldsGraphic(const CGraphicItem* item) const;
  bool HoldsAttribute(const CAttribute* attr) const;
  bool HoldsPin(const CSymbolPin* pin) const;

  const CSchPoint& GetAnchor() const { return m_anchor; }
  const CSchPoint& GetDragOffset() const { return m_dragOffset; }
  bool IsBoxShown() const { return m_boxShown != 0; }
  const CPtrDList& GetGraphics() const { return m_graphics; }
  const CPtrDList& GetAttributes() const { return m_attributes; }
  const std::vector<CSymbolPin*>& GetPins() const { return m_pins; }
  const CHandleList* GetHandles() const { return m_handles; }

 private:
  CSymbolEditWindow* WindowFor(CSymbolEditWindow* window) const;
  CSymbol* SymbolOf(CSymbolEditWindow* window) const;
  bool IsAko(CSymbolEditWindow* window) const;
  CSchPoint OriginOf(CSymbolEditWindow* window) const;
  // Whether an item of owner is selected.
  bool HasItemsOf(const CSymbolPin* owner) const;
  void DrawOwnerBox(CSymbolPin* owner, CSymbolEditWindow* window);
  void TakeOut(int graphicIndex, int attributeIndex);
  void NoteFirst(const CSchPoint& position);
  void FreeHandles();
  // Empties lists and arrays; no box, anchor and offset (0, 0).
  void EmptyLists();
  int Turn(const CSchPoint* about, CSymbolEditWindow* window, bool mirror);

  CPtrDList m_graphics;
  std::vector<CSymbolPin*> m_pins;
  std::vector<CSymbolPin*> m_graphicOwners;
  std::vector<CSymbolPin*> m_attributeOwners;
  CPtrDList m_attributes;
  CSchPoint m_anchor;
  CSchPoint m_dragOffset;
  int m_boxShown = 0;
  CSchRect m_box;
  CSymbolEditWindow* m_context;
  CHandleList* m_handles = nullptr;  // owned
};
