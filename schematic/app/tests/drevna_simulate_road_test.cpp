// The Simulate road across the real programs, headless on a desktop of the
// test's own: the hub (quenta) runs as a child; the test process is the
// schematic editor (its application object, as the program starts it) with
// the example RC low pass open; F11 goes through the program's accelerators.
// The editor saves and netlists the design, starts the simulator (sorvanad)
// and later the viewer (zovad) through the hub by their default commands,
// and sends the viewer the traces of the design's two voltage markers.
// What is checked, and against what:
// - the circuit, netlist and alias files equal what the schematic test tool
//   writes for the same design in the same place (the tool's files are
//   checked line by line against the file layout in its own tests); only
//   the date line, which follows the clock, is left out;
// - the simulator ran: the data file is there, the design's simulation state
//   is "results", and V(OUT) read from the data file by the independent
//   reader datread.py at t = RC, 2RC and 5RC (R 1k, C 1u: RC = 1 ms, a 0 to
//   1 V step at t = 0) equals 1 - e^(-t/RC) within 0.5 %;
// - the viewer is started, by its default command, when the run ends;
// - the viewer holds the data file at the hub and, closed through the hub,
//   saves its window (KSTV_ZOVAD_CAPTURE) with the two markers' traces: one
//   trace colour a level line (V(IN), the step held at 1 V for the whole
//   run), the other a curve rising over many rows to that level (V(OUT)).
//   The design runs an AC sweep too, so the
//   viewer asks which analysis to show; the test's answer is Transient
//   (KSTV_ZOVAD_ANALYSIS);
// - on a virtual X display, F11 pressed by xdotool in the drevna program
//   brings up the viewer, whose window xwd finds showing the headless
//   capture pixel for pixel, the two trace colours in its plot.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/named_colors.h"
#include "platform/desktop/desktop.h"
#include "platform/resources/resources.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/tools/zovad_traces.h"

namespace {
namespace drevna_simulate_road_test {

namespace td = kstv::testdriver;
using kstv::testing::RunCapture;

// The F11 key's virtual-key code (the platform names only the keys its own
// code handles).
constexpr UINT kKeyF11 = 0x7A;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

std::string ReadSourceFile(const std::string& rel) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text without its date line: the circuit file's fourth line, "* "
// and the time of the run.
std::string WithoutDateLine(const std::string& circuit) {
  std::istringstream in(circuit);
  std::string out, line;
  for (int n = 1; std::getline(in, line); ++n)
    if (n != 4) out += line + "\n";
  return out;
}

// The transient section's V(OUT) samples as the independent reader prints
// them: time -> volts.
std::map<double, double> TransientOut(const std::string& dataFile, std::string* dump) {
  std::map<double, double> samples;
  if (RunCapture({kstv::testing::FindTool("python3"), KSTV_DATREAD, dataFile}, dump) != 0) return samples;
  std::istringstream in(*dump);
  std::string line;
  bool transient = false, inNames = false, inRows = false;
  int column = -1;
  while (std::getline(in, line)) {
    if (line.rfind("section ", 0) == 0) {
      transient = inNames = inRows = false;
      column = -1;
    } else if (line.rfind("  Analysis=", 0) == 0) {
      transient = line.find("Transient") != std::string::npos;
    } else if (line.rfind("analog names", 0) == 0) {
      inNames = true;
    } else if (line.rfind("analog rows", 0) == 0) {
      inNames = false;
      inRows = transient && column >= 0;
    } else if (line.rfind("  ", 0) != 0) {
      inNames = inRows = false;
    } else if (inNames) {
      // "  n: name;alias..." with any name of the entry V(OUT) or OUT.
      const std::size_t colon = line.find(": ");
      std::string names = ";" + line.substr(colon + 2) + ";";
      if (names.find(";V(OUT);") != std::string::npos || names.find(";OUT;") != std::string::npos)
        column = std::atoi(line.c_str());
    } else if (inRows) {
      std::istringstream values(line.substr(line.find(": ") + 2));
      std::vector<double> row;
      double v = 0;
      while (values >> v) row.push_back(v);
      if (static_cast<int>(row.size()) > column) samples[row[0]] = row[static_cast<std::size_t>(column)];
    }
  }
  return samples;
}

// The value at t by straight lines between the samples either side.
bool ReadPng(const std::string& path, ImagePixels* image) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !bytes.empty() && DecodePng(bytes.data(), bytes.size(), image);
}

double At(const std::map<double, double>& samples, double t) {
  auto after = samples.lower_bound(t);
  if (after == samples.end()) return std::nan("");
  if (after->first == t || after == samples.begin()) return after->second;
  auto before = std::prev(after);
  return before->second + (after->second - before->second) * (t - before->first) / (after->first - before->first);
}

struct ColourExtent {
  int pixels = 0, top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
  int topRowPixels = 0;   // pixels of the colour in its top row
  std::vector<int> rows;  // distinct rows holding the colour
};

// The rows of the plot window: those that are black (the plot's background)
// for more than half their width; the toolbar and status bar above and
// below are grey, and the toolbar's trace button shows a trace colour too.
void PlotRows(const ImagePixels& image, int* first, int* last) {
  *first = image.height;
  *last = -1;
  for (int y = 0; y < image.height; ++y) {
    int black = 0;
    for (int x = 0; x < image.width; ++x)
      if ((image.pixels[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFF) == 0) ++black;
    if (black * 2 > image.width) {
      *first = std::min(*first, y);
      *last = y;
    }
  }
}

// Where the suite colour name shows in the plot window.
ColourExtent FindColour(const ImagePixels& image, const char* name) {
  int r = 0, g = 0, b = 0;
  LookupSuiteColor(name, &r, &g, &b, nullptr);
  const std::uint32_t want = (static_cast<std::uint32_t>(r) << 16) | (g << 8) | b;
  int first = 0, last = -1;
  PlotRows(image, &first, &last);
  ColourExtent e;
  for (int y = first; y <= last; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((image.pixels[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFF) == want) {
        ++e.pixels;
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        if (std::find(e.rows.begin(), e.rows.end(), y) == e.rows.end()) e.rows.push_back(y);
        if (y == e.top) ++e.topRowPixels;
      }
  return e;
}

// The program's marker trace source, counting the traces it describes: the
// editor describes the markers as it answers the viewer's "OKtoAddTraces",
// so the count tells the test that the traces were sent.
class CountingTraceSource : public IMarkerTraceSource {
 public:
  explicit CountingTraceSource(IMarkerTraceSource* inner) : inner_(inner) {}
  int Describe(CSchObject* object, CSchPage* page, ZovadTrace* out) override {
    const int code = inner_->Describe(object, page, out);
    if (code == 0) ++described;
    return code;
  }
  bool IsFirstSideOfPair(CSchObject* marker) override { return inner_->IsFirstSideOfPair(marker); }
  void BindToNet(CSchObject* marker, CSchPage* page, const char* netName) override {
    inner_->BindToNet(marker, page, netName);
  }
  std::string NetName(CSchObject* marker) override { return inner_->NetName(marker); }
  int ChosenColour(std::string* name) override { return inner_->ChosenColour(name); }

  int described = 0;

 private:
  IMarkerTraceSource* inner_;
};

// What a program that did not end shows of itself: its windows, and
// whether it waits for input.
std::string ProgramWindows(DWORD id) {
  DesktopWindowInfo main;
  if (!DesktopGetWindow(id, &main)) return "its window is gone";
  std::string out = DesktopIsIdle(main.pid) ? "idle; windows:" : "busy; windows:";
  for (const DesktopWindowInfo& w : DesktopListWindows())
    if (w.pid == main.pid && w.parent == 0)
      out += "\n  " + w.className + " \"" + w.title + "\"" + ((w.style & WS_VISIBLE) ? " visible" : "");
  return out;
}

class DrevnaSimulateRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    // The viewer, started by the hub, inherits this: it saves its window
    // there as it closes.
    setenv("KSTV_ZOVAD_CAPTURE", dir_.host("work/zovad.png").c_str(), 1);
    // The data file holds the AC sweep and the transient run: the viewer
    // asks the user which to show once the editor's open text has played
    // out; the test's user answers Transient.
    setenv("KSTV_ZOVAD_ANALYSIS", "Transient", 1);
    unsetenv("PARENT");
    DesktopReset();
    // The explanation before the first bias display is not shown: on a
    // screen nobody would answer it.
    dir_.write("windows/kstv.ini", "[Tornvik]\nautoPan=ON\nWarnSimulationDataBackAnnotate=OFF\n");
    for (const char* design : {"rcfilter.sch"})
      dir_.write(std::string("work/designs/") + design, ReadSourceFile(std::string("examples/designs/") + design));
    for (const char* library : {"sim.slb", "marker.slb"})
      dir_.write(std::string("work/libraries/") + library,
                 ReadSourceFile(std::string("examples/libraries/") + library));
  }
  void TearDown() override {
    if (counting_) SetMarkerTraceSource(innerSource_);
    drevna_program::StopProgram(app_);
    // The programs the hub started end on the close request.
    for (const char* name : {"Zovad", "SorvanAD"}) EndProgram(name);
    drevna_program::EndViewerOfDesktop();
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_ZOVAD_CAPTURE");
    unsetenv("KSTV_ZOVAD_ANALYSIS");
    unsetenv("KSTV_DESKTOP");
    unsetenv("DISPLAY");
  }

  // Sends the program the close request and waits (bounded) until it has
  // left the hub: whether it did.
  static bool EndProgram(const char* name, std::string* state = nullptr) {
    const DWORD id = IpcFindProgram(name);
    if (!id) return true;
    IpcNotify(60, "", HwndFromId(id));
    // The viewer saves its window before it ends; on a machine busy with
    // other tests that has taken longer than half a minute.
    if (td::WaitUntil([&] { return IpcFindProgram(name) == 0; }, 90000)) return true;
    if (state) *state = ProgramWindows(id);
    return false;
  }

  // The road from F11 to the viewer's start, with its checks.
  void RunRoadToTheViewer() {
    // The test tool's files for the design, made where the road writes its
    // own, then moved out of its way.
    const std::string sch = dir_.win("work/designs/rcfilter.sch");
    std::string out;
    ASSERT_EQ(RunCapture({BinDir() + "kstv-schtool", "netlist", sch}, &out, true), 0) << out;
    std::map<std::string, std::string> toolFiles;
    for (const char* ext : {"cir", "net", "als"}) {
      const std::string rel = std::string("work/designs/rcfilter.") + ext;
      ASSERT_TRUE(dir_.exists(rel)) << "the test tool wrote no ." << ext << "\n" << out;
      toolFiles[ext] = dir_.read(rel);
      std::remove(dir_.host(rel).c_str());
    }

    ASSERT_GT(children_.Spawn({BinDir() + "quenta"}), 0);
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), sch}, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the editor did not register with the hub";
    CSchematicList* designs = GetSchematicList();
    CSchematic* design = designs ? designs->FindByFileName(sch.c_str()) : nullptr;
    ASSERT_NE(design, nullptr) << "the design did not open";
    CEditWindow* window = app_->GetActiveEditWindow();
    ASSERT_NE(window, nullptr);
    innerSource_ = GetMarkerTraceSource();
    ASSERT_NE(innerSource_, nullptr);
    counting_ = std::make_unique<CountingTraceSource>(innerSource_);
    SetMarkerTraceSource(counting_.get());

    // F11 in the design's window, as the message loop hands it to the
    // program.
    td::ClearMessageBoxLog();
    MSG key{window->hwnd, WM_KEYDOWN, kKeyF11, 0, 0, {}};
    EXPECT_TRUE(app_->PreTranslateMessage(&key));
    for (const std::string& box : td::MessageBoxLog()) ADD_FAILURE() << "message box: " << box;

    // The netlist files, as the tool writes them.
    for (const char* ext : {"cir", "net", "als"}) {
      const std::string rel = std::string("work/designs/rcfilter.") + ext;
      ASSERT_TRUE(dir_.exists(rel)) << "Simulate wrote no ." << ext;
      if (std::string(ext) == "cir")
        EXPECT_EQ(WithoutDateLine(dir_.read(rel)), WithoutDateLine(toolFiles[ext]));
      else
        EXPECT_EQ(dir_.read(rel), toolFiles[ext]) << ext;
    }
    ASSERT_NE(IpcFindProgram("SorvanAD"), 0u) << "the simulator was not started";

    // The simulator's end reaches the editor: the run's results are recorded.
    EXPECT_TRUE(td::WaitUntil([&] { return design->simState == SIM_RESULTS; }, 120000))
        << "the design's simulation state is " << design->simState << ", not " << SIM_RESULTS;
    ASSERT_TRUE(dir_.exists("work/designs/rcfilter.dat")) << "the simulator wrote no data file";

    // The independent reader's V(OUT): the RC step response.
    std::string dump;
    const std::map<double, double> vout = TransientOut(dir_.host("work/designs/rcfilter.dat"), &dump);
    ASSERT_GT(vout.size(), 10u) << "no transient V(OUT) in the data file:\n" << dump.substr(0, 3000);
    for (double t : {1e-3, 2e-3, 5e-3}) {
      const double expected = 1.0 - std::exp(-t / 1e-3);
      EXPECT_NEAR(At(vout, t), expected, 0.005 * expected) << "V(OUT) at t = " << t;
    }
    // The viewer was started by its default command on the run's end.
    ASSERT_TRUE(td::WaitUntil([&] { return (viewer_ = IpcFindProgram("Zovad")) != 0; }, 60000))
        << "the viewer was not started";
  }

  // Waits (bounded) until the viewer holds the data file and the editor
  // has answered its "OKtoAddTraces" with the two markers' traces: the
  // viewer sends that once the open is done, and what the editor sends on
  // it reaches the viewer before anything the test sends later (the hub
  // hands a sender's messages on in order). On a loaded machine the open
  // may wait up to a minute for the simulator's live-update answer.
  void WaitForTheTraces() {
    const std::string dat = dir_.win("work/designs/rcfilter.dat");
    EXPECT_TRUE(td::WaitUntil(
        [&] {
          BOOL isFree = TRUE;
          DWORD holder = 0;
          IpcQueryFileHolder(dat.c_str(), 1, &isFree, &holder);
          return !isFree && holder == viewer_;
        },
        60000))
        << "the viewer does not hold " << dat;
    ASSERT_TRUE(td::WaitUntil([&] { return counting_->described >= 2; }, 120000))
        << "the editor sent " << counting_->described << " of the two markers' traces; the viewer is "
        << ProgramWindows(viewer_);
    td::RunUntilIdle();
  }

  // The viewer's window as it was saved. The editor sends the markers'
  // traces in page order as one "!" list (IN!OUT), which the viewer adds
  // from the last expression to the first: the first trace colour is
  // V(OUT), rising from the bottom of the plot over many rows to 1 V; the
  // second V(IN), the 1 V step held for the whole run (a level line along
  // the top of the plot, the step's edge at its left end).
  static void ExpectTheMarkersTraces(const ImagePixels& image) {
    const ColourExtent outTrace = FindColour(image, kSuiteTraceColorDefaults[0]);
    const ColourExtent in = FindColour(image, kSuiteTraceColorDefaults[1]);
    ASSERT_GT(outTrace.pixels, 50) << "no first trace (V(OUT)) in the plot";
    ASSERT_GT(in.pixels, 50) << "no second trace (V(IN)) in the plot";
    EXPECT_GT(in.topRowPixels, (in.right - in.left) * 9 / 10) << "V(IN) is not a level line";
    EXPECT_GT(outTrace.bottom - outTrace.top, 50) << "V(OUT) does not rise";
    EXPECT_GT(outTrace.rows.size(), 50u) << "V(OUT) is not a curve";
    EXPECT_LE(std::abs(outTrace.top - in.top), 6) << "V(OUT) does not reach the level of V(IN)";
    EXPECT_LE(std::abs(outTrace.left - in.left), 6) << "the traces do not start together";
    EXPECT_GT(outTrace.right - outTrace.left, (in.right - in.left) * 9 / 10);
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  CDrevnaApp* app_ = nullptr;
  DWORD viewer_ = 0;
  IMarkerTraceSource* innerSource_ = nullptr;
  std::unique_ptr<CountingTraceSource> counting_;
};

TEST_F(DrevnaSimulateRoad, F11NetlistsAndSimulatesTheDesignAndStartsTheViewer) {
  RunRoadToTheViewer();
}

// The viewer's side of the road: it holds the data file, the transient
// run chosen (the file also holds the AC sweep), answers "OKtoAddTraces";
// the editor sends it the two markers' traces, and its window, saved as it
// closes, shows them.
TEST_F(DrevnaSimulateRoad, TheViewerOpensTheDataAndShowsTheMarkersTraces) {
  RunRoadToTheViewer();
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(WaitForTheTraces());
  std::string state;
  ASSERT_TRUE(EndProgram("Zovad", &state)) << "the viewer did not end on the close request; it is " << state;
  ImagePixels image;
  ASSERT_TRUE(ReadPng(dir_.host("work/zovad.png"), &image)) << "the viewer saved no window";
  ExpectTheMarkersTraces(image);
}

// The same road on a virtual X display: the hub and drevna run there as
// programs of their own, xdotool presses F11 in drevna's frame, and the
// viewer the hub starts shows its window on the screen pixel for pixel as it
// saved it headless (the headless road runs first, on the same desktop and
// profile, so the viewer's window gets the same place and size), trace
// colours in its plot.
// The viewer's X window, 0 while none shows. Its title is the program's
// name only until the data file opens, then names the file too, and a busy
// machine may get there before a search for the bare name ever runs: the
// window is found by what its title begins with.
unsigned long ViewerXWindow(const std::string& xdotool) {
  std::istringstream ids(kstv::on_display::Output({xdotool, "search", "--name", "^Kestrava Zovad"}));
  unsigned long id = 0;
  ids >> id;
  return id;
}

TEST_F(DrevnaSimulateRoad, OnAScreenF11BringsUpTheViewerAsItShowsHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  RunRoadToTheViewer();
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(WaitForTheTraces());
  std::string state;
  ASSERT_TRUE(EndProgram("Zovad", &state)) << "the viewer did not end on the close request; it is " << state;
  ImagePixels want;
  ASSERT_TRUE(ReadPng(dir_.host("work/zovad.png"), &want)) << "the viewer saved no window";
  ASSERT_NO_FATAL_FAILURE(ExpectTheMarkersTraces(want));
  // The simulator of the headless run stays up for more jobs: it is ended
  // with the hub (a simulator left over would take the screen run's job).
  DesktopWindowInfo simulator;
  ASSERT_TRUE(DesktopGetWindow(IpcFindProgram("SorvanAD"), &simulator)) << "no simulator window";
  drevna_program::StopProgram(app_);
  app_ = nullptr;
  drevna_program::EndViewerOfDesktop();
  children_.EndAll();
  kill(static_cast<pid_t>(simulator.pid), SIGKILL);
  ASSERT_TRUE(td::WaitUntil([&] { return !DesktopProcessAlive(simulator.pid); }, 20000));
  DesktopReset();
  // The screen run starts from the files the design had before its first
  // run: the simulator's, and the viewer's display file that the headless
  // viewer left, are gone.
  for (const char* ext : {"dat", "out", "prb"})
    std::filesystem::remove(dir_.host(std::string("work/designs/rcfilter.") + ext));
  unsetenv("KSTV_ZOVAD_CAPTURE");

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  // The hub and what it starts (the simulator, the viewer) show on the
  // display too.
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  ASSERT_GT(children_.Spawn({BinDir() + "quenta"}), 0);
  setenv("KSTV_DISPLAY", "headless", 1);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(children_, x,
                                              {"/i", dir_.win("windows/kstv.ini"), dir_.win("work/designs/rcfilter.sch")}),
            0);
  const std::string frameTitle = "Kestrava Tornvik - [rcfilter.sch]";
  ASSERT_TRUE(td::WaitUntil([&] { return kstv::on_display::FindXWindow(xdotool, frameTitle) != 0; }, 60000))
      << "drevna's frame did not reach the screen";

  // F11 in the frame. A key sent before the frame takes input is lost: it is
  // sent again while the run has not begun (the simulator writes its output
  // file first) and no viewer shows. The viewer's analysis question takes
  // the test's answer here too (KSTV_ZOVAD_ANALYSIS, passed on by the hub).
  unsigned long viewer = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  bool pressed = false;
  while (viewer == 0 && std::chrono::steady_clock::now() < until) {
    if (!pressed || !dir_.exists("work/designs/rcfilter.out")) {
      const unsigned long frame = kstv::on_display::FindXWindow(xdotool, frameTitle);
      if (frame != 0) {
        kstv::on_display::FocusXWindow(xdotool, frame);
        kstv::on_display::Output({xdotool, "key", "--clearmodifiers", "F11"});
        pressed = true;
      }
    }
    td::WaitUntil([&] { return (viewer = ViewerXWindow(xdotool)) != 0; }, 20000);
  }
  ASSERT_NE(viewer, 0u) << "no window titled \"Kestrava Zovad...\" after F11";

  // The viewer's client area (what the headless run saved) inside its
  // window, which the profile puts in the screen's top-left corner, as the
  // traces come and painting catches up on a loaded machine.
  std::string dump;
  int differing = 0, at = 0, atY = 0;
  const bool same = td::WaitUntil(
      [&] {
        dump.clear();
        return kstv::testing::DumpScreen(xwd, x, &dump) &&
               kstv::testing::FindInDump(dump, want.pixels.data(), want.width, want.height, 0, 0, 199, &at, &atY,
                                         &differing);
      },
      60000);
  EXPECT_TRUE(same) << "the viewer's window does not show the headless capture (" << differing
                    << " pixels differ at best)";
  if (same) {
    // The screen's pixels of the window, read back as an image: the traces
    // are in its plot.
    ImagePixels shown;
    shown.width = want.width;
    shown.height = want.height;
    for (int py = 0; py < want.height; ++py)
      for (int px = 0; px < want.width; ++px) {
        unsigned rgb = 0;
        kstv::testing::XwdPixel(dump, at + px, atY + py, &rgb);
        shown.pixels.push_back(rgb);
      }
    ExpectTheMarkersTraces(shown);
  }
  drevna_program::EndViewerOfDesktop();
  children_.EndAll();
}

// The X window the window manager has made active (xprop's reading of the
// root window's _NET_ACTIVE_WINDOW), 0 when none.
unsigned long ActiveXWindow(const std::string& xprop) {
  const std::string out = kstv::on_display::Output({xprop, "-root", "_NET_ACTIVE_WINDOW"});
  const std::size_t hash = out.find("# ");
  return hash == std::string::npos ? 0 : std::strtoul(out.c_str() + hash + 2, nullptr, 0);
}

// A second Simulate on a screen with a window manager, the user back in the
// editor after the first run's viewer came up: the viewer, told to open the
// new run's data, comes to the front again and is the active window. Both
// runs are started with F11, the second after the return from the viewer.
TEST_F(DrevnaSimulateRoad, OnAScreenASecondSimulateBringsTheViewerToTheFront) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  const std::string openbox = kstv::testing::FindTool("openbox"), xprop = kstv::testing::FindTool("xprop");
  KSTV_REQUIRE_TOOL(!openbox.empty(), "openbox");
  KSTV_REQUIRE_TOOL(!xprop.empty(), "xprop (x11-utils)");
  unsetenv("KSTV_ZOVAD_CAPTURE");
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  ASSERT_TRUE(x.StartWindowManager(openbox, xprop, &why)) << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  ASSERT_GT(children_.Spawn({BinDir() + "quenta"}), 0);
  setenv("KSTV_DISPLAY", "headless", 1);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(children_, x,
                                              {"/i", dir_.win("windows/kstv.ini"), dir_.win("work/designs/rcfilter.sch")}),
            0);
  const std::string frameTitle = "Kestrava Tornvik - [rcfilter.sch]";
  unsigned long frame = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (frame = kstv::on_display::FindXWindow(xdotool, frameTitle)) != 0; }, 60000))
      << "drevna's frame did not reach the screen: " << kstv::testing::ScreenshotForFailure(xwd, x, "frame");

  // The first run, by F11 (sent again while a key sent before the frame
  // took input was lost), until the viewer shows the run's data.
  const std::string data = dir_.host("work/designs/rcfilter.dat");
  unsigned long viewer = 0;
  auto viewerShowsData = [&] {
    viewer = ViewerXWindow(xdotool);
    return viewer != 0 && kstv::on_display::Output({xdotool, "getwindowname", std::to_string(viewer)})
                                  .find("rcfilter.dat") != std::string::npos;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (!viewerShowsData() && std::chrono::steady_clock::now() < until) {
    if (!dir_.exists("work/designs/rcfilter.out")) {
      kstv::on_display::FocusXWindow(xdotool, frame);
      kstv::on_display::Output({xdotool, "key", "--clearmodifiers", "F11"});
    }
    td::WaitUntil(viewerShowsData, 20000);
  }
  ASSERT_TRUE(viewerShowsData()) << "the first run's viewer did not show rcfilter.dat: "
                                 << kstv::testing::ScreenshotForFailure(xwd, x, "first-run");
  const auto firstRun = std::filesystem::last_write_time(data);

  // The user goes back to the editor (as a click on it would) ...
  kstv::on_display::Output({xdotool, "windowactivate", "--sync", std::to_string(frame)});
  ASSERT_TRUE(td::WaitUntil([&] { return ActiveXWindow(xprop) == frame; }, 20000))
      << "the editor's frame did not become the active window: "
      << kstv::testing::ScreenshotForFailure(xwd, x, "editor-active");

  // ... and presses F11 again: the editor's keys work after the return
  // from the viewer, with nothing giving the frame the keyboard but the
  // window manager's activation.
  auto rerun = [&] {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(data, error);
    return !error && written != firstRun;
  };
  kstv::on_display::Output({xdotool, "key", "--clearmodifiers", "F11"});
  td::WaitUntil(rerun, 60000);
  ASSERT_TRUE(rerun()) << "F11 after the return from the viewer wrote no new data file: "
                       << kstv::testing::ScreenshotForFailure(xwd, x, "second-run");

  // The viewer opens the new data and comes to the front.
  const bool front = td::WaitUntil([&] { return viewerShowsData() && ActiveXWindow(xprop) == viewer; }, 60000);
  EXPECT_TRUE(front) << "after the second Simulate the active X window is " << ActiveXWindow(xprop)
                     << ", not the viewer's " << viewer << " (the editor's is " << frame
                     << "): " << kstv::testing::ScreenshotForFailure(xwd, x, "viewer-front");
  drevna_program::EndViewerOfDesktop();
  children_.EndAll();
}

}  // namespace drevna_simulate_road_test
}  // namespace
