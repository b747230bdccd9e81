// A via: a plated hole joining the copper of one net across a span of
// layers, at a point of the board with a padstack, a rotation, test-point
// sides and a protected mark. A net keeps its vias in a via list (ViaIter),
// which reads and writes their "@via" lines inside the net's record. The
// pad base gives the position, padstack, layer span, net id, node number
// and the per-layer connection marks; the via adds its item id.
#pragma once

#include <cstdint>
#include <string>

#include "board/geometry/shapes.h"
#include "board/model/member_list.h"
#include "board/model/pad_item.h"
#include "board/model/shape_records.h"

class CManagedFile;
class PCBAreaFill;
class CPtrDList;
class PCBDesign;
class PCBLayer;

// Messages and texts of the via (vias.kres; 10309 is in displays.kres).
enum PCBViaMessage : unsigned {
  BOARD_MSG_VIA_NO_LAYER = 10309,      // "Layer name does not match any current layer: " and the name
  BOARD_MSG_VIA_SYNTAX = 10318,        // "@via : syntax error: " and the line
  BOARD_TEXT_VIA_CLEARANCE_MAX = 27259,  // " Max"
};

// The via's own bit of the state word (the pad base's and the shared ones
// give the rest: 0x4 protected, 0x40/0x80 test points).
enum PCBViaFlag : std::uint32_t {
  PCB_VIA_BORROWED = 0x10000,  // an older version of the net holds it too
};

// The rule-check error a via without a padstack definition raises.
constexpr std::int32_t kPCBViaNoPadstackError = 16;

class PCBVia : public PCBPadItem {
 public:
  // Everything zero (the via list's reader fills it).
  PCBVia() = default;
  // The pad base with these values (no definition, angle 0, no owner) and
  // the id.
  PCBVia(double x, double y, std::int32_t padstack, PCBLayer* start, PCBLayer* end, std::int32_t id);
  ~PCBVia() override = default;

  // A new via with every field copied.
  PCBVia* Copy() const;
  void GetCentre(PCBPoint* out) const;
  std::int32_t GetId() const { return m_id; }
  void SetId(std::int32_t id) { m_id = id; }
  int IsProtected() const { return (m_state & PCB_FIXED) ? 1 : 0; }

  // The autorouter design-file line; fixed: the net is fixed. 0 or the
  // write's error.
  int WriteDsnVia(const char* netName, CManagedFile* file, PCBItemContext* ctx, int fixed);
  // Asks other, layer by layer of the span, whether it contains the
  // centre; at the first that does, other drops its computed copper, the
  // conflict (this via, rule, other) goes to list and the answer is 1.
  int ConflictWith(PCBItemContext* ctx, PCBItem* other, PCBOverlapList* list, PCBItem* rule);
  // The via's share of the rule check: the padstack's via checks, or a
  // "No Padstack" error when it has no definition, added to errors with
  // net as the owner. The number of errors added.
  int CheckRules(PCBItemContext* ctx, CPtrDList* errors, PCBItem* net);
  // The padstack's extent about the centre and its clearance; nothing
  // without a definition.
  void ClearanceExtent(PCBRect* extent, double* clearance, PCBItemContext* ctx) const;
  // The shapes of the padstack that join the via to fill's copper on
  // layer (PCBPadstack::AddConnectionShapes at the centre): the number
  // that found copper; 0 without a context or a definition.
  int AddConnectionShapes(PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill);

  // --- item operations
  // DrawLit with a drawing block of its own on canvas (the board's when
  // null); nothing when clip is given and refuses the via.
  int Draw(PCBCanvas* canvas, const PCBPickFilter* clip) override;
  // With a padstack definition: the drill circle when the drill layer
  // shows, then the padstack's pad at the centre with the via's layers and
  // rotation (its answer). Without one: a circle of the mark radius on the
  // start layer when that shows. Nothing when filter refuses the via.
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // The selected via draws again; any other is no longer lit.
  int Redraw(PCBItemContext* ctx) override;
  PCBItem* Clone() override;
  void AddExtent(PCBItemContext* ctx) override;
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  void NearestPoint(int flag, PCBPoint* point) override;
  // A whole circle of the via's mark radius about the centre, through
  // transform; the selected one only for AddSelectedShapes.
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void Transform(const PCBPlacement* transform) override;
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  void Translate(double dx, double dy) override;
  int ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) override;
  int GetProperty(PCBAttribute* attr) override { return GetPropertyIn(nullptr, attr); }
  int GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override { return SetPropertyIn(nullptr, attr); }
  int SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) override;
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;
  // "VIA x y start end"; into a new allocation when *text is null, else
  // into the caller's buffer of room bytes.
  int Describe(int room, char** text) override;
  int MatchDescription(const char* text, int unused, PCBItem** out) override;
  void SetSelected(int on) override;
  void ClearPicked() override;
  int SelectPicked(PCBItemContext* ctx) override;
  int DeselectIfCurrent(PCBItemContext* ctx) override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  void ResolvePadstack(PCBItemContext* ctx) override;
  // The padstack's octagon around the via on layer for an area fill
  // (grown by clearance): 8, or 0 without a definition or off the span.
  int AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) override;
  std::int32_t GetViaId() override { return m_id; }
  // The "@via" line.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  void GetDisplayName(PCBItemContext* ctx, PCBItem* net) override;
  int GetClearanceBox(PCBItemContext* ctx, PCBClearanceBox* out) override;
  // The via's pad record for the rule check (FillPadRecord): its span
  // within the shape's, the padstack, the net and the clearance extent.
  int FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) override;
  // "via", after what out holds (room bytes, terminator included).
  void AppendTypeName(char* out, int room, PCBItem* pin) override;
  // Whether the padstack's pad at the centre meets the closed ring of
  // vertices on layer; 0 off the span or without a definition.
  int IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* layer, PCBItemContext* ctx) override;
  int SegmentTouches(const PCBPoint* points, PCBLayer* layer, PCBItemContext* ctx) override;
  // The centre.
  void GetPadGeometry(PCBItemContext*, PCBPoint* out) override {
    if (out != nullptr) *out = PCBPoint{m_x, m_y};
  }
  int ContainsPointOn(const PCBPoint* point, PCBLayer* layer, PCBItemContext* ctx) override;
  int IsTestPointTop() override { return (m_state & PCB_PAD_TESTPOINT_TOP) ? 1 : 0; }
  int IsTestPointBottom() override { return (m_state & PCB_PAD_TESTPOINT_BOTTOM) ? 1 : 0; }

 private:
  // 1 when layer's order lies within the span.
  int SpanHolds(const PCBLayer* layer) const;
  // The name written for the padstack: the definition's, the registry's,
  // else "none".
  std::string WrittenPadstackName(PCBItemContext* ctx) const;

  std::int32_t m_id = 0;
  // The design the via last resolved its padstack in (not owned).
  PCBDesign* m_design = nullptr;
};

// The via list of a net.
using ViaIter = PCBMemberList<PCBVia, PCBViaListTraits>;
