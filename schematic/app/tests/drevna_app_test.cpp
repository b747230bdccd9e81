// The schematic editor's application object run in the test's process:
// start-up with and without a design file, the replaceable start-up
// schematic, the single-instance answer, Window > New numbering, the enable
// rules of the command table and the settings written at exit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/appenv.h"
#include "common/diagreport.h"
#include "common/ipcclient.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "orvath/ravemund/checkpoint_dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/window/dropfiles.h"
#include "platform/window/menu.h"
#include "schematic/app/resource_ids.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/frame.h"
#include "platform/framework/ids.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/edit_window.h"
#include "common/mvrecord.h"
#include "schematic/links/launch_tools.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/hierarchy_tree.h"
#include "schematic/view/text_box_editor.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/library/symbol.h"
#include "schematic/render/cursor_set.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_app_test {

namespace td = kstv::testdriver;

std::string GetText(HWND dlg, int id) {
  char text[2048] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// A private desktop and Windows directory with a suite ini file holding
// the program's section.
class DrevnaAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\nautoPan=ON\nAUTOSAVE=10\n");
    dir_.write("work/demo.sch", ReadSource("examples/designs/demo.sch"));
    dir_.write("work/three_pages.sch", ReadSource("examples/designs/three_pages.sch"));
  }
  void TearDown() override {
    Stop();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }

  static std::string ReadSource(const std::string& rel) {
    std::ifstream in(kstv::testing::SourceDir() + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Starts the application with the words after the program's name.
  bool Start(const std::vector<std::string>& words) {
    bool started = false;
    app_ = drevna_program::StartProgram(words, &started);
    return started;
  }

  void Stop() {
    drevna_program::StopProgram(app_);
    app_ = nullptr;
  }

  std::vector<CDocument*> SchematicDocuments() const {
    std::vector<CDocument*> docs;
    for (POSITION p = app_->schematicTemplate->GetFirstDocPosition(); p;)
      docs.push_back(app_->schematicTemplate->GetNextDoc(p));
    return docs;
  }

  // The titles of the frames of a document, in view order.
  static std::vector<std::string> FrameTitles(CDocument* doc) {
    std::vector<std::string> titles;
    for (POSITION p = doc->GetFirstViewPosition(); p;) {
      CFrameWnd* frame = doc->GetNextView(p)->GetParentFrame();
      char text[256] = "";
      GetWindowText(frame->m_hWnd, text, sizeof text);
      titles.push_back(text);
    }
    return titles;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaAppTest, AFileOnTheCommandLineOpensInOneWindowWithoutAStartUpSchematic) {
  ASSERT_TRUE(Start({"/i", dir_.win("windows/kstv.ini"), "demo.sch"}));
  const std::vector<CDocument*> docs = SchematicDocuments();
  ASSERT_EQ(docs.size(), 1u);
  auto* doc = dynamic_cast<CDrevnaDoc*>(docs[0]);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->design, nullptr);
  EXPECT_NE(std::string(doc->design->GetPathName().GetFullPath()).find("demo.sch"), std::string::npos);
  EXPECT_FALSE(app_->IsStartupDocument());
  // The named ini file is handed on to the programs this one starts.
  EXPECT_EQ(std::string(app_->GetIniArgument()), "-i " + dir_.win("windows/kstv.ini"));
}

TEST_F(DrevnaAppTest, TheEmptyStartUpSchematicIsReplacedByTheFirstFileOpened) {
  ASSERT_TRUE(Start({}));
  ASSERT_EQ(SchematicDocuments().size(), 1u);
  EXPECT_TRUE(app_->IsStartupDocument());
  EXPECT_EQ(std::string(app_->GetIniArgument()), "");
  CDocument* opened = app_->OpenDocumentFile("demo.sch");
  td::RunUntilIdle();
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(SchematicDocuments().size(), 1u);
  EXPECT_EQ(SchematicDocuments()[0], opened);
  // The second file adds a window of its own.
  app_->OpenDocumentFile("three_pages.sch");
  td::RunUntilIdle();
  EXPECT_EQ(SchematicDocuments().size(), 2u);
  // A file already open brings its window forward and adds nothing.
  app_->OpenDocumentFile("demo.sch");
  td::RunUntilIdle();
  EXPECT_EQ(SchematicDocuments().size(), 2u);
}

TEST_F(DrevnaAppTest, WithSymTheSymbolEditorStartsOnANewLibraryAndLeadsTheFileTypes) {
  ASSERT_TRUE(Start({"/SYM"}));
  POSITION t = app_->GetFirstDocTemplatePosition();
  EXPECT_EQ(app_->GetNextDocTemplate(t), app_->symbolTemplate);
  EXPECT_TRUE(SchematicDocuments().empty());
  POSITION d = app_->symbolTemplate->GetFirstDocPosition();
  ASSERT_NE(d, nullptr);
  app_->symbolTemplate->GetNextDoc(d);
  EXPECT_EQ(d, nullptr) << "one symbol library at a time";
  // A second new library replaces the first.
  app_->OnNewSymbolLibrary();
  td::RunUntilIdle();
  int libraries = 0;
  for (POSITION p = app_->symbolTemplate->GetFirstDocPosition(); p; ++libraries) app_->symbolTemplate->GetNextDoc(p);
  EXPECT_EQ(libraries, 1);
}

// File > Import... needs the translator library: it is looked for beside
// the program, in the Windows directory and on PATH, never in the current
// directory, which follows the designs opened.
TEST_F(DrevnaAppTest, TheTranslatorLibraryCountsBesideTheProgramOrOnThePathButNotInTheCurrentDirectory) {
  struct Case {
    const char* placed;  // where the library file lies
    bool importStays;
  };
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH: a directory of the test's, a relative entry naming the current
  // directory, and the system's own.
  setenv("PATH", (dir_.host("onpath") + ":.:" + oldPath).c_str(), 1);
  for (const Case c : {Case{"prog/vn2kstv.dll", true}, Case{"work/vn2kstv.dll", false}, Case{nullptr, false},
                       Case{"windows/vn2kstv.dll", true}, Case{"onpath/vn2kstv.dll", true}}) {
    for (const char* place : {"prog/vn2kstv.dll", "work/vn2kstv.dll", "windows/vn2kstv.dll", "onpath/vn2kstv.dll"})
      std::remove(dir_.host(place).c_str());
    if (c.placed) dir_.write(c.placed, "library");
    KernelSetModuleFileName(dir_.win("prog/drevna").c_str());
    ASSERT_TRUE(Start({"demo.sch"}));
    EXPECT_EQ(app_->IsImportAvailable(), c.importStays) << (c.placed ? c.placed : "none");
    // The schematic window's menu is the frame's now.
    const UINT state = GetMenuState(GetMenu(app_->mainFrame->m_hWnd), ID_DREVNA_IMPORT, MF_BYCOMMAND);
    EXPECT_EQ(state != static_cast<UINT>(-1), c.importStays) << (c.placed ? c.placed : "none");
    Stop();
    KernelSetModuleFileName(nullptr);
    if (c.placed) std::remove(dir_.host(c.placed).c_str());
  }
  setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(DrevnaAppTest, AMissingIniFileIsNamedInAWarningAndTheSuiteFileIsUsed) {
  td::ClearMessageBoxLog();
  // A bare name lives in the Windows directory, as every ini file does.
  ASSERT_TRUE(Start({"/imissing.ini"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(dir_.win("windows/missing.ini")), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(std::string(app_->GetIniFile()), "kstv.ini");
}

TEST_F(DrevnaAppTest, TheMainFrameAnswersTheStartUpProbeWithTheMessagesNumber) {
  ASSERT_TRUE(Start({}));
  const UINT message = TornvikMessage();
  EXPECT_EQ(static_cast<UINT>(app_->mainFrame->SendMessage(message, 0, 0)), message);
  // A second copy on the same desktop finds it and ends at once without a
  // window of its own.
  const std::vector<HWND> windowsBefore = td::FindWindows(nullptr, nullptr);
  // Its probe is answered here, by this process's frame, while it runs. The
  // run is bounded (a loaded machine may start it late), so the thread that
  // runs it always ends and is joined before anything is checked.
  constexpr int kRunLimitMs = 120000;
  int exitCode = -1;
  std::string out;
  std::atomic<bool> done{false};
  std::thread second([&] {
    exitCode =
        kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/drevna", "demo.sch"}, &out, true, kRunLimitMs);
    done = true;
  });
  td::WaitUntil([&] { return done.load(); }, kRunLimitMs + 10000);
  second.join();
  ASSERT_NE(exitCode, -1) << "the second copy did not end within " << kRunLimitMs / 1000 << " s\n" << out;
  EXPECT_EQ(exitCode, 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(td::FindWindows(nullptr, nullptr), windowsBefore);
  EXPECT_EQ(SchematicDocuments().size(), 1u);
}

// A frame made on another desktop than the program's first one (as every
// test of this process makes its own) answers that desktop's number for
// the probe, where the same name has another number.
TEST_F(DrevnaAppTest, AFrameOnAnotherDesktopAnswersThatDesktopsProbeNumber) {
  ASSERT_TRUE(Start({}));
  const UINT first = RegisterWindowMessage("WM_TORNVIK");
  Stop();
  kstv::testing::TestDir other;
  setenv("KSTV_DESKTOP", other.host("desktop").c_str(), 1);
  DesktopReset();
  // The name comes later on this desktop: it gets another number.
  RegisterWindowMessage("an earlier name");
  RegisterWindowMessage("another earlier name");
  const UINT second = RegisterWindowMessage("WM_TORNVIK");
  ASSERT_NE(second, first);
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(static_cast<UINT>(app_->mainFrame->SendMessage(second, 0, 0)), second);
  Stop();
}

// The test program's keeper of the state between tests: a setting and the
// desktop variable a test changed are back at the test's end.
TEST_F(DrevnaAppTest, TheStateAChangedTestLeavesIsPutBackAtItsEnd) {
  drevna_program::TestStateKeeper keeper;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string desktop = std::getenv("KSTV_DESKTOP");
  const char* display = std::getenv("DISPLAY");
  const std::string displayBefore = display ? display : "<unset>";
  const int autoSave = g_autoSaveMinutes.m_value, changed = g_autoSaveMinutes.m_changed;
  keeper.OnTestStart(*info);
  g_autoSaveMinutes.m_value = autoSave + 5;
  g_autoSaveMinutes.m_changed = !changed;
  setenv("KSTV_DESKTOP", "/nowhere", 1);
  setenv("DISPLAY", ":99", 1);
  keeper.OnTestEnd(*info);
  EXPECT_EQ(g_autoSaveMinutes.m_value, autoSave);
  EXPECT_EQ(g_autoSaveMinutes.m_changed, changed);
  EXPECT_EQ(std::string(std::getenv("KSTV_DESKTOP")), desktop);
  display = std::getenv("DISPLAY");
  EXPECT_EQ(display ? display : "<unset>", displayBefore);
}

// The program itself with the real hub on a desktop of the test's own: the
// first copy shows the design, a second copy given the same file ends at
// once and adds no window.
TEST_F(DrevnaAppTest, ASecondProgramEndsAtOnceWhileTheFirstRuns) {
  kstv::testing::ChildProcesses children;
  unsetenv("PARENT");
  ASSERT_GT(children.Spawn({kstv::testing::BinaryDir() + "/bin/quenta"}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  ASSERT_GT(children.Spawn({kstv::testing::BinaryDir() + "/bin/drevna", "/i", dir_.win("windows/kstv.ini"),
                            "demo.sch"}),
            0);
  ASSERT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "Kestrava Tornvik - [demo.sch]").empty(); }, 60000))
      << "the first program's frame did not show the design";
  const std::vector<HWND> windowsBefore = td::FindWindows(nullptr, nullptr);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/drevna", "demo.sch"}, &out, true), 0)
      << out;
  EXPECT_EQ(td::FindWindows(nullptr, nullptr), windowsBefore);
  EXPECT_EQ(td::FindWindows(nullptr, "demo.sch").size(), 1u);
  drevna_program::EndViewerOfDesktop();
  children.EndAll();
}

TEST_F(DrevnaAppTest, WindowNewOnAOnePageDesignNumbersTheWindows) {
  ASSERT_TRUE(Start({"demo.sch"}));
  CDocument* doc = SchematicDocuments().at(0);
  ASSERT_EQ(FrameTitles(doc), (std::vector<std::string>{"demo.sch"}));
  app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_WINDOW_NEW, 0);
  td::RunUntilIdle();
  EXPECT_EQ(FrameTitles(doc), (std::vector<std::string>{"demo.sch:1", "demo.sch:2"}));
}

TEST_F(DrevnaAppTest, WindowsOnOnePageOfALongerDesignAreNumberedPerPage) {
  ASSERT_TRUE(Start({"three_pages.sch"}));
  CDocument* doc = SchematicDocuments().at(0);
  CDrevnaView* first = app_->GetActiveSchematicView();
  ASSERT_NE(first, nullptr);
  app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_WINDOW_NEW, 0);
  td::RunUntilIdle();
  // The new window shows page 1 as well; it goes to page 2.
  CDrevnaView* second = app_->GetActiveSchematicView();
  ASSERT_NE(second, first);
  CPageEditContext* context = second->GetPageContext();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(context->pageNumber, 1);
  CSchPage* page2 = nullptr;
  ASSERT_EQ(context->shownSchematic->GetPage(2, &page2, 0), 0);
  context->pageNumber = 2;
  context->currentPage = page2;
  app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_WINDOW_NEW, 0);
  td::RunUntilIdle();
  CDrevnaView* third = app_->GetActiveSchematicView();
  ASSERT_NE(third, second);
  ASSERT_EQ(third->GetPageNumber(), 2);
  CSchematic* design = context->shownSchematic;
  EXPECT_EQ(app_->GetWindowIndex(first->GetEditWindow(), design, 1), 0);
  EXPECT_EQ(app_->GetWindowIndex(second->GetEditWindow(), design, 2), 1);
  EXPECT_EQ(app_->GetWindowIndex(third->GetEditWindow(), design, 2), 2);
  EXPECT_EQ(app_->GetWindowIndex(third->GetEditWindow(), design, 0), 3);
  EXPECT_EQ(app_->CountViews(design, 0), 3);
  EXPECT_EQ(app_->CountViews(design, 2), 2);
  EXPECT_EQ(app_->CountViews(design, -1), 0);
  // The default name of a design is its document's title; "new1" for a
  // design no document stands for.
  EXPECT_EQ(app_->DefaultDesignName(design), "three_pages.sch");
  EXPECT_EQ(app_->DefaultDesignName(nullptr), "new1");
  EXPECT_EQ(FrameTitles(doc),
            (std::vector<std::string>{"three_pages.sch", "three_pages.sch:1", "three_pages.sch:2"}));
}

TEST_F(DrevnaAppTest, TheStatusBarShowsThePointerAndTheLastCommandsMenuText) {
  ASSERT_TRUE(Start({}));
  CMainStatusBar* bar = app_->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->coordinates, "   0.00,  0.00");
  // Hundredths of the unit; a negative value shows as 0.
  bar->SetCoordinates(1234, -5);
  EXPECT_EQ(bar->coordinates, "  12.34,  0.00");
  EXPECT_EQ(std::string(static_cast<const char*>(bar->GetPaneText(0))), "  12.34,  0.00");
  // The schematic window's menu names the command, without its '&' and its
  // shortcut.
  app_->ShowCommandName(57643);
  EXPECT_EQ(bar->command, "Undo");
  EXPECT_EQ(std::string(static_cast<const char*>(bar->GetPaneText(2))), "Cmd: Undo");
  bar->SetPrompt("Pick a point");
  EXPECT_EQ(std::string(static_cast<const char*>(bar->GetPaneText(1))), "Pick a point");
}

// Positions as Python's "  %2d.%2.2d, %2d.%2.2d" % (12, 34, 0, 5) and
// % (0, 0, 2, 50) print them; the menu help a frame sets as the bar's text
// stands in for the prompt until the idle text comes back.
TEST_F(DrevnaAppTest, TheStatusBarShowsMenuHelpUntilTheIdleTextAndItsPaneUpdates) {
  ASSERT_TRUE(Start({}));
  CMainStatusBar* bar = app_->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  auto pane = [bar](int i) { return std::string(static_cast<const char*>(bar->GetPaneText(i))); };
  EXPECT_EQ(bar->visible, 1);
  EXPECT_EQ(bar->messageShown, 0);
  EXPECT_EQ(bar->coordinatesOn, 1);
  EXPECT_EQ(bar->idleText, "For Help, Press F1");
  EXPECT_EQ(bar->commandFormat, "Cmd: %s");
  bar->SetCoordinates(1234, 5);
  EXPECT_EQ(pane(0), "  12.34,  0.05");
  bar->SetCoordinates(-7, 250);
  EXPECT_EQ(pane(0), "   0.00,  2.50");
  bar->SetPrompt("Pick a point");
  bar->SetPrompt(nullptr);
  EXPECT_EQ(pane(1), "");
  bar->SetPromptId(61447);
  EXPECT_EQ(bar->prompt, "Cmd: %s");
  bar->SetPrompt("Pick a point");

  // Menu help replaces the prompt, also across an idle update.
  bar->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Zoom in on the point"));
  EXPECT_EQ(bar->messageShown, 1);
  EXPECT_EQ(pane(1), "Zoom in on the point");
  bar->OnUpdateCmdUI(app_->mainFrame, FALSE);
  EXPECT_EQ(pane(1), "Zoom in on the point");
  // The idle text brings the prompt back at the next update.
  bar->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("For Help, Press F1"));
  EXPECT_EQ(bar->messageShown, 0);
  bar->OnUpdateCmdUI(app_->mainFrame, FALSE);
  EXPECT_EQ(pane(1), "Pick a point");
  bar->SendMessage(WM_SETTEXT, 0, 0);
  EXPECT_EQ(bar->messageShown, 0);

  // With the position switched off its pane is empty; the command pane
  // follows the last command.
  bar->command = "Save";
  bar->coordinatesOn = 0;
  bar->OnUpdateCmdUI(app_->mainFrame, FALSE);
  EXPECT_EQ(pane(0), "");
  EXPECT_EQ(pane(2), "Cmd: Save");
  bar->coordinatesOn = 1;
  bar->OnUpdateCmdUI(app_->mainFrame, FALSE);
  EXPECT_EQ(pane(0), "   0.00,  2.50");
}

// The frame is told of the highlighted menu item as the menus tell it
// (WM_MENUSELECT: the item's id and flags, the menu): a layout command's
// prompt stands in the prompt pane; the Tools popup itself, an item without
// a prompt and the menus' closing give the idle text, after which the
// tool's prompt comes back at the next idle update.
TEST_F(DrevnaAppTest, AHighlightedLayoutCommandShowsItsPromptUntilTheMenusClose) {
  ASSERT_TRUE(Start({}));
  CMainStatusBar* bar = app_->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  const HWND frame = app_->mainFrame->m_hWnd;
  auto pane = [bar] { return std::string(static_cast<const char*>(bar->GetPaneText(1))); };
  const HMENU menuBar = GetMenu(frame);
  HMENU tools = nullptr;
  int toolsAt = -1;
  for (int i = 0; i < GetMenuItemCount(menuBar); ++i) {
    char text[64] = "";
    GetMenuString(menuBar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (std::string(text) == "&Tools") tools = GetSubMenu(menuBar, toolsAt = i);
  }
  ASSERT_NE(tools, nullptr);
  auto select = [&](UINT item, UINT flags, HMENU menu) {
    SendMessage(frame, WM_MENUSELECT, static_cast<WPARAM>(item | (flags << 16)), reinterpret_cast<LPARAM>(menu));
  };
  auto idleUpdate = [&] { SendIdleUpdate(app_->mainFrame); };
  bar->SetPrompt("Pick a point");

  const struct {
    UINT id;
    const char* prompt;
  } layout[] = {{32852, "Update schematic with backward ECO from the layout editor"},
                {32853, "Change the layout editor setup"},
                {32854, "Display the layout netlist"},
                {32855, "Display the package definition of the selected item(s)"}};
  select(static_cast<UINT>(toolsAt), MF_POPUP | MF_HILITE | MF_MOUSESELECT, menuBar);
  EXPECT_EQ(bar->messageShown, 0);
  EXPECT_EQ(pane(), "Pick a point");
  for (const auto& item : layout) {
    select(item.id, MF_HILITE | MF_MOUSESELECT, tools);
    EXPECT_EQ(bar->messageShown, 1) << item.id;
    EXPECT_EQ(pane(), item.prompt);
    idleUpdate();
    EXPECT_EQ(pane(), item.prompt) << "the idle update took the prompt of " << item.id << " away";
  }

  // Run Layout Editor has no prompt of its own: the idle text, and the
  // tool's prompt at the next update.
  select(32851, MF_HILITE | MF_MOUSESELECT, tools);
  EXPECT_EQ(bar->messageShown, 0);
  idleUpdate();
  EXPECT_EQ(pane(), "Pick a point");

  // The menus closing: the idle text, then the prompt again.
  select(32852, MF_HILITE, tools);
  ASSERT_EQ(pane(), "Update schematic with backward ECO from the layout editor");
  select(0, 0xFFFF, nullptr);
  EXPECT_EQ(bar->messageShown, 0);
  idleUpdate();
  EXPECT_EQ(pane(), "Pick a point");

  // The test driver's walk to an item (Status Bar, whose prompt is the
  // program's own) ends the same way; twice, to show the bar again.
  for (int twice = 0; twice < 2; ++twice) {
    ASSERT_TRUE(td::PickMenuCommand(frame, ID_VIEW_STATUS_BAR));
    EXPECT_EQ(bar->messageShown, 0);
    EXPECT_EQ(bar->message, "Show or hide the status bar");
    td::RunUntilIdle();
  }
  EXPECT_EQ(bar->visible, 1);
  idleUpdate();
  EXPECT_EQ(pane(), "Pick a point");
}

// The window's own commands have no prompts: the editor keeps other texts
// at their ids (Move's is the "Graphics Propert&ies..." item text), and
// highlighting Move in the window menu gives the idle text, after which
// the tool's prompt comes back, as for any item without a prompt.
TEST_F(DrevnaAppTest, TheWindowMenusCommandsShowNoTextOfTheEditorAsAPrompt) {
  ASSERT_TRUE(Start({}));
  CMainStatusBar* bar = app_->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  const HWND frame = app_->mainFrame->m_hWnd;
  const HMENU system = GetSystemMenu(frame, FALSE);
  ASSERT_NE(system, nullptr);
  char stored[128] = "";
  ASSERT_GT(LoadString(nullptr, SC_MOVE, stored, sizeof stored), 0) << "the editor holds a text at Move's id";
  auto pane = [bar] { return std::string(static_cast<const char*>(bar->GetPaneText(1))); };
  bar->SetPrompt("Pick a point");
  for (UINT flags : {MF_SYSMENU | MF_HILITE, MF_HILITE}) {
    SendMessage(frame, WM_MENUSELECT, static_cast<WPARAM>(SC_MOVE | (flags << 16)), reinterpret_cast<LPARAM>(system));
    EXPECT_EQ(bar->messageShown, 0) << flags;
    EXPECT_NE(pane(), stored) << flags;
    SendIdleUpdate(app_->mainFrame);
    EXPECT_EQ(pane(), "Pick a point") << flags;
    SendMessage(frame, WM_MENUSELECT, static_cast<WPARAM>(0xFFFFu << 16), 0);
  }
}

// Browse Netlist and the board editor's back-annotation log on the
// start-up schematic, which was never saved: nothing happens, no program
// is started and no box is shown. Once the window shows a design read from
// its file, both act: the text editor (a program that does not exist) is
// started on the layout netlist, and the missing log is named.
TEST_F(DrevnaAppTest, LayoutFilesOfADesignNeverSavedAreNotOpened) {
  dir_.write("windows/kstv.ini",
             "[Tornvik]\nLAYOUTFORMAT=TRAZELON\n[KESTRAVA]\nINKVARETCMD=no-such-editor\n"
             "[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\n");
  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(app_->IsStartupDocument());
  constexpr UINT kBrowseNetlist = 32854;
  constexpr UINT kBrowseLog = 33018;
  td::ClearMessageBoxLog();
  for (UINT id : {kBrowseNetlist, kBrowseLog}) {
    app_->mainFrame->SendMessage(WM_COMMAND, id, 0);
    td::RunUntilIdle();
    EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{}) << id;
  }

  app_->OpenDocumentFile("demo.sch");
  td::RunUntilIdle();
  ASSERT_FALSE(app_->IsStartupDocument());
  const struct {
    UINT id;
    std::string box;
  } acting[] = {{kBrowseNetlist, "Can't find file: \"no-such-editor\""},
                {kBrowseLog, "Back annotation log not found: " + dir_.win("work/demo.blg")}};
  for (const auto& c : acting) {
    td::ClearMessageBoxLog();
    app_->mainFrame->SendMessage(WM_COMMAND, c.id, 0);
    td::RunUntilIdle();
    ASSERT_EQ(td::MessageBoxLog().size(), 1u) << c.id;
    EXPECT_NE(td::MessageBoxLog()[0].find(c.box), std::string::npos) << td::MessageBoxLog()[0];
  }
}

// Space and Delete typed into an edit field reach the field instead of the
// shortcuts for Repeat and Delete; elsewhere the shortcuts take them.
TEST_F(DrevnaAppTest, SpaceAndDeleteInAnEditFieldAreNotShortcuts) {
  ASSERT_TRUE(Start({}));
  // A plain edit field, and the rich edit a text box is typed into (a
  // child of the view, as the text box's editor is).
  HWND view = app_->GetActiveSchematicView()->m_hWnd;
  ASSERT_TRUE(InitCommonControls());
  const struct {
    const char* windowClass;
    HWND parent;
  } fields[] = {{"Edit", app_->mainFrame->m_hWnd}, {RICHEDIT_CLASS, view}};
  for (const auto& field : fields) {
    HWND edit = CreateWindow(field.windowClass, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 100, 20, field.parent,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr) << field.windowClass;
    SetFocus(edit);
    for (WPARAM key : {static_cast<WPARAM>(VK_SPACE), static_cast<WPARAM>(VK_DELETE)}) {
      MSG msg{edit, WM_KEYDOWN, key, 0, 0, {0, 0}};
      EXPECT_FALSE(app_->PreTranslateMessage(&msg)) << field.windowClass << " " << key;
    }
    DestroyWindow(edit);
  }
  // The view's window has the focus: Space is Draw > Repeat's shortcut.
  SetFocus(view);
  MSG space{view, WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
  EXPECT_TRUE(app_->PreTranslateMessage(&space));
}

// The text box's editor over the view takes its own shortcut keys before
// the schematic window's (Ctrl+Z there undoes the last schematic step).
TEST_F(DrevnaAppTest, TheTextBoxEditorsShortcutsComeBeforeTheWindowsOwn) {
  ASSERT_TRUE(Start({}));
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CTextBoxEditor editor(RECT{10, 10, 200, 80}, view, FALSE);
  LOGFONT font{};
  font.lfHeight = -12;
  std::strcpy(font.lfFaceName, "Liberation Sans");
  editor.BeginEdit(RGB(255, 255, 255), font, RGB(0, 0, 0), 0, 0);
  for (char c : std::string("ab")) editor.SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  CString text;
  editor.GetWindowText(text);
  ASSERT_STREQ(text.c_str(), "ab");
  // Ctrl+Z queued as the keyboard queues it and taken by the program's own
  // loop, so the key state says Control is held when Z comes.
  td::SendKeyChord(editor.m_hWnd, 'Z', 0, FCONTROL);
  MSG peek;
  for (int i = 0; i < 100000 && PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE) && app_->PumpMessage(); ++i) {
  }
  editor.GetWindowText(text);
  EXPECT_STREQ(text.c_str(), "");
}

// A repeatable command becomes the window's last command, named in the
// status bar; Repeat runs it again with the repeat flag, which the command
// takes.
TEST_F(DrevnaAppTest, RepeatRunsTheLastRepeatableCommandAgain) {
  ASSERT_TRUE(Start({}));
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  const CommandRow* repeat = FindCommandRow(ID_DREVNA_REPEAT);
  ASSERT_NE(repeat, nullptr);
  EXPECT_FALSE(CommandEnabled(*repeat, *view)) << "nothing to repeat yet";
  constexpr UINT kZoomIn = 5122;
  app_->mainFrame->SendMessage(WM_COMMAND, kZoomIn, 0);
  td::RunUntilIdle();
  EXPECT_EQ(context->lastCommand, static_cast<int>(kZoomIn));
  // The item of View > Zoom is "&In\tCtrl+I".
  EXPECT_EQ(app_->GetStatusBar()->command, "In");
  EXPECT_TRUE(CommandEnabled(*repeat, *view));
  app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_REPEAT, 0);
  EXPECT_TRUE(view->repeat) << "set until the posted command runs";
  td::RunUntilIdle();
  EXPECT_FALSE(view->repeat) << "the zoom took the flag";
  EXPECT_EQ(context->lastCommand, static_cast<int>(kZoomIn));
}

TEST_F(DrevnaAppTest, CommandsThatCannotActNowAreOff) {
  ASSERT_TRUE(Start({}));
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetPageContext(), nullptr);
  // Undo on a fresh page, Cut with nothing selected, Paste with an empty
  // buffer, Pop at the top of the hierarchy.
  for (UINT id : {57643u, 57635u, 57637u, ID_DREVNA_POP}) {
    const CommandRow* row = FindCommandRow(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_FALSE(CommandEnabled(*row, *view)) << id;
  }
  // Drawing while a design is shown as an instance.
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context->shownSchematic, nullptr);
  const CommandRow* selectAll = FindCommandRow(57642);
  ASSERT_NE(selectAll, nullptr);
  EXPECT_TRUE(CommandEnabled(*selectAll, *view));
  context->shownSchematic->instanceView = 1;
  int drawingRows = 0;
  int count = 0;
  const CommandRow* rows = CommandRows(&count);
  for (int i = 0; i < count; ++i) {
    if (rows[i].rule != EnableRule::Definition) continue;
    ++drawingRows;
    EXPECT_FALSE(CommandEnabled(rows[i], *view)) << rows[i].id;
  }
  EXPECT_GT(drawingRows, 0);
  context->shownSchematic->instanceView = 0;
}

TEST_F(DrevnaAppTest, ExitWritesOnlyTheChangedSettings) {
  dir_.write("windows/kstv.ini", "[Tornvik]\nautoPan=ON\nAUTOSAVE=10\n[Other]\nkey=1\n");
  ASSERT_TRUE(Start({}));
  ASSERT_TRUE(g_autoPan.m_value);
  g_autoPan.m_value = 0;
  g_autoPan.m_changed = 1;
  Stop();
  // Read back by Python's own ini reader: the flipped key changed, no key
  // that was not there before was added.
  std::string out;
  ASSERT_EQ(drevna_program::ReadIniSections(dir_, "windows/kstv.ini", {"Tornvik", "Other"}, &out), 0) << out;
  EXPECT_EQ(out, "[('AUTOSAVE', '10'), ('autoPan', 'OFF')]\n[('key', '1')]\n");
}

// ---- windows on pages, designs and sub-designs ----

TEST_F(DrevnaAppTest, APageWindowJoinsItsDesignsDocumentAndMissingPagesGiveWayToTheNearestLowerOne) {
  ASSERT_TRUE(Start({"three_pages.sch"}));
  CDrevnaView* first = app_->GetActiveSchematicView();
  ASSERT_NE(first, nullptr);
  CPageEditContext* context = first->GetPageContext();
  ASSERT_NE(context, nullptr);
  CSchematic* design = context->shownSchematic;
  ASSERT_NE(design, nullptr);
  ASSERT_EQ(design->GetPageCount(), 3);
  // A further window on the design joins its document: no second document.
  CEditWindow* window = app_->OpenPageWindow(context, nullptr, nullptr, nullptr);
  td::RunUntilIdle();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(SchematicDocuments().size(), 1u);
  EXPECT_EQ(app_->CountViews(design), 2);
  EXPECT_EQ(app_->IsOpenEditWindow(window), window);
  CPageEditContext* second = window->GetPageContext();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->shownSchematic, design);
  // Pages 5 and 3 asked for: 5 does not exist, so that window goes down to
  // page 3 (the design's last); the window on page 1 stays.
  second->pageNumber = 5;
  second->currentPage = nullptr;
  EXPECT_EQ(app_->ReseatPageWindows(design), 0);
  EXPECT_EQ(second->pageNumber, 3);
  EXPECT_NE(second->currentPage, nullptr);
  EXPECT_EQ(context->pageNumber, 1);
  // Without a design or its document there is nothing to reseat.
  EXPECT_EQ(app_->ReseatPageWindows(nullptr), 1);
  // A page context of its own is needed.
  EXPECT_EQ(app_->OpenPageWindow(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(DrevnaAppTest, SelectionsOfADesignsWindowsAreClearedAndRevalidated) {
  ASSERT_TRUE(Start({"demo.sch"}));
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  CSchematic* design = context->shownSchematic;
  // A view of the design (and of its page): cleared, 0.
  EXPECT_EQ(app_->ClearSelectionsOfDesign(design, nullptr), 0);
  EXPECT_EQ(app_->ClearSelectionsOfDesign(design, context->currentPage), 0);
  // No view shows a design without a document, nor another page: 1.
  EXPECT_EQ(app_->ClearSelectionsOfDesign(nullptr, nullptr), 1);
  CSchPage other;
  EXPECT_EQ(app_->ClearSelectionsOfDesign(design, &other), 1);
  EXPECT_EQ(app_->RemoveDeletedFromSelections(design, context->currentPage), 0);
  EXPECT_EQ(app_->RemoveDeletedFromSelections(design, nullptr), 1);
  EXPECT_EQ(app_->RemoveDeletedFromSelections(nullptr, context->currentPage), 1);
}

TEST_F(DrevnaAppTest, AnUntouchedUntitledWindowTakesTheDesignElseANewWindowOpens) {
  ASSERT_TRUE(Start({}));
  CEditWindow* startWindow = app_->GetActiveViewEditWindow();
  ASSERT_NE(startWindow, nullptr);
  // The empty start-up schematic takes the file into its own window.
  EXPECT_EQ(app_->OpenDesignWindow(nullptr, nullptr, "demo.sch"), startWindow);
  td::RunUntilIdle();
  ASSERT_EQ(SchematicDocuments().size(), 1u);
  CPageEditContext* context = startWindow->GetPageContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->shownSchematic, nullptr);
  EXPECT_NE(std::string(context->shownSchematic->GetPathName().GetFullPath()).find("demo.sch"), std::string::npos);
  EXPECT_EQ(dynamic_cast<CDrevnaDoc*>(SchematicDocuments()[0])->design, context->shownSchematic);
  // A window with a design file of its own is kept: a new window opens.
  EXPECT_EQ(app_->OpenDesignWindow(nullptr, nullptr, "three_pages.sch"), nullptr);
  td::RunUntilIdle();
  EXPECT_EQ(SchematicDocuments().size(), 2u);
  // The checkpoint command's opening: a new window on the file, answered.
  dir_.write("work/demo_copy.sch", ReadSource("examples/designs/demo.sch"));
  CEditWindow* opened = app_->OpenDesignInNewWindow(dir_.win("work/demo_copy.sch").c_str());
  td::RunUntilIdle();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(app_->GetActiveViewEditWindow(), opened);
  EXPECT_EQ(SchematicDocuments().size(), 3u);
}

TEST_F(DrevnaAppTest, ChildWindowsAndDesignsNeedAWindowTreeNode) {
  ASSERT_TRUE(Start({"demo.sch"}));
  CEditWindow* window = app_->GetActiveViewEditWindow();
  ASSERT_NE(window, nullptr);
  CSchematic* design = window->GetPageContext()->shownSchematic;
  // Nothing was pushed from this window: no tree, no node.
  EXPECT_EQ(app_->CloseChildWindows(nullptr, 0), -1);
  EXPECT_EQ(app_->CloseChildWindows(window, 0), -1);
  CPtrDList designs;
  EXPECT_EQ(app_->CollectChildDesigns(nullptr, &designs), -1);
  EXPECT_EQ(app_->CollectChildDesigns(design, &designs), 0);
  EXPECT_EQ(designs.GetCount(), 0);
  // A sub-design window needs a node, a file and a parent.
  EXPECT_EQ(app_->OpenSubDesignWindow(nullptr, nullptr, design), nullptr);
  EXPECT_EQ(SchematicDocuments().size(), 1u);
}

// ---- the start-up services ----

TEST_F(DrevnaAppTest, TheServicesStartInOrderAndEndAtExit) {
  ASSERT_TRUE(Start({}));
  CDrevnaApp::Contents* contents = app_->GetContents();
  EXPECT_NE(contents->cursorSet, nullptr);
  EXPECT_EQ(CursorShapeTable::Instance(), contents->cursorSet);
  // Start-up over, the wait cursor gave way to the arrow.
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  EXPECT_NE(contents->modelessDialogs, nullptr);
  EXPECT_NE(contents->progress, nullptr);
  EXPECT_NE(contents->autoPan, nullptr);
  EXPECT_NE(GetAppEnv(), nullptr);
  // The object code reports through the program's reporter.
  EXPECT_EQ(CHierTree::GetReporter(), &SchDiagReporter());
  CDiagReporter* previous = CSymbolInstance::SetReporter(nullptr);
  EXPECT_EQ(previous, &SchDiagReporter());
  CSymbolInstance::SetReporter(previous);
  // No hub runs here: the program could not register and goes without a
  // message-viewer client (nothing could reach a viewer), telling nobody.
  EXPECT_EQ(app_->GetContents()->ipcClient->InstanceNameLength(), 0);
  EXPECT_EQ(app_->GetViewerClient(), nullptr);
  for (const std::string& box : td::MessageBoxLog())
    EXPECT_EQ(box.find("Can't access Message Window"), std::string::npos) << box;
  // The texts the object code reports with are in the program's tables.
  for (UINT id : {2463u, 2500u, 2801u, 2814u, 2823u, 2882u, 2893u, 2941u}) {
    char text[256] = "";
    EXPECT_GT(LoadString(nullptr, id, text, sizeof text), 0) << id;
  }
  Stop();
  EXPECT_EQ(CursorShapeTable::Instance(), nullptr);
  EXPECT_EQ(CHierTree::GetReporter(), nullptr);
  EXPECT_EQ(GetAppEnv(), nullptr);
}

TEST_F(DrevnaAppTest, ANewDesignIsKnownByItsDocumentsTitle) {
  ASSERT_TRUE(Start({}));
  auto* doc = dynamic_cast<CDrevnaDoc*>(SchematicDocuments().at(0));
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->design, nullptr);
  // The document string's new-file name "Schematic" with the first number.
  EXPECT_EQ(std::string(doc->GetTitle()), "Schematic1");
  char name[256] = "";
  app_->GetDesignName(doc->design, name, sizeof name);
  EXPECT_EQ(std::string(name), "Schematic1");
  // Once it has a file, the file names it.
  app_->OpenDocumentFile("demo.sch");
  td::RunUntilIdle();
  app_->GetDesignName(doc->design, name, sizeof name);
  EXPECT_EQ(std::string(name), dir_.win("work/demo.sch"));
}

// ---- File > Checkpoint... ----

// The dialog of the checkpoint library, run by the command on the current
// design: New asks to save the changed design first, and Yes has the
// callback save it before the checkpoint is made.
TEST_F(DrevnaAppTest, CheckpointNewSavesTheChangedDesignThroughTheCallback) {
  setenv("KSTV_LOG_DIALOGS", "1", 1);
  td::ClearDialogScripts();
  td::ClearMessageBoxLog();
  // A design of its own, without symbols (which this test has no libraries
  // for): the start-up schematic saved under a name.
  ASSERT_TRUE(Start({"/i", dir_.win("windows/kstv.ini")}));
  CEditWindow* window = app_->GetActiveViewEditWindow();
  ASSERT_NE(window, nullptr);
  CEditWindow::MakeCurrent(window);
  CPageEditContext* context = window->GetPageContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->currentPage, nullptr);
  const std::string design = dir_.win("work/plain.sch");
  // Never saved, the design has no checkpoints to make.
  EXPECT_FALSE(app_->CanCheckpoint());
  ASSERT_EQ(app_->SaveDesign(window, context->shownSchematic, design.c_str(), 0), 0);
  EXPECT_TRUE(app_->CanCheckpoint());
  ASSERT_FALSE(app_->DesignHasChanges(context->shownSchematic));
  // Saved under its new name, the design is found by it.
  ASSERT_EQ(GetSchematicList()->FindByName(design.c_str(), nullptr), context->shownSchematic);
  context->currentPage->SetModified(0);
  ASSERT_TRUE(app_->DesignHasChanges(context->shownSchematic));

  std::string title;
  int rows = -1;
  td::QueueDialogScript([&](HWND dlg) {
    title = GetText(dlg, 1006);
    // New: the save question takes Yes, then the options page and the
    // description take OK.
    td::QueueMessageBoxAnswer(IDYES);
    td::QueueDialogScript([](HWND options) { SendMessage(GetDlgItem(options, IDOK), BM_CLICK, 0, 0); });
    td::QueueDialogScript([](HWND describe) { SendMessage(GetDlgItem(describe, IDOK), BM_CLICK, 0, 0); });
    SendMessage(GetDlgItem(dlg, 1003), BM_CLICK, 0, 0);
    rows = static_cast<int>(SendMessage(GetDlgItem(dlg, 1000), LVM_GETITEMCOUNT, 0, 0));
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_CHECKPOINT, 0);
  td::RunUntilIdle();
  td::ClearDialogScripts();
  unsetenv("KSTV_LOG_DIALOGS");

  EXPECT_EQ(title, "Available CheckPoints for " + design + " : ");
  bool asked = false;
  for (const std::string& line : td::MessageBoxLog()) asked = asked || line.find(design) != std::string::npos;
  EXPECT_TRUE(asked) << "no save question names the design";
  // The callback's save (operation 4) wrote the page: nothing is changed now.
  EXPECT_FALSE(context->currentPage->IsModified());
  EXPECT_FALSE(app_->DesignHasChanges(context->shownSchematic));
  EXPECT_EQ(rows, 1);
}


// The dialog's Delete and Restore first have the callback close the design:
// in the program the document's own close asks nothing, so the callback
// asks the save question itself. Cancel keeps the design (4); No closes it
// and the current directory steps out of the design's folder ("..").
TEST_F(DrevnaAppTest, CheckpointCloseAsksBeforeAChangedDesignIsClosed) {
  td::ClearMessageBoxLog();
  ASSERT_TRUE(Start({"demo.sch"}));
  CEditWindow* window = app_->GetActiveViewEditWindow();
  ASSERT_NE(window, nullptr);
  CPageEditContext* context = window->GetPageContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->currentPage, nullptr);
  context->currentPage->SetModified(0);
  ASSERT_TRUE(app_->DesignHasChanges(context->shownSchematic));
  const std::string path = dir_.win("work/demo.sch");
  const std::string work = std::filesystem::weakly_canonical(dir_.host("work")).string();
  auto current = [] { return std::filesystem::weakly_canonical(std::filesystem::current_path()).string(); };
  ASSERT_EQ(current(), work);
  auto questions = [&] {
    int n = 0;
    for (const std::string& line : td::MessageBoxLog())
      n += line.find("Save all changes to " + path + "?") != std::string::npos;
    return n;
  };

  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(CDrevnaApp::CheckpointCallback(path.c_str(), CheckPointHostClose, nullptr), 4);
  td::RunUntilIdle();
  EXPECT_EQ(questions(), 1);
  EXPECT_NE(GetSchematicList()->FindByName(path.c_str(), nullptr), nullptr);
  EXPECT_EQ(SchematicDocuments().size(), 1u);
  EXPECT_EQ(current(), work);

  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(CDrevnaApp::CheckpointCallback(path.c_str(), CheckPointHostClose, nullptr), 0);
  td::RunUntilIdle();
  EXPECT_EQ(questions(), 2);
  EXPECT_EQ(GetSchematicList()->FindByName(path.c_str(), nullptr), nullptr);
  EXPECT_TRUE(SchematicDocuments().empty());
  EXPECT_EQ(current(), std::filesystem::path(work).parent_path().string());
  // Not saved: the file on disk is still the example's.
  EXPECT_EQ(dir_.read("work/demo.sch"), ReadSource("examples/designs/demo.sch"));
}

// Two windows on the one page of demo.sch with the same part selected in
// both: Rotate in the first rebuilds the part, and the second window's
// selection follows it to the page's new object (one the page's part list
// holds), not the replaced one.
TEST_F(DrevnaAppTest, ASecondWindowsSelectionFollowsAnEditInTheFirst) {
  dir_.write("work/local.slb", ReadSource("examples/designs/local.slb"));
  ASSERT_TRUE(Start({"demo.sch"}));
  CDrevnaView* first = app_->GetActiveSchematicView();
  ASSERT_NE(first, nullptr);
  app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_WINDOW_NEW, 0);
  td::RunUntilIdle();
  CDrevnaView* second = app_->GetActiveSchematicView();
  ASSERT_NE(second, first);
  CPageEditContext* one = first->GetPageContext();
  CPageEditContext* two = second->GetPageContext();
  ASSERT_TRUE(one && two);
  // Page 2 in both, where the parts stand clear of the page's edges.
  CSchPage* page = nullptr;
  ASSERT_EQ(one->shownSchematic->GetPage(2, &page, 0), 0);
  for (CPageEditContext* c : {one, two}) {
    c->pageNumber = 2;
    c->currentPage = page;
  }
  CObjFilterIter parts(page->GetPartList(), 1);
  CSchObject* part = parts.First();
  ASSERT_NE(part, nullptr);
  one->selection.Add(part, 0);
  two->selection.Add(part, 0);
  app_->ActivateEditWindow(first->GetEditWindow());
  td::RunUntilIdle();
  ASSERT_EQ(app_->GetActiveSchematicView(), first);
  app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_ROTATE, 0);
  td::RunUntilIdle();
  auto onPage = [page](void* object) {
    CObjFilterIter it(page->GetPartList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next())
      if (o == object) return true;
    return false;
  };
  ASSERT_EQ(one->selection.objects.GetCount(), 1);
  void* rotated = one->selection.objects.GetHead()->data;
  ASSERT_NE(rotated, static_cast<void*>(part)) << "the rotation did not rebuild the part";
  EXPECT_TRUE(onPage(rotated));
  EXPECT_FALSE(onPage(part));
  ASSERT_EQ(two->selection.objects.GetCount(), 1);
  EXPECT_EQ(two->selection.objects.GetHead()->data, rotated);
  // Undo in the first window brings the part back: the second follows.
  app_->mainFrame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
  td::RunUntilIdle();
  ASSERT_TRUE(onPage(part));
  ASSERT_EQ(two->selection.objects.GetCount(), 1);
  EXPECT_EQ(two->selection.objects.GetHead()->data, static_cast<void*>(part));
  // Without a page or a window nothing is done.
  EXPECT_EQ(app_->SyncPageWindows(first->GetEditWindow(), nullptr), 1);
  EXPECT_EQ(app_->SyncPageWindows(nullptr, page), 1);
  EXPECT_EQ(app_->SyncPageWindows(first->GetEditWindow(), page), 0);
}

// Exit empties the program's clipboard of the schematic objects copied.
TEST_F(DrevnaAppTest, ExitEmptiesTheClipboardOfCopiedObjects) {
  dir_.write("work/local.slb", ReadSource("examples/designs/local.slb"));
  ASSERT_TRUE(Start({"demo.sch"}));
  CPageEditContext* context = app_->GetActiveSchematicView()->GetPageContext();
  ASSERT_NE(context, nullptr);
  CObjFilterIter parts(context->currentPage->GetPartList(), 1);
  ASSERT_NE(parts.First(), nullptr);
  context->selection.Add(parts.First(), 0);
  app_->mainFrame->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
  td::RunUntilIdle();
  ASSERT_FALSE(GetProgramClipboard().IsEmpty()) << "Copy put nothing on the clipboard";
  Stop();
  EXPECT_TRUE(GetProgramClipboard().IsEmpty());
}

// Window > New, then both windows closed: nothing of the design is left
// loaded, however many times the second window was loaded.
TEST_F(DrevnaAppTest, ClosingBothWindowsOfWindowNewUnloadsTheDesign) {
  ASSERT_TRUE(Start({"demo.sch"}));
  const std::string path = dir_.win("work/demo.sch");
  ASSERT_NE(GetSchematicList()->FindByFileName(path.c_str()), nullptr);
  app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_WINDOW_NEW, 0);
  td::RunUntilIdle();
  CDocument* doc = SchematicDocuments().at(0);
  std::vector<CFrameWnd*> frames;
  for (POSITION p = doc->GetFirstViewPosition(); p;) frames.push_back(doc->GetNextView(p)->GetParentFrame());
  ASSERT_EQ(frames.size(), 2u);
  for (CFrameWnd* frame : frames) {
    frame->SendMessage(WM_CLOSE, 0, 0);
    td::RunUntilIdle();
  }
  EXPECT_TRUE(SchematicDocuments().empty());
  EXPECT_EQ(GetSchematicList()->FindByFileName(path.c_str()), nullptr);
}

// The empty schematic at start-up is made before the configured libraries
// are loaded; once they are, its page gets the default title block (here
// CAP of the configured symbols.slb), as every later new page does, once.
TEST_F(DrevnaAppTest, TheStartUpSchematicGetsTheTitleBlockOfAConfiguredLibrary) {
  dir_.write("windows/kstv.ini", "[Tornvik]\ndfltTitleSym=CAP\n[KESTRAVA]\nLIBPATH=" + dir_.win("libs") +
                                     "\n[PART LIBS]\nLIB1=symbols.slb\n");
  dir_.write("libs/symbols.slb", ReadSource("examples/libraries/symbols.slb"));
  ASSERT_TRUE(Start({"/i", dir_.win("windows/kstv.ini")}));
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_TRUE(context && context->currentPage);
  std::vector<std::string> blocks;
  CObjFilterIter it(context->currentPage->GetTitleBlockList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) blocks.push_back(o->GetSymbol() ? o->GetSymbol()->GetName() : "?");
  EXPECT_EQ(blocks, (std::vector<std::string>{"CAP"}));
  EXPECT_FALSE(context->currentPage->IsModified());
}

// A design file dropped on the main window from the desktop opens as File
// > Open opens it: here into the untouched start-up window.
TEST_F(DrevnaAppTest, ADesignDroppedOnTheMainWindowOpens) {
  ASSERT_TRUE(Start({}));
  const std::string path = dir_.win("work/three_pages.sch");
  ASSERT_EQ(GetSchematicList()->FindByFileName(path.c_str()), nullptr);
  ASSERT_TRUE(kstv::window::PostFileDrop(app_->mainFrame->m_hWnd, POINT{10, 10}, {path}))
      << "the main window does not take dropped files";
  td::RunUntilIdle();
  EXPECT_NE(GetSchematicList()->FindByFileName(path.c_str()), nullptr);
  ASSERT_EQ(SchematicDocuments().size(), 1u);
  EXPECT_EQ(PathCompare(SchematicDocuments()[0]->GetPathName(), path.c_str()), 0)
      << static_cast<const char*>(SchematicDocuments()[0]->GetPathName());
}

// A long PATH loses none of its entries: the directory holding the
// translator library stands past the first 1023 characters of the search
// list (twelve absent directories of 100 characters each come first).
TEST_F(DrevnaAppTest, TheTranslatorLibraryIsFoundOnAPathLongerThanAThousandCharacters) {
  struct PathKept {
    std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
    ~PathKept() { setenv("PATH", old.c_str(), 1); }
  } kept;
  const std::string& oldPath = kept.old;
  std::string path;
  for (int i = 0; i < 12; ++i) path += "/absent" + std::to_string(i) + std::string(100 - 8 - 1, 'x') + ":";
  ASSERT_GT(path.size(), 1100u);
  path += dir_.host("onpath");
  setenv("PATH", (path + ":" + oldPath).c_str(), 1);
  dir_.write("onpath/vn2kstv.dll", "library");
  ASSERT_TRUE(Start({"demo.sch"}));
  EXPECT_TRUE(app_->IsImportAvailable());
  EXPECT_EQ(PathCompare(app_->FindTranslatorLibrary().c_str(), dir_.win("onpath/vn2kstv.dll").c_str()), 0)
      << app_->FindTranslatorLibrary();
}
}  // namespace drevna_app_test
}  // namespace
