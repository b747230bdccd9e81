// The footprint editor's centroid: the point a placement machine picks the
// part up at, while a footprint is edited. It is an arc of the editor (a
// full circle of radius and width 0.01 on the design's first BoundaryTop
// layer) that shows its layer and position as properties; storing the
// footprint turns it back into the footprint's centroid (PCBCentroid).
#pragma once

#include "board/model/graphic_items.h"

class FPCentroid : public PCBGraphicArc {
 public:
  // At (0, 0), no layer.
  FPCentroid();
  // At point when given; with a context (its layer table) on the first
  // BoundaryTop layer.
  FPCentroid(PCBItemContext* ctx, const PCBPoint* point);

  // A centroid of the same geometry, layer, state and drawing values that
  // shares the attribute list; not superseded, no source, edit level 0.
  PCBItem* Clone() override;
  // The drawing block the attributes are drawn with (origin x first).
  const double* GetPlacement() override { return &m_context.originX; }
  int IsFlag4() override { return (flags & PCB_GRAPHIC_MARK) ? 1 : 0; }
  // As a component answers the filter, its footprint graphics being this
  // one layer: with selected items alone asked for, an undrawn centroid is
  // not pickable (only its attributes are asked); otherwise it is, unless
  // the filter tests kinds and the centroid's layer refuses (not shown, not
  // the current layer when only that one counts, centroids not admitted).
  // 1 when the centroid became pickable, plus the attributes' answers.
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // A footprint centroid at the same point appended to the footprint's
  // graphics (its layer pair from ctx's layer table).
  void AddToFootprint(PCBItem* footprint, PCBItemContext* ctx) override;
  // The footprint check counts one placement centre (and not a graphic of
  // its BoundaryTop layer, which a footprint's outline must give); nothing
  // for null.
  void GetPinNumber(FPPinCheck* check, PCBItemContext* ctx) override;

 protected:
  FPCentroid(const FPCentroid& other) = default;
  PCBGraphicItem* CloneKind() const override;
  // FP_MPC_LAYER, FP_MPC_X, FP_MPC_Y.
  const int* Keys(int* count) const override;
  // The layer's name, the coordinates as lengths in units; all read-only.
  int GetPropertyWith(PCBUnits* units, PCBAttribute* attr) override;
};
