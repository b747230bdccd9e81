// Find, Replace and the global attribute update on a headless edit window
// with the real editing controller and a small test design: Find selects
// every match and leaves the view where it was, Select Next steps through the
// matches one at a time, a search without a match reports 0 items; Replace
// asks first, drops the undo history and gives the named parts the other
// symbol; the global update sets a value on every selected object in one
// undo step that Undo takes back. The expected values follow from the
// attributes each test gives its parts.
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
#include "schematic/commands/find_commands.h"
#include "schematic/view/hier_node.h"
#include "schematic/library/symbol_library.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"

namespace {
namespace find_commands_test {

// The three dialogs as the user answers them: the templates asked for, and
// OK with the prepared choices (or Cancel).
struct ScriptedDialogs : CCommandDialogs {
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.push_back(templateName);
    if (auto* replace = dynamic_cast<CReplaceRecord*>(record))
      shownReplace = replace->target + "|" + replace->replacement + "|" + std::to_string(replace->scope);
    if (!answer) return IDCANCEL;
    if (auto* find = dynamic_cast<CFindRecord*>(record)) {
      shownFind = find->request;
      find->request = findRequest;
    } else if (auto* replace = dynamic_cast<CReplaceRecord*>(record)) {
      shownSelected = replace->selectedCount;
      shownLibraries.clear();
      for (CPtrDListNode* n = replace->libraries.libraries.GetHead(); n; n = n->next) shownLibraries.push_back(n->data);
      replace->scope = scope;
      replace->keepAttributeValues = keepValues;
      replace->target = target;
      replace->replacement = replacement;
    } else if (auto* global = dynamic_cast<CGlobalEditRecord*>(record)) {
      shownEntries = global->entries;
      for (CGlobalEditRecord::Entry& e : global->entries)
        if (e.name == editName) {
          e.value = editValue;
          e.changed = 1;
        }
    }
    return IDOK;
  }
  std::vector<std::string> asked;
  bool answer = true;
  CPageEditContext::FindRequest findRequest, shownFind;
  int scope = 1, keepValues = 1, shownSelected = -1;
  std::vector<void*> shownLibraries;
  std::string target, replacement, shownReplace;
  std::vector<CGlobalEditRecord::Entry> shownEntries;
  std::string editName, editValue;
};

class FindCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "FindCommandsTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    kstv::testdriver::ClearMessageBoxLog();
    kept.emplace(g_rubberband, g_stayOnGrid, g_gridSize, g_autoRefDes, DefaultPageSizeSetting());
    g_rubberband.m_value = 0;
    g_stayOnGrid.m_value = 1;
    g_gridSize.m_value = 10;
    g_autoRefDes.m_value = 0;
    DefaultPageSizeSetting().m_value = 'A';
    device = new CViewRecordingDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    controller = new CSchEditController(window);
    window->SetController(controller);
    window->MakeCurrent();
    context = controller->GetPageContext();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    design.MarkLoaded(1);
    context->shownSchematic = &design;
    context->currentPage = page;
    context->pageNumber = 1;
    resistor.reset(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}, {"VALUE", "1k"}}));
    capacitor.reset(MakeTestSymbol("CAP", 'p', {{"REFDES", "C?"}, {"VALUE", "1u"}}));
    design.symbols = {resistor.get(), capacitor.get()};
    previousDialogs = SetFindCommandDialogs(&dialogs);
  }
  void TearDown() override {
    SetFindCommandDialogs(previousDialogs);
    context->selection.DropAll();
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    DestroyWindow(hwnd);
    DesktopReset();
  }

  // A resistor of the page at (x, y) with its own REFDES and VALUE.
  CSchObject* PlacePart(int x, int y, const char* refdes, const char* value) {
    auto* part = new CPartInstance("RES", resistor.get());
    part->SetId(page->NextObjectId(), nullptr);
    const int delta[2] = {x, y};
    part->Move(delta);
    part->AttachToPage(page, 0);
    SetValue(part, "REFDES", refdes);
    SetValue(part, "VALUE", value);
    return part;
  }
  static void SetValue(CSchObject* o, const char* name, const char* value) {
    CAttribute* own = FindAttrByName(o->GetAttributes(), name, 0);
    ASSERT_NE(own, nullptr) << name;
    auto* mine = new CAttribute(*own);
    mine->SetValue(value);
    o->ApplyAttributeList(nullptr, mine, nullptr, nullptr);
  }
  static std::string ValueOf(CSchObject* o, const char* name) {
    const char* v = GetAttrValueByName(o->GetAttributes(), name, 0);
    return v ? v : "(none)";
  }
  static std::vector<CSchObject*> Shown(CPageObjList* list) {
    std::vector<CSchObject*> out;
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
    return out;
  }
  std::vector<CSchObject*> Selected() const {
    std::vector<CSchObject*> out;
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
      out.push_back(static_cast<CSchObject*>(n->data));
    return out;
  }
  void Select(std::vector<CSchObject*> objects) {
    for (CSchObject* o : objects) context->selection.Add(o, 0);
  }
  std::string LastPrompt() const {
    for (auto it = StatusBarLog().rbegin(); it != StatusBarLog().rend(); ++it)
      if (it->rfind("prompt ", 0) == 0 && it->rfind("prompt id", 0) != 0) return it->substr(7);
    return "";
  }
  void Criteria(std::vector<std::pair<std::string, std::string>> criteria, int selectAll = 1) {
    dialogs.findRequest.criteria = std::move(criteria);
    dialogs.findRequest.selectAll = selectAll;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  CViewRecordingDevice* device = nullptr;  // looks at (0, 0) + (400, 300) at first
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;
  CPageEditContext* context = nullptr;
  TestSchematic design;
  CSchPage* page = nullptr;
  std::unique_ptr<CSymbol> resistor, capacitor;
  CSchematicCommands commands{nullptr};
  ScriptedDialogs dialogs;
  CCommandDialogs* previousDialogs = nullptr;
  std::optional<KeptSettings> kept;
};

// ---- find ----

TEST_F(FindCommands, FindSelectsEveryPartMeetingAllCriteriaAndLeavesTheViewWhereItWas) {
  // Far from the origin, where the window does not look at first.
  CSchObject* r1 = PlacePart(2000, 1500, "R1", "10k");
  CSchObject* r2 = PlacePart(2100, 1500, "r2", "10K");  // letters compare without regard to case
  PlacePart(2200, 1500, "R3", "1k");                     // another value
  PlacePart(2300, 1500, "C4", "10k");                    // another reference
  CSchObject* stale = PlacePart(100, 100, "R5", "4k7");
  Select({stale});
  Criteria({{"REFDES", "R*"}, {"VALUE", "10k"}});
  CSchPoint originBefore, extentBefore;
  device->GetView(&originBefore, &extentBefore);
  EXPECT_EQ(commands.OnFind(context, 0), 0);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"DLGSRCH"});
  EXPECT_EQ(Selected(), (std::vector<CSchObject*>{r1, r2})) << "the old selection was cleared";
  EXPECT_EQ(LastPrompt(), "2 item(s) selected");
  // Only windows opened for other pages are fitted: the searching window
  // keeps its view.
  CSchPoint origin, extent;
  device->GetView(&origin, &extent);
  EXPECT_EQ(origin.x, originBefore.x);
  EXPECT_EQ(origin.y, originBefore.y);
  EXPECT_EQ(extent.x, extentBefore.x);
  EXPECT_EQ(extent.y, extentBefore.y);
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0) << "the working copies were released";
  EXPECT_EQ(context->findRequest.criteria.size(), 2u) << "the request is kept for the next Find";
}

TEST_F(FindCommands, SelectNextStepsThroughTheMatchesAndEditedCriteriaStartAgain) {
  CSchObject* a = PlacePart(100, 100, "R1", "10k");
  PlacePart(200, 100, "R2", "1k");
  CSchObject* c = PlacePart(300, 100, "R3", "10k");
  Criteria({{"VALUE", "10k"}}, 0);
  EXPECT_EQ(commands.OnFind(context, 0), 0);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a});
  EXPECT_EQ(LastPrompt(), "1 item(s) selected");
  // Find again repeats with the kept request and no dialog.
  EXPECT_EQ(commands.OnFind(context, 1), 0);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{c});
  // The same criteria through the dialog go on from the last match; others
  // start from the first again.
  Criteria({{"VALUE", "10*"}}, 0);
  EXPECT_EQ(commands.OnFind(context, 0), 0);
  EXPECT_EQ(dialogs.shownFind.criteria.size(), 1u) << "the dialog starts from the kept request";
  EXPECT_EQ(dialogs.shownFind.criteria[0].second, "10k");
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a});
}

// The dialog hands back its criteria as typed: typed again in another
// letter case they meet the same objects, and Select Next goes on from
// the last match.
TEST_F(FindCommands, CriteriaTypedAgainInAnotherCaseGoOnFromTheLastMatch) {
  CSchObject* a = PlacePart(100, 100, "R1", "10k");
  PlacePart(200, 100, "R2", "1k");
  CSchObject* c = PlacePart(300, 100, "R3", "10k");
  Criteria({{"VALUE", "10k"}}, 0);
  EXPECT_EQ(commands.OnFind(context, 0), 0);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a});
  Criteria({{"value", "10K"}}, 0);
  EXPECT_EQ(commands.OnFind(context, 0), 0);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{c});
  EXPECT_EQ(context->findRequest.criteria[0].first, "value");
}

// A repeated Find with no criteria kept (no search made yet) asks for them
// in the dialog rather than searching with none, which every object with
// attributes would meet; Cancel there leaves everything as it was.
TEST_F(FindCommands, ARepeatedFindWithoutKeptCriteriaAsksForThem) {
  CSchObject* a = PlacePart(100, 100, "R1", "10k");
  PlacePart(200, 100, "R2", "1k");
  Select({a});
  ASSERT_TRUE(context->findRequest.criteria.empty());
  dialogs.answer = false;
  EXPECT_EQ(commands.OnFind(context, 1), 0);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"DLGSRCH"});
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a});
  EXPECT_EQ(LastPrompt(), "");
}

TEST_F(FindCommands, FindWithoutAMatchSelectsNothingAndSaysSo) {
  CSchObject* a = PlacePart(100, 100, "R1", "10k");
  Select({a});
  Criteria({{"VALUE", "22k"}});
  EXPECT_EQ(commands.OnFind(context, 0), 0);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(LastPrompt(), "0 item(s) selected");
  // A cancelled dialog changes neither the selection nor the kept request.
  Select({a});
  dialogs.answer = false;
  Criteria({{"VALUE", "10k"}});
  EXPECT_EQ(commands.OnFind(context, 0), 0);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a});
  ASSERT_EQ(context->findRequest.criteria.size(), 1u);
  EXPECT_EQ(context->findRequest.criteria[0].second, "22k");
}

TEST_F(FindCommands, FindOnAllPagesSelectsInAWindowForEachPageWithMatches) {
  // Page 1 is shown; page 2 has a match and a window of its own already,
  // page 3 has one and gets a new window, page 4 has none.
  std::vector<CSchPage*> pages{page};
  for (int i = 2; i <= 4; ++i) {
    pages.push_back(new CSchPage(&design, nullptr));
    AddTestPage(&design, pages.back());
  }
  CSchObject* here = PlacePart(100, 100, "R1", "10k");
  auto placeOn = [&](CSchPage* on, const char* value) {
    auto* part = new CPartInstance("RES", resistor.get());
    part->SetId(on->NextObjectId(), nullptr);
    part->AttachToPage(on, 0);
    SetValue(part, "VALUE", value);
    return static_cast<CSchObject*>(part);
  };
  CSchObject* second = placeOn(pages[1], "10k");
  CSchObject* third = placeOn(pages[2], "10k");
  placeOn(pages[3], "1k");
  struct PageWindow {
    std::unique_ptr<CScriptedEditWindow> window;
    CSchEditController* controller = nullptr;
  };
  std::vector<PageWindow> windows;
  auto makeWindow = [&](CSchPage* shows, int number) {
    PageWindow w;
    w.window = std::make_unique<CScriptedEditWindow>(kEditWindowSchematicPage, new CViewRecordingDevice, hwnd);
    w.controller = new CSchEditController(w.window.get());
    w.window->SetController(w.controller);
    CPageEditContext* c = w.controller->GetPageContext();
    c->shownSchematic = &design;
    c->currentPage = shows;
    c->pageNumber = number;
    windows.push_back(std::move(w));
    return windows.back().window.get();
  };
  CDrevnaApp::Contents* shell = app.GetContents();
  shell->pageWindows[2] = makeWindow(pages[1], 2);
  shell->openPageWindow = [&](CPageEditContext* opened) { return makeWindow(pages[2], opened->pageNumber); };
  // The searching window stands at a level of the hierarchy (below block X1).
  auto* level = new navigation::CHierNode(nullptr);
  CHierPath below;
  below.Append("X1");
  level->SetPath(&below);
  shell->hierRoots.AddTail(level);
  window->SetHierNode(level);
  window->MakeCurrent();

  Criteria({{"VALUE", "10k"}}, 0);  // every page means every match
  dialogs.findRequest.allPages = 1;
  EXPECT_EQ(commands.OnFind(context, 0), 0);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{here});
  ASSERT_EQ(windows.size(), 2u);
  auto selectedIn = [](PageWindow& w) {
    std::vector<CSchObject*> out;
    CSelection& s = w.controller->GetPageContext()->selection;
    for (CPtrDListNode* n = s.objects.GetHead(); n; n = n->next) out.push_back(static_cast<CSchObject*>(n->data));
    return out;
  };
  EXPECT_EQ(selectedIn(windows[0]), std::vector<CSchObject*>{second});
  EXPECT_EQ(selectedIn(windows[1]), std::vector<CSchObject*>{third});
  // The new window took a copy of the searching window's level; the window
  // that showed its page already kept its own (none).
  navigation::CHierNode* copied = windows[1].window->GetHierNode();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, level);
  EXPECT_EQ(copied->path.Equals(&level->path), 1);
  EXPECT_EQ(windows[0].window->GetHierNode(), nullptr);
  std::vector<std::string> pageCalls;
  for (const std::string& call : shell->calls)
    if (call.rfind("open page", 0) == 0 || call.rfind("to top", 0) == 0 || call.rfind("unload", 0) == 0)
      pageCalls.push_back(call);
  EXPECT_EQ(pageCalls, (std::vector<std::string>{"to top 2", "open page 3", "to top 3", "unload 4"}))
      << "page 4, loaded for the search alone, is let go again";
  EXPECT_EQ(LastPrompt(), "3 item(s) selected");
  EXPECT_EQ(CEditWindow::GetCurrent(), window) << "the searching window is current again";
  for (PageWindow& w : windows) w.controller->GetPageContext()->selection.DropAll();
  for (PageWindow& w : windows) {
    w.controller->GetPageContext()->shownSchematic = nullptr;
    w.controller->GetPageContext()->currentPage = nullptr;
  }
  windows.clear();
  window->SetHierNode(nullptr);
  navigation::DeleteNodeList(&shell->hierRoots);
  window->MakeCurrent();
}

// ---- replace ----

TEST_F(FindCommands, ReplaceGivesTheNamedPartsTheOtherSymbolAfterAskingAndDropsTheUndoHistory) {
  PlacePart(100, 100, "R1", "10k");
  PlacePart(200, 100, "R2", "1k");
  page->FlattenHistory();
  CSchObject* moved = Shown(page->GetPartList())[0];
  Select({moved});
  EXPECT_EQ(commands.DeleteSelection(context), 0);
  ASSERT_EQ(page->GetEditLevel(), 2) << "something to undo";
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  ASSERT_EQ(Shown(page->GetPartList()).size(), 2u);

  dialogs.target = "r*";  // wildcards, letters without regard to case
  dialogs.replacement = "CAP";
  // The dialog is handed the libraries the design sees, its own first.
  CSymbolLibraryList own;
  CSymbolLibrary local;
  own.libraries.AddTail(&local);
  design.symbolLibraries = &own;
  EXPECT_EQ(commands.OnReplace(context), 0);
  design.symbolLibraries = nullptr;
  own.libraries.RemoveAll();
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"DLGREPL"});
  ASSERT_FALSE(dialogs.shownLibraries.empty());
  EXPECT_EQ(dialogs.shownLibraries[0], static_cast<CLibraryFile*>(&local));
  for (CSchObject* o : Shown(page->GetPartList()))
    EXPECT_STREQ(dynamic_cast<CSymbolInstance*>(o)->GetSymbolName(), "CAP");
  EXPECT_EQ(LastPrompt(), "2 item(s) replaced");
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0) << "the working copies were released";
  EXPECT_EQ(commands.OnRedo(context, 0), 1) << "the history went with the replacement";
  EXPECT_EQ(commands.OnUndo(context, 0), 1);
  EXPECT_EQ(dialogs.shownReplace, "||1") << "the first Replace shows the defaults";

  // The next Replace opens with the choices confirmed last; a cancelled
  // one leaves them.
  dialogs.answer = false;
  EXPECT_EQ(commands.OnReplace(context), 0);
  EXPECT_EQ(dialogs.shownReplace, "r*|CAP|1");
  dialogs.answer = true;
  dialogs.target = "C*";
  EXPECT_EQ(commands.OnReplace(context), 0);
  EXPECT_EQ(dialogs.shownReplace, "r*|CAP|1") << "the cancelled one kept them";
  dialogs.answer = false;
  EXPECT_EQ(commands.OnReplace(context), 0);
  EXPECT_EQ(dialogs.shownReplace, "C*|CAP|1");
}

TEST_F(FindCommands, ReplaceOnAllPagesChangesTheOtherPagesAndTheSelectedOnlyScopeTakesAnyName) {
  auto* other = new CSchPage(&design, nullptr);
  AddTestPage(&design, other);
  auto* elsewhere = new CPartInstance("RES", resistor.get());
  elsewhere->SetId(other->NextObjectId(), nullptr);
  elsewhere->AttachToPage(other, 0);
  PlacePart(100, 100, "R1", "10k");
  dialogs.scope = 2;
  dialogs.target = "RES";
  dialogs.replacement = "CAP";
  EXPECT_EQ(commands.OnReplace(context), 0);
  EXPECT_STREQ(elsewhere->GetSymbolName(), "CAP");
  EXPECT_STREQ(dynamic_cast<CSymbolInstance*>(Shown(page->GetPartList())[0])->GetSymbolName(), "CAP");
  EXPECT_EQ(LastPrompt(), "2 item(s) replaced");
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 0u) << "the other page went back into the design";

  // Selected only: the selected part of the replacement's kind, whatever
  // its name; the one not selected stays.
  CSchObject* picked = PlacePart(200, 100, "R2", "1k");
  CSchObject* left = PlacePart(300, 100, "R3", "1k");
  Select({picked});
  dialogs.scope = 0;
  dialogs.target = "NOSUCH";
  dialogs.replacement = "CAP";
  EXPECT_EQ(commands.OnReplace(context), 0);
  EXPECT_EQ(dialogs.shownSelected, 1);
  EXPECT_STREQ(dynamic_cast<CSymbolInstance*>(picked)->GetSymbolName(), "CAP");
  EXPECT_STREQ(dynamic_cast<CSymbolInstance*>(left)->GetSymbolName(), "RES");
  EXPECT_EQ(LastPrompt(), "1 item(s) replaced");
}

TEST_F(FindCommands, APartThatTakesTheNewSymbolsValuesIsNumberedAfreshOnlyWithAutoNaming) {
  // Not keeping the attribute values, the capacitor's C? comes in place of
  // the resistor's designator: with auto-naming on the part is numbered
  // from the design's numbering (its first C is C1), with it off it keeps
  // C? as the symbol gives it.
  struct Case {
    int autoNaming;
    const char* refdes;
  };
  dialogs.keepValues = 0;
  for (const Case& c : {Case{1, "C1"}, Case{0, "C?"}}) {
    SCOPED_TRACE(c.autoNaming);
    design.GetAnnotationContext()->Reset(1);
    g_autoRefDes.m_value = c.autoNaming;
    CSchObject* part = PlacePart(100, 100, "R1", "10k");
    dialogs.target = "RES";
    dialogs.replacement = "CAP";
    EXPECT_EQ(commands.OnReplace(context), 0);
    EXPECT_STREQ(dynamic_cast<CSymbolInstance*>(part)->GetSymbolName(), "CAP");
    EXPECT_EQ(ValueOf(part, "REFDES"), c.refdes);
    Select({part});
    EXPECT_EQ(commands.DeleteSelection(context), 0);
  }
}

TEST_F(FindCommands, ReplaceRefusedAtTheQuestionChangesNothing) {
  PlacePart(100, 100, "R1", "10k");
  app.GetContents()->irreversibleAnswer = 0;
  dialogs.target = "RES";
  dialogs.replacement = "CAP";
  EXPECT_EQ(commands.OnReplace(context), 1);
  EXPECT_STREQ(dynamic_cast<CSymbolInstance*>(Shown(page->GetPartList())[0])->GetSymbolName(), "RES");
}

// ---- global attribute update ----

TEST_F(FindCommands, GlobalUpdateSetsTheValueOnEverySelectedPartInOneUndoStep) {
  CSchObject* a = PlacePart(100, 100, "R1", "1k");
  CSchObject* b = PlacePart(200, 100, "R2", "2k");
  page->FlattenHistory();
  Select({a, b});
  dialogs.editName = "VALUE";
  dialogs.editValue = "10k";
  kstv::testdriver::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(commands.OnAttributes(context), 0);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"DLGGBLED"});
  // The dialog showed VALUE blank: the two parts differ.
  bool sawValue = false;
  for (const CGlobalEditRecord::Entry& e : dialogs.shownEntries)
    if (e.name == "VALUE") {
      sawValue = true;
      EXPECT_EQ(e.value, "");
    }
  EXPECT_TRUE(sawValue);
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 2u);
  for (CSchObject* o : parts) EXPECT_EQ(ValueOf(o, "VALUE"), "10k");
  EXPECT_EQ(ValueOf(parts[0], "REFDES"), "R1") << "unchanged entries stay";
  EXPECT_EQ(Selected(), parts);
  EXPECT_EQ(LastPrompt(), "2 item(s) updated");
  EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";
  EXPECT_TRUE(page->IsModified());

  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(ValueOf(parts[0], "VALUE"), "1k");
  EXPECT_EQ(ValueOf(parts[1], "VALUE"), "2k");
}

TEST_F(FindCommands, GlobalUpdateCountsOnlyTheObjectsItChangedAndACancelChangesNothing) {
  CSchObject* a = PlacePart(100, 100, "R1", "10k");
  CSchObject* b = PlacePart(200, 100, "R2", "2k");
  page->FlattenHistory();
  Select({a, b});
  dialogs.answer = false;
  EXPECT_EQ(commands.GlobalEditAttributes(context), 0);
  EXPECT_EQ(page->GetEditLevel(), 1) << "a cancel opens no undo step";
  EXPECT_EQ(ValueOf(b, "VALUE"), "2k");

  dialogs.answer = true;
  dialogs.editName = "VALUE";
  dialogs.editValue = "10k";
  EXPECT_EQ(commands.GlobalEditAttributes(context), 0);
  EXPECT_EQ(LastPrompt(), "1 item(s) updated") << "R1 had the value already";
  EXPECT_EQ(Selected().front(), a) << "the unchanged part keeps its version";
  EXPECT_EQ(ValueOf(Selected().back(), "VALUE"), "10k");
  EXPECT_EQ(page->GetEditLevel(), 2);
}

// A replacement whose symbol brings a pin onto the middle of a wire splits
// the wire there: the pieces the page made go with the command, which
// leaves no working copies open, so the next edit is an undo step of its
// own. Expected pieces by hand: the capacitor's pin (0, 20) of the part at
// (100, 100) lies at (100, 120) on the wire (80,120)-(160,120).
TEST_F(FindCommands, AReplacementThatSplitsAWireLeavesNoWorkingCopiesOpen) {
  AddTestPin(capacitor.get(), "1", 0, 20);
  const CSchPoint from(80, 120);
  auto* segment = new CWireConnPoint(&from);
  segment->SetEnd(CSchPoint(160, 120));
  segment->AttachToPage(page, 0);
  PlacePart(100, 100, "R1", "10k");
  page->FlattenHistory();
  page->ReleaseWorkSet();  // as every command before this one leaves it
  auto wires = [&] {
    std::vector<std::string> out;
    for (CSchObject* w : Shown(page->GetWireList()))
      for (CPtrDListNode* n = static_cast<CNetObject*>(w)->GetSegments()->GetHead(); n; n = n->next) {
        auto* s = static_cast<CConnPoint*>(n->data);
        if (s->GetFlags() & SCHOBJ_RETIRED) continue;
        out.push_back(std::to_string(s->GetStart().x) + "-" + std::to_string(s->GetEnd().x));
      }
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_EQ(wires(), std::vector<std::string>{"80-160"});

  dialogs.target = "RES";
  dialogs.replacement = "CAP";
  EXPECT_EQ(commands.OnReplace(context), 0);
  EXPECT_EQ(LastPrompt(), "1 item(s) replaced");
  EXPECT_EQ(wires(), (std::vector<std::string>{"100-160", "80-100"}));
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0) << "the working copies were released";
  EXPECT_EQ(page->Verify(0), 1);

  const int level = page->GetEditLevel();
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 1u);
  Select({parts[0]});
  EXPECT_EQ(commands.DeleteSelection(context), 0);
  EXPECT_TRUE(Shown(page->GetPartList()).empty());
  EXPECT_EQ(page->GetEditLevel(), level + 1) << "the delete is an undo step";
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(Shown(page->GetPartList()).size(), 1u);
  EXPECT_EQ(page->Verify(0), 1);
}

// Find ends with the page's working copies released: here the pieces that
// putting a wire on the page made outside any command are still open
// when Find runs.
TEST_F(FindCommands, FindReleasesTheWorkingCopiesLeftOpenBeforeIt) {
  const CSchPoint from(80, 120);
  auto* segment = new CWireConnPoint(&from);
  segment->SetEnd(CSchPoint(160, 120));
  segment->AttachToPage(page, 0);
  CSchObject* r1 = PlacePart(100, 100, "R1", "10k");
  ASSERT_GT(page->GetEditCopyList()->GetCount(), 0);
  Criteria({{"REFDES", "R1"}});
  EXPECT_EQ(commands.OnFind(context, 0), 0);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{r1});
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0) << "the working copies were released";
  EXPECT_EQ(Shown(page->GetWireList()).size(), 1u) << "the wire stays";
  EXPECT_EQ(page->Verify(0), 1);
}

}  // namespace find_commands_test
}  // namespace
