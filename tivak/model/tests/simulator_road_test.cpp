// The road to the simulator: a library saved by kstv-stimtool is named with
// .STMLIB in a circuit whose sources take a PULSE and a PWL from it
// (STIMULUS=); sorvanad -wonly runs it, and its printed waveforms equal
// ngspice's (an independent simulator, Debian package ngspice) on the same
// circuit with the sources written inline. Both sources are piecewise
// linear, so ngspice's own time points, joined by straight lines, give
// the exact value at the simulator's print times. A STIM device driven by a
// CLOCK of the library, into a buffer: each change kstv-stimtool events
// gives lies within the print step where the listing's input column takes
// that value (and there only), and the buffer's 2 ns and 3 ns delays show
// its output one print step later.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"

namespace simulator_road_test {

struct Row {
  double t, v1, v2;
};

// Rows of three numbers after the line that heads them, up to the first
// line that is not one.
std::vector<Row> Table(const std::string& text, const std::string& head) {
  std::vector<Row> rows;
  std::size_t at = text.find(head);
  if (at == std::string::npos) return rows;
  std::istringstream in(text.substr(at + head.size()));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::vector<double> v;
    double x = 0;
    while (cells >> x) v.push_back(x);
    if (v.empty() && rows.empty()) continue;
    if (v.size() < 3) break;
    rows.push_back({v[v.size() - 3], v[v.size() - 2], v[v.size() - 1]});
  }
  return rows;
}

// ngspice's "index time v1 v2" lines.
std::vector<Row> NgspiceRows(const std::string& text) {
  std::vector<Row> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    long index = 0;
    Row r{};
    if (cells >> index >> r.t >> r.v1 >> r.v2) rows.push_back(r);
  }
  return rows;
}

Row At(const std::vector<Row>& rows, double t) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].t < t) continue;
    const Row& a = rows[i - 1];
    const Row& b = rows[i];
    const double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1;
    return {t, a.v1 + f * (b.v1 - a.v1), a.v2 + f * (b.v2 - a.v2)};
  }
  return rows.empty() ? Row{t, 0, 0} : rows.back();
}

TEST(SimulatorRoad, ASavedLibraryDrivesTheSimulatorsSources) {
  kstv::testing::TestDir dir;
  dir.write("work/road.stl",
            ".STIMULUS VP PULSE( 0 5 1 0.1 0.1 0.3 1 )\n"
            ".STIMULUS VW PWL\n+ TIME_SCALE_FACTOR = 2\n+ (1,5) (+1,0)\n");
  const std::string bin = kstv::testing::BinaryDir() + "/bin/";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({bin + "kstv-stimtool", "save", dir.host("work/road.stl")}, &out, true, 60000),
            0)
      << out;
  ASSERT_NE(dir.read("work/road.stl").find("* by Stimulus Editor -- 8.0\r\n"), std::string::npos);
  dir.write("work/road.cir",
            "* road\n.STMLIB road.stl\nV1 1 0 STIMULUS=VP\nR1 1 0 1k\nV2 2 0 STIMULUS=VW\nR2 2 0 1k\n"
            ".TRAN 0.05 5\n.PRINT TRAN V(1) V(2)\n.END\n");
  // The editor's PWL points (1,5) (+1,0) scaled by 2, after the writer's
  // leading (0,0): 0 at 0, 5 at 2, 0 at 4.
  dir.write("work/ng.cir",
            "road\nV1 1 0 PULSE(0 5 1 0.1 0.1 0.3 1)\nR1 1 0 1k\nV2 2 0 PWL(0 0 2 5 4 0)\nR2 2 0 1k\n"
            ".tran 0.05 5\n.print tran v(1) v(2)\n.end\n");
  const std::string desktop = dir.host("desktop");
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  setenv("KSTV_DESKTOP", desktop.c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("KSTV_DESKTOP"); }
  } unset;
  ASSERT_EQ(kstv::testing::RunCapture({bin + "sorvanad", "-s", "-wonly", "-wno_notify", "road.cir"}, &out, true, 60000),
            0)
      << out;
  const std::string listing = dir.read("work/road.out");
  const std::vector<Row> ours = Table(listing, "TIME        V(1)        V(2)");
  ASSERT_EQ(ours.size(), 101u) << listing;
  std::string ng;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/ngspice", "-b", dir.host("work/ng.cir")}, &ng, false, 60000), 0)
      << "ngspice (Debian package ngspice) is needed";
  const std::vector<Row> theirs = NgspiceRows(ng);
  ASSERT_GT(theirs.size(), 50u) << ng;
  for (const Row& r : ours) {
    const Row want = At(theirs, r.t);
    // The listing prints four significant digits.
    EXPECT_NEAR(r.v1, want.v1, 1e-3 * 5 + 1e-9) << "V(1) at " << r.t;
    EXPECT_NEAR(r.v2, want.v2, 1e-3 * 5 + 1e-9) << "V(2) at " << r.t;
  }
}

TEST(SimulatorRoad, AStimDeviceFollowsTheLibrarysClock) {
  kstv::testing::TestDir dir;
  dir.write("work/dig.stl", ".stimulus C1 STIM (1, 1) ;! CLOCK 1e6 0.5 0 0\n");
  const std::string bin = kstv::testing::BinaryDir() + "/bin/";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({bin + "kstv-stimtool", "save", dir.host("work/dig.stl")}, &out, true, 60000), 0)
      << out;
  std::string events;
  ASSERT_EQ(kstv::testing::RunCapture({bin + "kstv-stimtool", "events", dir.host("work/dig.stl"), "C1", "3u"}, &events,
                                      false, 60000),
            0);
  dir.write("work/dig.cir",
            "* dig\n.STMLIB dig.stl\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n"
            "U1 STIM(1,0) $G_DPWR $G_DGND IN IO_STM STIMULUS=C1\n"
            "U2 BUF $G_DPWR $G_DGND IN OUT DLY IO_STD\n"
            ".MODEL DLY UGATE (TPLHTY=2ns TPHLTY=3ns)\n.MODEL IO_STD UIO\n.MODEL IO_STM UIO\n"
            ".TRAN 0.1u 3u\n.PRINT TRAN D(IN) D(OUT)\n.END\n");
  const std::string desktop = dir.host("desktop");
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  setenv("KSTV_DESKTOP", desktop.c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("KSTV_DESKTOP"); }
  } unset;
  ASSERT_EQ(kstv::testing::RunCapture({bin + "sorvanad", "-s", "-wonly", "-wno_notify", "dig.cir"}, &out, true, 60000), 0)
      << out;
  const std::string listing = dir.read("work/dig.out");
  const std::vector<Row> rows = Table(listing, "TIME        D(IN)       D(OUT)");
  ASSERT_EQ(rows.size(), 31u) << listing;
  // The changes of the tool: "time value" lines after the first (time 0).
  std::vector<Row> changes;
  std::istringstream in(events);
  double t = 0;
  double v = 0;
  while (in >> t >> v) changes.push_back({t, v, 0});
  ASSERT_EQ(changes.size(), 7u) << events;  // 0 at 0, then every 0.5 us to 3 us
  EXPECT_EQ(rows[0].v1, changes[0].v1);
  std::size_t next = 1;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const double step = 1e-7 * 1e-3;  // the listing's times carry four digits
    if (rows[i].v1 != rows[i - 1].v1) {
      ASSERT_LT(next, changes.size()) << "a change at " << rows[i].t << " the tool does not give";
      EXPECT_GT(changes[next].t, rows[i - 1].t + step) << rows[i].t;
      EXPECT_LE(changes[next].t, rows[i].t + step) << rows[i].t;
      EXPECT_EQ(rows[i].v1, changes[next].v1) << rows[i].t;
      ++next;
    }
    EXPECT_EQ(rows[i].v2, rows[i - 1].v1) << "the buffer at " << rows[i].t;
  }
  EXPECT_EQ(next, changes.size());
}

}  // namespace simulator_road_test
