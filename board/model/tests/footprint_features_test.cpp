// The features a footprint holds once: its machine placement centre and its
// two template texts, found among the live items, selected once and
// answered for the window to show.
#include <gtest/gtest.h>

#include <memory>

#include "board/model/attribute_keys.h"
#include "board/model/footprint_text.h"
#include "board/model/fp_centroid.h"
#include "board/model/fp_pin.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"

namespace {
namespace footprint_features_test {

struct Footprint {
  Footprint() {
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
  }
  // Takes item into the design at the current level.
  PCBItem* Add(PCBItem* item) {
    item->SetEditLevel(design.GetEditLevel());
    design.AddToHistory(item);
    return item;
  }
  PCBItem* Template(int code) {
    auto* text = new PCBFootprintText(0.1, 0.2, code == PCBKey::REFDES_TEMPLATE ? "RRRR" : "CCCCCCC", nullptr,
                                      design.GetLayerTable()->GetSilkTop(), &design);
    text->SetTemplateCode(code);
    return Add(text);
  }
  PCBItem* Centre(double x, double y) {
    const PCBPoint at{x, y};
    return Add(new FPCentroid(&ctx, &at));
  }
  PCBDesign design{nullptr, 1};
  PCBItemContext ctx;
};

TEST(FootprintFeatures, EachKindFindsItsFirstItemAndSelectsItOnce) {
  Footprint fp;
  // Items that look alike but are no feature come first: a graphic on the
  // BoundaryTop layer (the outline, not a centre) and a plain text.
  fp.Add(new PCBGraphicLine(0, 0, 1, 0, 0.01, fp.design.GetLayerTable()->GetBoundaryTop()));
  fp.Add(new PCBFootprintText(0, 0, "RRRR", nullptr, fp.design.GetLayerTable()->GetSilkTop(), &fp.design));
  PCBItem* centre = fp.Centre(0.5, 0.5);
  PCBItem* refdes = fp.Template(PCBKey::REFDES_TEMPLATE);
  PCBItem* typeName = fp.Template(PCBKey::CTN_TEMPLATE);
  fp.Centre(0.7, 0.7);  // a second centre: the first one is the answer
  struct {
    int kind;
    PCBItem* expected;
  } cases[] = {{1, centre}, {2, refdes}, {3, typeName}};
  PCBItemList selection;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    PCBItem* shown = nullptr;
    EXPECT_TRUE(fp.design.SelectFootprintFeature(&fp.ctx, c.kind, &selection, &shown));
    EXPECT_EQ(shown, c.expected);
    EXPECT_TRUE(c.expected->IsSelected());
    EXPECT_EQ(selection.GetTail() != nullptr ? selection.GetTail()->data : nullptr, c.expected);
    // Asked again: still found, but neither appended nor shown again.
    const int count = selection.GetCount();
    EXPECT_TRUE(fp.design.SelectFootprintFeature(&fp.ctx, c.kind, &selection, &shown));
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(selection.GetCount(), count);
  }
  EXPECT_EQ(selection.GetCount(), 3);
  for (int kind : {0, 4, -1}) EXPECT_FALSE(fp.design.SelectFootprintFeature(&fp.ctx, kind, &selection, nullptr));
  selection.RemoveAll();
}

TEST(FootprintFeatures, OnlyLiveItemsCount) {
  struct {
    const char* name;
    bool superseded;
    bool undone;
  } cases[] = {{"live", false, false}, {"superseded", true, false}, {"undone", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Footprint fp;
    PCBItem* text = fp.Template(PCBKey::CTN_TEMPLATE);
    if (c.superseded) text->SetFlagged();
    if (c.undone) text->SetEditLevel(fp.design.GetEditLevel() + 1);
    const bool live = !c.superseded && !c.undone;
    EXPECT_EQ(fp.design.SelectFootprintFeature(nullptr, 3, nullptr, nullptr), live);
    EXPECT_EQ(text->IsSelected() != 0, live);
    // The other kinds are not there at all.
    EXPECT_FALSE(fp.design.SelectFootprintFeature(nullptr, 1, nullptr, nullptr));
    EXPECT_FALSE(fp.design.SelectFootprintFeature(nullptr, 2, nullptr, nullptr));
  }
}

TEST(FootprintFeatures, TheCentreCountsAsACentreNotAsAnOutline) {
  Footprint fp;
  FPPinCheck check;
  fp.Centre(0, 0)->GetPinNumber(&check, &fp.ctx);
  EXPECT_EQ(check.counters[FPPinCheck::PLACEMENT_CENTRES], 1);
  EXPECT_EQ(check.counters[FPPinCheck::BOUNDARY_TOP_GRAPHICS], 0);
  EXPECT_EQ(check.flags, 0u);
}

}  // namespace footprint_features_test
}  // namespace
