// The autoroute command in the board program, headless, with the real
// application manager (quenta): the autorouter is the suite's test peer
// (kstv-ipc-peer) copied into a folder whose name holds a blank and
// registering as "ruvinoth"; it logs its argument vector as JSON, copies a
// route file written by hand beside the board (as the autorouter writes
// its routes) and quits a while after registering. The board is
// examples/boards/route-demo.tza in a folder whose name holds a blank.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/model/board_settings.h"
#include "board/model/drc_rules.h"
#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/layer.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/segment.h"
#include "board/model/via.h"
#include "board/tools/autoroute_tool.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "platform/kernel/clock.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace autoroute_program_test {

namespace td = kstv::testdriver;
namespace fs = std::filesystem;
using namespace trazelon_program;

constexpr UINT kAutoroute = 32933;
constexpr UINT kUndo = 57643;

class AutorouteProgram : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    HubPeerTest::SetUp();
    savedCommand_ = g_qdtCommand.m_value;
    board_ = dir_.host("work/my boards/route-demo.tza");
    boardDir_ = dir_.host("work/my boards");
    peer_ = dir_.host("work/peer bin/kstv-ipc-peer");
    peerLog_ = dir_.host("work/peer bin/ruvinoth.log");
    routes_ = dir_.host("work/route source.rte");
    fs::create_directories(dir_.host("work/peer bin"));
    fs::copy_file(hub_peer::BinDir() + "kstv-ipc-peer", peer_);
    dir_.write("work/route source.rte", RouteFileText());
  }
  void TearDown() override {
    KernelClearFakeTime();
    td::ClearMessageBoxAnswers();
    ReleaseDesktop(app_);
    app_ = nullptr;
    g_qdtCommand.Set(savedCommand_.c_str());
    HubPeerTest::TearDown();
  }

  static std::string RouteFileText() {
    std::FILE* in = std::fopen((kstv::testing::SourceDir() + "/board/autorouter/tests/data/route-demo.rte").c_str(), "rb");
    std::string text;
    if (in == nullptr) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    std::fclose(in);
    return text;
  }

  // The peer as the autorouter: registered as "ruvinoth", its argument
  // vector logged, the route file copied beside the board, gone quitMs
  // after registering.
  std::string PeerCommand(int quitMs) const {
    return "\"" + peer_ + "\" ruvinoth \"" + peerLog_ + "\" --log-argv --copy \"" + routes_ + "\" \"" +
           boardDir_ + "/route-demo.rte\" --quit-after " + std::to_string(quitMs);
  }

  // The program on the board with command as QDTCmd; its board view.
  // boardText: the board's text (empty: route-demo.tza as it is).
  PCBView* StartOnBoard(const std::string& command, const std::string& ini = "", const std::string& boardText = "") {
    // The message viewer the hub started for the last run writes its
    // settings into the suite ini file key by key as it ends; an ini file
    // written for this run before it is gone would be replaced by its copy.
    EXPECT_TRUE(td::WaitUntil([this] { return !ViewerRunning(); }, 10000))
        << "the message viewer of the last run did not end within 10 s";
    PrepareDesktop(dir_, ini);
    dir_.write("work/my boards/route-demo.tza", boardText.empty() ? ExampleBoardText("route-demo.tza") : boardText);
    g_qdtCommand.Set(command.c_str());
    bool started = false;
    app_ = StartProgram({board_}, &started);
    EXPECT_TRUE(started);
    PCBView* view = GetActiveBoardView();
    if (view == nullptr) return nullptr;
    td::Click(view->m_hWnd, 5, 5);
    td::RunUntilIdle();
    return view;
  }

  PCBDesign* Design(PCBView* view) const { return view->GetCore()->GetDesign(); }

  // Whether a message viewer (noxlume) runs on this test's Windows folder:
  // the hub starts one for the board a run opens, and it ends a moment
  // after the program. An ended viewer the hub has not reaped yet has no
  // program file left to read, and does not count.
  bool ViewerRunning() const {
    const std::string windows = "KSTV_WINDIR=" + dir_.host("windows");
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
      const fs::path exe = fs::read_symlink(e.path() / "exe", ec);
      if (ec || exe.filename() != "noxlume") continue;
      std::ifstream in(e.path() / "environ", std::ios::binary);
      for (std::string entry; std::getline(in, entry, '\0');)
        if (entry == windows) return true;
    }
    return false;
  }

  void Autoroute() { app_->MainFrame()->SendMessage(WM_COMMAND, kAutoroute, 0); }

  // A script for the wait dialog that only notes it ran (a dialog left
  // open by its script takes its default, Cancel).
  void NoteWaitDialog() {
    waitShown_ = false;
    td::QueueDialogScript([this](HWND) { waitShown_ = true; });
  }

  // "x1 y1 x2 y2 width layer" of the live segments of net GND, and its
  // vias' centres.
  static std::vector<std::string> GroundCopper(PCBDesign* design) {
    std::vector<std::string> copper;
    auto* net = dynamic_cast<PCBNet*>(design->FindNetByName("GND"));
    if (net == nullptr) return copper;
    char line[160];
    for (PCBSegment* s = net->Segments()->First(); s != nullptr; s = net->Segments()->Next()) {
      std::snprintf(line, sizeof line, "segment %g %g %g %g %g %s", s->x1, s->y1, s->x2, s->y2, s->width,
                    s->layer != nullptr ? s->layer->GetName() : "-");
      copper.emplace_back(line);
    }
    for (PCBVia* v = net->Vias()->First(); v != nullptr; v = net->Vias()->Next()) {
      PCBPoint centre{};
      v->GetCentre(&centre);
      std::snprintf(line, sizeof line, "via %g %g", centre.x, centre.y);
      copper.emplace_back(line);
    }
    return copper;
  }

  // The peer's argument vector as Python's json module reads the logged
  // line, one argument a line.
  std::vector<std::string> PeerArguments() const {
    const std::string script = dir_.host("work/argv.py");
    std::FILE* out = std::fopen(script.c_str(), "w");
    if (out == nullptr) return {};
    std::fputs(
        "import json, sys\n"
        "for line in open(sys.argv[1], encoding='utf-8'):\n"
        "    if line.startswith('ARGV '):\n"
        "        for word in json.loads(line[5:]): print(word)\n",
        out);
    std::fclose(out);
    std::vector<std::string> words;
    std::FILE* pipe = popen(("/usr/bin/python3 \"" + script + "\" \"" + peerLog_ + "\"").c_str(), "r");
    if (pipe == nullptr) return words;
    char buffer[2048];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      std::string word = buffer;
      if (!word.empty() && word.back() == '\n') word.pop_back();
      words.push_back(word);
    }
    pclose(pipe);
    return words;
  }

  bool PeerLogged(const std::string& head) const {
    for (const std::string& line : kstv::testing::ReadLines(peerLog_))
      if (line.rfind(head, 0) == 0) return true;
    return false;
  }

  PCBApp* app_ = nullptr;
  std::string savedCommand_, board_, boardDir_, peer_, peerLog_, routes_;
  bool waitShown_ = false;
};

// The road: the old route file goes first; the autorouter gets its files
// as one argument each; the wait polls on every fifth 250 ms tick, and
// reads back only once the autorouter is gone; the routes are one undo
// step. Expected copper: the hand-written route file's GND wire from
// (1, 1) to (2, 1), 0.01 wide on the top layer (the board's "Component"),
// and its via at (1.5, 1).
TEST_F(AutorouteProgram, TheRoutesComeBackOnceTheAutorouterIsGoneAsOneUndoStep) {
  kstv::testing::Watchdog dog(120);
  ASSERT_FALSE(RouteFileText().empty()) << "board/autorouter/tests/data/route-demo.rte is missing";
  StartHub();
  PCBView* view = StartOnBoard(PeerCommand(4000));
  ASSERT_NE(view, nullptr);
  PCBDesign* design = Design(view);
  ASSERT_TRUE(GroundCopper(design).empty());
  dir_.write("work/my boards/route-demo.rte", "(old routes)\n");

  struct Seen {
    bool oldRoutesGone = false;
    std::vector<int> countdowns;
    bool waitingAfterFirstPoll = false;
    bool copperBeforeGone = true;
    bool peerGone = false;
    bool waitingAfterFourMore = false;
    bool waitEnded = false;
  } seen;
  td::QueueDialogScript([&](HWND) {
    auto* tool = dynamic_cast<AutorouteTool*>(view->GetCore()->TopTool());
    if (tool == nullptr) return;
    // The peer copies the hand-written file in place of the old one once
    // it registered (the hub may know it a moment before).
    seen.oldRoutesGone = td::WaitUntil(
        [&] {
          return PeerLogged("COPIED") && fs::exists(boardDir_ + "/route-demo.rte") &&
                 dir_.read("work/my boards/route-demo.rte") == RouteFileText();
        },
        10000);
    // The ticks from here on the test's clock: one millisecond at a time
    // up to the next tick, then a tick every 250 ms.
    KernelSetFakeTime(1798761600);
    const int first = tool->PollCountdown();
    for (int ms = 0; ms < 300 && tool->PollCountdown() == first; ++ms) td::AdvanceTime(1);
    seen.countdowns.push_back(tool->PollCountdown());
    while (seen.countdowns.size() < 8 && seen.countdowns.back() != 1000) {
      td::AdvanceTime(250);
      seen.countdowns.push_back(tool->PollCountdown());
    }
    // That poll found the autorouter still running.
    seen.waitingAfterFirstPoll = tool->WaitDialog() != nullptr;
    seen.copperBeforeGone = !GroundCopper(design).empty();
    seen.peerGone = td::WaitUntil([] { return IpcFindProgram("ruvinoth") == 0; }, 20000);
    for (int tick = 0; tick < 4; ++tick) td::AdvanceTime(250);
    seen.waitingAfterFourMore = tool->WaitDialog() != nullptr;
    td::AdvanceTime(250);
    seen.waitEnded = tool->WaitDialog() == nullptr;
  });
  Autoroute();
  KernelClearFakeTime();

  // Every tick takes 250 off the countdown; the tick that finds it at 0
  // polls and sets it to 1000 again: from a fresh 1000 the fifth.
  ASSERT_GE(seen.countdowns.size(), 2u);
  EXPECT_EQ(seen.countdowns.back(), 1000);
  EXPECT_EQ(seen.countdowns[seen.countdowns.size() - 2], 0);
  for (size_t i = 1; i + 1 < seen.countdowns.size(); ++i)
    EXPECT_EQ(seen.countdowns[i], seen.countdowns[i - 1] - 250) << i;
  EXPECT_TRUE(seen.oldRoutesGone);
  EXPECT_TRUE(seen.waitingAfterFirstPoll);
  EXPECT_FALSE(seen.copperBeforeGone);
  ASSERT_TRUE(seen.peerGone) << "the peer did not quit within 20 s";
  EXPECT_TRUE(seen.waitingAfterFourMore);
  EXPECT_TRUE(seen.waitEnded);
  EXPECT_EQ(view->GetCore()->TopTool(), nullptr) << "the command ends its tool";

  const std::vector<std::string> expectedArgs = {
      peer_, "ruvinoth", peerLog_, "--log-argv", "--copy", routes_, boardDir_ + "/route-demo.rte", "--quit-after",
      "4000", "-o", boardDir_ + "/route-demo.qdo", "-do", "$\\route-demo.do", boardDir_ + "/route-demo.qdt"};
  EXPECT_EQ(PeerArguments(), expectedArgs);
  EXPECT_TRUE(fs::exists(boardDir_ + "/route-demo.qdt"));
  EXPECT_TRUE(fs::exists(boardDir_ + "/route-demo.do"));

  const std::vector<std::string> routed = {"segment 1 1 2 1 0.01 Component", "via 1.5 1"};
  EXPECT_EQ(GroundCopper(design), routed);
  app_->MainFrame()->SendMessage(WM_COMMAND, kUndo, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(GroundCopper(design).empty()) << "one Undo takes the routes back";
}

// A read-only route file of an earlier run cannot be taken away: 803 with
// its path, nothing started, no wait.
TEST_F(AutorouteProgram, AReadOnlyOldRouteFileStopsBeforeTheStart) {
  kstv::testing::Watchdog dog(60);
  StartHub();
  PCBView* view = StartOnBoard(PeerCommand(0));
  ASSERT_NE(view, nullptr);
  const std::string old = boardDir_ + "/route-demo.rte";
  dir_.write("work/my boards/route-demo.rte", "(old routes)\n");
  fs::permissions(old, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  NoteWaitDialog();
  Autoroute();
  // The path as the program names its files.
  EXPECT_TRUE(MessageBoxShown("Unable to write to file - improper mode" + dir_.win("work/my boards/route-demo.rte")));
  EXPECT_FALSE(waitShown_);
  EXPECT_FALSE(fs::exists(peerLog_)) << "nothing was started";
  EXPECT_EQ(dir_.read("work/my boards/route-demo.rte"), "(old routes)\n");
  td::ClearDialogScripts();
}

// With AutoCompleteQDT off the autorouter is started and the command
// returns at once, without a wait.
TEST_F(AutorouteProgram, WithoutAutoCompleteTheCommandStartsAndReturns) {
  kstv::testing::Watchdog dog(60);
  StartHub();
  PCBView* view = StartOnBoard(PeerCommand(500));
  ASSERT_NE(view, nullptr);
  Design(view)->GetEnvironment().GetOptions().flags &= ~static_cast<std::uint32_t>(PCB_OPT_AUTO_COMPLETE_QDT);
  NoteWaitDialog();
  Autoroute();
  EXPECT_FALSE(waitShown_);
  // The hub knows the peer before the peer's log says so.
  EXPECT_TRUE(td::WaitUntil([&] { return PeerLogged("REGISTERED "); }, 20000)) << "the autorouter was started";
  EXPECT_TRUE(td::WaitUntil([&] { return PeerLogged("EXIT"); }, 20000));
  td::RunUntilIdle();
  EXPECT_TRUE(GroundCopper(Design(view)).empty()) << "nobody read the routes back";
  td::ClearDialogScripts();
}

// Cancel in the wait: the tool ends and nothing is read, though the
// autorouter writes its routes and goes.
TEST_F(AutorouteProgram, CancelInTheWaitReadsNothingBack) {
  kstv::testing::Watchdog dog(60);
  StartHub();
  PCBView* view = StartOnBoard(PeerCommand(500));
  ASSERT_NE(view, nullptr);
  td::QueueDialogScript([](HWND dialog) { PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
  Autoroute();
  EXPECT_EQ(view->GetCore()->TopTool(), nullptr);
  EXPECT_TRUE(td::WaitUntil([&] { return PeerLogged("EXIT"); }, 20000));
  td::RunUntilIdle();
  EXPECT_TRUE(fs::exists(boardDir_ + "/route-demo.rte"));
  EXPECT_TRUE(GroundCopper(Design(view)).empty());
}

// Without a command, a command the hub cannot start, or a command too long:
// the message, no wait, nothing read back. An old route file stays when
// nothing was tried; a start that failed had taken it away already, as
// every start does.
TEST_F(AutorouteProgram, NothingStartedMeansNoWaitAndNoReadBack) {
  kstv::testing::Watchdog dog(90);
  StartHub();
  // The long command comes from the ini file, which the setting reads cut
  // after 511 characters.
  const struct {
    std::string command;
    std::string ini;
    const char* message;
    bool routesKept;
  } cases[] = {
      {"", "", "No QDT Autorouter command in the [KESTRAVA] section of the ini file (need QDTCMD=<path>\\ruvinoth.exe)",
       true},
      {"\"" + dir_.host("work/no such program") + "\" -x", "", "Unable to start application", false},
      {"", "[KESTRAVA]\nQDTCmd=\"" + peer_ + "\" ruvinoth " + std::string(500, 'x') + "\n",
       "The QDT Autorouter command in the [KESTRAVA] section of the ini file is longer than 511 characters", true},
  };
  for (const auto& c : cases) {
    PCBView* view = StartOnBoard(c.command, c.ini);
    ASSERT_NE(view, nullptr);
    dir_.write("work/my boards/route-demo.rte", RouteFileText());
    NoteWaitDialog();
    Autoroute();
    EXPECT_TRUE(MessageBoxShown(c.message)) << c.command;
    EXPECT_FALSE(waitShown_) << c.command;
    EXPECT_EQ(fs::exists(boardDir_ + "/route-demo.rte"), c.routesKept) << c.command;
    EXPECT_TRUE(GroundCopper(Design(view)).empty()) << c.command;
    EXPECT_FALSE(fs::exists(peerLog_)) << c.command;
    td::ClearDialogScripts();
    ReleaseDesktop(app_);
    app_ = nullptr;
  }
}

// A board whose rule set names no via padstack: 10654, the setup dialog
// for choosing one, and, with none chosen (the dialog left as it came),
// 10654 again and nothing more: no design file, no start.
TEST_F(AutorouteProgram, WithoutAViaPadstackTheSetupComesAndThenTheCommandStops) {
  kstv::testing::Watchdog dog(60);
  StartHub();
  std::string text = ExampleBoardText("route-demo.tza");
  const size_t via = text.find("0.010000 0.008000 0.010000 VIA1");
  ASSERT_NE(via, std::string::npos);
  text.replace(via, 31, "0.010000 0.008000 0.010000 -");
  PCBView* view = StartOnBoard(PeerCommand(0), "", text);
  ASSERT_NE(view, nullptr);
  std::string caption;
  td::QueueDialogScript([&](HWND dialog) {
    char title[128] = "";
    GetWindowText(dialog, title, sizeof title);
    caption = title;
  });
  td::ClearMessageBoxLog();
  Autoroute();
  EXPECT_EQ(caption, "QDT Setup");
  int noVia = 0;
  for (const std::string& box : td::MessageBoxLog())
    if (box.find("No via padstack defined for autorouter") != std::string::npos) ++noVia;
  EXPECT_EQ(noVia, 2);
  EXPECT_FALSE(fs::exists(boardDir_ + "/route-demo.qdt"));
  EXPECT_FALSE(fs::exists(peerLog_)) << "nothing was started";
  td::ClearDialogScripts();
}

// A design file that cannot be written (a folder stands in its place)
// stops the command before the do-file and the start: no wait, no
// autorouter.
TEST_F(AutorouteProgram, ADesignFileThatCannotBeWrittenStartsNothing) {
  kstv::testing::Watchdog dog(60);
  StartHub();
  PCBView* view = StartOnBoard(PeerCommand(0));
  ASSERT_NE(view, nullptr);
  fs::create_directories(boardDir_ + "/route-demo.qdt");
  NoteWaitDialog();
  Autoroute();
  EXPECT_FALSE(waitShown_);
  EXPECT_FALSE(fs::exists(boardDir_ + "/route-demo.do"));
  EXPECT_FALSE(fs::exists(peerLog_)) << "nothing was started";
  EXPECT_TRUE(fs::is_directory(boardDir_ + "/route-demo.qdt"));
  td::ClearDialogScripts();
}

// Defaults below the board's minima: Yes takes the minima for the design
// file, No keeps the rule set as it is, Cancel stops before any file.
// Minima 0.02 clearance and 0.03 width stand above every default of the
// board's rule set.
TEST_F(AutorouteProgram, TheMinimaQuestionTakesUsesOrStops) {
  kstv::testing::Watchdog dog(90);
  const struct {
    int answer;
    int used;
    bool designFile;
  } cases[] = {{IDYES, 1, true}, {IDNO, 0, true}, {IDCANCEL, 0, false}};
  StartHub();
  for (const auto& c : cases) {
    PCBView* view = StartOnBoard("");
    ASSERT_NE(view, nullptr);
    PCBDesign* design = Design(view);
    double minima[PCB_MIN_COUNT];
    design->GetRuleCheck().rules.GetMinimums(minima);
    minima[PCB_MIN_COPPER_CLEARANCE] = 0.02;
    minima[PCB_MIN_TRACE_WIDTH] = 0.03;
    design->GetRuleCheck().rules.SetMinimums(minima);
    fs::remove(boardDir_ + "/route-demo.qdt");
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(c.answer);
    Autoroute();
    EXPECT_TRUE(MessageBoxShown("Tools/QDT:Autoroute|One or more default width and clearance values for "
                                "autorouting (Tools/QDT:Setup) are less than Mfg Minima\nUse Mfg Minimum "
                                "values where appropriate?"))
        << c.answer;
    const PCBNetRules& rules = design->GetNetRules();
    EXPECT_EQ(rules.useMfgMinimum, c.used) << c.answer;
    if (c.used) {
      EXPECT_DOUBLE_EQ(rules.mfgClearance, 0.02);
      EXPECT_DOUBLE_EQ(rules.mfgWidth, 0.03);
    }
    EXPECT_EQ(fs::exists(boardDir_ + "/route-demo.qdt"), c.designFile) << c.answer;
    ReleaseDesktop(app_);
    app_ = nullptr;
  }
}

// The routed board on an X screen (a virtual one) shows pixel for pixel as
// the program draws it headless right after the read-back: routes read
// back, the board saved and opened again on both, the headless window that
// read them back equal to the one opened anew; the trace's top copper (the
// board's red, 255 0 0, for its "Component" layer) lies where the view's
// mapping puts the route file's wire, between the pads at (1, 1) and
// (2, 1) and away from the via at (1.5, 1).
TEST_F(AutorouteProgram, TheRoutedBoardShowsOnTheScreenAsDrawnHeadless) {
  kstv::testing::Watchdog dog(300);
  namespace od = kstv::on_display;
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  od::Capture want;
  RECT frameRect{}, viewRect{};
  std::vector<POINT> along;
  std::string title;
  {
    od::HeadlessScreenAsDisplay screen;
    StartHub();
    PCBView* view = StartOnBoard(PeerCommand(300));
    ASSERT_NE(view, nullptr);
    bool readBack = false;
    td::QueueDialogScript([&](HWND) {
      auto* tool = dynamic_cast<AutorouteTool*>(view->GetCore()->TopTool());
      if (tool != nullptr) readBack = td::WaitUntil([&] { return tool->WaitDialog() == nullptr; }, 60000);
    });
    Autoroute();
    ASSERT_TRUE(readBack) << "the wait did not end within a minute";
    ASSERT_EQ(GroundCopper(Design(view)).size(), 2u);
    app_->MainFrame()->SendMessage(WM_COMMAND, 57603, 0);  // Save
    td::RunUntilIdle();
    PCBWindowCanvas* canvas = view->GetCanvas();
    for (double x : {1.15, 1.25, 1.35, 1.65, 1.75, 1.85})
      along.push_back(POINT{canvas->ToPixelX(x), canvas->ToPixelY(1.0)});
    const od::Capture routed = od::CaptureWindow(view->m_hWnd);
    ASSERT_GT(routed.width, 200);
    ASSERT_GT(routed.height, 200);
    for (const POINT& p : along)
      EXPECT_EQ(routed.pixels[static_cast<std::size_t>(p.y) * routed.width + p.x], 0xFF0000u) << p.x << "," << p.y;
    StopProgram(app_);
    // The saved board opened anew, as the program on the screen opens it;
    // the window that read the routes back shows the same pixels.
    bool started = false;
    app_ = StartProgram({board_}, &started);
    ASSERT_TRUE(started);
    view = GetActiveBoardView();
    ASSERT_NE(view, nullptr);
    td::Click(view->m_hWnd, 5, 5);
    td::RunUntilIdle();
    want = od::CaptureWindow(view->m_hWnd);
    ASSERT_EQ(want.width, routed.width);
    ASSERT_EQ(want.height, routed.height);
    int differ = 0;
    for (std::size_t i = 0; i < want.pixels.size(); ++i) differ += want.pixels[i] != routed.pixels[i];
    EXPECT_EQ(differ, 0) << "pixels where the read-back window and the board opened anew differ";
    GetWindowRect(app_->MainFrame()->m_hWnd, &frameRect);
    GetWindowRect(view->m_hWnd, &viewRect);
    char text[256] = "";
    ::GetWindowText(app_->MainFrame()->m_hWnd, text, sizeof text);
    title = text;
    StopProgram(app_);
    app_ = nullptr;
  }
  ASSERT_EQ(want.width * want.height, static_cast<int>(want.pixels.size()));
  for (const POINT& p : along)
    EXPECT_EQ(want.pixels[static_cast<std::size_t>(p.y) * want.width + p.x], 0xFF0000u) << p.x << "," << p.y;
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnProgramOnDisplay(programs, x, "trazelon", {board_}), 0);
  std::string problem;
  EXPECT_TRUE(od::FrameShowsViewAsCaptured(xdotool, xwd, x, title, want, frameRect, viewRect, &problem))
      << problem << "; " << kstv::testing::ScreenshotForFailure(xwd, x, "autoroute-routed");
  programs.EndAll();
  unsetenv("DISPLAY");
}

}  // namespace autoroute_program_test
}  // namespace
