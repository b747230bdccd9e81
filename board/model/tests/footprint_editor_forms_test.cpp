// A footprint's graphics while the footprint is edited: arcs and lines
// become the board's graphic arcs and lines, the centroid the editor's
// centroid, and storing turns each back into the footprint's form. The
// editor's centroid shows its layer and position and answers the pick
// filter as a component does on its one layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/fp_centroid.h"
#include "board/model/fp_pin.h"
#include "board/model/graphic_items.h"
#include "board/model/hole.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/text_item.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace footprint_editor_forms_test {

class FootprintEditorForms : public ::testing::Test {
 protected:
  FootprintEditorForms() {
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    ctx_.units = &seams_.units;
  }

  PCBLayer* Kind(std::int32_t kind) { return design_.GetLayerTable()->FirstOfKind(kind); }
  // fp filled from a record (its header included).
  void Read(PCBFootprint* fp, const std::string& text) {
    dir_.write("work/in.flb", text);
    CManagedFile file(CPathName(dir_.win("work/in.flb").c_str()), "rb");
    char line[PCBFootprint::kLineSize];
    int code = 0, status = -1;
    file.ReadLine(line, sizeof line, &code);
    fp->ReadRecord(&ctx_, &file, line, sizeof line, &status);
    ASSERT_EQ(status, 0);
  }
  // The record as the writer gives it.
  std::string Written(PCBFootprint* fp) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.flb").c_str()), "wb");
      EXPECT_EQ(fp->WriteRecord(&ctx_, &out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.flb");
  }

  kstv::testing::TestDir dir_;
  BoardSeams seams_;
  PCBDesign design_;
  PCBItemContext ctx_;
  KeptBoardReports reports_;
};

// Each footprint graphic gives a new editor item of its own geometry on its
// top-side layer; the centroid a full circle of 0.01 on the first
// BoundaryTop layer at its point.
TEST_F(FootprintEditorForms, GraphicsBecomeTheEditorsArcLineAndCentroid) {
  PCBLine line(&ctx_, 0.1, 0.2, 0.3, 0.4, 0.01, Kind(PCB_KIND_SILK_BOTTOM));
  std::unique_ptr<PCBItem> madeLine(line.MakeEditorItem(&ctx_));
  auto* editorLine = dynamic_cast<PCBGraphicLine*>(madeLine.get());
  ASSERT_NE(editorLine, nullptr);
  EXPECT_EQ(dynamic_cast<PCBGraphicBox*>(madeLine.get()), nullptr);
  EXPECT_EQ(std::vector<double>({editorLine->x1, editorLine->y1, editorLine->x2, editorLine->y2, editorLine->width}),
            std::vector<double>({0.1, 0.2, 0.3, 0.4, 0.01}));
  EXPECT_EQ(editorLine->layer, Kind(PCB_KIND_SILK_BOTTOM));
  EXPECT_EQ(editorLine->GetEditLevel(), 0);
  EXPECT_EQ(editorLine->GetLink(), nullptr);

  PCBArc arc(&ctx_, 1.0, 2.0, 0.5, 370.0, -10.0, 0.02, Kind(PCB_KIND_SILK_TOP));
  std::unique_ptr<PCBItem> madeArc(arc.MakeEditorItem(&ctx_));
  auto* editorArc = dynamic_cast<PCBGraphicArc*>(madeArc.get());
  ASSERT_NE(editorArc, nullptr);
  EXPECT_EQ(dynamic_cast<FPCentroid*>(madeArc.get()), nullptr);
  EXPECT_EQ(std::vector<double>({editorArc->cx, editorArc->cy, editorArc->radius, editorArc->startAngle,
                                 editorArc->endAngle, editorArc->width}),
            std::vector<double>({1.0, 2.0, 0.5, 10.0, 350.0, 0.02}));
  EXPECT_EQ(editorArc->layer, Kind(PCB_KIND_SILK_TOP));

  const PCBPoint at{0.5, 0.25};
  PCBCentroid centroid(&ctx_, &at);
  // Made without a context the centroid still goes on the BoundaryTop layer
  // of the editor's design.
  std::unique_ptr<PCBItem> madeCentroid(centroid.MakeEditorItem(&ctx_));
  auto* editorCentroid = dynamic_cast<FPCentroid*>(madeCentroid.get());
  ASSERT_NE(editorCentroid, nullptr);
  EXPECT_EQ(std::vector<double>({editorCentroid->cx, editorCentroid->cy, editorCentroid->radius,
                                 editorCentroid->startAngle, editorCentroid->endAngle, editorCentroid->width}),
            std::vector<double>({0.5, 0.25, 0.01, 0.0, 0.0, 0.01}));
  EXPECT_EQ(editorCentroid->layer, Kind(PCB_KIND_BOUNDARY_TOP));
  // Equal angles: the whole circle.
  for (double a : {45.0, 90.0, 180.0, 270.0, 359.0}) EXPECT_EQ(editorCentroid->SweepHolds(a), 1) << a;
  FPCentroid bare;
  EXPECT_EQ(bare.layer, nullptr);
  EXPECT_EQ(bare.radius, 0.01);
}

// Back into a footprint: a line and an arc give the footprint's line and
// arc with the layer pair of their layer, the centroid a footprint
// centroid at its point; oblongs and rectangles have no footprint form and
// add nothing, nor does anything go into an item that is no footprint.
TEST_F(FootprintEditorForms, EditorGraphicsGoBackIntoTheFootprint) {
  PCBGraphicLine line(0.1, 0.2, 0.3, 0.4, 0.01, Kind(PCB_KIND_SILK_BOTTOM));
  PCBGraphicArc arc(1.0, 2.0, 0.5, 10.0, 350.0, 0.02, Kind(PCB_KIND_SILK_TOP));
  const PCBPoint at{0.5, 0.25};
  FPCentroid centroid(&ctx_, &at);
  PCBGraphicOblong oblong(0.0, 0.0, 0.2, 0.1, 0.0, 0, 0.01, Kind(PCB_KIND_SILK_TOP));
  PCBGraphicRect rect(0.0, 0.0, 0.2, 0.1, 0.0, 1, 0.01, Kind(PCB_KIND_SILK_TOP));

  PCBFootprint fp("BACK");
  for (PCBItem* item : std::vector<PCBItem*>{&line, &arc, &centroid, &oblong, &rect}) item->AddToFootprint(&fp, &ctx_);
  ASSERT_EQ(fp.Graphics().size(), 3u);

  auto* l = dynamic_cast<PCBLine*>(fp.Graphics()[0].get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(std::vector<double>({l->x1, l->y1, l->x2, l->y2, l->width}), std::vector<double>({0.1, 0.2, 0.3, 0.4, 0.01}));
  EXPECT_EQ(l->layers[0], Kind(PCB_KIND_SILK_BOTTOM));
  EXPECT_EQ(l->layers[1], Kind(PCB_KIND_SILK_TOP));

  auto* a = dynamic_cast<PCBArc*>(fp.Graphics()[1].get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(dynamic_cast<PCBCentroid*>(a), nullptr);
  EXPECT_EQ(std::vector<double>({a->cx, a->cy, a->radius, a->startAngle, a->endAngle, a->width}),
            std::vector<double>({1.0, 2.0, 0.5, 10.0, 350.0, 0.02}));
  EXPECT_EQ(a->layers[0], Kind(PCB_KIND_SILK_TOP));
  EXPECT_EQ(a->layers[1], Kind(PCB_KIND_SILK_BOTTOM));

  auto* c = dynamic_cast<PCBCentroid*>(fp.Graphics()[2].get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::vector<double>({c->cx, c->cy, c->radius, c->width}), std::vector<double>({0.5, 0.25, 0.01, 0.01}));
  EXPECT_EQ(c->layers[0], Kind(PCB_KIND_BOUNDARY_TOP));
  EXPECT_EQ(c->layers[1], Kind(PCB_KIND_BOUNDARY_BOTTOM));
  PCBPoint found;
  EXPECT_EQ(fp.FindCentroid(&found), 1);
  EXPECT_EQ(found.x, 0.5);
  EXPECT_EQ(found.y, 0.25);

  PCBGraphicLine other(0.0, 0.0, 1.0, 0.0, 0.01, Kind(PCB_KIND_SILK_TOP));
  for (PCBItem* item : std::vector<PCBItem*>{&line, &arc, &centroid}) item->AddToFootprint(&other, &ctx_);
  for (PCBItem* item : std::vector<PCBItem*>{&line, &arc, &centroid}) item->AddToFootprint(nullptr, &ctx_);
  EXPECT_EQ(fp.Graphics().size(), 3u);
}

// A footprint read, put into the editor and stored back from the editor's
// items (each graphic adds itself, the pins theirs, the template texts are
// taken back) writes the record it was read from, every graphic in its
// place: lines and arcs of top and bottom kinds, an arc across zero, the
// centroid, a hole. (A free attribute does not survive the editor yet, so
// the record has none.) The editor's hole stays a board hole.
TEST_F(FootprintEditorForms, ARoundTripThroughTheEditorKeepsEveryGraphic) {
  const std::string record =
      "*footprint TRIP 2 THRU\n"
      "@refdes 3\n"
      "display  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
      "@comptype 5\n"
      "display  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.01 1 1 0.5\n"
      "@graphics\n"
      "line [BoundaryTop] -0.05 -0.05 0.25 -0.05 0.01 0\n"
      "line [SilkBottom] 0 0.1 0.2 0.1 0.005 0\n"
      "arc [SilkTop] 0 0 0.05 0 180 0.01\n"
      "arc [AssyDrwTop] 0.1 0 0.02 350 10 0.008\n"
      "centroid [BoundaryTop] 0.1 0\n"
      "hole [Top] [Bottom] 0.5 0.25 0.1 0.02\n"
      "@pins\n"
      "pin 1 0 0 0 PAD60 thru\n"
      "pin 2 0.2 0 90 PAD60 smtTop\n";
  PCBFootprint fp("TRIP");
  Read(&fp, record);
  ASSERT_EQ(fp.Graphics().size(), 6u);
  ASSERT_EQ(Written(&fp), record);

  PCBDesign editor;
  PCBItemContext editorCtx;
  editorCtx.design = &editor;
  editorCtx.layers = editor.GetLayerTable();
  // Six graphics, two pins, two template texts.
  EXPECT_EQ(fp.PutIntoDesign(&editor), 10);
  int graphics = 0;
  PCBHole* editorHole = nullptr;
  for (CPtrDListNode* n = editor.GetItems().GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<PCBItem*>(n->data);
    if (dynamic_cast<PCBGraphicItem*>(item) != nullptr) ++graphics;
    if (auto* hole = dynamic_cast<PCBHole*>(item)) editorHole = hole;
    for (const auto& own : fp.Graphics()) EXPECT_NE(item, own.get());
  }
  EXPECT_EQ(graphics, 5);
  ASSERT_NE(editorHole, nullptr);
  EXPECT_EQ(editorHole->inFootprint, 0);

  // The footprint put into the editor keeps its own graphics.
  ASSERT_EQ(fp.Graphics().size(), 6u);
  PCBFootprint back("TRIP");
  for (CPtrDListNode* n = editor.GetItems().GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<PCBItem*>(n->data);
    if (auto* pin = dynamic_cast<FPPin*>(item)) {
      ASSERT_EQ(pin->AddToFootprint(&editor, &back), 0);
    } else if (auto* text = dynamic_cast<PCBTextItem*>(item)) {
      ASSERT_EQ(back.TakeAttributeItem(text), 0);
    } else {
      item->AddToFootprint(&back, &editorCtx);
    }
  }
  EXPECT_EQ(Written(&back), record);
  EXPECT_EQ(back.IsValid(), 1);
  EXPECT_EQ(editorHole->inFootprint, 0);
  // Copied to the clipboard after the store, it still writes a board hole's
  // record, which a paste takes back.
  {
    CManagedFile out(CPathName(dir_.win("work/hole.brd").c_str()), "wb");
    EXPECT_EQ(editorHole->WriteRecord(&editorCtx, &out), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(dir_.read("work/hole.brd").rfind("*hole ", 0), 0u) << dir_.read("work/hole.brd");
}

// The editor's centroid shows FP_MPC_LAYER, FP_MPC_X and FP_MPC_Y, all
// read-only, the position as lengths in the document's units (mils here:
// 0.5 inch is 500 mil); it answers no other key.
TEST_F(FootprintEditorForms, TheEditorsCentroidShowsItsLayerAndPositionReadOnly) {
  const PCBPoint at{0.5, 0.25};
  FPCentroid centroid(&ctx_, &at);
  const int* keys = nullptr;
  int count = 0;
  PCBAttributeList* list = nullptr;
  ASSERT_EQ(centroid.GetAttributeKeys(&keys, &count, &list), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<int>(keys, keys + count), (std::vector<int>{86, 87, 88}));
  EXPECT_NE(list, nullptr);

  const struct {
    int key;
    const char* value;
    bool length;
  } cases[] = {
      {PCBKey::FP_MPC_LAYER, "", false},
      {PCBKey::FP_MPC_X, "500mil", true},
      {PCBKey::FP_MPC_Y, "250mil", true},
  };
  const std::string layerName = Kind(PCB_KIND_BOUNDARY_TOP)->GetName();
  for (const auto& c : cases) {
    PCBAttribute attr(c.key);
    attr.Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
    ASSERT_EQ(centroid.GetPropertyIn(&ctx_, &attr), 1) << c.key;
    EXPECT_EQ(std::string(attr.GetValue()), c.key == PCBKey::FP_MPC_LAYER ? layerName : c.value);
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_LENGTH) != 0, c.length) << c.key;
    EXPECT_NE(attr.Flag(PCB_MARK_TEST, PCB_MARK_VALUES_DIFFER), 0) << c.key;
    EXPECT_NE(attr.Flag(PCB_MARK_TEST, PCB_MARK_FROM_PROPERTY), 0) << c.key;
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_ALWAYS_STORE), 0) << c.key;
  }
  PCBAttribute width(PCBKey::GRPH_LINE_WIDTH);
  EXPECT_EQ(centroid.GetPropertyIn(&ctx_, &width), 0);
  PCBAttribute radius(PCBKey::ARC_RADIUS);
  EXPECT_EQ(centroid.GetPropertyIn(&ctx_, &radius), 0);
}

// A clone is a centroid of the same point, layer and selection sharing the
// attribute list, but a fresh version: not superseded, no source, level 0.
TEST_F(FootprintEditorForms, TheEditorsCentroidClonesAsAFreshVersion) {
  const PCBPoint at{0.5, 0.25};
  FPCentroid centroid(&ctx_, &at);
  PCBGraphicLine source(0.0, 0.0, 1.0, 0.0, 0.01, nullptr);
  centroid.SetSelected(1);
  centroid.SetFlagged();
  centroid.SetLink(&source);
  centroid.SetEditLevel(5);
  std::unique_ptr<PCBItem> made(centroid.Clone());
  auto* clone = dynamic_cast<FPCentroid*>(made.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->cx, 0.5);
  EXPECT_EQ(clone->cy, 0.25);
  EXPECT_EQ(clone->layer, centroid.layer);
  EXPECT_EQ(clone->IsSelected(), 1);
  EXPECT_EQ(clone->IsFlagged(), 0);
  EXPECT_EQ(clone->GetLink(), nullptr);
  EXPECT_EQ(clone->GetEditLevel(), 0);
  EXPECT_EQ(clone->SharesAttributesWith(&centroid), 1);
  EXPECT_EQ(clone->GetPlacement(), &clone->GetContext()->originX);
}

// The filter as a component answers it with the centroid's one layer as
// its graphics: only a filter that tests kinds looks at the layer (shown,
// the current one when only that counts) and wants centroids (0x200) or
// every kind; a filter for selected items alone passes over an undrawn one.
TEST_F(FootprintEditorForms, TheEditorsCentroidAnswersTheFilterAsAComponentOnItsLayer) {
  const PCBPoint at{0.5, 0.25};
  FPCentroid centroid(&ctx_, &at);
  PCBLayer* own = Kind(PCB_KIND_BOUNDARY_TOP);
  PCBLayer* other = Kind(PCB_KIND_SILK_TOP);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  const struct {
    std::uint32_t word;
    PCBLayer* current;
    bool hidden;
    int lit;
    int pickable;
  } cases[] = {
      {0x0, nullptr, false, 0, 1},
      {0x1000, nullptr, false, 0, 0},            // kinds tested, centroids not wanted
      {0x1000 | 0x20, nullptr, false, 0, 0},     // graphics wanted, not centroids
      {0x1000 | 0x200, nullptr, false, 0, 1},
      {0x1000 | 0x2000, nullptr, false, 0, 1},
      {0x1000 | 0x200 | 0x400, other, false, 0, 0},
      {0x1000 | 0x200 | 0x400, own, false, 0, 1},
      {0x1000 | 0x200, nullptr, true, 0, 0},     // its layer hidden
      {0x0, nullptr, true, 0, 1},                // no kind test: the layer is not asked
      {0x4000, nullptr, false, 0, 0},            // selected alone: not drawn
      {0x4000, nullptr, false, 1, 1},
  };
  for (const auto& c : cases) {
    own->Flag(c.hidden ? PCB_LAYER_CLEAR : PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
    if (c.lit)
      centroid.flags |= PCB_LIT;
    else
      centroid.flags &= ~PCB_LIT;
    centroid.flags |= PCB_PICKABLE;
    PCBPickFilter filter;
    filter.word = c.word;
    filter.currentLayer = c.current;
    EXPECT_EQ(centroid.PassesFilter(&filter), c.pickable) << std::hex << c.word << " hidden " << c.hidden;
    EXPECT_EQ(centroid.IsPickable(), c.pickable) << std::hex << c.word << " hidden " << c.hidden;
  }
  own->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
}

}  // namespace footprint_editor_forms_test
