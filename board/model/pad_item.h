// The pad base: what a placed pin of a component, a via and the footprint
// editor's pins and holes have in common. A pad sits at a point of its
// owner's coordinates (a footprint's for a terminal, the board's for a via),
// spans the layers from its start layer to its end layer (one layer for a
// surface pad), names its padstack by the id of the design's padstack
// table, and keeps what the net's connectivity pass and area-fill
// generation learn about it: the net id, the node number and, per layer
// order, whether copper reaches it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/model/enum_value.h"
#include "board/model/pcb_item.h"

class CPtrDList;
class PCBCheckShape;
class PCBDesign;
class PCBPadstack;
struct PCBPadPlace;

// The pad's message and the test-point side's texts (pads.kres).
enum PCBPadMessage : unsigned {
  BOARD_MSG_PADSTACK_NOT_FOUND = 10165,  // "Padstack requested, but not found: "
  BOARD_TEXT_TESTPOINT_BOTH = 26455,     // "Both"
  BOARD_TEXT_TESTPOINT_TOP = 26943,      // "Top"
  BOARD_TEXT_TESTPOINT_BOTTOM = 26944,   // "Bottom"
};

// Bits of a pad's state word beyond the shared ones of PCBItemFlag.
enum PCBPadFlag : std::uint32_t {
  PCB_PAD_TESTPOINT_TOP = 0x40,
  PCB_PAD_TESTPOINT_BOTTOM = 0x80,
};

// The test-point bits a side text ("Top", "Bottom", "Both", in any case)
// stands for; 0 for any other text or none.
std::uint32_t PCBTestPointBits(const char* side);

// The side a test point is probed from: 1 "top", 2 "bottom", 3 "both".
class PCBTestPointSide : public PCBEnumValue {
 public:
  explicit PCBTestPointSide(std::int32_t value = 0);
  static const PCBEnumTable kTable;
};

class PCBPadItem : public PCBItem {
 public:
  // Layer orders the per-layer sets and the fill block can hold.
  static constexpr int kLayerSlots = 64;

  // Everything zero.
  PCBPadItem() = default;
  // The values given; everything else zero, no padstack definition,
  // attributes or owner.
  PCBPadItem(double x, double y, std::int32_t padstack, PCBLayer* start, PCBLayer* end, double angle);

  double GetX() const { return m_x; }
  double GetY() const { return m_y; }
  double GetAngle() const { return m_angle; }
  void SetPosition(double x, double y) {
    m_x = x;
    m_y = y;
  }
  void SetAngle(double angle) { m_angle = angle; }
  std::int32_t GetNode() const { return m_node; }
  void SetNode(std::int32_t node) { m_node = node; }
  std::int32_t GetPadstack() const { return m_padstack; }
  void SetPadstack(std::int32_t padstack) { m_padstack = padstack; }
  PCBPadstack* GetPadstackDef() const { return m_padstackDef; }
  void SetPadstackDef(PCBPadstack* def) { m_padstackDef = def; }
  void SetLayers(PCBLayer* start, PCBLayer* end) {
    m_startLayer = start;
    m_endLayer = end;
  }
  std::uint32_t GetStripMask(int second) const { return second ? m_stripMask2 : m_stripMask1; }
  void SetStripMask(int second, std::uint32_t mask) { (second ? m_stripMask2 : m_stripMask1) = mask; }
  // The placement of the component the pad was handed over with (the
  // origin's x first, as GetPlacement hands it out); null when none.
  const double* GetOwner() const { return m_owner; }
  void SetOwner(const double* owner) { m_owner = owner; }
  // The area-fill block entry of a layer order (0 outside 0..63).
  std::uint8_t GetFillEntry(int order) const;
  void SetFillEntry(int order, std::uint8_t value);

  std::uint32_t* GetFlagWord() override { return &m_state; }
  PCBLayer* GetLayer() override { return m_startLayer; }
  PCBLayer* GetStartLayer() override { return m_startLayer; }
  PCBLayer* GetEndLayer() override { return m_endLayer; }
  int IsSurfacePad() override { return m_startLayer == m_endLayer ? 1 : 0; }
  // A change to a non-zero id counts as a gain (see NetIdGains).
  void SetNetId(std::int32_t id) override;
  // How many times any pad item took a non-zero net id it did not have:
  // tables of pins by net know from it when a pin changed behind them.
  static std::uint64_t NetIdGains();
  std::int32_t GetNetId() override { return m_netId; }
  // The pad's hole, when its padstack definition has a drill above 0 by at
  // least 1e-6: one hit of the drill diameter, with the definition's second
  // drill value as the plated mark, over the orders of the start and end
  // layers.
  void CollectDrills(PCBDrillToolTable* drills) override;
  // A pad of the base kind carries no test point; terminals may.
  virtual int IsTestPointTop() { return 0; }
  virtual int IsTestPointBottom() { return 0; }

  // Whether the solder mask is opened over the pad on the top (bottom)
  // side; a pad of the base kind is open on both.
  virtual int HasMaskOpeningTop() { return 1; }
  virtual int HasMaskOpeningBottom() { return 1; }

  // A surface pad moves to the other outer layer of the design's table
  // (the top layer to the bottom one, any other to the top one) and the new
  // layer is answered; a through pad answers its start layer unchanged;
  // null without a context or layer table.
  PCBLayer* FlipToOtherSide(PCBItemContext* ctx);
  // The bit of layer's order in the first set (second 0) or the second;
  // orders of 64 and above are never marked.
  void MarkConnected(const PCBLayer* layer, int second);
  int IsConnectedOn(const PCBLayer* layer, int second) const;
  // Appends the padstack definition to list (of PCBPadstack pointers): 0;
  // without a definition BOARD_MSG_PADSTACK_NOT_FOUND.
  int AddPadstackTo(CPtrDList* list);
  // Both connection sets and the fill block cleared (a new numbering of
  // the net's nodes starts from no contact).
  void ClearConnectionMarks();
  // What the padstack reads of the pad to give its copper or check it: the
  // item, its centre, its angle and whether it lies mirrored, through
  // placement (a pad of the base kind sits in board coordinates and
  // ignores it), its layers and both connection sets. The pad's angle is
  // handed over unmirrored; the padstack turns a mirrored pad itself.
  virtual void FillPadPlace(const PCBItemContext* placement, PCBPadPlace* out);
  // A pad taken off its net: net id, both connection sets and the fill
  // block cleared.
  void Disconnect();
  // A pad reset for a paste: disconnected, node 0.
  void ResetPad();
  // The pick filter's question to the pad's layer span, as a pin answers
  // it: with only the current layer asked for (0x10000), 1 when that is the
  // start or end layer (*currentOnly set). Otherwise the filter's layers
  // (its current layer; every layer when it tests kinds and takes hidden
  // layers, 0x1000 with 0x8000) must meet the span and, when it tests
  // kinds, it must admit pins (0x1 or 0x2000) and, with 0x400, have its
  // current layer within the span.
  int SpanPassesFilter(const PCBPickFilter* filter, int* currentOnly) const;
  // The rule check's copper of the pad, layer by layer over record's span
  // (as FillRuleShape narrowed it): one shape per layer the padstack gives
  // copper or a hole on, a circle or a thick segment marked as a resolved
  // pad, with that layer's clearance and box, and record's canvas, owner,
  // item, net, kind and category. Appended to out: how many.
  int ResolveRuleShapes(const PCBCheckShape& record, const PCBItemContext* placement, PCBDesign* design,
                        std::vector<std::unique_ptr<PCBCheckShape>>* out);
  // Narrows shape's span to the pad's and names the pad in it, with the
  // padstack's first pad as its geometry, the largest clearance and the box
  // of the largest pad through placement: 0 without a padstack definition
  // or a shape, or when the spans miss each other.
  int FillPadRecord(PCBCheckShape* shape, const PCBItemContext* placement, PCBDesign* design);

 protected:
  // The drill circle of the pad's hole at `at`, in the drill layer's
  // colour, when the layer table's drill layer shows and the padstack
  // definition has a drill above 0: 1 when drawn.
  int DrawDrillCircle(PCBItemContext* view, const PCBPoint& at) const;
  // Every field of this base (position, layers, padstack, net, node,
  // connection sets, fill block, owner) copied onto copy, for the kinds'
  // Clone.
  void CopyPadFieldsTo(PCBPadItem* copy) const;

  std::uint32_t m_stripMask1 = 0;
  std::uint32_t m_stripMask2 = 0;
  double m_x = 0.0;
  double m_y = 0.0;
  double m_angle = 0.0;
  std::uint32_t m_state = 0;
  std::int32_t m_netId = 0;
  std::int32_t m_node = 0;
  std::int32_t m_padstack = 0;
  PCBPadstack* m_padstackDef = nullptr;
  PCBLayer* m_startLayer = nullptr;
  PCBLayer* m_endLayer = nullptr;
  std::uint64_t m_connected1 = 0;
  std::uint64_t m_connected2 = 0;
  std::uint8_t m_fill[kLayerSlots] = {};
  const double* m_owner = nullptr;
};
