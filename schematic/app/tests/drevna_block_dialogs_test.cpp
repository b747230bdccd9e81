// A hierarchical block's dialogs in the running program, answered through
// the test driver: a block drawn with the block tool and pushed into asks
// for its lower level in Set Up Block (refusals keep the dialog open, a
// logic description named like the design among them; Cancel changes
// nothing; the lower level's window is named after its file), and a block
// pin edited from Edit > Attributes opens Change Pin, whose answer reaches
// the block and its saved record.
// The same two roads on a virtual X display, driven with xdotool: the real
// drevna draws a block, pushes into it, and Set Up Block shows as it does
// headless; a copy of this test program (the program started in it on the
// display, the block pin selected in its selection) shows Change Pin as it
// does headless; keys answer both and the design saved is read back.
//
// Expected file texts by hand: the block's lines as the record the test
// writes itself has them (BlockRecord of the test support), changed only
// where the dialog's answer goes: the pin's "p" line with the new name in
// its name text, the value of its ERC line; the lower level as the
// "@views" line BlockRecord writes for a DEFAULT implementation, holding
// the name as typed with the ".sch" the dialog adds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/tests/block_dialog_answers.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_block_dialogs_test {

namespace td = kstv::testdriver;
using block_dialog_answers::QueueChangePinAnswer;
using block_dialog_answers::QueueSetUpBlockAnswer;
using block_dialog_answers::QueueSetUpBlockCancel;
using block_dialog_answers::SetUpBlockSeen;

constexpr UINT kDrawBlock = 4616;
constexpr UINT kPush = 4872;
constexpr UINT kEditAttributes = 32972;
// The frame's title: the program's, then the maximised window's caption in
// brackets; for a design just opened its document's name.
constexpr const char* kTopTitle = "Kestrava Tornvik - [top.sch]";
// The lower level's frame after the push, as the caption format
// "%s%c%s%s  p.%d %s %s %s" makes it: the window's hierarchy path (the
// level's file name and the block's instance HB1, each followed by the
// separator), a blank for a design and page not modified (the new page is
// only never stored yet), the file's name, no window number, page 1, and
// no simulation state (not a root), instance or checkpoint text.
constexpr const char* kSubTitle = "Kestrava Tornvik - [sub.sch.HB1. sub.sch  p.1   ]";

// The first block of page, null when it has none.
CBlockInstance* FirstBlock(CSchPage* page) {
  CObjFilterIter it(page->GetPartList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next())
    if (o->IsBlock()) return static_cast<CBlockInstance*>(o);
  return nullptr;
}

// The lines of text from the first that starts with from up to the first
// after it that starts with to.
std::vector<std::string> LinesBetween(const std::string& text, const std::string& from, const std::string& to) {
  std::vector<std::string> lines, out;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  bool inside = false;
  for (const std::string& l : lines) {
    if (!inside && l.rfind(from, 0) == 0) inside = true;
    if (!inside) continue;
    out.push_back(l);
    if (l.rfind(to, 0) == 0 && out.size() > 1) break;
  }
  return out;
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The "p" line of the block pin named name in a saved design text and
// the value of its ERC attribute line ("line ERC=x"); "" when no pin has
// that name.
std::string Pin(const std::string& text, const std::string& name) {
  const std::vector<std::string> record = LinesBetween(text, "block ", "*end blocksym");
  for (size_t i = 0; i < record.size(); ++i) {
    const std::string& line = record[i];
    if (line.rfind("p ", 0) != 0 || line.find(" " + name + " ") == std::string::npos) continue;
    std::string erc;
    for (size_t j = i + 1; j < record.size() && record[j].rfind("a ", 0) == 0; ++j)
      if (record[j].find(" ERC=") != std::string::npos) erc = record[j].substr(record[j].find(" ERC=") + 1);
    return line + " " + erc;
  }
  return "";
}

class DrevnaBlockDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n");
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }
  // The program started on work/top.sch holding page (one "*page" block).
  void Start(const std::string& page) {
    dir_.write("work/top.sch", DesignFileText({page}, 100));
    bool started = false;
    app_ = drevna_program::StartProgram({dir_.win("work/top.sch")}, &started);
    ASSERT_TRUE(started);
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
    ASSERT_NE(Context(), nullptr);
    ASSERT_NE(Context()->currentPage, nullptr);
  }
  CPageEditContext* Context() { return view_->GetPageContext(); }
  int Documents() {
    int count = 0;
    for (POSITION p = app_->schematicTemplate->GetFirstDocPosition(); p; app_->schematicTemplate->GetNextDoc(p))
      ++count;
    return count;
  }
  void Choose(UINT command) {
    app_->mainFrame->SendMessage(WM_COMMAND, command, 0);
    td::RunUntilIdle();
  }
  // A click of the button at page point p of the view.
  void ClickAt(CSchPoint p, bool right = false) {
    CEditWindow* window = view_->GetEditWindow();
    window->BeginDrawing();
    window->GetOutputDevice()->LogicalToDevice(&p);
    window->EndDrawing();
    HWND h = view_->m_hWnd;
    SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    SendMessage(h, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessage(h, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    td::RunUntilIdle();
  }
  // Draw > Block, a click at (100, 50) that places it, a right click that
  // drops the next block following the pointer and leaves the placed one
  // selected: that block (null, and a failure, when there is none).
  CBlockInstance* DrawBlock() {
    Choose(kDrawBlock);
    ClickAt(CSchPoint(100, 50));
    ClickAt(CSchPoint(100, 50), true);
    CBlockInstance* block = FirstBlock(Context()->currentPage);
    const CSelection& selection = Context()->selection;
    if (!block || selection.objects.GetCount() != 1 ||
        selection.objects.GetHead()->data != static_cast<CSchObject*>(block)) {
      ADD_FAILURE() << "no block drawn and selected";
      return nullptr;
    }
    EXPECT_EQ(*block->GetPosition(), CSchPoint(100, 50));
    return block;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CDrevnaView* view_ = nullptr;
};

constexpr const char* kEmptyPage = "*page 1 0 0 0 iA\n@ports\n@parts\n";

// Push on a block just drawn: Set Up Block without the implementation
// group (no device family is configured), on an empty name. No name at
// all is refused with its message and the dialog stays open. Cancel then
// ends the push: no window opens, the block still names no lower level and
// the design is as the drawing left it; the saved block has no views.
TEST_F(DrevnaBlockDialogs, ABlockPushedIntoAsksForItsLowerLevelAndCancelChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(kEmptyPage));
  CBlockInstance* block = DrawBlock();
  ASSERT_NE(block, nullptr);
  CSchematic* design = Context()->shownSchematic;
  const bool changedBefore = design->NeedsSave();
  const auto seen = QueueSetUpBlockAnswer("");
  QueueSetUpBlockCancel();
  Choose(kPush);
  EXPECT_TRUE(seen->shown);
  EXPECT_EQ(seen->title, "Set Up Block");
  EXPECT_FALSE(seen->fpga);
  EXPECT_EQ(seen->fileName, "");
  EXPECT_TRUE(drevna_program::MessageBoxShown("Please specify a valid file name"));
  EXPECT_EQ(Documents(), 1);
  EXPECT_EQ(app_->GetActiveSchematicView(), view_);
  block = FirstBlock(Context()->currentPage);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetSymbol()->GetDefaultImplementation(), nullptr);
  EXPECT_EQ(design->NeedsSave(), changedBefore);

  ASSERT_EQ(app_->SaveDesign(nullptr, design, nullptr, 0), 0);
  const std::vector<std::string> record = LinesBetween(dir_.read("work/top.sch"), "block ", "*end blocksym");
  ASSERT_FALSE(record.empty());
  EXPECT_FALSE(Holds(record, "@views"));
}

// Push on a block just drawn, Set Up Block answered "top.dsl" (its type
// "DSL"): the dialog was given the path of the design the block's page
// belongs to, so a logic description named like that design is refused
// with 13067 and the dialog stays; Cancel then leaves the block without a
// lower level.
TEST_F(DrevnaBlockDialogs, ALogicDescriptionNamedLikeTheDesignIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Start(kEmptyPage));
  ASSERT_NE(DrawBlock(), nullptr);
  const auto seen = QueueSetUpBlockAnswer("top.dsl");
  QueueSetUpBlockCancel();
  Choose(kPush);
  EXPECT_TRUE(seen->shown);
  EXPECT_TRUE(drevna_program::MessageBoxShown(
      "DSL files cannot have the same name as the schematic in which they are used."));
  EXPECT_EQ(Documents(), 1);
  CBlockInstance* block = FirstBlock(Context()->currentPage);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetSymbol()->GetDefaultImplementation(), nullptr);
}

// Push on a block just drawn, Set Up Block answered "sub": the lower level
// (".sch" added by the dialog) opens in a window of its own below the
// design, and the saved block names it as its DEFAULT implementation.
TEST_F(DrevnaBlockDialogs, ABlockPushedIntoOpensTheLowerLevelItNowNames) {
  ASSERT_NO_FATAL_FAILURE(Start(kEmptyPage));
  ASSERT_NE(DrawBlock(), nullptr);
  CSchematic* design = Context()->shownSchematic;
  const auto seen = QueueSetUpBlockAnswer("sub");
  Choose(kPush);
  EXPECT_TRUE(seen->shown);
  ASSERT_EQ(Documents(), 2);
  CDrevnaView* sub = app_->GetActiveSchematicView();
  ASSERT_NE(sub, view_);
  ASSERT_NE(sub->GetPageContext()->shownSchematic, nullptr);
  EXPECT_EQ(CDrevnaApp::DesignFileName(sub->GetPageContext()->shownSchematic), dir_.win("work/sub.sch"));
  EXPECT_EQ(sub->GetPageContext()->shownSchematic->GetParent(), design);
  CBlockInstance* block = FirstBlock(Context()->currentPage);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block->GetSymbol()->GetDefaultImplementation(), "sub.sch");
  EXPECT_STREQ(drevna_program::FrameTitle(app_).c_str(), kSubTitle) << "the lower level's window names its file";

  ASSERT_EQ(app_->SaveDesign(nullptr, design, nullptr, 0), 0);
  const std::vector<std::string> record = LinesBetween(dir_.read("work/top.sch"), "block ", "*end blocksym");
  EXPECT_TRUE(Holds(record, "@views"));
  EXPECT_TRUE(Holds(record, "a 0 u 13 0 0 0 hln 100 DEFAULT=sub.sch"));
}

// Edit > Attributes on a selected block pin: Change Pin. The selection is
// given the pin's record directly: the select tool picks texts, labels and
// whole objects, a block answers a pick as a whole, and nothing else in
// the editor makes a pin record. A name another pin has is refused (2903)
// and the dialog comes back; the name and type answered then reach the
// block on the page and its saved record. Cancel leaves the pin and the
// design as they were.
TEST_F(DrevnaBlockDialogs, ABlockPinEditedFromTheEditMenuChangesTheSavedBlock) {
  ASSERT_NO_FATAL_FAILURE(
      Start(std::string(kEmptyPage) + BlockRecord(1, 100, 50, "HB1", "", {}, {{"A", 'i'}, {"B", 'i'}})));
  CSchematic* design = Context()->shownSchematic;
  CBlockInstance* block = FirstBlock(Context()->currentPage);
  ASSERT_NE(block, nullptr);
  ASSERT_FALSE(design->NeedsSave());

  // Cancel first: nothing changes.
  Context()->selection.AddPinRecord(block, block->GetSymbol()->GetPin(0));
  const auto shown = QueueChangePinAnswer("XX", "output", false);
  Choose(kEditAttributes);
  EXPECT_EQ(*shown, "A");
  block = FirstBlock(Context()->currentPage);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block->GetSymbol()->GetPin(0)->GetName(), "A");
  EXPECT_EQ(block->GetSymbol()->GetPin(0)->GetErc(), 'i');
  EXPECT_FALSE(design->NeedsSave());

  Context()->selection.Clear();
  Context()->selection.AddPinRecord(block, block->GetSymbol()->GetPin(0));
  QueueChangePinAnswer("B");
  QueueChangePinAnswer("CLK", "output");
  Choose(kEditAttributes);
  EXPECT_TRUE(drevna_program::MessageBoxShown("Duplicate pin name B"));
  block = FirstBlock(Context()->currentPage);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block->GetSymbol()->GetPin(0)->GetName(), "CLK");
  EXPECT_EQ(block->GetSymbol()->GetPin(0)->GetErc(), 'o');
  EXPECT_STREQ(block->GetSymbol()->GetPin(1)->GetName(), "B");
  EXPECT_TRUE(design->NeedsSave());

  ASSERT_EQ(app_->SaveDesign(nullptr, design, nullptr, 0), 0);
  const std::string text = dir_.read("work/top.sch");
  EXPECT_EQ(Pin(text, "CLK"), "p 2 2 22 hln 100 CLK l 0 10 h ERC=o");
  EXPECT_EQ(Pin(text, "A"), "");
  EXPECT_EQ(Pin(text, "B"), "p 2 2 22 hln 100 B l 0 20 h ERC=i");
}


// ---- on a virtual X display ----

using kstv::on_display::AwaitXWindow;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::FindXWindow;
using kstv::on_display::FocusXWindow;
using kstv::on_display::Output;
using kstv::on_display::ShowsAsCaptured;

constexpr UINT kPop = 4873;
constexpr UINT kSave = 57603;
// The frame fills the 1024 x 768 screen in both runs, so that the places
// the headless run finds are the screen's.
constexpr const char* kWindowPosition =
    "[Window Position]\r\nWinPosLeft=0\r\nWinPosTop=0\r\nWinPosRight=1024\r\nWinPosBottom=768\r\n";

std::string PinDesignText() {
  return DesignFileText({std::string(kEmptyPage) + BlockRecord(1, 100, 50, "HB1", "", {}, {{"A", 'i'}, {"B", 'i'}})},
                        100);
}

// dir's desktop made current, its ini files afresh, work/top.sch holding
// design, no sub.sch and no backups.
void Prepare(kstv::testing::TestDir& dir, const std::string& design) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  dir.write("windows/drevna.ini", kWindowPosition);
  dir.write("work/top.sch", design);
  std::filesystem::remove(dir.host("work/sub.sch"));
  std::filesystem::remove_all(dir.host("work/BACKUP"));
}

// The X window given the keyboard focus: true once it holds it, false when
// it does not take it within ten seconds (a window that is not mapped yet
// refuses it, and keys pressed then would go to no window of the program).
bool Focused(const std::string& xdotool, unsigned long window) {
  return td::WaitUntil([&] { return FocusXWindow(xdotool, window); }, 10000);
}

// Keys pressed in the X window once it has the focus, or text typed there;
// false, with nothing pressed, when it never took the focus.
bool KeysTo(const std::string& xdotool, unsigned long window, const std::vector<std::string>& keys) {
  if (!Focused(xdotool, window)) return false;
  std::vector<std::string> line{xdotool, "key", "--clearmodifiers"};
  line.insert(line.end(), keys.begin(), keys.end());
  Output(line);
  return true;
}
bool TypeTo(const std::string& xdotool, unsigned long window, const std::string& text) {
  if (!Focused(xdotool, window)) return false;
  Output({xdotool, "type", "--clearmodifiers", "--delay", "20", text});
  return true;
}

// A frame menu opened by its mnemonic and an item chosen by its own: true
// once the menu has come and gone. Alt is pressed and let go before the
// mnemonic: the menu's window takes the keyboard focus as it opens, and
// the screen reports a key still held at that moment as pressed again in
// the new window, so Alt held across it would close the menu at once (as
// Alt pressed in an open menu does).
bool PickFromMenu(const std::string& xdotool, unsigned long frame, const char* menuKey, const char* itemKey) {
  const auto menuShows = [] { return !td::FindWindows("#32768", nullptr).empty(); };
  if (!KeysTo(xdotool, frame, {"alt", menuKey})) return false;
  if (!td::WaitUntil(menuShows, 30000)) return false;
  Output({xdotool, "key", itemKey});
  return td::WaitUntil([&] { return !menuShows(); }, 30000);
}

// The push road as it runs headless, for the screen run to find again.
struct PushRoad {
  std::vector<std::string> titles;  // the frame's at the start, after Push, after Pop
  std::string subDesign;            // the file of the design the push opened
  POINT place{};                    // page point (100, 50) in the frame
  Capture setUp;                    // Set Up Block as it opened
  SetUpBlockSeen seen;
  std::string question;  // the caption of the box Pop asks
  std::string saved;     // top.sch after Save
  bool subSaved = false;
};

// Draw > Block placed at (100, 50) and the placing ended by a right click,
// Push (Set Up Block captured, then answered "sub"), Pop (its question
// taking its default button) and Save, through the frame's commands and
// the view's mouse messages.
void RunPushHeadless(kstv::testing::TestDir& dir, PushRoad* road) {
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/top.sch")}, &started);
  ASSERT_TRUE(started);
  road->titles.push_back(drevna_program::FrameTitle(app));
  CDrevnaView* view = app->GetActiveSchematicView();
  if (!view) {
    drevna_program::StopProgram(app);
    FAIL() << "no schematic view";
  }
  RECT frame{};
  GetWindowRect(app->mainFrame->m_hWnd, &frame);
  CSchPoint at(100, 50);
  CEditWindow* window = view->GetEditWindow();
  window->BeginDrawing();
  window->GetOutputDevice()->LogicalToDevice(&at);
  window->EndDrawing();
  POINT client{at.x, at.y};
  ClientToScreen(view->m_hWnd, &client);
  road->place = POINT{client.x - frame.left, client.y - frame.top};
  const auto send = [&](UINT message, WPARAM keys) { SendMessage(view->m_hWnd, message, keys, MAKELPARAM(at.x, at.y)); };
  app->mainFrame->SendMessage(WM_COMMAND, kDrawBlock, 0);
  td::RunUntilIdle();
  send(WM_MOUSEMOVE, 0);
  send(WM_LBUTTONDOWN, MK_LBUTTON);
  send(WM_LBUTTONUP, 0);
  send(WM_RBUTTONDOWN, MK_RBUTTON);
  send(WM_RBUTTONUP, 0);
  td::RunUntilIdle();
  td::QueueDialogScript([road](HWND h) { road->setUp = CaptureWindow(h); });
  const auto seen = QueueSetUpBlockAnswer("sub");
  app->mainFrame->SendMessage(WM_COMMAND, kPush, 0);
  td::RunUntilIdle();
  road->seen = *seen;
  road->titles.push_back(drevna_program::FrameTitle(app));
  CDrevnaView* sub = app->GetActiveSchematicView();
  if (sub && sub != view && sub->GetPageContext() && sub->GetPageContext()->shownSchematic)
    road->subDesign = CDrevnaApp::DesignFileName(sub->GetPageContext()->shownSchematic);
  td::ClearMessageBoxLog();
  app->mainFrame->SendMessage(WM_COMMAND, kPop, 0);
  td::RunUntilIdle();
  if (!td::MessageBoxLog().empty()) road->question = td::MessageBoxLog().front().substr(0, td::MessageBoxLog().front().find('|'));
  road->titles.push_back(drevna_program::FrameTitle(app));
  app->mainFrame->SendMessage(WM_COMMAND, kSave, 0);
  td::RunUntilIdle();
  road->saved = dir.read("work/top.sch");
  road->subSaved = dir.exists("work/sub.sch");
  drevna_program::StopProgram(app);
}

// The DEFAULT implementation line of the first block record of a design
// text ("" when it has none).
std::string DefaultView(const std::string& text) {
  for (const std::string& line : LinesBetween(text, "block ", "*end blocksym"))
    if (line.find(" DEFAULT=") != std::string::npos) return line;
  return "";
}

TEST(DrevnaBlockOnScreen, ABlockDrawnAndPushedIntoAsksForItsLowerLevelWhichOpensInItsWindow) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  const std::string design = DesignFileText({kEmptyPage}, 100);
  Prepare(dir, design);
  PushRoad road;
  ASSERT_NO_FATAL_FAILURE(RunPushHeadless(dir, &road));
  // The lower level's window: a new design (its file is not there yet)
  // on sub.sch, below the design; the frame names that window, then the
  // design's again (changed now) after Pop.
  ASSERT_EQ(road.titles.size(), 3u);
  EXPECT_EQ(road.titles[0], kTopTitle);
  EXPECT_EQ(road.subDesign, dir.win("work/sub.sch"));
  EXPECT_EQ(road.titles[1], kSubTitle);
  EXPECT_NE(road.titles[2], road.titles[1]);
  EXPECT_FALSE(road.seen.fpga) << "DLGBLKST: no device family is configured";
  ASSERT_GT(road.setUp.width, 50);
  ASSERT_FALSE(road.question.empty()) << "Pop asked nothing about the new lower level";
  EXPECT_EQ(DefaultView(road.saved), "a 0 u 13 0 0 0 hln 100 DEFAULT=sub.sch");
  DesktopReset();

  // The screen run from the same files.
  Prepare(dir, design);
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {dir.win("work/top.sch")}), 0);
  int left = 0, top = 0;
  const unsigned long frame = kstv::on_display::PlacedXWindow(xdotool, kTopTitle, &left, &top, 60000);
  ASSERT_NE(frame, 0u) << "no frame \"" << kTopTitle << "\" on the screen";
  const std::string placeX = std::to_string(left + road.place.x), placeY = std::to_string(top + road.place.y);

  // Alt, D, K: "Bloc&k"; a click places it where the headless run did, a
  // right click ends the placing with the block selected; F2 pushes.
  Output({xdotool, "mousemove", placeX, placeY});
  ASSERT_TRUE(PickFromMenu(xdotool, frame, "d", "k")) << "the Draw menu did not come and go";
  Output({xdotool, "click", "1"});
  Output({xdotool, "click", "3"});
  ASSERT_TRUE(KeysTo(xdotool, frame, {"F2"})) << "the frame took no keyboard focus";
  const unsigned long setUp = AwaitXWindow(xdotool, "Set Up Block");
  ASSERT_NE(setUp, 0u) << "no Set Up Block after drawing a block and F2";
  std::string dump, problem;
  int dialogLeft = 0, dialogTop = 0;
  EXPECT_TRUE(ShowsAsCaptured(xdotool, xwd, x, setUp, road.setUp, &dump, &dialogLeft, &dialogTop, &problem))
      << "Set Up Block: " << problem;
  ASSERT_TRUE(TypeTo(xdotool, setUp, "sub")) << "Set Up Block took no keyboard focus";
  ASSERT_TRUE(KeysTo(xdotool, setUp, {"Return"})) << "Set Up Block took no keyboard focus";
  ASSERT_TRUE(td::WaitUntil([&] { return FindXWindow(xdotool, "Set Up Block") == 0; }, 30000))
      << "Set Up Block stayed open after Return";

  // The lower level in its window; F3 back, the question answered as
  // headless (Return), then Ctrl+S saves the design.
  ASSERT_NE(AwaitXWindow(xdotool, road.titles[1]), 0u) << "no frame \"" << road.titles[1] << "\" after the push";
  ASSERT_TRUE(KeysTo(xdotool, frame, {"F3"})) << "the frame took no keyboard focus";
  const unsigned long question = AwaitXWindow(xdotool, road.question);
  ASSERT_NE(question, 0u) << "no question \"" << road.question << "\" after F3";
  ASSERT_TRUE(KeysTo(xdotool, question, {"Return"})) << "the question took no keyboard focus";
  ASSERT_NE(AwaitXWindow(xdotool, road.titles[2]), 0u) << "no frame \"" << road.titles[2] << "\" after F3 and Return";
  ASSERT_TRUE(KeysTo(xdotool, frame, {"ctrl+s"})) << "the frame took no keyboard focus";
  std::string saved;
  EXPECT_TRUE(td::WaitUntil([&] { return !(saved = DefaultView(dir.read("work/top.sch"))).empty(); }, 30000))
      << "top.sch was not saved with the block's lower level";
  EXPECT_EQ(saved, "a 0 u 13 0 0 0 hln 100 DEFAULT=sub.sch");
  EXPECT_EQ(dir.exists("work/sub.sch"), road.subSaved);
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

// The block pin of the design's block selected as the selection's pin
// record (no pointer action selects a block pin: see above).
void SelectFirstBlockPin(CDrevnaApp* app) {
  CDrevnaView* view = app->GetActiveSchematicView();
  CPageEditContext* context = view ? view->GetPageContext() : nullptr;
  CBlockInstance* block = context && context->currentPage ? FirstBlock(context->currentPage) : nullptr;
  ASSERT_NE(block, nullptr);
  context->selection.AddPinRecord(block, block->GetSymbol()->GetPin(0));
}

// The program started in this process on the display the environment
// names, on the design KSTV_BLOCK_PIN_DESIGN names, its block's first pin
// selected (then the file KSTV_BLOCK_PIN_READY is written), kept on the
// screen until the test that started this copy ends it (at most two
// minutes). Run by that test only.
TEST(DrevnaBlockOnScreen, DISABLED_ABlockPinSelectedOnTheDisplay) {
  const char* design = std::getenv("KSTV_BLOCK_PIN_DESIGN");
  const char* ready = std::getenv("KSTV_BLOCK_PIN_READY");
  if (!std::getenv("KSTV_BLOCK_PIN_ON_SCREEN") || !design || !ready)
    GTEST_SKIP() << "started by ABlockPinEditedOnTheScreenOpensChangePinAndReachesTheSavedBlock";
  kstv::display::StartDisplay();
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({design}, &started);
  ASSERT_TRUE(started);
  td::RunUntilIdle();
  SelectFirstBlockPin(app);
  std::ofstream(ready) << "selected\n";
  td::WaitUntil([] { return false; }, 120000);
  drevna_program::StopProgram(app);
}

TEST(DrevnaBlockOnScreen, ABlockPinEditedOnTheScreenOpensChangePinAndReachesTheSavedBlock) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  Prepare(dir, PinDesignText());

  // Headless: Change Pin as Edit > Attributes opens it on the pin, then
  // Cancel.
  Capture want;
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/top.sch")}, &started);
    ASSERT_TRUE(started);
    SelectFirstBlockPin(app);
    std::string title;
    td::QueueDialogScript([&](HWND h) {
      want = CaptureWindow(h);
      title = dialog_test_support::Title(h);
      dialog_test_support::Click(h, IDCANCEL);
    });
    app->mainFrame->SendMessage(WM_COMMAND, kEditAttributes, 0);
    td::RunUntilIdle();
    drevna_program::StopProgram(app);
    ASSERT_EQ(title, "Change Pin");
    ASSERT_GT(want.width, 50);
  }
  DesktopReset();
  Prepare(dir, PinDesignText());

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  setenv("KSTV_BLOCK_PIN_DESIGN", dir.win("work/top.sch").c_str(), 1);
  setenv("KSTV_BLOCK_PIN_READY", dir.host("work/selected").c_str(), 1);
  const pid_t pid = kstv::on_display::SpawnTestCaseOnDisplay(
      programs, x, "DrevnaBlockOnScreen.DISABLED_ABlockPinSelectedOnTheDisplay", "KSTV_BLOCK_PIN_ON_SCREEN");
  unsetenv("KSTV_BLOCK_PIN_DESIGN");
  unsetenv("KSTV_BLOCK_PIN_READY");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(td::WaitUntil([&] { return dir.exists("work/selected"); }, 60000))
      << "the program on the display did not select the block pin";
  const unsigned long frame = AwaitXWindow(xdotool, kTopTitle);
  ASSERT_NE(frame, 0u) << "no frame \"" << kTopTitle << "\" on the screen";

  // Alt, E, A: "&Attributes..." on the pin opens Change Pin as headless;
  // the new name typed over the selected old one, Return; Alt, F, S saves.
  ASSERT_TRUE(PickFromMenu(xdotool, frame, "e", "a")) << "the Edit menu did not come and go";
  const unsigned long changePin = AwaitXWindow(xdotool, "Change Pin");
  ASSERT_NE(changePin, 0u) << "no Change Pin after Alt, E, A";
  std::string dump, problem;
  int left = 0, top = 0;
  EXPECT_TRUE(ShowsAsCaptured(xdotool, xwd, x, changePin, want, &dump, &left, &top, &problem))
      << "Change Pin: " << problem;
  ASSERT_TRUE(TypeTo(xdotool, changePin, "CLK")) << "Change Pin took no keyboard focus";
  ASSERT_TRUE(KeysTo(xdotool, changePin, {"Return"})) << "Change Pin took no keyboard focus";
  ASSERT_TRUE(td::WaitUntil([&] { return FindXWindow(xdotool, "Change Pin") == 0; }, 30000))
      << "Change Pin stayed open after Return";
  // File > Save from the menu (the test program's loop that serves the
  // display translates no accelerator keys).
  ASSERT_TRUE(PickFromMenu(xdotool, frame, "f", "s")) << "the File menu did not come and go";
  std::string pin;
  EXPECT_TRUE(td::WaitUntil([&] { return !(pin = Pin(dir.read("work/top.sch"), "CLK")).empty(); }, 30000))
      << "top.sch was not saved with the renamed pin";
  EXPECT_EQ(pin, "p 2 2 22 hln 100 CLK l 0 10 h ERC=i");
  EXPECT_EQ(Pin(dir.read("work/top.sch"), "A"), "");

  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_block_dialogs_test
}  // namespace
