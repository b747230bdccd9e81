// The Markers menu's commands on a headless edit window with a small test
// design: each marker kind enters the marker placing mode with its prompt
// and pair state, missing and non-marker symbols are refused, Mark
// Advanced asks the library browser unless it repeats, Clear All removes
// every marker (one undo step on a one-page design, for good on several
// pages) and tells the viewer in one delete batch, and Show All / Show
// Selected send the markers' traces in one batch. The viewer and the
// markers' traces are test doubles that record what they were asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/marker_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/objects/tests/support/recording_trace_viewer.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/tools/zovad_traces.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace marker_commands_test {

// Every object with a LABEL stands for the trace named by it.
struct LabelTraces : IMarkerTraceSource {
  int Describe(CSchObject* o, CSchPage*, ZovadTrace* out) override {
    const char* label = GetAttrValueById(o->GetAttributes(), CAttribute::WK_LABEL);
    if (!label) return -1;
    out->expression = label;
    return 0;
  }
  bool IsFirstSideOfPair(CSchObject*) override { return false; }
  void BindToNet(CSchObject*, CSchPage*, const char*) override {}
  std::string NetName(CSchObject*) override { return ""; }
  int ChosenColour(std::string* name) override {
    name->clear();
    return CMarker::kNoColour;
  }
};

// The library browser: answers and the records it was shown.
struct ScriptedBrowser : CCommandDialogs {
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    auto* browse = dynamic_cast<CLibraryBrowserRecord*>(record);
    shown.push_back(std::string(templateName) + " " + std::to_string(browse ? browse->titleId : 0) + " " +
                    (browse ? browse->name : ""));
    if (browse && answer == IDOK) browse->name = choice;
    return answer;
  }
  int answer = IDOK;
  std::string choice;
  std::vector<std::string> shown;
};

class MarkerCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "MarkerCommandsTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    kstv::testdriver::ClearMessageBoxLog();
    kept.emplace(g_stayOnGrid, g_gridSize, g_prompt, DefaultPageSizeSetting(), g_autoRpt, g_autoRptX, g_autoRptY);
    g_stayOnGrid.m_value = 1;
    g_gridSize.m_value = 10;
    g_prompt.m_value = 1;
    DefaultPageSizeSetting().m_value = 'A';
    g_autoRpt.m_value = 0;
    device = new CRecordingDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    controller = new CSchEditController(window);
    window->SetController(controller);
    window->MakeCurrent();
    context = controller->GetPageContext();
    page = AddPage();
    design.MarkLoaded(1);
    context->shownSchematic = &design;
    context->currentPage = page;
    context->pageNumber = 1;
    resistor.reset(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}}));
    AddTestPin(resistor.get(), "1", 0, 0);
    AddTestPin(resistor.get(), "2", 40, 0);
    previousViewer = SetZovadViewerLink(&viewer);
    previousTraces = SetMarkerTraceSource(&traces);
    previousDialogs = SetMarkerCommandDialogs(&browser);
  }
  void TearDown() override {
    SetZovadViewerLink(previousViewer);
    SetMarkerTraceSource(previousTraces);
    SetMarkerCommandDialogs(previousDialogs);
    DropFloating();
    context->placedLast.RemoveAll();
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    DestroyWindow(hwnd);
    DesktopReset();
  }

  CSchPage* AddPage() {
    auto* p = new CSchPage(&design, nullptr);
    AddTestPage(&design, p);
    return p;
  }
  // A marker symbol of that MARKERTYPE ("" for none), known to the design.
  CSymbol* MarkerSymbol(const char* name, const char* type, char letter = 'e') {
    std::vector<std::pair<std::string, std::string>> attrs;
    if (*type) attrs.push_back({"MARKERTYPE", type});
    symbols.emplace_back(MakeTestSymbol(name, letter, attrs, CSchRect(0, 0, 10, 10)));
    AddTestPin(symbols.back().get(), "1", 0, 0);
    design.symbols.push_back(symbols.back().get());
    return symbols.back().get();
  }
  // A part of p at (x, y): pins at (x, y) and (x + 40, y).
  CSchObject* PlacePart(CSchPage* p, int x, int y) {
    auto* part = new CPartInstance("RES", resistor.get());
    part->SetId(p->NextObjectId(), nullptr);
    const int delta[2] = {x, y};
    part->Move(delta);
    part->AttachToPage(p, 0);
    return part;
  }
  // A node marker of p at (x, y) labelled label (null: no LABEL).
  CSchObject* PlaceMarker(CSchPage* p, int x, int y, const char* label) {
    if (!nodeSymbol) nodeSymbol = MarkerSymbol("NODEM", "NODE");
    auto* marker = new CMarker("NODEM", nodeSymbol, MARKER_NODE);
    if (label) Append(marker->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 0));
    marker->SetId(p->NextObjectId(), nullptr);
    const int delta[2] = {x, y};
    marker->Move(delta);
    marker->AttachToPage(p, 0);
    return marker;
  }
  static std::vector<CSchObject*> Shown(CPageObjList* list) {
    std::vector<CSchObject*> out;
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
    return out;
  }
  // The floating objects that never reached the page are deleted.
  void DropFloating() {
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      if (!page || page->FindObjectById(o->GetId()) != o) delete o;
    }
    context->selection.DropAll();
    context->currentObject = nullptr;
    context->mode = 1;
  }
  int Warnings(const std::string& text) const {
    int n = 0;
    for (const std::string& line : kstv::testdriver::MessageBoxLog())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  CRecordingDevice* device = nullptr;
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;
  CPageEditContext* context = nullptr;
  TestSchematic design;
  CSchPage* page = nullptr;
  CSchematicCommands commands{nullptr};
  std::unique_ptr<CSymbol> resistor;
  std::vector<std::unique_ptr<CSymbol>> symbols;
  CSymbol* nodeSymbol = nullptr;
  CRecordingTraceViewer viewer;
  LabelTraces traces;
  ScriptedBrowser browser;
  IZovadViewerLink* previousViewer = nullptr;
  IMarkerTraceSource* previousTraces = nullptr;
  CCommandDialogs* previousDialogs = nullptr;
  std::optional<KeptSettings> kept;
};

// ---- placing ----

// Each MARKERTYPE (compared without regard to case) gives its prompt and
// pair state; the marker floats in mode 9 and a trace batch is opened for
// the placing mode to fill.
TEST_F(MarkerCommands, EachMarkerKindEntersMarkerPlacingWithItsPrompt) {
  struct Case {
    const char* type;
    int prompt;  // 0: none shown
    int pairState;
  };
  const Case cases[] = {
      {"NODE", 29009, -1},        {"CURRENT", 29012, -1}, {"VOLTAGEDIFF", 29010, 1}, {"voltageDiff", 29010, 1},
      {"VIEWPOINT", 0, -1},       {"DEVICE", 29012, -1},  {"", 29009, -1},           {"OTHER", 29009, -1},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string name = "M" + std::to_string(++number);
    MarkerSymbol(name.c_str(), c.type);
    StatusBarLog().clear();
    viewer.sent.clear();
    context->markerSide = 0;
    EXPECT_EQ(commands.PlaceMarker(context, name.c_str()), 0);
    EXPECT_EQ(context->mode, 9);
    ASSERT_EQ(context->selection.objects.GetCount(), 1);
    auto* marker = dynamic_cast<CMarker*>(static_cast<CSchObject*>(context->selection.objects.GetHead()->data));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetSelectionState(), 1);
    EXPECT_EQ(context->currentObject, marker);
    EXPECT_EQ(PromptIds(), c.prompt ? std::vector<int>{c.prompt} : std::vector<int>{});
    EXPECT_EQ(context->markerSide, c.pairState);
    EXPECT_EQ(viewer.sent, std::vector<std::string>{"begin"});
    EXPECT_TRUE(Shown(page->GetMarkerList()).empty()) << "nothing is on the page before the click";
    DropFloating();
  }
}

TEST_F(MarkerCommands, AMissingOrNonMarkerSymbolIsRefusedWithItsName) {
  MarkerSymbol("RESISTORISH", "NODE", 'p');
  EXPECT_EQ(commands.PlaceMarker(context, "nosuch"), 0);
  EXPECT_EQ(Warnings("Check your libraries. Marker symbol missing: nosuch"), 1);
  EXPECT_EQ(commands.PlaceMarker(context, "RESISTORISH"), 0);
  EXPECT_EQ(Warnings("The symbol must be a marker type symbol:  RESISTORISH"), 1);
  EXPECT_EQ(context->selection.objects.GetCount(), 0);
  EXPECT_NE(context->mode, 9);
  EXPECT_TRUE(viewer.sent.empty());
}

// The browser is titled "Mark Advanced..." (29099) and starts at the last
// choice; Cancel places nothing; a repeat places the last choice one
// repeat offset beyond the last placement without asking.
TEST_F(MarkerCommands, MarkAdvancedAsksUnlessItRepeats) {
  MarkerSymbol("VD", "VOLTAGEDIFF");
  browser.choice = "VD";
  EXPECT_EQ(commands.OnMarkAdvanced(context, 0), 0);
  EXPECT_EQ(browser.shown, std::vector<std::string>{"DLGGETP 29099 "});
  EXPECT_EQ(context->lastMarkerName, "VD");
  EXPECT_EQ(context->mode, 9);
  EXPECT_EQ(context->markerSide, 1);
  DropFloating();

  browser.answer = IDCANCEL;
  EXPECT_EQ(commands.OnMarkAdvanced(context, 0), 0);
  EXPECT_EQ(browser.shown.back(), "DLGGETP 29099 VD");
  EXPECT_EQ(context->selection.objects.GetCount(), 0);
  EXPECT_EQ(context->lastMarkerName, "VD");

  // Repeat: a part's pin at (140, 100) receives the copy placed at
  // (120, 100) + (20, 0).
  PlacePart(page, 100, 100);
  page->FlattenHistory();
  g_autoRpt.m_value = 1;
  g_autoRptX.m_value = 20;
  g_autoRptY.m_value = 0;
  context->lastPlacement = CSchPoint(120, 100);
  const size_t asked = browser.shown.size();
  EXPECT_EQ(commands.OnMarkAdvanced(context, 1), 0);
  EXPECT_EQ(browser.shown.size(), asked) << "no dialog on a repeat";
  std::vector<CSchObject*> placed = Shown(page->GetMarkerList());
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(*placed[0]->GetPosition(), CSchPoint(140, 100));
  EXPECT_EQ(context->lastPlacement, CSchPoint(140, 100));
}

// ---- clearing ----

TEST_F(MarkerCommands, ClearAllOnOnePageIsOneUndoStepAndOneDeleteBatch) {
  PlacePart(page, 100, 100);
  PlaceMarker(page, 100, 100, "a");
  PlaceMarker(page, 140, 100, "b");
  page->FlattenHistory();
  EXPECT_EQ(commands.OnClearAllMarkers(context), 0);
  EXPECT_TRUE(Shown(page->GetMarkerList()).empty());
  EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";
  ASSERT_GE(viewer.sent.size(), 2u);
  EXPECT_EQ(viewer.sent.front(), "begin delete");
  EXPECT_EQ(viewer.sent.back(), "send delete");
  EXPECT_EQ(std::count(viewer.sent.begin(), viewer.sent.end(), "begin delete"), 1);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty()) << "a one-page design asks nothing";
  const std::vector<int> prompts = PromptIds();
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), 29105), prompts.end());

  EXPECT_EQ(page->Undo(nullptr), 1);
  EXPECT_EQ(Shown(page->GetMarkerList()).size(), 2u) << "undo brings the markers back";
}

// A part selected beside the markers stays the only selected object after
// the one-page Clear All; Undo brings the markers back.
TEST_F(MarkerCommands, ClearAllOnOnePageKeepsTheOtherSelectedObjects) {
  CSchObject* part = PlacePart(page, 100, 100);
  CSchObject* marker = PlaceMarker(page, 140, 100, "a");
  page->FlattenHistory();
  context->selection.Add(part, 0);
  context->selection.Add(marker, 0);
  EXPECT_EQ(commands.OnClearAllMarkers(context), 0);
  EXPECT_TRUE(Shown(page->GetMarkerList()).empty());
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  EXPECT_EQ(static_cast<CSchObject*>(context->selection.objects.GetHead()->data), part);
  EXPECT_EQ(part->GetSelectionState(), 1);
  EXPECT_EQ(page->Undo(nullptr), 1);
  EXPECT_EQ(Shown(page->GetMarkerList()).size(), 1u);
}

// Three pages, the current one without markers: nothing is asked and the
// markers of pages 2 and 3 (not loaded before) go.
TEST_F(MarkerCommands, ClearAllOnSeveralPagesAsksOnlyWhenTheCurrentPageHasMarkers) {
  CSchPage* second = AddPage();
  CSchPage* third = AddPage();
  PlacePart(second, 100, 100);
  PlaceMarker(second, 100, 100, "a");
  PlacePart(third, 100, 100);
  PlaceMarker(third, 100, 100, "b");
  PlaceMarker(third, 140, 100, "c");
  EXPECT_EQ(commands.OnClearAllMarkers(context), 0);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_TRUE(Shown(second->GetMarkerList()).empty());
  EXPECT_TRUE(Shown(third->GetMarkerList()).empty());
  // Read for the clearing, each went back into the design with its change.
  EXPECT_FALSE(second->IsModified());
  EXPECT_FALSE(third->IsModified());
  EXPECT_EQ(Shown(third->GetPartList()).size(), 1u) << "only markers go";
  EXPECT_EQ(context->currentPage, page);
  // The delete batch holds each marker once, the last of a page first.
  EXPECT_EQ(viewer.sent, (std::vector<std::string>{"begin delete", "trace a", "trace c", "trace b", "send delete"}));
}

// The current page has markers: the question is asked, and a refusal
// removes nothing anywhere.
TEST_F(MarkerCommands, ARefusedClearAllOnSeveralPagesRemovesNothing) {
  CSchPage* second = AddPage();
  PlacePart(page, 100, 100);
  PlaceMarker(page, 100, 100, "a");
  PlacePart(second, 100, 100);
  PlaceMarker(second, 100, 100, "b");
  app.GetContents()->irreversibleAnswer = 0;
  EXPECT_EQ(commands.OnClearAllMarkers(context), 0);
  EXPECT_EQ(app.GetContents()->calls, std::vector<std::string>{"confirm irreversible"});
  EXPECT_EQ(Shown(page->GetMarkerList()).size(), 1u);
  EXPECT_EQ(Shown(second->GetMarkerList()).size(), 1u);
  EXPECT_TRUE(viewer.sent.empty());

  app.GetContents()->irreversibleAnswer = 1;
  EXPECT_EQ(commands.OnClearAllMarkers(context), 0);
  EXPECT_TRUE(Shown(page->GetMarkerList()).empty());
  EXPECT_TRUE(Shown(second->GetMarkerList()).empty());
}

// A page that had to be read for the clearing goes back into the design
// and is let go: read again, it has no markers left. The design is the
// record-kinds fixture (its one page holds a marker) behind a new first
// page, so that its own page is page 2 and not loaded.
TEST_F(MarkerCommands, ClearAllWritesAPageItReadBackIntoTheDesignAndLetsItGo) {
  for (const char* name : {"every_kind.sch", "every_kind.slb"})
    dir.write(std::string("work/") + name,
              ReadHostFile(std::string(KSTV_SCH_TEST_DIR) + "/sheets/tests/every_kind/" + name));
  CSchematic* opened = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(dir.win("work/every_kind.sch").c_str(), nullptr, nullptr, nullptr, &opened, 0), 0);
  CSchPage* first = opened->NewPage(1, "First");
  ASSERT_NE(first, nullptr);
  CSchPage* loaded = nullptr;
  opened->FindLoadedPage(2, &loaded);
  ASSERT_EQ(loaded, nullptr);
  context->shownSchematic = opened;
  context->currentPage = first;
  EXPECT_EQ(commands.OnClearAllMarkers(context), 0);
  // The current page has no markers: no question. The one box is the load
  // warning of the fixture's picture, whose pic.bmp is not beside it (a
  // file that does not open: "Error Processing Picture Data").
  const std::vector<std::string> boxes = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Error Processing Picture Data"), std::string::npos) << boxes[0];
  opened->FindLoadedPage(2, &loaded);
  EXPECT_EQ(loaded, nullptr) << "let go once written back";
  CSchPage* again = nullptr;
  ASSERT_EQ(opened->GetPage(2, &again, 0), 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetMarkerList()->GetCount(), 0);
  EXPECT_NE(again->FindObjectById(5), nullptr) << "only markers go";
  context->shownSchematic = &design;
  context->currentPage = page;
  GetSchematicList()->Release(&opened, 1);
  DestroySchematicList();
  DestroySymbolLibraryRegistry();
}

// ---- sending ----

TEST_F(MarkerCommands, ShowAllSendsEveryMarkerOfTheDesignInOneBatch) {
  CSchPage* second = AddPage();
  PlacePart(page, 100, 100);
  PlaceMarker(page, 100, 100, "a");
  PlacePart(second, 100, 100);
  PlaceMarker(second, 140, 100, "b");
  EXPECT_EQ(commands.OnShowAllMarkers(context), 0);
  EXPECT_EQ(viewer.sent, (std::vector<std::string>{"begin", "trace a", "trace b", "send"}));
  EXPECT_EQ(context->currentPage, page);
  EXPECT_EQ(Shown(page->GetMarkerList()).size(), 1u);
}

// Objects with a NODE attribute stand for their labelled net: one without
// a LABEL is passed over, and of several with one label (compared without
// regard to case) only the last is sent.
TEST_F(MarkerCommands, ShowSelectedSendsALabelledNetOnce) {
  PlacePart(page, 100, 100);
  std::vector<CSchObject*> objects = {PlaceMarker(page, 100, 100, "N1"), PlaceMarker(page, 140, 100, "n1"),
                                      PlaceMarker(page, 100, 100, "plain"), PlaceMarker(page, 140, 100, nullptr)};
  for (int i : {0, 1, 3}) Append(objects[i]->GetAttributes(), new CAttribute("NODE", "x"));
  for (CSchObject* o : objects) context->selection.Add(o, 0);
  EXPECT_EQ(commands.OnShowSelectedMarkers(context), 0);
  EXPECT_EQ(viewer.sent, (std::vector<std::string>{"begin", "trace n1", "trace plain", "send"}));
  context->selection.Clear();
}

// ---- colour ----

// The selected markers take the colour in one undo step, a part beside
// them is left alone, "none" removes the colour again, and nothing
// happens while markers are being placed.
TEST_F(MarkerCommands, TheColourBoxColoursTheSelectedMarkers) {
  PlacePart(page, 100, 100);
  PlaceMarker(page, 100, 100, "a");
  PlaceMarker(page, 140, 100, "b");
  page->FlattenHistory();
  auto select = [&] {
    context->selection.Clear();
    for (CSchObject* o : Shown(page->GetMarkerList())) context->selection.Add(o, 0);
    context->selection.Add(Shown(page->GetPartList()).front(), 0);
  };
  auto colours = [&] {
    std::vector<int> out;
    for (CSchObject* o : Shown(page->GetMarkerList())) out.push_back(dynamic_cast<CMarker*>(o)->GetColour());
    return out;
  };
  select();
  context->mode = 9;
  EXPECT_EQ(commands.SetMarkerColor(context, "Red", 0x0000FF), 0);
  EXPECT_EQ(colours(), (std::vector<int>{CMarker::kNoColour, CMarker::kNoColour}));
  EXPECT_EQ(page->GetEditLevel(), 1);

  context->mode = 1;
  ASSERT_EQ(context->selection.objects.GetCount(), 3);
  EXPECT_EQ(commands.SetMarkerColor(context, "Red", 0x0000FF), 0);
  EXPECT_EQ(colours(), (std::vector<int>{0x0000FF, 0x0000FF}));
  EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";
  for (CSchObject* o : Shown(page->GetMarkerList()))
    EXPECT_STREQ(GetAttrValueByName(o->GetAttributes(), "COLOR", 0), "Red");
  EXPECT_EQ(context->selection.objects.GetCount(), 3) << "the copies take the markers' places";

  select();
  EXPECT_EQ(commands.SetMarkerColor(context, "none", 0), 0);
  EXPECT_EQ(colours(), (std::vector<int>{CMarker::kNoColour, CMarker::kNoColour}));
  for (CSchObject* o : Shown(page->GetMarkerList())) EXPECT_EQ(GetAttrValueByName(o->GetAttributes(), "COLOR", 0), nullptr);
  context->selection.Clear();
}

// A selected text of a part (the part itself not selected) stays selected
// through the one-page Clear All as the selected part does: only the
// markers leave the selection, the marker's own selected label with it.
TEST_F(MarkerCommands, ClearAllOnOnePageKeepsTheOtherSelectedTexts) {
  CSchObject* part = PlacePart(page, 100, 100);
  auto* value = new CAttribute("VALUE", "10k");
  Append(part->GetAttributes(), value);
  CSchObject* marker = PlaceMarker(page, 140, 100, "a");
  CAttribute* label = FindAttrById(marker->GetAttributes(), CAttribute::WK_LABEL, 0);
  ASSERT_NE(label, nullptr);
  page->FlattenHistory();
  context->selection.AddAttributeRecord(part, value, nullptr);
  context->selection.AddAttributeRecord(marker, label, nullptr);
  ASSERT_EQ(context->selection.records.GetCount(), 2);
  EXPECT_EQ(commands.OnClearAllMarkers(context), 0);
  EXPECT_TRUE(Shown(page->GetMarkerList()).empty());
  EXPECT_EQ(context->selection.objects.GetCount(), 0);
  ASSERT_EQ(context->selection.records.GetCount(), 1);
  auto* kept = static_cast<CSelRecord*>(context->selection.records.GetHead()->data);
  EXPECT_EQ(kept->owner, part);
  EXPECT_EQ(kept->attribute, value);
  EXPECT_EQ(page->Undo(nullptr), 1);
  EXPECT_EQ(Shown(page->GetMarkerList()).size(), 1u);
  context->selection.Clear();
}

}  // namespace marker_commands_test
}  // namespace
