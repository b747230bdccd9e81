// Device lines R, C, L, K and D, Q, J, M, B, Z, S, W read into device
// records; bad lines reported under the offending token with the system's
// texts.
//
// Expected caret columns are counted by hand on the line as written (the '$'
// stands under the first character of the offending token; column - 1
// dashes in front of it).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace device_lines_test {

// Stand-in encoder: the readers only store what the encoder gives, so a
// fixed set of records (never freed: not allocated) tells which braced token
// went where. "{BAD}" fails as the real encoder would on a bad expression.
ExpRecord gFakeExprs[16];
std::vector<std::string> gEncoded;
ExpRecord* FakeEncoder(const char* text, int /*flags*/) {
  if (std::strcmp(text, "{BAD}") == 0 || gEncoded.size() >= 16) return nullptr;
  gEncoded.push_back(text);
  ExpRecord* e = &gFakeExprs[gEncoded.size() - 1];
  e->refs = 2;  // the teardown's release only lowers the count
  return e;
}
const ExpRecord* Encoded(const std::string& text) {
  for (size_t i = 0; i < gEncoded.size(); ++i)
    if (gEncoded[i] == text) return &gFakeExprs[i];
  return nullptr;
}

class SpreadinRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    gEncoded.clear();
    savedEncoder_ = gTokenExprEncoder;
  }
  void TearDown() override {
    gTokenExprEncoder = savedEncoder_;
    CircuitRunTest::TearDown();
  }
  // Reads a circuit made of the title and the lines (".END" added).
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("spreadin", lines));
    if (!running_) return;
    // The stand-in goes in after the run set-up so that nothing there
    // replaces it.
    MustNotAbort([this] {
      gTokenExprEncoder = FakeEncoder;
      BeginCircuit(&start_, &mc_);
    });
  }
  template <typename T>
  T* Find(const char* name) {
    for (DeviceRec* r = GetHeads(name[0]); r; r = r->link)
      if (std::strcmp(r->name, name) == 0) return reinterpret_cast<T*>(r);
    ADD_FAILURE() << name << " not on its list\n" << listing_;
    static T empty{};
    return &empty;
  }
  static std::int32_t Node(const char* name) { return static_cast<std::int32_t>(NodeNumber(name)); }
  static void ExpectNotGiven(const ParamValue& p) {
    EXPECT_EQ(p.value, NOT_GIVEN);
    EXPECT_EQ(p.expr, nullptr);
  }
  static void ExpectModel(const DeviceRec& d, const char* name, int cls) {
    ASSERT_NE(d.model, nullptr);
    EXPECT_STREQ(d.model->name, name);
    EXPECT_EQ(d.model->cls, cls);
  }

  TokenExprEncoder savedEncoder_ = nullptr;
};

TEST(SpreadinRecords, NotGivenIsTheWidenedSinglePrecisionMark) {
  // The float of bit pattern 0x03BB94A6 widened to double (Python:
  // struct.unpack('<f', struct.pack('<I', 0x03BB94A6))[0]).
  EXPECT_EQ(NOT_GIVEN, 1.1025000187715695e-36);
  EXPECT_FALSE(ParamGiven(ParamValue{NOT_GIVEN, nullptr}));
  EXPECT_TRUE(ParamGiven(ParamValue{0.0, nullptr}));
}

TEST_F(SpreadinRun, PassiveLinesFillTheirRecords) {
  Read({"R1 1 2 RMOD 10k", "R2 1 2 1k TC=0.01", "r3 3 4 2k tc=1m,2m", "R4 1 2 {RV}", "R5 1 2 {0}",
        "C1 1 0 1u IC=2", "C2 1 0 CMOD 1u", "L1 1 0 1m IC={I0}"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;

  auto* r1 = Find<ResistorRec>("R1");
  ExpectModel(r1->head, "RMOD", 'R');
  EXPECT_EQ(r1->resistance.value, 10000.0);
  EXPECT_DOUBLE_EQ(r1->conductance, 1e-4);
  EXPECT_EQ(r1->nodes[0], Node("1"));
  EXPECT_EQ(r1->nodes[1], Node("2"));
  auto* r2 = Find<ResistorRec>("R2");
  EXPECT_EQ(r2->head.model, nullptr);
  EXPECT_EQ(r2->tc1, 0.01);
  EXPECT_EQ(r2->tc2, 0.0);
  auto* r3 = Find<ResistorRec>("r3");
  EXPECT_DOUBLE_EQ(r3->tc1, 1e-3);
  EXPECT_DOUBLE_EQ(r3->tc2, 2e-3);
  // A braced value is not evaluated here (not even {0}); its value part is 1.
  for (const char* n : {"R4", "R5"}) {
    auto* r = Find<ResistorRec>(n);
    EXPECT_NE(r->resistance.expr, nullptr);
    EXPECT_EQ(r->resistance.value, 1.0);
    EXPECT_EQ(r->conductance, 0.0);
  }
  EXPECT_EQ(Find<ResistorRec>("R4")->resistance.expr, Encoded("{RV}"));

  auto* c1 = Find<CapacitorRec>("C1");
  EXPECT_DOUBLE_EQ(c1->capacitance.value, 1e-6);
  EXPECT_EQ(c1->ic.value, 2.0);
  auto* c2 = Find<CapacitorRec>("C2");
  ExpectModel(c2->head, "CMOD", 'C');
  ExpectNotGiven(c2->ic);
  auto* l1 = Find<InductorRec>("L1");
  EXPECT_DOUBLE_EQ(l1->inductance.value, 1e-3);
  EXPECT_EQ(l1->ic.expr, Encoded("{I0}"));

  // Lists hold their devices newest first; names are device definitions of
  // the lower-case letter.
  std::vector<std::string> order;
  for (DeviceRec* r = GetHeads('R'); r; r = r->link) order.push_back(r->name);
  EXPECT_EQ(order, (std::vector<std::string>{"R5", "R4", "r3", "R2", "R1"}));
  STEntry* def = STFindNameClass(gSymtab.symbols, "R1", 'r');
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->mark, ST_MARK_DEFINED);
  EXPECT_EQ(g_runRecords.summary->deviceCount['r' - 'a'], 5);
  EXPECT_EQ(g_runRecords.summary->deviceCount['c' - 'a'], 2);
}

TEST_F(SpreadinRun, CouplingLinesFillTheirRecords) {
  // 128 inductors on one K line (continuation lines) are accepted.
  std::string big = "KBIG";
  for (int i = 1; i <= 128; ++i) {
    if (i % 20 == 0) big += "\n+";
    big += " LB" + std::to_string(i);
  }
  big += " 0.5";
  Read({"K1 L1 L2 1.0", "K2 LA 0.5 CORE1", "K3 LX LY -0.9 CORE2 {SZ}", "K4 T1 T2 CM=1p LM=2n",
        "K5 T3 T4 3n 4p", big});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;

  auto* k1 = Find<CouplingRec>("K1");
  EXPECT_EQ(k1->kind, kCouplingInductors);
  EXPECT_EQ(k1->inductorCount, 2);
  EXPECT_EQ(k1->lineCount, 0);
  EXPECT_STREQ(k1->inductors[0]->name, "L1");
  EXPECT_EQ(k1->inductors[0]->cls, 'l');
  EXPECT_STREQ(k1->inductors[1]->name, "L2");
  EXPECT_EQ(k1->coupling.value, 1.0);
  EXPECT_EQ(k1->size.value, 1.0);
  EXPECT_EQ(k1->head.model, nullptr);
  // A core with a single winding is allowed.
  auto* k2 = Find<CouplingRec>("K2");
  ExpectModel(k2->head, "CORE1", 'K');
  EXPECT_EQ(k2->inductorCount, 1);
  auto* k3 = Find<CouplingRec>("K3");
  EXPECT_EQ(k3->coupling.value, -0.9);
  EXPECT_EQ(k3->size.expr, Encoded("{SZ}"));
  // Keyworded in either order, the record holds the mutual inductance first.
  auto* k4 = Find<CouplingRec>("K4");
  EXPECT_EQ(k4->kind, kCouplingLines);
  EXPECT_EQ(k4->lineCount, 2);
  EXPECT_EQ(k4->inductorCount, 0);
  EXPECT_EQ(k4->lines[1]->cls, 't');
  EXPECT_DOUBLE_EQ(k4->mutualL.value, 2e-9);
  EXPECT_DOUBLE_EQ(k4->mutualC.value, 1e-12);
  auto* k5 = Find<CouplingRec>("K5");
  EXPECT_DOUBLE_EQ(k5->mutualL.value, 3e-9);
  EXPECT_DOUBLE_EQ(k5->mutualC.value, 4e-12);
  auto* kb = Find<CouplingRec>("KBIG");
  EXPECT_EQ(kb->inductorCount, 128);
  EXPECT_STREQ(kb->inductors[127]->name, "LB128");
  // The pair table (128*127/2 doubles) lies inside the block.
  EXPECT_EQ(MemHeaderOf(kb)->length,
            static_cast<std::int64_t>(sizeof(CouplingRec) + 128 * 127 / 2 * sizeof(double)));
}

TEST_F(SpreadinRun, SemiconductorLinesFillTheirRecords) {
  Read({"Q1 3 2 1 QMOD", "Q2 3 2 1 5 QMOD 2", "Q3 3 2 1 [SUB] QMOD", "D1 1 2 DMOD 2 OFF",
        "D2 1 2 DMOD OFF", "D3 1 2 DMOD IC=0.7", "D4 1 2 DMOD {A}", "J1 1 2 3 JMOD IC=1,2",
        "B1 1 2 3 BMOD 3", "S1 1 2 3 4 SMOD OFF", "M1 1 2 3 0 NMOS1 L=2u W=10u",
        "M2 1 2 3 0 NMOS1 IC=1,2 OFF", "M3 1 2 3 0 NMOS1 L={LEN} l=1u", "W1 1 2 VSENSE SWMOD",
        "Z1 1 2 3 ZM AREA=2 WB=1m IC=1,2,3,4"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;

  auto* q1 = Find<BjtRec>("Q1");
  EXPECT_EQ(q1->substrate, 1);  // ground
  ExpectModel(q1->head, "QMOD", 'Q');
  EXPECT_EQ(q1->area.value, 1.0);
  ExpectNotGiven(q1->ic[0]);
  ExpectNotGiven(q1->ic[1]);
  auto* q2 = Find<BjtRec>("Q2");
  EXPECT_EQ(q2->substrate, Node("5"));
  EXPECT_EQ(q2->area.value, 2.0);
  EXPECT_EQ(Find<BjtRec>("Q3")->substrate, Node("SUB"));

  auto* d1 = Find<DiodeRec>("D1");
  EXPECT_EQ(d1->area.value, 2.0);
  EXPECT_EQ(d1->off, 1);
  auto* d2 = Find<DiodeRec>("D2");
  EXPECT_EQ(d2->area.value, 1.0);
  EXPECT_EQ(d2->area.expr, nullptr);
  EXPECT_EQ(d2->off, 1);
  EXPECT_EQ(Find<DiodeRec>("D3")->ic[0].value, 0.7);
  auto* d4 = Find<DiodeRec>("D4");
  EXPECT_EQ(d4->area.expr, Encoded("{A}"));
  EXPECT_EQ(d4->area.value, 0.0);

  auto* j1 = Find<JfetRec>("J1");
  EXPECT_EQ(j1->ic[0].value, 1.0);
  EXPECT_EQ(j1->ic[1].value, 2.0);
  EXPECT_EQ(Find<MesfetRec>("B1")->area.value, 3.0);
  auto* s1 = Find<VSwitchRec>("S1");
  EXPECT_EQ(s1->nodes[3], Node("4"));
  EXPECT_EQ(s1->off, 1);

  auto* m1 = Find<MosfetRec>("M1");
  EXPECT_DOUBLE_EQ(m1->kw[kMosL].value, 2e-6);
  EXPECT_DOUBLE_EQ(m1->kw[kMosW].value, 10e-6);
  for (int i = kMosAD; i < kMosKeywords; ++i) ExpectNotGiven(m1->kw[i]);
  for (int i = 0; i < 3; ++i) ExpectNotGiven(m1->ic[i]);
  EXPECT_EQ(m1->nodes[3], 1);
  auto* m2 = Find<MosfetRec>("M2");
  EXPECT_EQ(m2->ic[0].value, 1.0);
  EXPECT_EQ(m2->ic[1].value, 2.0);
  ExpectNotGiven(m2->ic[2]);
  EXPECT_EQ(m2->off, 1);
  // A braced L is not checked against the limit; a later L wins.
  auto* m3 = Find<MosfetRec>("M3");
  EXPECT_DOUBLE_EQ(m3->kw[kMosL].value, 1e-6);
  EXPECT_EQ(m3->kw[kMosL].expr, nullptr);

  auto* w1 = Find<ISwitchRec>("W1");
  ASSERT_NE(w1->control, nullptr);
  EXPECT_STREQ(w1->control->name, "VSENSE");
  EXPECT_EQ(w1->control->cls, 'v');
  ExpectModel(w1->head, "SWMOD", 'W');

  auto* z1 = Find<IgbtRec>("Z1");
  EXPECT_EQ(z1->kw[kIgbtAREA].value, 2.0);
  EXPECT_DOUBLE_EQ(z1->kw[kIgbtWB].value, 1e-3);
  ExpectNotGiven(z1->kw[kIgbtKP]);
  EXPECT_EQ(z1->ic[3].value, 4.0);
  EXPECT_EQ(g_runRecords.summary->deviceCount['m' - 'a'], 3);
}

// Bad lines: the message and, where the offending token is a token of the
// line, the caret's column. Column 0: a missing item (the caret stands past
// the line's end).
struct BadLine {
  const char* line;
  int column;
  const char* message;
  int help;
};

const BadLine kBadLines[] = {
    // R, C, L
    {"R1 1 2 0", 8, "Value may not be 0", 1172},
    {"R2 1 2 RMOD", 0, "Missing value", 1170},
    // The model is optional: a line ending after its nodes lacks the value,
    // or a node when its second "node" reads as a value.
    {"R3 1 2", 0, "Missing value", 1170},
    {"R8 2 0", 0, "Missing value", 1170},
    {"R9 2 1k", 0, "Missing node", 382},
    {"C2 5 2.2u", 0, "Missing node", 382},
    {"RA 1 0 1e999", 8, "Invalid number", 639},
    {"R4 1 2 1k XX=0.01,0.02", 11, "unknown parameter", 642},  // only TC follows a value
    {"R5 1 2 1k TC", 0, "Missing value", 1173},
    {"R6 1 2 1k TC=x", 14, "Invalid number", 639},
    {"R7 1 2 {BAD}", 8, "Missing or invalid expression", -135},
    {"C1 1 0 1u VO=2", 11, "unknown parameter", 642},
    {"L1 1 0 -0", 8, "Value may not be 0", 1172},
    // K
    {"K1 L1 L2 1.01", 10, "Coupling coefficient out of range: -1 <= x <= 1", 1194},
    {"K2 LA 0.5", 0, "Inductor: mutual coupling requires two (or more)", 1201},
    {"K3 LB LC LB 0.9", 10, "Inductor part of this K device", -1190},
    {"K4 T1 L2 1p 2p", 7, "Must be a transmission line", 1185},
    {"K5 L1 T2 .5", 7, "Must be an inductor", 1186},
    {"K6 T1 T2 T3 1p 2p", 10, "Too many transmission lines", 1189},
    {"K7 1 2 0.5", 4, "Must be an inductor or transmission line", 1187},
    {"K8 L1", 0, "Missing inductor", 1184},
    {"K9 T1 T2 1p", 0, "Missing Mutual Capacitance", 1198},
    {"KA T1 T2 1p XX", 13, "Mutual capacitance", 1200},
    {"KB L5 L6 0.5 CORE9 XX", 20, "Size", 1204},
    // semiconductors and switches
    {"D1 1 2 DMOD XX=1", 13, "Invalid parameter", -1178},
    {"D2 1 2", 0, "Missing model", 1181},
    {"D3 1 2 {X}", 8, "Missing model", 1181},
    {"M1 1 2 3 0 NMOS1 L=0.02", 20, "Length must be less than 0.01 meter", 1180},
    {"M2 1 2 3 0 NMOS1 Q=1", 18, "unknown parameter", 642},
    {"M3 1 2 3 0 NMOS1 W", 0, "Missing value", -134},
    {"Z1 1 2 3 ZM WB=0.5", 16, "Length must be less than 0.01 meter", 1180},
    {"W1 1 2 RSENSE SWMOD", 8, "Must be a voltage source name", 1183},
    {"W2 1 2", 0, "Missing voltage source name", 1182},
    {"Q1 1 2", 0, "Missing node", 382},
};

TEST_F(SpreadinRun, BadLinesAreReportedUnderTheOffendingToken) {
  std::vector<std::string> lines;
  for (const BadLine& b : kBadLines) lines.push_back(b.line);
  Read(lines);
  EXPECT_EQ(g_runFlags.errorSeen, 1);
  const std::vector<MsgItemRecord>& msgs = MsgItemsSent();
  ASSERT_EQ(msgs.size(), std::size(kBadLines)) << listing_;
  size_t at = 0;
  for (size_t i = 0; i < std::size(kBadLines); ++i) {
    const BadLine& b = kBadLines[i];
    SCOPED_TRACE(b.line);
    std::string expected = std::string(b.line) + "\n";
    if (b.column > 0) expected += std::string(b.column - 1, '-');
    size_t line = listing_.find(expected, at);
    ASSERT_NE(line, std::string::npos) << listing_;
    std::string report = std::string("$\nERROR -- ") + b.message + "\n";
    size_t found = listing_.find(report, line);
    ASSERT_NE(found, std::string::npos) << listing_;
    if (b.column > 0) {
      EXPECT_EQ(found, line + expected.size()) << listing_;
    }
    // Nothing else stands between the line and its report.
    EXPECT_EQ(listing_.find('\n', line + expected.size()), found + 1);
    // Only a negative help id names a help topic; the item keeps it positive.
    EXPECT_EQ(msgs[i].helpId, b.help < 0 ? -b.help : 0);
    // The item names the device of the line in error.
    EXPECT_EQ(msgs[i].name, std::string(b.line).substr(0, std::string(b.line).find(' ')));
    at = found;
  }
}

// An error reported before the line's device is entered (an unknown letter,
// a dot command) must not carry the name of the device read before it.
TEST_F(SpreadinRun, MessageItemsNameTheDeviceOfTheLineInError) {
  Read({"R1 1 0 1k", "Y9 1 2", "R2 1 0 1k", ".BADCOMMAND", "R4 1 2 0"});
  const std::vector<MsgItemRecord>& msgs = MsgItemsSent();
  ASSERT_EQ(msgs.size(), 3u) << listing_;
  EXPECT_EQ(msgs[0].name, "Y9");
  EXPECT_EQ(msgs[1].name, "");
  EXPECT_EQ(msgs[2].name, "R4");
}

TEST_F(SpreadinRun, FailedLinesStayCountedAndKeepTheirRecords) {
  Read({"R1 1 2 0", "R2 1 2 1k", "D1 1 2 DMOD XX"});
  EXPECT_EQ(g_runRecords.summary->deviceCount['r' - 'a'], 2);
  EXPECT_EQ(g_runRecords.summary->deviceCount['d' - 'a'], 1);
  auto* r1 = Find<ResistorRec>("R1");
  EXPECT_EQ(r1->nodes[1], Node("2"));
  // After an error no conductance is computed, not even for a good line.
  EXPECT_EQ(Find<ResistorRec>("R2")->conductance, 0.0);
  ExpectModel(Find<DiodeRec>("D1")->head, "DMOD", 'D');
}

TEST_F(SpreadinRun, InductorsOfACoreBelongToNoOtherCoupling) {
  Read({"K1 LA LB 0.5 CORE1", "K2 LA LC 0.5", "K3 LD LE 0.5", "K4 LD LF 0.5 CORE2",
        "K5 LG LH 0.5", "K6 LG LH 0.6"});
  const std::vector<MsgItemRecord>& msgs = MsgItemsSent();
  ASSERT_EQ(msgs.size(), 2u) << listing_;
  EXPECT_NE(listing_.find("K2 LA LC 0.5\n---$\nERROR -- Inductor part of another core device\n"),
            std::string::npos)
      << listing_;
  EXPECT_NE(msgs[1].text.find("Inductor(s) part of another mutual coupling device"), std::string::npos)
      << msgs[1].text;
  // Two plain couplings may share inductors.
  EXPECT_EQ(Find<CouplingRec>("K6")->coupling.value, 0.6);
}

TEST_F(SpreadinRun, TooManyInductors) {
  std::string line = "K1";
  for (int i = 1; i <= 129; ++i) {
    if (i % 20 == 0) line += "\n+";
    line += " L" + std::to_string(i);
  }
  line += " 0.5";
  Read({line});
  ASSERT_EQ(MsgItemsSent().size(), 1u);
  EXPECT_NE(listing_.find("$\nERROR -- Too many inductors\n"), std::string::npos) << listing_;
}

}  // namespace device_lines_test
}  // namespace
