// The footprint editor's pin: while a footprint is edited each of its pins
// is one of these items, placed, moved, turned, copied and edited like any
// board item; storing the footprint turns each back into a footprint pin
// (PCBPin), after the pins were checked for duplicate and missing numbers.
// Its pin number is the PINNUMBER attribute of its list, which a copy
// shares with the item it was made from until one of them changes it. Its
// own record, "@fpPin", carries it through the clipboard.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "board/model/pad_item.h"

class PCBAttributeList;
class PCBDesign;
class PCBFootprint;

// The pin item's messages (fp_pins.kres; 10258 is the board reader's).
enum FPPinMessage : unsigned {
  BOARD_MSG_FP_DUPLICATE_PIN = 10158,  // "Duplicate pin number"
  BOARD_MSG_FP_PIN_END_OF_LINE = 10258,
  // A layer name the design does not have (displays.kres): such a pin
  // would write a line that no longer reads.
  BOARD_MSG_FP_PIN_NO_LAYER = 10309,
};

// What the check of the editor's items gathers about its pins.
struct FPPinCheck {
  enum Flag : std::uint32_t {
    PADSTACK_FINDINGS = 0x3,  // the design's padstack check of a pin's layer span
    PIN_AT_ORIGIN = 0x8,
    DUPLICATE_NUMBER = 0x10,
    NO_PIN_NUMBER = 0x20,
    REFDES_TEMPLATE_MET = 0x40,
    TYPE_NAME_TEMPLATE_MET = 0x80,
  };
  std::uint32_t flags = 0;
  // Kept for the check's other participants: the graphics met on the
  // BoundaryTop, BoundaryBottom and SilkTop layers, and the machine
  // placement centres (FPCentroid), which count as centres only.
  enum Counter : int {
    BOUNDARY_TOP_GRAPHICS = 0,
    BOUNDARY_BOTTOM_GRAPHICS = 1,
    SILK_TOP_GRAPHICS = 2,
    PLACEMENT_CENTRES = 3,
  };
  std::int32_t counters[4] = {0, 0, 0, 0};
  std::int32_t pinCount = 0;
  std::set<std::string> pinNumbers;
};

// The highest pin number, in natural order (CompareNatural), among the
// design's live items that carry one (a PINNUMBER attribute that is not
// empty), skipping superseded items; "0" when none does or without a
// design.
std::string HighestPinNumber(PCBDesign* design);

class FPPin : public PCBPadItem {
 public:
  // The pin number a pin without one is counted under.
  static constexpr const char* kNoPinNumber = "noPinno";

  // An empty pin (angle 0) for the clipboard reader.
  FPPin();
  // The pin of design at (x, y) with the padstack of id, the angle
  // (normalised), the layer span and a PINNUMBER attribute of pinNumber;
  // the padstack is bound.
  FPPin(PCBDesign* design, double x, double y, std::int32_t padstack, double angle, PCBLayer* start, PCBLayer* end,
        const char* pinNumber);
  ~FPPin() override;
  FPPin(const FPPin&) = delete;
  FPPin& operator=(const FPPin&) = delete;

  // The PINNUMBER value, null when the list has none.
  const char* GetPinNumber() const;
  PCBAttributeList* GetAttributes() const { return m_attributes.get(); }
  PCBItem* GetSource() const { return m_source; }
  PCBDesign* GetDesign() const { return m_design; }
  // PCB_PIN_THRU, PCB_PIN_SMT_TOP or PCB_PIN_SMT_BOTTOM: a span of one
  // layer that is the design's top (bottom) routing layer is a top (bottom)
  // surface pin; every other span is a through pin.
  std::int32_t PinType() const;

  // Looks the padstack id up in the design's padstack definitions and
  // keeps the definition (null when the design has none of that id).
  void BindPadstack();
  // A footprint pin of this one appended to footprint's pins: position,
  // angle, padstack id, type and the pin number ("1" when there is none).
  // 0; -1 without a footprint.
  int AddToFootprint(PCBDesign* design, PCBFootprint* footprint);
  // The pin counted into check (see FPPinCheck); a number met before is
  // reported (10158, at the pin, with the number). 0; -1 without a check.
  int AddToPinCheck(PCBDesign* design, FPPinCheck* check);
  // The highest pin number of design's live items (CompareNatural, from
  // "0"), advanced by IncrementName, becomes this pin's number. 1; 0
  // without a design.
  int AssignNextPinNumber(PCBDesign* design);

  PCBItem* Clone() override;
  // Binds the padstack again, after the design's definitions changed.
  void BindToDesign(PCBItemContext* ctx) override;
  std::int32_t GetEditLevel() override { return m_editLevel; }
  void SetEditLevel(std::int32_t level) override { m_editLevel = level; }
  // The version this pin replaced (a move, a turn, a new origin), which Undo
  // brings back; none for a plain copy.
  void SetLink(PCBItem* previous) override { m_link = previous; }
  PCBItem* GetLink() override { return m_link; }
  // The position moved by transform; the angle grows by the transform's.
  void Transform(const PCBPlacement* transform) override;
  void Translate(double dx, double dy) override;
  // A clone moved by transform when the pin is selected (sharing the
  // attribute list, this pin its source), else a clone with its own copy
  // of the attributes.
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  // The clipboard's and a paste's copy: with an attribute list of its own
  // and no source pin, selected or not.
  int DuplicateDetached(PCBItem** out) override;
  // The pin's removal in an edit step (a delete or a cut): a placeholder
  // that stands for the pin gone, as for the other items without a net.
  int MakeGroup(PCBItem** out, int flag) override;
  int MakeGroupIn(PCBItemContext*, PCBItem** out) override { return MakeGroup(out, 0); }
  // Drawn onto canvas (the board canvas when null) through DrawLit; the
  // drawn flag (PCB_LIT) follows the answer.
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  int IsLit() override { return (m_state & PCB_LIT) ? 1 : 0; }
  // Nothing when a filter is given that the pin does not pass; else the
  // pad as its bound padstack draws it at the pin for the pin's span, or,
  // without one, a circle of 0.01 inch across when the start layer shows;
  // then the attributes. How many drew.
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // Whether the pin is drawn in the filter's pass: the attributes passing
  // it, plus 1 when the layer span passes as a placed pin's does (only the
  // current layer asked for: that alone). The pickable flag (the pin's
  // visible-in-this-pass mark) is set when any passed, else cleared.
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int PassesFilter(const PCBPickFilter* filter) override { return PassesFilterIn(nullptr, filter); }
  // The position, then the attributes.
  void AddExtent(PCBItemContext* ctx) override;
  // The canvas's extents (View Fit, a paste's box) widen as AddExtent.
  void GrowExtent(PCBItemContext* ctx) override { AddExtent(ctx); }
  // The distance to the position while the pin is visible (a pin that is
  // not selected only when the pick does not ask for selected items
  // alone), offered to ctx; then the attributes'. The best distance.
  // A pick (the paste's datum among the pasted items) measures the pin as
  // the selection does, and takes its position while it is selected.
  double PickDistance(const PCBPoint* point, PCBItemContext* ctx) override { return DistanceToPoint(ctx, point); }
  void PickNearest(PCBPoint* point, PCBItemContext*) override { NearestPoint(0, point); }
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  // A visible pin whose position lies in rect (edges included) is caught
  // (PCB_PICKED) and counts 1; plus the attributes caught.
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  // The position while the pin is selected, else the attributes' nearest
  // point (point stays when none takes it).
  void NearestPoint(int flag, PCBPoint* point) override;
  // A circle of diameter 0.01 inch at the pin, then the attributes' shapes.
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  // The circle only while the pin is selected; then the attributes'
  // selected shapes.
  void AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;

  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;
  int GetProperty(PCBAttribute* attr) override { return GetPropertyIn(nullptr, attr); }
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override { return SetPropertyIn(nullptr, attr); }
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int AttributeChanged(PCBAttribute* attr) override;
  // When the list is still the source item's, the pin takes a list of its
  // own with copies of the entries; the source link and the link to the
  // replaced version are cleared. 0, or -1 when the copy failed (the
  // shared list stays).
  int Unshare() override;

  // "@fpPin x y angle padstack start end" (the pin number follows as the
  // item's "@attribute" lines).
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  // The "@fpPin" line in line: position, angle, padstack name (given an
  // id by the design's padstack table), start and end layer names (looked
  // up in the design's layer table); a fresh list with an empty PINNUMBER.
  // A missing word gives 10258 in *status, a layer name the design does
  // not have 10309; either way nothing is taken. The next line is answered.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;

 private:
  PCBDesign* DesignOf(const PCBItemContext* ctx) const;
  // What the attributes are drawn, picked and measured with: ctx's canvas,
  // design, layers and units, placed at the pin turned by its angle.
  PCBItemContext AttributeContext(const PCBItemContext* ctx) const;

  std::shared_ptr<PCBAttributeList> m_attributes;
  PCBAttribute* m_pinNumberAttr = nullptr;
  PCBItem* m_source = nullptr;
  PCBItem* m_link = nullptr;
  std::int32_t m_editLevel = 0;
  PCBDesign* m_design = nullptr;
};
