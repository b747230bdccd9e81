// End to end: the real simulator runs a D flip-flop clocked 2 ns after its
// data changed (tests/circuits/ff_setup.cir, TSUDCLK 5 ns): it writes a
// SETUP message and marks the change of Q that followed. The viewer opens
// the file, the message list loads it, and SimMessageAtPoint finds it at
// Q's marked change; its type, device and nodes are those the independent
// reader datread.py finds in the same file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "plot/model/coordinates.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/sim_messages.h"
#include "simulator/datafile/data_request.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/variable_tables.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace sim_messages_files_test {

namespace fs = std::filesystem;

// The keyword records of every message of the file, one "KEY=value" line
// each (line breaks inside a value written as \n), a blank line after each
// message.
constexpr char kMessages[] = R"(import os, sys
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import datread
reader = datread.BinaryReader(open(sys.argv[2], "rb").read(), sys.argv[2]).read()
for section in reader.sections:
    for message in section.messages:
        for key, value in message:
            print("%s=%s" % (key, value.replace("\n", "\\n")))
        print()
)";

class SimMessagesFiles : public simulatedfiles::SimulatedSuite<SimMessagesFiles> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/ff_setup.cir"});
  }

};

TEST_F(SimMessagesFiles, TheSetupViolationIsFoundAtItsMarkedChange) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  const std::string data = files_->host("work/ff_setup.dat");
  dir_.write("messages.py", kMessages);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir_.host("messages.py"), KSTV_DATREAD, data}, &out), 0)
      << out;
  std::map<std::string, std::string> written;  // the first message's records
  std::istringstream in(out);
  for (std::string line; std::getline(in, line) && !line.empty();)
    written[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
  ASSERT_EQ(written["TYP"], "1") << out;

  ViewerPlotHost host;
  SetPlotHost(&host);
  DUzavuZer doc;
  doc.openedForOptimizer = true;  // every section without asking
  ASSERT_TRUE(doc.OpenDataFile(data.c_str()));
  SetCurrentDocument(&doc);
  ASSERT_EQ(doc.sections.size(), 1u);
  // The digital rows into the signals' event lists, as the viewer reads them.
  ASSERT_EQ(DigitalRowsRead(doc, *doc.sections[0], doc.sections[0]->digitalRows), 0);
  PlotWindowData window;
  CursorState cursors;
  g_plotCurrent.windowData = &window;
  g_plotCurrent.cursors = &cursors;
  Plot* plot = PlotWindowAttachData(doc, 0, false);
  ASSERT_NE(plot, nullptr);
  ASSERT_NE(plot->digital, nullptr);
  // The plot laid out by hand (no window): x 0 .. 80 ns over device 100 ..
  // 500, the digital rows from 300 down to 50, one trace: Q.
  PlotAxis& x = *plot->xAxis;
  x.worldStart = 0;
  x.worldEnd = 80e-9;
  x.deviceStart = 100;
  x.deviceEnd = 500;
  DigitalArea& area = *plot->digital;
  area.rowAxis.deviceStart = 50;
  area.rowAxis.deviceEnd = 300;
  area.rows = 10;
  int q = -1;
  for (std::size_t v = 0; v < doc.digitalTable.size(); ++v)
    if (doc.digitalTable[v].names && doc.digitalTable[v].names->front() == "Q") q = static_cast<int>(v);
  ASSERT_GE(q, 0);
  auto* trace = static_cast<DigitalTrace*>(PlotAlloc(sizeof(DigitalTrace)));
  trace->program = static_cast<std::int32_t*>(PlotAlloc(2 * sizeof(std::int32_t)));
  trace->program[0] = q;
  trace->program[1] = -1;
  trace->height = 1;
  area.traces[0] = trace;
  area.traceCount = 1;
  plot->digitalMode = kPlotBoth;  // a digital trace joined the analog part
  const int rowY = 300 - window.device->charHeight / 2;
  auto deviceX = [&](double t) { return static_cast<int>(std::lround(AxisWorldToDevice(x, t, 0))); };

  SimMessageList* list = SimMessageListNew();
  ASSERT_NE(list, nullptr);
  // Q changes at 54 ns, 4 ns (TPCLKQLH) after the edge at 50 ns, with the
  // message's marker; before that its last change (at 0) has none.
  EXPECT_EQ(SimMessageAtPoint(deviceX(52e-9), rowY, list), nullptr);
  const SimMessage* m = SimMessageAtPoint(deviceX(60e-9), rowY, list);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, 1);
  EXPECT_STREQ(SimMessageTypeName(m->type), "SETUP");
  EXPECT_EQ(m->section, 1);
  EXPECT_EQ(std::to_string(m->number), written["NUM"]);
  ASSERT_NE(m->device, nullptr);
  EXPECT_EQ(m->device, written["DEV"]);
  EXPECT_DOUBLE_EQ(m->x, std::stod(written["XV"]));
  EXPECT_DOUBLE_EQ(m->x, 50e-9);
  // Every node the simulator named is a digital variable of the file.
  std::istringstream nodes(written["NOD"]);
  std::string joined;
  for (std::string n; nodes >> n;) joined += (joined.empty() ? "" : " ") + n;
  EXPECT_STREQ(m->knownNodes, joined.c_str());
  EXPECT_EQ(m->otherNodes, nullptr);
  EXPECT_EQ(list->maxSeverity, 2);

  SimMessageListFree(list);
  PlotFree(plot);
  window.plots[0] = nullptr;
  window.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  SetCurrentDocument(nullptr);
  SetPlotHost(nullptr);
}

}  // namespace sim_messages_files_test
}  // namespace
