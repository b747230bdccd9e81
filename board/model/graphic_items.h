// The board's free graphics: lines, arcs, oblongs and rectangles that belong
// to no net and no component (board outline, silkscreen and assembly
// drawing, documentation). Each carries an attribute list whose display
// texts are drawn, picked, selected and moved with it: almost every
// operation does the item's own work first and then hands the same request
// to the attributes with the item's context record.
//
// Lengths are inches, angles degrees counter-clockwise from +x. Versions of
// an item share their attribute list (Clone) until Unshare or a copy gives
// one its own; the list lives as long as a version uses it.
#pragma once

#include <cstdint>
#include <memory>

#include "board/model/attribute_list.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"

class PCBUnits;

// Message numbers of the graphic records (texts in graphics.kres; 10257
// is the board reader's, layers.kres, as is its end-of-line message
// BOARD_MSG_END_OF_LINE, layer_messages.h).
enum PCBGraphicMessage : int {
  BOARD_MSG_GRAPHIC_READ_ERROR = 10257,   // "Error during file readin"
  BOARD_MSG_NO_LAYER_FOR_LINE = 10272,
  BOARD_MSG_NO_LAYER_FOR_OBLONG = 10273,
  BOARD_MSG_NO_LAYER_FOR_RECT = 10274,
  BOARD_MSG_NO_LAYER_FOR_ARC = 10275,
};

// Bits of a graphic's flag word beyond the shared ones (pcb_item.h): 0x4
// is the mark IsMarked tests, which these items never set.
enum PCBGraphicFlag : std::uint32_t {
  PCB_GRAPHIC_MARK = 0x4,
};

// What every free graphic keeps and does; the kinds give their geometry.
class PCBGraphicItem : public PCBItem {
 public:
  ~PCBGraphicItem() override = default;
  PCBGraphicItem& operator=(const PCBGraphicItem&) = delete;

  // The drawing width (for an oblong or a rectangle, the outline's).
  double width = 0.0;
  std::uint32_t flags = 0;
  // A layer of the design's table (not owned).
  PCBLayer* layer = nullptr;

  PCBAttributeList* GetAttributes() const { return m_attributes.get(); }
  PCBItemContext* GetContext() { return &m_context; }
  // 1 when this version and other use the very same attribute list.
  int SharesAttributesWith(const PCBGraphicItem* other) const {
    return other != nullptr && other->m_attributes == m_attributes;
  }

  // --- drawing
  // Draws the item when its layer is displayed (and the filter, when given,
  // lets it through); the attributes draw after it. The drawn flag.
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // A selected item drawn again; then the attributes' selected texts.
  int DrawPlain(PCBCanvas* canvas) override;
  int SelectPen(PCBPen* pen, PCBBrush* brush) override;
  void GrowExtent(PCBItemContext* ctx) override;
  int IsLit() override { return (flags & PCB_LIT) ? 1 : 0; }

  // --- picking
  double PickDistance(const PCBPoint* point, PCBItemContext* ctx) override;
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  void NearestPoint(int flag, PCBPoint* point) override;
  int IsMarked() override { return (flags & PCB_GRAPHIC_MARK) ? 1 : 0; }

  // --- drag outlines (list->outlines), with the drag origin of the
  // placement (none without one)
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;

  // --- moves and copies
  void Transform(const PCBPlacement* transform) override;
  // A clone, moved when the item is selected, else given moved copies of
  // the attributes when one of their texts is selected; -1 without a
  // placement or out.
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  PCBItem* Clone() override;
  // A clone with its own copy of the attribute list; -1 without out or
  // when the copy fails.
  int DuplicateDetached(PCBItem** out) override;
  // DuplicateDetached; the copy goes on canvas's current layer when that
  // layer takes graphics and Ctrl is held down.
  int DuplicateForPaste(PCBItem** out, PCBCanvas* canvas) override;
  // Moves the item by (-dx, -dy), the placement's convention.
  void Translate(double dx, double dy) override;

  // --- versions
  void SetEditLevel(std::int32_t level) override { m_level = level; }
  std::int32_t GetEditLevel() override { return m_level; }
  int IsFlagged() override { return (flags & PCB_FLAGGED) ? 1 : 0; }
  int SetFlagged() override;
  int ClearFlagged() override;
  void SetLink(PCBItem* previous) override { m_source = previous; }
  PCBItem* GetLink() override { return m_source; }
  // Ends the sharing of the attribute list with the source (the item takes
  // copies of all attributes); the source becomes none. 0.
  int Unshare() override;
  // The deletion of the item: out gets a new empty placeholder. 0, -1
  // without out.
  int MakeGroup(PCBItem** out, int flag) override;
  int MakeGroupIn(PCBItemContext*, PCBItem** out) override { return MakeGroup(out, 0); }

  // --- attributes
  int ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext* ctx) override;
  int GetProperty(PCBAttribute* attr) override;
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override;
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;

  // --- flags
  std::uint32_t* GetFlagWord() override { return &flags; }
  int IsSelected() override { return (flags & PCB_SELECTED) ? 1 : 0; }
  int IsPicked() override { return (flags & PCB_PICKED) ? 1 : 0; }
  int IsPickable() override { return (flags & PCB_PICKABLE) ? 1 : 0; }
  void SetSelected(int on) override;
  void ClearPicked() override;
  int SelectPicked(PCBItemContext* ctx) override;
  int DeselectIfCurrent(PCBItemContext* ctx) override;

  // --- layers and files
  PCBLayer* GetLayer() override { return layer; }
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int PassesFilter(const PCBPickFilter* filter) override { return PassesFilterIn(&m_context, filter); }
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  // 1 when a write fails, else 0.
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  // The footprint check counts a graphic on a BoundaryTop, BoundaryBottom
  // or SilkTop layer among that layer's graphics; other layers count
  // nothing.
  void GetPinNumber(FPPinCheck* check, PCBItemContext* ctx) override;

 protected:
  // No layer, an empty attribute list.
  PCBGraphicItem();
  explicit PCBGraphicItem(double width, PCBLayer* layer);
  PCBGraphicItem(const PCBGraphicItem& other) = default;

  // What the kind draws once its layer shows and its pen is chosen: 1 when
  // something was drawn.
  virtual int DrawShape(PCBCanvas* canvas) = 0;
  // The item's own distance to point (before the pickable test).
  virtual double OwnDistance(const PCBPoint& point) const = 0;
  // 1 when the item itself lies in rect.
  virtual int OwnInRect(const PCBRect& rect) const = 0;
  // The item's own snap point nearest to point.
  virtual PCBPoint OwnSnap(const PCBPoint& point) const = 0;
  // The item's box for the extents.
  virtual PCBRect OwnBox() const = 0;
  // The item's own drag outlines; 0, or -1 when one could not be made.
  virtual int AddOwnOutlines(PCBShapeList* list, const PCBPoint* origin) = 0;
  // The geometry moved by a placement.
  virtual void TransformOwn(const PCBPlacement* transform) = 0;
  // A copy of this kind (the attribute list shared).
  virtual PCBGraphicItem* CloneKind() const = 0;
  // The kind's keys and property answers.
  virtual const int* Keys(int* count) const = 0;
  virtual int GetPropertyWith(PCBUnits* units, PCBAttribute* attr) = 0;
  virtual int SetPropertyWith(PCBUnits* units, PCBAttribute* attr) = 0;
  // The record's geometry: the numbers after the keyword and the layer
  // name, how many are required and allowed, and where they go.
  virtual int RequiredNumbers() const = 0;
  virtual int AllowedNumbers() const = 0;
  virtual void TakeNumbers(const double* numbers, int count) = 0;
  virtual int NoLayerMessage() const = 0;
  // 1 when the missing-layer message carries the layer's name, 0 the line.
  virtual int NoLayerNamesLayer() const { return 0; }
  virtual int WriteOwnLine(CManagedFile* file) = 0;

  // Hands a request to every attribute of the list.
  template <typename Fn>
  int ForEachAttribute(Fn fn) const;
  // The context's canvas, else the board canvas.
  PCBCanvas* CanvasOf(PCBCanvas* canvas);

  std::shared_ptr<PCBAttributeList> m_attributes;
  PCBItem* m_source = nullptr;
  std::int32_t m_level = 0;
  PCBItemContext m_context;
};

// A straight line of a layer.
class PCBGraphicLine : public PCBGraphicItem {
 public:
  // All zero, no layer, an empty attribute list: what the reader fills.
  PCBGraphicLine() = default;
  PCBGraphicLine(double x1, double y1, double x2, double y2, double width, PCBLayer* layer);

  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;

  int GetOrigin(PCBPoint* out) override;
  // A footprint line of the same ends, width and layer (its mirror pair
  // from ctx's layer table) appended to the footprint's graphics.
  void AddToFootprint(PCBItem* footprint, PCBItemContext* ctx) override;

 protected:
  PCBGraphicLine(const PCBGraphicLine& other) = default;
  int DrawShape(PCBCanvas* canvas) override;
  double OwnDistance(const PCBPoint& point) const override;
  int OwnInRect(const PCBRect& rect) const override;
  PCBPoint OwnSnap(const PCBPoint& point) const override;
  PCBRect OwnBox() const override;
  int AddOwnOutlines(PCBShapeList* list, const PCBPoint* origin) override;
  void TransformOwn(const PCBPlacement* transform) override;
  PCBGraphicItem* CloneKind() const override;
  const int* Keys(int* count) const override;
  int GetPropertyWith(PCBUnits* units, PCBAttribute* attr) override;
  int SetPropertyWith(PCBUnits* units, PCBAttribute* attr) override;
  int RequiredNumbers() const override { return 5; }
  int AllowedNumbers() const override { return 6; }
  void TakeNumbers(const double* numbers, int count) override;
  int NoLayerMessage() const override { return BOARD_MSG_NO_LAYER_FOR_LINE; }
  int WriteOwnLine(CManagedFile* file) override;
};

// An arc of a layer: counter-clockwise from the start to the end angle;
// equal angles make a full circle.
class PCBGraphicArc : public PCBGraphicItem {
 public:
  PCBGraphicArc() = default;
  PCBGraphicArc(double cx, double cy, double radius, double start, double end, double width, PCBLayer* layer);

  double cx = 0.0;
  double cy = 0.0;
  double radius = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;

  // 1 when the angle lies within the sweep (start included, end not; a
  // full circle holds every angle).
  int SweepHolds(double angle) const;
  int GetOrigin(PCBPoint* out) override;
  // A footprint arc of the same geometry and layer (its mirror pair from
  // ctx's layer table) appended to the footprint's graphics.
  void AddToFootprint(PCBItem* footprint, PCBItemContext* ctx) override;

 protected:
  PCBGraphicArc(const PCBGraphicArc& other) = default;
  int DrawShape(PCBCanvas* canvas) override;
  double OwnDistance(const PCBPoint& point) const override;
  int OwnInRect(const PCBRect& rect) const override;
  PCBPoint OwnSnap(const PCBPoint& point) const override;
  PCBRect OwnBox() const override;
  int AddOwnOutlines(PCBShapeList* list, const PCBPoint* origin) override;
  void TransformOwn(const PCBPlacement* transform) override;
  PCBGraphicItem* CloneKind() const override;
  const int* Keys(int* count) const override;
  int GetPropertyWith(PCBUnits* units, PCBAttribute* attr) override;
  int SetPropertyWith(PCBUnits* units, PCBAttribute* attr) override;
  int RequiredNumbers() const override { return 6; }
  int AllowedNumbers() const override { return 7; }
  void TakeNumbers(const double* numbers, int count) override;
  int NoLayerMessage() const override { return BOARD_MSG_NO_LAYER_FOR_ARC; }
  int WriteOwnLine(CManagedFile* file) override;

 private:
  // The point at an angle of the circle, the factor of the snap and box
  // computations.
  PCBPoint PointAt(double degrees) const;
};

// What oblongs and rectangles share: a centre, a width along the main axis
// and a height across it before the rotation, an angle and a filled flag.
// The inherited end points stay at the centre and move with it.
class PCBGraphicBox : public PCBGraphicLine {
 public:
  double cx = 0.0;
  double cy = 0.0;
  double boxHeight = 0.0;
  double boxWidth = 0.0;
  double angle = 0.0;
  int filled = 0;

  // Restores the kind's normal form.
  virtual void Normalize() = 0;
  int GetOrigin(PCBPoint* out) override;
  int SelectPen(PCBPen* pen, PCBBrush* brush) override;
  // A footprint's graphics hold no oblong or rectangle: the box adds
  // nothing (not the line it is built on).
  void AddToFootprint(PCBItem*, PCBItemContext*) override {}

 protected:
  PCBGraphicBox();
  PCBGraphicBox(double cx, double cy, double width, double height, double angle, int filled, double lineWidth,
                PCBLayer* layer);
  PCBGraphicBox(const PCBGraphicBox& other) = default;

  double OwnDistance(const PCBPoint& point) const override;
  int OwnInRect(const PCBRect& rect) const override;
  PCBPoint OwnSnap(const PCBPoint& point) const override;
  PCBRect OwnBox() const override;
  int AddOwnOutlines(PCBShapeList* list, const PCBPoint* origin) override;
  void TransformOwn(const PCBPlacement* transform) override;
  const int* Keys(int* count) const override;
  int GetPropertyWith(PCBUnits* units, PCBAttribute* attr) override;
  int SetPropertyWith(PCBUnits* units, PCBAttribute* attr) override;
  int RequiredNumbers() const override { return 6; }
  int AllowedNumbers() const override { return 8; }
  void TakeNumbers(const double* numbers, int count) override;
  int NoLayerNamesLayer() const override { return 1; }
  int WriteOwnLine(CManagedFile* file) override;
  virtual const char* Keyword() const = 0;
  // The pad shape a filled item is drawn as (PCB_PAD_ROUND ..
  // PCB_PAD_RECTANGULAR).
  virtual std::int32_t PadShape() const = 0;
  // The outline of an unfilled item; 1 when something was drawn.
  virtual int DrawOutline(PCBCanvas* canvas) = 0;
  int DrawShape(PCBCanvas* canvas) override;
  // The corner of the unrotated box at (sx, sy) = (+-1, +-1), turned by the
  // angle about the centre.
  PCBPoint Corner(double sx, double sy) const;
};

// A slot: a box with semicircular ends; the width is the long side.
class PCBGraphicOblong : public PCBGraphicBox {
 public:
  // All zero, filled: what the reader fills.
  PCBGraphicOblong();
  PCBGraphicOblong(double cx, double cy, double width, double height, double angle, int filled, double lineWidth,
                   PCBLayer* layer);
  void Normalize() override;

 protected:
  PCBGraphicOblong(const PCBGraphicOblong& other) = default;
  PCBGraphicItem* CloneKind() const override;
  int NoLayerMessage() const override { return BOARD_MSG_NO_LAYER_FOR_OBLONG; }
  const char* Keyword() const override { return "*oblong"; }
  std::int32_t PadShape() const override;
  int DrawOutline(PCBCanvas* canvas) override;
};

// A rectangle; its angle stays within 0 <= angle < 90.
class PCBGraphicRect : public PCBGraphicBox {
 public:
  // All zero, filled: what the reader fills.
  PCBGraphicRect();
  PCBGraphicRect(double cx, double cy, double width, double height, double angle, int filled, double lineWidth,
                 PCBLayer* layer);
  void Normalize() override;

 protected:
  PCBGraphicRect(const PCBGraphicRect& other) = default;
  PCBGraphicItem* CloneKind() const override;
  int NoLayerMessage() const override { return BOARD_MSG_NO_LAYER_FOR_RECT; }
  const char* Keyword() const override { return "*rect"; }
  std::int32_t PadShape() const override;
  int DrawOutline(PCBCanvas* canvas) override;
};

// A new, empty graphic of a board file keyword ("*line", "*arc", "*oblong",
// "*rect", without regard to case) for its reader to fill; null for
// another word.
PCBGraphicItem* NewGraphicForKeyword(const char* keyword);
