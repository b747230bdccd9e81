// The netlist run: how step results merge, what the user is told at the
// end, the status records the design's entry points keep, and that a run
// whose writer fails ends with the writer's error (so no simulator starts)
// and leaves the simulation netlist out of date.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/mvrecord.h"
#include "common/textops.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_run.h"
#include "schematic/netlist/tests/netlist_test_support.h"
#include "schematic/objects/tool_output.h"

namespace {
namespace netlist_run_test {

using kstv::testing::TestDir;

// Keeps the message-viewer records the design's items are sent as.
class RecordingClient : public CMessageViewerClient {
 public:
  RecordingClient() : CMessageViewerClient(nullptr, "", nullptr) { SetDesign("top.sch", nullptr, FALSE); }
  int SendRecord(const char* record) override {
    records.emplace_back(record);
    return 1;
  }
  // The texts of the items, in order (records without text left out).
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const std::string& r : records) {
      const std::size_t at = r.find("TXT~=");
      if (at == std::string::npos) continue;
      const std::size_t end = r.find('\n', at);
      std::string text = r.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
      if (!text.empty()) texts.push_back(text);
    }
    return texts;
  }
  std::vector<std::string> records;

 protected:
  bool IsViewerRunning() override { return true; }
};

struct Target : CToolOutput {
  Target(const char* name, int k) : CToolOutput(name) {
    kind = k;
    if (k == 1) {
      EXT = StrDup(".cir");
      outputExt[0] = ".net";
      outputExt[1] = ".als";
    }
  }
};

// A saved design without pages whose items go to a recording client.
struct RunBench {
  explicit RunBench(const char* name = "run") {
    dir.write(std::string("work/") + name + ".sch", "x\n");
    EXPECT_EQ(design.BindFile(dir.win(std::string("work/") + name + ".sch").c_str(), "r"), 0);
    client = new RecordingClient;
    design.diagRecord = client;
    KernelSetFakeTime(1000000);
  }
  // The collector forgets the design before it goes.
  ~RunBench() {
    NetlistMessages().Clear();
    KernelClearFakeTime();
  }
  TestDir dir;
  CSchematic design;
  RecordingClient* client = nullptr;  // owned by the design
  Target sim{"SORVAN", 1};
};

// The rule of the run: an abort always wins, a first error sticks, a
// warning is overwritten by a later error; rows current, step, result.
TEST(NetlistRun, MergeRule) {
  const int rows[][3] = {
      {0, 0, 0},          {0, 2453, 2453},    {2453, 2412, 2412}, {2412, 2453, 2412},
      {2412, 2500, 2412}, {2412, 2431, 2431}, {2431, 2412, 2431}, {2453, 0, 2453},
      {0, 2431, 2431},    {2431, 0, 2431},
  };
  for (const auto& r : rows) EXPECT_EQ(MergeNetlistResult(r[0], r[1]), r[2]) << r[0] << " " << r[1];
}

// The outcome texts: one information item each, and after warnings or
// errors a warning box whose text is the code's text followed directly by
// the item's (the system's default caption: none of ours).
TEST(NetlistRun, OutcomeMessages) {
  RunBench bench;
  struct Row {
    int result;
    int warned;
    const char* text;
    const char* box;  // null: no box
  } rows[] = {
      {0, 0, "Netlist completed.", nullptr},
      {0, 1, "Netlist/ERC warnings occurred", "ERC Warning:Netlist/ERC warnings occurred"},
      {2453, 0, "Netlist/ERC warnings occurred", "ERC Warning:Netlist/ERC warnings occurred"},
      {2431, 0, "Netlisting aborted.", nullptr},
      {2412, 0, "Netlist/ERC errors - netlist not created.", "ERC:Netlist/ERC errors - netlist not created."},
  };
  for (const Row& row : rows) {
    bench.client->records.clear();
    kstv::testdriver::ClearMessageBoxLog();
    NetlistMessages().Bind(&bench.design);
    NetlistMessages().warnings = row.warned;
    ReportNetlistOutcome(row.result, &bench.design);
    EXPECT_EQ(bench.client->Texts(), std::vector<std::string>{row.text}) << row.result;
    const std::vector<std::string>& boxes = kstv::testdriver::MessageBoxLog();
    if (!row.box) {
      EXPECT_TRUE(boxes.empty()) << row.result;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << row.result;
    EXPECT_EQ(boxes[0].substr(boxes[0].find('|') + 1), row.box);
  }
}

// A simulation netlist that succeeds: the three files, "Creating ...
// netlist..." then "Netlist completed.", an 'n' record without a name, the
// out-of-date mark cleared, and the currency test of the simulation row
// reading that record. A second run keeps the one record.
TEST(NetlistRun, SimulationRunKeepsItsStatus) {
  RunBench bench;
  ASSERT_EQ(bench.design.netlistStale, 1);
  EXPECT_FALSE(bench.design.IsNetlistCurrent(&bench.sim));
  EXPECT_EQ(bench.design.CreateNetlist(&bench.sim, nullptr, 2, nullptr, nullptr, false), 0);
  for (const char* ext : {".cir", ".net", ".als"}) EXPECT_TRUE(bench.dir.exists(std::string("work/run") + ext));
  EXPECT_EQ(bench.client->Texts(), (std::vector<std::string>{"Creating SORVAN netlist...", "Netlist completed."}));
  CStatusRecord* record = bench.design.statusRecords.Find('n');
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->name, "");
  EXPECT_EQ(record->number, 0);
  EXPECT_EQ(record->time, 1000000);
  EXPECT_EQ(bench.design.netlistStale, 0);
  bench.design.changeTime = 999999;
  EXPECT_TRUE(bench.design.IsNetlistCurrent(&bench.sim));
  EXPECT_TRUE(bench.design.fileState & DESIGN_FILE_MODIFIED);

  KernelSetFakeTime(1000100);
  EXPECT_EQ(bench.design.CreateNetlist(&bench.sim, nullptr, 2, nullptr, nullptr, false), 0);
  EXPECT_EQ(bench.design.statusRecords.GetCount(), 1);
  EXPECT_EQ(record->time, 1000100);
}

// A writer that cannot make its files ends the run with its error: the
// record keeps 2808, the simulation netlist stays out of date (so the
// Simulate road netlists again rather than run old files), and the user is
// told that no netlist was created.
TEST(NetlistRun, FailedWriterFailsTheRun) {
  RunBench bench("blocked");
  bench.dir.write("work/blocked.als/keep", "");
  EXPECT_EQ(bench.design.CreateNetlist(&bench.sim, nullptr, 2, nullptr, nullptr, false), 2808);
  EXPECT_FALSE(bench.dir.exists("work/blocked.cir"));
  EXPECT_FALSE(bench.dir.exists("work/blocked.net"));
  CStatusRecord* record = bench.design.statusRecords.Find('n');
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->number, 2808);
  EXPECT_EQ(bench.design.netlistStale, 1);
  EXPECT_FALSE(bench.design.IsNetlistCurrent(&bench.sim));
  const std::vector<std::string> texts = bench.client->Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Netlist/ERC errors - netlist not created.");
}

// Parts handed to the run in its part list reach the writer: a part the
// writer warns about makes a run of warnings only, which still writes its
// files, is reported as such and answers 2453; a template error after it
// turns the run into one with errors.
TEST(NetlistRun, WarningsOnlyAndErrorsFromTheWriter) {
  TestDir dir;
  netlist_test_support::PartBench bench;
  netlist_test_support::KeptMessages kept;
  dir.write("work/warn.sch", "x\n");
  ASSERT_EQ(bench.design.BindFile(dir.win("work/warn.sch").c_str(), "r"), 0);
  auto* client = new RecordingClient;
  bench.design.diagRecord = client;
  Target sim("SORVAN", 1);
  CSymbol* symbol = bench.Symbol("X", 'p', {"1"});
  bench.Record(bench.Place(symbol, {{"REFDES", "U1"}, {"MODEL", "*NOMODEL*"}}));
  EXPECT_EQ(NetlistSchematic(&sim, &bench.design, true, false, true, &bench.parts, 2, nullptr, 0, nullptr, true,
                             nullptr, nullptr),
            2453);
  EXPECT_TRUE(dir.exists("work/warn.cir"));
  ASSERT_FALSE(client->Texts().empty());
  EXPECT_EQ(client->Texts().back(), "Netlist/ERC warnings occurred");
  // The run's nets went with it: a part kept in the list names a
  // connection of the bench's nets or none.
  for (const auto& part : bench.parts)
    for (const auto& group : part->pinGroups)
      for (const auto& member : group->members) {
        if (!member->connection) continue;
        bool kept = false;
        for (const auto& net : bench.nets.nets)
          for (const auto& link : net->pinLinks) kept = kept || link.get() == member->connection;
        EXPECT_TRUE(kept) << "pin " << member->name << " names a connection of a net the run freed";
      }

  // @MISSING names no attribute of the part: the template stage's error.
  // (The part's pin goes to the net 0 through ipin(), so that the build
  // finds no floating pin to report first.)
  CNetlistPart* broken = bench.Record(
      bench.Place(symbol, {{"REFDES", "U2"}, {"TEMPLATE", "X^@REFDES @MISSING"}, {"ipin(1)", "0"}}));
  char out[256];
  bool quotes = false;
  const int templateError = broken->ExpandTemplate("X^@REFDES @MISSING", out, sizeof out, nullptr, &quotes);
  ASSERT_NE(templateError, 0);
  EXPECT_EQ(NetlistSchematic(&sim, &bench.design, true, false, true, &bench.parts, 2, nullptr, 0, nullptr, true,
                             nullptr, nullptr),
            templateError);
  EXPECT_EQ(client->Texts().back(), "Netlist/ERC errors - netlist not created.");
  NetlistMessages().Clear();
}

// The electrical rule check writes no file; its first run adds an 'e'
// record with its result, later runs only give that record the new time.
TEST(NetlistRun, ElectricalRuleCheckRecord) {
  RunBench bench("erc");
  Target erc("erc", 3);
  EXPECT_EQ(bench.design.CheckElectricalRules(&erc), 0);
  EXPECT_FALSE(bench.dir.exists("work/erc.cir"));
  CStatusRecord* record = bench.design.statusRecords.Find('e');
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->time, 1000000);
  record->number = 2402;  // as a run with errors left it
  KernelSetFakeTime(1000500);
  EXPECT_EQ(bench.design.CheckElectricalRules(&erc), 0);
  EXPECT_EQ(bench.design.statusRecords.GetCount(), 1);
  EXPECT_EQ(record->time, 1000500);
  EXPECT_EQ(record->number, 2402);
}

// Layout targets keep 'i' records under their names. A layout run brings
// the design's cross reference up to date, which must exist: without one
// the run ends with 2883.
TEST(NetlistRun, NamedStatusRecords) {
  RunBench bench("board");
  Target pads("PADS", 3);
  EXPECT_EQ(bench.design.CreateNetlist(&pads, nullptr, 2, nullptr, nullptr, false), 2883);
  bench.dir.write("work/board.xrf", "old line\n");
  EXPECT_EQ(bench.design.CreateNetlist(&pads, nullptr, 2, nullptr, nullptr, false), 0);
  EXPECT_EQ(bench.dir.read("work/board.xrf"), "");  // no parts: no lines
  EXPECT_EQ(bench.design.statusRecords.GetCount(), 1);
  CStatusRecord* record = bench.design.statusRecords.Find('i', "pads");
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->name, "PADS");
  EXPECT_EQ(bench.design.netlistStale, 1);  // only a simulation netlist clears it
  EXPECT_EQ(NetlistStatusLetter(&pads), 'i');
  Target temp("TMP", 4);
  EXPECT_EQ(NetlistStatusLetter(&temp), 'u');
  Target packaging("PKG", 0);
  EXPECT_EQ(NetlistStatusLetter(&packaging), 'p');
  EXPECT_FALSE(NetlistStatusNamed(&packaging));
  EXPECT_EQ(bench.design.CreateNetlistForBlocks(nullptr, false), -1);
  CNetlistBlockList none;
  EXPECT_EQ(bench.design.CreateNetlistForBlocks(&none, false), -1);
}

// After a run the collector stays bound to its design (the outcome and
// later reports go to that design's viewer); a design that goes away
// unbinds it, so that nothing reports into a design that no longer exists.
TEST(NetlistRun, CollectorForgetsADesignThatGoes) {
  TestDir dir;
  dir.write("work/gone.sch", "x\n");
  Target sim("SORVAN", 1);
  {
    CSchematic design;
    ASSERT_EQ(design.BindFile(dir.win("work/gone.sch").c_str(), "r"), 0);
    design.diagRecord = new RecordingClient;
    ASSERT_EQ(design.CreateNetlist(&sim, nullptr, 2, nullptr, nullptr, false), 0);
    EXPECT_EQ(NetlistMessages().schematic, &design);
  }
  EXPECT_EQ(NetlistMessages().schematic, nullptr);
  EXPECT_EQ(NetlistMessages().GetDocument(), nullptr);
}

// A design never saved is checked under the name "<new>" and the current
// directory stays where it was.
TEST(NetlistRun, UnsavedDesign) {
  TestDir dir;
  CSchematic design;
  design.diagRecord = new RecordingClient;
  Target erc("erc", 3);
  char before[1024] = "";
  GetCurrentDirectory(sizeof before, before);
  EXPECT_EQ(design.CheckElectricalRules(&erc), 0);
  char after[1024] = "";
  GetCurrentDirectory(sizeof after, after);
  EXPECT_STREQ(before, after);
  EXPECT_EQ(NetlistMessages().designName, "<new>");
  NetlistMessages().Clear();
}

// The run's four progress texts (the system's own, byte for byte) under
// their ids 29421-29424.
TEST(NetlistRun, ProgressTexts) {
  const std::pair<unsigned, const char*> texts[] = {
      {29421, "Collecting parts..."}, {29422, "Netlisting..."}, {29423, "Packaging..."}, {29424, "Writing netlist..."}};
  for (const auto& [id, text] : texts) {
    char loaded[64] = "";
    LoadString(nullptr, id, loaded, sizeof loaded);
    EXPECT_STREQ(loaded, text) << id;
  }
}

}  // namespace netlist_run_test
}  // namespace
