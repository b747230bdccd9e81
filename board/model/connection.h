// A connection of a net that is still to be routed: the straight line
// between two pins of the net that the ratsnest shows. A net keeps its
// connections in its connection list (ConnectionIter), writes each as a
// "+" line of its record and rebuilds them when its pins or copper change.
//
// A connection is a hairline on the layer that was current when it was
// made; it is picked and selected end by end, so that a move can take one
// end along while the other stays with its pin. Three state words: the
// item's (GetFlagWord) and one per end, with the shared bits of pcb_item.h.
#pragma once

#include <cstdint>

#include "board/geometry/shapes.h"
#include "board/model/member_list.h"
#include "board/model/pcb_item.h"

class PCBDesign;

// What WriteRecord answers besides 0 and the file's own error codes: a pin
// of the connection no longer resolves in the design, and nothing was
// written for it. The net's writer reports it and goes on with the file.
constexpr int kPCBConnectionPinMissing = -1;

// One end as the connectivity rebuild hands it over.
struct PCBConnectionEnd {
  double x = 0.0;
  double y = 0.0;
  std::int32_t componentId = 0;
  std::int32_t pinId = 0;
  PCBItem* pin = nullptr;
};

class PCBConnection : public PCBItem {
 public:
  // Every field zero, no layer, not shown (the form Clone fills).
  PCBConnection() = default;
  // The ends without pin pointers; the layer is ctx's design's current one
  // (none without a design or a layer table); shown.
  PCBConnection(double x1, double y1, std::int32_t componentId1, std::int32_t pinId1, double x2, double y2,
                std::int32_t componentId2, std::int32_t pinId2, PCBItemContext* ctx);
  // The ends from the two records (null records give zero ends), the layer
  // as above; shown.
  PCBConnection(const PCBConnectionEnd* end1, const PCBConnectionEnd* end2, PCBItemContext* ctx);
  ~PCBConnection() override = default;

  // --- fields
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  // A layer of the design's table (not owned).
  PCBLayer* layer = nullptr;
  // 0: neither drawn nor pickable.
  std::int32_t shown = 0;
  PCBItem* pin1 = nullptr;  // not owned; may be null
  std::int32_t componentId1 = 0;
  std::int32_t pinId1 = 0;
  PCBItem* pin2 = nullptr;
  std::int32_t componentId2 = 0;
  std::int32_t pinId2 = 0;
  // The node number of each end in the net's connectivity (0: none); the
  // numbering ties an end to the node of the pin it names.
  std::int32_t node1 = 0;
  std::int32_t node2 = 0;
  std::uint32_t flags = 0;
  std::uint32_t end1Flags = 0;
  std::uint32_t end2Flags = 0;

  // --- the connection's own operations
  // 1 when either end's pin id is pinId.
  int HasPin(std::int32_t pinId) const;
  // Both pin ids into the outputs given.
  void GetPinIds(std::int32_t* out1, std::int32_t* out2) const;
  // Before an edit: the move marks and picks go; a selected connection is
  // deselected, and then 1 is answered, else 0.
  int PrepareForEdit(PCBItemContext* ctx);
  // The pick filter with the caller's refusal flag (set: refused).
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter, int flag);

  // --- drawing
  // 1 when the net's drawing on canvas draws this connection: it is still
  // to be routed and its layer shows; 0 without a canvas.
  int CanDrawOn(const PCBCanvas* canvas) const;
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override;
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  int Redraw(PCBItemContext* ctx) override;
  // The hairline width and the layer's colour: the number of changes.
  int SelectPen(PCBPen* pen, PCBBrush* brush) override;
  // A connection is no copper: it widens no extent.
  void AddExtent(PCBItemContext*) override {}
  int IsLit() override { return (flags & PCB_LIT) ? 1 : 0; }

  // --- picking
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  int PickInRect(const PCBPickFilter* filter, const PCBRect* rect) override;
  void NearestPoint(int flag, PCBPoint* point) override;

  // --- shapes, moves and copies
  void AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) override;
  void Transform(const PCBPlacement* transform) override;
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  PCBItem* Clone() override;

  // --- flags
  std::uint32_t* GetFlagWord() override { return &flags; }
  int IsSelected() override { return (flags & PCB_SELECTED) ? 1 : 0; }
  int IsPicked() override { return (flags & PCB_PICKED) ? 1 : 0; }
  int IsPickable() override { return (flags & PCB_PICKABLE) ? 1 : 0; }
  void SetSelected(int on) override;
  void ClearPicked() override;
  int SelectPicked(PCBItemContext* ctx) override;
  int DeselectIfCurrent(PCBItemContext* ctx) override;
  // Selects the ends whose pin is one of pins (by pin id).
  int SelectAtPins(PCBItemList* pins) override;

  // --- layers and files
  PCBLayer* GetLayer() override { return layer; }
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override {
    return PassesFilterIn(ctx, filter, 0);
  }
  int PassesFilter(const PCBPickFilter* filter) override { return PassesFilterIn(nullptr, filter, 0); }
  // "+ REFDES.PIN REFDES.PIN" from the pins the ids resolve to in ctx's
  // design: 0, 1 when the write fails, or kPCBConnectionPinMissing (nothing
  // written) when either id resolves to no pin.
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  void GetDisplayName(PCBItemContext* ctx, PCBItem* owner) override;

 private:
  int ChoosePen(PCBPen* pen, int coloursOverridden);
};

// The connection list of a net.
using ConnectionIter = PCBMemberList<PCBConnection, PCBConnectionListTraits>;
