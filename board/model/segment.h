// A trace segment: one straight piece of copper of a net, from a start to
// an end point, with a width, its own clearance (0: the design's default)
// and a layer of the design's table. A net owns its segments in a segment
// list (SegmentIter), which reads and writes the "@seg" lines and hands
// each to a segment.
//
// A segment keeps three state words: the item's own (GetFlagWord) and one
// per end, so that a move can take one end along and leave the other.
// Lengths are inches.
#pragma once

#include <cstdint>
#include <memory>

#include "board/geometry/shapes.h"
#include "board/model/member_list.h"
#include "board/model/pcb_item.h"
#include "board/model/shape_records.h"

class CPtrDList;
class PCBDesign;
class PCBDrcError;
class PCBDrcRules;
class PCBUnits;

// Message numbers of the segment (the text of 10324 is in
// member_lists.kres, beside the list that reports it for blank lines).
enum PCBSegmentMessage : int {
  BOARD_MSG_SEG_SYNTAX = 10324,  // "@seg : syntax error: " and the line
};

// Bits of the three state words (the item's word uses the shared bits of
// pcb_item.h; these are the end words' own).
enum PCBSegmentEndFlag : std::uint32_t {
  PCB_END_LIT = 0x1,
  PCB_END_ANCHORED = 0x4,        // the end stays put when the segment moves
  PCB_END_SELECTED = 0x800,      // the end moves with a transform
  PCB_END_PICKED = 0x1000,       // inside the pick rectangle
  PCB_END_WHOLE_MOVE = 0x100000, // moves together with the whole segment
  PCB_END_DRAGGED = 0x200000,    // dragged alone: a stub is made for it
  PCB_END_DRAG_MARK = 0x400000,  // a further drag mark selection clears
};

// The directions Orientation accumulates.
enum PCBSegmentDirection : int {
  PCB_DIRECTION_MIXED = 0,
  PCB_DIRECTION_NONE = 1,  // the accumulator's start
  PCB_DIRECTION_VERTICAL = 2,
  PCB_DIRECTION_HORIZONTAL = 3,
};

class PCBSegment : public PCBItem {
 public:
  // All zero, no layer.
  PCBSegment() = default;
  PCBSegment(double x1, double y1, double x2, double y2, double width, double clearance, PCBLayer* layer);
  ~PCBSegment() override = default;

  // The copy the segment list makes: every field, the state words too.
  PCBSegment* Copy() const;
  // The centre line and width as the geometry kernel takes them.
  PCBSegShape Shape() const {
    PCBSegShape shape;
    shape.x1 = x1;
    shape.y1 = y1;
    shape.x2 = x2;
    shape.y2 = y2;
    shape.width = width;
    return shape;
  }

  // --- fields
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  double width = 0.0;
  // The segment's own clearance; 0 means the design's default.
  double clearance = 0.0;
  // A layer of the design's table (not owned).
  PCBLayer* layer = nullptr;
  // The band masks of the last ComputeBandMasks.
  std::uint32_t xBandMask = 0;
  std::uint32_t yBandMask = 0;
  // Two segments are neighbours when a tag word of one equals one of the
  // other's (the net fills them).
  std::uint32_t tags[2] = {0, 0};
  std::uint32_t state = 0;
  std::uint32_t startState = 0;
  std::uint32_t endState = 0;

  int IsProtected() const { return (state & PCB_FIXED) ? 1 : 0; }
  // The clearance in force: the larger of the own and the design's default.
  double ClearanceInForce(const PCBDesign* design) const;

  // --- drawing
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int Redraw(PCBItemContext* ctx) override;
  // Takes the segment's width and its layer's colour into the pen; the
  // number of changes (0: the pen already draws it).
  int SelectPen(PCBPen* pen, PCBBrush* brush) override;
  void AddExtent(PCBItemContext* ctx) override;

  // --- picking
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  void NearestPoint(int flag, PCBPoint* point) override;
  // ClosestPoint.
  std::unique_ptr<PCBPoint> SplitAt(const PCBPoint* point, PCBItemContext* ctx) override;
  int ContainsPoint(double x, double y) override;

  // --- shapes and moves
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void Transform(const PCBPlacement* transform) override;
  // A clone transformed (its selected ends move) into out: 0; -1 without a
  // transform or out. A net's move asks each selected segment for it.
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  PCBItem* Clone() override;
  void Translate(double dx, double dy) override;

  // --- attributes (no list of its own)
  int ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) override;
  int GetProperty(PCBAttribute* attr) override;
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override;
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;

  // --- the find list: "SEGMENT x1 y1 x2 y2 layer". With *text null the
  // line is a new malloc block handed to the caller; else it goes into the
  // caller's buffer of room bytes (cut to fit; nothing without room).
  int Describe(int room, char** text) override;
  int MatchDescription(const char* text, int unused, PCBItem** out) override;

  // --- flags
  std::uint32_t* GetFlagWord() override { return &state; }
  int IsSelected() override;
  int IsPicked() override { return (state & PCB_PICKED) ? 1 : 0; }
  int IsPickable() override { return (state & PCB_PICKABLE) ? 1 : 0; }
  void SetSelected(int on) override;
  void ClearPicked() override;
  int SelectPicked(PCBItemContext* ctx) override;
  int DeselectIfCurrent(PCBItemContext* ctx) override;
  int SelectAtPins(PCBItemList*) override { return 0; }

  // --- layers, fills, files, rules
  PCBLayer* GetLayer() override { return layer; }
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // The eight-vertex outline a fill on the segment's layer keeps away from;
  // extra is the caller's additional clearance. 8, or 0 when nothing.
  int AddObstacles(PCBItemContext* ctx, PCBLayer* on, double extra, PCBShapeList* out) override;
  // The "@seg" line.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  void GetDisplayName(PCBItemContext* ctx, PCBItem* owner) override;
  int GetClearanceBox(PCBItemContext* ctx, PCBClearanceBox* out) override;
  int FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) override;
  // "segment", after what out holds (room bytes, terminator included).
  void AppendTypeName(char* out, int room, PCBItem* pin) override;
  // 1 when the segment's copper (its width about the centre line, round
  // ends) meets the closed ring of vertices on the segment's layer.
  int IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* on, PCBItemContext* ctx) override;

  // --- the segment's own operations
  // The autorouter "wire" block; the first failing write's code.
  int WriteDsnWire(const char* netName, CManagedFile* file, int fixed);
  double Length() const;
  // Both coordinate differences below 1e-6.
  int IsZeroLength() const;
  // The nearest point of the segment to point (see SplitAt).
  PCBPoint ClosestPoint(const PCBPoint& point) const;
  int PointOnCentreLine(const PCBPoint* point, const PCBLayer* on) const;
  int CrossesLine(const PCBPoint* a, const PCBPoint* b, const PCBLayer* on) const;
  // The crossing of the two supporting lines: -2 (a zero-length segment),
  // -1 (parallel or both vertical), else 1 when it lies within both
  // segments' spans (widened by 1e-5) and 0 when not; out gets the point.
  int IntersectLines(const PCBSegment* other, PCBPoint* out) const;
  // Folds this segment's direction into *accumulator when it is other or a
  // neighbour of other; answers the accumulator.
  int Orientation(const PCBSegment* other, int* accumulator) const;
  // The 32-column, 32-row band masks of the segment's box over region;
  // cellSize (x: column width, y: row height) or null for region / 32.
  void ComputeBandMasks(const PCBRect* region, const PCBPoint* cellSize);
  // Finishes a move: stubs for ends dragged alone go to list; a selected
  // segment's moved clone to *out (1), else the segment is deselected (0).
  int DuplicateSelected(const PCBPlacement* transform, PCBSegment** out,
                        PCBMemberList<PCBSegment, PCBSegmentListTraits>* list);
  int SharesTagWith(const PCBSegment* other) const;
  // Asks other whether the segment's centre line touches it on the
  // segment's layer (its SegmentTouches); when it does, the conflict (this
  // segment, other, rule) goes to list and other's computed copper is
  // discarded (Invalidate): 1, else 0.
  int CheckClearanceWith(PCBItemContext* ctx, PCBItem* other, PCBOverlapList* list, PCBItem* rule);
  // The trace width rule: when the width is below the minimum trace width
  // of rules (null: the design's, from ctx) by more than 1e-6, a trace
  // width error at the segment's midpoint on its layer goes to errors (a
  // list of PCBDrcError, through the design's rule check). Answers the
  // error added, for the caller to name the segment's owner in, else null.
  PCBDrcError* CheckMinWidth(PCBItemContext* ctx, CPtrDList* errors, const PCBDrcRules* rules);

 private:
  int ChoosePen(PCBPen* pen, int coloursOverridden);
  PCBRect Bounds() const;
  int GetPropertyWith(PCBUnits* units, PCBAttribute* attr);
  int SetPropertyWith(PCBUnits* units, PCBAttribute* attr);
};

// The segment list of a net.
using SegmentIter = PCBMemberList<PCBSegment, PCBSegmentListTraits>;
static_assert(SegmentIter::kEndAnchored == PCB_END_ANCHORED && SegmentIter::kEndWholeMove == PCB_END_WHOLE_MOVE &&
                  SegmentIter::kEndDragged == PCB_END_DRAGGED,
              "the list marks the ends with the segment's own bits");
