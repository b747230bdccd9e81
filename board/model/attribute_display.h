// The items that show an attribute's value on the board, and the list an
// attribute keeps them in.
//
// A display shows its owner attribute's value as stroke text
// (stroke_font.h): a position relative to the owner, a layer for each side
// of the board, a height, line width, rotation, justification and the
// mirror flag. The text is not kept here: the attribute puts its value into
// the context (PCBItemContext::valueText) before it hands an operation on.
// The owner's placement comes with the context too.
//
// PickInRect and NearestPoint are handed no context: they use the text box
// and placed origin of the display's last operation with a context (the
// pick filter, which every pick runs first, draws it anew).
#pragma once

#include <cstdint>

#include "board/model/pcb_item.h"
#include "common/ptrlist.h"

class PCBAttribute;
class PCBCheckShape;
class PCBClearanceBox;
class PCBLayer;
struct PCBItemExtent;

// The reader's messages (texts in displays.kres).
enum PCBDisplayMessage : int {
  BOARD_MSG_DISPLAY_SYNTAX = 10308,     // "display : syntax error: " and the line
  BOARD_MSG_DISPLAY_NO_LAYER = 10309,   // "Layer name does not match any current layer: " and the name
};

// The text box of a display, as Geometry works it out: the four corners
// (origin corner, end of the bottom edge, top right, top left) after the
// justification, the text frame, and the numbers the strokes are drawn
// with.
struct PCBDisplayBox {
  PCBPoint corners[4];
  PCBPoint placedOrigin;  // the display's position in board coordinates
  double angle = 0.0;     // degrees, the owner's and the display's
  double cosine = 1.0;
  double sine = 0.0;
  double mirror = 1.0;    // -1 for mirrored text
  double unit = 0.0;      // one font unit: height / 21
  double length = 0.0;    // the sum of the advances, in board units
  double height = 0.0;    // the box height: 32 font units
};

// One stroke of a display's text, board coordinates.
struct PCBStroke {
  PCBPoint from;
  PCBPoint to;
};

class PCBAttributeDisplay : public PCBItem {
 public:
  PCBAttributeDisplay() = default;
  // A copy of every field of source.
  explicit PCBAttributeDisplay(const PCBAttributeDisplay& source) = default;
  PCBAttributeDisplay& operator=(const PCBAttributeDisplay&) = delete;
  ~PCBAttributeDisplay() override = default;

  // Takes point as the position and exchanges the two layers when swap is
  // set, only while the display is unplaced (0x10 clear) at (0, 0); then
  // marks it placed.
  void Place(const PCBPoint* point, int swap);
  // 1 when any length, the rotation, the justification, a layer, the side,
  // a flag bit, or the selected or picked state differ; else 0.
  static int Differs(PCBAttributeDisplay* a, PCBAttributeDisplay* b);

  // The text box of text with ctx's owner placement (null: none); with grow
  // each corner moves outwards by half the line width along both text
  // axes. An ungrown box is remembered for PickInRect and NearestPoint.
  void Geometry(const PCBItemContext* ctx, const char* text, PCBDisplayBox* out, int grow);
  // The strokes of text as DrawLit draws them, from a box of Geometry: the
  // first room of them into out, the count of all.
  static int StrokesOf(const PCBDisplayBox& box, const char* text, PCBStroke* out, int room);
  // The same with the box of text worked out for ctx's owner placement.
  int Strokes(const PCBItemContext* ctx, const char* text, PCBStroke* out, int room);

  // The layer of the side the last drawing used.
  PCBLayer* CurrentLayer() const { return layers[side != 0 ? 1 : 0]; }
  // Writes the autorouter design file's keep-out of text on a signal
  // layer: its text box as a closed polygon; nothing on another layer. 0,
  // or the first failed write's error.
  int WriteKeepout(PCBItemContext* ctx, CManagedFile* file, const char* text);
  // The centre line of the text box (from the middle of its left edge to
  // the middle of its right edge) with the box height as its width, and the
  // box bounds: the thick line the rule check measures a text as. 1 on a
  // signal layer, else 0 and nothing written.
  int TextLine(const PCBItemContext* ctx, const char* text, PCBSegShape* line, PCBRect* bounds);
  // The eight points of the area-fill obstacle about the grown text box,
  // growth added to each half size: 1 when layer is the current side's
  // layer and ctx has a design, else 0 and nothing written.
  int ObstaclePoints(const PCBItemContext* ctx, const char* text, PCBLayer* layer, double growth,
                     PCBPoint out[8]);

  // On a signal layer: the grown text box of text as a clearance box,
  // both layers the current side's, kind 0; 1. Else 0, out untouched.
  int GetSignalBox(const PCBItemContext* ctx, const char* text, PCBClearanceBox* out);
  // The area-fill obstacle of ObstaclePoints appended to out's vertices as
  // one group: 8 (the vertices appended), or 0 and nothing appended.
  using PCBItem::AddObstacles;
  int AddObstacles(const PCBItemContext* ctx, const char* text, PCBLayer* layer, PCBShapeList* out, double growth);

  // On a signal layer: a new rule-check shape of a text (kind 2, sub-kind
  // 4) for the value of attribute measured with ctx's owner placement: the
  // thick line along the text and its bounds, both layers the display's,
  // no net, the display as its item, attribute and owner as given; its
  // line is its own. Appended to list (a list of shapes CheckShapeIter
  // frees); 1. Else 0 and nothing made.
  int AddRuleShape(CPtrDList* list, PCBItemContext* ctx, PCBAttribute* attribute, PCBItem* owner);

  // Item operations (ctx carries the owner's placement and the text).
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int SelectPen(PCBPen* pen, PCBBrush* brush) override;
  void AddExtent(PCBItemContext* ctx) override;
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  void NearestPoint(int flag, PCBPoint* point) override;
  // The four edges of the text box (as the last operation with a context
  // placed it) as plain lines drawn through transform; nothing before such
  // an operation.
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  // Moves, turns, mirrors and scales the display in place with its owner;
  // out (when given) gets the display itself. 0, -1 without a transform.
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  PCBItem* Clone() override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // On a signal layer: record's bounds grow by the grown text box, its
  // clearance rises to ctx's when that is larger, and its two layers
  // widen to take the display's (lowest and highest layer order); 1.
  // Else 0, record untouched.
  int CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record) override;
  // On a signal layer whose order lies in shape's layer range: the thick
  // line of the value of shape's attribute, measured with the placement of
  // shape's owner (GetPlacement; none: the identity), and its bounds, into
  // the segment record shape's maker attached; kind 2, sub-kind 4, the
  // display as the item, both layers the display's, no net; 1. Else 0.
  int FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) override;
  // Reads one "display" line; *status gets 10308 or 10309 for a line it
  // cannot take. Answers the next line.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;

  std::uint32_t* GetFlagWord() override { return &state; }

  // Relative to the owner's placement, inches; rotation in degrees.
  double x = 0.0;
  double y = 0.0;
  double height = 0.0;
  double size = 0.0;
  double lineWidth = 0.0;
  double rotation = 0.0;
  std::int32_t justification = 3;
  // [0] for an owner on the top side, [1] for a mirrored owner.
  PCBLayer* layers[2] = {nullptr, nullptr};
  std::int32_t side = 0;
  // Bit 0 mirrored text, bit 1 kept and compared only.
  std::uint32_t flags = 0;
  // 0x10 placed, 0x800 selected, 0x1000 picked, 0x2000 pickable.
  std::uint32_t state = 0;

 private:
  // The box of the last operation with a context (PickInRect,
  // NearestPoint).
  PCBDisplayBox m_lastBox;
  int m_hasLastBox = 0;
  // The canvas of the drawing in progress (SelectPen's colour override).
  PCBCanvas* m_drawing = nullptr;
};

// The displays' state bit that says the display has taken its first
// position.
constexpr std::uint32_t kPCBDisplayPlaced = 0x10;

class PCBAttributeDisplayList {
 public:
  PCBAttributeDisplayList() = default;
  // Deletes every display.
  ~PCBAttributeDisplayList();
  PCBAttributeDisplayList(const PCBAttributeDisplayList&) = delete;
  PCBAttributeDisplayList& operator=(const PCBAttributeDisplayList&) = delete;

  // Appends display; the list owns it from now on.
  void Add(PCBAttributeDisplay* display);
  int Count() const { return m_items.GetCount(); }
  // The cursor: First and Last move it to an end, Next one display on;
  // each answers the display it then stands on (null past the end or on an
  // empty list, and Next keeps answering null there). Current answers it
  // without moving.
  PCBAttributeDisplay* First();
  PCBAttributeDisplay* Next();
  PCBAttributeDisplay* Last();
  PCBAttributeDisplay* Current() const;
  // Empties the list and leaves the displays to whoever holds them.
  void RemoveAll();
  // Deletes every display, then empties the list.
  void DeleteAll();
  // The underlying list (walks forward their operations through it).
  CPtrDList& Items() { return m_items; }

  // A new list with a copy of every display; null when the list is empty or
  // a copy fails.
  PCBAttributeDisplayList* Copy();
  // 0 when both are absent or the same list; 1 when only one exists, the
  // lengths differ or two displays at the same position differ.
  static int Differs(PCBAttributeDisplayList* a, PCBAttributeDisplayList* b);
  // Place of every display.
  void Place(const PCBPoint* point, int swap);
  // 1 when some display is selected.
  int AnySelected();
  // 1 when some display's current-side layer is layer.
  int UsesLayer(const PCBLayer* layer);
  // With a display selected: a new list with a copy of each one that is
  // not (null when a copy fails); with none selected: the list itself.
  PCBAttributeDisplayList* CopyUnselected();
  // Each display's CheckRulesIn: the sum.
  int SumCheckRules(PCBItemContext* ctx, PCBItemExtent* record);
  // Each display's AddRuleShape: how many added one.
  int AddRuleShapes(CPtrDList* list, PCBItemContext* ctx, PCBAttribute* attribute, PCBItem* owner);
  // Each display's keep-out until one fails; that error, else 0.
  int WriteKeepouts(PCBItemContext* ctx, CManagedFile* file, const char* text);

  // Reads the "display" lines that begin at line: each line whose first
  // token is "display" (any case) becomes a display that reads its own
  // record; the first other line is returned for the caller. A line without
  // any token sets 10308 in *status; a display whose read sets a status is
  // deleted and reading stops there, returning the line after it.
  char* Read(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  // WriteRecord of each display until one fails; that failure, else 0.
  int Write(PCBItemContext* ctx, CManagedFile* file);

 private:
  CPtrDList m_items;
  CPtrDListNode* m_cursor = nullptr;
};
