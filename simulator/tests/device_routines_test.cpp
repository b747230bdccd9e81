// The device table: one complete row per analog letter, the parameter-table
// lookups, the preparation of the model types from a parameter table, and
// the reader's model checks and node set-up reaching the rows.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/devices/device_kind.h"
#include "simulator/devices/device_routines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/folded_device.h"

namespace {
namespace device_routines_test {

namespace {

TEST(DeviceTable, OneCompleteRowPerAnalogLetterInLetterOrder) {
  // The analog device letters, and the digital interface letters N, O and
  // '[' whose devices take part in the analog matrix.
  const std::string letters = "BCDEFGHIJKLMNOQRSTVWZ[";
  ASSERT_EQ(static_cast<std::size_t>(kDeviceKindCount), letters.size());
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const char c = letters[i];
    DeviceKind* row = DeviceKindOf(c);
    ASSERT_NE(row, nullptr) << c;
    EXPECT_EQ(row, &gDeviceKinds[i]) << c;
    EXPECT_EQ(row->letter, c);
    if (c >= 'A' && c <= 'Z') {
      EXPECT_EQ(DeviceKindOf(c + ('a' - 'A')), row) << c;  // either case
    }
    // No entry is left null: a kind without an operation names the shared
    // routine that says so.
    EXPECT_NE(row->checkModel, nullptr) << c;
    EXPECT_NE(row->makeNodes, nullptr) << c;
    EXPECT_NE(row->reserve, nullptr) << c;
    EXPECT_NE(row->reserve2, nullptr) << c;
    EXPECT_NE(row->fetchCells, nullptr) << c;
    EXPECT_NE(row->tempUpdate, nullptr) << c;
    EXPECT_NE(row->load, nullptr) << c;
    EXPECT_NE(row->acLoad, nullptr) << c;
    EXPECT_NE(row->noise, nullptr) << c;
    // The semiconductors alone have parameter tables, move their models
    // with temperature and load at the model's temperature; they and the
    // core, the digital interfaces, the switches, the lines and the IGBT
    // check their models.
    const bool semiconductor = std::string("BDJMQ").find(c) != std::string::npos;
    const bool checked = semiconductor || std::string("KNOSTWZ").find(c) != std::string::npos;
    EXPECT_EQ(row->params != nullptr, semiconductor) << c;
    EXPECT_EQ(row->checkModel != NoModelCheck, checked) << c;
    EXPECT_EQ(row->tempUpdate != HasNoModelTemperature, semiconductor) << c;
    // The noise analysis lists the semiconductors, the digital interfaces,
    // the resistor and the switches; only the semiconductors and the
    // resistor have noise of their own.
    EXPECT_EQ(row->noiseLayout != nullptr, std::string("BDJMNOQRSW").find(c) != std::string::npos) << c;
    EXPECT_EQ(row->noise != HasNoNoiseSources, semiconductor || c == 'R') << c;
    EXPECT_EQ(row->atModelTemperature, semiconductor ? 1 : 0) << c;
    // The current output answers a two-terminal current for these kinds,
    // and an AC one for all of them but F, G and O (theirs is 0).
    const bool twoTerminal = std::string("CDEFGHILORSVW").find(c) != std::string::npos;
    EXPECT_EQ(row->twoTerminalCurrent != HasNoTwoTerminalCurrent, twoTerminal) << c;
    EXPECT_EQ(row->acTwoTerminalCurrent != HasNoAcTwoTerminalCurrent, twoTerminal && c != 'F' && c != 'G' && c != 'O')
        << c;
    // The failure list of a bias point reloads the kinds whose loads answer
    // for convergence.
    const bool listed = semiconductor || std::string("EFGHK").find(c) != std::string::npos;
    EXPECT_EQ(row->reportsConvergence, listed ? 1 : 0) << c;
  }
  EXPECT_EQ(gDeviceKindsPlugIn, 0);
  for (int c : {int('A'), int('P'), int('U'), int('X'), int('Y'), int('\\'), 0, int('a')})
    EXPECT_EQ(DeviceKindOf(c), nullptr) << c;
}

TEST(DeviceTable, InstallRestoresTheBuiltInRows) {
  const auto builtIn = gDeviceKinds;
  DeviceKind* row = DeviceKindOf('R');
  row->load = DeviceKindOf('C')->load;
  gDeviceKindsPlugIn = 1;
  InstallDeviceKinds();
  EXPECT_EQ(row->load, builtIn[row - gDeviceKinds.data()].load);
  EXPECT_EQ(gDeviceKindsPlugIn, 0);
}

// A parameter table of the row layout the device kinds hand in: the end
// row's default carries the model record bytes, the next one the device
// record bytes.
const float kNG = kModelNotGiven;
constexpr std::size_t kModelBytes = 4096;
constexpr std::size_t kDeviceBytes = 512;
const ModelParamDesc kTable[] = {{"LEVEL", 0, 1.0f, 0},
                                 {"*IS", 1, 1e-14f, 0},
                                 {"RS", 2, 0.0f, 0},
                                 {"BV", 3, kNG, 0},
                                 {nullptr, -1, static_cast<float>(kModelBytes), 0},
                                 {nullptr, -1, static_cast<float>(kDeviceBytes), 0}};

class PreparedTypes : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    saved_ = gDeviceKinds;
    for (DeviceKind& kind : gDeviceKinds)
      if (kind.params) kind.params = kTable;
  }
  void TearDown() override {
    CircuitRunTest::TearDown();
    gDeviceKinds = saved_;
    for (char c : std::string("BDJMQ")) ModelTypeSetParams(c, 0, nullptr, 0);
  }
  std::array<DeviceKind, kDeviceKindCount> saved_{};
};

TEST_F(PreparedTypes, LookupsAnswerOnlyForTheFiveLetters) {
  EXPECT_EQ(DevParamTable('Q'), kTable);
  EXPECT_EQ(DevParamTable('m'), kTable);
  for (int c : {'R', 'C', 'Z', 'S', '['}) {
    EXPECT_EQ(DevParamTable(c), nullptr) << c;
    EXPECT_EQ(DevParamTemplate(c), nullptr) << c;
  }
  EXPECT_EQ(DevParamCount(kTable), 4);
  EXPECT_EQ(DevParamModelBytes(kTable), kModelBytes);
  EXPECT_EQ(DevParamDeviceBytes(kTable), kDeviceBytes);
  EXPECT_EQ(DevParamCount(nullptr), 0);
}

TEST_F(PreparedTypes, TypesTakeTheTableTheSizesAndTheTemplate) {
  PrepareModelTypes();
  for (const char* word : {"D", "NPN", "PNP", "LPNP", "NJF", "PJF", "NMOS", "PMOS", "GASFET"}) {
    const ModelTypeDesc* t = ModelTypeFind(word);
    ASSERT_NE(t, nullptr) << word;
    EXPECT_EQ(t->params, kTable) << word;
    EXPECT_EQ(t->paramCount, 4) << word;
    EXPECT_GE(t->recordSize, kModelBytes) << word;
  }
  for (char c : std::string("BDJMQ")) EXPECT_GE(DeviceRecordLength(c), kDeviceBytes) << c;
  const ModelRec* t = DevParamTemplate('D');
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->cellCount, 4);
  EXPECT_EQ(t->cells[0].value, 1.0f);
  EXPECT_EQ(t->cells[1].value, 1e-14f);
  EXPECT_TRUE(ModelValueNotGiven(t->cells[3].value));

  // A model read now takes its values from the line over the defaults, and
  // its kind's working room lies behind the cells.
  ASSERT_EQ(ReadTitled("diode models", "V1 1 0 1\nD1 1 0 DX\n.MODEL DX D RS=5 bv=40"), 0) << listing_;
  ModelRec* m = ModelFind('D', "DX");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->cells[0].value, 1.0f);
  EXPECT_EQ(m->cells[1].value, 1e-14f);
  EXPECT_EQ(m->cells[2].value, 5.0f);
  EXPECT_EQ(m->cells[3].value, 40.0f);
  const auto offset = static_cast<std::size_t>(static_cast<char*>(ModelWorkArea(m)) - reinterpret_cast<char*>(m));
  EXPECT_EQ(offset, offsetof(ModelRec, cells) + 4 * sizeof(ParamCell));
  EXPECT_LT(offset, kModelBytes);
}

// Recording stand-ins for the check and node set-up of D and Q.
std::vector<std::string> gChecked;
std::vector<std::string> gNodes;
void RecordCheck(ModelRec* m) { gChecked.push_back(m->symbol->name); }
void RecordNodes(DeviceRec* d) { gNodes.push_back(d->name); }

class SlotRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    for (char c : std::string("DQ")) {
      saved_.push_back(*DeviceKindOf(c));
      DeviceKindOf(c)->checkModel = RecordCheck;
      DeviceKindOf(c)->makeNodes = RecordNodes;
    }
    gChecked.clear();
    gNodes.clear();
  }
  void TearDown() override {
    CircuitRunTest::TearDown();
    *DeviceKindOf('D') = saved_[0];
    *DeviceKindOf('Q') = saved_[1];
  }
  std::vector<DeviceKind> saved_;
};

TEST_F(SlotRun, ModelChecksAndNodeSetUpReachTheSlots) {
  ASSERT_EQ(ReadTitled("slots",
                       "V1 1 0 1\n"
                       "D2 1 0 DA\n"
                       "Q1 1 2 0 QN\n"
                       "D1 2 0 DB\n"
                       "D3 2 0 DA\n"
                       ".MODEL DA D\n.MODEL DB D\n.MODEL QN NPN\n.MODEL QUNUSED PNP"),
            0)
      << listing_;
  MustNotAbort([&] { CheckCircuit(0, 0, start_); });
  // Every model once, letter D before Q.
  ASSERT_EQ(gChecked.size(), 4u) << listing_;
  EXPECT_TRUE((gChecked[0] == "DA" && gChecked[1] == "DB") || (gChecked[0] == "DB" && gChecked[1] == "DA"));
  EXPECT_TRUE(gChecked[2][0] == 'Q' && gChecked[3][0] == 'Q');
  // Every device once: D in statement order, then Q (the node pass takes
  // the letters M, D, Q, J, B).
  EXPECT_EQ(gNodes, (std::vector<std::string>{"D2", "D1", "D3", "Q1"}));
}

TEST(FoldedDevice, ScopeFillsAndRestoresTheSlots) {
  const DeviceKind before = *DeviceKindOf('J');
  {
    FoldedDeviceScope scope('J', FoldedCurve{2e-3, -1e-3, 5e-4});
    EXPECT_EQ(DeviceKindOf('J')->load, FoldedLoad);
    EXPECT_EQ(DeviceKindOf('J')->reserve, FoldedReserve);
    EXPECT_EQ(DeviceKindOf('J')->fetchCells, FoldedPointers);
    EXPECT_GE(DeviceRecordLength('J'), sizeof(FoldedDevRec));
    // I = g1 v + g2 v^2 + g3 v^3 and its slope.
    EXPECT_DOUBLE_EQ(FoldedCurrent(2.0), 2e-3 * 2 - 1e-3 * 4 + 5e-4 * 8);
    EXPECT_DOUBLE_EQ(FoldedConductance(2.0), 2e-3 - 2e-3 * 2 + 3 * 5e-4 * 4);
  }
  EXPECT_EQ(DeviceKindOf('J')->load, before.load);
  // The default curve has its negative slope between its turning points.
  FoldedDeviceScope scope;
  EXPECT_GT(FoldedConductance(0.1), 0);
  EXPECT_NEAR(FoldedConductance(0.8333333333333334), -1.5e-3, 1e-12);
  EXPECT_GT(FoldedConductance(1.6), 0);
}

}  // namespace

namespace {

// A whole job with the folded device in the diode row: 1 V through 2 kohm
// into I(v) = 1e-3 v - 3e-3 v^2 + 1.2e-3 v^3. The supply level of a node
// voltage v is 3v - 6v^2 + 2.4v^3, which rises to 0.425 at v = 0.306, falls
// to -0.98 at v = 1.360 and rises again; at level 1 only the upper branch
// has a solution, 2.4v^3 - 6v^2 + 3v - 1 = 0 at v = 1.9736149 (bisection in
// Python). Reaching it from 0 means passing both turning points.
class FoldedJob : public EncodedCircuitRunTest {};

TEST_F(FoldedJob, BiasPointOnTheFarBranch) {
  FoldedDeviceScope folded('D');
  OpenRun("folded\n"
          "V1 IN 0 1\n"
          "R1 IN A 2k\n"
          "D1 A 0 DF\n"
          ".MODEL DF D\n"
          ".END\n");
  int result = -1;
  ASSERT_TRUE(Try([&] { result = RunOneCircuit(); })) << listing_;
  EXPECT_EQ(result, 0) << listing_;
  EXPECT_NE(listing_.find("(    A)    1.9736"), std::string::npos) << listing_;
}

}  // namespace

}  // namespace device_routines_test
}  // namespace
