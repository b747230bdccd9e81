// Expression evaluation: real values and their limits, derivatives, TABLE,
// LIMIT, IF, DDT/SDT history, parameters and their generation cache, user
// functions, the complex domain against independently computed values, table
// interpolation, digital gates, and the stack that must never overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace expression_evaluator_test {

namespace {


class EvalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptionsReset();
    dir_.write("work/e.cir", "* evaluation\n.END\n");
    ASSERT_EQ(RunSetup("e.cir", "e.out"), 0);
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    OptionsReset();
    SymtabInit();
    ParamsInit();
    TranTime = TranTimeRecord{};
    TranCoefficients = TranCoefficientsRecord{};
  }
  void TearDown() override {
    for (ExpRecord* e : held_) ExpRelease(e);
    ListingCaptureSet(nullptr);
    CircuitFree();
    EXPECT_EQ(RunTeardown(), 0) << "blocks not freed";
    TranTime = TranTimeRecord{};
  }
  // Encodes and keeps the record until the test ends.
  ExpRecord* Enc(const std::string& text, int flags = kExpFlagsPlain) {
    ExpRecord* e = ExpEncode(text.c_str(), flags, nullptr, nullptr, nullptr);
    EXPECT_NE(e, nullptr) << text;
    if (e) held_.push_back(e);
    return e;
  }
  ExpRecord* EncVars(const std::string& text, int* n) {
    ExpRecord* e = ExpEncode(text.c_str(), kExpFlagsSource, nullptr, n, vars_);
    EXPECT_NE(e, nullptr) << text;
    if (e) held_.push_back(e);
    return e;
  }
  double Val(const std::string& text) {
    ExpRecord* e = Enc(text);
    return e ? EvalExp(e, 0, nullptr, nullptr) : NAN;
  }
  ParamRecord* Param(const char* name, double value) {
    ParamRecord* p = AddParam(name, 'd', kParamGlobal);
    EXPECT_NE(p, nullptr);
    if (p) p->value = value;
    return p;
  }
  // Gives a defined parameter an expression it owns.
  void ParamExpr(const char* name, const char* text) {
    ParamRecord* p = AddParam(name, 'd', kParamGlobal);
    ASSERT_NE(p, nullptr);
    p->expr = ExpEncode(text, kExpFlagsPlain, nullptr, nullptr, nullptr);
    ASSERT_NE(p->expr, nullptr);
    p->ownsExpr = 1;
  }
  bool Has(const std::string& what) const { return listing_.find(what) != std::string::npos; }
  int Count(const std::string& what) const {
    int n = 0;
    for (size_t at = listing_.find(what); at != std::string::npos; at = listing_.find(what, at + 1)) ++n;
    return n;
  }

  kstv::testing::TestDir dir_;
  std::string listing_;
  std::vector<ExpRecord*> held_;
  ExpVariable vars_[kExpMaxVariables];
};

// Values worked out by hand from the operator rules (left association, 0 to
// any power is 0, powers of the magnitude, the 1e30 division limit, the
// limited logarithm and exponential, trigonometry zero beyond 1e8).
TEST_F(EvalTest, RealValuesAndLimits) {
  Param("X", 3);
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"{2*3+4*5}", 26},          {"{8/4/2}", 1},
      {"{2**3**2}", 64},          {"{-X*2}", -6},
      {"{2*-X}", -6},             {"{0**0}", 0},
      {"{0**2.5}", 0},            {"{(-8)**(1/3)}", 2},
      {"{PWR(-8,1/3)}", 2},       {"{PWRS(-8,1/3)}", -2},
      {"{PWRS(8,1/3)}", 2},       {"{1/0}", 1e30},
      {"{-1/0}", -1e30},          {"{0/0}", 0},
      {"{SIN(1e9)}", 0},          {"{COS(1e9)}", 0},
      {"{TAN(-2e8)}", 0},         {"{LOG(0)}", -705},
      {"{LOG(-5)}", -705},        {"{LOG10(1000)}", 3},
      {"{SQRT(-4)}", 2},          {"{ABS(-2.5)}", 2.5},
      {"{SGN(-3)}", -1},          {"{SGN(0)}", 0},
      {"{SGN(7)}", 1},            {"{STP(-1e-9)}", 0},
      {"{STP(0)}", 1},            {"{MIN(4,-2)}", -2},
      {"{MAX(4,-2)}", 4},         {"{ATAN2(1,-1)}", 3 * kPi / 4},
      {"{IMG(3)}", 0},            {"{P(3)}", 0},
      {"{R(3)}", 3},              {"{M(-3)}", 3},
      {"{LIMIT(7,5,1)}", 5},      {"{LIMIT(0,5,1)}", 1},
      {"{LIMIT(3,5,1)}", 3},      {"{LIMIT(-9,1,5)}", 1},
      {"{IF(X>1,1/X,0)}", 1.0 / 3}, {"{IF(X<1,1,2)}", 2},
      {"{1E-3}", 1e-3},
  };
  for (const Case& c : cases) {
    const double v = Val(c.text);
    EXPECT_NEAR(v, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.text;
  }
}

// IF evaluates both branches: 1/X at X = 0 is computed (1e30) but not taken.
TEST_F(EvalTest, IfEvaluatesBothBranches) {
  Param("X", 0);
  EXPECT_EQ(Val("{IF(X>1,1/X,0)}"), 0);
}

// Pairs are sorted by x and a repeated x keeps its first pair:
// TABLE(x, 1,10, 0,0, 1,20) is TABLE(x, 0,0, 1,10).
TEST_F(EvalTest, TableSortsPairsAndDropsRepeatedX) {
  ParamRecord* x = Param("XT", 0);
  ExpRecord* messy = Enc("{TABLE(XT,1,10,0,0,1,20)}");
  ExpRecord* clean = Enc("{TABLE(XT,0,0,1,10)}");
  const double xs[] = {-1, 0, 0.25, 0.5, 1, 3};
  const double want[] = {0, 0, 2.5, 5, 10, 10};
  for (int i = 0; i < 6; ++i) {
    x->value = xs[i];
    EvalGenerationAdvance();
    EXPECT_DOUBLE_EQ(EvalExp(messy, 0, nullptr, nullptr), want[i]) << xs[i];
    EXPECT_DOUBLE_EQ(EvalExp(clean, 0, nullptr, nullptr), want[i]) << xs[i];
  }
}

// d(V1*V2+3)/dV1 = V2 and /dV2 = V1; the values are restored after each
// perturbation. A single bare variable has derivative 1 without any run.
TEST_F(EvalTest, DerivativesByPerturbation) {
  int n = 0;
  ExpRecord* e = EncVars("{V(1)*V(2)+3}", &n);
  ASSERT_EQ(n, 2);
  double values[2] = {2, 3}, d[2] = {0, 0};
  EXPECT_DOUBLE_EQ(EvalExp(e, 2, values, d), 9);
  EXPECT_NEAR(d[0], 3, 1e-9);
  EXPECT_NEAR(d[1], 2, 1e-9);
  EXPECT_EQ(values[0], 2);
  EXPECT_EQ(values[1], 3);

  int n1 = 0;
  ExpRecord* bare = EncVars("{V(7)}", &n1);
  ASSERT_EQ(n1, 1);
  double v1[1] = {4.5}, d1[1] = {0};
  EXPECT_EQ(EvalExp(bare, 1, v1, d1), 4.5);
  EXPECT_EQ(d1[0], 1);

  // (V1**2) derivative 2*V1 within the step's error (h = |x|*RELTOL + VNTOL).
  int n2 = 0;
  ExpRecord* sq = EncVars("{V(3)**2}", &n2);
  double v2[1] = {10}, d2[1] = {0};
  EXPECT_NEAR(EvalExp(sq, 1, v2, d2), 100, 1e-9);
  EXPECT_NEAR(d2[0], 20, 20 * 2e-3);
}

// A division by a near-zero value makes the derivative unavailable: 0.
TEST_F(EvalTest, DivisionByZeroGivesNoDerivative) {
  int n = 0;
  ExpRecord* e = EncVars("{V(1)/V(2)}", &n);
  ASSERT_EQ(n, 2);
  double values[2] = {5, 0}, d[2] = {-1, -1};
  EXPECT_EQ(EvalExp(e, 2, values, d), 1e30);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(d[1], 0);
  // 0/0 clears the switch again: the derivative by the numerator is taken.
  double z[2] = {0, 0}, dz[2] = {-1, -1};
  EXPECT_EQ(EvalExp(e, 2, z, dz), 0);
  EXPECT_NE(dz[0], 0);
}

// DDT at time 0 passes its input; later it applies the step's coefficients
// to the accepted history, and a perturbed run does not disturb it.
TEST_F(EvalTest, DdtAndSdtHistory) {
  int n = 0;
  ExpRecord* ddt = EncVars("{DDT(V(1))}", &n);
  ASSERT_EQ(n, 1);
  double x[1] = {5}, d[1] = {0};
  EXPECT_EQ(EvalExp(ddt, 1, x, d), 5);  // time 0: x itself

  ExpHistoryReset();
  TranTime.time = 1e-3;
  // Backward-Euler-like coefficients with h = 1 ms: y = (x - x1) / h.
  TranCoefficients.b[0] = 1000;
  TranCoefficients.b[3] = -1000;
  x[0] = 5;
  EXPECT_DOUBLE_EQ(EvalExp(ddt, 1, x, d), 5000);  // x1 is 0 after the reset
  EXPECT_NEAR(d[0], 1000, 1e-3);
  ExpHistoryAccept();  // x1 = 5, not the perturbed 5 + h
  x[0] = 7;
  EXPECT_NEAR(EvalExp(ddt, 1, x, d), 2000, 1e-9);

  // SDT: y = a0*x + a1*y1 (trapezoid-free running sum with h = 1 ms).
  ExpRecord* sdt = Enc("{SDT(2)}");
  TranCoefficients.a[0] = 1e-3;
  TranCoefficients.a[1] = 1;
  EXPECT_DOUBLE_EQ(EvalExp(sdt, 0, nullptr, nullptr), 2e-3);
  ExpHistoryAccept();
  EXPECT_DOUBLE_EQ(EvalExp(sdt, 0, nullptr, nullptr), 4e-3);
  ExpHistoryReset();
  EXPECT_DOUBLE_EQ(EvalExp(sdt, 0, nullptr, nullptr), 2e-3);
}

TEST_F(EvalTest, HistorySlotsAreNumberedFromOne) {
  ExpHistoryFreeAll();
  const int a = ExpHistoryNew();
  const int b = ExpHistoryNew();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  ASSERT_NE(ExpHistoryFind(1), nullptr);
  EXPECT_EQ(ExpHistoryFind(3), nullptr);
}

// TIME reads the transient time; S the analysis' real Laplace value.
TEST_F(EvalTest, TimeAndS) {
  TranTime.time = 2.5e-6;
  EXPECT_DOUBLE_EQ(EvalExp(Enc("{TIME*2}", kExpFlagsSource), 0, nullptr, nullptr), 5e-6);
  LaplaceSValue = 4;
  EXPECT_DOUBLE_EQ(EvalExp(Enc("{S+1}", kExpFlagsLaplace), 0, nullptr, nullptr), 5);
  LaplaceSValue = 0;
}

// Parameter values are cached per evaluation generation.
TEST_F(EvalTest, ParameterCacheFollowsTheGeneration) {
  ParamRecord* q = Param("Q", 1);
  ParamExpr("P", "{Q*2}");
  ExpRecord* e = Enc("{P+1}");
  EXPECT_EQ(EvalExp(e, 0, nullptr, nullptr), 3);
  q->value = 5;
  EXPECT_EQ(EvalExp(e, 0, nullptr, nullptr), 3);  // cached value of P
  EvalGenerationAdvance();
  EXPECT_EQ(EvalExp(e, 0, nullptr, nullptr), 11);
}

// A defines itself through B: the run ends at the first evaluation.
TEST_F(EvalTest, ParameterUsedToDefineItselfEndsTheRun) {
  ParamExpr("A", "{B+1}");
  ParamExpr("B", "{A*2}");
  ExpRecord* e = Enc("{A}");
  EXPECT_THROW(EvalExp(e, 0, nullptr, nullptr), SimAbort);
  EXPECT_TRUE(Has("Parameter A is used to define itself")) << listing_;
}

TEST_F(EvalTest, TextResults) {
  EXPECT_STREQ(EvalExpText(Enc("{TEXTINT(2.6)}", kExpFlagsText)), "3");
  EXPECT_STREQ(EvalExpText(Enc("{\"ab\"+\"cd\"}", kExpFlagsText)), "abcd");
  EXPECT_STREQ(EvalExpText(Enc("{\"n\"+TEXTINT(-0.2)}", kExpFlagsText)), "n0");
}

TEST_F(EvalTest, BooleanResults) {
  EXPECT_EQ(EvalExpBool(Enc("{TRUE&FALSE}", kExpBoolean)), 0);
  EXPECT_EQ(EvalExpBool(Enc("{TRUE|FALSE}", kExpBoolean)), 1);
  EXPECT_EQ(EvalExpBool(Enc("{~FALSE}", kExpBoolean)), 1);
  EXPECT_EQ(EvalExpBool(Enc("{2>=2}", kExpBoolean)), 1);
  EXPECT_EQ(EvalExpBool(Enc("{2!=2}", kExpBoolean)), 0);
}

// Digital gates through expressions and directly: the tables' entries, and
// an X from two definite inputs that the timing cannot settle.
TEST_F(EvalTest, DigitalGates) {
  DigStateRecord out{};
  EvalExpState(&out, Enc("{'1&'0}", kExpDigital));
  EXPECT_EQ(out.word & 7, 0u);
  EvalExpState(&out, Enc("{'1|'X}", kExpDigital));
  EXPECT_EQ(out.word & 7, 1u);
  EvalExpState(&out, Enc("{~'R}", kExpDigital));
  EXPECT_EQ(out.word & 7, 4u);  // not of rising is falling
  EvalExpState(&out, Enc("{'1^'1}", kExpDigital));
  EXPECT_EQ(out.word & 7, 0u);
  EXPECT_EQ(EvalExpBool(Enc("{'R=='R}", kExpBoolean)), 1);

  // R & F: mask 8|16 = 24 gives X; no resolution, the holder was 0, so the
  // result rises with ambiguity code 3 and the combined bit.
  DigStateRecord r{3, 0, 0, 0, nullptr, nullptr};
  DigStateRecord f{4, 0, 0, 0, nullptr, nullptr};
  DigStateRecord holder{};
  DigOpEval(&r, &f, &kDigGateAnd, &holder);
  EXPECT_EQ(holder.word, 3u | (3u << 16) | (1u << 19));
  // The holder had state 0 before: recorded as the state before the change.
  EXPECT_EQ(holder.prevState, 0);
}

// CHANGED(n, t): t in ticks is t * DIGFREQ + 0.5 rounded down (1e10 per
// second by default: 1 ns is 10 ticks); the constant states changed at 0.
TEST_F(EvalTest, ChangedAndTransitionWords) {
  ExpRecord* any = Enc("{CHANGED('1,1e-9)}", kExpBoolean);
  ExpRecord* rise = Enc("{CHANGED_LH('1,1e-9)}", kExpBoolean);
  ExpRecord* fall = Enc("{CHANGED_HL('1,1e-9)}", kExpBoolean);
  DigTimeRecord.time = 10;
  EXPECT_EQ(EvalExpBool(any), 1);
  EXPECT_EQ(EvalExpBool(rise), 1);
  EXPECT_EQ(EvalExpBool(fall), 0);
  DigTimeRecord.time = 11;
  EXPECT_EQ(EvalExpBool(any), 0);

  ExpRecord* lh = Enc("{TRN_LH}", kExpBoolean);
  ExpRecord* z = Enc("{TRN_$Z}", kExpBoolean);
  DigTransitionWord = 1u << 11;
  EXPECT_EQ(EvalExpBool(lh), 0);
  EXPECT_EQ(EvalExpBool(z), 1);
  DigTransitionWord = 1;
  EXPECT_EQ(EvalExpBool(lh), 1);
  DigTransitionWord = 0;
  DigTimeRecord = DigTimeRecordT{};
}

TEST_F(EvalTest, ChangedTickOverflowEndsTheRun) {
  ExpRecord* e = Enc("{CHANGED('1,1e6)}", kExpBoolean);
  EXPECT_THROW(EvalExpBool(e), SimAbort);
  EXPECT_TRUE(Has("Seconds to ticks conversion overflow in CHANGED(), value=1000000.000000"))
      << listing_;
}

TEST_F(EvalTest, DelayTriple) {
  const ExpDelaySlot* d = EvalExpDelay(Enc("{DELAY(1n,2n,3n)}", kExpDelay));
  EXPECT_FLOAT_EQ(d[0].value, 1e-9f);
  EXPECT_FLOAT_EQ(d[1].value, 2e-9f);
  EXPECT_FLOAT_EQ(d[2].value, 3e-9f);
  EXPECT_EQ(d[1].expr, nullptr);

  // CASE: the delay of the first true condition, else the last argument.
  struct {
    const char* text;
    float typical;
  } cases[] = {
      {"{CASE(TRUE,DELAY(1n,2n,3n),DELAY(4n,5n,6n))}", 2e-9f},
      {"{CASE(FALSE,DELAY(1n,2n,3n),DELAY(4n,5n,6n))}", 5e-9f},
      {"{CASE(FALSE,DELAY(1n,2n,3n),TRUE,DELAY(4n,5n,6n),DELAY(7n,8n,9n))}", 5e-9f},
      {"{CASE(FALSE,DELAY(1n,2n,3n),2>3,DELAY(4n,5n,6n),DELAY(7n,8n,9n))}", 8e-9f},
      {"{CASE(TRUE,DELAY(1n,2n,3n),TRUE,DELAY(4n,5n,6n),DELAY(7n,8n,9n))}", 2e-9f},
  };
  for (const auto& c : cases) {
    const ExpDelaySlot* r = EvalExpDelay(Enc(c.text, kExpDelay));
    EXPECT_FLOAT_EQ(r[1].value, c.typical) << c.text;
  }
}

TEST_F(EvalTest, TextParameterUsedToDefineItselfEndsTheRun) {
  ParamRecord* t = AddParam("T1", 'd', kParamTextGlobal);
  ASSERT_NE(t, nullptr);
  t->expr = ExpEncode("{T1+\"x\"}", kExpFlagsText, nullptr, nullptr, nullptr);
  ASSERT_NE(t->expr, nullptr);
  t->ownsExpr = 1;
  EXPECT_THROW(EvalExpText(Enc("{T1}", kExpFlagsText)), SimAbort);
  EXPECT_TRUE(Has("Text parameter T1 is used to define itself")) << listing_;
}

// The evaluation stack grows for an expression deeper than 80 cells; no
// write ever lands past its end, even for a code whose recorded depth is
// wrong.
TEST_F(EvalTest, DeepExpressionsNeverOverflowTheStack) {
  std::string text;
  const int depth = 300;
  for (int i = 0; i < depth; ++i) text += "1+(";
  text += "1";
  for (int i = 0; i < depth; ++i) text += ")";
  ExpRecord* e = Enc("{" + text + "}");
  ASSERT_NE(e, nullptr);
  EXPECT_GT(e->stackDepth, 80);
  EXPECT_EQ(EvalStackBound(e->codeLen, e->code), e->stackDepth);
  EXPECT_EQ(EvalExp(e, 0, nullptr, nullptr), depth + 1);

  // The same code with a recorded depth far too small still evaluates, from
  // freshly made stacks of 80 cells.
  e->stackDepth = 1;
  EvalStacksFree();
  EXPECT_EQ(EvalExp(e, 0, nullptr, nullptr), depth + 1);

  // Complex machine too.
  EvalStacksFree();
  double re = 0, im = 0;
  ExpRunComplex(e->codeLen, e->code, 0, 1, e->operands, &re, &im);
  EXPECT_EQ(re, depth + 1);
  EXPECT_EQ(im, 0);

  // Nested inside a parameter that is itself evaluated deep in a stack.
  ParamRecord* p = AddParam("DEEP", 'd', kParamGlobal);
  ASSERT_NE(p, nullptr);
  p->expr = ExpEncode(("{" + text + "}").c_str(), kExpFlagsPlain, nullptr, nullptr, nullptr);
  p->ownsExpr = 1;
  std::string outer;
  for (int i = 0; i < 100; ++i) outer += "1+(";
  outer += "DEEP";
  for (int i = 0; i < 100; ++i) outer += ")";
  EXPECT_EQ(Val("{" + outer + "}"), depth + 1 + 100);
}

// The bound agrees with the encoder's depth on ordinary expressions.
TEST_F(EvalTest, StackBoundAgreesWithTheEncoder) {
  Param("W", 1);
  const char* texts[] = {"{2*3+4*5}", "{TABLE(W,0,0,1,10)}", "{LIMIT(W,5,1)*MAX(W,2)}",
                         "{IF(W>1,1/W,0)}", "{-W**2+SQRT(ABS(W))}"};
  for (const char* t : texts) {
    ExpRecord* e = Enc(t);
    EXPECT_EQ(EvalStackBound(e->codeLen, e->code), e->stackDepth) << t;
  }
}

TEST_F(EvalTest, UnknownOpcodeEndsTheRun) {
  ExpWord code[] = {-500, kOpEnd};
  EXPECT_THROW(ExpRun(0, code, nullptr, nullptr), SimAbort);
  EXPECT_TRUE(Has("INTERNAL ERROR -- Invalid opcode -500")) << listing_;
}

// The only test that makes a value beyond 1e60, so the once-per-process
// warning is still due when it runs. e^705 is the ceiling of the exponential.
TEST_F(EvalTest, OutOfRangeIsReportedOncePerProcess) {
  EXPECT_DOUBLE_EQ(Val("{EXP(1000)}"), 1.505253833063194e306);  // e^705, Python math.exp(705)
  Val("{EXP(900)}");
  EXPECT_EQ(Count("WARNING -- Expression evaluation out of range"), 1) << listing_;
}

// Complex values against Python's cmath. Computed with
//   /usr/bin/python3 -c 'import cmath; print(cmath.sin(complex(0.3,0.4)))'
// and likewise for every row (z**w, abs, phase in degrees, 1/z, z*z).
struct CxCase {
  const char* text;
  double x, y;     // s
  double re, im;   // expected
};
const CxCase kCxCases[] = {
    {"EXP(S)", 0.3, 0.4, 1.2433022950695027, 0.52565977919697882},
    {"EXP(S)", 1.5, -2.0, -1.8650407290090891, -4.0751883394911834},
    {"EXP(S)", -2.0, 0.5, 0.11876788457694579, 0.064883191057865414},
    {"LOG(S)", 0.3, 0.4, -0.69314718055994529, 0.9272952180016123},
    {"LOG(S)", 1.5, -2.0, 0.91629073187415511, -0.92729521800161219},
    {"LOG(S)", -2.0, 0.5, 0.72345949146816269, 2.8966139904629289},
    {"LOG10(S)", 0.3, 0.4, -0.30102999566398114, 0.40271919627337316},
    {"LOG10(S)", 1.5, -2.0, 0.3979400086720376, -0.4027191962733731},
    {"LOG10(S)", -2.0, 0.5, 0.31419446502515574, 1.2579834722618084},
    {"SQRT(S)", 0.3, 0.4, 0.63245553203367588, 0.31622776601683794},
    {"SQRT(S)", 1.5, -2.0, 1.4142135623730951, -0.70710678118654746},
    {"SQRT(S)", -2.0, 0.5, 0.17543205637629383, 1.425053124063947},
    {"SIN(S)", 0.3, 0.4, 0.31947873074156474, 0.3924066848326388},
    {"SIN(S)", 1.5, -2.0, 3.7527713404792982, -0.25655395609048182},
    {"SIN(S)", -2.0, 0.5, -1.0253473885839877, -0.21685216292078974},
    {"COS(S)", 0.3, 0.4, 1.0327878842028413, -0.12138561220787392},
    {"COS(S)", 1.5, -2.0, 0.26612719531354573, 3.6177750739401375},
    {"COS(S)", -2.0, 0.5, -0.46925797822905341, 0.473830620416407},
    {"TAN(S)", 0.3, 0.4, 0.26107368184166302, 0.41063347084255636},
    {"TAN(S)", 1.5, -2.0, 0.0053620609220030573, -1.0369202821001851},
    {"TAN(S)", -2.0, 0.5, 0.85087812114493788, 1.3212865837711916},
    {"SINH(S)", 0.3, 0.4, 0.28048176417647541, 0.40707399132344868},
    {"SINH(S)", 1.5, -2.0, -0.88609290936253138, -2.1390400099806768},
    {"SINH(S)", -2.0, 0.5, -3.1828694483371494, 1.8036926955321817},
    {"COSH(S)", 0.3, 0.4, 0.96282053089302722, 0.11858578787353008},
    {"COSH(S)", 1.5, -2.0, -0.97894781964655775, -1.9361483295105071},
    {"COSH(S)", -2.0, 0.5, 3.3016373329140944, -1.7388095044743164},
    {"TANH(S)", 0.3, 0.4, 0.3382547432654715, 0.38113207427244283},
    {"TANH(S)", 1.5, -2.0, 1.0641443991765369, 0.080391015310168193},
    {"TANH(S)", -2.0, 0.5, -0.97994084996173803, 0.030215987322877582},
    {"ATAN(S)", 0.3, 0.4, 0.33737047111177632, 0.37908687234202215},
    {"ATAN(S)", 1.5, -2.0, 1.311223269671635, -0.31042828307719578},
    {"ATAN(S)", -2.0, 0.5, -1.1265564408348223, 0.096415620202996169},
    {"ASIN(S)", 0.3, 0.4, 0.28062956229180586, 0.40511233717803091},
    {"ASIN(S)", 1.5, -2.0, 0.60651151819975468, -1.6224941488715938},
    {"ASIN(S)", -2.0, 0.5, -1.2930420702371825, 1.3618009008578458},
    {"ACOS(S)", 0.3, 0.4, 1.2901667645030908, -0.40511233717803091},
    {"ACOS(S)", 1.5, -2.0, 0.96428480859514198, 1.6224941488715938},
    {"ACOS(S)", -2.0, 0.5, 2.8638383970320791, -1.3618009008578458},
    {"S**S", 0.3, 0.4, 0.56053551605111407, 0.00052112619460333715},
    {"S**S", 1.5, -2.0, -0.61661249668840257, 0.050633419306460162},
    {"S**S", -2.0, 0.5, 0.036418052496098578, 0.041597185802258178},
    {"PWR(S,2.5)", 0.3, 0.4, -0.12016655108639844, 0.12965338406690352},
    {"PWR(S,2.5)", 1.5, -2.0, -6.7175144212721998, -7.2478445071621147},
    {"PWR(S,2.5)", -2.0, 0.5, 3.5079764595390008, 4.9930851024872105},
    {"1/S", 0.3, 0.4, 1.1999999999999997, -1.6000000000000001},
    {"1/S", 1.5, -2.0, 0.23999999999999999, 0.32000000000000001},
    {"1/S", -2.0, 0.5, -0.47058823529411764, -0.11764705882352941},
    {"DDT(S)", 0.3, 0.4, -0.070000000000000034, 0.23999999999999999},
    {"DDT(S)", 1.5, -2.0, -1.75, -6},
    {"DDT(S)", -2.0, 0.5, 3.75, -2},
    {"S*S-S+3", 0.3, 0.4, 2.6299999999999999, -0.16000000000000003},
    {"S*S-S+3", 1.5, -2.0, -0.25, -4},
    {"S*S-S+3", -2.0, 0.5, 8.75, -2.5},
    {"M(S)", 0.3, 0.4, 0.5, 0},
    {"M(S)", 1.5, -2.0, 2.5, 0},
    {"M(S)", -2.0, 0.5, 2.0615528128088303, 0},
    {"P(S)", 0.3, 0.4, 53.130102354155987, 0},
    {"P(S)", 1.5, -2.0, -53.13010235415598, 0},
    {"P(S)", -2.0, 0.5, 165.96375653207352, 0},
    {"R(S)", 0.3, 0.4, 0.29999999999999999, 0},
    {"R(S)", 1.5, -2.0, 1.5, 0},
    {"IMG(S)", 0.3, 0.4, 0.40000000000000002, 0},
    {"IMG(S)", 1.5, -2.0, -2, 0},
};

TEST_F(EvalTest, ComplexFunctionsMatchCmath) {
  for (const CxCase& c : kCxCases) {
    ExpRecord* e = Enc(std::string("{") + c.text + "}", kExpFlagsLaplace);
    ASSERT_NE(e, nullptr) << c.text;
    double re = NAN, im = NAN;
    ExpRunComplex(e->codeLen, e->code, c.x, c.y, e->operands, &re, &im);
    // Divisions are regularized with 100*PIVTOL = 1e-11.
    const double tol = 1e-9 * std::max(1.0, std::hypot(c.re, c.im));
    EXPECT_NEAR(re, c.re, tol) << c.text << " at " << c.x << "," << c.y;
    EXPECT_NEAR(im, c.im, tol) << c.text << " at " << c.x << "," << c.y;
  }
}

// At s = j2*pi*f; a negative frequency gives the conjugate.
TEST_F(EvalTest, FrequencyEvaluation) {
  ExpRecord* e = Enc("{1/(1+S*1e-3)}", kExpFlagsLaplace);
  const double f = 1000 / (2 * kPi);  // omega*tau = 1: (1 - j)/2
  double re = 0, im = 0;
  EvalFreqExp(e->codeLen, e->code, f, e->operands, &re, &im);
  EXPECT_NEAR(re, 0.5, 1e-9);
  EXPECT_NEAR(im, -0.5, 1e-9);
  EvalFreqExp(e->codeLen, e->code, -f, e->operands, &re, &im);
  EXPECT_NEAR(im, 0.5, 1e-9);
}

// A parameter that uses S is evaluated in the complex domain at the same s.
TEST_F(EvalTest, LaplaceParameterIsComplex) {
  ParamRecord* p = AddParam("H", 'd', kParamGlobal);
  ASSERT_NE(p, nullptr);
  p->expr = ExpEncode("{S*2}", kExpFlagsLaplace, nullptr, nullptr, nullptr);
  ASSERT_NE(p->expr, nullptr);
  p->ownsExpr = 1;
  ExpRecord* e = Enc("{H+1}", kExpFlagsLaplace);
  double re = 0, im = 0;
  ExpRunComplex(e->codeLen, e->code, 0, 3, e->operands, &re, &im);
  EXPECT_DOUBLE_EQ(re, 1);
  EXPECT_DOUBLE_EQ(im, 6);
}

TEST_F(EvalTest, LimitInTheFrequencyDomainEndsTheRun) {
  ExpRecord* e = Enc("{LIMIT(S,0,1)}", kExpFlagsLaplace);
  double re = 0, im = 0;
  EXPECT_THROW(ExpRunComplex(e->codeLen, e->code, 0, 1, e->operands, &re, &im), SimAbort);
  EXPECT_TRUE(Has("LIMIT() is not available for complex expressions")) << listing_;
}

TEST_F(EvalTest, TableInTheFrequencyDomainEndsTheRun) {
  ExpRecord* e = Enc("{TABLE(S,0,0,1,1)}", kExpFlagsLaplace);
  double re = 0, im = 0;
  EXPECT_THROW(ExpRunComplex(e->codeLen, e->code, 0, 1, e->operands, &re, &im), SimAbort);
  EXPECT_TRUE(Has("TABLE() is not available for complex expressions")) << listing_;
}

TEST_F(EvalTest, OtherFunctionsInTheFrequencyDomainEndTheRun) {
  ExpRecord* e = Enc("{MIN(S,1)}", kExpFlagsLaplace);
  double re = 0, im = 0;
  EXPECT_THROW(ExpRunComplex(e->codeLen, e->code, 0, 1, e->operands, &re, &im), SimAbort);
  EXPECT_TRUE(Has("MIN is not available for complex expressions")) << listing_;
}

}  // namespace

// Table interpolation, without and with a hint; needs no run.
TEST(TableLookupTest, SearchesAndHints) {
  const double t[] = {0, 0, 10, 1, 10, 20, 2, 30, 40, 4, 30, 0};  // rows of (x, a, b)
  double v[2], s[2];
  int hint = kTableNoHint, ex = 0;
  EXPECT_EQ(TableLookup(t, 4, 3, &hint, 0, &ex, 1.5, v, s), 1);
  EXPECT_DOUBLE_EQ(v[0], 20);
  EXPECT_DOUBLE_EQ(v[1], 30);
  EXPECT_DOUBLE_EQ(s[0], 20);
  EXPECT_DOUBLE_EQ(s[1], 20);
  EXPECT_EQ(hint, 1);

  // Below the table: first row, slopes 0, hint -stride.
  hint = kTableNoHint;
  EXPECT_EQ(TableLookup(t, 4, 3, &hint, 0, &ex, -1, v, s), 0);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(hint, -3);
  // Above: last row.
  hint = kTableNoHint;
  EXPECT_EQ(TableLookup(t, 4, 3, &hint, 0, &ex, 9, v, s), 0);
  EXPECT_EQ(v[0], 30);
  EXPECT_EQ(v[1], 0);

  // With a hint: walks from row 0 to the pair (2, 4).
  hint = 0;
  EXPECT_EQ(TableLookup(t, 4, 3, &hint, 10, &ex, 3, v, s), 1);
  EXPECT_EQ(ex, 0);
  EXPECT_EQ(hint, 2);
  EXPECT_DOUBLE_EQ(v[0], 30);  // 30 + (30-30)*0.5
  EXPECT_DOUBLE_EQ(v[1], 20);  // 40 + (0-40)*0.5
  // Step limit 1 from row 0 towards x = 3: stops at row 1 and extends the
  // pair (1, 2) linearly: a = 10 + 20*(3-1)/(2-1) = 50.
  hint = 0;
  EXPECT_EQ(TableLookup(t, 4, 3, &hint, 1, &ex, 3, v, s), 1);
  EXPECT_EQ(ex, 1);
  EXPECT_DOUBLE_EQ(v[0], 50);

  // One row: that row.
  hint = kTableNoHint;
  EXPECT_EQ(TableLookup(t, 1, 3, &hint, 0, &ex, 5, v, s), 0);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 10);
}

// Rows (f, dB, degrees). Between rows the dB value follows log f: at the
// geometric mean of 10 and 1000 Hz (100 Hz) it is the mean of 0 and -40 dB,
// i.e. -20 dB = 0.1; the phase follows f linearly: -90*(100-10)/990 degrees.
TEST(FreqTableTest, LogInterpolationAndEnds) {
  const double rows[] = {10, 0, 0, 1000, -40, -90};
  double re = 0, im = 0;
  FreqTableValue(rows, 2, nullptr, 1, &re, &im);  // below: the first row
  EXPECT_DOUBLE_EQ(re, 1);
  EXPECT_DOUBLE_EQ(im, 0);
  FreqTableValue(rows, 2, nullptr, 1e6, &re, &im);  // above: the last row
  EXPECT_NEAR(re, 0, 1e-12);
  EXPECT_NEAR(im, -0.01, 1e-12);
  int hint = kTableNoHint;
  FreqTableValue(rows, 2, &hint, 100, &re, &im);
  const double ph = -90.0 * 90 / 990 * kPi / 180;
  EXPECT_NEAR(re, 0.1 * std::cos(ph), 1e-12);
  EXPECT_NEAR(im, 0.1 * std::sin(ph), 1e-12);
}

}  // namespace expression_evaluator_test
}  // namespace
