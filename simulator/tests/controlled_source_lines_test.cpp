// Controlled source lines E, F, G, H read into their records, bad lines
// reported with the system's texts (and leaving no record), and the Chebyshev
// filter design checked against SciPy.
//
// Expected values: coefficients are the numbers as written; FREQ magnitudes
// are 20*log10 of the linear value (20*log10(0.5) = -6.020599913279624), R_I
// pairs give 20*log10(hypot(re, im)) and atan2(im, re) in degrees, DELAY adds
// -360*f*delay degrees. Caret columns are counted by hand on the line; 0
// means the report comes after the whole line was read (no caret check).
//
// The filter references come from Debian's python3-scipy, run live by the
// test (the script is kReferenceScript below): for low- and high-pass
// filters scipy.signal.cheb1ord gives the order, and scipy.signal.cheby1 (in
// zero-pole-gain form, analog, band edges in rad/s) gives the response at the
// test frequencies, evaluated as k*prod(jw - z)/prod(jw - p). The tests that
// need it are skipped when /usr/bin/python3 or scipy is missing.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/tools.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

extern char** environ;

namespace {
namespace controlled_source_lines_test {

class CtrlSrcRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    savedEncoder_ = gTokenExprEncoder;
  }
  void TearDown() override {
    gTokenExprEncoder = savedEncoder_;
    CircuitRunTest::TearDown();
  }
  void FreeRun() override {
    if (g_job) CircuitRunTest::FreeRun();
  }
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("controlled sources", lines));
    if (!running_) return;
    MustNotAbort([this] {
      gTokenExprEncoder = ExpEncodeToken;
      BeginCircuit(&start_, &mc_);
    });
  }
  DeviceRec* Find(const char* name) {
    for (DeviceRec* r = GetHeads(name[0]); r; r = r->link)
      if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
  }
  DeviceRec* Get(const char* name) {
    DeviceRec* r = Find(name);
    EXPECT_NE(r, nullptr) << name << " not on its list\n" << listing_;
    return r;
  }
  std::vector<double> Coefs(DeviceRec* r) {
    const int n = CtrlSrcCoefCount(r, r->name[0]);
    const double* c = CtrlSrcCoefficients(r);
    return n > 0 && c ? std::vector<double>(c, c + n) : std::vector<double>{};
  }
  static long Node(const char* name) { return NodeNumber(name); }
  static int Count(char letter) { return g_runRecords.summary->deviceCount[letter - 'a']; }

  TokenExprEncoder savedEncoder_ = nullptr;
};

TEST_F(CtrlSrcRun, LinearAndPolyFormsHoldControlsAndCoefficients) {
  Read({"E1 2 0 1 0 10", "F1 2 0 VSENSE 2", "H1 3 0 vx 5", "G1 2 0 POLY(2) 1 0 3 0 0 1 1",
        "F2 4 0 POLY(2) VA VB 0 1 2", "V1 1 0 1"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;

  DeviceRec* e1 = Get("E1");
  EXPECT_EQ(CtrlSrcForm(e1, 'e'), kSrcLinear);
  EXPECT_EQ(CtrlSrcDimension(e1, 'e'), 1);
  EXPECT_EQ(Coefs(e1), (std::vector<double>{0, 10}));
  EXPECT_EQ(CtrlSrcNodes(e1, 'e')[0], Node("2"));
  EXPECT_EQ(CtrlSrcNodes(e1, 'e')[1], 1);
  EXPECT_EQ(CtrlSrcVariable(e1, 'e', 0)->node1, Node("1"));
  EXPECT_EQ(CtrlSrcVariable(e1, 'e', 0)->node2, 1);  // ground
  EXPECT_EQ(reinterpret_cast<VcvsRec*>(e1)->scale.value, 1.0);

  DeviceRec* f1 = Get("F1");
  ASSERT_NE(CtrlSrcControl(f1, 'f', 0), nullptr);
  EXPECT_STREQ(CtrlSrcControl(f1, 'f', 0)->name, "VSENSE");
  EXPECT_EQ(CtrlSrcControl(f1, 'f', 0)->cls, 'v');
  EXPECT_EQ(Coefs(f1), (std::vector<double>{0, 2}));
  EXPECT_STREQ(CtrlSrcControl(Get("H1"), 'h', 0)->name, "vx");
  EXPECT_EQ(Coefs(Get("H1")), (std::vector<double>{0, 5}));

  DeviceRec* g1 = Get("G1");
  EXPECT_EQ(CtrlSrcForm(g1, 'g'), kSrcPoly);
  EXPECT_EQ(CtrlSrcDimension(g1, 'g'), 2);
  EXPECT_EQ(Coefs(g1), (std::vector<double>{0, 1, 1}));
  EXPECT_EQ(CtrlSrcVariable(g1, 'g', 0)->node1, Node("1"));
  EXPECT_EQ(CtrlSrcVariable(g1, 'g', 1)->node1, Node("3"));
  EXPECT_EQ(CtrlSrcVariable(g1, 'g', 1)->node2, 1);

  DeviceRec* f2 = Get("F2");
  EXPECT_EQ(CtrlSrcDimension(f2, 'f'), 2);
  EXPECT_STREQ(CtrlSrcControl(f2, 'f', 1)->name, "VB");
  EXPECT_EQ(Coefs(f2), (std::vector<double>{0, 1, 2}));

  EXPECT_EQ(Count('e'), 1);
  EXPECT_EQ(Count('f'), 2);
  EXPECT_EQ(Count('g'), 1);
  EXPECT_EQ(Count('h'), 1);
}

TEST_F(CtrlSrcRun, ExpressionFormsAndFrequencyTables) {
  Read({"E2 5 0 VALUE={V(1)*2+V(3,4)}", "E3 6 0 TABLE {V(1)} 0,0 1,1 2,4",
        "E4 7 0 FREQ {V(1)} MAG 0 1 0 1k 0.5 -45", "E5 8 0 FREQ {V(1)} R_I 0 1 0 1k 0 1",
        "E6 9 0 FREQ {V(1)} DELAY=1m 1k 0 0", "E7 10 0 FREQ {V(1)} RAD DB 1k -3 3.14159265358979",
        "E8 11 0 LAPLACE {V(1)} {1/(1+s)} FMAX=1MEG", "E9 12 0 LAPLACE {V(1)} {1/(1+s)}",
        "G2 13 0 VALUE={I(V1)}", "V1 1 0 1"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;

  DeviceRec* e2 = Get("E2");
  auto* v2 = reinterpret_cast<VcvsRec*>(e2);
  EXPECT_EQ(v2->form, kSrcValue);
  EXPECT_NE(v2->expr, nullptr);
  EXPECT_EQ(v2->transfer, nullptr);
  ASSERT_EQ(v2->dimension, 2);
  EXPECT_EQ(CtrlSrcVariable(e2, 'e', 0)->node1, Node("1"));
  EXPECT_EQ(CtrlSrcVariable(e2, 'e', 1)->node1, Node("3"));
  EXPECT_EQ(CtrlSrcVariable(e2, 'e', 1)->node2, Node("4"));
  EXPECT_EQ(e2->model, nullptr);  // no coefficients

  EXPECT_EQ(CtrlSrcForm(Get("E3"), 'e'), kSrcTable);
  EXPECT_EQ(Coefs(Get("E3")), (std::vector<double>{0, 0, 1, 1, 2, 4}));

  std::vector<double> e4 = Coefs(Get("E4"));
  ASSERT_EQ(e4.size(), 6u);
  EXPECT_EQ(e4[1], 0.0);
  EXPECT_NEAR(e4[4], -6.02, 0.005);
  EXPECT_DOUBLE_EQ(e4[4], 20 * std::log10(0.5));
  EXPECT_EQ(e4[5], -45.0);

  std::vector<double> e5 = Coefs(Get("E5"));
  ASSERT_EQ(e5.size(), 6u);
  EXPECT_DOUBLE_EQ(e5[4], 0.0);
  EXPECT_DOUBLE_EQ(e5[5], 90.0);

  std::vector<double> e6 = Coefs(Get("E6"));
  EXPECT_EQ(e6, (std::vector<double>{1000, 0, -360}));

  std::vector<double> e7 = Coefs(Get("E7"));
  ASSERT_EQ(e7.size(), 3u);
  EXPECT_NEAR(e7[2], 180.0, 1e-9);

  // FMAX does not change the device.
  auto* e8 = reinterpret_cast<VcvsRec*>(Get("E8"));
  auto* e9 = reinterpret_cast<VcvsRec*>(Get("E9"));
  EXPECT_EQ(e8->form, kSrcLaplace);
  ASSERT_NE(e8->transfer, nullptr);
  ASSERT_NE(e9->transfer, nullptr);
  EXPECT_EQ(e8->coefCount, 0);
  EXPECT_EQ(e8->dimension, e9->dimension);
  EXPECT_EQ(e8->transfer->codeLen, e9->transfer->codeLen);
  double re = 0, im = 0;
  EvalFreqExp(e8->transfer->codeLen, e8->transfer->code, 1.0 / (2 * M_PI), e8->transfer->operands, &re, &im);
  EXPECT_NEAR(re, 0.5, 1e-9);  // 1/(1+j)
  EXPECT_NEAR(im, -0.5, 1e-9);

  auto* g2 = reinterpret_cast<VccsRec*>(Get("G2"));
  ASSERT_EQ(g2->dimension, 1);
  EXPECT_EQ(CtrlSrcVariable(&g2->head, 'g', 0)->kind, kVarCurrent);
  EXPECT_EQ(Count('e'), 8);
}

struct BadLine {
  const char* line;
  int column;  // caret column, 0: not checked
  const char* message;
  int help;    // the item carries -help for a negative id, else 0
};

const BadLine kBadLines[] = {
    {"F1 2 0 R1 2", 8, "Must be V", -1002},
    {"G1 2 0 POLY(50) 1 0 0 1", 13, "Invalid dimension", 1264},
    {"F2 2 0 VALUE={V(1)}", 8, "E and G devices only", 1265},
    {"H2 2 0 TABLE {V(1)} 0,0", 8, "E and G devices only", 1268},
    {"H3 2 0 CHEBYSHEV {V(1)} LP 1k 2k 1 40", 8, "E and G devices only", 1277},
    {"E1 2 0 TABLE {V(1)} 0,0 1,1 1,2", 29, "Values must be monotonic increasing", 1292},
    {"E2 2 0 TABLE {V(1)} 0,0 1", 0, "Table must have even # entries", 1295},
    {"E3 2 0 FREQ {V(1)} 1k 0 0 1k 1 1", 30, "Frequency values must be monotonic increasing", 1293},
    {"E4 2 0 FREQ {V(1)} MAG 1k -1 0", 0, "Magnitude can not be negative", 1297},
    {"E5 2 0 FREQ {V(1)} 1k 0", 0, "Table must have # entries which are a multiple of 3", 1296},
    {"E6 2 0 POLY(1) 1 0", 0, "Missing polynomial", 1294},
    {"E7 2 0", 0, "Missing control node", 1261},
    {"H4 2 0", 0, "Missing controlling source", 1262},
    {"E8 2 0 1 0", 0, "Missing gain/transconductance/transresistance", 1288},
    {"E9 2 0 VALUE V(1)", 14, "Missing or invalid expression", -135},
    {"EA 2 0 LAPLACE {V(1)} 1/s", 23, "Missing or invalid expression", -135},
    {"EB 2 0 LAPLACE {V(1)}", 0, "Missing transfer function", 1274},
    {"EC 2 0 CHEBYSHEV {V(1)} LPF 1k 2k 1 40", 0, "Invalid filter type", 1298},
    {"ED 2 0 CHEBYSHEV {V(1)} BP 1k 2k 3k 4k 1", 0, "Wrong number of arguments", 1300},
    {"EE 2 0 CHEBYSHEV {V(1)} HP 1k 2k 1", 0, "Wrong number of arguments", 1299},
    {"EF 2 0 FREQ {V(1)} DELAY", 0, "Missing DELAY", 1259},
    {"EG 2 0 POLY(2) 1 0 3", 0, "Missing control node", 1261},
    {"EH 2 0 POLY", 0, "Missing dimension", 1263},
    {"EI 2 0 CHEBYSHEV {V(1)} LP 1k 1.001k 1 200", 0, "Filter order too high", 1302},
};

TEST_F(CtrlSrcRun, BadLinesAreReportedAndLeaveNoRecord) {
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
    EXPECT_EQ(msgs[i].helpId, b.help < 0 ? -b.help : 0);
    at = found;
  }
  // A failed line makes no record and is not counted.
  for (char letter : {'e', 'f', 'g', 'h'}) {
    EXPECT_EQ(GetHeads(letter), nullptr) << letter;
    EXPECT_EQ(Count(letter), 0) << letter;
  }
}

TEST_F(CtrlSrcRun, ControllingVariableLimit) {
  // 51 distinct node voltages, spread over continuation lines.
  auto sum = [](int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "+V(" + std::to_string(i) + ")";
    return s;
  };
  Read({"E1 100 0 VALUE={0" + sum(1, 12), "+" + sum(13, 24), "+" + sum(25, 36), "+" + sum(37, 48),
        "+" + sum(49, 51) + "}", "E2 101 0 VALUE={0" + sum(1, 12), "+" + sum(13, 24), "+" + sum(25, 36),
        "+" + sum(37, 48), "+" + sum(49, 50) + "}"});
  EXPECT_NE(listing_.find("ERROR -- Number of controlling variables exceeds 50\n"), std::string::npos) << listing_;
  EXPECT_EQ(Find("E1"), nullptr);
  DeviceRec* e2 = Get("E2");
  ASSERT_NE(e2, nullptr);
  EXPECT_EQ(CtrlSrcDimension(e2, 'e'), 50);
  EXPECT_EQ(CtrlSrcVariable(e2, 'e', 49)->node1, Node("50"));
  EXPECT_EQ(MsgItemsSent().size(), 1u) << listing_;
}

TEST(CtrlSrcFreq, DelayShiftsEveryPhase) {
  double c[] = {0, 0, 10, 1e3, -3, 0, 2e3, -6, 5};
  FreqApplyDelay(c, 9, 1e-3);
  EXPECT_EQ(c[2], 10.0);
  EXPECT_DOUBLE_EQ(c[5], -360.0);
  EXPECT_DOUBLE_EQ(c[8], 5.0 - 720.0);
  EXPECT_EQ(c[4], -3.0);
}

TEST(CtrlSrcChebyshev, OrderRoundsUpOnlyAboveTheMargin) {
  // eps and A of the LP example: eps = 0.5088, A = 196.51, acosh(2) = 1.317.
  const double eps = std::sqrt(std::pow(10.0, 0.1) - 1.0);
  const double a = std::sqrt(std::pow(10.0, 4.0) - 1.0) / eps;
  EXPECT_NEAR(eps, 0.5088, 1e-4);
  EXPECT_NEAR(a, 196.51, 0.01);
  EXPECT_EQ(ChebyshevOrder(2.0, 1, 40), 5);  // ratio 4.536
  // k chosen so that acosh(A)/acosh(k) is 3.001 (order 3) and 3.0025 (order 4).
  const double acoshA = std::log(a + std::sqrt(a * a - 1));
  EXPECT_EQ(ChebyshevOrder(std::cosh(acoshA / 3.001), 1, 40), 3);
  EXPECT_EQ(ChebyshevOrder(std::cosh(acoshA / 3.0025), 1, 40), 4);
}

// --- SciPy references ----------------------------------------------------------------

// argv: groups of seven: kind (lowpass, highpass, bandpass, bandstop), order n,
// ripple, attenuation, pass edges (comma list, Hz), stop edges (comma list,
// Hz), test frequencies (comma list, Hz). Per group prints "order <cheb1ord
// order, 0 for band filters> <count>", then "<f> <dB> <deg>" per frequency.
constexpr const char kReferenceScript[] = R"PY(
import sys, math
try:
    import numpy as np
    from scipy import signal
except ImportError:
    sys.exit(3)
args = sys.argv[1:]
for g in range(0, len(args), 7):
    kind, n, rp, rs = args[g], int(args[g + 1]), float(args[g + 2]), float(args[g + 3])
    wp = [2 * math.pi * float(x) for x in args[g + 4].split(',')]
    ws = [2 * math.pi * float(x) for x in args[g + 5].split(',')]
    freqs = [float(x) for x in args[g + 6].split(',')]
    order = 0
    if kind in ('lowpass', 'highpass'):
        order = int(signal.cheb1ord(wp[0], ws[0], rp, rs, analog=True)[0])
    wn = wp[0] if len(wp) == 1 else wp
    z, p, k = signal.cheby1(n, rp, wn, btype=kind, analog=True, output='zpk')
    print('order', order, len(freqs))
    for f in freqs:
        s = 1j * 2 * math.pi * f
        h = k * np.prod([s - zz for zz in z]) / np.prod([s - pp for pp in p])
        print(repr(f), repr(20 * math.log10(abs(h))), repr(math.degrees(np.angle(h))))
)PY";

struct Reference {
  bool available = false;
  int order = 0;
  std::vector<double> db, deg;
};

// Runs /usr/bin/python3 on the script with an argument vector (no shell);
// one reference per group of seven arguments, none when it could not run.
std::vector<Reference> RunReference(const std::vector<std::string>& args) {
  std::vector<Reference> refs;
  if (access("/usr/bin/python3", X_OK) != 0) return refs;
  std::vector<std::string> all = {"/usr/bin/python3", "-c", kReferenceScript};
  all.insert(all.end(), args.begin(), args.end());
  std::string out;
  if (kstv::testing::RunCapture(all, &out) != 0) return refs;
  std::istringstream in(out);
  std::string word;
  int count = 0;
  while (in >> word) {
    Reference ref;
    in >> ref.order >> count;
    double f, db, deg;
    for (int i = 0; i < count && (in >> f >> db >> deg); ++i) {
      ref.db.push_back(db);
      ref.deg.push_back(deg);
    }
    ref.available = true;
    refs.push_back(ref);
  }
  return refs;
}

std::string Join(const std::vector<double>& v) {
  std::string s;
  char buf[40];
  for (double x : v) {
    std::snprintf(buf, sizeof buf, "%.17g", x);
    if (!s.empty()) s += ',';
    s += buf;
  }
  return s;
}

struct FilterCase {
  const char* name;      // the device
  const char* line;      // CHEBYSHEV tail
  const char* kind;      // SciPy btype
  int order;             // prototype order n (cheb1ord's too); 0 for band filters
  std::vector<double> pass, stop;
  double rp, as;
  std::vector<double> freqs;
  double tolerance = 1e-5;  // dB and degrees
};

// Orders (acosh(A)/acosh(k), then up): LP 1k/2k 1/40: 4.536 -> 5 (the
// worked example); LP 1k/3k 0.5/40: 6.35/1.763 = 3.60 -> 4; LP 1k/3k 0.5/30:
// 5.198/1.763 = 2.95 -> 3 (two sections, an odd order); HP 2k/1k 1/40
// mirrors the first; BP k = 4k/2k = 2: 4.822/1.317 -> 4; BR k = 5k/1.5k:
// 4.822/1.874 -> 3.
const std::vector<FilterCase>& FilterCases() {
  static const std::vector<FilterCase> cases = {
      {"E1", "LP 1k 2k 1 40", "lowpass", 5, {1000}, {2000}, 1, 40,
       {0, 100, 500, 900, 1000, 1500, 2000, 5000, 1e5}},
      {"E2", "LP 3k 1k 40 0.5", "lowpass", 4, {1000}, {3000}, 0.5, 40,
       {0, 300, 700, 1000, 2000, 3000, 1e4}},
      {"E3", "HP 2k 1k 1 40", "highpass", 5, {2000}, {1000}, 1, 40,
       {1, 500, 1000, 1999, 2000, 4000, 1e6}},
      {"E4", "BP 1k 2k 4k 5k 1 30", "bandpass", 0, {2000, 4000}, {1000, 5000}, 1, 30,
       {500, 1000, 2000, 2500, 2828.4271247461902, 3500, 4000, 5000, 8000}},
      {"E5", "BR 1k 1.5k 3k 6k 1 30", "bandstop", 0, {1000, 6000}, {1500, 3000}, 1, 30,
       {100, 1000, 1200, 1500, 2121.3203435596424, 3000, 6000, 9000}},
      // Low frequencies: coefficients near 1e-7 that six decimals would round
      // to 0 (a gain of -inf dB). The complex evaluator's regularized division
      // adds K = 100*PIVTOL = 1e-11 to denominators of about 4e-7, a relative
      // shift of 2.5e-5 (2e-4 dB), hence the wider tolerance.
      {"E6", "LP 100u 200u 1 40", "lowpass", 5, {1e-4}, {2e-4}, 1, 40,
       {0, 1e-5, 5e-5, 1e-4, 1.5e-4, 2e-4, 1e-3}, 2e-3},
      {"E7", "LP 1k 3k 0.5 30", "lowpass", 3, {1000}, {3000}, 0.5, 30, {0, 500, 1000, 3000, 1e4}},
  };
  return cases;
}

TEST_F(CtrlSrcRun, ChebyshevFiltersMatchScipy) {
  std::vector<std::string> lines;
  for (const FilterCase& c : FilterCases())
    lines.push_back(std::string(c.name) + " " + std::to_string(lines.size() + 2) + " 0 CHEBYSHEV {V(1)} " + c.line);
  lines.push_back("V1 1 0 1");
  Read(lines);
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  // The LP example bounds the step by 1/(2*2k) = 250us; the low-frequency
  // filter's bound is larger and leaves it.
  EXPECT_DOUBLE_EQ(gAnalyses.tran.stepCeiling, 1.0 / (4 * 6000));  // BR 6k: 1/(4*6k) is the smallest

  // Our order for the band filters (the reference takes it; SciPy's own
  // order estimate for band filters uses another selectivity).
  std::vector<int> orders;
  std::vector<std::string> args;
  for (const FilterCase& c : FilterCases()) {
    int order = c.order;
    if (order == 0) {
      const bool bp = std::string(c.kind) == "bandpass";
      const double k = bp ? (c.stop[1] - c.stop[0]) / (c.pass[1] - c.pass[0])
                          : (c.pass[1] - c.pass[0]) / (c.stop[1] - c.stop[0]);
      order = ChebyshevOrder(k, c.rp, c.as);
      EXPECT_EQ(order, bp ? 4 : 3) << c.name;
    }
    orders.push_back(order);
    for (std::string a : {std::string(c.kind), std::to_string(order), Join({c.rp}), Join({c.as}), Join(c.pass),
                          Join(c.stop), Join(c.freqs)})
      args.push_back(a);
  }
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("scipy.signal"), "SciPy (python3-scipy)");
  const std::vector<Reference> refs = RunReference(args);
  ASSERT_EQ(refs.size(), FilterCases().size());

  for (size_t n = 0; n < refs.size(); ++n) {
    const FilterCase& c = FilterCases()[n];
    const Reference& ref = refs[n];
    SCOPED_TRACE(c.name);
    auto* e = reinterpret_cast<VcvsRec*>(Get(c.name));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->form, kSrcChebyshev);
    ASSERT_NE(e->transfer, nullptr);
    ASSERT_NE(e->expr, nullptr);
    if (c.order != 0) {
      EXPECT_EQ(ref.order, c.order);
    }
    ASSERT_EQ(ref.db.size(), c.freqs.size());
    for (size_t i = 0; i < c.freqs.size(); ++i) {
      double re = 0, im = 0;
      EvalFreqExp(e->transfer->codeLen, e->transfer->code, c.freqs[i], e->transfer->operands, &re, &im);
      const double db = 20 * std::log10(std::hypot(re, im));
      double dphase = std::atan2(im, re) * 180 / M_PI - ref.deg[i];
      dphase = std::remainder(dphase, 360.0);
      EXPECT_NEAR(db, ref.db[i], c.tolerance) << "f = " << c.freqs[i];
      EXPECT_NEAR(dphase, 0.0, c.tolerance * 10) << "f = " << c.freqs[i];
    }
  }
}

TEST_F(CtrlSrcRun, ChebyshevTextKeepsEveryDigit) {
  Read({"V1 1 0 1", "E1 2 0 CHEBYSHEV {V(1)} LP 100u 200u 1 40"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  char type[] = "LP", p[] = "100e-6", s[] = "200e-6", rp[] = "1", as[] = "40";
  char* words[] = {type, p, s, rp, as};
  char* text = ChebyshevTransfer(4, words);
  ASSERT_NE(text, nullptr);
  const std::string t = text;
  MemFree(text);
  // Three sections, the last first order; no coefficient has lost its digits.
  EXPECT_EQ(std::count(t.begin(), t.end(), '*'), 4 * 3 + 2) << t;
  EXPECT_EQ(t.find("0.000000"), std::string::npos) << t;
  EXPECT_NE(t.find("e-0"), std::string::npos) << t;

  double a[kChebMaxSections], b[kChebMaxSections], c[kChebMaxSections], d[kChebMaxSections],
      e[kChebMaxSections], f[kChebMaxSections];
  ASSERT_EQ(ChebyshevDesign(kChebLP, 1e-4, 0, 2e-4, 0, 1, 40, a, b, c, d, e, f), 3);
  EXPECT_EQ(d[2], 0.0);
  EXPECT_GT(c[0], 0.0);
  EXPECT_LT(c[0], 1e-6);  // (2*pi*1e-4)^2 times a pole radius below 1
  // DC gain of an odd-order filter is 0 dB: c/f of every section is 1.
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c[i] / f[i], 1.0) << i;
}

TEST_F(CtrlSrcRun, ChebyshevOrderLimit) {
  // BP with pass 1k..2k (bw 1k) and stop edges around 1.5k chosen so that
  // acosh(A)/acosh(k) is 37.5 (order 38, 19 prototype sections) and 38.5
  // (order 39, refused).
  const double eps = std::sqrt(std::pow(10.0, 0.1) - 1.0);
  const double a = std::sqrt(std::pow(10.0, 10.0) - 1.0) / eps;
  const double acoshA = std::log(a + std::sqrt(a * a - 1));
  auto line = [&](const char* name, double ratio) {
    const double k = std::cosh(acoshA / ratio);
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s %s 0 CHEBYSHEV {V(1)} BP %.17g 1k 2k %.17g 1 100", name, name + 1,
                  1500 - 500 * k, 1500 + 500 * k);
    return std::string(buf);
  };
  Read({"V1 1 0 1", line("E38", 37.5), line("E39", 38.5)});
  EXPECT_NE(Find("E38"), nullptr) << listing_;
  EXPECT_EQ(Find("E39"), nullptr) << listing_;
  EXPECT_NE(listing_.find("ERROR -- Filter order too high\n"), std::string::npos) << listing_;
  EXPECT_EQ(MsgItemsSent().size(), 1u) << listing_;
}

}  // namespace controlled_source_lines_test
}  // namespace
