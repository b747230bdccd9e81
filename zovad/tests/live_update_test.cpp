// Following a data file the simulator still writes, across processes: the
// real hub (quenta), the real simulator writing the stepped RC circuit at
// two run lengths (the file as it stands at the open, and after the next
// save), and the test peer kstv-ipc-peer holding the file for writing as
// the simulator does ("SorvanAD", answering "file auto_update"). The test
// process is the viewer. Expected values come from the independent reader
// datread.py. The digital case writes the rows of a simulated mixed circuit
// again through the simulator's data-file writer with live saves between
// them (a shorter run is no save of a longer one: it ends with a row of
// every signal's state), and checks the grown digital traces against a
// fresh evaluation of the finished file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/digital_definition.h"
#include "plot/model/digital_evaluate.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/hub_requests.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/trace_extend.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/variable_tables.h"
#include "zovad/live/live_update.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/viewer_doc.h"
#include "zovad/program/zovad_app.h"
#include "zovad/tests/trace_fixture.h"
#include "simulator/datafile/datfile.h"
#include "simulator/datafile/tests/datfile_testutil.h"

namespace {
namespace live_update_test {

namespace fs = std::filesystem;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

// Ends the process when the test hangs inside a synchronous send.
class Watchdog {
 public:
  explicit Watchdog(int seconds) : thread_([this, seconds] { Run(seconds); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  void Run(int seconds) {
    std::unique_lock<std::mutex> lock(m_);
    if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
      std::fprintf(stderr, "live update test hung for %d s\n", seconds);
      std::fflush(stderr);
      _exit(3);
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

class ViewerClient : public CIpcClient {
 public:
  ViewerClient(HWND wnd, char* answer, int cap) : CIpcClient("Zovad", wnd, answer, cap, FALSE) {}
  int OnMessage(int command, IpcRecord* record) override {
    if (command == kIpcCmdAppText) HubAppTextReceived(record->GetSender(), record->Text());
    return 1;
  }
};
ViewerClient* g_client = nullptr;

LRESULT ViewerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (g_client && IpcReceive(msg, wParam, lParam, &record, &command)) {
    const int r = g_client->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return r;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The analog rows datread.py prints for section n (1-based): x, then each
// column's value.
std::vector<std::vector<double>> IndependentRows(const std::string& path, int n) {
  std::string out;
  EXPECT_EQ(0, kstv::testing::RunCapture({kstv::testing::FindTool("python3"), KSTV_DATREAD, path}, &out));
  std::vector<std::vector<double>> rows;
  std::istringstream in(out);
  std::string line;
  int section = 0;
  bool inRows = false;
  while (std::getline(in, line)) {
    if (line.rfind("section ", 0) == 0) ++section, inRows = false;
    else if (line.rfind("analog rows", 0) == 0) inRows = true;
    else if (line.rfind("  ", 0) != 0) inRows = false;
    else if (inRows && section == n) {
      std::istringstream values(line.substr(line.find(": ") + 2));
      std::vector<double> row;
      double v = 0;
      while (values >> v) row.push_back(v);
      rows.push_back(row);
    }
  }
  return rows;
}

bool Near(double expected, double actual) { return std::fabs(expected - actual) <= 1e-5 * std::fabs(expected) + 1e-30; }

const char kCircuit[] =
    "Stepped RC: the charging resistor takes 1k, 2k and 3k\n.PARAM RVAL=1k\nV1 1 0 PULSE(0 1 0 1n 1n 1 2)\n"
    "R1 1 2 {RVAL}\nC1 2 0 1u\n.STEP PARAM RVAL 1k 3k 1k\n.TRAN 0.2m %s 0 0.1m\n.ZOVAD V(2)\n.END\n";

class LiveUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("PARENT");
    DesktopReset();
    SetPlotHost(&host_);
    path_ = dir_.win("work/run.dat");
  }
  void TearDown() override {
    SetSectionsQuestion(nullptr);
    SetPlotHost(nullptr);
    delete g_client;
    g_client = nullptr;
    if (wnd_) DestroyWindow(wnd_);
    children_.EndAll();
    DesktopReset();
  }

  void StartHub(kstv::testing::ChildProcesses& children) {
    children.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(kstv::testdriver::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000))
        << "the hub window did not appear within 10 s";
  }

  // The two files are written on a desktop of their own, with a hub of
  // their own; the viewer's desktop then starts fresh.
  void SimulateBoth() {
    setenv("KSTV_DESKTOP", dir_.host("simulator-desktop").c_str(), 1);
    DesktopReset();
    kstv::testing::ChildProcesses hub;
    StartHub(hub);
    Simulate("early", "2m");
    Simulate("later", "5m");
    hub.EndAll();
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
  }

  // The simulator writes the circuit with the run ending at end into name.
  void Simulate(const std::string& name, const char* end) {
    char text[512];
    std::snprintf(text, sizeof text, kCircuit, end);
    dir_.write("work/" + name + ".cir", text);
    std::string ignored;
    ASSERT_EQ(0, kstv::testing::RunCapture({BinDir() + "sorvanad", "-s", "-wonly", name + ".cir"}, &ignored));
    ASSERT_TRUE(dir_.exists("work/" + name + ".dat"));
  }

  void BecomeViewer() {
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewerWndProc;
    wc.lpszClassName = "ZovadLiveUpdateTestWnd";
    RegisterClass(&wc);
    wnd_ = CreateWindow("ZovadLiveUpdateTestWnd", "Zovad", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd_, nullptr);
    char answer[64] = "";
    g_client = new ViewerClient(wnd_, answer, sizeof answer);
    ASSERT_GT(IpcOwnId(), 0) << "the test process could not register with the hub";
  }

  std::string WaitLine(const std::string& log, const std::string& prefix) {
    std::string found;
    const bool ok = kstv::testdriver::WaitUntil(
        [&] {
          for (const std::string& l : kstv::testing::ReadLines(log))
            if (l.rfind(prefix, 0) == 0) {
              found = l;
              return true;
            }
          return false;
        },
        10000);
    EXPECT_TRUE(ok) << "no line beginning \"" << prefix << "\" in " << log << " within 10 s";
    return found;
  }

  // The peer in the simulator's role: holds the file for writing and
  // answers the live-update request.
  void StartSimulatorPeer() {
    const std::string log = dir_.host("work/peer.log");
    children_.Spawn({BinDir() + "kstv-ipc-peer", "SorvanAD", log});
    const std::string line = WaitLine(log, "REGISTER");
    unsigned long id = 0;
    char inst[200] = "";
    ASSERT_EQ(std::sscanf(line.c_str(), "REGISTERED %lx %199s", &id, inst), 2) << line;
    const HWND peer = HwndFromId(static_cast<DWORD>(id));
    const std::string hold = "peer:send 0 " + std::to_string(kIpcCmdRequestFile) + " 0 \"" + path_ + "\" 2";
    // The peer logs its registration before its window serves messages:
    // the first notifications may find it not yet listening.
    ASSERT_TRUE(kstv::testdriver::WaitUntil([&] { return IpcNotify(kIpcCmdAppText, hold.c_str(), peer) != 0; }, 10000))
        << "the peer did not take the request to hold the file within 10 s";
    ASSERT_EQ(WaitLine(log, "SENT"), "SENT 0 0 ") << "the peer was not granted the file";
    ASSERT_TRUE(kstv::testdriver::WaitUntil(
        [&] { return IpcNotify(kIpcCmdAppText, "peer:answer30 file auto_update", peer) != 0; }, 10000))
        << "the peer did not take the answer to give within 10 s";
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  ViewerPlotHost host_;
  HWND wnd_ = nullptr;
  std::string path_;
};

bool NoSectionsQuestion(const std::vector<std::string>&, std::vector<int>*) {
  ADD_FAILURE() << "a followed file must not ask for sections";
  return false;
}

TEST_F(LiveUpdate, AFileStillWrittenShowsItsLastSectionAndGrowsAfterTheNextSave) {
  Watchdog dog(240);
  SimulateBoth();
  if (HasFatalFailure()) return;
  StartHub(children_);
  const std::vector<std::vector<double>> early = IndependentRows(dir_.host("work/early.dat"), 3);
  const std::vector<std::vector<double>> later = IndependentRows(dir_.host("work/later.dat"), 3);
  ASSERT_FALSE(early.empty());
  ASSERT_GT(later.size(), early.size());
  fs::copy_file(dir_.host("work/early.dat"), dir_.host("work/run.dat"));
  BecomeViewer();
  StartSimulatorPeer();

  SetSectionsQuestion(NoSectionsQuestion);
  DUzavuZer doc;
  ASSERT_TRUE(doc.OpenDataFile(path_.c_str()));
  ASSERT_EQ(doc.dataFiles.size(), 1u);
  DataFileEntry* entry = doc.dataFiles[0];
  EXPECT_GE(entry->autoUpdate, 1);
  EXPECT_EQ(entry->SectionCount(), 3);
  ASSERT_EQ(doc.selectedSections.size(), 1u);
  EXPECT_EQ(doc.selectedSections[0], entry->sections[2]);
  ASSERT_EQ(doc.sections.size(), 1u);
  ASSERT_GE(doc.analogTable.size(), 2u);
  const int column = 1;
  ASSERT_EQ(doc.ColumnsLoad(1, &column), 1);
  DataSection& s = *doc.sections[0];
  ASSERT_EQ(s.analogValues[0].re.size(), early.size());
  const std::int32_t progressBefore = entry->autoUpdate;
  // The progress is the share of the sweep reached: the x values end at
  // 2 ms of the 2 ms the header announces.
  EXPECT_EQ(progressBefore, 100);

  // The next save: the file as the simulator has written it further.
  fs::copy_file(dir_.host("work/later.dat"), dir_.host("work/run.dat"), fs::copy_options::overwrite_existing);
  std::int32_t oldRows = 0, newRows = 0;
  bool reallocated = false;
  ASSERT_EQ(DataGrow(doc, true, &oldRows, &newRows, &reallocated), 0);
  EXPECT_EQ(oldRows, static_cast<std::int32_t>(early.size()));
  EXPECT_EQ(newRows, static_cast<std::int32_t>(later.size()));
  EXPECT_TRUE(reallocated);
  EXPECT_GE(doc.maxPoints, newRows);
  ASSERT_EQ(s.analogValues[0].re.size(), later.size());
  ASSERT_EQ(s.analogValues[1].re.size(), later.size());
  // Rows read before stay; the new rows are the saved file's.
  for (size_t r = 0; r < later.size(); ++r) {
    const std::vector<double>& expected = r < early.size() ? early[r] : later[r];
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_TRUE(Near(expected[0], s.analogValues[0].re[r])) << "x, row " << r;
    EXPECT_TRUE(Near(expected[1], s.analogValues[1].re[r])) << "V(2), row " << r;
  }
  EXPECT_GE(entry->autoUpdate, progressBefore);
  EXPECT_EQ(doc.mergedX.Count(), newRows);
  // The merged x values, appended to, are the single section's x values.
  EXPECT_EQ(doc.mergedX.direction, 1);
  for (size_t r = 0; r < later.size() && r < doc.mergedX.values.size(); ++r)
    EXPECT_TRUE(Near((r < early.size() ? early[r] : later[r])[0], doc.mergedX.values[r])) << "merged x, row " << r;
  // A grow with nothing new changes nothing and the progress stays.
  const std::int32_t progress = entry->autoUpdate;
  ASSERT_EQ(DataGrow(doc, true, &oldRows, &newRows, &reallocated), 0);
  EXPECT_EQ(oldRows, newRows);
  EXPECT_FALSE(reallocated);
  EXPECT_EQ(entry->autoUpdate, progress);
}

// The traces of a followed file grow after the next save: the values they
// had stay, the new ones are the saved file's (datread.py), and a save
// without new rows changes nothing.
TEST_F(LiveUpdate, TracesGrowWithTheFileAndKeepTheirValues) {
  Watchdog dog(240);
  SimulateBoth();
  if (HasFatalFailure()) return;
  StartHub(children_);
  const std::vector<std::vector<double>> early = IndependentRows(dir_.host("work/early.dat"), 3);
  const std::vector<std::vector<double>> later = IndependentRows(dir_.host("work/later.dat"), 3);
  ASSERT_GT(later.size(), early.size());
  fs::copy_file(dir_.host("work/early.dat"), dir_.host("work/run.dat"));
  BecomeViewer();
  StartSimulatorPeer();

  SetSectionsQuestion(NoSectionsQuestion);
  DUzavuZer doc;
  ASSERT_TRUE(doc.OpenDataFile(path_.c_str()));
  tracetest::TracePlot view(doc);
  Plot* plot = view.plot;
  ASSERT_NE(plot, nullptr);
  // The window follows the file from the start: its limit is the file's
  // progress, as after every extension.
  ASSERT_GE(doc.dataFiles[0]->autoUpdate, 1);
  EXPECT_EQ(CurrentPlotData()->dataLimited, doc.dataFiles[0]->autoUpdate);
  ASSERT_EQ(TraceAdd(0, "V(2)", 0, 0, 0), 0);
  PlotTrace* trace = plot->yAxes[0]->traces[0];
  ASSERT_EQ(trace->pointCount, static_cast<int>(early.size()));
  const double firstValue = trace->values[0];

  fs::copy_file(dir_.host("work/later.dat"), dir_.host("work/run.dat"), fs::copy_options::overwrite_existing);
  const int extended = TracesExtend(nullptr);
  EXPECT_TRUE(extended == 0 || extended == 1) << extended;
  EXPECT_EQ(CurrentPlotData()->dataLimited, doc.dataFiles[0]->autoUpdate);
  ASSERT_EQ(trace->pointCount, static_cast<int>(later.size()));
  ASSERT_EQ(plot->xVariable->pointCount, static_cast<int>(later.size()));
  EXPECT_EQ(trace->values[0], firstValue);
  // Rows read before stay (as the loaded data keeps them); the new rows are
  // the saved file's.
  for (size_t r = 0; r < later.size(); ++r) {
    const std::vector<double>& expected = r < early.size() ? early[r] : later[r];
    EXPECT_TRUE(Near(expected[0], plot->xVariable->values[r])) << "x, row " << r;
    EXPECT_TRUE(Near(expected[1], trace->values[r])) << "V(2), row " << r;
  }
  EXPECT_EQ(TracesExtend(nullptr), 0);
  EXPECT_EQ(trace->pointCount, static_cast<int>(later.size()));

}

// A data file as datread.py prints it: names, analog rows (x, values) and
// digital rows (time; node, strength, level) of its first section.
struct DumpedFile {
  std::vector<std::vector<std::string>> analogNames, digitalNames;
  std::vector<std::pair<double, std::vector<double>>> analogRows;
  std::vector<std::pair<double, std::vector<dattest::DigitalEntry>>> digitalRows;
  double endSweep = 0;
};

DumpedFile Dump(const std::string& path) {
  std::string out;
  EXPECT_EQ(0, kstv::testing::RunCapture({kstv::testing::FindTool("python3"), KSTV_DATREAD, path}, &out));
  DumpedFile f;
  std::istringstream in(out);
  std::string line, part;
  int section = 0;
  while (std::getline(in, line)) {
    if (line.rfind("section ", 0) == 0) part.clear(), ++section;
    if (section != 1) continue;
    if (line.rfind("  ", 0) != 0) {
      part = line.substr(0, line.find(' ', line.find(' ') + 1));
      continue;
    }
    const std::string body = line.substr(line.find(": ") + 2);
    std::istringstream fields(body);
    if (line.rfind("  EndSweep=", 0) == 0) f.endSweep = std::atof(line.c_str() + 11);
    if (part == "analog names" || part == "digital names") {
      std::vector<std::string> names;
      std::istringstream list(body);
      for (std::string n; std::getline(list, n, ';');) names.push_back(n);
      (part == "analog names" ? f.analogNames : f.digitalNames).push_back(names);
    } else if (part == "analog rows") {
      double x = 0, v = 0;
      fields >> x;
      std::vector<double> values;
      while (fields >> v) values.push_back(v);
      f.analogRows.push_back({x, values});
    } else if (part == "digital rows") {
      double t = 0;
      fields >> t;
      std::vector<dattest::DigitalEntry> entries;
      for (std::string e; fields >> e;) {
        int node = 0, strength = 0;
        char level = 0;
        EXPECT_EQ(std::sscanf(e.c_str(), "%d=%d/%c", &node, &strength, &level), 3) << e;
        entries.push_back({static_cast<std::int16_t>(node), static_cast<std::uint8_t>(strength),
                           static_cast<std::uint8_t>(std::string("01XRFZ").find(level)), 0});
      }
      f.digitalRows.push_back({t, entries});
    }
  }
  return f;
}

// Writes the rows of a dumped file through the simulator's data-file writer
// as a running simulation does: each call adds the rows up to time and then
// saves the way the simulator's live save does (writer state aside, section
// ended so the file on disk is complete, stream reopened, state back).
class LiveWriter {
 public:
  LiveWriter(const std::string& path, const DumpedFile& rows) : rows_(rows), header_("Transient Analysis", 1, 1, "Time") {
    file_ = DatOpen(path.c_str(), DAT_WRITE);
    EXPECT_NE(file_, nullptr) << path;
    if (!file_) return;
    header_.h.analogColumns = static_cast<std::int16_t>(rows.analogNames.size());
    header_.h.dataType = 2;
    header_.h.digitalColumns = static_cast<std::int16_t>(rows.digitalNames.size());
    header_.h.endSweep = rows.endSweep;
    EXPECT_EQ(dattest::BeginSection(file_, header_), 0);
    EXPECT_EQ(dattest::WriteNames(file_, DAT_ANALOG_NAMES, rows.analogNames), 0);
    EXPECT_EQ(dattest::WriteNames(file_, DAT_DIGITAL_NAMES, rows.digitalNames), 0);
  }
  ~LiveWriter() {
    if (!file_) return;
    EXPECT_EQ(dattest::EndSection(file_, header_, analog_, digital_), 0);
    EXPECT_EQ(DatClose(file_), 0);
  }
  // The rows up to time (and fewer than digitalLimit digital rows in all)
  // written, then saved; the time of the last digital row.
  double WriteAndSave(double time, int digitalLimit = INT32_MAX) {
    while (file_ && analog_ < static_cast<int>(rows_.analogRows.size()) && rows_.analogRows[analog_].first <= time) {
      EXPECT_EQ(dattest::WriteRow(file_, rows_.analogRows[analog_].first, rows_.analogRows[analog_].second), 0);
      ++analog_;
    }
    while (file_ && digital_ < std::min(static_cast<int>(rows_.digitalRows.size()), digitalLimit) &&
           rows_.digitalRows[digital_].first <= time) {
      EXPECT_EQ(dattest::WriteDigitalRow(file_, rows_.digitalRows[digital_].first, rows_.digitalRows[digital_].second), 0);
      ++digital_;
    }
    if (!file_) return 0;
    DatFile aside;
    DatCopyState take{file_, &aside};
    EXPECT_EQ(dattest::Req(file_, DAT_COPY_STATE, 1, &take), 0);
    EXPECT_EQ(dattest::EndSection(file_, header_, analog_, digital_), 0);
    EXPECT_EQ(DatReopen(0, file_), 0);
    DatCopyState back{&aside, file_};
    EXPECT_EQ(dattest::Req(file_, DAT_COPY_STATE, 1, &back), 0);
    return digital_ > 0 ? rows_.digitalRows[digital_ - 1].first : 0;
  }
  int analogRows() const { return analog_; }
  int digitalRows() const { return digital_; }

 private:
  using Header = dattest::Header;
  const DumpedFile& rows_;
  Header header_;
  DatFile* file_ = nullptr;
  int analog_ = 0, digital_ = 0;
};

bool SameEntry(const DigitalTrace& t, const DigitalEvent& a, const DigitalEvent& b) {
  // The rows pass through datread.py's six digits; the times are whole
  // nanoseconds.
  if (std::fabs(a.time - b.time) > 1e-12 * std::fabs(b.time)) return false;
  if (t.kind == 0) return a.state == b.state;
  return a.nonBinary == b.nonBinary && a.xOrZ == b.xOrZ && a.level == b.level;
}

// Digital traces of a followed file grow with each live save to what a
// fresh evaluation of the whole file gives. The simulator runs the counter
// circuit; its rows are written again through the simulator's data-file
// writer with live saves in between (at a counter step, between steps,
// later, and between the two rows of the run's end time), the viewer
// extending a single-bit and a bus trace after each
// save as the simulator's message comes; at the end both traces equal,
// entry by entry, those DefineDigitalTraces makes over the finished file
// opened afresh, and over the simulator's own file.
TEST_F(LiveUpdate, DigitalTracesGrowToAFreshEvaluationOfTheWholeFile) {
  Watchdog dog(240);
  {
    fs::create_directories(dir_.host("work"));
    fs::copy_file(fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/counter_gate_rc.cir",
                  dir_.host("work/counter.cir"));
    fs::copy_file(fs::path(kstv::testing::SourceDir()) / "examples/circuits/digital_io.lib",
                  dir_.host("work/digital_io.lib"));
    setenv("KSTV_DESKTOP", dir_.host("simulator-desktop").c_str(), 1);
    DesktopReset();
    kstv::testing::ChildProcesses hub;
    StartHub(hub);
    std::string ignored;
    EXPECT_EQ(0, kstv::testing::RunCapture({BinDir() + "sorvanad", "-s", "-wonly", "counter.cir"}, &ignored));
    hub.EndAll();
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
  }
  ASSERT_TRUE(dir_.exists("work/counter.dat"));
  const DumpedFile simulated = Dump(dir_.host("work/counter.dat"));
  ASSERT_EQ(simulated.digitalNames.size(), 5u);
  ASSERT_GT(simulated.digitalRows.size(), 40u);  // a step every 50 ns over 2 us
  StartHub(children_);
  BecomeViewer();

  std::optional<LiveWriter> writer;
  writer.emplace(dir_.host("work/run.dat"), simulated);
  writer->WriteAndSave(500e-9);
  StartSimulatorPeer();
  SetSectionsQuestion(NoSectionsQuestion);
  DUzavuZer doc;
  ASSERT_TRUE(doc.OpenDataFile(path_.c_str()));
  tracetest::TracePlot view(doc);
  Plot* plot = view.plot;
  ASSERT_NE(plot, nullptr);
  const char* definitions[] = {"Q0&A", "{Q3 Q2 Q1 Q0};CNT;d"};
  ASSERT_EQ(TraceAdd(0, (std::string(definitions[0]) + " " + definitions[1]).c_str(), 0, 0, 0), 0);
  ASSERT_NE(plot->digital, nullptr);
  ASSERT_EQ(plot->digital->traceCount, 2);
  std::int32_t lastCount = plot->digital->traces[1]->eventCount;
  EXPECT_GE(lastCount, 10);  // a step every 50 ns up to 500 ns

  // The last save of the run comes between the counter's step at its end
  // and the row of every signal's state at that same time.
  const int lastRow = static_cast<int>(simulated.digitalRows.size()) - 1;
  ASSERT_EQ(simulated.digitalRows[lastRow].first, simulated.digitalRows[lastRow - 1].first);
  for (double save : {725e-9, 1500e-9, simulated.endSweep, 1e9}) {
    const double reached = writer->WriteAndSave(save, save == simulated.endSweep ? lastRow : INT32_MAX);
    // The simulator's message of the save: rows written and the time reached.
    char message[200];
    std::snprintf(message, sizeof message, "file auto_update\nLimit Rows: Analog = %d Digital = %d DigTime = %18le",
                  writer->analogRows(), writer->digitalRows(), reached);
    ASSERT_TRUE(AutoUpdateStep(message).limits) << message;
    EXPECT_DOUBLE_EQ(CurrentPlotData()->runEndX, reached);
    const int extended = TracesExtend(path_.c_str());
    ASSERT_TRUE(extended == 0 || extended == 1) << "save at " << save << ": " << extended;
    EXPECT_GE(plot->digital->traces[1]->eventCount, lastCount) << "save at " << save;
    lastCount = plot->digital->traces[1]->eventCount;
  }
  writer.reset();  // the run ends: the section is ended and the file closed

  // The finished file and the simulator's own, opened afresh as files
  // nobody writes.
  fs::copy_file(dir_.host("work/run.dat"), dir_.host("work/finished.dat"));
  for (const char* name : {"work/finished.dat", "work/counter.dat"}) {
    DUzavuZer fresh;
    ASSERT_TRUE(fresh.OpenDataFile(dir_.win(name).c_str())) << name;
    SetCurrentDocument(&fresh);
    for (int k = 0; k < 2; ++k) {
      std::vector<DigitalTrace*> made;
      int count = 0;
      ASSERT_EQ(DefineDigitalTraces(definitions[k], &count, &made), 1) << definitions[k];
      ASSERT_EQ(made.size(), 1u);
      const DigitalTrace& expected = *made[0];
      const DigitalTrace& grown = *plot->digital->traces[k];
      EXPECT_EQ(grown.width, expected.width) << name << " " << definitions[k];
      EXPECT_EQ(grown.eventCount, expected.eventCount) << name << " " << definitions[k];
      for (std::int32_t e = 0; e < std::min(grown.eventCount, expected.eventCount); ++e) {
        const DigitalEvent& g = DigitalTraceEntry(grown, e);
        const DigitalEvent& x = DigitalTraceEntry(expected, e);
        EXPECT_TRUE(SameEntry(expected, g, x))
            << name << " " << definitions[k] << " entry " << e << ": " << g.time << " " << g.state << "/" << g.level
            << " against " << x.time << " " << x.state << "/" << x.level;
      }
      for (DigitalTrace*& t : made) DigitalTraceDelete(&t);
    }
    SetCurrentDocument(&doc);
  }

}

// The viewer program's application object in this process, registered with
// the hub as "Zovad", ended as the program ends when it goes.
class ViewerProgram {
 public:
  ViewerProgram() : app_(new CZovadApp) {
    kstv::testdriver::ClearDialogScripts();
    app_->SetCommandLine({"zovad"});
    started_ = app_->InitInstance() != 0;
    kstv::testdriver::RunUntilIdle();
  }
  ~ViewerProgram() {
    if (app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    kstv::testdriver::RunUntilIdle();
    app_->ExitInstance();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    delete app_;
  }
  ViewerProgram(const ViewerProgram&) = delete;
  ViewerProgram& operator=(const ViewerProgram&) = delete;
  bool started() const { return started_; }

 private:
  CZovadApp* app_;
  bool started_ = false;
};

// The active view's plot window with its records and document current;
// null when no view is open.
PlotWindow* ViewerWindow(DUzavuZer** document) {
  ZAzizeVode* view = ActiveZovadView();
  if (!view || !view->m_plotWindow || !view->m_plotWindow->windowData) return nullptr;
  view->m_plotWindow->MakeRecordsCurrent();
  *document = view->Document();
  SetCurrentDocument(*document);
  return view->m_plotWindow;
}

// A transient run that takes the simulator a while: a ladder of 400
// resistors, capacitors and diodes on a sine over endMs milliseconds,
// written every microsecond, V(3) kept.
std::string DiodeLadder(int endMs) {
  std::string text = "Diode ladder on a sine, followed live\nV1 1 0 SIN(0 1 1k)\n";
  for (int i = 1; i <= 400; ++i) {
    const std::string n = std::to_string(i), next = std::to_string(i + 1);
    text += "R" + n + " " + n + " " + next + " 10\nC" + n + " " + next + " 0 1n\nD" + n + " " + next + " 0 DX\n";
  }
  return text + ".MODEL DX D(IS=1e-14)\n.TRAN 1u " + std::to_string(endMs) + "m 0 1u\n.ZOVAD V(3)\n.END\n";
}

// Every program real: the hub, the simulator running a circuit that the
// schematic editor's stand-in (the test peer as "Tornvik") asked for, and
// the viewer (the program's application object in this process). The
// simulator announces its data file to "Tornvik", which forwards it to the
// viewer as a text ("File Open") and then has V(3) added; the viewer follows
// the file while the simulator writes it, and at the stop step its window
// holds the rows datread.py reads from the finished file.
//
// The simulator is paused (its Pause Simulation command) as soon as the
// announcement arrives and goes on once the viewer follows the file. A run
// that ended before the pause reached it opens as a finished file; the
// run is then asked for again, twice as long, so that a slow machine only
// takes more turns.
TEST_F(LiveUpdate, AtTheStopStepTheWindowHoldsTheRowsOfTheFinishedFile) {
  namespace td = kstv::testdriver;
  Watchdog dog(560);  // within the test time limit of 600 s
  dir_.write("windows/kstv.ini", "[Zovad]\nAUTOUPDATEINTERVAL=percent\nAUTOUPDATEPERCENT=10\n");
  StartHub(children_);
  ViewerProgram viewer;
  ASSERT_TRUE(viewer.started());
  DWORD viewerId = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (viewerId = IpcFindProgram("Zovad")) != 0; }, 30000))
      << "the viewer did not register as \"Zovad\"";

  // The schematic editor's stand-in, then the simulator waiting for a run.
  const std::string editorLog = dir_.host("work/tornvik.log");
  children_.Spawn({BinDir() + "kstv-ipc-peer", "Tornvik", editorLog});
  ASSERT_FALSE(WaitLine(editorLog, "REGISTERED").empty());
  const DWORD editor = IpcFindProgram("Tornvik");
  ASSERT_NE(editor, 0u);
  children_.Spawn({BinDir() + "sorvanad"});
  DWORD simulator = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (simulator = IpcFindProgram("SorvanAD")) != 0; }, 30000))
      << "the simulator did not register as \"SorvanAD\"";
  auto editorSends = [&](DWORD to, const std::string& text) {
    char head[64];
    std::snprintf(head, sizeof head, "peer:notify %lx 30 ", static_cast<unsigned long>(to));
    // The peer may not serve its window yet right after it registered.
    return td::WaitUntil([&] { return IpcNotify(kIpcCmdAppText, (head + text).c_str(), HwndFromId(editor)) != 0; },
                         10000);
  };
  auto editorHeard = [&](const std::string& part, size_t* seen) {
    const std::vector<std::string> lines = kstv::testing::ReadLines(editorLog);
    for (size_t k = *seen; k < lines.size(); ++k)
      if (lines[k].find(part) != std::string::npos) {
        *seen = k + 1;
        return true;
      }
    return false;
  };
  // Pause Simulation (605) from the simulator's menu, toggling during a run.
  auto togglePause = [&] { return PostMessage(HwndFromId(simulator), WM_COMMAND, 605, 0) != 0; };

  DUzavuZer* doc = nullptr;
  std::string data, dataHost;
  size_t seen = 0;
  bool followed = false;
  for (int attempt = 0; attempt < 5 && !followed; ++attempt) {
    const std::string name = "ladder" + std::to_string(attempt);
    dir_.write("work/" + name + ".cir", DiodeLadder(10 << attempt));
    data = dir_.win("work/" + name + ".dat");
    dataHost = dir_.host("work/" + name + ".dat");
    // The run the editor asks for: circuit, listing and data file.
    ASSERT_TRUE(editorSends(simulator, dir_.win("work/" + name + ".cir") + " " + dir_.win("work/" + name + ".out") +
                                           " " + data));
    // The name comes quoted only when it holds a blank.
    ASSERT_TRUE(td::WaitUntil([&] { return editorHeard("StartZovadFile", &seen); }, 120000))
        << "the simulator did not announce " << data << " to \"Tornvik\" within 120 s; \"Tornvik\" heard:\n"
        << dir_.read("work/tornvik.log");
    ASSERT_TRUE(togglePause());

    // The editor forwards the file; the viewer opens it and answers.
    ASSERT_TRUE(editorSends(viewerId, "File Open\n" + data + "\nOK"));
    ASSERT_TRUE(td::WaitUntil([&] { return editorHeard("OKtoAddTraces \"" + data + "\"", &seen); }, 120000))
        << "the viewer did not open " << data;
    ASSERT_NE(ViewerWindow(&doc), nullptr);
    ASSERT_TRUE(doc && !doc->dataFiles.empty());
    followed = LiveDataPercent(*doc) > 0;
  }
  ASSERT_TRUE(followed) << "every run ended before the simulator's pause reached it";

  ASSERT_TRUE(editorSends(viewerId, "Trace Add\nV(3)\nOK"));
  const Plot* plot = nullptr;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        PlotWindow* w = ViewerWindow(&doc);
        plot = w ? w->windowData->plots[0] : nullptr;
        return plot && plot->yAxes[0] && plot->yAxes[0]->traceCount == 1;
      },
      30000))
      << "V(3) was not added";
  const int pointsAtOpen = plot->xVariable->pointCount;

  // The run goes on to its end; the stop step ends the following.
  ASSERT_TRUE(togglePause());
  int grownBeforeStop = 0;
  PlotWindow* window = nullptr;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        window = ViewerWindow(&doc);
        if (!window || !doc) return false;
        plot = window->windowData->plots[0];
        if (LiveDataPercent(*doc) > 0) {
          grownBeforeStop = std::max(grownBeforeStop, plot->xVariable->pointCount);
          return false;
        }
        return true;
      },
      240000))
      << "no stop step came from the simulator (" << grownBeforeStop << " points); \"Tornvik\" heard:\n"
      << dir_.read("work/tornvik.log");
  EXPECT_EQ(window->windowData->dataLimited, 0);

  // The finished file as the independent reader sees it.
  const std::vector<std::vector<double>> rows = IndependentRows(dataHost, 1);
  ASSERT_GT(rows.size(), 1000u);
  ASSERT_EQ(rows[0].size(), 2u);
  EXPECT_LT(pointsAtOpen, static_cast<int>(rows.size())) << "the file was complete before the viewer followed it";
  const PlotTrace& x = *plot->xVariable;
  const PlotTrace& v3 = *plot->yAxes[0]->traces[0];
  ASSERT_EQ(x.pointCount, static_cast<int>(rows.size()));
  ASSERT_EQ(v3.pointCount, static_cast<int>(rows.size()));
  ASSERT_TRUE(x.values && v3.values);
  int wrong = 0;
  for (size_t r = 0; r < rows.size() && wrong < 10; ++r) {
    if (!Near(rows[r][0], x.values[r])) ++wrong, ADD_FAILURE() << "x, row " << r << ": " << x.values[r];
    if (!Near(rows[r][1], v3.values[r])) ++wrong, ADD_FAILURE() << "V(3), row " << r << ": " << v3.values[r];
  }
  RecordProperty("points_at_open", pointsAtOpen);
  RecordProperty("points_before_stop", grownBeforeStop);
  RecordProperty("points_at_stop", static_cast<int>(rows.size()));
}

}  // namespace live_update_test
}  // namespace
