// The footprint editor's pin on the screen: whether a pass takes it (its
// layer span, as a placed pin's), what it draws (its pad, or its mark
// without a padstack), and how a visible pin is caught, measured, snapped
// to and outlined while selected.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/model/fp_pin.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/pin.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"

namespace fp_pin_pass_test {

// The recording canvas with the pads it was asked for.
class PadCanvas : public RecordingCanvas {
 public:
  int DrawPad(const PCBPadRecord*, const PCBPoint* centre) override {
    log.push_back("pad " + std::to_string(centre->x) + " " + std::to_string(centre->y));
    return 1;
  }
};

class FPPinPass : public ::testing::Test {
 protected:
  FPPinPass() {
    table_ = design_.GetLayerTable();
    top_ = table_->FirstOfKind(PCB_KIND_TOP);
    bottom_ = table_->FirstOfKind(PCB_KIND_BOTTOM);
    pad_ = design_.PadstackIdByName("PAD60");
    canvas_.design = &design_;
    ctx_.canvas = &canvas_;
    ctx_.design = &design_;
    ctx_.layers = table_;
  }
  // A pin of the design at (x, y) on start..end; its padstack unbound
  // unless bound is set.
  std::unique_ptr<FPPin> Pin(double x, double y, PCBLayer* start, PCBLayer* end, bool bound = false) {
    auto pin = std::make_unique<FPPin>(&design_, x, y, pad_, 0.0, start, end, "1");
    if (!bound) pin->SetPadstackDef(nullptr);
    return pin;
  }
  PCBDesign design_;
  PCBLayerTable* table_ = nullptr;
  PCBLayer* top_ = nullptr;
  PCBLayer* bottom_ = nullptr;
  std::int32_t pad_ = 0;
  PadCanvas canvas_;
  PCBItemContext ctx_;
  KeptBoardReports reports_;
};

// The span rule, worked out by hand for a through pin (top..bottom) and a
// top surface pin: the pass's layer (its current layer) must lie within
// the span, unless it tests kinds (0x1000) with hidden layers (0x8000);
// a kind test must admit pins (0x1 or 0x2000), and with 0x400 the current
// layer must lie within the span; only the current layer (0x10000) takes
// the start or end layer alone. A placed pin of the same span answers the
// same.
TEST_F(FPPinPass, APassTakesAPinWhoseSpanMeetsItsLayers) {
  ASSERT_NE(top_, nullptr);
  ASSERT_NE(bottom_, nullptr);
  const struct {
    std::uint32_t word;
    PCBLayer* current;
    int thru;
    int smtTop;
  } cases[] = {
      {0x0, top_, 1, 1},
      {0x0, bottom_, 1, 0},
      {0x0, nullptr, 0, 0},
      {0x1000 | 0x8000, nullptr, 0, 0},  // every layer, but pins not admitted
      {0x1000 | 0x8000 | 0x1, nullptr, 1, 1},
      {0x1000 | 0x8000 | 0x2000, bottom_, 1, 1},
      {0x1000 | 0x1, top_, 1, 1},
      {0x1000 | 0x1, bottom_, 1, 0},
      {0x1000 | 0x1 | 0x400 | 0x8000, bottom_, 1, 0},
      {0x1000 | 0x20, top_, 0, 0},  // graphics only
      {0x10000, bottom_, 1, 0},
      {0x10000, nullptr, 0, 0},
  };
  auto thru = Pin(0.1, 0.2, top_, bottom_);
  auto smt = Pin(0.1, 0.2, top_, top_);
  PCBNetTerminal placedThru(0.1, 0.2, pad_, "1", top_, bottom_, 1, 0.0);
  PCBNetTerminal placedSmt(0.1, 0.2, pad_, "1", top_, top_, 2, 0.0);
  for (const auto& c : cases) {
    PCBPickFilter filter;
    filter.word = c.word;
    filter.currentLayer = c.current;
    const std::string label = std::to_string(c.word) + (c.current != nullptr ? c.current->GetName() : "-");
    EXPECT_EQ(thru->PassesFilterIn(&ctx_, &filter), c.thru) << label;
    EXPECT_EQ(thru->IsPickable(), c.thru) << label;
    EXPECT_EQ(smt->PassesFilterIn(&ctx_, &filter), c.smtTop) << label;
    EXPECT_EQ(smt->IsPickable(), c.smtTop) << label;
    EXPECT_EQ(placedThru.PassesFilterIn(&ctx_, &filter), c.thru) << label;
    EXPECT_EQ(placedSmt.PassesFilterIn(&ctx_, &filter), c.smtTop) << label;
  }
  EXPECT_EQ(thru->PassesFilterIn(&ctx_, nullptr), 0);
}

// Without a padstack the pin draws its mark (a circle 0.01 across) while
// its start layer shows; with one, the padstack's pad at the pin; a pass
// that does not take the pin draws nothing; the drawn flag follows.
TEST_F(FPPinPass, APinDrawsItsPadOrItsMarkInItsPass) {
  auto bare = Pin(0.5, 0.25, top_, bottom_);
  EXPECT_EQ(bare->Draw(&canvas_, nullptr), 1);
  EXPECT_EQ(bare->IsLit(), 1);
  ASSERT_FALSE(canvas_.log.empty());
  EXPECT_EQ(canvas_.log.back(), "circle 0.5 0.25 0.005");

  canvas_.log.clear();
  top_->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  EXPECT_EQ(bare->Draw(&canvas_, nullptr), 0);
  EXPECT_EQ(bare->IsLit(), 0);
  EXPECT_TRUE(canvas_.log.empty());
  top_->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);

  PCBPickFilter refusing;
  refusing.word = 0x1000 | 0x20;
  refusing.currentLayer = top_;
  EXPECT_EQ(bare->Draw(&canvas_, &refusing), 0);
  EXPECT_TRUE(canvas_.log.empty());

  // PAD60 defined, with a pad on each outer layer.
  auto made = std::make_unique<PCBPadstack>("PAD60");
  made->id = pad_;
  PCBPadstack* definition = design_.GetPadstackDefinitions().Append(std::move(made));
  ASSERT_NE(definition, nullptr);
  for (std::int32_t kind : {PCB_KIND_TOP, PCB_KIND_BOTTOM}) {
    auto shape = std::make_unique<PCBPadShape>();
    shape->layerKind.Set(kind);
    shape->SetLayerName(kind == PCB_KIND_TOP ? top_->GetName() : bottom_->GetName());
    shape->width = shape->height = 0.06;
    definition->AddPad(std::move(shape));
  }
  auto padded = Pin(0.5, 0.25, top_, bottom_, true);
  ASSERT_EQ(padded->GetPadstackDef(), definition);
  EXPECT_GE(padded->Draw(&canvas_, nullptr), 1);
  EXPECT_EQ(padded->IsLit(), 1);
  int pads = 0;
  for (const std::string& line : canvas_.log) {
    EXPECT_EQ(line.rfind("circle", 0), std::string::npos) << line;
    if (line == "pad 0.500000 0.250000") ++pads;
  }
  EXPECT_GE(pads, 1);
}

// Only a visible pin (one the pass took) is measured and caught; while the
// pick asks for selected items alone, only a selected one. Snapping and the
// selected outline go to the pin only while it is selected.
TEST_F(FPPinPass, OnlyAVisiblePinIsCaughtAndOnlyASelectedOneSnapsAndOutlines) {
  auto pin = Pin(0.5, 0.25, top_, bottom_);
  const PCBPoint near{0.8, 0.65};  // 0.3, 0.4 away: 0.5
  const PCBRect around{0.4, 0.3, 0.6, 0.2};
  const PCBRect aside{0.6, 0.3, 0.7, 0.2};

  ctx_.ResetPick();
  EXPECT_EQ(pin->DistanceToPoint(&ctx_, &near), kPCBNoDistance);
  EXPECT_EQ(ctx_.hitItem, nullptr);
  EXPECT_EQ(pin->PickInRect(nullptr, &around), 0);

  PCBPickFilter pass;
  pass.currentLayer = top_;
  ASSERT_EQ(pin->PassesFilterIn(&ctx_, &pass), 1);
  ctx_.ResetPick();
  EXPECT_NEAR(pin->DistanceToPoint(&ctx_, &near), 0.5, 1e-12);
  EXPECT_EQ(ctx_.hitItem, pin.get());
  ctx_.ResetPick();
  ctx_.highlightOnly = 1;
  EXPECT_EQ(pin->DistanceToPoint(&ctx_, &near), kPCBNoDistance);
  pin->SetSelected(1);
  EXPECT_NEAR(pin->DistanceToPoint(&ctx_, &near), 0.5, 1e-12);
  ctx_.highlightOnly = 0;
  pin->SetSelected(0);

  EXPECT_EQ(pin->PickInRect(nullptr, &aside), 0);
  EXPECT_EQ(pin->IsPicked(), 0);
  EXPECT_EQ(pin->PickInRect(nullptr, &around), 1);
  EXPECT_EQ(pin->IsPicked(), 1);

  PCBPoint snap = near;
  pin->NearestPoint(0, &snap);
  EXPECT_EQ(snap.x, near.x);
  EXPECT_EQ(snap.y, near.y);
  PCBShapeList all, selected;
  pin->AddShapes(0, &all, nullptr);
  pin->AddSelectedShapes(0, &selected, nullptr);
  EXPECT_EQ(all.figures.size(), 1u);
  EXPECT_TRUE(selected.figures.empty());

  pin->SetSelected(1);
  pin->NearestPoint(0, &snap);
  EXPECT_EQ(snap.x, 0.5);
  EXPECT_EQ(snap.y, 0.25);
  pin->AddSelectedShapes(0, &selected, nullptr);
  ASSERT_EQ(selected.figures.size(), 1u);
  EXPECT_EQ(selected.figures[0].radius, 0.005);
  EXPECT_EQ(selected.figures[0].first.x, 0.5);
}

}  // namespace fp_pin_pass_test
