// The footprint editor's template, origin, hole and placement centre tools
// in a new footprint library window: what each makes, where, as how many
// undo steps, and how a second template or centre is refused. Expected
// positions are the clicked points (worked by hand); the origin's move is
// minus the clicked point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/dialogs/coordinate_dialogs.h"
#include "board/footprint/tests/support/fp_window.h"
#include "board/model/attribute_keys.h"
#include "board/model/environment.h"
#include "board/model/footprint_text.h"
#include "board/model/fp_centroid.h"
#include "board/model/fp_pin.h"
#include "board/model/graphic_items.h"
#include "board/model/hole.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/tools/fp_feature_tools.h"
#include "board/view/status_bar.h"
#include "board/view/view_core.h"
#include "platform/window/testdriver.h"

namespace {
namespace fp_feature_tools_test {

namespace td = kstv::testdriver;

class FootprintFeatureTools : public fp_window::FootprintWindowTest {
 protected:
  void SetUp() override {
    FootprintWindowTest::SetUp();
    doc = Open("");
    ASSERT_NE(doc, nullptr);
    FPView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    core = view->GetCore();
    canvas = view->GetCanvas();
    design = doc->GetDesign();
    ASSERT_NE(core, nullptr);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(design, nullptr);
    core->EndTool();
  }
  // The event code at exactly (x, y), as the snapped cursor, for the top
  // tool.
  void Event(int code, double x = 0.0, double y = 0.0) {
    canvas->cursor = canvas->snappedCursor = PCBPoint{x, y};
    canvas->eventCode = code;
    core->RunTop();
  }
  void Press(double x, double y) { Event(PCB_TOOL_EVENT_LEFT, x, y); }
  // Pushes tool as the footprint view does: a tool that ended while it was
  // made is not stacked. Answers whether it was.
  template <class Tool>
  bool Start(Tool* tool) {
    if (tool->GetState() < 0) {
      delete tool;
      return false;
    }
    core->PushTool(tool);
    return true;
  }
  std::string Prompt() {
    auto* bar = dynamic_cast<PCBStatusBarCtrl*>(fp_window::SharedMainFrame()->GetDlgItem(AFX_IDW_STATUS_BAR));
    return bar != nullptr ? bar->GetPaneText(1).str() : std::string();
  }
  // The live items of type T.
  template <class T>
  std::vector<T*> Live() {
    std::vector<T*> out;
    PCBLiveWalk walk(*design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (!item->IsFlagged())
        if (auto* typed = dynamic_cast<T*>(item)) out.push_back(typed);
    return out;
  }
  std::string Length(double value) {
    char text[100] = "";
    design->GetEnvironment().FormatLength(value, text, sizeof text);
    return text;
  }
  // The next dialog gets texts in 301, 302 and OK (or Cancel); what its
  // fields showed first goes into shown (when given).
  void Answer(std::vector<std::string> texts, int button = IDOK, std::vector<std::string>* shown = nullptr) {
    td::QueueDialogScript([texts, button, shown](HWND hwnd) {
      for (std::size_t i = 0; i < texts.size(); ++i) {
        char was[100] = "";
        GetDlgItemText(hwnd, 301 + static_cast<int>(i), was, sizeof was);
        if (shown != nullptr) shown->push_back(was);
        SetDlgItemText(hwnd, 301 + static_cast<int>(i), texts[i].c_str());
      }
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
  }

  FPDoc* doc = nullptr;
  PCBViewCore* core = nullptr;
  PCBWindowCanvas* canvas = nullptr;
  PCBDesign* design = nullptr;
};

TEST_F(FootprintFeatureTools, EachTemplateIsPlacedOnceAndASecondIsShownInstead) {
  struct {
    int key;
    const char* placeholder;
    const char* placePrompt;
    const char* existsPrompt;
  } cases[] = {
      {PCBKey::REFDES_TEMPLATE, "RRRR", "Select REFDES template positon", "REFDES Template already exists."},
      {PCBKey::CTN_TEMPLATE, "CCCCCCC", "Select TYPE_NAME template positon", "TYPE_NAME Template already exists."},
  };
  auto make = [this](int key) -> PCBTemplateTextTool* {
    if (key == PCBKey::REFDES_TEMPLATE) return new PCBRefdesTemplateTool(canvas);
    return new PCBTypeNameTemplateTool(canvas);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placeholder);
    const double x = c.key == PCBKey::REFDES_TEMPLATE ? 0.3 : -0.2;
    ASSERT_TRUE(Start(make(c.key)));
    EXPECT_EQ(Prompt(), c.placePrompt);
    Press(x, 0.4);
    EXPECT_EQ(core->TopTool(), nullptr);
    PCBFootprintText* placed = nullptr;
    for (PCBFootprintText* text : Live<PCBFootprintText>())
      if (text->GetTextKey() == c.key) placed = text;
    ASSERT_NE(placed, nullptr);
    EXPECT_STREQ(placed->GetText(), c.placeholder);
    PCBPoint at;
    ASSERT_EQ(placed->GetOrigin(&at), 1);
    EXPECT_DOUBLE_EQ(at.x, x);
    EXPECT_DOUBLE_EQ(at.y, 0.4);
    EXPECT_EQ(placed->GetLayer(), design->GetLayerTable()->GetCurrent());

    // The second: nothing made, no tool, the first selected and in view.
    canvas->CentreOn(5.0, 5.0);
    PCBTemplateTextTool* again = make(c.key);
    EXPECT_EQ(again->alreadyPresent, 1);
    EXPECT_FALSE(Start(again));
    EXPECT_EQ(Prompt(), c.existsPrompt);
    EXPECT_TRUE(placed->IsSelected());
    EXPECT_TRUE(canvas->selection->Contains(placed));
    double cx = 0.0;
    double cy = 0.0;
    canvas->GetCentre(&cx, &cy);
    EXPECT_LT(std::fabs(cx - x), 0.3);
    EXPECT_LT(std::fabs(cy - 0.4), 0.3);
    canvas->EmptySelection();
  }
  EXPECT_EQ(Live<PCBFootprintText>().size(), 2u);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // Each template was its own step.
  canvas->Undo();
  ASSERT_EQ(Live<PCBFootprintText>().size(), 1u);
  EXPECT_EQ(Live<PCBFootprintText>()[0]->GetTextKey(), PCBKey::REFDES_TEMPLATE);
}

TEST_F(FootprintFeatureTools, AnyOtherEventEndsATemplateToolWithoutAText) {
  ASSERT_TRUE(Start(new PCBRefdesTemplateTool(canvas)));
  Event(PCB_TOOL_EVENT_RIGHT);
  EXPECT_EQ(core->TopTool(), nullptr);
  EXPECT_TRUE(Live<PCBFootprintText>().empty());
}

// Origin at P = (0.2, 0.1): the shown items (a line, a hole, a pin, a
// template, the centre) move by (-0.2, -0.1) in one step, the one on the hidden BoundaryBottom layer stays, and each shown
// point keeps its pixel.
TEST_F(FootprintFeatureTools, TheOriginMovesWhatIsShownByMinusThePointInOneStep) {
  PCBLayerTable* layers = design->GetLayerTable();
  PCBLayer* hidden = layers->FirstOfKind(PCB_KIND_BOUNDARY_BOTTOM);
  ASSERT_NE(hidden, nullptr);
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  auto* line = new PCBGraphicLine(0.5, 0.5, 1.0, 0.5, 0.01, layers->GetSilkTop());
  auto* kept = new PCBGraphicLine(0.5, 0.7, 1.0, 0.7, 0.01, hidden);
  auto* hole = new PCBHole(0.3, 0.3, 0.0, 0.05, 0.005, layers->GetTop(), layers->GetBottom());
  // What a footprint is made of moves too: a pin, a template, the centre.
  auto* pin = new FPPin(design, 0.6, 0.2, 0, 0.0, layers->GetTop(), layers->GetBottom(), "1");
  auto* refdes = new PCBFootprintText(0.4, 0.9, "RRRR", design->GetEnvironment().GetCurrentTextStyle(),
                                      layers->GetSilkTop(), design);
  refdes->SetTemplateCode(PCBKey::REFDES_TEMPLATE);
  const PCBPoint centrePoint{0.25, 0.15};
  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = layers;
  auto* centre = new FPCentroid(&ctx, &centrePoint);
  for (PCBItem* item : std::vector<PCBItem*>{line, kept, hole, pin, refdes, centre}) {
    canvas->StampItem(item);
    design->AddToHistory(item);
  }
  hidden->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  const int linePixelX = canvas->ToPixelX(0.5);
  const int linePixelY = canvas->ToPixelY(0.5);

  ASSERT_TRUE(Start(new PCBFootprintOriginTool(canvas)));
  EXPECT_EQ(Prompt(), "Select footprint origin");
  Press(0.2, 0.1);
  EXPECT_EQ(core->TopTool(), nullptr);
  auto lines = Live<PCBGraphicLine>();
  ASSERT_EQ(lines.size(), 2u);
  for (PCBGraphicLine* now : lines) {
    if (now->layer == hidden) {
      EXPECT_EQ(now, kept);
    } else {
      EXPECT_NEAR(now->x1, 0.3, 1e-9);
      EXPECT_NEAR(now->y1, 0.4, 1e-9);
      EXPECT_NEAR(now->x2, 0.8, 1e-9);
      EXPECT_NEAR(now->y2, 0.4, 1e-9);
      EXPECT_NEAR(canvas->ToPixelX(now->x1), linePixelX, 1);
      EXPECT_NEAR(canvas->ToPixelY(now->y1), linePixelY, 1);
    }
  }
  auto holes = Live<PCBHole>();
  ASSERT_EQ(holes.size(), 1u);
  EXPECT_NEAR(holes[0]->GetX(), 0.1, 1e-9);
  EXPECT_NEAR(holes[0]->GetY(), 0.2, 1e-9);
  auto pins = Live<FPPin>();
  ASSERT_EQ(pins.size(), 1u);
  EXPECT_NEAR(pins[0]->GetX(), 0.4, 1e-9);
  EXPECT_NEAR(pins[0]->GetY(), 0.1, 1e-9);
  auto texts = Live<PCBFootprintText>();
  ASSERT_EQ(texts.size(), 1u);
  PCBPoint at;
  ASSERT_EQ(texts[0]->GetOrigin(&at), 1);
  EXPECT_NEAR(at.x, 0.2, 1e-9);
  EXPECT_NEAR(at.y, 0.8, 1e-9);
  auto centres = Live<FPCentroid>();
  ASSERT_EQ(centres.size(), 1u);
  EXPECT_NEAR(centres[0]->cx, 0.05, 1e-9);
  EXPECT_NEAR(centres[0]->cy, 0.05, 1e-9);
  EXPECT_EQ(canvas->selection->GetCount(), 0);
  // One Undo brings every item back where it was.
  canvas->Undo();
  lines = Live<PCBGraphicLine>();
  ASSERT_EQ(lines.size(), 2u);
  for (PCBGraphicLine* now : lines) EXPECT_EQ(now == line || now == kept, true);
  ASSERT_EQ(Live<PCBHole>().size(), 1u);
  EXPECT_EQ(Live<PCBHole>()[0], hole);
  EXPECT_EQ(Live<FPPin>(), std::vector<FPPin*>{pin});
  EXPECT_EQ(Live<FPCentroid>(), std::vector<FPCentroid*>{centre});
}

// A pin through the board is drawn while its bottom shows, with the top
// hidden: it is shown, so it moves with the rest.
TEST_F(FootprintFeatureTools, APinShownByItsBottomLayerMovesWithTheOrigin) {
  PCBLayerTable* layers = design->GetLayerTable();
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  auto* pin = new FPPin(design, 0.6, 0.2, 0, 0.0, layers->GetTop(), layers->GetBottom(), "1");
  canvas->StampItem(pin);
  design->AddToHistory(pin);
  layers->GetTop()->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  ASSERT_NE(LayerShows(layers->GetBottom()), 0);
  ASSERT_TRUE(Start(new PCBFootprintOriginTool(canvas)));
  Press(0.2, 0.1);
  auto pins = Live<FPPin>();
  ASSERT_EQ(pins.size(), 1u);
  EXPECT_NEAR(pins[0]->GetX(), 0.4, 1e-9);
  EXPECT_NEAR(pins[0]->GetY(), 0.1, 1e-9);
}

TEST_F(FootprintFeatureTools, HolesAreAskedForAgainAfterEachAndADiameterOfZeroEndsAtOnce) {
  struct {
    const char* name;
    std::string diameter;
    int button;
  } refused[] = {{"zero", Length(0.0), IDOK}, {"negative", "-" + Length(0.05), IDOK}, {"cancel", Length(0.05), IDCANCEL}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Answer({c.diameter, Length(0.005)}, c.button);
    EXPECT_FALSE(Start(new PCBHoleTool(canvas)));
  }
  std::vector<std::string> shown;
  Answer({Length(0.04), Length(0.008)}, IDOK, &shown);
  ASSERT_TRUE(Start(new PCBHoleTool(canvas)));
  // A refused diameter's OK is still remembered (Cancel stores nothing):
  // the dialog shows the negative one.
  EXPECT_EQ(shown, (std::vector<std::string>{Length(-0.05), Length(0.005)}));
  EXPECT_EQ(Prompt(), "Select placement point.");
  Press(0.1, 0.2);
  EXPECT_EQ(Prompt(), "Select placement point.");
  Press(-0.3, 0.25);
  EXPECT_NE(core->TopTool(), nullptr);
  Event(PCB_TOOL_EVENT_RIGHT);
  EXPECT_EQ(core->TopTool(), nullptr);
  auto holes = Live<PCBHole>();
  ASSERT_EQ(holes.size(), 2u);
  const double expected[2][2] = {{0.1, 0.2}, {-0.3, 0.25}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(holes[i]->GetX(), expected[i][0]);
    EXPECT_DOUBLE_EQ(holes[i]->GetY(), expected[i][1]);
    EXPECT_NEAR(holes[i]->diameter, 0.04, 1e-9);
    EXPECT_NEAR(holes[i]->clearance, 0.008, 1e-9);
    EXPECT_EQ(holes[i]->GetStartLayer(), design->GetLayerTable()->GetTop());
    EXPECT_EQ(holes[i]->GetEndLayer(), design->GetLayerTable()->GetBottom());
  }
  EXPECT_NEAR(AddHoleDialog::remembered[0], 0.04, 1e-9);
  EXPECT_NEAR(AddHoleDialog::remembered[1], 0.008, 1e-9);
  // Each hole is its own step.
  canvas->Undo();
  ASSERT_EQ(Live<PCBHole>().size(), 1u);
  EXPECT_DOUBLE_EQ(Live<PCBHole>()[0]->GetX(), 0.1);
}

TEST_F(FootprintFeatureTools, OneMachineCentreByClickOrByCoordinates) {
  // By coordinates into an empty footprint: both fields start at 0.
  std::vector<std::string> shown;
  Answer({Length(0.25), Length(-0.5)}, IDOK, &shown);
  {
    PCBMachineCenterByCoordCommand command(canvas);
    core->StartTool(&command);
    EXPECT_EQ(command.alreadyPresent, 0);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{Length(0.0), Length(0.0)}));
  auto centres = Live<FPCentroid>();
  ASSERT_EQ(centres.size(), 1u);
  EXPECT_NEAR(centres[0]->cx, 0.25, 1e-9);
  EXPECT_NEAR(centres[0]->cy, -0.5, 1e-9);
  EXPECT_EQ(centres[0]->layer, design->GetLayerTable()->GetBoundaryTop());

  // A second one, either way: the prompt says so, nothing is made and no
  // dialog opens.
  auto* tool = new PCBMachineCenterTool(canvas);
  EXPECT_EQ(tool->alreadyPresent, 1);
  EXPECT_FALSE(Start(tool));
  EXPECT_EQ(Prompt(), "Machine Placement Center already exists.");
  EXPECT_TRUE(centres[0]->IsSelected());
  Answer({Length(1.0), Length(1.0)});
  {
    PCBMachineCenterByCoordCommand command(canvas);
    core->StartTool(&command);
    EXPECT_EQ(command.alreadyPresent, 1);
  }
  EXPECT_EQ(Prompt(), "Machine Placement Center already exists.");
  EXPECT_EQ(Live<FPCentroid>().size(), 1u);
  td::ClearDialogScripts();

  // Undone, the centre is placed by a click instead.
  canvas->EmptySelection();
  canvas->Undo();
  EXPECT_TRUE(Live<FPCentroid>().empty());
  ASSERT_TRUE(Start(new PCBMachineCenterTool(canvas)));
  EXPECT_EQ(Prompt(), "Select center point.");
  Press(0.05, 0.15);
  EXPECT_EQ(core->TopTool(), nullptr);
  centres = Live<FPCentroid>();
  ASSERT_EQ(centres.size(), 1u);
  EXPECT_NEAR(centres[0]->cx, 0.05, 1e-9);
  EXPECT_NEAR(centres[0]->cy, 0.15, 1e-9);
}

}  // namespace fp_feature_tools_test
}  // namespace
