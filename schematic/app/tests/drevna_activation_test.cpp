// Activating a page window of the running program: the window's design and
// page become the current ones, the window before it ends its tool and
// shows its selection unselected, and the auto-pan object takes the
// settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/view/auto_pan.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/view/drevna_view.h"
#include "schematic/commands/symbol_editor_commands.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/library/symbol.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "common/pathname.h"
#include "platform/kernel/namespace.h"

namespace {
namespace drevna_activation_test {

namespace td = kstv::testdriver;

// The fixture runs the program with two schematic windows: demo.sch is named on the command line
// and three_pages.sch is opened after it. Tests therefore begin with other_ current and demo_
// waiting to be activated. The desktop, the environment variable and the list of schematics are
// shared by the whole process, so each test starts and stops its own program.
class DrevnaActivation : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    // The values 4 and 250 come back in the first test as GetHotZonePercent and GetDelay, so
    // change them in both places.
    dir_.write("windows/kstv.ini", "[Tornvik]\nAUTOSAVE=0\nAutoPanSize=4\nAutoPanSensitivity=250\n");
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    dir_.write("work/three_pages.sch", drevna_program::ExampleDesignText("three_pages.sch"));
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), dir_.win("work/demo.sch")}, &started);
    ASSERT_TRUE(started);
    // demo_ has to be read here, because opening the second file makes that file's view the active
    // one.
    demo_ = app_->GetActiveSchematicView()->GetEditWindow();
    ASSERT_NE(app_->OpenFileInSchematicWindow(dir_.win("work/three_pages.sch").c_str(), nullptr), nullptr);
    td::RunUntilIdle();
    other_ = app_->GetActiveSchematicView()->GetEditWindow();
    ASSERT_NE(demo_, nullptr);
    ASSERT_NE(other_, nullptr);
    ASSERT_NE(demo_, other_);
  }
  // GoogleTest calls this even when SetUp stopped at a failed assertion. It undoes SetUp in
  // reverse: the program goes first, while its desktop and environment variable still exist.
  void TearDown() override {
    drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // A box put on the window's page (which owns it) and selected there.
  static CSchObject* SelectFirstObject(CEditWindow* window) {
    // Callers assert on the result, since a window with no page context or no current page gives
    // null.
    CPageEditContext* context = window->GetPageContext();
    if (!context || !context->currentPage) return nullptr;
    auto* box = new CPlacedGraphic(new CBoxItem(100, 100, 300, 200, 0));
    context->currentPage->AddGraphic(box);
    // A selection is kept in two places, the context's list and the object's own state. Both are
    // set here because activation changes the state and leaves the list alone, which is what the
    // tests tell apart.
    context->selection.objects.AddTail(box);
    box->SetSelectionState(1);
    return box;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CEditWindow* demo_ = nullptr;
  CEditWindow* other_ = nullptr;
};

TEST_F(DrevnaActivation, TheActivatedWindowsDesignAndPageBecomeCurrent) {
  CSchematic* demo = GetSchematicList()->FindByName(dir_.win("work/demo.sch").c_str(), nullptr);
  CSchematic* three = GetSchematicList()->FindByName(dir_.win("work/three_pages.sch").c_str(), nullptr);
  ASSERT_NE(demo, nullptr);
  ASSERT_NE(three, nullptr);
  // The check makes sure the activation below is a real change of window and not a repeat on the
  // current one.
  EXPECT_EQ(CEditWindow::GetCurrent(), other_);

  app_->ActivateEditWindow(demo_);
  td::RunUntilIdle();
  EXPECT_EQ(CEditWindow::GetCurrent(), demo_);
  EXPECT_EQ(app_->GetActiveEditWindow(), demo_);
  EXPECT_EQ(demo_->ShowsDesign(demo), 1);
  EXPECT_EQ(demo_->ShowsDesign(three), 0);
  EXPECT_EQ(demo_->ShowsDesignPage(demo, demo_->GetPageContext()->currentPage), 1);
  // A null page leaves only the design to be matched: demo_ still answers 1, while other_, which
  // shows the other design, answers 0.
  EXPECT_EQ(demo_->ShowsDesignPage(demo, nullptr), 1);
  EXPECT_EQ(other_->ShowsDesignPage(demo, nullptr), 0);
  // The auto-pan object takes the settings of the ini file.
  ASSERT_NE(app_->GetAutoPan(), nullptr);
  EXPECT_EQ(app_->GetAutoPan()->GetHotZonePercent(), 4u);
  EXPECT_EQ(app_->GetAutoPan()->GetDelay(), 250);
}

TEST_F(DrevnaActivation, TheWindowBeforeEndsItsToolAndShowsItsSelectionUnselectedUntilItComesBack) {
  CSchObject* selected = SelectFirstObject(other_);
  ASSERT_NE(selected, nullptr);
  other_->GetPageContext()->mode = 2;  // drawing a wire

  app_->ActivateEditWindow(demo_);
  td::RunUntilIdle();
  // Leaving the window takes the mode from 2 back to kEditModeSelect and the object's state from 1
  // to 0.
  EXPECT_EQ(other_->GetPageContext()->mode, kEditModeSelect);
  EXPECT_EQ(selected->GetSelectionState(), 0);
  // Still recorded as selected.
  EXPECT_EQ(other_->GetPageContext()->selection.objects.GetCount(), 1);

  app_->ActivateEditWindow(other_);
  td::RunUntilIdle();
  EXPECT_EQ(CEditWindow::GetCurrent(), other_);
  // The state can return to 1 because the list kept the object while the window was inactive.
  EXPECT_EQ(selected->GetSelectionState(), 1);
}

TEST_F(DrevnaActivation, ActivatingTheCurrentWindowKeepsItsToolAndItsSelection) {
  CSchObject* selected = SelectFirstObject(other_);
  ASSERT_NE(selected, nullptr);
  other_->GetPageContext()->mode = 2;
  // Activating the window that is already current returns that window and skips the leaving steps,
  // so mode 2 and state 1 survive. A change of window would have reset both.
  EXPECT_EQ(other_->Activate(), other_);
  EXPECT_EQ(other_->GetPageContext()->mode, 2);
  EXPECT_EQ(selected->GetSelectionState(), 1);
  // The tool is ended by hand, as no other window was activated to end it before TearDown.
  other_->GetPageContext()->mode = kEditModeSelect;
}

TEST_F(DrevnaActivation, SelectionStateLeavesStatesTwoAndThreeAlone) {
  CSchObject* selected = SelectFirstObject(other_);
  ASSERT_NE(selected, nullptr);
  // The first argument acts as the new state and the second as the state it replaces: (0, 1) turns
  // 1 into 0, and (1, 0) turns it back. Null is returned even though an object changed.
  EXPECT_EQ(other_->SetSelectionState(0, 1), nullptr);
  EXPECT_EQ(selected->GetSelectionState(), 0);
  EXPECT_EQ(other_->SetSelectionState(1, 0), nullptr);
  EXPECT_EQ(selected->GetSelectionState(), 1);
  selected->SetSelectionState(3);
  // The object is in state 3, which does not match the 1 being replaced, so it keeps 3.
  other_->SetSelectionState(0, 1);
  EXPECT_EQ(selected->GetSelectionState(), 3);
  selected->SetSelectionState(1);
}

TEST_F(DrevnaActivation, LevelNamesGiveTheDesignsFileNameOrNewForAnUnsavedTopSchematic) {
  CSchematic* demo = GetSchematicList()->FindByName(dir_.win("work/demo.sch").c_str(), nullptr);
  // The design's window needs a node in the window tree before its level names can be asked for.
  ASSERT_NE(app_->MakeWindowNode(demo), nullptr);
  char** names = nullptr;
  // The return value is the number of levels. The caller owns the result and frees each name with
  // delete[], then the array itself.
  ASSERT_EQ(demo_->GetLevelNames(&names), 1);
  EXPECT_STREQ(names[0], "demo.sch");
  delete[] names[0];
  delete[] names;

  app_->OnNewSchematic();
  td::RunUntilIdle();
  CEditWindow* untitled = app_->GetActiveSchematicView()->GetEditWindow();
  ASSERT_NE(untitled, demo_);
  // A root level of the window tree for the untitled design's window.
  auto* root = new navigation::CHierNode(untitled);
  app_->GetHierRoots()->AddTail(root);
  untitled->SetHierNode(root);
  ASSERT_EQ(untitled->GetLevelNames(&names), 1);
  EXPECT_STREQ(names[0], "<new>");
  delete[] names[0];
  delete[] names;
}

TEST_F(DrevnaActivation, ASiblingWindowsTitleIsFoundWithoutRegardToCase) {
  HWND parent = GetParent(demo_->hwnd);
  ASSERT_NE(parent, nullptr);
  // The sibling is created without WS_VISIBLE, so the title is found on a hidden window too.
  HWND sibling = CreateWindow("STATIC", "Page Two", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(sibling, nullptr);
  EXPECT_EQ(demo_->SiblingWindowHasTitle("page two"), 1);
  EXPECT_EQ(demo_->SiblingWindowHasTitle("page three"), 0);
  DestroyWindow(sibling);
  // The same question now gives 0, which shows that the destroyed sibling was the one that
  // matched.
  EXPECT_EQ(demo_->SiblingWindowHasTitle("page two"), 0);
}

TEST_F(DrevnaActivation, WithoutAnApplicationManagerNoFileIsHeldByASimulator) {
  // The file exists and is open in demo_, so the 0 does not come from a missing file.
  EXPECT_EQ(demo_->IsFileHeldBySimulator(dir_.win("work/demo.sch").c_str()), 0);
}

// Three nested levels: three_pages.sch at the root, demo.sch below it and
// an untitled schematic below that, each in its window.
class DrevnaHierarchyLevels : public DrevnaActivation {
 protected:
  void SetUp() override {
    DrevnaActivation::SetUp();
    // A failed assertion in the base SetUp returns only from that function. Without this check the
    // code below would go on with null windows.
    if (HasFatalFailure()) return;
    app_->OnNewSchematic();
    td::RunUntilIdle();
    deep_ = app_->GetActiveSchematicView()->GetEditWindow();
    ASSERT_NE(deep_, other_);
    root_ = other_;
    middle_ = demo_;
    auto* root = new navigation::CHierNode(root_);
    app_->GetHierRoots()->AddTail(root);
    // Nodes are attached from the top down, because each AddChild call needs the parent window's
    // node to be in place.
    root_->SetHierNode(root);
    middle_->SetHierNode(root->AddChild(middle_));
    deep_->SetHierNode(middle_->GetHierNode()->AddChild(deep_));
    // Messages from the setup are dropped so that the tests count only the questions they cause
    // themselves.
    td::ClearMessageBoxLog();
  }
  // The program is asked by pointer, and not the window itself, since the window may already be
  // closed.
  bool IsOpen(CEditWindow* window) { return app_->IsOpenEditWindow(window) != nullptr; }

  CEditWindow* root_ = nullptr;
  CEditWindow* middle_ = nullptr;
  CEditWindow* deep_ = nullptr;
};

TEST_F(DrevnaHierarchyLevels, PopFromTheDeepestAsksAndNoClosesOnlyTheDeepestWindow) {
  // The answer must be queued before the call, because the box opens while CloseHierarchyLevels is
  // running.
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(deep_->CloseHierarchyLevels(), 0);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  // A log entry is the box's title and its text joined by a bar.
  EXPECT_EQ(td::MessageBoxLog()[0], "Tornvik|Close all intermediate schematics in hierarchy?");
  EXPECT_FALSE(IsOpen(deep_));
  EXPECT_TRUE(IsOpen(middle_));
  EXPECT_TRUE(IsOpen(root_));
  // The root's window is the active one again.
  EXPECT_EQ(CEditWindow::GetCurrent(), root_);
}

TEST_F(DrevnaHierarchyLevels, YesClosesTheIntermediateLevelsToo) {
  td::QueueMessageBoxAnswer(IDYES);
  // The result is 0 for Yes as for No; only the set of windows left open tells the answers apart.
  EXPECT_EQ(deep_->CloseHierarchyLevels(), 0);
  td::RunUntilIdle();
  EXPECT_FALSE(IsOpen(deep_));
  EXPECT_FALSE(IsOpen(middle_));
  EXPECT_TRUE(IsOpen(root_));
  EXPECT_EQ(CEditWindow::GetCurrent(), root_);
}

TEST_F(DrevnaHierarchyLevels, PopFromTheSecondLevelClosesItWithoutAQuestion) {
  // Nothing lies between middle_ and the root, so there is no intermediate level to ask about. The
  // level below, deep_, stays open.
  EXPECT_EQ(middle_->CloseHierarchyLevels(), 0);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_FALSE(IsOpen(middle_));
  EXPECT_TRUE(IsOpen(deep_));
  EXPECT_EQ(CEditWindow::GetCurrent(), root_);
  // A window outside the hierarchy has nothing to pop.
  deep_->SetHierNode(nullptr);
  // Without a node the call returns a nonzero code and not the 0 of a completed pop.
  EXPECT_EQ(deep_->CloseHierarchyLevels(), 2602);
}

// A symbol window is activated as a schematic one is: it takes its
// library's folder as the current directory, and a tool running in it ends
// when a schematic window is activated after it.
TEST_F(DrevnaActivation, ASymbolWindowTakesItsLibrarysFolderAndEndsItsToolWhenLeft) {
  dir_.write("libs/own.slb",
             LibraryText({{"P", "*symbol P\nd port\n@type h 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n"
                                "a 0 u 0 0 0 10 hln 100 ERC=i\n@graphics 20 10 0 0 12\n"}}));
  OpenSymbolEditorOn(dir_.win("libs/own.slb").c_str(), "P");
  td::RunUntilIdle();
  // The cast gives null if the view is missing or of another type, and the assertion catches both.
  auto* view = dynamic_cast<CSymView*>(app_->GetSymbolView(1));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetContext(), nullptr);
  EXPECT_EQ(CEditWindow::GetCurrent(), view->GetEditWindow());
  char cwd[1024] = "";
  GetCurrentDirectory(sizeof cwd, cwd);
  EXPECT_EQ(PathCompare(cwd, dir_.win("libs").c_str()), 0) << cwd;

  view->GetContext()->mode = 3;  // a tool of the symbol editor
  app_->ActivateEditWindow(demo_);
  td::RunUntilIdle();
  EXPECT_EQ(CEditWindow::GetCurrent(), demo_);
  // The tool was ended in the symbol window's own context, although the window activated after it
  // is of another kind.
  EXPECT_EQ(view->GetContext()->mode, CSymEditContext::kModeSelect);
}

// Closing the symbol level asks the symbol editor's save questions first:
// Cancel keeps the window and its changed symbol (1); No closes it (0).
TEST_F(DrevnaActivation, ClosingTheSymbolLevelAsksToSaveFirst) {
  CSymView* view = drevna_program::OpenNewSymbolWindow(app_);
  ASSERT_NE(view, nullptr);
  CSymEditContext* context = view->GetContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->symbol, nullptr);
  context->symbol->SetName("R");
  // The symbol is marked as changed so that closing has something to ask about, and the name R set
  // above appears in the question.
  context->symbol->SetModified();
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(app_->CloseSymbolDocuments(), 1);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Tornvik Symbol Editor|Save changes to part R?");
  EXPECT_EQ(app_->GetSymbolView(1), view) << "the symbol window stays";
  // Cancel left the symbol modified, so the second close asks again and needs an answer of its
  // own.
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(app_->CloseSymbolDocuments(), 0);
  td::RunUntilIdle();
  // The view is gone after this close, so view and context must not be used from here on.
  EXPECT_EQ(app_->GetSymbolView(1), nullptr);
}

}  // namespace drevna_activation_test
}  // namespace
