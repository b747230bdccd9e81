// Transmission lines T: reading (ideal and lossy lines, model lines, the
// system's error texts), the four auxiliary sources, the classification and
// the lossy set-up, and the arithmetic on values that may be expressions.
//
// Expected values are worked out by hand from the line's own numbers:
//   ideal, kind 2: L = TD * Z0 and C = TD / Z0 (one unit of length), so
//     Z0=50 TD=1n gives L = 50n, C = 1n / 50 = 20p;
//   kind 3: NL = 0.25 and TD = NL / F = 0.25 / 100MEG = 2.5n; kind 4 with
//     NL=0.5: TD = 0.5 / 100MEG = 5n;
//   lossy: TD = LEN * sqrt(L * C), Z0 = sqrt(L / C), a = (R/L + G/C) / 2,
//     b = (R/L - G/C) / 2, attenuation = exp(-a * TD); with L=250n, C=100p,
//     LEN=2: sqrt(2.5e-17) = 5n, TD = 10n, Z0 = sqrt(2500) = 50.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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
#include "simulator/output/title_block.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/transmission_line_lines.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace transmission_line_lines_test {

class TLineRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    savedS_ = LaplaceSValue;
  }
  void TearDown() override {
    LaplaceSValue = savedS_;
    CircuitRunTest::TearDown();
  }
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("tline", lines));
    if (!running_) return;
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
  }
  TLineRec* Line(const char* name) {
    for (DeviceRec* r = GetHeads('t'); r; r = r->link)
      if (std::strcmp(r->name, name) == 0) return reinterpret_cast<TLineRec*>(r);
    ADD_FAILURE() << name << " not on its list\n" << listing_;
    return nullptr;
  }
  static DeviceRec* Device(int letter, const char* name) {
    for (DeviceRec* r = GetHeads(letter); r; r = r->link)
      if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
  }
  static std::int32_t Node(const char* name) { return static_cast<std::int32_t>(NodeNumber(name)); }
  bool Reports(const std::string& message) const {
    return listing_.find("ERROR -- " + message + "\n") != std::string::npos;
  }

  double savedS_ = 0;
};

// --- ideal lines -----------------------------------------------------------------

TEST_F(TLineRun, IdealLinesClassifyAndCompleteTheirValues) {
  struct Case {
    const char* line;
    std::int32_t kind;
    double td, nl, l, c;
  };
  const Case cases[] = {
      {"T1 1 0 2 0 Z0=50 TD=1n", kTlKindZ0TD, 1e-9, kTLineNotGiven, 50e-9, 20e-12},
      {"T2 1 0 2 0 Z0=50 F=100MEG", kTlKindZ0F, 2.5e-9, 0.25, 2.5e-9 * 50, 2.5e-9 / 50},
      {"T3 1 0 2 0 ZO=50 F=100MEG NL=0.5", kTlKindZ0FNL, 5e-9, 0.5, 5e-9 * 50, 5e-9 / 50},
      {"t4 1 0 2 0 z0=75 td=2n", kTlKindZ0TD, 2e-9, kTLineNotGiven, 150e-9, 2e-9 / 75},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  Read(lines);
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string name(c.line, std::strchr(c.line, ' '));
    TLineRec* t = Line(name.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, kTlKindUnknown);
    EXPECT_EQ(t->mode, kTlModeIdeal);
    EXPECT_EQ(TLineClassify(t), c.kind);
    EXPECT_EQ(t->kind, c.kind);
    EXPECT_EQ(t->mode, kTlModeIdeal);
    EXPECT_DOUBLE_EQ(t->cell[kTlTD].value, c.td);
    EXPECT_EQ(t->cell[kTlTD].expr, nullptr);
    if (c.nl != kTLineNotGiven) {
      EXPECT_DOUBLE_EQ(t->cell[kTlNL].value, c.nl);
    }
    EXPECT_DOUBLE_EQ(t->cell[kTlL].value, c.l);
    EXPECT_DOUBLE_EQ(t->cell[kTlC].value, c.c);
    EXPECT_EQ(t->cell[kTlAttFactor].value, 1.0);
    // A second classification keeps the kind.
    EXPECT_EQ(TLineClassify(t), c.kind);
  }
  TLineRec* t1 = Line("T1");
  EXPECT_EQ(t1->nodes[0], Node("1"));
  EXPECT_EQ(t1->nodes[1], Node("0"));
  EXPECT_EQ(t1->nodes[2], Node("2"));
  EXPECT_EQ(t1->nodes[3], Node("0"));
  EXPECT_EQ(t1->cell[kTlZ0].value, 50.0);
  // Cells not written hold -1e30; the initial conditions and the lossy
  // terms start at 0.
  for (int i : {kTlR, kTlG, kTlLen, kTlF, kTlNL}) EXPECT_EQ(t1->cell[i].value, kTLineNotGiven) << i;
  for (int i : {kTlIC0, kTlIC1, kTlIC2, kTlIC3, kTlDiff, kTlAttRate}) EXPECT_EQ(t1->cell[i].value, 0.0) << i;
  EXPECT_EQ(g_runRecords.summary->deviceCount['t' - 'a'], 4);
}

TEST_F(TLineRun, EveryLineMakesFourAuxiliarySources) {
  Read({"T1 IN 0 OUT 5 Z0=50 TD=1n", "T2 1 0 2 0 TLMOD LEN=2"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_EQ(g_runRecords.summary->deviceCount['e' - 'a'], 4);
  EXPECT_EQ(g_runRecords.summary->deviceCount['g' - 'a'], 4);

  TLineRec* t = Line("T1");
  ASSERT_NE(t, nullptr);
  DeviceRec* ea = Device('e', "e.T1.eA1");
  DeviceRec* eb = Device('e', "e.T1.eB1");
  DeviceRec* ga = Device('g', "g.T1.gA1");
  DeviceRec* gb = Device('g', "g.T1.gB1");
  ASSERT_TRUE(ea && eb && ga && gb) << listing_;
  EXPECT_EQ(t->auxEA, ea);
  EXPECT_EQ(t->auxEB, eb);
  EXPECT_EQ(t->auxGA, ga);
  EXPECT_EQ(t->auxGB, gb);
  // E sources across the ports; G sources from the (not yet filled) extra
  // node fields to the ports' minus nodes.
  EXPECT_EQ(CtrlSrcNodes(ea, 'e')[0], Node("IN"));
  EXPECT_EQ(CtrlSrcNodes(ea, 'e')[1], Node("0"));
  EXPECT_EQ(CtrlSrcNodes(eb, 'e')[0], Node("OUT"));
  EXPECT_EQ(CtrlSrcNodes(eb, 'e')[1], Node("5"));
  EXPECT_EQ(CtrlSrcNodes(ga, 'g')[0], 0);
  EXPECT_EQ(CtrlSrcNodes(ga, 'g')[1], Node("0"));
  EXPECT_EQ(CtrlSrcNodes(gb, 'g')[0], 0);
  EXPECT_EQ(CtrlSrcNodes(gb, 'g')[1], Node("5"));
  for (auto [rec, letter] : {std::pair{ea, 'e'}, {eb, 'e'}, {ga, 'g'}, {gb, 'g'}}) {
    EXPECT_EQ(CtrlSrcForm(rec, letter), 0x84);
    EXPECT_EQ(CtrlSrcDimension(rec, letter), 1);
    ExpVariable* v = CtrlSrcVariable(rec, letter, 0);
    ASSERT_NE(v, nullptr);
    // E: v(0); G: the current of its port's E source.
    EXPECT_EQ(v->kind, letter == 'e' ? kVarVoltage : kVarCurrent) << rec->name;
  }
  EXPECT_STREQ(CtrlSrcVariable(ga, 'g', 0)->text, "i(e.T1.eA1)");
  EXPECT_STREQ(CtrlSrcVariable(gb, 'g', 0)->text, "i(e.T1.eB1)");
  auto* e = reinterpret_cast<VcvsRec*>(ea);
  ASSERT_NE(e->expr, nullptr);
  EXPECT_EQ(EvalExp(e->expr, 0, nullptr, nullptr), 0.0);  // v(0)*(1-1)
  EXPECT_EQ(e->scale.value, 1.0);

  // The model line: model, length, no combination checks, sources made.
  TLineRec* t2 = Line("T2");
  ASSERT_NE(t2->head.model, nullptr);
  EXPECT_STREQ(t2->head.model->name, "TLMOD");
  EXPECT_EQ(t2->head.model->cls, 'T');
  EXPECT_EQ(t2->cell[kTlLen].value, 2.0);
  EXPECT_NE(Device('e', "e.T2.eB1"), nullptr);
  EXPECT_NE(Device('g', "g.T2.gB1"), nullptr);
}

TEST_F(TLineRun, ModelLineTakesAPlainOrBracedLength) {
  Read({"T1 1 0 2 0 TLMOD 3", "T2 1 0 2 0 TLMOD LEN={2*LL}", "T3 1 0 2 0 TLMOD"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_EQ(Line("T1")->cell[kTlLen].value, 3.0);
  EXPECT_NE(Line("T2")->cell[kTlLen].expr, nullptr);
  EXPECT_EQ(Line("T3")->cell[kTlLen].value, kTLineNotGiven);
}

TEST_F(TLineRun, InitialConditionsTakeUpToFourValues) {
  Read({"T1 1 0 2 0 IC=1 2 {3} Z0=50 TD=1n", "T2 1 0 2 0 Z0=50 TD=1n IC=-1 -2 -3 -4"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  TLineRec* t1 = Line("T1");
  EXPECT_EQ(t1->cell[kTlIC0].value, 1.0);
  EXPECT_EQ(t1->cell[kTlIC1].value, 2.0);
  ASSERT_NE(t1->cell[kTlIC2].expr, nullptr);
  EXPECT_EQ(EvalExp(t1->cell[kTlIC2].expr, 0, nullptr, nullptr), 3.0);
  EXPECT_EQ(t1->cell[kTlIC3].value, 0.0);
  EXPECT_EQ(t1->cell[kTlZ0].value, 50.0);  // the word that ended the list was read as the next item
  TLineRec* t2 = Line("T2");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t2->cell[kTlIC0 + i].value, -(i + 1.0));
}

// --- bad lines --------------------------------------------------------------------

TEST_F(TLineRun, BadLinesGetTheSystemsTexts) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"T1 1 0 2 0 Z0=50 TD=1n F=1G", "Incompatible with TD"},
      {"T2 1 0 2 0 Z0=50 F=1G TD=1n", "Incompatible with F"},
      {"T3 1 0 2 0 Z0=50 NL=0.5 TD=1n", "Incompatible with NL"},
      {"T4 1 0 2 0 Z0=50 TD=1n NL=0.5", "Incompatible with TD"},
      {"T5 1 0 2 0 Z0=50 R=1", "Use Z0 & TD or F/NL for ideal line"},
      {"T6 1 0 2 0 R=1 Z0=50", "Use RLGC & LEN for lossy line"},
      {"T7 1 0 2 0 R=1 L=1u G=0 C=1p", "Must specify LEN"},
      {"T8 1 0 2 0 L=1u G=0 C=1p LEN=1", "Must specify R"},
      {"T9 1 0 2 0 R=1 G=0 C=1p LEN=1", "Must specify L"},
      {"T10 1 0 2 0 R=1 L=1u C=1p LEN=1", "Must specify G"},
      {"T11 1 0 2 0 R=1 L=1u G=0 LEN=1", "Must specify C"},
      {"T12 1 0 2 0 R=1 L={s} G=0 C=1p LEN=1", "Laplace expression not allowed"},
      {"T13 1 0 2 0 Z0=50 TD=0", "TD must be positive for Ideal Transmission lines"},
      {"T14 1 0 2 0 TD=1n", "Z0 or RLGC parameters must be specified"},
      {"T15 1 0 2 0 Z0=50", "TD or F must be specified"},
      {"T16 1 0 2 0 Z0=50 F=1G LEN=1", "Use Z0 & TD or F/NL for ideal line"},
      {"T17 1 0 2 0 TLMOD LEN", "No LEN parameter specified"},
      {"T18 1 0 2 0 Z0={s} TD=1n", "Laplace expression not allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    listing_.clear();
    TearDown();
    running_ = false;
    Read({c.line});
    EXPECT_EQ(g_runFlags.errorSeen, 1);
    EXPECT_TRUE(Reports(c.message)) << listing_;
    // The record stays with what was read.
    std::string name(c.line, std::strchr(c.line, ' '));
    EXPECT_NE(Line(name.c_str()), nullptr);
  }
}

TEST_F(TLineRun, LaplaceExpressionsAreAcceptedForRAndG) {
  Read({"T1 1 0 2 0 R={sqrt(s)} L=1u G={1u*s} C=1p LEN=1"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  TLineRec* t = Line("T1");
  EXPECT_EQ(t->mode, kTlModeLossy);
  EXPECT_EQ(ExpUsesLaplace(t->cell[kTlR].expr), kExpFlagsLaplace);
  EXPECT_EQ(ExpUsesLaplace(t->cell[kTlG].expr), kExpFlagsLaplace);
}

// --- lossy set-up -------------------------------------------------------------------

TEST_F(TLineRun, LossySetupDerivesDelayImpedanceAndLoss) {
  // R=1: R/L = 1 / 250n = 4e6, a = b = 2e6, attenuation exp(-2e6 * 10n) =
  // exp(-0.02) = 0.980 < 1 - 10 * RELTOL = 0.99: lossy. R=0.1: a = b = 2e5,
  // exp(-0.002) = 0.998 > 0.99: low loss. G=1m with R=2.5: R/L = 2.5 / 250n = 1e7 and
  // G/C = 1m / 100p = 1e7 too, b = 0 < 0.001 * a: low loss although exp(-0.1) is far below 0.99.
  Read({"T1 1 0 2 0 R=1 L=250n G=0 C=100p LEN=2", "T2 1 0 2 0 R=0.1 L=250n G=0 C=100p LEN=2",
        "T3 1 0 2 0 R=2.5 L=250n G=1m C=100p LEN=2"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  struct Case {
    const char* name;
    double a, b;
    std::int32_t mode;
  };
  const Case cases[] = {{"T1", 2e6, 2e6, kTlModeLossy}, {"T2", 2e5, 2e5, kTlModeLowLoss}, {"T3", 1e7, 0, kTlModeLowLoss}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLineRec* t = Line(c.name);
    EXPECT_EQ(TLineClassify(t), kTlKindRLGC);
    EXPECT_EQ(t->mode, kTlModeLossy);
    TLineLossySetup(t);
    EXPECT_DOUBLE_EQ(t->cell[kTlTD].value, 10e-9);
    EXPECT_DOUBLE_EQ(t->cell[kTlZ0].value, 50.0);
    EXPECT_DOUBLE_EQ(t->cell[kTlAttRate].value, c.a);
    EXPECT_NEAR(t->cell[kTlDiff].value, c.b, 1e-6 * c.a);
    EXPECT_DOUBLE_EQ(t->cell[kTlAttFactor].value, std::exp(-c.a * 10e-9));
    EXPECT_EQ(t->cell[kTlTD].expr, nullptr);  // all numbers: plain values
    EXPECT_EQ(t->mode, c.mode);
    ASSERT_TRUE(t->reflection && t->through && t->combined);
  }

  // The three functions of T1 at the real s = 2e6 (= a = b):
  //   K = sqrt(s / (s + 2a)) = sqrt(1/3); E1 = exp(-TD * sqrt((s+a)^2 - b^2))
  //   = exp(-10n * sqrt(12e12)); E2 = exp(-a TD) * exp(-TD s) = exp(-0.04).
  TLineRec* t = Line("T1");
  LaplaceSValue = 2e6;
  const double k = std::sqrt(1.0 / 3.0);
  const double e1 = std::exp(-10e-9 * std::sqrt(12e12));
  const double e2 = std::exp(-0.04);
  EXPECT_NEAR(EvalExp(t->reflection, 0, nullptr, nullptr), k - 1, 1e-12);
  EXPECT_NEAR(EvalExp(t->through, 0, nullptr, nullptr), e1 - e2, 1e-12);
  EXPECT_NEAR(EvalExp(t->combined, 0, nullptr, nullptr), k * e1 - e2, 1e-12);
  // At s = j*omega the reflection term of a lossless-looking line tends to 0.
  double re = 1, im = 1;
  EvalFreqExp(t->reflection->codeLen, t->reflection->code, 1e12, t->reflection->operands, &re, &im);
  EXPECT_NEAR(re, 0, 1e-3);
  EXPECT_NEAR(im, 0, 1e-3);
}

TEST_F(TLineRun, LaplaceLossLimitsTheStepCeiling) {
  // R={s*0+1} is an expression in s, so a is one too: lim = 50 * TD *
  // RELTOL = 50 * 10n * 1m = 500p becomes the step ceiling, and a is taken
  // at f = 1 / min(500p, 1n) = 2G: a = 2e6, exp(-2e6 * 10n) = 0.980 < 0.99,
  // lossy. L=1u/3 checks that numbers joining an expression keep every
  // digit: a = R/L/2 = 1.5e6 exactly as double arithmetic gives it.
  Read({".TRAN 1n 100n", "T1 1 0 2 0 R={s*0+1} L=250n G=0 C=100p LEN=2",
        "T2 1 0 2 0 R={s*0+1} L=0.33333333333333333u G=0 C=100p LEN=2"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  TLineRec* t = Line("T1");
  TLineClassify(t);
  TLineLossySetup(t);
  EXPECT_DOUBLE_EQ(gAnalyses.tran.stepCeiling, 50 * 10e-9 * 1e-3);
  EXPECT_EQ(t->mode, kTlModeLossy);
  ASSERT_NE(t->cell[kTlAttRate].expr, nullptr);
  EXPECT_DOUBLE_EQ(t->cell[kTlAttRate].value, 2e6);  // R/L/2 = 1 / 250n / 2

  TLineRec* t2 = Line("T2");
  TLineClassify(t2);
  TLineLossySetup(t2);
  const double l = 0.33333333333333333e-6;
  EXPECT_DOUBLE_EQ(t2->cell[kTlAttRate].value, 0.5 * (1 / l));
  EXPECT_DOUBLE_EQ(t2->cell[kTlDiff].value, 0.5 * (1 / l));
  // The step ceiling only goes down.
  const double ceiling = 50 * (2 * std::sqrt(l * 100e-12)) * 1e-3;
  EXPECT_DOUBLE_EQ(gAnalyses.tran.stepCeiling, std::min(ceiling, 50 * 10e-9 * 1e-3));
}

TEST_F(TLineRun, LossySetupRefusesMissingLCOrLen) {
  // A model line with no values of its own reaches the set-up as an RLGC
  // line without L, C or LEN.
  Read({"T1 1 0 2 0 TLMOD"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  TLineRec* t = Line("T1");
  EXPECT_EQ(TLineClassify(t), kTlKindRLGC);
  bool aborted = false;
  try {
    TLineLossySetup(t);
  } catch (const SimAbort&) {
    aborted = true;
  }
  EXPECT_TRUE(aborted);
  EXPECT_NE(listing_.find("Device T1 requires L, C and LEN greater than zero."), std::string::npos) << listing_;
}

TEST_F(TLineRun, ReEvaluationFillsTheCells) {
  Read({".PARAM ZZ=75 DD=2n", "T1 1 0 2 0 Z0={ZZ} TD={DD}"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  TLineRec* t = Line("T1");
  EXPECT_EQ(t->cell[kTlZ0].value, kTLineNotGiven);  // until evaluated
  EXPECT_EQ(TLineSubstCells(&t->head), 0);
  EXPECT_EQ(t->cell[kTlZ0].value, 75.0);
  EXPECT_EQ(t->cell[kTlTD].value, 2e-9);
  EXPECT_EQ(TLineClassify(t), kTlKindZ0TD);
  EXPECT_DOUBLE_EQ(t->cell[kTlL].value, 150e-9);
}

// --- arithmetic on values that may be expressions ------------------------------------

TEST_F(TLineRun, NumbersJoinExpressionsWithoutLosingDigits) {
  Read({});
  ExpRecord* s = ExpEncodeToken("{s}", kExpFlagsLaplace);
  ASSERT_NE(s, nullptr);
  LaplaceSValue = 0;
  // Six significant digits would make this 0.333333.
  const double third = 1.0 / 3.0;
  double v = 0;
  ExpRecord* r = nullptr;
  ExprBinaryOp(kOpAdd, third, nullptr, 0, s, &v, &r);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(v, third);
  LaplaceSValue = 1e-17;
  EXPECT_EQ(EvalExp(r, 0, nullptr, nullptr), third + 1e-17);
  // The result replaces (and releases) what the result held; an operand may
  // be the result itself.
  ExprBinaryOp(kOpMul, v, r, 123456.78901234567, nullptr, &v, &r);
  EXPECT_EQ(v, (third + 1e-17) * 123456.78901234567);
  ExprUnaryOp(kOpNeg, v, r, &v, &r);
  EXPECT_EQ(v, -(third + 1e-17) * 123456.78901234567);
  ExpRelease(r);

  // Plain numbers give a plain number, evaluated as the evaluator does.
  r = nullptr;
  ExprBinaryOp(kOpDiv, 1, nullptr, 3, nullptr, &v, &r);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(v, third);
  ExprUnaryOp(kOpSqrt, 2, nullptr, &v, &r);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(v, std::sqrt(2.0));
  ExprUnaryOp(kOpExp, 1, nullptr, &v, &r);
  EXPECT_DOUBLE_EQ(v, std::exp(1.0));
  ExpRelease(s);
}

TEST(TLineCoupling, OnlyTheFirstLineOfAGroupFreesTheData) {
  auto make = [] {
    auto* d = static_cast<TLineCoupling*>(MemAlloc(sizeof(TLineCoupling)));
    d->matrices[0] = static_cast<double*>(MemAlloc(16));
    d->matrices[1] = static_cast<double*>(MemAlloc(16));
    d->blocks[0] = MemAlloc(8);
    d->blocks[1] = nullptr;
    return d;
  };
  TLineRec first{}, second{}, single{};
  TLineCoupling* shared = make();
  first.coupling = second.coupling = shared;
  first.couplingFirst = 1;
  first.couplingCount = second.couplingCount = 2;
  single.coupling = make();
  single.couplingFirst = 1;
  single.couplingCount = 1;  // coupled to no other line: left alone

  TlineCouplingFree(&second);
  EXPECT_EQ(second.coupling, shared);
  TlineCouplingFree(&single);
  EXPECT_NE(single.coupling, nullptr);
  TlineCouplingFree(&first);
  EXPECT_EQ(first.coupling, nullptr);
  TlineCouplingFree(nullptr);

  for (void* p : {static_cast<void*>(single.coupling->matrices[0]), static_cast<void*>(single.coupling->matrices[1]),
                  single.coupling->blocks[0], static_cast<void*>(single.coupling)})
    MemFree(p);
}

}  // namespace transmission_line_lines_test
}  // namespace
