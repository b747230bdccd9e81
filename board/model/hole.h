// A drilled hole without copper and without net: a mounting or tooling
// hole. One class serves both places a hole lives: a top-level item of a
// board ("*hole" record, layers named by their own names) and a graphic of
// a footprint ("hole" record, layers named by their kind's bracketed
// name). A hole spans a range of layers and keeps copper at its clearance;
// the autorouter sees it as a keepout circle on every routing layer of its
// span, the rule check and area fills as a circle check shape or an
// octagon around it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/model/check_shape.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_item_context.h"

class CPtrDList;
class PCBDrcRules;

// The hole record's reading fault (text in holes.kres; a short line gives
// the board reader's BOARD_MSG_END_OF_LINE, layer_messages.h).
enum PCBHoleMessage : int {
  BOARD_MSG_HOLE_NO_LAYERS = 10256,   // "Layers could not be found for hole"
};

class PCBHole : public PCBPadItem {
 public:
  // Everything zero: the reader fills it in.
  PCBHole() = default;
  PCBHole(double x, double y, double angle, double diameter, double clearance, PCBLayer* start, PCBLayer* end);
  ~PCBHole() override;
  PCBHole& operator=(const PCBHole&) = delete;

  double diameter = 0.0;
  // Distance copper keeps from the hole's edge.
  double clearance = 0.0;
  // 1 for a hole of a footprint: its record keyword and layer names.
  int inFootprint = 0;

  PCBItemContext* GetContext() { return &m_context; }

  // The position through ctx (a component's placement for a footprint
  // hole; the identity for a board hole or a null ctx).
  PCBPoint PositionIn(const PCBItemContext* ctx) const;

  // --- the record
  // Reads "*hole" (a board hole) or "hole" (a footprint's): start and end
  // layer, x, y, diameter and an optional clearance. *status: 0, 10258 for
  // a missing field, 10256 when a layer is not in the design's table; the
  // hole tells no fault itself, its reader reports and discards it.
  // Answers the next line.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  // One keepout circle per routing layer of the span, sized by the larger
  // of the clearance and the design's drill minimum. The last write's
  // result (0 when nothing was written).
  int WriteDsnShape(PCBItemContext* ctx, CManagedFile* file) override;

  // --- geometry
  // Distance from the point to the hole's edge (0 inside); the pick
  // context's best is lowered to it.
  double PickDistance(const PCBPoint* point, PCBItemContext* ctx) override;
  double PickDistanceIn(PCBItemContext* ctx, const PCBPoint* point);
  // The whole circle inside rect marks the hole picked; only a pickable
  // hole is tested.
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  int PickInRectIn(PCBItemContext* ctx, const PCBRect* rect);
  void NearestPoint(int flag, PCBPoint* point) override;
  // Whether the filter lets the hole be picked (the pickable flag, also
  // answered): on the current layer only, the current layer must be an end
  // of the span; otherwise the span must show and, under an active filter,
  // holes must be admitted, within the span when the filter keeps to the
  // current layer.
  int PassesFilter(const PCBPickFilter* filter) override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // The box position +- diameter/2 through ctx, when the hole is selected
  // or the walk takes every item.
  void GrowExtent(PCBItemContext* ctx) override;
  // A clone into out, moved by transform (when given) while the hole is
  // selected; -1 without out.
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  // A full circle of the drill at the position, following the snapped
  // cursor, into list->outlines (the drag origin is the placement's); the
  // selected form only for a selected hole.
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void Transform(const PCBPlacement* transform) override;
  // Moves the hole by (-dx, -dy), the placement's convention.
  void Translate(double dx, double dy) override;
  PCBItem* Clone() override;
  // A clone into out (the paste's copy is the same); -1 without out or
  // memory.
  int DuplicateDetached(PCBItem** out) override;
  int DuplicateForPaste(PCBItem** out, PCBCanvas*) override { return DuplicateDetached(out); }
  int IsHole() override { return 1; }
  int IsMarked() override;

  // The clearance octagon appended to polygon (closed: the first corner
  // again at the end) when layer lies within the span: corner radius
  // (diameter/2 + max(clearance, design's copper minimum) + extra) over
  // cos 22.5 degrees, corners from 22.5 degrees in steps of 45. 1 when
  // added.
  int AddOutlinePolygonIn(PCBItemContext* ctx, const PCBLayer* layer, std::vector<PCBPoint>* polygon, double extra);
  // A footprint hole's obstacle for a pour: the corners of that octagon
  // (extra the pour's half line) as one group of 8 vertices; 8, or 0 off
  // the span.
  int AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double extra, PCBShapeList* out) override;

  // --- rule check
  // The cached list of the hole's check shapes (one circle), made on first
  // use: clearance the largest of the hole's and the design's copper and
  // drill minimums.
  CPtrDList* GetCheckShapes(PCBItemContext* ctx);
  // Appends a circle check shape at the position through owner's context,
  // clearance the larger of the hole's and the design's copper minimum.
  void AddCheckShapeIn(CPtrDList* list, PCBDesign* design, PCBItemContext* owner);
  void FreeCheckShapes();
  // Fills shape, the record an item under rule check hands round, with the
  // hole's circle: nothing (0) without a shape or its canvas, or for a keep
  // area's shape (its outline is its own). Else the shape becomes a plain
  // active circle of the drill at the position through ctx (the shape's
  // item's placement), its layers narrowed to where the hole is, owned by
  // the hole, clearance the largest of the hole's and the design's copper
  // and drill minimums; a shape without an item, or one read without a
  // placement, takes the hole as its item. 1 when filled, 0 when the spans
  // do not meet.
  int FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) override;
  // 1 when layer lies within the span and the position inside polygon.
  int InsidePolygon(int flag, const PCBLayer* layer, const std::vector<PCBPoint>* polygon);

  // --- properties: "HOLE_DIAMETER", "HOLE_CLEARANCE" (lengths that can be
  // set), "HOLE_X", "HOLE_Y" (on the board, read-only lengths),
  // "HOLE_START_LAYER", "HOLE_END_LAYER" (read-only names).
  int GetProperty(PCBAttribute* attr) override;
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override;
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  // The six keys in that order; no attribute list.
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;

  // --- find list
  // "HOLE x y diameter clearance".
  int Describe(int room, char** text) override;
  int MatchDescription(const char* text, int unused, PCBItem** out) override;

  // --- drawing
  // Draws through an identity context on canvas (the board canvas for
  // null); the drawn flag takes the answer.
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  // Nothing under a filter that does not pass, or for a diameter of 0 or
  // less. Else, at the position through ctx: on the screen (not an output
  // device), with the canvas's current layer within the span, the drill's
  // full circle in the current layer's pen of width 0; with the design's
  // drill-symbol layer displayed, a drill hit; and the pads of a padstack
  // "HOLE" (this drill, pads 0.8 of it) resolved against ctx's layers. The
  // number of drawings made.
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // A hole whose diameter is above 0 (by more than 0.000001) counts one
  // unplated hole of its diameter from its start to its end layer (by
  // their layer numbers) into drills.
  void CollectDrills(PCBDrillToolTable* drills) override;
  // The deletion of the hole for the next edit step: out gets a new empty
  // placeholder. 0; -1 without out or memory.
  int MakeGroup(PCBItem** out, int flag) override;
  int MakeGroupIn(PCBItemContext*, PCBItem** out) override { return MakeGroup(out, 0); }
  // The footprint editor's editable form: a new board hole with the same
  // position, angle, diameter, clearance and layers.
  PCBItem* MakeEditorItem(PCBItemContext* ctx) override;
  // A footprint hole of the same position, angle, diameter, clearance and
  // layers appended to the footprint's graphics. The hole itself stays what
  // it is: the editor's board hole keeps its own record.
  void AddToFootprint(PCBItem* footprint, PCBItemContext* ctx) override;
  // Files the hole into the first list it is given (the shapes a
  // snapshot hands the autorouter, where it becomes keepout circles).
  void AddToLists(PCBItemList* lists) override;

  // Width 0 whenever the pen has a width, and the current layer's colour:
  // the number of changes.
  int SelectPen(PCBPen* pen, PCBBrush* brush) override;
  // Drawn by the last drawing (flag 0x1).
  int IsLit() override;
  // The source becomes none; 0.
  int Unshare() override;
  // A box-caught hole becomes selected; 0.
  int SelectPicked(PCBItemContext* ctx) override;
  // Always deselects; 0.
  int DeselectIfCurrent(PCBItemContext* ctx) override;
  // The rule check's box: the position +- diameter / 2, the largest of the
  // clearance and the design's copper and drill minimums, the span. 1, or
  // 0 without out.
  int GetClearanceBox(PCBItemContext* ctx, PCBClearanceBox* out) override;
  // Widens box by the hole's circle, raises its clearance to the larger of
  // the hole's and rules' copper minimum, and widens its layer range to the
  // hole's span (by layer index).
  void AddCheckExtents(const PCBDrcRules* rules, PCBClearanceBox* box) const;
  // out receives the hole, or a clone that took one of the attributes
  // (offered through the hole's own context); -1 without out.
  int ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext* ctx) override;

  void SetEditLevel(std::int32_t level) override { m_level = level; }
  std::int32_t GetEditLevel() override { return m_level; }
  void SetLink(PCBItem* previous) override { m_source = previous; }
  PCBItem* GetLink() override { return m_source; }

 private:
  PCBCheckShape* NewCircleShape(const PCBPoint& at, double clearance);
  // The drilled circle at at and its box, a plain active shape owned by
  // the hole with that clearance (the layers are the caller's).
  void FillCircleShape(PCBCheckShape* shape, const PCBPoint& at, double shapeClearance);
  // The largest of the hole's clearance and design's copper and drill
  // minimums.
  double LargestClearance(PCBDesign* design) const;
  // Index of a layer in the table's list (-1 when not there).
  static int OrderOf(const PCBLayerTable* table, const PCBLayer* layer);
  int WithinSpan(const PCBLayerTable* table, const PCBLayer* layer) const;

  PCBItemContext m_context;
  PCBItem* m_source = nullptr;
  std::int32_t m_level = 0;
  std::unique_ptr<CPtrDList> m_checkShapes;
  // The circles the hole's check shapes refer to.
  std::vector<std::unique_ptr<PCBCheckCircle>> m_circles;
};
