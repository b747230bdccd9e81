// A board item's attribute: a key (a built-in property or a stored
// attribute, numbered by the key table) or a free name, a value text, the
// displays that show the value on the board, and thirteen mark bits that
// say where the attribute came from and how a list treats it.
//
// Items answer their built-in properties as temporary attributes computed
// on demand; an item's attribute list owns the attributes it keeps. An
// attribute is itself a board item so that its displays draw, pick, move
// and copy with the item that owns it: every such operation is forwarded to
// each display with the value text put into the context for the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/model/pcb_item.h"

class PCBAttribute;
class PCBAttributeDisplay;
class PCBAttributeDisplayList;

// Where a find over an attribute's displays stands between two steps
// (PCBAttribute::FindNextHit): the list it walks, the position the next
// step starts at (0: the first display), the attribute whose display was
// hit last (null when the walk ran out), and what counts as a hit: a
// display no further than range from point.
struct PCBDisplaySearch {
  PCBAttributeDisplayList* displays = nullptr;
  int position = 0;
  PCBAttribute* foundOwner = nullptr;
  PCBPoint point;
  double range = 0.0;
};

// The mark kinds of an attribute (Flag's second argument).
enum PCBAttributeMark : int {
  PCB_MARK_FROM_FILE = 1,      // read from a file: stays in an item's list
  PCB_MARK_KEEP_ON_REPLACE = 2,  // stored when it replaces one, not persistent
  PCB_MARK_DERIVE_VALUE = 3,   // an empty value is filled from the item first
  PCB_MARK_REMOVE = 4,         // offering it removes the attribute of its key
  PCB_MARK_UNUSED = 5,
  PCB_MARK_FROM_PROPERTY = 6,  // the value came from the item's property
  PCB_MARK_LENGTH = 7,         // the value is a length in the design's units
  PCB_MARK_DIFFERENCES_MATTER = 8,  // a merge marks a differing entry with 9
  PCB_MARK_VALUES_DIFFER = 9,  // values differ among the collected items
  PCB_MARK_ALWAYS_STORE = 10,  // offering it appends it unconditionally
  PCB_MARK_BUILT_IN = 11,      // a built-in key the item answers
  PCB_MARK_STORED_KEY = 12,    // kept in lists and written to files
  PCB_MARK_COMPONENT_VALUE = 13,  // VALUE or TOLERANCE
  PCB_MARK_ALL = 14,           // Flag(2, 14) clears all thirteen
};

// Flag's first argument.
enum PCBMarkOp : int { PCB_MARK_SET = 1, PCB_MARK_CLEAR = 2, PCB_MARK_TEST = 3 };

// The bit of a mark kind (1..13), 0 for any other kind.
std::uint32_t AttributeMarkBit(int kind);

// A design's name and reference look-ups keep an index of what its items
// answer, good while this process-wide count stands still. It grows when an
// attribute an item keeps (MarkKept) changes its key, name or value, when a
// kept attribute list gains or loses an entry, and when a net takes another
// name attribute, attribute list or edit level. The count itself may be
// read and moved from any thread, but that makes no look-up safe to run
// alongside a change or another look-up of the same design.
std::uint64_t PCBLookUpGeneration();
void NoteLookUpChange();

class PCBAttribute : public PCBItem {
 public:
  // Clears all marks and assigns key (SetKey); no name, value or displays.
  explicit PCBAttribute(int key = 0);
  ~PCBAttribute() override;
  PCBAttribute(const PCBAttribute&) = delete;
  PCBAttribute& operator=(const PCBAttribute&) = delete;

  // Frees the displays, the name and the value, sets key 0 and clears all
  // marks.
  void Clear();

  int GetKey() const { return m_key; }
  // Clears marks 11 and 12 and stores key; for a key other than 0 sets mark
  // 7 for NET_CLEARANCE and NET_TRACE_WIDTH, then mark 12 for a stored key
  // (and 13 for VALUE and TOLERANCE) or mark 11 for any other.
  void SetKey(int key);
  // The key's name when a key is set, else the name, else "".
  const char* GetName() const;
  // Frees the old name; a keyed attribute keeps none (0). Otherwise stores a
  // copy: 0, or -1 for a null text or when memory runs out.
  int SetName(const char* text);
  // The value, "" when absent.
  const char* GetValue() const;
  // Frees the old value and stores a copy (a null text leaves it absent); 0,
  // or -1 when memory runs out.
  int SetValue(const char* text);
  // 1 when a value is present (possibly empty).
  int HasValue() const { return m_hasValue ? 1 : 0; }
  // Makes the attribute what PCBAttribute(key) makes, but keeps the value's
  // storage for the next value: an attribute asked of item after item then
  // needs no allocation per item.
  void Reset(int key);

  // Marks the attribute as one an item keeps (an entry of a kept list, a
  // net's name): from then on every change of its key, name or value is
  // told to the look-ups (NoteLookUpChange). A scratch attribute that items
  // are only asked with is never marked, so asking costs the look-ups
  // nothing.
  void MarkKept() { m_kept = true; }
  int IsKept() const { return m_kept ? 1 : 0; }

  // Clears target, then copies key, name, value, a deep copy of the displays
  // and the marks; 0, or -1 without a target or when a copy fails.
  int CopyTo(PCBAttribute* target) const;

  PCBAttributeDisplayList* GetDisplays() const { return m_displays; }
  // Takes the list (which may be shared with another version of the owner;
  // see UnshareDisplays).
  void SetDisplays(PCBAttributeDisplayList* list) { m_displays = list; }
  // A new list with a copy of every display; null without displays or when
  // a copy fails.
  PCBAttributeDisplayList* CopyDisplayList() const;
  static int DisplayListsDiffer(PCBAttributeDisplayList* a, PCBAttributeDisplayList* b);
  // Places every display relative to the owner's reference point, swapping
  // its layers when swap is set (a mirrored owner).
  void PlaceDisplays(const PCBPoint* point, int swap);

  // The union of the displays' text boxes (each display's AddExtent, with
  // ctx's placement and this value); 1 when a display contributed. out
  // starts empty: left and bottom 1e6, right and top -1e6.
  int GetDisplayBounds(PCBItemContext* ctx, PCBRect* out);
  // The same union, and (each when asked for) the contributing displays
  // that stack lowest and highest: the order of the layer each shows on
  // now. Of displays on the same order the first in the list is taken.
  // Both are null when no display contributed.
  int GetDisplayBounds(PCBItemContext* ctx, PCBRect* out, PCBAttributeDisplay** bottom, PCBAttributeDisplay** top);

  // One step of a find that walks the displays near a point one hit at a
  // time: 0 unless search is over this attribute's display list. Then the
  // walk goes on from search's position with this attribute as the found
  // owner; at the first display within search's range of its point the
  // position after it is kept and the answer is 1. When none is, the found
  // owner is cleared and the answer is 0. The caller's pick in ctx is left
  // as it was.
  int FindNextHit(PCBItemContext* ctx, PCBDisplaySearch* search);

  // Set (1), clear (2) or test (3) the mark of kind 1..13; Flag(2, 14)
  // clears all thirteen. Test answers 0 or 1; other combinations do nothing
  // and answer 0.
  int Flag(int op, int kind);
  std::uint32_t GetMarks() const { return m_marks; }

  // Reads an "@attribute" line (and the display lines after it); returns the
  // first line not taken and a message number (0 when none) in *status.
  char* ReadLine(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  // Writes the "@attribute" line and the display lines when the attribute
  // has displays, is a user attribute or carries mark 12; 1 when the line
  // failed, else the first failure of a display line (0 when none).
  int WriteLine(PCBItemContext* ctx, CManagedFile* file);

  // Each display's output for the value: the autorouter design file's
  // keep-out of the text (written for displays on a signal layer), until one
  // fails; that error, else 0 (also without displays). mode is the caller's
  // kind of output; the keep-out is the only one a display has.
  int WriteDisplayOutputs(int mode, CManagedFile* file, PCBItemContext* ctx);

  // The attribute itself when its display list is its own (shared is
  // false); otherwise a new attribute with the same key, name, value and
  // marks and a private copy of the displays, null on failure.
  PCBAttribute* UnshareDisplays(bool shared);

  // The item operations an attribute answers: each is forwarded to every
  // display with the value put into the context for the call.
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int Redraw(PCBItemContext* ctx) override;
  void AddExtent(PCBItemContext* ctx) override;
  // kPCBNoDistance without displays or value; else the smallest display
  // distance (the display itself becomes the context's hit item).
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  // The number of displays picked.
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  // The nearest of the selected displays' points.
  void NearestPoint(int flag, PCBPoint* point) override;
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  // A new copy whose displays are moved with the transform; -1 when an
  // argument is missing or a copy fails.
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  // Moves the selected displays with their owner's placement change (each
  // display's Duplicate); every display when the change carries its flag
  // (isf), as a move of the whole owner does.
  void DuplicateParts(const PCBPlacement* transform, PCBItemContext* ctx) override;
  // The footprint editor's text for the attribute (a PCBFootprintText the
  // caller owns): a copy of the attribute with its displays, the template
  // of its key when that is CTN_TEMPLATE or REFDES_TEMPLATE, else a plain
  // text showing the value. Null when a copy fails.
  PCBItem* MakeEditorItem(PCBItemContext* ctx) override;
  int IsSelected() override;
  void SetSelected(int on) override;
  void ClearPicked() override;
  // Displays that are pickable and picked become selected; 0.
  int SelectPicked(PCBItemContext* ctx) override;
  // Deselects the display that is the context's hit item; the number of
  // displays still selected.
  int DeselectIfCurrent(PCBItemContext* ctx) override;
  // The number of displays the filter accepts.
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) override;
  // Only with a non-empty value: the sum of the displays' answers.
  int CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record) override;
  // The area-fill obstacles of the displays on layer (an outline of eight
  // vertices each), grown by the design's default clearance (none when it
  // is not positive) plus clearance, the asking item's; the number of
  // vertices appended. Nothing without a design.
  int AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) override;
  PCBItem* Clone() override;
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;

 private:
  std::int32_t m_key = 0;
  char* m_name = nullptr;
  // The value's storage, kept while the value is absent and reused by a
  // value that fits.
  char* m_value = nullptr;
  std::size_t m_valueRoom = 0;
  bool m_hasValue = false;
  PCBAttributeDisplayList* m_displays = nullptr;
  std::uint32_t m_marks = 0;
  bool m_kept = false;
};

// Fills a property's answer: the value, marked a length and read-only when
// asked, and taken from the item; the user name goes.
void FillProperty(PCBAttribute* attr, const char* value, int length, int readOnly);

// The value of item's attribute of key as the item answers it (asked in
// ctx; null: outside any), empty when it has none or there is no item.
std::string AttributeValueOf(PCBItem* item, PCBItemContext* ctx, int key);
