// The repaint walks of the window canvas: which layers each walk shows in
// each pass style, where the draw context goes, what a layer drawn alone
// shows, and that items of undone steps never draw. The items here draw
// nothing; they note, each time they are asked, the layers shown, the
// context they were given and whether the pass was silent. Expected walks
// follow the layer table's order (BoardOutline first, [DRC] last).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/render/window_canvas.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace canvas_repaint_test {

struct Walk {
  std::string shown;  // names of the layers shown, comma-separated
  const PCBPickFilter* context = nullptr;
  bool silent = false;
};

class NotingItem : public PCBItem {
 public:
  NotingItem(PCBLayerTable* table, std::vector<Walk>* log) : m_table(table), m_log(log) {}
  std::uint32_t* GetFlagWord() override { return &m_flags; }
  void SetEditLevel(std::int32_t level) override { m_level = level; }
  std::int32_t GetEditLevel() override { return m_level; }
  int Draw(PCBCanvas* canvas, const PCBPickFilter* context) override {
    Walk walk;
    for (int i = 0; i < m_table->GetCount(); ++i)
      if (m_table->GetAt(i)->IsDisplayed())
        walk.shown += std::string(walk.shown.empty() ? "" : ",") + m_table->GetAt(i)->GetName();
    walk.context = context;
    walk.silent = static_cast<PCBWindowCanvas*>(canvas)->silentPass != 0;
    m_log->push_back(walk);
    return 1;
  }

 private:
  PCBLayerTable* m_table;
  std::vector<Walk>* m_log;
  std::uint32_t m_flags = 0;
  std::int32_t m_level = 0;
};

// A design with the default layers and one noting item; the canvas has no
// window: PaintItems and nested DrawLayerOnly draw into whatever drawing is
// open, and these items draw nothing.
struct Board {
  Board() {
    design.SetLayerTable(&table);
    canvas = new PCBWindowCanvas(&design, nullptr);
    AddItem(design.GetEditLevel());
  }
  ~Board() { delete canvas; }
  void AddItem(std::int32_t level) {
    auto* item = new NotingItem(&table, &log);
    item->SetEditLevel(level);
    design.AddToHistory(item);
  }
  PCBLayer* Layer(std::int32_t kind) { return table.FirstOfKind(kind); }
  // Every layer hidden but those of kinds.
  void ShowOnly(std::vector<std::int32_t> kinds) {
    for (int i = 0; i < table.GetCount(); ++i) {
      PCBLayer* layer = table.GetAt(i);
      bool keep = false;
      for (std::int32_t k : kinds) keep = keep || layer->GetKind() == k;
      layer->Flag(keep ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
    }
    table.RebuildDisplayOrder(1);
  }
  std::vector<bool> Shown() {
    std::vector<bool> shown;
    for (int i = 0; i < table.GetCount(); ++i) shown.push_back(table.GetAt(i)->IsDisplayed() != 0);
    return shown;
  }
  std::vector<std::string> Walks() const {
    std::vector<std::string> walks;
    for (const Walk& w : log) walks.push_back(w.shown);
    return walks;
  }
  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBWindowCanvas* canvas = nullptr;
  std::vector<Walk> log;
};

std::string Name(Board& b, std::int32_t kind) { return b.Layer(kind)->GetName(); }

TEST(RepaintPasses, EachStyleWalksTheLayersItShould) {
  struct Case {
    const char* what;
    int passes;
    int currentLast;
    std::int32_t current;
    std::vector<std::int32_t> shown;  // the layers shown before the repaint
    int answer;
    // The expected walks, each a list of kinds shown during it.
    std::vector<std::vector<std::int32_t>> walks;
  };
  const std::vector<std::int32_t> four = {PCB_KIND_TOP, PCB_KIND_DRILL, PCB_KIND_RATSNEST, PCB_KIND_DRC};
  const Case cases[] = {
      // Only the four singled-out layers shown: the loop draws nothing,
      // then the current layer, ratsnest, drill symbol and rule check.
      {"formal, only the four", PCB_PASSES_FORMAL, 1, PCB_KIND_TOP, four, 1,
       {{PCB_KIND_TOP}, {PCB_KIND_RATSNEST}, {PCB_KIND_DRILL}, {PCB_KIND_DRC}}},
      // Without the mark the current layer takes its place in the loop,
      // which runs from the table's last layer to its first.
      {"formal, no mark", PCB_PASSES_FORMAL, 0, PCB_KIND_TOP, four, 1,
       {{PCB_KIND_TOP}, {PCB_KIND_RATSNEST}, {PCB_KIND_DRILL}, {PCB_KIND_DRC}}},
      {"formal, no mark, two copper layers", PCB_PASSES_FORMAL, 0, PCB_KIND_TOP,
       {PCB_KIND_TOP, PCB_KIND_BOTTOM, PCB_KIND_DRC}, 1, {{PCB_KIND_BOTTOM}, {PCB_KIND_TOP}, {PCB_KIND_DRC}}},
      {"formal, the bottom last", PCB_PASSES_FORMAL, 1, PCB_KIND_BOTTOM,
       {PCB_KIND_TOP, PCB_KIND_BOTTOM, PCB_KIND_DRC}, 1, {{PCB_KIND_TOP}, {PCB_KIND_BOTTOM}, {PCB_KIND_DRC}}},
      // A hidden singled-out layer is not drawn alone.
      {"formal, hidden current", PCB_PASSES_FORMAL, 1, PCB_KIND_BOTTOM, {PCB_KIND_TOP}, 1, {{PCB_KIND_TOP}}},
      // The current layer is the first shown: no setting aside.
      {"one pass, current first", PCB_PASSES_ONE_PASS, 1, PCB_KIND_TOP, {PCB_KIND_TOP, PCB_KIND_BOTTOM}, 0,
       {{PCB_KIND_TOP, PCB_KIND_BOTTOM}}},
      // The current layer is hidden: no setting aside.
      {"one pass, current hidden", PCB_PASSES_ONE_PASS, 1, PCB_KIND_BOTTOM, {PCB_KIND_TOP, PCB_KIND_DRC}, 0,
       {{PCB_KIND_TOP, PCB_KIND_DRC}}},
      {"one pass, bottom on top", PCB_PASSES_ONE_PASS, 1, PCB_KIND_BOTTOM, {PCB_KIND_TOP, PCB_KIND_BOTTOM}, 1,
       {{PCB_KIND_TOP}, {PCB_KIND_BOTTOM}}},
      {"one pass, no mark", PCB_PASSES_ONE_PASS, 0, PCB_KIND_BOTTOM, {PCB_KIND_TOP, PCB_KIND_BOTTOM}, 0,
       {{PCB_KIND_TOP, PCB_KIND_BOTTOM}}},
      // A pass style read as invalid draws nothing.
      {"invalid 0", PCB_PASSES_INVALID, 1, PCB_KIND_BOTTOM, {PCB_KIND_TOP, PCB_KIND_BOTTOM}, 0, {}},
      {"invalid 3", 3, 0, PCB_KIND_TOP, {PCB_KIND_TOP, PCB_KIND_BOTTOM}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    b.table.SetCurrent(b.Layer(c.current));
    b.ShowOnly(c.shown);
    const std::vector<bool> before = b.Shown();
    b.canvas->repaintStyle.passes = c.passes;
    b.canvas->repaintStyle.currentLayerLast = c.currentLast;
    EXPECT_EQ(b.canvas->PaintItems(nullptr), c.answer);
    std::vector<std::string> want;
    for (const auto& kinds : c.walks) {
      std::string shown;
      // Names in the table's order, as the item notes them.
      for (int i = 0; i < b.table.GetCount(); ++i)
        for (std::int32_t k : kinds)
          if (b.table.GetAt(i)->GetKind() == k) shown += std::string(shown.empty() ? "" : ",") + Name(b, k);
      want.push_back(shown);
    }
    EXPECT_EQ(b.Walks(), want);
    EXPECT_EQ(b.Shown(), before);
  }
}

// The draw context reaches the walks of the pass style; a layer drawn
// alone afterwards is drawn without it.
TEST(RepaintPasses, TheDrawContextGoesToTheStylesWalksOnly) {
  const PCBPickFilter* context = reinterpret_cast<const PCBPickFilter*>(&context);
  for (int passes : {PCB_PASSES_ONE_PASS, PCB_PASSES_FORMAL}) {
    SCOPED_TRACE(passes);
    Board b;
    b.table.SetCurrent(b.Layer(PCB_KIND_BOTTOM));
    b.ShowOnly({PCB_KIND_TOP, PCB_KIND_BOTTOM});
    b.canvas->repaintStyle.passes = passes;
    b.canvas->repaintStyle.currentLayerLast = 1;
    b.canvas->PaintItems(context);
    ASSERT_EQ(b.log.size(), 2u);
    EXPECT_EQ(b.log[0].shown, Name(b, PCB_KIND_TOP));
    EXPECT_EQ(b.log[0].context, context);
    EXPECT_EQ(b.log[1].shown, Name(b, PCB_KIND_BOTTOM));
    EXPECT_EQ(b.log[1].context, nullptr);
  }
}

// An item stamped above the design's level belongs to an undone step: no
// style draws it, nor does a layer drawn alone.
TEST(RepaintPasses, ItemsOfUndoneStepsNeverDraw) {
  for (int passes : {PCB_PASSES_ONE_PASS, PCB_PASSES_FORMAL})
    for (int last : {0, 1}) {
      SCOPED_TRACE(passes * 10 + last);
      Board b;
      b.AddItem(b.design.GetEditLevel() + 1);
      b.table.SetCurrent(b.Layer(PCB_KIND_BOTTOM));
      b.canvas->repaintStyle.passes = passes;
      b.canvas->repaintStyle.currentLayerLast = last;
      b.canvas->PaintItems(nullptr);
      const std::size_t walks = b.log.size();
      b.canvas->DrawLayerOnly(b.Layer(PCB_KIND_TOP), 1);
      // One note per walk: the first item's; the undone one never notes.
      EXPECT_EQ(b.log.size(), walks + 1);
      int count = 0;
      for (CPtrDListNode* n = b.design.GetItems().GetHead(); n != nullptr; n = n->next) ++count;
      EXPECT_EQ(count, 2);
    }
}

TEST(DrawLayerOnly, NestedItShowsTheLayerAloneAndPutsTheStatesBack) {
  Board b;
  b.ShowOnly({PCB_KIND_TOP, PCB_KIND_DRC});
  const std::vector<bool> before = b.Shown();
  b.canvas->DrawLayerOnly(nullptr, 1);
  EXPECT_TRUE(b.log.empty());
  // Even a hidden layer is drawn when asked for by name.
  for (std::int32_t kind : {PCB_KIND_TOP, PCB_KIND_BOTTOM}) {
    b.log.clear();
    b.canvas->DrawLayerOnly(b.Layer(kind), 1);
    ASSERT_EQ(b.log.size(), 1u);
    EXPECT_EQ(b.log[0].shown, Name(b, kind));
    EXPECT_EQ(b.log[0].context, nullptr);
    EXPECT_FALSE(b.log[0].silent);
    EXPECT_EQ(b.Shown(), before);
  }
}

// --- on a window

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); }

class CountingView : public PCBCanvasView {
 public:
  HWND window = nullptr;
  int hidden = 0;
  int redrawn = 0;
  HWND GetCanvasWindow() override { return window; }
  void HideTrack() override { ++hidden; }
  void RedrawTrack() override { ++redrawn; }
};

// Not nested, the canvas opens its own drawing on the window with the tool's
// rubber band taken off, and afterwards the items measure themselves for the
// layers as shown (a silent walk with every shown layer).
TEST(DrawLayerOnly, OnItsOwnItTakesTheWindowAndMeasuresTheItemsAfterwards) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  DesktopReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "RepaintTestWnd";
  RegisterClass(&wc);
  CountingView view;
  view.window = CreateWindow("RepaintTestWnd", "canvas", WS_POPUP, 0, 0, 51, 51, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(view.window, nullptr);
  {
    PCBLayerTable table(0, 1);
    PCBDesign design;
    design.SetLayerTable(&table);
    std::vector<Walk> log;
    auto* item = new NotingItem(&table, &log);
    item->SetEditLevel(design.GetEditLevel());
    design.AddToHistory(item);
    PCBWindowCanvas canvas(&design, &view);
    canvas.DrawLayerOnly(table.GetBottom(), 0);
    EXPECT_EQ(view.hidden, 1);
    EXPECT_EQ(view.redrawn, 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].shown, table.GetBottom()->GetName());
    EXPECT_FALSE(log[0].silent);
    EXPECT_TRUE(log[1].silent);
    std::string all;
    for (int i = 0; i < table.GetCount(); ++i)
      if (table.GetAt(i)->IsDisplayed()) all += std::string(all.empty() ? "" : ",") + table.GetAt(i)->GetName();
    EXPECT_EQ(log[1].shown, all);
    EXPECT_EQ(canvas.dc, nullptr);
  }
  DestroyWindow(view.window);
  DesktopReset();
}

}  // namespace canvas_repaint_test
