// The page edit context: the drawing modes of the graphics kinds, the
// copy of another context's state with the settings' changed marks, the
// page extent with and without the border, letting go of a design opened
// through the program's registry, the working folder, and the view
// history of the edit context base. Expected numbers are worked out in the
// comments from the sheet size settings (size A: 970 x 720 drawing units)
// and the rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/selection.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace page_edit_context_test {

TEST(PageEditContext, DrawingModesOfTheGraphicsKinds) {
  // Arc 28, box 21, circle 23, polyline 29, any other kind select (1);
  // each call answers the mode before it.
  CPageEditContext context;
  EXPECT_EQ(context.mode, 1);
  const struct {
    int kind, mode;
  } cases[] = {{1, 28}, {2, 21}, {3, 23}, {4, 29}, {7, 1}, {0, 1}, {-2, 1}, {2, 21}};
  int before = context.mode;
  for (const auto& c : cases) {
    EXPECT_EQ(context.SetDrawMode(c.kind), before) << c.kind;
    EXPECT_EQ(context.mode, c.mode) << c.kind;
    before = context.mode;
  }
}

// A context whose grid switch the test chooses, as a derived context with
// values of its own answers it.
class OwnSwitches : public CPageEditContext {
 public:
  int IsStayOnGrid() override { return stayOnGrid; }
  int stayOnGrid = 1;
};

class PageContextSettings : public ::testing::Test {
 protected:
  PageContextSettings()
      : grid(g_stayOnGrid.m_value), gridMark(g_stayOnGrid.m_changed), fit(g_viewFitPercent.m_value),
        fitMark(g_viewFitPercent.m_changed) {}
  ~PageContextSettings() override {
    g_stayOnGrid.m_value = grid;
    g_stayOnGrid.m_changed = gridMark;
    g_viewFitPercent.m_value = fit;
    g_viewFitPercent.m_changed = fitMark;
  }
  int grid, gridMark, fit, fitMark;
};

TEST_F(PageContextSettings, CopyingAContextTakesItsStateAndSwitches) {
  CPageEditContext other;
  other.mode = 21;
  other.partName = "R1";
  other.shortText1 = "a";
  other.shortText2 = "b";
  other.longText = "c";
  other.viewCentre = CSchPoint(300, 200);
  other.zoom = 250;
  other.graphicsKind = 3;
  other.graphicsFlag = 5;
  other.cursor = CSchPoint(4, 5);
  int headItem = 0;
  other.head = &headItem;
  other.folder = CPathName("C:\\work");
  CSchematic* mine = reinterpret_cast<CSchematic*>(0x10);  // never read
  CPageEditContext context;
  context.shownSchematic = mine;
  context.pageNumber = 2;
  context.CopyFrom(&other);
  EXPECT_EQ(context.mode, 21);
  EXPECT_EQ(context.partName, "R1");
  EXPECT_EQ(context.shortText1 + context.shortText2 + context.longText, "abc");
  EXPECT_EQ(context.viewCentre, CSchPoint(300, 200));
  EXPECT_EQ(context.zoom, 250);
  EXPECT_EQ(context.graphicsKind, 3);
  EXPECT_EQ(context.graphicsFlag, 5);
  EXPECT_EQ(context.cursor, CSchPoint(4, 5));
  EXPECT_EQ(context.head, &headItem);
  EXPECT_STREQ(static_cast<const char*>(context.folder.GetFullPath()), "C:\\work");
  // The design and page number are the context's own.
  EXPECT_EQ(context.shownSchematic, mine);
  EXPECT_EQ(context.pageNumber, 2);
  context.CopyFrom(nullptr);
  EXPECT_EQ(context.mode, 21);
}

// The other context's path goes over, an empty one too when it has no
// design (no design file name to take in its place).
TEST_F(PageContextSettings, CopyingAContextWithoutPathOrDesignEmptiesThePath) {
  CPageEditContext other;
  other.folder = CPathName();
  CPageEditContext context;
  context.folder = CPathName("C:\\older");
  context.CopyFrom(&other);
  EXPECT_TRUE(context.folder.IsEmpty()) << static_cast<const char*>(context.folder.GetFullPath());
}

// The page's undo steps: none at its first level, one for each level above
// it; none without a page.
TEST_F(PageContextSettings, TheUndoDepthIsTheStepsThePageHolds) {
  CPageEditContext context;
  EXPECT_EQ(context.GetUndoDepth(), 0);
  CSchPage page;
  context.currentPage = &page;
  EXPECT_EQ(context.GetUndoDepth(), 0) << "a page at its first level holds no undo step";
  page.SetEditLevel(3);
  EXPECT_EQ(context.GetUndoDepth(), 2);
  context.currentPage = nullptr;
}

TEST_F(PageContextSettings, ASwitchChangedAndChangedBackEndsWithItsMarkAsItBegan) {
  g_stayOnGrid.m_value = 1;
  g_stayOnGrid.m_changed = 0;
  CPageEditContext context;
  OwnSwitches other;
  other.stayOnGrid = 1;  // the same value: the mark stays
  context.CopyFrom(&other);
  EXPECT_EQ(g_stayOnGrid.m_changed, 0);
  other.stayOnGrid = 0;
  context.CopyFrom(&other);
  EXPECT_EQ(g_stayOnGrid.m_value, 0);
  EXPECT_EQ(g_stayOnGrid.m_changed, 1);
  other.stayOnGrid = 1;
  context.CopyFrom(&other);
  EXPECT_EQ(g_stayOnGrid.m_value, 1);
  EXPECT_EQ(g_stayOnGrid.m_changed, 0);
}

TEST_F(PageContextSettings, TheFitPercentIsBroughtIntoFiftyToAHundred) {
  const struct {
    int value, expected, mark;
  } cases[] = {{30, 50, 1}, {120, 100, 1}, {70, 70, 0}, {50, 50, 0}, {100, 100, 0}};
  for (const auto& c : cases) {
    g_viewFitPercent.m_value = c.value;
    g_viewFitPercent.m_changed = 0;
    CPageEditContext context, other;
    context.CopyFrom(&other);
    EXPECT_EQ(g_viewFitPercent.m_value, c.expected) << c.value;
    EXPECT_EQ(g_viewFitPercent.m_changed, c.mark) << c.value;
  }
}

// ---- the page extent ----

class PageContextExtent : public ::testing::Test {
 protected:
  PageContextExtent() : row(CBorderSettings::ForLetter('A')), boundary(GetDisplayMap().GetItem(DE_PAGEBOUNDARY)) {
    saved = {row.style->m_value, row.hMargin->m_value, row.vMargin->m_value, boundary.m_display,
             DefaultPageSizeSetting().m_value};
    DefaultPageSizeSetting().m_value = 'A';  // new pages take it
    page = std::make_unique<CSchPage>(&design, nullptr);
    row.style->m_value = 1;
    row.hMargin->m_value = 50;
    row.vMargin->m_value = 40;
    boundary.m_display = 1;
  }
  ~PageContextExtent() override {
    row.style->m_value = saved[0];
    row.hMargin->m_value = saved[1];
    row.vMargin->m_value = saved[2];
    boundary.m_display = saved[3];
    DefaultPageSizeSetting().m_value = saved[4];
  }
  const CBorderSizeSettings& row;
  CDisplayElement& boundary;
  std::vector<int> saved;
  TestSchematic design;
  std::unique_ptr<CSchPage> page;
};

TEST_F(PageContextExtent, WithoutAPageNothingIsSet) {
  CPageEditContext context;
  int w = -7, h = -8, mx = -9, my = -10;
  context.GetExtent(&w, &h, &mx, &my);
  EXPECT_EQ(std::vector<int>({w, h, mx, my}), std::vector<int>({-7, -8, -9, -10}));
}

TEST_F(PageContextExtent, TheBorderAddsTwiceItsMarginsWhenShown) {
  ASSERT_EQ(page->GetSizeLetter(), 'A');
  const struct {
    const char* what;
    int style, shown, scale;
    std::vector<int> expected;  // width, height, margin x, margin y
  } cases[] = {
      // 970 + 2 * 50, 720 + 2 * 40
      {"border shown", 1, 1, 10, {1070, 800, 50, 40}},
      // at scale 20 everything halves: 10 * v / 20
      {"scale 20", 1, 1, 20, {535, 400, 25, 20}},
      {"plain border", 0, 1, 10, {970, 720, -1, -1}},
      {"boundary hidden", 1, 0, 10, {970, 720, -1, -1}},
  };
  for (const auto& c : cases) {
    row.style->m_value = c.style;
    boundary.m_display = c.shown;
    CEditWindow window(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
    window.SetUnits(0, c.scale);
    CPageEditContext context(&window);
    context.currentPage = page.get();
    int w = 0, h = 0, mx = -1, my = -1;
    context.GetExtent(&w, &h, &mx, &my);
    EXPECT_EQ(std::vector<int>({w, h, mx, my}), c.expected) << c.what;
    int w2 = 0, h2 = 0;
    context.GetExtent(&w2, &h2, nullptr, nullptr);  // margins need not be asked for
    EXPECT_EQ(w2, c.expected[0]) << c.what;
  }
}

// ---- letting go of a design ----

// A part whose end the test sees.
class CountedPart : public CTestPart {
 public:
  CountedPart(int* deaths) : CTestPart("X", nullptr), m_deaths(deaths) {}
  ~CountedPart() override { ++*m_deaths; }

 private:
  int* m_deaths;
};

class PageContextRegistry : public ::testing::Test {
 protected:
  PageContextRegistry() {
    SetSchematicList(&registry);
    dir.write("work/d.sch", DesignFileText({WirePageBlock(1, {{1, 2}})}, 3));
    path = dir.win("work/d.sch");
  }
  ~PageContextRegistry() override { SetSchematicList(nullptr); }
  kstv::testing::TestDir dir;
  CSchematicList registry;
  std::string path;
};

TEST_F(PageContextRegistry, ClearingDeletesTheToolsObjectsAndReleasesTheDesign) {
  CSchematic* design = nullptr;
  ASSERT_EQ(registry.Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  ASSERT_EQ(registry.GetCount(), 1);
  int deaths = 0;
  CPageEditContext context;
  context.shownSchematic = design;
  context.toolObjects.objects.AddTail(new CountedPart(&deaths));
  context.toolObjects.objects.AddTail(new CountedPart(&deaths));
  CTestPart selected("S", nullptr);
  selected.SetSelectionState(1);
  context.selection.objects.AddTail(&selected);
  context.otherObjects.objects.AddTail(&selected);
  int headItem = 0;
  context.head = &headItem;
  context.scratch = &headItem;
  EXPECT_EQ(context.Clear(), 0);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(context.toolObjects.objects.GetCount(), 0);
  EXPECT_EQ(context.otherObjects.objects.GetCount(), 0);
  EXPECT_EQ(context.selection.objects.GetCount(), 0);
  EXPECT_EQ(selected.GetSelectionState(), 0);
  EXPECT_EQ(context.head, nullptr);
  EXPECT_EQ(context.scratch, nullptr);
  EXPECT_EQ(context.shownSchematic, nullptr);
  EXPECT_EQ(context.currentPage, nullptr);
  EXPECT_EQ(registry.GetCount(), 0) << "the design's only use was released";
}

TEST_F(PageContextRegistry, ClearingWithoutADesignKeepsTheToolsObjects) {
  int deaths = 0;
  {
    CPageEditContext context;
    context.toolObjects.objects.AddTail(new CountedPart(&deaths));
    EXPECT_EQ(context.Clear(), 0);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(context.toolObjects.objects.GetCount(), 1);
  }
  EXPECT_EQ(deaths, 1) << "the context's end deletes them";
}

// A design whose libraries hold the symbol R, and X as well (the symbol
// name of the counted parts).
class OneSymbolDesign : public CSchematic {
 public:
  CSymbol* FindSymbol(const char* name) override {
    return std::string(name) == "R" ? &symbol : std::string(name) == "X" ? &other : nullptr;
  }
  CSymbol symbol{"R"};
  CSymbol other{"X"};
};

TEST_F(PageContextRegistry, PurgingAfterARebuildDropsWhatReferredToReplacedObjects) {
  // After a library reload the placing symbol is looked up again (the old
  // one went with its library), the tool's objects and the clipboard's
  // that were rebuilt go, and so do the records whose owner was.
  OneSymbolDesign design;
  int deaths = 0;
  CPageEditContext context;
  context.shownSchematic = &design;
  context.partName = "R";
  CSymbol old("R");
  context.foundSymbol = &old;
  auto* stale = new CountedPart(&deaths);
  stale->AddFlags(SCHOBJ_RETIRED);
  auto* kept = new CountedPart(&deaths);
  context.toolObjects.objects.AddTail(stale);
  context.toolObjects.objects.AddTail(kept);
  auto clipped = std::make_unique<CountedPart>(&deaths);
  clipped->AddFlags(SCHOBJ_RETIRED);
  GetProgramClipboard().Clear();
  GetProgramClipboard().Add(std::move(clipped));
  GetProgramClipboard().Add(std::make_unique<CountedPart>(&deaths));
  CTestPart replaced("A", nullptr), live("B", nullptr);
  replaced.AddFlags(SCHOBJ_RETIRED);
  context.selection.AddAttributeRecord(&replaced, nullptr, nullptr);
  context.selection.AddAttributeRecord(&live, nullptr, nullptr);
  ASSERT_EQ(context.selection.records.GetCount(), 2);

  EXPECT_EQ(context.PurgeDesignObjects(), 0);
  EXPECT_EQ(context.foundSymbol, &design.symbol);
  EXPECT_EQ(deaths, 2) << "the rebuilt tool object and clipboard object";
  ASSERT_EQ(context.toolObjects.objects.GetCount(), 1);
  EXPECT_EQ(context.toolObjects.objects.GetHead()->data, kept);
  EXPECT_EQ(GetProgramClipboard().Objects().size(), 1u);
  ASSERT_EQ(context.selection.records.GetCount(), 1);
  EXPECT_EQ(static_cast<CSelRecord*>(context.selection.records.GetHead()->data)->owner, &live);

  // A name no library holds leaves no symbol; without a design every tool
  // object and the whole clipboard go.
  context.partName = "Q";
  context.shownSchematic = nullptr;
  EXPECT_EQ(context.PurgeDesignObjects(), 0);
  EXPECT_EQ(context.foundSymbol, nullptr);
  EXPECT_EQ(deaths, 4);
  EXPECT_EQ(context.toolObjects.objects.GetCount(), 0);
  EXPECT_TRUE(GetProgramClipboard().IsEmpty());
  context.selection.DropAll();
}


// With several designs open, the purge for one design drops only the
// rebuilt copies that belong to it: a marked copy of a symbol the design's
// libraries do not hold (Y: another design's) stays, in the tool's list
// and on the clipboard, as do unmarked ones; a marked part placed on a
// page of another design stays too.
TEST_F(PageContextRegistry, PurgingKeepsTheRebuiltCopiesOfOtherDesigns) {
  OneSymbolDesign design;
  OneSymbolDesign otherDesign;
  CSchPage otherPage(&otherDesign);
  int deaths = 0;
  CPageEditContext context;
  context.shownSchematic = &design;
  auto* mine = new CountedPart(&deaths);  // symbol X, which the design holds
  mine->AddFlags(SCHOBJ_RETIRED);
  auto* theirs = new CTestPart("Y", nullptr);
  theirs->AddFlags(SCHOBJ_RETIRED);
  auto* placedElsewhere = new CPartInstance("X", nullptr, "h", 0, 0, 1, &otherPage);
  placedElsewhere->AddFlags(SCHOBJ_RETIRED);
  context.toolObjects.objects.AddTail(mine);
  context.toolObjects.objects.AddTail(theirs);
  context.toolObjects.objects.AddTail(placedElsewhere);
  GetProgramClipboard().Clear();
  auto clippedMine = std::make_unique<CountedPart>(&deaths);
  clippedMine->AddFlags(SCHOBJ_RETIRED);
  auto clippedTheirs = std::make_unique<CTestPart>("Y", nullptr);
  clippedTheirs->AddFlags(SCHOBJ_RETIRED);
  CSchObject* kept = clippedTheirs.get();
  GetProgramClipboard().Add(std::move(clippedMine));
  GetProgramClipboard().Add(std::move(clippedTheirs));

  EXPECT_EQ(context.PurgeDesignObjects(), 0);
  EXPECT_EQ(deaths, 2) << "the design's own tool object and clipboard object";
  ASSERT_EQ(context.toolObjects.objects.GetCount(), 2);
  EXPECT_EQ(context.toolObjects.objects.GetHead()->data, theirs);
  EXPECT_EQ(context.toolObjects.objects.GetTail()->data, placedElsewhere);
  ASSERT_EQ(GetProgramClipboard().Objects().size(), 1u);
  EXPECT_EQ(GetProgramClipboard().Objects().front().get(), kept);
  GetProgramClipboard().Clear();
}

TEST_F(PageContextRegistry, TheFolderIsTheDesignsDirectoryWhenItExists) {
  // The context's own folder: the current directory when it was made.
  dir.write("elsewhere/f", "");
  char cwd[1024] = "";
  GetCurrentDirectory(sizeof cwd, cwd);
  SetCurrentDirectory(dir.win("elsewhere").c_str());
  CPageEditContext context;
  SetCurrentDirectory(cwd);
  CPathName folder;
  context.GetWorkingDirectory(&folder);
  EXPECT_EQ(PathCompare(folder.GetFullPath(), dir.win("elsewhere").c_str()), 0) << folder.GetFullPath();
  CSchematic* design = nullptr;
  ASSERT_EQ(registry.Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  context.shownSchematic = design;
  context.GetWorkingDirectory(&folder);
  EXPECT_EQ(PathCompare(PathGetDriveDir(folder.GetFullPath()), PathGetDriveDir(path.c_str())), 0)
      << folder.GetFullPath();
  // A copy takes the folder of the other context's design when its own
  // folder is empty.
  CPageEditContext other;
  other.folder = CPathName();
  other.shownSchematic = design;
  context.CopyFrom(&other);
  EXPECT_EQ(PathCompare(context.folder.GetFullPath(), path.c_str()), 0);
  registry.Release(&design, 0);
}

// ---- the view history ----

TEST(EditContextHistory, ViewsArePushedOnceAndTheOldestGoes) {
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  CPageEditContext context;
  context.pageNumber = 3;
  EXPECT_FALSE(context.HasViewHistory());
  context.PushViewHistory();
  context.PushViewHistory();  // the same view: once
  ASSERT_EQ(context.GetViewHistory().size(), 1u);
  EXPECT_TRUE(context.HasViewHistory());
  EXPECT_EQ(context.GetViewHistory()[0].zoom, 100);
  EXPECT_EQ(context.GetViewHistory()[0].pageNumber, 3);
  for (int i = 1; i <= 25; ++i) {
    device.SetZoomValue(100 + i);
    context.PushViewHistory();
  }
  // 26 different views: the last 20 (zooms 106 to 125) are kept.
  ASSERT_EQ(context.GetViewHistory().size(), 20u);
  EXPECT_EQ(context.GetViewHistory().front().zoom, 106);
  EXPECT_EQ(context.GetViewHistory().back().zoom, 125);
  SetCurrentOutputDevice(previous);
}

// A top design is its own hierarchy's top: clearing the context releases
// it as both, so that a window loaded from the context afterwards does not
// take the released (here freed: its only use) design as its parent. A
// lower level's top stays, as the context did not hold that one.
TEST_F(PageContextRegistry, ClearingATopDesignLetsGoOfItAsTheHierarchysTopToo) {
  CSchematic* design = nullptr;
  ASSERT_EQ(registry.Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  CPageEditContext context;
  context.shownSchematic = design;
  context.secondSchematic = design;
  EXPECT_EQ(context.Clear(), 0);
  EXPECT_EQ(registry.GetCount(), 0);
  EXPECT_EQ(context.shownSchematic, nullptr);
  EXPECT_EQ(context.secondSchematic, nullptr);

  dir.write("work/top.sch", DesignFileText({WirePageBlock(1, {{1, 2}})}, 3));
  CSchematic* top = nullptr;
  ASSERT_EQ(registry.Open(dir.win("work/top.sch").c_str(), nullptr, nullptr, nullptr, &top, 0), 0);
  ASSERT_EQ(registry.Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  context.shownSchematic = design;
  context.secondSchematic = top;
  EXPECT_EQ(context.Clear(), 0);
  EXPECT_EQ(context.secondSchematic, top);
  EXPECT_EQ(registry.GetCount(), 1) << "only the shown design was released";
  registry.Release(&top, 0);
}

}  // namespace page_edit_context_test
}  // namespace
