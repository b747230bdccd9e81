// The Plot commands and the axis settings dialog on real plot windows: a
// headless frame with its MDI client, the editor's plot host, the File,
// Stimulus and Plot handlers on one menu, command files played through it.
// Libraries are written by hand; the expected ranges and lines are worked
// out from the keyword lines played (rounding to 1e-15 by hand).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/render/draw_hooks.h"
#include "plot/window/plot_window_list.h"
#include "simulator/util/engineering_text.h"
#include "platform/controls/controls.h"
#include "tivak/app/tv_menu.h"
#include "tivak/app/tv_menu_host.h"
#include "tivak/commands/command_files.h"
#include "tivak/commands/file_commands.h"
#include "tivak/commands/plot_commands.h"
#include "tivak/commands/stimulus_commands.h"
#include "tivak/commands/window_commands.h"
#include "tivak/dialogs/axis_dialogs.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_edit_stack.h"
#include "tivak/view/stim_plot_ops.h"
#include "tivak/view/stim_plot_window.h"
#include "tivak/view/tivak_plot_host.h"

namespace plot_commands_test {

using namespace kstv::testdriver;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A bus and a clock (20 ns period, 10 ns on): a plot of digital rows only.
const std::string kDigitalLibrary =
    "* digital\n;!Stimulus Get\n;! DATA Digital CK Digital\n;!Ok\n"
    ".STIMULUS DATA STIM (4, 0000) ;! Hex\n+ 0s 0\n"
    ".STIMULUS CK CLOCK <period> 20n <ontime> 10n\n";
// A PULSE on the analog axis and a bus row.
const std::string kMixedLibrary =
    "* mixed\n;!Stimulus Get\n;! V1 Analog DATA Digital\n;!Ok\n"
    ".STIMULUS V1 PULSE( 0 5 1n 1n 1n 5n 10n )\n"
    ".STIMULUS DATA STIM (4, 1111)\n+ 0s 0000\n+ 10ns 0101\n";

class PlotCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ClearMessageBoxLog();
    ClearMessageBoxAnswers();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KstvPlotCommandsFrame";
    RegisterClass(&wc);
    // Tall enough for twenty plots of three character rows each.
    frame = CreateWindow("KstvPlotCommandsFrame", "Tivak", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 900, 1600, nullptr,
                         nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 1600, frame,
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
      if (window && !window->creationFailed) {
        window->SetTitle(title, 0);
        MoveWindow(window->hwnd, 0, 0, 880, 1500, TRUE);
      }
      return window;
    };
    menu = std::make_unique<tvMenu>();
    tvConnectMenuHost(*menu);
    menu->host().frameWindow = [this] { return frame; };
    menu->host().mdiClient = [this] { return client; };
    files = std::make_unique<tvMenuCommandFiles>(*menu);
    commands = installFileCommands(*menu);
    useProgramStimulusDialogs();
    installStimulusCommands(*menu);
    installPlotCommands(*menu);
    menu->applyStartState(false, false);
  }

  void TearDown() override {
    uninstallPlotCommands(*menu);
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

  void Open(const std::string& name, const std::string& text) {
    dir.write("work/" + name, text);
    ASSERT_EQ(commands->fileOpen(dir.win("work/" + name).c_str(), kTvOpenAllMessages), 1);
  }

  // Plays text as a command file; with log, the log's lines after its title.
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
  PlotWindowData& Window() { return *CurrentPlotData(); }
  Plot& CurrentPlot() { return *Window().plots[Window().currentPlot]; }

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

// The axis lines of a digital plot are saved in the display block as the
// dialog wrote them, and the reopened library takes them back without a
// question and stays unmodified.
TEST_F(PlotCommands, AxisSettingsAreSavedAndAReopenedLibraryTakesThemQuietly) {
  Open("a.stl", kDigitalLibrary);
  const std::string log = Play(
      "Plot Axis_Settings\nXrange 0 200n\nManualUniverse\nXuniverse 1u\nXminRes 1n\nOK\n", true);
  // Digital only: no Y lines; the values as EngToText writes them with 13
  // digits and the unit letter s.
  const auto eng = [](double v) { return std::string(EngToText(v, 's', 13)); };
  const std::string xrange = "Xrange " + eng(0) + " " + eng(200e-9) + "\n";
  const std::string xuniverse = "Xuniverse " + eng(1e-6) + "\n", xres = "XminRes " + eng(1e-9) + "\n";
  EXPECT_EQ(log, "Plot Axis_Settings\n" + xrange + "ManualUniverse\n" + xuniverse + xres + "OK\n");
  EXPECT_EQ(commands->fileSave(false), 1);
  // The file's lines end in CR LF; compared without the CRs.
  std::string saved = ReadAll(dir.host("work/a.stl"));
  saved.erase(std::remove(saved.begin(), saved.end(), '\r'), saved.end());
  for (const std::string& line : {std::string(";!Plot Axis_Settings\n"), ";!" + xrange, std::string(";!ManualUniverse\n"),
                                  ";!" + xuniverse, ";!" + xres, std::string(";!YminRes "), std::string(";!Ok\n")})
    EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
  EXPECT_EQ(saved.find("Yrange"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Yuniverse"), std::string::npos) << saved;
  commands->fileClose();
  ClearMessageBoxLog();
  ASSERT_EQ(commands->fileOpen(dir.win("work/a.stl").c_str(), kTvOpenAllMessages), 1);
  EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{});
  EXPECT_FALSE(State().isModified());
  EXPECT_DOUBLE_EQ(CurrentPlot().xAxis->userMin, 0);
  EXPECT_DOUBLE_EQ(CurrentPlot().xAxis->userMax, 200e-9);
  EXPECT_EQ(State().plot(Window().currentPlot).limits.autoUniverse, 0);
  EXPECT_DOUBLE_EQ(State().plot(Window().currentPlot).limits.xUniverseMax, 1e-6);
  EXPECT_DOUBLE_EQ(State().plot(Window().currentPlot).limits.xResolution, 1e-9);
}

// The dialog's replay on an analog plot, one case a row: what it stores
// and the lines it records.
TEST_F(PlotCommands, AxisDialogStoresNormalisedValuesAndRecordsThem) {
  Open("m.stl", kMixedLibrary);
  struct Case {
    const char* lines;
    double xLo, xHi;
    char yUnit;       // 0: not looked at
    double xRes;      // 0: not looked at
    double xLineLo, xLineHi;
  };
  // 5u..2u is put in order; 1u..1u widened by 1e-14 to 1.00001us;
  // 2.5 steps of 1e-15 round to three; a resolution of 0 becomes one step.
  const Case cases[] = {
      {"Xrange 5u 2u\nYrange 0 5V\n", 2e-6, 5e-6, 'V', 0, 2e-6, 5e-6},
      {"Xrange 1u 1u\nYrange 0V 5mA\n", 1e-6, 1e-6 + 1e-14, 'x', 0, 1e-6, 1e-6 + 1e-14},
      {"Xrange 0 10n\nXminRes 2.5e-15\n", 0, 10e-9, 0, 3e-15, 0, 10e-9},
      {"Xrange 0 10n\nXminRes 0\nbogus words\n", 0, 10e-9, 0, 1e-15, 0, 10e-9},
  };
  for (const Case& c : cases) {
    State().plot(Window().currentPlot).limits.yResolution = 1e-9;
    const std::string log = Play(std::string("Plot Axis_Settings\n") + c.lines + "OK\n", true);
    SCOPED_TRACE(c.lines);
    EXPECT_NEAR(CurrentPlot().xAxis->userMin, c.xLo, 1e-21);
    EXPECT_NEAR(CurrentPlot().xAxis->userMax, c.xHi, 1e-21);
    if (c.yUnit) EXPECT_EQ(CurrentPlot().yAxes[0]->unit, c.yUnit);
    if (c.xRes > 0) EXPECT_NEAR(State().plot(Window().currentPlot).limits.xResolution, c.xRes, 1e-24);
    EXPECT_EQ(log.rfind("Plot Axis_Settings\n", 0), 0u) << log;
    const std::string xLine =
        "Xrange " + std::string(EngToText(c.xLineLo, 's', 13)) + " " + EngToText(c.xLineHi, 's', 13) + "\n";
    EXPECT_NE(log.find(xLine), std::string::npos) << log;
    // An analog plot records its Y range and resolution too.
    EXPECT_NE(log.find("\nYrange "), std::string::npos) << log;
    EXPECT_NE(log.find("\nYminRes "), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - 3), "OK\n");
  }
  EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{});
  // The resolution reached the editor's setting.
  EXPECT_DOUBLE_EQ(options.minXresolution.m_value, 1e-15);

  // Cancel records only the answer word and changes nothing.
  const double before = CurrentPlot().xAxis->userMax;
  EXPECT_EQ(Play("Plot Axis_Settings\nXrange 0 1m\nCancel\n", true), "Plot Axis_Settings\nCancel\n");
  EXPECT_DOUBLE_EQ(CurrentPlot().xAxis->userMax, before);

  // A resolution line without a number is reported by its text and
  // passed over; the rest of the record still replays.
  ClearMessageBoxLog();
  Play("Plot Axis_Settings\nXminRes\nXrange 0 20n\nOK\n");
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_NE(MessageBoxLog()[0].find("Missing arguments in command: XminRes"), std::string::npos) << MessageBoxLog()[0];
  EXPECT_DOUBLE_EQ(CurrentPlot().xAxis->userMax, 20e-9);
}

// The dialog shown: the universe fields follow the two buttons, a zero
// resolution is refused with its message and the dialog stays open, and
// a reversed time range is stored in order.
TEST_F(PlotCommands, TheShownDialogRefusesAZeroResolutionAndOrdersTheRange) {
  Open("m.stl", kMixedLibrary);
  State().plot(0).limits.autoUniverse = 1;
  bool autoDisabled = false, userEnabled = false, stayedOpen = false;
  QueueDialogScript([&](HWND dlg) {
    autoDisabled = !IsWindowEnabled(GetDlgItem(dlg, 305)) && !IsWindowEnabled(GetDlgItem(dlg, 306));
    SendMessage(GetDlgItem(dlg, 202), BM_CLICK, 0, 0);
    userEnabled = IsWindowEnabled(GetDlgItem(dlg, 305)) && IsWindowEnabled(GetDlgItem(dlg, 307));
    SetWindowText(GetDlgItem(dlg, 301), "5u");
    SetWindowText(GetDlgItem(dlg, 302), "2u");
    SetWindowText(GetDlgItem(dlg, 305), "10u");
    SetWindowText(GetDlgItem(dlg, 308), "0");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    stayedOpen = IsWindow(dlg) && IsWindowVisible(dlg);
    SetWindowText(GetDlgItem(dlg, 301), "5u");
    SetWindowText(GetDlgItem(dlg, 302), "2u");
    SetWindowText(GetDlgItem(dlg, 308), "1n");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(plotAxisSettings(), IDOK);
  EXPECT_TRUE(autoDisabled);
  EXPECT_TRUE(userEnabled);
  EXPECT_TRUE(stayedOpen);
  const std::vector<std::string> boxes = MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("The minimum time between transitions must be a positive multiple of " +
                          std::string(EngToText(1e-15, 's', 13)) + "."),
            std::string::npos)
      << boxes[0];
  EXPECT_DOUBLE_EQ(CurrentPlot().xAxis->userMin, 2e-6);
  EXPECT_DOUBLE_EQ(CurrentPlot().xAxis->userMax, 5e-6);
  EXPECT_EQ(State().plot(0).limits.autoUniverse, 0);
  EXPECT_DOUBLE_EQ(State().plot(0).limits.xUniverseMax, 10e-6);
  EXPECT_DOUBLE_EQ(State().plot(0).limits.xResolution, 1e-9);
}

TEST(AxisSettingsValues, UnitLettersCombineAndNormaliseOrdersAndWidens) {
  struct Units {
    char a, b, expected;
  } units[] = {{'V', 'A', 'x'}, {' ', 'V', 'V'}, {'V', ' ', 'V'}, {'V', 'V', 'V'}, {'x', 'V', 'V'}, {'V', 'x', 'V'},
               {' ', ' ', ' '}};
  for (const Units& u : units) EXPECT_EQ(combineUnitLetters(u.a, u.b), u.expected) << u.a << u.b;

  axisSettingsValues v;
  v.xLo = -3e-9;       // below 0: 0
  v.xHi = -1e-9;       // swapped first: -3n..-1n, then lo 0, hi widened to 1e-14
  v.yLo = 2;
  v.yHi = -1;          // swapped
  v.xUniverseHi = 0;   // raised to x hi
  v.yUniverseLo = 0;   // lowered to y lo
  v.yUniverseHi = 1;   // raised to y hi
  v.xMinRes = 0;
  v.yMinRes = 1.4e-15; // nearest multiple: 1e-15
  normaliseAxisSettings(v);
  EXPECT_DOUBLE_EQ(v.xLo, 0);
  EXPECT_DOUBLE_EQ(v.xHi, 1e-14);
  EXPECT_DOUBLE_EQ(v.yLo, -1);
  EXPECT_DOUBLE_EQ(v.yHi, 2);
  EXPECT_DOUBLE_EQ(v.xUniverseHi, 1e-14);
  EXPECT_DOUBLE_EQ(v.yUniverseLo, -1);
  EXPECT_DOUBLE_EQ(v.yUniverseHi, 2);
  EXPECT_DOUBLE_EQ(v.xMinRes, 1e-15);
  EXPECT_DOUBLE_EQ(v.yMinRes, 1e-15);
}

// Plot Add stops at 20 plots, each with its own tables; the menu rules
// follow the count; Delete_Plot takes the current plot and its tables.
TEST_F(PlotCommands, PlotAddStopsAtTwentyAndTheMenuFollows) {
  Open("m.stl", kMixedLibrary);
  // One plot: Add and Axis_Settings on, Delete and Unsync off; the plot
  // shows a digital row, so Digital_size is on.
  EXPECT_TRUE(menu->itemEnabled(kTvPlotAdd));
  EXPECT_TRUE(menu->itemEnabled(kTvPlotAxisSettings));
  EXPECT_FALSE(menu->itemEnabled(kTvPlotDelete));
  EXPECT_FALSE(menu->itemEnabled(kTvPlotUnsync));
  EXPECT_TRUE(menu->itemEnabled(kTvPlotDigitalSize));
  for (int i = 0; i < 25; ++i) menu->dispatchCommand(kTvPlotAdd);
  EXPECT_EQ(Window().plotCount, 20);
  EXPECT_FALSE(menu->itemEnabled(kTvPlotAdd));
  EXPECT_TRUE(menu->itemEnabled(kTvPlotDelete));
  EXPECT_TRUE(menu->itemEnabled(kTvPlotUnsync));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(State().plot(i).allocated()) << i;
  // The first plot keeps the library's rows; the new ones are empty.
  EXPECT_NE(State().plot(0).analog[0], nullptr);
  EXPECT_EQ(State().plot(1).analog[0], nullptr);

  // Deleting the first plot moves the rows' tables with the plots.
  Window().currentPlot = 0;
  menu->dispatchCommand(kTvPlotDelete);
  EXPECT_EQ(Window().plotCount, 19);
  EXPECT_TRUE(menu->itemEnabled(kTvPlotAdd));
  EXPECT_EQ(State().plot(0).analog[0], nullptr);
  EXPECT_FALSE(State().plot(19).allocated());
  EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{});
}

// An edit that never finishes, on one plot.
class HeldEdit : public StimEditObject {
 public:
  explicit HeldEdit(int plot) { plotIndex = plot; }
  stimBase* stimulus() const override { return nullptr; }
  bool isFinished() override { return false; }
  void refresh() override {}
};

// Deleting the last of three plots makes the second current; an edit on
// the second stays, one on the deleted plot ends.
TEST_F(PlotCommands, DeletingTheLastOfThreePlotsKeepsOnlyTheEditsOfOtherPlots) {
  Open("m.stl", kMixedLibrary);
  menu->dispatchCommand(kTvPlotAdd);
  menu->dispatchCommand(kTvPlotAdd);
  ASSERT_EQ(Window().plotCount, 3);
  State().edits.push(std::make_unique<HeldEdit>(1));
  Window().currentPlot = 2;
  menu->dispatchCommand(kTvPlotDelete);
  ASSERT_EQ(Window().plotCount, 2);
  EXPECT_EQ(Window().currentPlot, 1);
  ASSERT_EQ(State().edits.size(), 1);
  EXPECT_EQ(State().edits.top()->plotIndex, 1);

  menu->dispatchCommand(kTvPlotAdd);
  ASSERT_EQ(Window().plotCount, 3);
  State().edits.push(std::make_unique<HeldEdit>(2));
  Window().currentPlot = 2;
  menu->dispatchCommand(kTvPlotDelete);
  EXPECT_EQ(Window().plotCount, 2);
  // Ending the active edit ends every edit.
  EXPECT_TRUE(State().edits.empty());
}

// Unsync_Plot gives the current plot a time axis of its own; the tables
// stay with their plots.
TEST_F(PlotCommands, UnsyncGivesThePlotItsOwnTimeAxis) {
  Open("m.stl", kMixedLibrary);
  menu->dispatchCommand(kTvPlotAdd);
  ASSERT_EQ(Window().plotCount, 2);
  ASSERT_EQ(Window().plots[0]->xAxis, Window().plots[1]->xAxis);
  Window().currentPlot = 1;
  menu->dispatchCommand(kTvPlotUnsync);
  EXPECT_NE(Window().plots[0]->xAxis, Window().plots[1]->xAxis);
  EXPECT_NE(State().plot(0).analog[0], nullptr);
  EXPECT_EQ(State().plot(1).analog[0], nullptr);
}

// Digital_size replays the viewer's size dialog: the share and the name
// length are taken (the share held to its range), and recorded again.
TEST_F(PlotCommands, DigitalSizeSetsTheShareAndTheNameLength) {
  Open("m.stl", kMixedLibrary);
  const int rows = CurrentPlot().digital->rows;
  ASSERT_GT(rows, 4);
  // The share is offered between 200 / rows and 100 minus that.
  const int low = 200 / rows;
  std::string log = Play("Plot Digital_size\nPlot Size 50\nName Size 12\nOK\n", true);
  EXPECT_EQ(log, "Plot Digital_size\nPlot Size 50\nName Size 12\nOK\n");
  EXPECT_EQ(CurrentPlot().digital->percent, 50);
  EXPECT_EQ(CurrentPlot().xAxis->digitalNameSize, 12);
  // The rows at 50 % give the next dialog's lowest share.
  const int lowAtHalf = 200 / CurrentPlot().digital->rows;
  EXPECT_LE(lowAtHalf, low);
  Play("Plot Digital_size\nPlot Size 0\nName Size 99\nOK\n");
  EXPECT_EQ(CurrentPlot().digital->percent, lowAtHalf);
  EXPECT_EQ(CurrentPlot().xAxis->digitalNameSize, 40);
  EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{});
}

// The shown size dialog opens centred over the main window, wherever its
// template would put it.
TEST_F(PlotCommands, TheShownDigitalSizeDialogOpensOverTheMiddleOfTheMainWindow) {
  Open("m.stl", kMixedLibrary);
  RECT main{}, dialog{};
  QueueDialogScript([&](HWND dlg) {
    GetWindowRect(GetProgramMainWindow(), &main);
    GetWindowRect(dlg, &dialog);
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(plotDigitalSize(), IDCANCEL);
  ASSERT_GT(dialog.right, dialog.left);
  // The frame (900 wide at 0) is narrower than the screen: the dialog's
  // middle is the frame's middle, 450, give or take the rounding of a half.
  EXPECT_NEAR((dialog.left + dialog.right) / 2.0, (main.left + main.right) / 2.0, 1.0);
}

// The selected rows leave every plot; their stimuli stay in the library.
TEST_F(PlotCommands, RemovingTheSelectedRowsKeepsTheStimuliInTheLibrary) {
  Open("m.stl", kMixedLibrary);
  ASSERT_TRUE(selectStimulusByName(0, kSelectDigitalRows, "DATA", false, false));
  EXPECT_TRUE(removeSelectedFromPlots());
  EXPECT_EQ(CurrentPlot().digital ? CurrentPlot().digital->traceCount : 0, 0);
  EXPECT_EQ(State().plot(0).digital[0].stimulus, nullptr);
  EXPECT_NE(State().plot(0).analog[0], nullptr);
  EXPECT_NE(State().library()->findStimulus("DATA", 0xFFFFFFFFu), nullptr);
  // Nothing selected now: nothing changes.
  EXPECT_FALSE(removeSelectedFromPlots());
}

}  // namespace plot_commands_test
