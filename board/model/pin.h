// The two pin kinds of the board. PCBPin is a pin of a footprint definition
// as the board holds it: a name, a position and angle in the footprint's
// coordinates, a padstack and a side; it is the "pin" line of a footprint
// definition and a pin of an autorouter image. PCBNetTerminal is a pin of a
// placed component, made from a footprint pin: it keeps the local position,
// angle, padstack and layers and adds the pin number attribute, the user's
// pin attributes, the net link and the test-point side. Every draw, pick or
// measure of a terminal goes through its component's placement.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/model/pad_item.h"

class CPtrDList;
class PCBAreaFill;
class PCBAttributeList;
class PCBDesign;

// The "pin" line's message (pads.kres).
enum PCBPinMessage : unsigned {
  BOARD_MSG_PIN_SYNTAX = 10326,  // "pin : syntax error: " and the line
};

// A footprint pin's side.
enum PCBPinSide : std::int32_t {
  PCB_PIN_THRU = 0,
  PCB_PIN_SMT_TOP = 1,
  PCB_PIN_SMT_BOTTOM = 2,
};

class PCBPin : public PCBItem {
 public:
  // The longest pin name and padstack name a "pin" line may carry; a longer
  // one makes the line a syntax error.
  static constexpr int kNameLength = 99;
  static constexpr int kPadstackNameLength = 199;

  // Side 0, position and angle 0, padstack 0, empty name.
  PCBPin() = default;
  // A copy of name (empty when null) and the other values.
  PCBPin(double x, double y, const char* name, std::int32_t padstack, std::int32_t side, double angle);

  double GetX() const { return m_x; }
  double GetY() const { return m_y; }
  double GetAngle() const { return m_angle; }
  const char* GetName() const { return m_name.c_str(); }
  std::int32_t GetPadstack() const { return m_padstack; }
  void SetPadstack(std::int32_t padstack) { m_padstack = padstack; }
  std::int32_t GetSide() const { return m_side; }
  // Every field out; the name cut to room - 1 characters (room 100 by the
  // callers) and always terminated. Null outputs are skipped.
  void GetPinData(double* x, double* y, char* name, int room, std::int32_t* padstack, std::int32_t* side,
                  double* angle) const;
  // "smtTop", "smtBot" or "thru".
  const char* SideText() const;

  // The "pin" line: name, x, y, angle, padstack name, side, or the older
  // form without the angle. The next line is answered; a line of neither
  // form is reported (BOARD_MSG_PIN_SYNTAX with the line, also in *status)
  // and the pin keeps its values.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  // The "pin" line; non-zero when the file reports an error.
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  // The pin line of an autorouter image (a negative angle as the same
  // turn from 0 up to 360); 0, or the file's code.
  int WriteDsnImage(PCBItemContext* ctx, CManagedFile* file) override;
  // The pin's row of a component report: name, x and y in the document's
  // units, the angle, the padstack name, the side and extra, each number as
  // an integer field and a fraction field. With noExtra set the extra's
  // fields are blank (there is nothing to show).
  std::string ReportLine(PCBItemContext* ctx, double extra, int noExtra) const;
  // Nothing when one pin is on the top side and the other on the bottom;
  // else the squared distance of the two positions, and the bounds widened
  // by this pin's position.
  void MinDistanceTo(const PCBPin& other, double* squared, double* maxX, double* maxY, double* minX,
                     double* minY) const;

  // The footprint editor's pin for this one: the same position, angle,
  // padstack and name over the layers of the side (through: the design's
  // top and bottom; top or bottom surface: that layer alone; any other
  // side: none), in ctx's design.
  PCBItem* MakeEditorItem(PCBItemContext* ctx) override;
  // The pin placed by the owner's placement in ctx (rotation and origin, no
  // mirror).
  PCBPoint PlacedAt(const PCBItemContext* ctx) const;
  void AddExtent(PCBItemContext* ctx) override;
  // The distance to the placed point; the pin becomes ctx's hit item when
  // nearer than the hit so far.
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  // 1 when the placed point lies in rect, edges included; no flag is set.
  int PickInRectAt(const PCBItemContext* ctx, const PCBRect* rect) const;
  // The item interface carries no placement: these place the pin in its
  // footprint's own coordinates. PickInRect is PickInRectAt; NearestPoint
  // the pin's point; AddShapes a circle of radius 0.01 at the point, drawn
  // through transform without its mirror (a footprint pin is placed
  // without one).
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  void NearestPoint(int flag, PCBPoint* point) override;
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;

 private:
  std::int32_t m_side = PCB_PIN_THRU;
  double m_x = 0.0;
  double m_y = 0.0;
  double m_angle = 0.0;
  std::string m_name;
  std::int32_t m_padstack = 0;
};

// The pin lists of a footprint definition (lists of PCBPin pointers).
// Deletes every pin and empties the list.
void DeleteAllPins(CPtrDList* pins);
// Each pin's record, stopping at the first error (answered).
int WriteAllPins(CPtrDList* pins, PCBItemContext* ctx, CManagedFile* file);
// Each pin's autorouter image line, stopping at the first error.
int WriteAllPinImages(CPtrDList* pins, PCBItemContext* ctx, CManagedFile* file);
// The first pin whose name equals name without regard to case; null for a
// null or empty name.
PCBPin* FindPinByName(CPtrDList* pins, const char* name);

// Splits a report value into its integer field and its fraction field
// (seven characters: the digits after the point, blanks for trailing
// zeros; all blanks for a whole value).
void SplitReportValue(double value, std::string* integer, std::string* fraction);

class PCBNetTerminal : public PCBPadItem {
 public:
  // Everything zero, an empty attribute list.
  PCBNetTerminal();
  // The pad base with these values, a PINNUMBER attribute of pinNumber in
  // the attribute list, no owner, the work word zero.
  PCBNetTerminal(double x, double y, std::int32_t padstack, const char* pinNumber, PCBLayer* start, PCBLayer* end,
                 std::int32_t id, double angle);
  ~PCBNetTerminal() override;
  PCBNetTerminal(const PCBNetTerminal&) = delete;
  PCBNetTerminal& operator=(const PCBNetTerminal&) = delete;

  // The PINNUMBER value, "" when none.
  const char* GetPinNumber() const;
  PCBAttribute* GetPinNumberAttr() const { return m_pinNumberAttr; }
  PCBAttributeList* GetAttributes() const { return m_attributes.get(); }
  std::int32_t GetId() const { return m_id; }
  void SetId(std::int32_t id) { m_id = id; }
  std::uint32_t GetWorkWord() const { return m_work; }
  void SetWorkWord(std::uint32_t word) { m_work = word; }

  // Every field into target and a private copy of the attribute list
  // (then RefreshAttributes on it); -1 without a target or when the copy
  // fails.
  int CopyInto(PCBNetTerminal* target) const;
  // A clone with a private copy of the list when the list is shared with
  // another version; this terminal when it is not; null on failure.
  PCBNetTerminal* UnshareAttributes();
  // Item id, net id, node and work word 0, connection data cleared.
  void ResetAll();

  // The local point through the placement (the owner's once the pin was
  // handed over with its component, else ctx's):
  // rotated, mirrored about the y axis when mirrored, moved to the origin.
  PCBPoint PositionIn(const PCBItemContext* ctx) const;
  // The angle the pad is drawn at: component angle + pin angle; on a
  // mirrored component NormalizeAngle(180 - that), else reduced by 360
  // when above 360.
  double PadAngleIn(const PCBItemContext* ctx) const;

  // The position and the component angle + pin angle through the
  // placement (the owner's once handed over, see PositionIn), with the
  // placement's mirror.
  void FillPadPlace(const PCBItemContext* placement, PCBPadPlace* out) override;

  PCBItem* Clone() override;
  // DrawLit through the owner's placement on canvas (the board's when
  // null); nothing when clip is given and refuses the pin.
  int Draw(PCBCanvas* canvas, const PCBPickFilter* clip) override;
  // At the position through the placement (see PositionIn): with a
  // padstack definition the drill circle when the drill layer shows and
  // the pad at the pad angle with the placement's mirror; without one a
  // circle of the mark radius on the start layer when that shows, in the
  // highlight pens when the pin is highlighted. Then the attribute labels,
  // which alone are handed filter. The number of things drawn.
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // "component REFDES.PINNUMBER" in the design's status line (component:
  // the pin's component).
  void GetDisplayName(PCBItemContext* ctx, PCBItem* component) override;
  void AddExtent(PCBItemContext* ctx) override;
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  // Through the owner's placement.
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  // Clears the picked bit; when pickable and the position (through ctx's
  // placement, see PositionIn) lies in rect, edges included, sets it and
  // answers 1; else the picked bit.
  int PickInRectIn(const PCBItemContext* ctx, const PCBRect* rect);
  // The position (through the owner's placement, else none).
  void NearestPoint(int flag, PCBPoint* point) override;
  // A circle of radius 0.01 at the position, drawn through transform.
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  // The same through ctx's placement when the pin has no owner.
  void AddShapesIn(const PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform) const;
  int SetHighlighted(PCBItemContext* ctx, int on) override;
  int SelectPicked(PCBItemContext* ctx) override;
  int DeselectIfCurrent(PCBItemContext* ctx) override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  void ResolvePadstack(PCBItemContext* ctx) override;
  // The pin's pad record for the rule check (FillPadRecord) through ctx's
  // placement (the owner's once handed over): its span within the
  // shape's, the padstack, the terminal and its net.
  int FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) override;
  // The pin's own checks (drill, annular ring, spoke, zero drill; "no
  // padstack" without a definition) into errors, the component named as
  // owner: how many were added.
  int CheckRules(PCBItemContext* ctx, CPtrDList* errors, PCBItem* component);
  // The padstack's octagon around the pad on layer for an area fill, at
  // the position and pad angle through ctx's placement (the owner's once
  // handed over), grown by clearance: 8, or 0 without a definition or off
  // the span.
  int AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) override;
  // For a pin marked connected on layer (first set): the padstack's shapes
  // that join it to fill's copper, at the position and pad angle; the
  // number that found copper (0 without a definition).
  int AddConnectionShapes(PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill);
  // Whether the padstack's pad at the position and pad angle through ctx's
  // placement meets the closed ring of vertices on layer; 0 off the span
  // or without a definition.
  int IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* layer, PCBItemContext* ctx) override;
  // The position through ctx's placement (see PositionIn).
  void GetPadGeometry(PCBItemContext* ctx, PCBPoint* out) override {
    if (out != nullptr) *out = PositionIn(ctx);
  }
  std::int32_t GetPinId() override { return m_id; }
  // Appends the pin number within room characters of out (terminator
  // included).
  void AppendTypeName(char* out, int room, PCBItem* pin) override;
  // The component's angle (from item's placement) + the pin's angle; 0
  // without a placement.
  double OffsetBy(PCBItem* item) override;
  int IsTestPointTop() override { return 1; }
  int IsTestPointBottom() override { return 1; }

  // "PIN x y start end" (the layer names); allocated when *text is null.
  // (A given text is written with room for 100 characters, the callers'
  // size.)
  int Describe(int unused, char** text) override;
  // 1 and *out this pin when text begins with its Describe line, the line
  // ending there or followed by a blank: a layer name ends the line, so a
  // longer name that begins with it ("Top2" against "Top") is another
  // layer. A rule-check error names its pin by that very line while the
  // history drops old versions, and finds it again with it.
  int MatchDescription(const char* text, int unused, PCBItem** out) override;

  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;
  int GetProperty(PCBAttribute* attr) override { return GetPropertyIn(nullptr, attr); }
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override { return SetPropertyIn(nullptr, attr); }
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int AttributeChanged(PCBAttribute* attr) override;
  int ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) override;

 private:
  PCBAttribute* m_pinNumberAttr = nullptr;
  std::int32_t m_id = 0;
  std::uint32_t m_work = 0;
  // Shared between versions until one takes a private copy.
  std::shared_ptr<PCBAttributeList> m_attributes;
  // The design the terminal last resolved its padstack in (not owned).
  PCBDesign* m_design = nullptr;
};
