// The Stimulus commands on real plot windows: a headless frame with its MDI
// client, the editor's plot host, the File and Stimulus handlers on one
// menu, command files played through it, the program's dialogs replaying
// their lines. Libraries are written by hand; what the plots show is read
// from the window states, what was saved with the batch reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/mdi.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/digital_trace.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/render/draw_hooks.h"
#include "plot/window/plot_window_list.h"
#include "tivak/app/tv_menu.h"
#include "tivak/app/tv_menu_host.h"
#include "tivak/commands/command_files.h"
#include "tivak/commands/command_interp.h"
#include "tivak/commands/file_commands.h"
#include "tivak/commands/stimulus_commands.h"
#include "tivak/commands/window_commands.h"
#include "tivak/model/bus_value.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_ops.h"
#include "tivak/view/stim_plot_window.h"
#include "tivak/view/tivak_plot_host.h"

namespace stimulus_commands_test {

using namespace kstv::testdriver;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Program(const char* name) { return kstv::testing::BinaryDir() + "/bin/" + name; }

const std::string kLibrary =
    ".STIMULUS V1 PULSE( 0 5 1n 1n 1n 5n 10n )\n"
    ".STIMULUS DATA STIM (4, 1111)\n+ 0s 0000\n+ 10ns 0101\n"
    ".STIMULUS B8 STIM (8, 44) ;! Hex\n+ 0s 1F\n";

// One-bit stimuli S0 ... S<n-1>, each a name of width characters.
std::string Signals(int n, int width = 2) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    std::string name = "S" + std::to_string(i);
    name.resize(static_cast<std::size_t>(std::max<int>(width, static_cast<int>(name.size()))), 'x');
    text += ".STIMULUS " + name + " STIM (1, 1)\n+ 0s 0\n+ 5ns 1\n";
  }
  return text;
}

// --- the list parser ---

TEST(StimulusList, APairGivesNameKindWidthAndWhatTheLibraryHolds) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  DesktopReset();
  ClearMessageBoxLog();
  dir.write("lib.stl", kLibrary);
  stimLibrary library;
  ASSERT_EQ(library.read(dir.win("lib.stl").c_str()), 0);
  struct Case {
    const char* list;
    int answer;
    const char* name;
    int kind, width;
    const char* rest;
  };
  // Widths: [3:0] and [0-3] are |a - b| + 1 = 4; [7:0] 8; [8] and [3] the
  // number. DATA is 4 bits wide, so 8 and 3 differ (-1).
  const Case cases[] = {
      {"DATA[3:0] BUS", 1, "DATA", 8, 4, ""},
      {"DATA[0-3]", 1, "DATA", 0, 4, ""},
      {"data[7:0] STIM V1 PULSE", -1, "data", 7, 8, "V1 PULSE"},
      {"DATA[3] digital", -1, "DATA", 11, 3, ""},
      {"DATA[8]", -1, "DATA", 0, 8, ""},
      {"V1 DIGITAL", 0, "V1", 11, 0, ""},
      {"  V1   analog   B8 BUS ", 1, "V1", 10, 0, "B8 BUS "},
      {"V1", 1, "V1", 0, 0, ""},
      {"NOSUCH SIN", 0, "NOSUCH", 5, 0, ""},
      {"   ", -2, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::string list = c.list, name;
    stimBase* found = nullptr;
    int kind = -1, width = -1;
    EXPECT_EQ(parseStimulusToken(library, list, &name, &found, &kind, &width, nullptr), c.answer) << c.list;
    EXPECT_EQ(name, c.name) << c.list;
    EXPECT_EQ(kind, c.kind) << c.list;
    EXPECT_EQ(width, c.width) << c.list;
    EXPECT_EQ(list, c.rest) << c.list;
    EXPECT_EQ(found != nullptr, c.answer == 1 || c.answer == -1) << c.list;
  }
  EXPECT_TRUE(MessageBoxLog().empty());

  // "=1F" is read at the bracket width in the default radix (hexadecimal):
  // 0001 1111.
  std::string list = "B8[7:0]=1F BUS";
  busValue initial;
  int kind = 0, width = 0;
  stimBase* found = nullptr;
  EXPECT_EQ(parseStimulusToken(library, list, nullptr, &found, &kind, &width, &initial), 1);
  ASSERT_EQ(initial.width(), 8);
  char bits[16] = "";
  initial.format(bits, sizeof bits, RADIX_BIN);
  EXPECT_STREQ(bits, "00011111");

  // A digit outside the radix (G in hexadecimal, 2 in binary) is reported
  // and the value not used: all bits stay 0 rather than X.
  for (const char* bad : {"B8[8]=1G BUS", "B8[8]=102;B BUS"}) {
    ClearMessageBoxLog();
    list = bad;
    EXPECT_EQ(parseStimulusToken(library, list, nullptr, &found, &kind, &width, &initial), 1) << bad;
    ASSERT_EQ(MessageBoxLog().size(), 1u) << bad;
    EXPECT_NE(MessageBoxLog()[0].find("is not a value this stimulus can take."), std::string::npos) << MessageBoxLog()[0];
    ASSERT_EQ(initial.width(), 8) << bad;
    initial.format(bits, sizeof bits, RADIX_BIN);
    EXPECT_STREQ(bits, "00000000") << bad;
  }

  // A width outside 1 to 255 is reported and not used.
  for (const char* bad : {"B8[300] BUS", "B8[0]", "B8[x:1]"}) {
    ClearMessageBoxLog();
    list = bad;
    EXPECT_EQ(parseStimulusToken(library, list, nullptr, &found, &kind, &width, nullptr), 1) << bad;
    EXPECT_EQ(width, 0) << bad;
    ASSERT_EQ(MessageBoxLog().size(), 1u) << bad;
    EXPECT_NE(MessageBoxLog()[0].find("Bus width for STIM 'B8' must be between 1 & 255."), std::string::npos)
        << MessageBoxLog()[0];
  }
  DesktopReset();
}

// --- the commands on real windows ---

class StimulusCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ClearMessageBoxLog();
    ClearMessageBoxAnswers();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KstvStimulusCommandsFrame";
    RegisterClass(&wc);
    frame = CreateWindow("KstvStimulusCommandsFrame", "Tivak", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, frame,
                          nullptr, nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    g_plotWindowCounters = PlotWindowCounters{};
    setStimEditorOptions(&options);
    previousHost = GetPlotHost();
    SetPlotHost(&host);
    PlotSetDrawHooks(&drawStimulusTrace, &drawDigitalRow);
    host.mainWindow = frame;
    host.mdiClient = client;
    host.makeWindow = [this](HWND mdiClient, const char* title, int argument) -> PlotWindow* {
      stimPlotWindow* window = stimPlotWindow::make(mdiClient, &display, argument);
      if (window && !window->creationFailed) window->SetTitle(title, 0);
      return window;
    };
    menu = std::make_unique<tvMenu>();
    tvConnectMenuHost(*menu);
    menu->host().frameWindow = [this] { return frame; };
    menu->host().mdiClient = [this] { return client; };
    files = std::make_unique<tvMenuCommandFiles>(*menu);
    commands = installFileCommands(*menu);
    // The program's dialogs, each replaying its lines.
    useProgramStimulusDialogs();
    installStimulusCommands(*menu);
    menu->applyStartState(false, false);
  }

  void TearDown() override {
    uninstallStimulusCommands(*menu);
    useStimulusDialogs(tvStimulusDialogs{});
    ClearMessageBoxAnswers();
    while (PlotWindow* head = g_plotWindowList.Head())
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(head->hwnd), 0);
    uninstallFileCommands(*menu);
    files.reset();
    menu.reset();
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    g_plotWindowCounters = PlotWindowCounters{};
    SetPlotHost(previousHost);
    PlotSetDrawHooks(nullptr, nullptr);
    setStimEditorOptions(nullptr);
    DestroyWindow(frame);
    DesktopReset();
  }

  // Plays text as a command file run as a whole, logging to work/rec.log
  // when log is set: the log's lines after its title.
  std::string Play(const std::string& text, bool log = false) {
    dir.write("work/run.cmd", text);
    if (log) openCommandLog(dir.win("work/rec.log").c_str());
    runCommandFile(dir.win("work/run.cmd").c_str());
    if (!log) return "";
    closeCommandLog();
    const std::string all = ReadAll(dir.host("work/rec.log"));
    return all.substr(all.find('\n') + 1);
  }

  stimWindowState& State() { return *stimWindowState::current(); }
  Plot& PlotOf() { return *CurrentPlotData()->plots[0]; }
  // The names of plot 0's digital rows and analog traces, in order.
  std::vector<std::string> Rows() {
    std::vector<std::string> names;
    const stimPlotState& p = State().plot(0);
    for (int r = 0; PlotOf().digital && r < PlotOf().digital->traceCount; ++r)
      names.push_back("D:" + p.digital[static_cast<std::size_t>(r)].stimulus->name);
    for (int k = 0; k < PlotTraceTotal(&PlotOf()); ++k) names.push_back("A:" + p.analog[static_cast<std::size_t>(k)]->name);
    return names;
  }

  kstv::testing::TestDir dir;
  HWND frame = nullptr;
  HWND client = nullptr;
  stimOptions options;
  CDisplayOptions display;
  TivakPlotHost host;
  PlotHost* previousHost = nullptr;
  std::unique_ptr<tvMenu> menu;
  std::unique_ptr<tvMenuCommandFiles> files;
  tvFileCommands* commands = nullptr;
};

// A library's display block replays through Stimulus Get: the reopened
// library shows its rows (digital rows, then the analog traces) and is
// not modified.
TEST_F(StimulusCommands, AnOpenedLibrarysDisplayBlockShowsItsRowsAndLeavesItUnmodified) {
  dir.write("work/a.stl", "* header\n;!Stimulus Get\n;! DATA Digital V1 Analog B8 Digital\n;!Ok\n" + kLibrary);
  ASSERT_EQ(commands->fileOpen(dir.win("work/a.stl").c_str(), kTvOpenAllMessages), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"D:DATA", "D:B8", "A:V1"}));
  // The buses show their values in hexadecimal: B8's statement names it,
  // DATA takes the editor's default bus radix.
  EXPECT_EQ(State().plot(0).digital[0].radix, RADIX_HEX);
  EXPECT_EQ(State().plot(0).digital[1].radix, RADIX_HEX);
  EXPECT_EQ(PlotOf().digitalMode, kPlotBoth);
  EXPECT_FALSE(State().isModified());
  EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{});
}

// A plot whose list passes 1,000 characters is saved as several blocks
// (60 names of 20 characters: " <name> Digital" is 28 characters a name),
// and every row comes back.
TEST_F(StimulusCommands, ALongRowListIsSavedInSeveralBlocksAndEveryRowComesBack) {
  dir.write("work/long.stl", Signals(60, 20));
  const std::string path = dir.win("work/long.stl");
  ASSERT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);
  std::string list;
  for (int i = 0; i < 60; ++i) {
    std::string name = "S" + std::to_string(i);
    name.resize(20, 'x');
    list += name + " STIM ";
  }
  EXPECT_EQ(addStimuliToPlot(0, list, true, nullptr, nullptr), 60);
  ASSERT_EQ(Rows().size(), 60u);
  const std::vector<std::string> shown = Rows();
  Play("File Save\nOK\nFile Close\nOK\n");
  const std::string saved = ReadAll(dir.host("work/long.stl"));
  std::size_t blocks = 0;
  for (std::size_t at = saved.find(";!Stimulus Get"); at != std::string::npos; at = saved.find(";!Stimulus Get", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 2u) << saved;
  ASSERT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);
  EXPECT_EQ(Rows(), shown);
  EXPECT_FALSE(State().isModified());
}

// A bracket width other than the bus's is reported (8007) and the bus is
// still shown; a plot holds 75 digital rows, the 76th is refused with 8062;
// a stimulus already shown is handled again without a second row.
TEST_F(StimulusCommands, AWidthThatDiffersIsReportedAndThe76thRowIsRefused) {
  dir.write("work/many.stl", Signals(80));
  ASSERT_EQ(commands->fileOpen(dir.win("work/many.stl").c_str(), kTvOpenAllMessages), 1);
  int row = -2;
  stimBase* first = nullptr;
  EXPECT_EQ(addStimuliToPlot(0, "S0[4] STIM", true, &row, &first), 1);
  EXPECT_EQ(row, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "S0");
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0], "Warning|Bus 'S0' has a width of 1 not 4.");
  EXPECT_EQ(addStimuliToPlot(0, "S0 STIM", true, &row, &first), 1);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(Rows().size(), 1u);

  ClearMessageBoxLog();
  std::string list;
  for (int i = 1; i <= 75; ++i) list += "S" + std::to_string(i) + " DIGITAL ";
  EXPECT_EQ(addStimuliToPlot(0, list, true, &row, &first), 75);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(Rows().size(), 75u);
  EXPECT_EQ(Rows().back(), "D:S74");
  EXPECT_EQ(MessageBoxLog(), (std::vector<std::string>{"Warning|The maximum number of traces per plot has been reached."}));
  // One pair refused for room: row -1.
  EXPECT_EQ(addStimuliToPlot(0, "S79 STIM", false, &row, &first), 1);
  EXPECT_EQ(row, -1);
}

// Stimulus New from a command file on the program's dialog: the bus's row,
// the library modified; an existing name from a command file takes the
// existing stimulus.
TEST_F(StimulusCommands, StimulusNewMakesTheBusAndShowsItsRow) {
  dir.write("work/a.stl", kLibrary);
  ASSERT_EQ(commands->fileOpen(dir.win("work/a.stl").c_str(), kTvOpenAllMessages), 1);
  const std::string log = Play("Stimulus New\nBUS1[8]=A5 BUS\nOK\n", true);
  EXPECT_EQ(log, "Stimulus New\nBUS1[8]=A5 BUS\nOK\n");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"D:BUS1"}));
  auto* bus = static_cast<stimDigital*>(State().library()->findStimulus("BUS1", 2u, kStimLiveFlags));
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->width(), 8);
  EXPECT_TRUE(State().isModified());
  EXPECT_TRUE(PlotOf().digital->traces[0]->selected);
}

// A stimulus made by Stimulus New whose attributes dialog is cancelled is
// taken out of the plot and the library again; OK keeps it.
TEST_F(StimulusCommands, CancellingTheNewStimulusEditorRemovesItAgain) {
  dir.write("work/a.stl", kLibrary);
  ASSERT_EQ(commands->fileOpen(dir.win("work/a.stl").c_str(), kTvOpenAllMessages), 1);
  Play("Stimulus New\nV5 SIN\nOK\nCancel\n");
  EXPECT_EQ(State().library()->findStimulus("V5", 3u, kStimLiveFlags), nullptr);
  EXPECT_TRUE(Rows().empty());
  Play("Stimulus New\nV6 SIN\nOK\nOK\n");
  EXPECT_NE(State().library()->findStimulus("V6", 1u, kStimLiveFlags), nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:V6"}));
}

// An existing name: received from another program, Stimulus New takes the
// stimulus that is there, shows it and opens its editor (here OK); from a
// command file the name is refused with 8027 and the dialog asks again.
TEST_F(StimulusCommands, AnExistingNameIsTakenWhenReceivedAndRefusedOtherwise) {
  dir.write("work/a.stl", kLibrary);
  ASSERT_EQ(commands->fileOpen(dir.win("work/a.stl").c_str(), kTvOpenAllMessages), 1);
  stimBase* v1 = State().library()->findStimulus("V1", 1u, kStimLiveFlags);
  ASSERT_NE(v1, nullptr);
  CIpcTextSource received("Stimulus New\nV1 PULSE\nOK\nOK\n");
  tvPlayCommands(received, false, *menu);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:V1"}));
  EXPECT_EQ(State().library()->findStimulus("V1", 1u, kStimLiveFlags), v1);
  EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{});

  const std::string log = Play("Stimulus New\nDATA STIM\nOK\nD2 STIM\nOK\n", true);
  EXPECT_EQ(MessageBoxLog(), (std::vector<std::string>{
                                 "Error|'DATA' duplicates the name of an existing stimulus. \nPlease choose a new name."}));
  EXPECT_EQ(log, "Stimulus New\nD2 STIM\nOK\n");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"D:D2", "A:V1"}));
}

// Select by name from a command file: the row is selected and the
// selection logged in the form the command reads; bad lines are reported.
TEST_F(StimulusCommands, SelectByNameSelectsTheRowAndBadLinesAreReported) {
  dir.write("work/a.stl", "* header\n;!Stimulus Get\n;! DATA Digital V1 Analog\n;!Ok\n" + kLibrary);
  ASSERT_EQ(commands->fileOpen(dir.win("work/a.stl").c_str(), kTvOpenAllMessages), 1);
  const std::string log = Play("Trace Select\nPlot 1\nY_Axis Digital\ndata\n", true);
  EXPECT_EQ(log, "Trace Select\nPlot 1\nY_Axis Digital\nDATA\n");
  EXPECT_TRUE(PlotOf().digital->traces[0]->selected);
  EXPECT_TRUE(Play("Trace Shift_Select\nPlot 1\nY_Axis 1\nV1\n", true).find("Trace Shift_Select\nPlot 1\nY_Axis 1\nV1\n") !=
              std::string::npos);
  EXPECT_TRUE(PlotOf().digital->traces[0]->selected);
  EXPECT_TRUE(PlotOf().yAxes[0]->traces[0]->selected);
  Play("Stimulus Select\nsearch\nDATA\n");
  EXPECT_TRUE(PlotOf().digital->traces[0]->selected);
  EXPECT_FALSE(PlotOf().yAxes[0]->traces[0]->selected);

  ClearMessageBoxLog();
  // The command stops at the bad line: nothing after it is its own. Each
  // line is read lowered, so the messages show it so.
  Play("Trace Select\nPlot 2\n");
  Play("Trace Select\nPlot 1\nY_Axis 4\n");
  Play("Trace Select\nPlot 1\nY_Axis Digital\nNOSUCH\n");
  EXPECT_EQ(MessageBoxLog(), (std::vector<std::string>{"Warning|Invalid plot 'plot 2'", "Warning|Invalid Y axis 'y_axis 4'",
                                                       "Warning|Stimulus 'nosuch' not found"}));
}

// Remove from a command file: the get dialog's list chooses; the stimuli
// leave the plot and the library, and the save drops their statements.
TEST_F(StimulusCommands, RemoveTakesTheStimuliOutAndTheSaveDropsThem) {
  dir.write("work/a.stl", "* header\n;!Stimulus Get\n;! DATA Digital V1 Analog\n;!Ok\n" + kLibrary);
  const std::string path = dir.win("work/a.stl");
  ASSERT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);
  stimBase* data = State().library()->findStimulus("DATA", 2u, kStimLiveFlags);
  ASSERT_NE(data, nullptr);
  const std::string log = Play("Stimulus Remove\nDATA STIM NOSUCH SIN\nOK\n", true);
  EXPECT_EQ(log, "Stimulus Remove\nDATA STIM NOSUCH SIN\nOK\n");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:V1"}));
  EXPECT_NE(data->flags & kStimFlagDeleted, 0);
  EXPECT_EQ(State().library()->findStimulus("DATA", 3u, kStimLiveFlags), nullptr);
  EXPECT_TRUE(State().isModified());
  Play("File Save\nOK\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Program("kstv-stimtool"), "list", path}, &out, true), 0) << out;
  EXPECT_EQ(out, "B8 BUS digital\nV1 PULSE analog\n");
}

// Copy from another file: the chosen stimuli come with their parameters
// and values (the batch reader's list, values and changes of both files
// agree), are shown, and the lines logged replay; a name that clashes asks
// first, and Cancel ends the list.
TEST_F(StimulusCommands, CopyBringsStimuliWithTheirParametersFromAnotherFile) {
  dir.write("work/a.stl", kLibrary);
  dir.write("work/other.stl", ".STIMULUS V2 SIN( 0 1 1MEG )\n.STIMULUS B2 STIM (8, 44) ;! Hex\n+ 0s 1F\n+ 10ns 0A\n"
                              ".STIMULUS V1 EXP( 0 1 0 1n 5n 1n )\n");
  const std::string path = dir.win("work/a.stl"), other = dir.win("work/other.stl");
  ASSERT_EQ(commands->fileOpen(path.c_str(), kTvOpenAllMessages), 1);
  const std::string log = Play("Stimulus Copy\n" + other + "\nOK\nB2 STIM V2 SIN\nOK\n", true);
  // The list line names each copied stimulus with its own kind word (an
  // 8-bit STIM is read as a BUS).
  EXPECT_EQ(log, "Stimulus Copy\n" + other + "\nOK\nB2 BUS V2 SIN \nOK\n");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"D:B2", "A:V2"}));
  Play("File Save\nOK\n");
  auto tool = [](std::vector<std::string> args) {
    std::string out;
    args.insert(args.begin(), Program("kstv-stimtool"));
    EXPECT_EQ(kstv::testing::RunCapture(args, &out, true), 0) << out;
    return out;
  };
  // The library's own stimuli as the batch reader lists an untouched copy,
  // with the other file's B2 and V2 in name order.
  dir.write("work/untouched.stl", kLibrary);
  const std::string own = tool({"list", dir.win("work/untouched.stl")}), theirs = tool({"list", other});
  auto line = [](const std::string& listing, const std::string& name) {
    const std::size_t at = listing.find(name + " ");
    return at == std::string::npos ? std::string() : listing.substr(at, listing.find('\n', at) + 1 - at);
  };
  EXPECT_EQ(tool({"list", path}), line(theirs, "B2") + line(own, "B8") + line(own, "DATA") + line(own, "V1") +
                                      line(theirs, "V2"));
  EXPECT_EQ(tool({"eval", path, "V2", "0.25u", "0.3u"}), tool({"eval", other, "V2", "0.25u", "0.3u"}));
  EXPECT_EQ(tool({"events", path, "B2"}), tool({"events", other, "B2"}));

  // V1 clashes: Cancel at the question ends the list; nothing was copied,
  // so the log has no list line.
  ClearMessageBoxLog();
  QueueMessageBoxAnswer(IDCANCEL);
  const std::string cancelled = Play("Stimulus Copy\n" + other + "\nOK\nV1 EXP B2 STIM\nOK\n", true);
  EXPECT_EQ(cancelled, "Stimulus Copy\n" + other + "\nOK\nOK\n");
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0], "Warning|A stimulus named 'V1' already exists. \nDo you wish to replace it?");
  EXPECT_EQ(State().library()->findStimulus("V1", 1u, kStimLiveFlags)->kind, 2);

  // Yes replaces: the row that showed the old V1 shows the copied one (the
  // other file's EXP, kind 1), the old one is unnamed and marked deleted.
  ASSERT_EQ(Play("Stimulus Get\nV1 PULSE\nOK\n"), "");
  stimBase* old = State().library()->findStimulus("V1", 1u, kStimLiveFlags);
  ASSERT_NE(old, nullptr);
  QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Play("Stimulus Copy\n" + other + "\nOK\nV1 EXP\nOK\n", true),
            "Stimulus Copy\n" + other + "\nOK\nV1 EXP \nOK\n");
  stimBase* now = State().library()->findStimulus("V1", 1u, kStimLiveFlags);
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, old);
  EXPECT_EQ(now->kind, 1);
  EXPECT_NE(old->flags & kStimFlagDeleted, 0);
  EXPECT_TRUE(old->name.empty());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"D:B2", "A:V2", "A:V1"}));
  EXPECT_EQ(State().plot(0).analog[1], now);
}

// Change_Type of the one selected row from a command file: the PULSE V1
// becomes a PWL of the same name in the library and the row, the old one
// is gone; the line logged is the new stimulus's name and kind. Rename
// from a command file reads the dialog's series and the plot follows.
TEST_F(StimulusCommands, ChangeTypeKeepsTheNameAndRenameRenamesTheRow) {
  dir.write("work/a.stl", "* header\n;!Stimulus Get\n;! V1 Analog\n;!Ok\n" + kLibrary);
  ASSERT_EQ(commands->fileOpen(dir.win("work/a.stl").c_str(), kTvOpenAllMessages), 1);
  stimBase* old = State().library()->findStimulus("V1", 1u, kStimLiveFlags);
  ASSERT_NE(old, nullptr);
  Play("Trace Select\nPlot 1\nY_Axis 1\nV1\n");
  // The Edit menu's update enables the row while one row is selected; here
  // the test does.
  menu->enableItem(kTvGroupStimulus, kTvStimulusChangeType & 0xFFu);
  const std::string log = Play("Stimulus Change_Type\nV1 PWL\nOK\n", true);
  EXPECT_EQ(log, "Stimulus Change_Type\nV1 PWL\nOK\n");
  stimBase* now = State().library()->findStimulus("V1", 1u, kStimLiveFlags);
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, old);
  EXPECT_EQ(now->kind, 3);
  EXPECT_EQ(State().plot(0).analog[0], now);
  EXPECT_TRUE(State().isModified());

  // Received from another program, the new kind's editor opens; its
  // Cancel undoes the change: the PWL V1 is back in the library and the row.
  CIpcTextSource received("Stimulus Change_Type\nV1 SIN\nOK\nCancel\n");
  tvPlayCommands(received, false, *menu);
  EXPECT_EQ(State().library()->findStimulus("V1", 1u, kStimLiveFlags), now);
  EXPECT_EQ(State().plot(0).analog[0], now);
  EXPECT_EQ(now->kind, 3);

  EXPECT_EQ(Play("Stimulus Rename\nV1 PWL VIN\nOK\n", true), "Stimulus Rename\nV1 PWL VIN\nOK\n");
  EXPECT_EQ(State().library()->findStimulus("V1", 3u, kStimLiveFlags), nullptr);
  EXPECT_EQ(State().library()->findStimulus("VIN", 1u, kStimLiveFlags), now);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:VIN"}));
  EXPECT_STREQ(PlotOf().yAxes[0]->traces[0]->text, "VIN");
}

// The schematic editor asks for a stimulus of an unlabelled part with only
// a family word ("X1 ANALOG"). The replayed dialog answers that family, the
// command restricts the dialog to it and runs it again; the received text
// is then used up, so the dialog shows itself to the user (here the dialog
// driver), on the family's template with the line's name kept and fixed,
// the first kind of the family checked. The kind the user checks is made;
// an analog one's attributes dialog shows too (OK). No box comes up.
TEST_F(StimulusCommands, AReceivedFamilyWordShowsTheDialogRestrictedToThatFamily) {
  struct Case {
    const char* line;
    int absent;     // a kind button the family's template does not have
    int preset;     // the button checked when the dialog shows
    int chosen;     // the button the user checks
    int kind;       // the stimulus made
    unsigned family;
    const char* row;
  };
  // Analog template: EXP (101) to SIN (105); digital: Clock (106) to Bus (108).
  const Case cases[] = {
      {"X1 ANALOG", 106, 101, 105, kStimSin, 1u, "A:X1"},
      {"X2 digital", 101, 106, 107, kStimStim, 2u, "D:X2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case in a library window of its own.
    const std::string file = std::string("work/") + c.line[1] + ".stl";
    dir.write(file, kLibrary);
    ASSERT_EQ(commands->fileOpen(dir.win(file).c_str(), kTvOpenAllMessages), 1);
    ClearMessageBoxLog();
    bool absent = false, nameEnabled = true;
    int preset = 0, shown = 0;
    std::string name;
    QueueDialogScript([&](HWND dlg) {
      ++shown;
      absent = GetDlgItem(dlg, c.absent) == nullptr;
      for (int id = 101; id <= 108; ++id)
        if (GetDlgItem(dlg, id) && SendMessage(GetDlgItem(dlg, id), BM_GETCHECK, 0, 0) == BST_CHECKED) preset = id;
      char text[100] = "";
      GetDlgItemText(dlg, 301, text, sizeof text);
      name = text;
      nameEnabled = IsWindowEnabled(GetDlgItem(dlg, 301));
      SendMessage(GetDlgItem(dlg, preset), BM_SETCHECK, BST_UNCHECKED, 0);
      SendMessage(GetDlgItem(dlg, c.chosen), BM_SETCHECK, BST_CHECKED, 0);
      PostMessage(dlg, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
    // The analog stimulus's attributes dialog: the user types the sine's
    // offset, amplitude and frequency (fields 301 on), then OK.
    if (c.family == 1u)
      QueueDialogScript([&](HWND dlg) {
        ++shown;
        SetDlgItemText(dlg, 301, "0");
        SetDlgItemText(dlg, 302, "1");
        SetDlgItemText(dlg, 303, "1k");
        PostMessage(dlg, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
      });
    CIpcTextSource source((std::string("Stimulus New\n") + c.line + "\nOK\n").c_str());
    tvPlayCommands(source, false, *menu);
    ClearDialogScripts();
    EXPECT_EQ(shown, c.family == 1u ? 2 : 1);
    EXPECT_TRUE(absent);
    EXPECT_EQ(preset, c.preset);
    EXPECT_EQ(name, std::string(c.line).substr(0, 2));
    EXPECT_FALSE(nameEnabled);
    stimBase* made = State().library()->findStimulus(name.c_str(), c.family, kStimLiveFlags);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, c.kind);
    EXPECT_EQ(Rows(), std::vector<std::string>{c.row});
    EXPECT_TRUE(State().isModified());
    // No question, no out-of-step warning, and no word about the values the
    // new sine does not have before its attributes dialog asks for them.
    EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{});
  }
}

}  // namespace stimulus_commands_test
