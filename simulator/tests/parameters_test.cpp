// Parameters, text parameters and user functions: the PARAM / TEXT / FUNC
// readers, declaration and reference records, the fall-back of local names
// to global ones, resolution and evaluation after reading, and the errors.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
#include "simulator/tests/circuit_run.h"

namespace {
namespace parameters_test {

namespace {

class ParamsRun : public CircuitRunTest {
 protected:
  // Reads the circuit (title line first); false when the reading aborted.
  bool Read(const std::string& circuit) { return TryRead(circuit); }
  // The step of the circuit checks that resolves the parameters; false when
  // it aborted the run.
  bool Resolve() { return Try(ParamsResolve); }
  void AfterTeardown() override { EXPECT_EQ(gParams.list, nullptr); }
  double Value(const char* name) {
    ParamRecord* rec = FindParamRecord(name);
    EXPECT_NE(rec, nullptr) << name;
    return rec ? rec->value : NAN;
  }
};

TEST_F(ParamsRun, BuiltInNamesAreDefinedAtTheStartOfEachCircuit) {
  ASSERT_TRUE(Read("builtins\n.END\n"));
  for (const char* name : {"TIME", "S", "TRUE", "FALSE", "TRN_LH", "TRN_$Z", "'0", "'F", " TEMP", " VT", "TEMP",
                           "VT", "GMIN"}) {
    ParamRecord* rec = FindParamRecord(name);
    ASSERT_NE(rec, nullptr) << name;
    EXPECT_EQ(rec->type, kParamGlobal) << name;
    EXPECT_EQ(rec->symbol->mark, ST_MARK_DEFINED) << name;
    EXPECT_EQ(rec->symbol->value, rec) << name;
    EXPECT_EQ(rec->self, rec) << name;
  }
  EXPECT_EQ(gParams.temp, FindParamRecord("temp"));
  EXPECT_EQ(gParams.vt, FindParamRecord("VT"));
  EXPECT_EQ(gParams.gmin->value, gOptions.gmin);
  EXPECT_EQ(FindParamRecord("EXP"), nullptr);  // callable names are not parameters
  EXPECT_EQ(g_runFlags.errorSeen, 0);
}

// Values worked out by hand and checked with Python 3. Where the two
// languages share a form (+ - * / with the usual precedence, SQRT, ABS, MIN,
// MAX, scale suffixes) ngspice's .param gives the same value. These are this
// language's own rules, not ngspice's: ** associates to the left (2**3**2 is
// (2**3)**2 = 64, Python gives 512); a leading sign is never a split point
// (-2**2 is (-2)**2 = 4, Python gives -4); PWR takes the base by its
// magnitude ((-8)**(1/3) = 8**(1/3) = 2) and PWRS gives it back its sign
// (-2); 0**0 is 0; division by 0 gives 1e30 with the sign of the left side;
// LIMIT sorts its bounds.
TEST_F(ParamsRun, ParamArithmeticAfterReading) {
  ASSERT_TRUE(Read("arith\n"
                   ".PARAM A=1K B={A*2}\n"
                   ".PARAM P1={2*3+4*5} P2={8/4/2} P3={2**3**2} P4={(-8)**(1/3)}\n"
                   ".PARAM P5={PWRS(-8,1/3)} P6={A*(1+2M)} P7={SQRT(16)+ABS(-3)}\n"
                   "+ P8={MAX(1,2)*MIN(3,4)} P9={10-4-3} P10={-2**2} P11={2*-3}\n"
                   ".PARAM P12={0**0} P13={1/0} P14={LIMIT(7,5,1)} P15={B/A+P2}\n"
                   ".PARAM 2X=3.3u\n"
                   ".END\n"));
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_EQ(Value("A"), 1000.0);
  ParamRecord* b = FindParamRecord("B");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->expr, nullptr);   // kept as an expression that refers to A
  EXPECT_EQ(b->ownsExpr, 1);
  EXPECT_NEAR(Value("2X"), 3.3e-6, 1e-20);
  ASSERT_TRUE(Resolve()) << listing_;
  struct Case {
    const char* name;
    double value;
  } const cases[] = {
      {"B", 2000},    {"P1", 26},   {"P2", 1},     {"P3", 64},  {"P4", 2},
      {"P5", -2},     {"P6", 1002}, {"P7", 7},     {"P8", 6},   {"P9", 3},
      {"P10", 4},     {"P11", -6},  {"P12", 0},    {"P13", 1e30},
      {"P14", 5},     {"P15", 3},
  };
  for (const Case& c : cases) EXPECT_NEAR(Value(c.name), c.value, std::abs(c.value) * 1e-12) << c.name;
}

TEST_F(ParamsRun, ParameterThatRefersToItselfEndsTheRun) {
  ASSERT_TRUE(Read("self\n.PARAM A={A+1}\n.END\n"));
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;  // found only when evaluated
  EXPECT_FALSE(Resolve());
  EXPECT_TRUE(Has("ERROR -- Parameter A is used to define itself\n")) << listing_;
  EXPECT_TRUE(Has("ABORTING SIMULATION")) << listing_;
}

TEST_F(ParamsRun, TwoParametersDefinedByEachOtherEndTheRun) {
  ASSERT_TRUE(Read("cycle\n.PARAM A={B*2}\n.PARAM B={A/2}\n.END\n"));
  EXPECT_FALSE(Resolve());
  EXPECT_EQ(Count("is used to define itself"), 1) << listing_;
  EXPECT_TRUE(Has("ERROR -- Parameter A is used to define itself\n") ||
              Has("ERROR -- Parameter B is used to define itself\n"))
      << listing_;
}

TEST_F(ParamsRun, TextParameters) {
  ASSERT_TRUE(Read("texts\n.TEXT T=\"abc\" U={\"x\"+T}\n.TEXT E=\"\"\n.END\n"));
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  ParamRecord* t = FindParamRecord("T");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->type, kParamTextGlobal);
  EXPECT_STREQ(t->text, "abc");
  ParamRecord* u = FindParamRecord("U");
  ASSERT_NE(u, nullptr);
  EXPECT_STREQ(u->text, "");  // the text of an expression comes with resolution
  EXPECT_STREQ(FindParamRecord("E")->text, "");
  ASSERT_TRUE(Resolve()) << listing_;
  EXPECT_STREQ(u->text, "xabc");
}

TEST_F(ParamsRun, StatementErrors) {
  struct Case {
    const char* line;
    const char* message;
  } const cases[] = {
      {".PARAM A.B=1", "ERROR -- Param name\n"},
      {".PARAM", "ERROR -- No params specified\n"},
      {".PARAM A", "ERROR -- Missing value for param\n"},
      {".PARAM A=X1", "ERROR -- Invalid number\n"},
      {".PARAM A={2*}", "ERROR -- Expression - use previously defined parameters only\n"},
      {".TEXT T-1=\"a\"", "ERROR -- Text name\n"},
      {".TEXT", "ERROR -- No Text parameters specified\n"},
      {".TEXT T", "ERROR -- Missing value for Text\n"},
      {".TEXT T={\"a\"+}", "ERROR -- Missing or invalid expression\n"},
      {".FUNC", "ERROR -- Expected name after \".func\"\n"},
      {".FUNC 1F(x) {x}", "ERROR -- Bad characters in func name\n"},
      {".FUNC F x", "ERROR -- Missing or mismatched ()\n"},
      {".FUNC F-G(x) {x}", "ERROR -- Illegal name for func\n"},
      {".FUNC exp(x) {x}", "ERROR -- Attempt to redefine builtin name\n"},
      {".FUNC F(,x) {x}", "ERROR -- Missing argument after ','\n"},
      {".FUNC F(a,b,c,d,e,f,g,h,i,j,k) {a}", "ERROR -- No more than 10 args allowed\n"},
      {".FUNC F(x)", "ERROR -- No .FUNC definition\n"},
      {".FUNC F(x) {x%2}", "ERROR -- Character '%' not allowed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TearDown();
    listing_.clear();
    running_ = aborted_ = false;
    ASSERT_TRUE(Read(std::string("errors\n") + c.line + "\n.END\n"));
    EXPECT_TRUE(Has(c.message)) << listing_;
    EXPECT_EQ(g_runFlags.errorSeen, 1);
  }
}

TEST_F(ParamsRun, PairsBeforeAnErrorStayDefined) {
  ASSERT_TRUE(Read("partial\n.PARAM A=1 B.C=2 D=3\n.END\n"));
  EXPECT_EQ(Count("ERROR --"), 1) << listing_;
  EXPECT_EQ(Value("A"), 1.0);
  EXPECT_EQ(FindParamRecord("D"), nullptr);
}

TEST_F(ParamsRun, PredefinedAndRepeatedNamesEndTheRun) {
  EXPECT_FALSE(Read("reserved\n.PARAM TIME=1\n.END\n"));
  EXPECT_TRUE(Has("Name TIME is defined more than once\n")) << listing_;
}

TEST_F(ParamsRun, SecondDefinitionEndsTheRun) {
  EXPECT_FALSE(Read("twice\n.PARAM A=1\n.TEXT A=\"x\"\n.END\n"));
  EXPECT_TRUE(Has("Name A is defined more than once\n")) << listing_;
}

TEST_F(ParamsRun, NumericAndTextUseOfOneNameIsABadExpression) {
  ASSERT_TRUE(Read("clash\n.PARAM P=1\n.TEXT Q={P}\n.TEXT T=\"a\"\n.PARAM R={T*2}\n.END\n"));
  EXPECT_EQ(Count("ERROR -- Bad expression\n"), 2) << listing_;
  EXPECT_TRUE(Has(" P is used as TEXT here, but used as a PARAM elsewhere.\n")) << listing_;
  EXPECT_TRUE(Has(" T is used as a PARAM here, but used as TEXT elsewhere.\n")) << listing_;
}

TEST_F(ParamsRun, UndefinedParameterIsReportedAfterReading) {
  ASSERT_TRUE(Read("undef\n.PARAM B={C+1}\n.END\n"));
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;  // C may still come later
  Resolve();
  EXPECT_TRUE(Has("Undefined parameter: C")) << listing_;
  EXPECT_EQ(g_runFlags.errorSeen, 1);
}

TEST_F(ParamsRun, UserFunctions) {
  ASSERT_TRUE(Read("funcs\n"
                   ".FUNC F(x) {x*x}\n"
                   ".FUNC F2(A, b) {a*10+B}\n"      // arguments compared without case; blanks allowed
                   ".PARAM P={F(3)} Q={F2(1,2)} R={F(F(2))+H(1)}\n"
                   ".FUNC H(y) y+100\n"             // a forward reference made by R's call
                   ".END\n"));
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_TRUE(Has("WARNING -- Preferred usage places {} around .FUNC body\n")) << listing_;
  ParamRecord* f2 = FindParamRecord("F2");
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->argCount, 2);
  EXPECT_EQ(f2->isFunction, 1);
  ASSERT_TRUE(Resolve()) << listing_;
  EXPECT_DOUBLE_EQ(Value("P"), 9);
  EXPECT_DOUBLE_EQ(Value("Q"), 12);
  EXPECT_DOUBLE_EQ(Value("R"), 16 + 101);
}

TEST_F(ParamsRun, FunctionCallErrors) {
  ASSERT_TRUE(Read("calls\n"
                   ".FUNC G(a,b) {a-b}\n"
                   ".PARAM Q={G(1)}\n"
                   ".PARAM W={H(2)}\n"
                   ".FUNC H(x,y) {x+y}\n"
                   ".END\n"));
  EXPECT_TRUE(Has("ERROR -- Invalid number of arguments to function")) << listing_;
  EXPECT_TRUE(Has("ERROR -- Argument list does not agree with previous instance\n")) << listing_;
}

// A formal argument named like a scale suffix captures it: 2k becomes
// 2(%0), which is no expression.
TEST_F(ParamsRun, FormalArgumentCapturesAScaleSuffix) {
  ASSERT_TRUE(Read("capture\n.FUNC F(k) {2k}\n.FUNC G(m) {2K}\n.PARAM P={G(5)}\n.END\n"));
  EXPECT_EQ(Count("ERROR -- Missing or invalid expression\n"), 1) << listing_;
  ParamRecord* f = FindParamRecord("F");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->expr, nullptr);
  // G's argument m leaves the K suffix alone. (The error above keeps the
  // checks from evaluating, so P's expression is evaluated here.)
  ParamRecord* p = FindParamRecord("P");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->expr, nullptr);
  EXPECT_DOUBLE_EQ(EvalExp(p->expr, 0, nullptr, nullptr), 2000);
}

// Names inside a subcircuit instance are stored under the instance path and
// fall back to the global name when they are never defined there. The
// expansion itself belongs to the subcircuit module; here the instance path
// is set as the expansion sets it.
TEST_F(ParamsRun, LocalNamesFallBackToGlobalOnes) {
  ASSERT_TRUE(Read("local\n.PARAM W=1\n.TEXT T=\"g\"\n.END\n"));
  gSymtab.prefix = "X1.";
  ExpRecord* e1 = ExpEncode("{W*3}", kExpFlagsPlain, nullptr, nullptr, nullptr);
  ExpRecord* t1 = ExpEncode("{T}", kExpFlagsText, nullptr, nullptr, nullptr);
  gSymtab.prefix = "X2.";
  ParamRecord* local = AddParam("W", ST_MARK_DEFINED, kParamLocal);
  ASSERT_NE(local, nullptr);
  local->value = 2;
  ExpRecord* e2 = ExpEncode("{W*3}", kExpFlagsPlain, nullptr, nullptr, nullptr);
  EXPECT_EQ(FindParam("W"), local);  // the local definition hides the global one
  gSymtab.prefix = "X1.X3.";
  EXPECT_EQ(FindParam("W"), FindParamRecord("W"));  // no X1.X3.W yet: the global one
  ExpRecord* e3 = ExpEncode("{W*3}", kExpFlagsPlain, nullptr, nullptr, nullptr);
  gSymtab.prefix.clear();
  ASSERT_NE(e1, nullptr);
  ASSERT_NE(t1, nullptr);
  ASSERT_NE(e2, nullptr);
  ASSERT_NE(e3, nullptr);
  ParamRecord* x1w = FindParamRecord("X1.W");
  ASSERT_NE(x1w, nullptr);
  EXPECT_EQ(x1w->type, kParamRef);
  EXPECT_EQ(x1w->symbol->mark, ST_MARK_REFERENCED);

  ASSERT_TRUE(Resolve()) << listing_;
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_EQ(x1w->symbol->mark, ST_MARK_DEFINED);
  EXPECT_EQ(Value("X1.W"), 1.0);
  EXPECT_EQ(Value("X1.X3.W"), 1.0);  // the global W, not X1.W
  EXPECT_STREQ(FindParamRecord("X1.T")->text, "g");
  EXPECT_DOUBLE_EQ(EvalExp(e1, 0, nullptr, nullptr), 3);
  EXPECT_DOUBLE_EQ(EvalExp(e2, 0, nullptr, nullptr), 6);
  for (ExpRecord* e : {e1, t1, e2, e3}) ExpRelease(e);
}

TEST_F(ParamsRun, SweptGlobalParameterStartsAtTheSweepStart) {
  ASSERT_TRUE(Read("swept\n.PARAM RV=1 D={RV*2}\n.END\n"));
  SweepRec& s = gAnalyses.dc.sweep[0];
  s.type = 1;
  s.varKind = kSweepGlobalParam;
  s.name = "rv";
  s.start = 5;
  ASSERT_TRUE(Resolve()) << listing_;
  EXPECT_EQ(Value("RV"), 5.0);
  EXPECT_EQ(Value("D"), 10.0);
  gAnalyses = AnalysisRecords();
}

TEST(ParamNames, ScanNameSkipsLeadingNonNameCharacters) {
  char name[16];
  const char* text = "2x_1$+y";
  EXPECT_EQ(ScanName(name, sizeof name, text, text + 7), 1);
  EXPECT_STREQ(name, "x_1$");
  EXPECT_EQ(ScanName(name, sizeof name, text, text + 1), 0);
  EXPECT_TRUE(IsNameStart('$') && IsNameStart('_') && IsNameStart('q'));
  EXPECT_FALSE(IsNameStart('1') || IsNameStart('.'));
  EXPECT_TRUE(IsNameChar('7'));
}

}  // namespace

namespace {

// The circuit checks resolve the parameters: a self-referring one ends the
// run there, after a clean reading.
TEST_F(ParamsRun, CircuitChecksResolveParameters) {
  ASSERT_TRUE(Read("checks\nR1 1 0 {RV}\nV1 1 0 1\n.PARAM RV={RV*2}\n.END\n"));
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  TryCheck(0, 0, 0);
  EXPECT_TRUE(aborted_);
  EXPECT_TRUE(Has("ERROR -- Parameter RV is used to define itself\n")) << listing_;
}

}  // namespace

}  // namespace parameters_test
}  // namespace
