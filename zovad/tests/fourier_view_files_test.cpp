// End to end: the real simulator writes a 10 kHz sine of 1.5 V over ten
// periods and a 0.7 V constant (tests/circuits/sine_10k.cir), and
// `kstv-wave fourier` shows their spectra. Every bin is checked against
// numpy.fft.fft of the same grid times 2/(N-1), 1/(N-1) at 0 Hz
// (check_fourier.py); the sine's amplitude and the constant are the
// circuit's own values times N/(N-1). On a
// virtual X display the drawn spectrum peaks at the 10 kHz column.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/virtual_screen.h"

namespace {
namespace fourier_view_files_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

constexpr unsigned kFrame = 0xAAAAAA, kTrace1 = 0x55FF55;  // the default screen colours

class FourierViewFiles : public simulatedfiles::SimulatedSuite<FourierViewFiles> {
 public:
  // The circuit simulated once, with the hub the simulator needs running on
  // a desktop of its own.
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/sine_10k.cir"});
  }

 protected:
  static std::string DataFile() { return files_->host("work/sine_10k.dat"); }

};

TEST_F(FourierViewFiles, EveryBinMatchesNumpyAndTheSineShowsItsAmplitude) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("numpy"), "python3-numpy");
  std::string signals, spectra, report;
  ASSERT_EQ(RunCapture({KSTV_WAVE, "eval", DataFile(), "V(1)", "V(3)"}, &signals), 0) << signals;
  ASSERT_EQ(RunCapture({KSTV_WAVE, "fourier", DataFile(), "V(1)", "VR(1)", "VI(1)", "V(3)"}, &spectra), 0)
      << spectra;
  EXPECT_EQ(spectra.rfind("# x: Frequency\n# trace 1: V(1)\n", 0), 0u) << spectra.substr(0, 200);
  dir_.write("signals.txt", signals);
  dir_.write("spectra.txt", spectra);
  ASSERT_EQ(RunCapture({"/usr/bin/python3", KSTV_CHECK_FOURIER, dir_.host("signals.txt"), dir_.host("spectra.txt")},
                       &report),
            0)
      << report;
  int n = 0;
  double sine = 0, constant = 0;
  std::istringstream(report) >> n >> sine >> constant;
  EXPECT_EQ(n, 1024);                   // the simulator writes between 513 and 1024 points
  // The amplitudes read N/(N - 1) = 1024/1023 times the circuit's values.
  EXPECT_NEAR(sine, 1.5 * 1024 / 1023, 1.5e-3);    // grid interpolation between points 1 us apart
  EXPECT_NEAR(constant, 0.7 * 1024 / 1023, 1e-6);  // the data file keeps single precision

  EXPECT_EQ(RunCapture({KSTV_WAVE, "fourier", DataFile()}, &report), 1);
  EXPECT_EQ(RunCapture({KSTV_WAVE, "fourier", DataFile(), "V(9)"}, &report), 1);
  EXPECT_EQ(RunCapture({KSTV_WAVE, "fourier", files_->host("work/missing.dat"), "V(1)"}, &report), 2);
}

// The screen's frame box, and the trace's extent and highest point within
// it; false until the trace is there.
struct Drawn {
  int left = 0, right = 0, top = 0, bottom = 0;
  int traceLeft = 0, traceRight = 0, peakColumn = 0, peakRow = 0;
};

bool ReadScreen(const std::string& dump, Drawn* d) {
  int width = 0, height = 0;
  if (!kstv::testing::XwdSize(dump, &width, &height)) return false;
  unsigned rgb = 0;
  d->left = width, d->right = -1, d->top = height, d->bottom = -1;
  for (int y = 0; y < std::min(height, 640); ++y)
    for (int x = 0; x < std::min(width, 800); ++x)
      if (kstv::testing::XwdPixel(dump, x, y, &rgb) && rgb == kFrame) {
        d->left = std::min(d->left, x), d->right = std::max(d->right, x);
        d->top = std::min(d->top, y), d->bottom = std::max(d->bottom, y);
      }
  d->traceLeft = width, d->traceRight = -1, d->peakRow = height;
  for (int y = d->top; y <= d->bottom; ++y)
    for (int x = d->left; x <= d->right; ++x)
      if (kstv::testing::XwdPixel(dump, x, y, &rgb) && rgb == kTrace1) {
        d->traceLeft = std::min(d->traceLeft, x), d->traceRight = std::max(d->traceRight, x);
        if (y < d->peakRow) d->peakRow = y, d->peakColumn = x;
      }
  return d->right - d->left > 400 && d->traceRight - d->traceLeft > 400;
}

TEST_F(FourierViewFiles, TheScreenShowsThePeakAtTenKilohertz) {
  kstv::testing::VirtualDisplay x;
  std::string xwd;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "1024x768x24", &xwd));
  if (IsSkipped()) return;
  kstv::testing::ChildProcesses children;
  ASSERT_GT(children.Spawn({KSTV_WAVE, "fourier", DataFile(), "V(1)", "--screen"}), 0);

  Drawn d;
  bool seen = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!seen && std::chrono::steady_clock::now() < until) {
    std::string dump;
    ASSERT_TRUE(kstv::testing::DumpScreen(xwd, x, &dump));
    seen = ReadScreen(dump, &d);
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  children.EndAll();
  unsetenv("DISPLAY");
  ASSERT_TRUE(seen) << "the spectrum did not reach the screen";
  // The trace runs from 0 Hz to bin 511 (511 kHz): bin 10 lies 10/511 of
  // that way; neighbouring bins are 1.4 pixels apart.
  const double expected = d.traceLeft + (d.traceRight - d.traceLeft) * 10.0 / 511;
  EXPECT_NEAR(d.peakColumn, expected, 1.0) << d.traceLeft << ".." << d.traceRight;
  // The amplitude shows as 1.5 * 1024/1023 = 1.50147 V, just above 1.5:
  // the nice range is 0 .. 1.6 V (steps of 0.2 or 0.4 both end there), and
  // the peak stands 1 - 1.50147 / 1.6 = 6.2 % of the frame's height below
  // its top (within two pixels of line width and rounding).
  const double drop = (d.bottom - d.top) * (1 - 1.5 * 1024 / 1023 / 1.6);
  EXPECT_NEAR(d.peakRow - d.top, drop, 2.0) << d.top << ".." << d.bottom;
}

}  // namespace fourier_view_files_test
}  // namespace
