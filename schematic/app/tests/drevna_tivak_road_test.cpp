// Analysis > Edit Stimuli with the real stimulus editor: the hub (quenta, a
// child of the test), the schematic editor in this process (taken for the
// program in build/bin, so that TIVAKCMD's default "tivak.exe" finds
// `tivak` beside it) and the stimulus editor started by the link, headless.
// The three-page example has input ports, whose stimuli the editor is asked
// for. What the stimulus editor holds is read from the hub's records, its
// windows through the window system; what it tells the schematic editor is
// taken from the schematic editor's own message queue and handed on to its
// messaging client, as its frame does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/links/launch_tools.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace drevna_tivak_road_test {

namespace td = kstv::testdriver;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }


// The titles of the stimulus editor's plot windows.
std::vector<std::string> PlotTitles() {
  std::vector<std::string> titles;
  for (HWND w : td::FindWindows("PWplot", nullptr)) {
    char text[300] = "";
    GetWindowText(w, text, sizeof text);
    titles.push_back(text);
  }
  return titles;
}

// Runs the schematic editor's messages for up to ms, until done: the suite
// messages as its frame runs them (decoded, handed to the messaging client,
// freed), the application texts among them noted in texts.
bool PumpUntil(CDrevnaApp* app, std::vector<std::string>& texts, const std::function<bool()>& done, int ms) {
  // Not the test driver's wait: it would dispatch the suite messages
  // before they could be noted.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IpcRegisteredMessage() != 0 && msg.message == IpcRegisteredMessage()) {
        IpcRecord record;
        int command = 0;
        if (IpcReceive(msg.message, msg.wParam, msg.lParam, &record, &command)) {
          if (command == kIpcCmdAppText) texts.emplace_back(record.Text());
          app->GetLaunchTools()->OnMessage(command, &record);
          IpcReleaseMessage(&record);
        }
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// What the road leaves: the stimulus editor it started (by its process
// id), the schematic editor, the viewer, the hub and the desktop; also
// after a failed step.
struct RoadEnd {
  CDrevnaApp* app = nullptr;
  kstv::testing::ChildProcesses* children = nullptr;
  ~RoadEnd() {
    for (HWND w : td::FindWindows("TivakWnd", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid > 0) kill(static_cast<pid_t>(pid), SIGKILL);
    }
    td::ClearDialogScripts();
    if (app) drevna_program::StopProgram(app);
    drevna_program::EndViewerOfDesktop();
    if (children) children->EndAll();
    KernelSetModuleFileName(nullptr);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
};

// The road's start on a desktop of the test's own: the hub, then the
// schematic editor on the design (a file of work/), headless.
class DrevnaTivakRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    end_.children = &children_;
    unsetenv("PARENT");
    setenv("KSTV_DISPLAY", "headless", 1);
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n");
  }
  void Start(const std::string& design) {
    KernelSetModuleFileName(NameFromHostPath(BinDir() + "drevna").c_str());
    ASSERT_GT(children_.Spawn({BinDir() + "quenta"}), 0);
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), design}, &started);
    end_.app = app_;
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the editor did not register with the hub";
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
    CEditWindow::MakeCurrent(view_->GetEditWindow());
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  RoadEnd end_;  // first to go
  CDrevnaApp* app_ = nullptr;
  CDrevnaView* view_ = nullptr;
};

TEST_F(DrevnaTivakRoad, EditStimuliStartsTheStimulusEditorWhichOpensTheLibraryAndTheLockedFileCloseClosesIt) {
  kstv::testing::Watchdog dog(240);
  ASSERT_TRUE(std::filesystem::exists(BinDir() + "tivak")) << "not built: tivak";
  kstv::testing::TestDir& dir = dir_;
  drevna_program::WriteThreePagesExample(dir);
  ASSERT_NO_FATAL_FAILURE(Start("three_pages.sch"));
  CDrevnaApp* app = app_;
  CDrevnaView* view = view_;
  ASSERT_STREQ(g_tivakCmd.m_value, "tivak.exe");
  ASSERT_EQ(IpcFindProgram("Tivak"), 0u);

  const CommandRow* row = FindCommandRow(33017);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(CommandEnabled(*row, *view));
  view->RunCommand(*row);
  const DWORD editor = IpcFindProgram("Tivak");
  ASSERT_NE(editor, 0u) << "the stimulus editor did not start and register";

  // The library beside the design is opened and held open (mode 2), shown
  // in a window titled with its name, and the schematic editor is told.
  const std::string library = dir.win("work/three_pages.stl");
  std::vector<std::string> texts;
  const std::string notice = "OKtoAddStimuli " + library;
  ASSERT_TRUE(PumpUntil(
      app, texts, [&] { return std::find(texts.begin(), texts.end(), notice) != texts.end(); }, 30000))
      << "no \"" << notice << "\"; got " << texts.size() << " texts";
  for (const std::string& text : texts) EXPECT_EQ(text, notice);
  EXPECT_TRUE(PumpUntil(app, texts, [&] { return hub_peer::HeldModes(library, editor) == 2; }, 30000));
  EXPECT_TRUE(PumpUntil(
      app, texts, [] { return PlotTitles() == std::vector<std::string>{"three_pages.stl"}; }, 30000));

  // The save of the locked-file close, as the schematic editor sends it:
  // the library is written again (its time, set an hour back, moves on).
  const std::string host = dir.host("work/three_pages.stl");
  std::filesystem::last_write_time(host, std::filesystem::last_write_time(host) - std::chrono::hours(1));
  const auto aged = std::filesystem::last_write_time(host);
  IpcNotify(kIpcCmdAppText, ("File Save\n" + library + "\nOK").c_str(), HwndFromId(editor));
  EXPECT_TRUE(PumpUntil(app, texts, [&] { return std::filesystem::last_write_time(host) != aged; }, 30000))
      << "the library was not written";
  // Written by the stimulus editor's writer (the schematic editor's made
  // library has no such line).
  const std::string saved = dir.read("work/three_pages.stl");
  EXPECT_NE(saved.find("\n* by Stimulus Editor -- "), std::string::npos) << saved;

  // The schematic editor's close of the file: the window goes and the
  // library is no longer held.
  app->GetLaunchTools()->CloseStimulusFile(library.c_str());
  EXPECT_TRUE(PumpUntil(app, texts, [&] { return hub_peer::HeldModes(library, editor) == 0; }, 30000)) << "still held";
  EXPECT_TRUE(PumpUntil(app, texts, [] { return PlotTitles().empty(); }, 30000));
}

// Edit > Stimulus on a root design's interface ports, with the real hub and
// stimulus editor. S1, unlabelled and of kind STIM, is named by its label
// question; the schematic editor registers b.stl ("File New", the file is
// not there yet) and sends "File New\n<b.stl>\nOK\nStimulus New\nS1 STIM\nOK"
// (schematic/commands/tests/stimulus_commands_test.cpp checks these texts
// against a listener). A bus port labelled D[7:0] then sends "D7-0[8] bus"
// (a port's stimulus name is its label without the brackets, ":" as "-").
// What the editor made is read from the library it writes on a File Save
// (the display block, and the bus's values with kstv-stimtool); its boxes
// from its standard error, which it takes over from this process.
TEST_F(DrevnaTivakRoad, TheStimulusCommandOnUnlabelledPortsMakesTheirStimuliWithoutAQuestion) {
  kstv::testing::Watchdog dog(300);
  for (const char* prog : {"tivak", "kstv-schtool", "kstv-stimtool", "sorvanad"})
    ASSERT_TRUE(std::filesystem::exists(BinDir() + prog)) << "not built: " << prog;
  kstv::testing::TestDir& dir = dir_;
  dir.write("work/parts.slb", LibraryText({{"IF_i", PortSymbol("IF_i", 'i')}}));
  dir.write("work/b.sch", DesignFileText({PortPage(1, PortRecord(1, "IF_i", 100, 10, nullptr) +
                                                          "a 0 u 13 0 0 0 hln 100 STIMTYPE=STIM\n" +
                                                          PortRecord(2, "IF_i", 100, 40, nullptr))},
                                         100, {"\"parts\" [.slb]"}, {}));
  ASSERT_NO_FATAL_FAILURE(Start("b.sch"));
  CDrevnaApp* app = app_;
  CDrevnaView* view = view_;
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  CSchPage* page = context->currentPage;
  ASSERT_NE(page, nullptr);
  const CommandRow* row = FindCommandRow(4372);
  ASSERT_NE(row, nullptr);
  // The port of the given id, alone selected, through the command's row.
  auto runOn = [&](unsigned long id, const char* label) {
    CSchObject* port = page->FindObjectById(id);
    ASSERT_NE(port, nullptr);
    context->selection.objects.RemoveAll();
    context->selection.objects.AddTail(port);
    ASSERT_TRUE(CommandEnabled(*row, *view));
    dialog_test_support::QueueAttributeValue(label);
    view->RunCommand(*row);
  };

  // The stimulus editor, started by the command, writes its boxes where
  // this process's standard error goes while it starts.
  const std::string err = dir.host("work/tivak.err");
  const int saved = dup(2);
  const int file = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  close(file);
  runOn(1, "S1");
  dup2(saved, 2);
  close(saved);
  const DWORD editor = IpcFindProgram("Tivak");
  ASSERT_NE(editor, 0u) << "the stimulus editor did not start and register";

  const std::string library = dir.win("work/b.stl");
  const std::string notice = "OKtoAddStimuli " + library;
  std::vector<std::string> texts;
  // b.stl is there when the schematic editor first hears of it.
  ASSERT_TRUE(PumpUntil(app, texts, [&] { return !texts.empty(); }, 30000)) << "nothing was announced";
  EXPECT_TRUE(dir.exists("work/b.stl"));
  EXPECT_TRUE(PumpUntil(app, texts, [&] { return hub_peer::HeldModes(library, editor) == 2; }, 30000));
  // The registering File New announces once (its answer ends the text);
  // the File New with the stimulus twice: its inner File Open, then itself.
  // The schematic editor words its second text when it sends it: when the
  // stimulus editor has written the new file by then, the text opens it
  // (File Open, one notice), so two notices are as right as three.
  PumpUntil(app, texts, [&] { return texts.size() >= 2; }, 30000);
  PumpUntil(app, texts, [&] { return texts.size() >= 3; }, 5000);
  EXPECT_TRUE(texts.size() == 2 || texts.size() == 3) << texts.size();
  for (const std::string& t : texts) EXPECT_EQ(t, notice);
  // The second text of the file it holds opens no second window; once its
  // new stimulus is made the library is modified, and its one window says so.
  EXPECT_TRUE(PumpUntil(app, texts, [] { return PlotTitles() == std::vector<std::string>{"b.stl *"}; }, 30000))
      << PlotTitles().size() << " plot windows" << (PlotTitles().empty() ? "" : ", the first titled " + PlotTitles()[0]);

  // The library as written on a File Save, empty while it is not there.
  auto saveAndRead = [&](const std::string& wanted) {
    IpcNotify(kIpcCmdAppText, ("File Save\n" + library + "\nOK").c_str(), HwndFromId(editor));
    std::string text;
    PumpUntil(
        app, texts,
        [&] {
          text = dir.exists("work/b.stl") ? dir.read("work/b.stl") : std::string();
          return text.find(wanted) != std::string::npos;
        },
        30000);
    return text;
  };
  const std::string saved1 = saveAndRead(";! S1 Digital");
  EXPECT_NE(saved1.find(";! S1 Digital"), std::string::npos) << saved1;

  runOn(2, "D[7:0]");
  const std::string saved2 = saveAndRead(";! S1 Digital D7-0 Digital");
  EXPECT_NE(saved2.find(";! S1 Digital D7-0 Digital"), std::string::npos) << saved2;
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({BinDir() + "kstv-stimtool", "events", dir.host("work/b.stl"), "D7-0"}, &out, true,
                                      60000),
            0)
      << out;
  // A new bus holds one value of its eight bits, all 0, from time 0.
  EXPECT_EQ(out, "0 00000000\n");
  for (const std::string& box : td::MessageBoxLog()) ADD_FAILURE() << "message box: " << box;
  EXPECT_EQ(dir.read("work/tivak.err").find("message box"), std::string::npos) << dir.read("work/tivak.err");

  // The design, saved, names b.stl in its netlist, and the simulator reads
  // the deck with it: a stimulus library it cannot open is an ERROR of its
  // listing ("Unable to open file.", tried by hand with b.stl removed).
  ASSERT_EQ(app->SaveDesign(view->GetEditWindow(), context->shownSchematic, nullptr, 0), 0);
  // The ports drive nothing here: the tool warns of that (its answer 3)
  // and writes the netlist.
  kstv::testing::RunCapture({BinDir() + "kstv-schtool", "netlist", dir.win("work/b.sch")}, &out, true);
  ASSERT_TRUE(dir.exists("work/b.cir")) << out;
  const std::string deck = dir.read("work/b.cir");
  EXPECT_NE(deck.find(".STMLIB \"b.stl\""), std::string::npos) << deck;
  kstv::testing::RunCapture({"/usr/bin/env", "KSTV_DESKTOP=" + dir.host("desktop"), "KSTV_DISPLAY=headless",
                             BinDir() + "sorvanad", "-s", "-c", "-wonly", "-wno_notify", dir.host("work/b.cir")},
                            &out, true);
  ASSERT_TRUE(dir.exists("work/b.out")) << out;
  const std::string listing = dir.read("work/b.out");
  EXPECT_EQ(listing.find("ERROR"), std::string::npos) << deck << listing;
}

}  // namespace drevna_tivak_road_test
}  // namespace
