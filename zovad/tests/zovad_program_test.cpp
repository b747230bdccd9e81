// End-to-end tests of the viewer program build/bin/zovad, headless on a
// desktop of the test's own: it opens the data file the simulator wrote and
// shows it (the capture holds the plot's grey frame on black), its options
// (case-insensitive names, their messages and the usage text, a missing
// command file, one that ends at a refused Trace Add), the single instance,
// and the suite's messages through the hub: a text from the schematic
// editor opening a file and answered with "OKtoAddTraces", a text from
// another program dropped, the close request ending it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/resources/resources.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/testing/xvfb.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/virtual_screen.h"

namespace {
namespace zovad_program_test {

namespace fs = std::filesystem;

std::string Zovad() { return kstv::testing::BinaryDir() + "/bin/zovad"; }
std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

constexpr char kTitle[] = "Kestrava Zovad";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool ReadPng(const std::string& path, ImagePixels* image) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !bytes.empty() && DecodePng(bytes.data(), bytes.size(), image);
}

class ZovadProgram : public simulatedfiles::SimulatedSuite<ZovadProgram> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/temp_divider.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    ASSERT_TRUE(fs::exists(Zovad())) << "not built: " << Zovad();
    // Paths go to the program in their Windows form: a word starting with
    // '/' is one of its options.
    data_ = files_->win("work/temp_divider.dat");
    // Information boxes are written to standard error too.
    setenv("KSTV_LOG_DIALOGS", "1", 1);
    Write("exit.cmd", "file exit\n");
  }
  void TearDown() override {
    children_.EndAll();
    unsetenv("KSTV_ZOVAD_CAPTURE");
    unsetenv("KSTV_LOG_DIALOGS");
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_.host("work/" + name)) << text; }
  // Runs zovad to its end; its exit code, standard output and error in *out.
  int Run(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> argv{Zovad()};
    argv.insert(argv.end(), args.begin(), args.end());
    return kstv::testing::RunCapture(argv, out, true);
  }
  // The viewer's main window: its title begins with the program's name and
  // holds part. Once a file is open the title names it too, and a busy
  // machine may get there before a lookup by the bare name ever runs: the
  // window is found by what its title begins with.
  static HWND MainWindow(const std::string& part = "") {
    for (HWND w : kstv::testdriver::FindWindows(nullptr, nullptr)) {
      char title[512] = "";
      GetWindowText(w, title, sizeof title);
      const std::string text = title;
      if (text.rfind(kTitle, 0) == 0 && text.find(part) != std::string::npos) return w;
    }
    return nullptr;
  }
  // How long a test waits for the program's window (a loaded machine starts
  // it late), and the longest one run may take in the tests that close it
  // from another thread.
  static constexpr int kWaitMs = 60000;
  static constexpr int kRunLimitMs = 120000;
  // Runs zovad to its end while closer, on a thread of its own, waits for
  // what it needs and then ends the program; the closer answers what it
  // waited for in vain ("" when it closed the program). The run is bounded,
  // so one the closer never ended ends too; both are test failures.
  int RunClosedBy(const std::vector<std::string>& args, std::string* out,
                  const std::function<std::string()>& closer) {
    std::string missing;
    std::thread thread([&] { missing = closer(); });
    std::vector<std::string> argv{Zovad()};
    argv.insert(argv.end(), args.begin(), args.end());
    const int code = kstv::testing::RunCapture(argv, out, true, kRunLimitMs);
    thread.join();
    EXPECT_EQ(missing, "") << *out;
    EXPECT_NE(code, -1) << "zovad did not end within " << kRunLimitMs / 1000 << " s\n" << *out;
    return code;
  }
  // What a closer answers when the window it waits for did not come.
  static std::string NoWindow(const std::string& part) {
    return "no window titled \"" + std::string(kTitle) + "..." + part + "\" within " +
           std::to_string(kWaitMs / 1000) + " s";
  }

  kstv::testing::ChildProcesses children_;
  std::string data_;
};

TEST_F(ZovadProgram, OpensTheSimulatorsFileAndShowsItsPlot) {
  const std::string png = dir_.host("work/zovad.png");
  setenv("KSTV_ZOVAD_CAPTURE", png.c_str(), 1);
  std::string out;
  ASSERT_EQ(Run({"-c", "exit", data_}, &out), 0) << out;
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ImagePixels image;
  ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), &image)) << "no capture at " << png << "\n" << out;
  // The plot draws its frame in grey (170,170,170) on a black background;
  // the menu bar, toolbar and status line are in the light button colours.
  int grey = 0, black = 0;
  for (std::uint32_t p : image.pixels) {
    grey += (p & 0xFFFFFF) == 0xAAAAAA;
    black += (p & 0xFFFFFF) == 0;
  }
  EXPECT_GT(grey, 200) << "no plot frame in the capture";
  EXPECT_GT(black, image.width * image.height / 4) << "no plot background in the capture";
  EXPECT_FALSE(Contains(out, "Unable to open")) << out;
}

TEST_F(ZovadProgram, ThePlotCommandsOfACommandFileRunToTheEnd) {
  // On and off again, each command of the view that has its routine; the
  // plot is shown as before at the end.
  Write("commands.cmd",
        "trace fourier\ntrace fourier\nplot add_y_axis\nplot add_y_axis\nplot add_y_axis\n"
        "plot delete_y_axis\nplot delete_y_axis\nplot delete_y_axis\nview fit\nview redraw\n"
        "trace delete_all\ntrace undelete\ntools cursor_display\ntools cursor_freeze\n"
        "tools cursor_freeze\ntools cursor_display\nwindow new\nwindow close\nfile exit\n");
  const std::string png = dir_.host("work/commands.png");
  setenv("KSTV_ZOVAD_CAPTURE", png.c_str(), 1);
  std::string out;
  ASSERT_EQ(Run({"-c", "commands", data_}, &out), 0) << out;
  ImagePixels image;
  ASSERT_TRUE(ReadPng(png, &image)) << out;
  int grey = 0;
  for (std::uint32_t p : image.pixels) grey += (p & 0xFFFFFF) == 0xAAAAAA;
  EXPECT_GT(grey, 200) << "no plot at the end\n" << out;
}

// The share of the MDI client's grey (128,128,128) between the toolbar and
// the status line: none when a plot window fills it.
double ClientGreyShare(const ImagePixels& image) {
  int grey = 0, all = 0;
  for (int y = 40; y < image.height - 30; ++y)
    for (int x = 0; x < image.width; ++x, ++all)
      grey += (image.pixels[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFF) == 0x808080;
  return all ? static_cast<double>(grey) / all : 0;
}

TEST_F(ZovadProgram, ASecondWindowOpensMaximisedWhenTheFirstIs) {
  Write("second.cmd", "window new\nfile exit\n");
  Write("cascade.cmd", "window new\nwindow cascade\nfile exit\n");
  ImagePixels second, cascaded;
  std::string out;
  for (auto [command, image] : {std::pair{"second", &second}, std::pair{"cascade", &cascaded}}) {
    const std::string png = dir_.host(std::string("work/") + command + ".png");
    setenv("KSTV_ZOVAD_CAPTURE", png.c_str(), 1);
    ASSERT_EQ(Run({"-c", command, data_}, &out), 0) << out;
    ASSERT_TRUE(ReadPng(png, image)) << out;
  }
  EXPECT_EQ(ClientGreyShare(second), 0.0) << "the second window does not fill the main window";
  // Cascaded, the windows leave some of the client's grey free beside them.
  EXPECT_GT(ClientGreyShare(cascaded), 0.0) << "no client area shows beside cascaded windows";
}

TEST_F(ZovadProgram, FileCloseFromACommandFileAsksBeforeClosingSeveralWindows) {
  // Two windows on the file: the question comes (answered OK, its default,
  // headless) and both close; a file the document does not hold closes
  // nothing and the command file goes on.
  Write("both.cmd", "window new\nfile close\n" + data_ + "\nOK\nfile exit\n");
  Write("other.cmd", "file close\nC:\\elsewhere\\none.dat\nOK\nfile exit\n");
  ImagePixels both, other;
  std::string bothOut, otherOut;
  for (auto [command, image, out] : {std::tuple{"both", &both, &bothOut}, std::tuple{"other", &other, &otherOut}}) {
    const std::string png = dir_.host(std::string("work/") + command + ".png");
    setenv("KSTV_ZOVAD_CAPTURE", png.c_str(), 1);
    ASSERT_EQ(Run({"-c", command, data_}, out), 0) << *out;
    ASSERT_TRUE(ReadPng(png, image)) << *out;
  }
  EXPECT_TRUE(Contains(bothOut, "This file is displayed in multiple windows.")) << bothOut;
  EXPECT_GT(ClientGreyShare(both), 0.9) << "a window is left after File Close";
  EXPECT_FALSE(Contains(otherOut, "multiple windows")) << otherOut;
  EXPECT_EQ(ClientGreyShare(other), 0.0) << "File Close of another file closed the window";
}

TEST_F(ZovadProgram, OptionNamesInAnyCaseAreTheViewersOwn) {
  // "/C" is option c: run.cmd is played (it ends the program), never opened
  // as a data file.
  Write("run.cmd", "file exit\n");
  std::string out;
  EXPECT_EQ(Run({"/C", "run.cmd"}, &out), 0) << out;
  EXPECT_FALSE(Contains(out, "run.cmd")) << out;
  // -L TRACE records into TRACE.LOG: its header, then the end.
  EXPECT_EQ(Run({"-L", "TRACE", "-c", "exit"}, &out), 0) << out;
  const std::vector<std::string> log = kstv::testing::ReadLines(dir_.host("work/TRACE.LOG"));
  ASSERT_FALSE(log.empty()) << "no TRACE.LOG";
  EXPECT_EQ(log.front().rfind("*Command file created by Zovad version 8.0 -- ", 0), 0u) << log.front();
}

TEST_F(ZovadProgram, OptionErrorsShowTheirMessageWithTheUsageAndEnd) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"-i"}, "Not enough arguments for option \"i\""},
      {{"-nX"}, "Text following option \"n\""},
      {{"-q"}, "Unknown option \"q\""},
  };
  for (const auto& c : cases) {
    std::string out;
    Run(c.args, &out);
    EXPECT_TRUE(Contains(out, c.message)) << out;
    EXPECT_TRUE(Contains(out, "Unable to read options list,")) << out;
    EXPECT_TRUE(Contains(out, "designates the 'cmd' file")) << out;
  }
}

TEST_F(ZovadProgram, DataFilesThatCannotBeReadAreReportedAndTheProgramEnds) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
  Write("noise.dat", bytes);
  const struct {
    std::string file;
    const char* message;
  } cases[] = {
      {"nothere.dat", "Unable to open \"nothere.dat\""},
      {"noise.dat", "Unknown data file format."},
  };
  for (const auto& c : cases) {
    std::string out;
    Run({"-c", "exit", c.file}, &out);
    EXPECT_TRUE(Contains(out, c.message)) << out;
    // Without KSTV_LOG_DIALOGS too: the information box that says why the
    // start failed is written to standard error all the same, and the exit
    // code is the suite's start-up failure.
    unsetenv("KSTV_LOG_DIALOGS");
    out.clear();
    EXPECT_EQ(Run({"-c", "exit", c.file}, &out), 10) << out;
    EXPECT_TRUE(Contains(out, c.message)) << out;
    setenv("KSTV_LOG_DIALOGS", "1", 1);
  }
  // Nothing was written beside them.
  EXPECT_FALSE(fs::exists(dir_.host("work/nothere.dat")));
  EXPECT_EQ(dir_.read("work/noise.dat"), bytes);
}

// A transient run whose bias point cannot be found (a 1 A current into a
// diode, with a single bias-point iteration allowed) leaves a data file of
// one section without rows. The viewer drops that section with its message
// and, with nothing left, refuses the file and ends; kstv-wave eval refuses
// it too. Both runs are bounded: a reader that finds the dropped section
// again and again never ends.
TEST_F(ZovadProgram, ADataFileOfOneSectionWithoutRowsIsRefusedAndTheProgramEnds) {
  kstv::testing::TestDir sim;
  const int simulated = simulatedfiles::SimulateCircuits(
      sim, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/tran_bias_failure.cir"});
  setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
  DesktopReset();
  EXPECT_NE(simulated, 0);
  EXPECT_TRUE(Contains(sim.read("work/tran_bias_failure.out"),
                       "ERROR -- Convergence problem in transient bias point calculation"));
  ASSERT_TRUE(fs::exists(sim.host("work/tran_bias_failure.dat")));
  const std::string data = sim.win("work/tran_bias_failure.dat");
  constexpr int kLimitMs = 60000;
  std::string out;
  const int code = kstv::testing::RunCapture({Zovad(), "-c", "exit", data}, &out, true, kLimitMs);
  ASSERT_NE(code, -1) << "zovad did not end within " << kLimitMs / 1000 << " s\n" << out;
  EXPECT_EQ(code, 10) << out;
  const std::string dropped = " There are no data values in section number 1\\n Ignoring this section.\\n";
  EXPECT_TRUE(Contains(out, dropped)) << out;
  EXPECT_TRUE(Contains(out, "Analysis failed on \"")) << out;
  // The section is said once: it is never located again once dropped.
  EXPECT_EQ(out.find(dropped), out.rfind(dropped)) << out;

  out.clear();
  const int wave = kstv::testing::RunCapture({BinDir() + "kstv-wave", "eval", sim.host("work/tran_bias_failure.dat"), "V(N1)"},
                                             &out, true, kLimitMs);
  ASSERT_NE(wave, -1) << "kstv-wave did not end within " << kLimitMs / 1000 << " s\n" << out;
  EXPECT_NE(wave, 0) << out;
  EXPECT_TRUE(Contains(out, dropped)) << out;
  EXPECT_TRUE(Contains(out, "kstv-wave: the file could not be loaded")) << out;
}

TEST_F(ZovadProgram, HeaderCountsThatCannotBeCountsAreRefusedWithTheirFieldsLines) {
  // The divider's data with one record of its first section's header in
  // place of the analysis record, which the simulator writes after AnaCols
  // (blanks after the value keep its length, so no chunk word changes): a
  // count below 0 or past its field, read before anything is sized by it,
  // ends the open with the lines of that field and the byte after the
  // record, in the viewer and in kstv-wave alike. Row counts are hex
  // (0xFFFFFFFF is -1).
  const std::string good = files_->read("work/temp_divider.dat");
  const std::string analysis = "Analysis=Transient Analysis";
  const std::size_t at = good.find(analysis);
  ASSERT_NE(at, std::string::npos);
  const struct {
    const char* record;
    const char* line;
  } cases[] = {
      {"AnaCols=-3", " Unable to read the column count of section number 1\\n"},
      {"AnaRows=0xFFFFFFFF", " Unable to read the nrows of section number 1\\n"},
      {"DigRows=0xFFFFFFFF", " Unable to read the nrows of section number 1\\n"},
      {"DigCols=-1", " Unable to read number of digital cols\\n   in section number 1\\n"},
  };
  constexpr int kLimitMs = 60000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    std::string bytes = good;
    bytes.replace(at, analysis.size(), (std::string(c.record) + std::string(analysis.size(), ' ')).substr(0, analysis.size()));
    dir_.write("work/hostile.dat", bytes);
    const std::string lines = " Error in trying to read data file at byte " + std::to_string(at + analysis.size() + 1) +
                              "\\n The file does not have the proper format.\\n" + c.line;
    std::string out;
    const int code = kstv::testing::RunCapture({Zovad(), "-c", "exit", dir_.win("work/hostile.dat")}, &out, true, kLimitMs);
    ASSERT_NE(code, -1) << "zovad did not end within " << kLimitMs / 1000 << " s\n" << out;
    EXPECT_EQ(code, 10) << out;
    EXPECT_TRUE(Contains(out, lines)) << out;
    EXPECT_TRUE(Contains(out, "Analysis failed on \"")) << out;
    out.clear();
    const int wave = kstv::testing::RunCapture({BinDir() + "kstv-wave", "eval", dir_.host("work/hostile.dat"), "V(out)"},
                                               &out, true, kLimitMs);
    ASSERT_NE(wave, -1) << "kstv-wave did not end within " << kLimitMs / 1000 << " s\n" << out;
    EXPECT_NE(wave, 0) << out;
    EXPECT_TRUE(Contains(out, lines)) << out;
    EXPECT_TRUE(Contains(out, "kstv-wave: the file could not be loaded")) << out;
  }
}

// Under AddressSanitizer every program reserves terabytes of address space
// for its shadow memory as it starts, so no bound on the address space can
// be set for it: such a build keeps only the bound on time.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCanBeBounded = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceCanBeBounded = false;
#else
constexpr bool kAddressSpaceCanBeBounded = true;
#endif
#else
constexpr bool kAddressSpaceCanBeBounded = true;
#endif

// Data files whose headers claim more rows than their bytes can hold (each
// row keeps at least a 4-byte value): the section's count, 2^28 and 2^31-1
// in the place of the simulator's own, and a subsection's count in a nested
// sweep. Each is refused with the reader's format lines and the viewer
// ends, within a bound on time and in an address space of 256 MB, where
// arrays sized by the claimed rows (2 GB and more) cannot be had; both
// programs need less than 32 MB of it for these files when they read them
// whole.
TEST_F(ZovadProgram, RowCountsTheFileCannotHoldAreRefusedBeforeAnythingIsSized) {
  kstv::testing::TestDir sim;
  ASSERT_EQ(simulatedfiles::SimulateCircuits(
                sim, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/dc_nested_divider.cir"}),
            0);
  setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
  DesktopReset();
  const std::string divider = files_->read("work/temp_divider.dat");
  const std::string nested = sim.read("work/dc_nested_divider.dat");
  // The simulator writes the count as eight hex digits: 0x6C rows in each
  // temperature's section, 3 in each subsection of the nested sweep (whose
  // section header counts 0).
  auto claim = [](std::string bytes, const std::string& from, const std::string& to) {
    const size_t at = bytes.find(from);
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
  };
  const std::string sectionLine = " Unable to read the nrows of section number 1\\n";
  const std::string subsectionLine = " Unable to read subsection nrows\\n   in section number 1\\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string line;
    const char* trace;
  } cases[] = {
      {"rows2e28.dat", claim(divider, "AnaRows=0x0000006C", "AnaRows=0x10000000"), sectionLine, "V(out)"},
      {"rows2e31.dat", claim(divider, "AnaRows=0x0000006C", "AnaRows=0x7FFFFFFF"), sectionLine, "V(out)"},
      {"subrows.dat", claim(nested, "AnaRows=0x00000003", "AnaRows=0x7FFFFFFF"), subsectionLine, "V(out)"},
  };
  constexpr int kLimitMs = 60000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.bytes, divider);
    ASSERT_NE(c.bytes, nested);
    Write(c.name, c.bytes);
    const std::string path = dir_.host(std::string("work/") + c.name);
    for (const std::vector<std::string>& program :
         {std::vector<std::string>{Zovad(), "-c", "exit", path},
          std::vector<std::string>{BinDir() + "kstv-wave", "eval", path, c.trace}}) {
      std::string line = kAddressSpaceCanBeBounded ? "ulimit -v 262144; exec" : "exec";
      for (const std::string& word : program) line += " '" + word + "'";
      std::string out;
      const int code = kstv::testing::RunCapture({"/bin/sh", "-c", line}, &out, true, kLimitMs);
      // -1: ended by a signal (an allocation the address space refused) or
      // not within the bound.
      ASSERT_NE(code, -1) << program[0] << " was ended by a signal or did not end within " << kLimitMs / 1000
                          << " s\n" << out;
      EXPECT_EQ(code, program[0] == Zovad() ? 10 : 2) << out;
      EXPECT_TRUE(Contains(out, " The file does not have the proper format.\\n")) << out;
      EXPECT_TRUE(Contains(out, c.line)) << out;
      EXPECT_TRUE(Contains(out, "Analysis failed on \"")) << out;
    }
    EXPECT_EQ(dir_.read(std::string("work/") + c.name), c.bytes);
  }
}

// On a screen with a window manager the unreadable file's message is a box
// (its text read from the desktop's window table), answered with a real key
// press; the viewer then ends.
TEST_F(ZovadProgram, OnAScreenAnUnreadableDataFileIsSaidInABox) {
  std::string bytes(3000, '\x5a');
  Write("noise.dat", bytes);
  kstv::testing::VirtualDisplay x;
  std::string xwd;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "1024x768x24", &xwd));
  if (IsSkipped()) return;
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool");
  KSTV_START_WINDOW_MANAGER(x);
  setenv("KSTV_DISPLAY", "sdl", 1);
  const pid_t pid = children_.Spawn({Zovad(), "noise.dat"});
  setenv("KSTV_DISPLAY", "headless", 1);
  ASSERT_GT(pid, 0);
  // The message buffer's box (a dialog) has the program's name for its
  // caption.
  std::vector<HWND> boxes;
  ASSERT_TRUE(kstv::testdriver::WaitUntil(
      [&] { return !(boxes = kstv::testdriver::FindWindows("#32770", "Zovad")).empty(); }, 60000))
      << kstv::testing::ScreenshotForFailure(xwd, x, "box");
  // Its controls come a moment after the box itself.
  std::vector<std::string> texts;
  const bool said = kstv::testdriver::WaitUntil(
      [&] {
        texts.clear();
        for (const DesktopWindowInfo& e : DesktopListWindows())
          if (e.parent == IdFromHwnd(boxes.front())) texts.push_back(e.title);
        return std::find(texts.begin(), texts.end(), "ERROR: Unknown data file format.") != texts.end();
      },
      10000);
  EXPECT_TRUE(said)
      << ::testing::PrintToString(texts) << " " << kstv::testing::ScreenshotForFailure(xwd, x, "text");
  std::string ids;
  ASSERT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        ids.clear();
        return kstv::testing::RunCapture({xdotool, "search", "--name", "^Zovad$"}, &ids) == 0 && !ids.empty();
      },
      30000))
      << "no X window of the box " << kstv::testing::ScreenshotForFailure(xwd, x, "box-x-window");
  const std::string box = ids.substr(0, ids.find('\n'));
  kstv::testing::RunCapture({xdotool, "windowfocus", "--sync", box}, nullptr, false, 10000);
  kstv::testing::RunCapture({xdotool, "key", "--clearmodifiers", "Return"}, nullptr);
  int status = 0;
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000))
      << "the viewer did not end after the box: " << kstv::testing::ScreenshotForFailure(xwd, x, "after-box");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 10) << status;
  EXPECT_EQ(dir_.read("work/noise.dat"), bytes);
}

TEST_F(ZovadProgram, AMissingCommandFileIsReportedAndStartUpGoesOn) {
  std::string out;
  RunClosedBy({"-c", "nothere.txt"}, &out, [] {
    // The main window comes up after the two boxes: close it then.
    HWND main = nullptr;
    if (!kstv::testdriver::WaitUntil([&] { return (main = MainWindow()) != nullptr; }, kWaitMs)) return NoWindow("");
    PostMessage(main, WM_CLOSE, 0, 0);
    return std::string();
  });
  EXPECT_TRUE(Contains(out, "Unable to open the command file: '")) << out;
  EXPECT_TRUE(Contains(out, "nothere.txt'")) << out;
  EXPECT_TRUE(Contains(out, "  2) the file doesn't exist, or")) << out;
}

TEST_F(ZovadProgram, ACommandFileEndingAtARefusedTraceEndsThePlaybackThere) {
  // The file ends with the add-trace dialog's answer, a name the data lacks
  // (the divider has nodes in and out): the trace layer refuses it, and with
  // no line left to answer the dialog again the playback ends as the
  // dialog's Cancel would: one refusal, nothing added. The viewer then stays
  // open, headless, until the test closes it once the refusal is out (its
  // standard error goes to a file, read while it runs). Closing saves the
  // window's traces as "LAST SESSION" in the data file's settings beside
  // it when it has any; the control run adds V(out) and ends with File
  // Exit, which shows that the settings say so when a trace was added.
  const std::string prb = files_->host("work/temp_divider.prb");
  const std::string log = dir_.host("work/add.log");
  const std::string errors = dir_.host("work/errors.txt");
  const std::string refusal = "Invalid Expression(s)\\n\\nV(nowhere)";
  const auto count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  const auto settings = [&] {
    std::ifstream in(prb);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto fileText = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };

  fs::remove(prb);
  Write("add.cmd", "Trace Add\nV(nowhere)\nOK\n");
  std::string out;
  std::string missing;
  std::thread closer([&] {
    HWND main = nullptr;
    if (!kstv::testdriver::WaitUntil([&] { return (main = MainWindow()) != nullptr; }, kWaitMs)) {
      missing = NoWindow("");
      return;
    }
    if (!kstv::testdriver::WaitUntil([&] { return Contains(fileText(errors), refusal); }, kWaitMs)) {
      missing = "no refusal of V(nowhere) on standard error";
      return;
    }
    // The close would also end a dialog that keeps coming back: a second
    // refusal is given a second to show first (a dialog answering itself
    // again does so hundreds of times in it; a mended viewer never does).
    kstv::testdriver::WaitUntil([&] { return count(fileText(errors), refusal) > 1; }, 1000);
    PostMessage(main, WM_CLOSE, 0, 0);
  });
  const std::string command = "exec '" + Zovad() + "' -l '" + dir_.win("work/add.log") + "' -c add '" + data_ +
                              "' 2>'" + errors + "'";
  const int code = kstv::testing::RunCapture({"/bin/sh", "-c", command}, &out, true, kRunLimitMs);
  closer.join();
  EXPECT_EQ(missing, "") << fileText(errors);
  ASSERT_NE(code, -1) << "zovad did not end within " << kRunLimitMs / 1000 << " s";
  EXPECT_EQ(code, 0);
  const std::string shown = fileText(errors);
  EXPECT_EQ(count(shown, refusal), 1u) << shown;
  // The log holds the one try the file made (after its header line), then
  // the test's close.
  const std::vector<std::string> recorded = kstv::testing::ReadLines(log);
  ASSERT_FALSE(recorded.empty()) << shown;
  EXPECT_EQ(std::vector<std::string>(recorded.begin() + 1, recorded.end()),
            (std::vector<std::string>{"Trace Add", "V(nowhere)", "OK", "File Exit"}));
  EXPECT_FALSE(Contains(settings(), "LAST SESSION")) << settings();

  fs::remove(prb);
  Write("added.cmd", "Trace Add\nV(out)\nOK\nfile exit\n");
  ASSERT_EQ(kstv::testing::RunCapture({Zovad(), "-c", "added", data_}, &out, true, kRunLimitMs), 0) << out;
  EXPECT_EQ(count(out, "Invalid Expression"), 0u) << out;
  EXPECT_TRUE(Contains(settings(), "LAST SESSION")) << settings();
  EXPECT_TRUE(Contains(settings(), "V(out)")) << settings();
}

TEST_F(ZovadProgram, CommandFilesEndingAtARefusedAnswerEndTheirDialogsThere) {
  // The other routines that bring their dialog back after refusing its
  // answer, each at the end of a file: the answer is refused once, nothing
  // is left to answer the dialog again, and the routine ends as its Cancel
  // would; the viewer stays open, headless, until the test closes it once
  // the refusal is out. Each answer is given once, so one refusal is right;
  // a dialog answering itself again does so hundreds of times a second. The
  // divider's data has V(in) and V(out) and no V(nowhere); peak is defined
  // beside the data file for the goal-function cases. A file whose last
  // line opens the goal-function dialog leaves it no answer at all: with
  // nobody there it takes its default OK with its empty text, which opens
  // it again by the routine's rule, so the one run is the refusal to count
  // (Report_goal is the same routine: both record "Trace Eval_goal"); the
  // run records the empty text and its OK, then nothing until the close.
  struct Case {
    const char* name;
    const char* definitions;  // the data file's .prb, or null for none
    const char* commands;
    const char* command;  // the command line whose dialog is refused
    const char* refusal;  // on standard error, newlines escaped
    std::vector<std::string> answered;  // recorded from the command line on
  };
  const char* const select = "Trace Add\nV(out)\nOK\nTrace Select\nPlot 1\nY_Axis 1\nV(out)\n";
  const std::vector<Case> cases = {
      {"goal function that cannot be evaluated", "[GOAL FUNCTIONS]\npeak(1) = y1 {1|sfmax!1}\n",
       "Trace Eval_goal\npeak(V(nowhere))\nOK\n", "Trace Eval_goal", "Invalid Expression(s)\\n\\npeak(V(nowhere))",
       {"Trace Eval_goal", "peak(V(nowhere))", "OK", "File Exit"}},
      {"goal function dialog left no answer", "[GOAL FUNCTIONS]\npeak(1) = y1 {1|sfmax!1}\n", "Trace Eval_goal\n",
       "Trace Eval_goal", "Evaluate Goal Function(s): no answer -> OK (default button)",
       {"Trace Eval_goal", "", "OK", "File Exit"}},
      {"goal report left no answer", "[GOAL FUNCTIONS]\npeak(1) = y1 {1|sfmax!1}\n", "Trace Report_goal\n",
       "Trace Eval_goal", "Evaluate Goal Function(s): no answer -> OK (default button)",
       {"Trace Eval_goal", "", "OK", "File Exit"}},
      {"modified trace that does not parse", nullptr, "Edit Modify_Object\nV(nowhere)\nOK\n", "Edit Modify_Object",
       "Invalid Expression(s)\\n\\nV(nowhere)", {"Edit Modify_Object", "V(nowhere)", "OK", "File Exit"}},
      {"modified trace giving more traces", nullptr, "Edit Modify_Object\nV(out) V(in)\nOK\n", "Edit Modify_Object",
       "You must specify a trace expression that generates",
       {"Edit Modify_Object", "V(out) V(in)", "OK", "File Exit"}},
  };
  const std::string prb = files_->host("work/temp_divider.prb");
  const auto fileText = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string run = "refused" + std::to_string(++number);
    fs::remove(prb);
    if (c.definitions) std::ofstream(prb) << c.definitions;
    const bool modifies = std::string(c.command) == "Edit Modify_Object";
    Write(run + ".cmd", std::string(modifies ? select : "") + c.commands);
    const std::string log = dir_.host("work/" + run + ".log");
    const std::string errors = dir_.host("work/" + run + ".txt");
    std::string missing;
    std::thread closer([&] {
      HWND main = nullptr;
      if (!kstv::testdriver::WaitUntil([&] { return (main = MainWindow()) != nullptr; }, kWaitMs)) {
        missing = NoWindow("");
        return;
      }
      if (!kstv::testdriver::WaitUntil([&] { return Contains(fileText(errors), c.refusal); }, kWaitMs)) {
        missing = std::string("no refusal \"") + c.refusal + "\" on standard error";
        return;
      }
      // A second refusal is given a second to show before the close.
      kstv::testdriver::WaitUntil([&] { return count(fileText(errors), c.refusal) > 1; }, 1000);
      PostMessage(main, WM_CLOSE, 0, 0);
    });
    const std::string command = "exec '" + Zovad() + "' -l '" + dir_.win("work/" + run + ".log") + "' -c " + run +
                                " '" + data_ + "' 2>'" + errors + "'";
    std::string out;
    const int code = kstv::testing::RunCapture({"/bin/sh", "-c", command}, &out, true, kRunLimitMs);
    closer.join();
    EXPECT_EQ(missing, "") << fileText(errors);
    ASSERT_NE(code, -1) << "zovad did not end within " << kRunLimitMs / 1000 << " s";
    EXPECT_EQ(code, 0);
    const std::string shown = fileText(errors);
    EXPECT_EQ(count(shown, c.refusal), 1u) << shown;
    const std::vector<std::string> recorded = kstv::testing::ReadLines(log);
    const auto from = std::find(recorded.begin(), recorded.end(), c.command);
    ASSERT_NE(from, recorded.end()) << shown;
    EXPECT_EQ(std::vector<std::string>(from, recorded.end()), c.answered);
  }
  fs::remove(prb);
}

TEST_F(ZovadProgram, HelpTopicsOpenInTheViewersAndTheSimulatorsHelpFiles) {
  // The suite names the plain simulator: its help file is sorvan.hlp.
  std::ofstream(dir_.host("windows/kstv.ini")) << "[TORNVIK]\nsimulator=Sorvan\n";
  std::string out;
  RunClosedBy({}, &out, [] {
    HWND main = nullptr;
    if (!kstv::testdriver::WaitUntil([&] { return (main = MainWindow()) != nullptr; }, kWaitMs)) return NoWindow("");
    for (WPARAM id : {32780, 32782, 32783, 32781, 57668}) PostMessage(main, WM_COMMAND, id, 0);
    // F1 through the main window's accelerators.
    PostMessage(main, WM_KEYDOWN, VK_F1, 0);
    PostMessage(main, WM_CLOSE, 0, 0);
    return std::string();
  });
  // The help stand-in names the file beside the program and the topic.
  EXPECT_TRUE(Contains(out, "zovad.hlp context 49177")) << out;
  EXPECT_TRUE(Contains(out, "zovad.hlp context 49479")) << out;
  EXPECT_TRUE(Contains(out, "sorvan.hlp context 1\n")) << out;
  // Help Search and F1: the viewer's keyword search with an empty key,
  // once each; How to Use Help: the help on the help.
  std::size_t searches = 0;
  for (std::size_t at = out.find("zovad.hlp keyword \"\"\n"); at != std::string::npos;
       at = out.find("zovad.hlp keyword \"\"\n", at + 1))
    ++searches;
  EXPECT_EQ(searches, 2u) << out;
  EXPECT_TRUE(Contains(out, "zovad.hlp help on help\n")) << out;
}

TEST_F(ZovadProgram, AHiddenToolbarStaysHiddenInTheNextRun) {
  // Pixel (5, 5) of the main window's client area: the toolbar's button
  // face (192,192,192) while it shows, else what lies under it (the plot
  // window opened by the command file). The file's two sections are both
  // taken: its open is in a command file that answers the section question.
  // The window is closed only once the open is done (its title names the
  // file), so that the close never meets the open half-way. The title the
  // window had before the open may be gone before the closer ever looks.
  Write("open.cmd", "file open\n" + data_ + "\nOK\nAll Sections\nOK\n");
  auto corner = [&](const std::string& name, bool hide) {
    SCOPED_TRACE(name);
    const std::string png = dir_.host("work/" + name + ".png");
    setenv("KSTV_ZOVAD_CAPTURE", png.c_str(), 1);
    std::string out;
    RunClosedBy({"-c", "open"}, &out, [hide] {
      HWND main = nullptr;
      if (!kstv::testdriver::WaitUntil([&] { return (main = MainWindow("temp_divider")) != nullptr; }, kWaitMs))
        return NoWindow("temp_divider");
      if (hide) PostMessage(main, WM_COMMAND, 59392, 0);
      PostMessage(main, WM_CLOSE, 0, 0);
      return std::string();
    });
    ImagePixels image;
    if (!ReadPng(png, &image)) return 0xFFFFFFFFu;
    return image.pixels[static_cast<std::size_t>(5) * image.width + 5] & 0xFFFFFF;
  };
  EXPECT_EQ(corner("shown", false), 0xC0C0C0u);
  const std::uint32_t hidden = corner("hidden", true);
  EXPECT_NE(hidden, 0xFFFFFFFFu) << "no capture";
  EXPECT_NE(hidden, 0xC0C0C0u) << "the toolbar was not hidden";
  const std::uint32_t next = corner("next", false);
  EXPECT_NE(next, 0xFFFFFFFFu) << "no capture";
  EXPECT_NE(next, 0xC0C0C0u) << "the toolbar came back in the next run";
}

TEST_F(ZovadProgram, ASecondViewerLeavesTheFirstAndEnds) {
  ASSERT_GT(children_.Spawn({Zovad()}), 0);
  ASSERT_TRUE(kstv::testdriver::WaitUntil([] { return MainWindow() != nullptr; }, kWaitMs))
      << "the first viewer's window did not appear";
  HWND first = MainWindow();
  std::string out;
  EXPECT_EQ(Run({}, &out), 0) << out;  // ends at once, without a window of its own
  EXPECT_TRUE(IsWindow(first));
  PostMessage(first, WM_CLOSE, 0, 0);
  EXPECT_TRUE(kstv::testdriver::WaitUntil([] { return MainWindow() == nullptr; }, 30000));
}


// A command log the disk does not take (here /dev/full, whose every write
// fails) is said when the log ends, with the viewer's words for a file it
// could not write, and the program ends with code 2.
TEST_F(ZovadProgram, ACommandLogTheDiskDoesNotTakeIsSaidAndTheProgramFails) {
  fs::create_symlink("/dev/full", dir_.host("work/full.log"));
  std::string out;
  EXPECT_EQ(Run({"-l", "full.log", "-c", "exit"}, &out), 2) << out;
  EXPECT_TRUE(Contains(out, "Error in writing to " + dir_.win("work/full.log") + " file.  Aborted!")) << out;
  // Where the disk takes it, the same run ends with 0.
  EXPECT_EQ(Run({"-l", "fine.log", "-c", "exit"}, &out), 0) << out;
  EXPECT_EQ(kstv::testing::ReadLines(dir_.host("work/fine.log")).back(), "File Exit");
}

TEST_F(ZovadProgram, ALoggedSessionReplaysFromItsLog) {
  // -l records the open of a command file (with the answer to the section
  // question of the file's two runs) and the end; -c replays them.
  Write("open.cmd", "file open\n" + data_ + "\nOK\nAll Sections\nOK\nfile exit\n");
  std::string out;
  ASSERT_EQ(Run({"-l", "session", "-c", "open"}, &out), 0) << out;
  const std::vector<std::string> log = kstv::testing::ReadLines(dir_.host("work/session.log"));
  ASSERT_EQ(log.size(), 8u) << out;
  EXPECT_EQ(log[0].rfind("*Command file created by Zovad version 8.0 -- ", 0), 0u) << log[0];
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()),
            (std::vector<std::string>{"File Open", data_, "OK", "*Select sections", "All Sections", "OK",
                                      "File Exit"}));
  const std::string png = dir_.host("work/replay.png");
  setenv("KSTV_ZOVAD_CAPTURE", png.c_str(), 1);
  ASSERT_EQ(Run({"-c", "session.log"}, &out), 0) << out;
  ImagePixels image;
  ASSERT_TRUE(ReadPng(png, &image)) << out;
  int grey = 0;
  for (std::uint32_t p : image.pixels) grey += (p & 0xFFFFFF) == 0xAAAAAA;
  EXPECT_GT(grey, 200) << "the replayed open shows no plot";
}


TEST_F(ZovadProgram, OnAScreenItShowsWhatTheHeadlessCaptureHolds) {
  // The headless run first: it keeps the window's place in the profile, so
  // the run on the screen gets the same size.
  // Both runs open the file from a command file that answers the section
  // question of its two runs.
  const std::string open = "file open\n" + data_ + "\nOK\nAll Sections\nOK\n";
  Write("open.cmd", open);
  Write("show.cmd", open + "file exit\n");
  const std::string png = dir_.host("work/headless.png");
  setenv("KSTV_ZOVAD_CAPTURE", png.c_str(), 1);
  std::string out;
  ASSERT_EQ(Run({"-c", "show"}, &out), 0) << out;
  unsetenv("KSTV_ZOVAD_CAPTURE");
  ImagePixels image;
  ASSERT_TRUE(ReadPng(png, &image)) << "no capture at " << png;

  kstv::testing::VirtualDisplay x;
  std::string xwd;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "800x600x24", &xwd));
  if (IsSkipped()) return;
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool");
  setenv("KSTV_DISPLAY", "sdl", 1);
  ASSERT_GT(children_.Spawn({Zovad(), "-c", "open"}), 0);
  setenv("KSTV_DISPLAY", "headless", 1);
  // The window manager's view of it: found by its title.
  bool found = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!found && std::chrono::steady_clock::now() < until) {
    std::string ids;
    found = kstv::testing::RunCapture({xdotool, "search", "--name", kTitle}, &ids) == 0 && !ids.empty();
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(found) << "xdotool found no window named \"" << kTitle << "\"";
  bool same = false;
  int differing = 0;
  until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!same && std::chrono::steady_clock::now() < until) {
    std::string dump;
    ASSERT_TRUE(kstv::testing::DumpScreen(xwd, x, &dump));
    int left = 0, top = 0;
    same = kstv::testing::FindInDump(dump, image.pixels.data(), image.width, image.height, 0, 0, 199, &left, &top,
                                     &differing);
    if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(same) << "the screen does not show the headless capture (" << differing << " pixels differ at best)";
  // The title names the open file by now: the window is found as it is.
  if (HWND main = MainWindow()) {
    PostMessage(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return !IsWindow(main); }, kWaitMs))
        << "the viewer's window did not close";
  }
  unsetenv("DISPLAY");
}

// The sheet of a print preview on the screen: the longest run of white
// pixels along a row gives its width and left edge, the white column just
// inside its left edge its height; then the box of what is drawn on it.
struct PreviewSheet {
  int left = 0, top = 0, width = 0, height = 0;
  int drawnWidth = 0, drawnHeight = 0;
};

bool FindPreviewSheet(const std::string& dump, PreviewSheet* s) {
  int w = 0, h = 0;
  if (!kstv::testing::XwdSize(dump, &w, &h)) return false;
  unsigned rgb = 0;
  auto white = [&](int x, int y) { return kstv::testing::XwdPixel(dump, x, y, &rgb) && rgb == 0xFFFFFF; };
  int bestRow = -1;
  *s = PreviewSheet{};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w;) {
      int run = 0;
      while (x + run < w && white(x + run, y)) ++run;
      if (run > s->width) s->width = run, s->left = x, bestRow = y;
      x += run + 1;
    }
  if (s->width < 200) return false;
  int top = bestRow, bottom = bestRow;
  while (top > 0 && white(s->left + 1, top - 1)) --top;
  while (bottom + 1 < h && white(s->left + 1, bottom + 1)) ++bottom;
  s->top = top;
  s->height = bottom - top + 1;
  int l = s->left + s->width, r = -1, t = s->top + s->height, b = -1;
  for (int y = s->top; y < s->top + s->height; ++y)
    for (int x = s->left; x < s->left + s->width; ++x)
      if (!white(x, y)) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
  s->drawnWidth = r >= l ? r - l + 1 : 0;
  s->drawnHeight = b >= t ? b - t + 1 : 0;
  return true;
}

TEST_F(ZovadProgram, OnAScreenThePrintPreviewShowsThePrintedPageScaledOntoItsSheet) {
  // The preview draws the page as the printer has it (its size and
  // resolution), scaled down onto the sheet: the border of the plot's cell
  // spans the sheet within its margins. Drawn at the screen's own size the
  // page would take a small corner of the sheet.
  Write("open.cmd", "file open\n" + data_ + "\nOK\nAll Sections\nOK\n");
  fs::create_directories(dir_.host("print"));
  setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
  kstv::testing::VirtualDisplay x;
  std::string xwd;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "800x600x24", &xwd));
  if (IsSkipped()) return;
  setenv("KSTV_DISPLAY", "sdl", 1);
  ASSERT_GT(children_.Spawn({Zovad(), "-c", "open"}), 0);
  setenv("KSTV_DISPLAY", "headless", 1);
  // Found by the start of its title (the open file and a maximised plot
  // window add theirs to it).
  HWND main = nullptr;
  ASSERT_TRUE(kstv::testdriver::WaitUntil([&] { return (main = MainWindow()) != nullptr; }, kWaitMs))
      << NoWindow("");
  constexpr char kPreview[] = "Print Preview - Page 1";
  // The command file has opened the plot window once the preview comes.
  for (int tries = 0; tries < 60 && !FindWindow(nullptr, kPreview); ++tries) {
    PostMessage(main, WM_COMMAND, 57609, 0);
    kstv::testdriver::WaitUntil([&] { return FindWindow(nullptr, kPreview) != nullptr; }, 500);
  }
  ASSERT_NE(FindWindow(nullptr, kPreview), nullptr) << "no print preview";
  PreviewSheet sheet;
  bool seen = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!seen && std::chrono::steady_clock::now() < until) {
    std::string dump;
    ASSERT_TRUE(kstv::testing::DumpScreen(xwd, x, &dump));
    seen = FindPreviewSheet(dump, &sheet) && sheet.drawnWidth > 0;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(seen) << "no sheet with a drawing on the screen";
  // Half-inch margins on a page some 10 inches wide leave about nine tenths.
  EXPECT_GT(sheet.drawnWidth, sheet.width * 7 / 10) << sheet.drawnWidth << " of " << sheet.width;
  EXPECT_GT(sheet.drawnHeight, sheet.height * 6 / 10) << sheet.drawnHeight << " of " << sheet.height;
  if (HWND preview = FindWindow(nullptr, kPreview)) PostMessage(preview, WM_CLOSE, 0, 0);
  PostMessage(main, WM_CLOSE, 0, 0);
  kstv::testdriver::WaitUntil([&] { return !IsWindow(main); }, 10000);
  unsetenv("KSTV_PRINT_DIR");
  unsetenv("DISPLAY");
}

// The test process takes the schematic editor's part: it registers as
// "Tornvik" and keeps the texts sent to it.
std::vector<std::string> g_texts;
class EditorClient : public CIpcClient {
 public:
  explicit EditorClient(HWND wnd) : CIpcClient("Tornvik", wnd, nullptr, 0, FALSE) {}
  int OnMessage(int command, IpcRecord* record) override {
    if (command == kIpcCmdAppText) g_texts.push_back(record->Text());
    return 0;
  }
};
EditorClient* g_editor = nullptr;

LRESULT EditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (g_editor && IpcReceive(msg, wParam, lParam, &record, &command)) {
    const int r = g_editor->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return r;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(ZovadProgram, TheSuiteDrivesTheViewerThroughTheHub) {
  ASSERT_TRUE(simulatedfiles::StartHub(children_)) << "the hub did not come up";
  WNDCLASS wc{};
  wc.lpfnWndProc = EditorProc;
  wc.lpszClassName = "ZovadProgramTestEditor";
  RegisterClass(&wc);
  HWND wnd = CreateWindow("ZovadProgramTestEditor", "Tornvik", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(wnd, nullptr);
  g_texts.clear();
  g_editor = new EditorClient(wnd);
  ASSERT_GT(IpcOwnId(), 0) << "the test could not register with the hub";

  // A command file of its own opens the file at start-up: no answer to the
  // editor for that one.
  Write("open.cmd", "file open\n" + data_ + "\nOK\n");
  ASSERT_GT(children_.Spawn({Zovad(), "-c", "open"}), 0);
  DWORD viewer = 0;
  ASSERT_TRUE(kstv::testdriver::WaitUntil([&] { return (viewer = IpcFindProgram("Zovad")) != 0; }, 30000))
      << "the viewer did not register as \"Zovad\"";

  // A program that does not drive the viewer: its text is dropped.
  const std::string peerLog = dir_.host("work/peer.log");
  ASSERT_GT(children_.Spawn({BinDir() + "kstv-ipc-peer", "Intruder", peerLog}), 0);
  DWORD peer = 0;
  ASSERT_TRUE(kstv::testdriver::WaitUntil([&] { return (peer = IpcFindProgram("Intruder")) != 0; }, 10000));
  char order[200];
  std::snprintf(order, sizeof order, "peer:notify %lx 30 file exit", static_cast<unsigned long>(viewer));
  IpcNotify(kIpcCmdAppText, order, HwndFromId(peer));
  EXPECT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        for (const std::string& l : kstv::testing::ReadLines(peerLog))
          if (l.rfind("NOTIFIED", 0) == 0) return true;
        return false;
      },
      10000))
      << "the peer did not send its text";
  kstv::testdriver::WaitUntil([] { return false; }, 500);
  EXPECT_NE(IpcFindProgram("Zovad"), 0u) << "a text from \"Intruder\" ended the viewer";

  // The schematic editor's open: the file opens and the editor hears back.
  const std::string text = "File Open\n" + files_->win("work/temp_divider.dat") + "\nOK";
  IpcNotify(kIpcCmdAppText, text.c_str(), HwndFromId(viewer));
  const std::string expected = "OKtoAddTraces \"" + files_->win("work/temp_divider.dat") + "\"";
  EXPECT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        for (const std::string& t : g_texts)
          if (t == expected) return true;
        return false;
      },
      30000))
      << "no \"" << expected << "\" from the viewer";
  kstv::testdriver::WaitUntil([] { return false; }, 300);
  int answers = 0;
  for (const std::string& t : g_texts) answers += t.rfind("OKtoAddTraces", 0) == 0;
  EXPECT_EQ(answers, 1) << "the command file's open was answered too";

  // The editor's append: the copy is added, the editor hears its name, and
  // a .prb file is offered from the zovad.mac beside it (headless: Yes).
  dir_.write("work/zovad.mac", "Gain(a,b) = b/a\n");
  fs::copy_file(files_->host("work/temp_divider.dat"), dir_.host("work/appended.dat"));
  const std::string append = "File Append\n" + dir_.win("work/appended.dat") + "\nOK";
  IpcNotify(kIpcCmdAppText, append.c_str(), HwndFromId(viewer));
  const std::string appended = "OKtoAddTraces \"" + dir_.win("work/appended.dat") + "\"";
  EXPECT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        for (const std::string& t : g_texts)
          if (t == appended) return true;
        return false;
      },
      30000))
      << "no \"" << appended << "\" from the viewer";
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return fs::exists(dir_.host("work/appended.prb")); }, 10000))
      << "no .prb file was offered for the editor's append";

  // The optimizer's append ("Devuzerev") is offered no .prb file.
  fs::copy_file(files_->host("work/temp_divider.dat"), dir_.host("work/optimized.dat"));
  const std::string optimizerLog = dir_.host("work/optimizer.log");
  ASSERT_GT(children_.Spawn({BinDir() + "kstv-ipc-peer", "Devuzerev", optimizerLog}), 0);
  DWORD optimizer = 0;
  ASSERT_TRUE(kstv::testdriver::WaitUntil([&] { return (optimizer = IpcFindProgram("Devuzerev")) != 0; }, 10000));
  char head[64];
  std::snprintf(head, sizeof head, "peer:notify %lx 30 ", static_cast<unsigned long>(viewer));
  const std::string byOptimizer = head + ("File Append\n" + dir_.win("work/optimized.dat") + "\nOK");
  IpcNotify(kIpcCmdAppText, byOptimizer.c_str(), HwndFromId(optimizer));
  const std::string optimized = "OKtoAddTraces \"" + dir_.win("work/optimized.dat") + "\"";
  EXPECT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        for (const std::string& t : g_texts)
          if (t == optimized) return true;
        return false;
      },
      30000))
      << "the optimizer's append was not made";
  EXPECT_FALSE(fs::exists(dir_.host("work/optimized.prb")));

  // Two windows on the file: closing one keeps the file at the hub, File
  // Close from a received text closes the other unasked and gives it back.
  const std::string path = files_->win("work/temp_divider.dat");
  auto holder = [&] {
    BOOL isFree = TRUE;
    DWORD who = 0;
    IpcQueryFileHolder(path.c_str(), 1, &isFree, &who);
    return isFree ? 0u : who;
  };
  EXPECT_EQ(holder(), viewer);
  IpcNotify(kIpcCmdAppText, "Window New", HwndFromId(viewer));
  IpcNotify(kIpcCmdAppText, "Window Close", HwndFromId(viewer));
  kstv::testdriver::WaitUntil([] { return false; }, 500);
  EXPECT_EQ(holder(), viewer) << "closing one of two windows gave the file back";
  const std::string close = "File Close\n" + path + "\nOK";
  IpcNotify(kIpcCmdAppText, close.c_str(), HwndFromId(viewer));
  EXPECT_TRUE(kstv::testdriver::WaitUntil([&] { return holder() == 0; }, 10000))
      << "File Close did not give the file back";

  // The close request ends the program.
  IpcNotify(60, "", HwndFromId(viewer));
  EXPECT_TRUE(kstv::testdriver::WaitUntil([] { return IpcFindProgram("Zovad") == 0; }, 30000))
      << "the viewer is still registered after the close request";
  delete g_editor;
  g_editor = nullptr;
  DestroyWindow(wnd);
}

// File Exit ends the program even when lines follow it in the command
// file: the lines after it run against no window, and the quit it leaves
// waits for the message loop instead of being taken between two lines.
TEST_F(ZovadProgram, FileExitEndsTheProgramWithLinesAfterIt) {
  Write("exit_then.cmd", "file exit\nview redraw\nview fit\n");
  std::string out;
  const int code = kstv::testing::RunCapture({Zovad(), "-c", "exit_then", data_}, &out, true, kRunLimitMs);
  ASSERT_NE(code, -1) << "zovad did not end within " << kRunLimitMs / 1000 << " s\n" << out;
  EXPECT_EQ(code, 0) << out;
}

}  // namespace zovad_program_test
}  // namespace
