// The reader under hostile input: circuit files generated at the sizes that
// once overflowed the stack or ran for hours (chains of ten thousand
// parameters or functions, built-in calls and parentheses nested thousands
// deep, functions that call the one before twice) end with a clear error or
// the right value. Each file goes through the reader driver kstv-readckt, a
// process of its own, so that a crash shows as a signal, not as a lost test
// program; the values are checked in process.
//
// Expected values are worked by hand: a chain P(k) = P(k-1) + 1 from P0 = 1
// gives P(k) = k + 1; a function chain F(k)(X) = F(k-1)(X) + 1 from
// F0(X) = X + 1 gives F(k)(0) = k + 1; a doubling chain F(k)(X) =
// F(k-1)(X) + F(k-1)(X) from F0(X) = X gives F(k)(1) = 2^k.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/testing/testdir.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_record.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/parameters.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace reader_limits_test {

// --- generators ----------------------------------------------------------------

// .PARAM P0=1, then P(k)={P(k-1)+1} up to P(n-1), and a resistor using the last.
std::string ParamChain(int n) {
  std::string text = "parameter chain\n.PARAM P0=1\n";
  for (int k = 1; k < n; ++k) text += ".PARAM P" + std::to_string(k) + "={P" + std::to_string(k - 1) + "+1}\n";
  return text + "R1 1 0 {P" + std::to_string(n - 1) + "}\nV1 1 0 1\n.END\n";
}

// .FUNC F0(X) {X+1}, then F(k)(X) {F(k-1)(X)+1}, and a parameter calling the last.
std::string FunctionChain(int n) {
  std::string text = "function chain\n.FUNC F0(X) {X+1}\n";
  for (int k = 1; k < n; ++k)
    text += ".FUNC F" + std::to_string(k) + "(X) {F" + std::to_string(k - 1) + "(X)+1}\n";
  return text + ".PARAM LAST={F" + std::to_string(n - 1) + "(0)}\nR1 1 0 {LAST}\nV1 1 0 1\n.END\n";
}

// .FUNC F0(X) {X}, then F(k)(X) {F(k-1)(X)+F(k-1)(X)} up to F(levels).
std::string DoublingChain(int levels) {
  std::string text = "doubling chain\n.FUNC F0(X) {X}\n";
  for (int k = 1; k <= levels; ++k) {
    const std::string prev = "F" + std::to_string(k - 1) + "(X)";
    text += ".FUNC F" + std::to_string(k) + "(X) {" + prev + "+" + prev + "}\n";
  }
  return text + ".PARAM TOP={F" + std::to_string(levels) + "(1)}\nR1 1 0 {TOP}\nV1 1 0 1\n.END\n";
}

// A circuit with .PARAM DEEP=<value> written over continuation lines of
// about 60 characters, and a resistor using it.
std::string ContinuedParam(const std::string& value) {
  std::string text = "nested value\n.PARAM DEEP=";
  for (std::size_t at = 0; at < value.size(); at += 60) text += (at ? "\n+ " : "") + value.substr(at, 60);
  return text + "\nR1 1 0 {DEEP}\nV1 1 0 1\n.END\n";
}

// DEEP is `open` repeated `depth` times around 1, closed by as many ")".
std::string NestedValue(const std::string& open, int depth) {
  std::string value = "{";
  for (int k = 0; k < depth; ++k) value += open;
  return ContinuedParam(value + "1" + std::string(static_cast<std::size_t>(depth), ')') + "}");
}

// DEEP is `count` minus signs before 1.
std::string SignRun(int count) {
  return ContinuedParam("{" + std::string(static_cast<std::size_t>(count), '-') + "1}");
}

// --- the reader driver ------------------------------------------------------------

struct DriverRun {
  int exitCode = -1;    // -1: killed by a signal (or not started)
  std::string dump;     // standard output
  std::string listing;
};

class ReaderLimits : public ::testing::Test {
 protected:
  DriverRun Drive(const std::string& circuit) {
    dir_.write("work/limits.cir", circuit);
    DriverRun r;
    r.exitCode = kstv::testing::RunCapture(
        {KSTV_READCKT, "-t", dir_.host("work/limits.cir"), dir_.host("work/limits.lst")}, &r.dump);
    if (dir_.exists("work/limits.lst")) r.listing = dir_.read("work/limits.lst");
    return r;
  }
  kstv::testing::TestDir dir_;
};

// A file that must end in an error: the driver ends normally (exit 1 for
// errors, 2 for an aborted run), the listing holds the message.
void ExpectRefused(const DriverRun& r, const std::string& message) {
  EXPECT_GE(r.exitCode, 1) << r.listing.substr(0, 2000);
  EXPECT_LE(r.exitCode, 2) << "driver crashed or was killed";
  EXPECT_NE(r.listing.find(message), std::string::npos) << r.listing.substr(r.listing.size() > 3000 ? r.listing.size() - 3000 : 0);
}

TEST_F(ReaderLimits, LongChainsEndWithAClearErrorNotAStackOverflow) {
  struct Case {
    const char* what;
    std::string circuit;
    const char* message;   // the start of the error line
    const char* ending;    // and its end
  } const cases[] = {
      {"10000 parameters", ParamChain(10000), "ERROR -- Parameter P", " is nested too deeply\n"},
      {"10000 functions", FunctionChain(10000), "ERROR -- Function F", " is nested too deeply\n"},
      {"built-in calls 2000 deep", NestedValue("ABS(", 2000), "ERROR -- Expression too complex", "\n"},
      {"parentheses 50000 deep (100 KB)", NestedValue("(", 50000), "ERROR -- Expression too complex", "\n"},
      {"5000 signs", SignRun(5000), "ERROR -- Expression too complex", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DriverRun r = Drive(c.circuit);
    ExpectRefused(r, c.message);
    const std::size_t at = r.listing.find(c.message);
    if (at != std::string::npos) {
      const std::size_t end = r.listing.find('\n', at);
      EXPECT_EQ(r.listing.substr(end + 1 - std::strlen(c.ending), std::strlen(c.ending)), c.ending);
    }
  }
  // Just inside the limit the deepest built-in calls read cleanly.
  const DriverRun inside = Drive(NestedValue("ABS(", 1999));
  EXPECT_EQ(inside.exitCode, 0) << inside.listing.substr(inside.listing.size() > 2000 ? inside.listing.size() - 2000 : 0);
}

// --- values in process -----------------------------------------------------------

class ReaderLimitsRun : public CircuitRunTest {
 protected:
  // Reads and resolves the parameters; false when either aborted.
  bool ReadAndResolve(const std::string& circuit) { return TryRead(circuit) && Try(ParamsResolve); }
  double Value(const char* name) {
    ParamRecord* rec = FindParamRecord(name);
    EXPECT_NE(rec, nullptr) << name;
    return rec ? rec->value : NAN;
  }
};

// A thousand nested definitions are far below the limits and evaluate.
TEST_F(ReaderLimitsRun, AThousandNestedDefinitionsEvaluate) {
  ASSERT_TRUE(ReadAndResolve(ParamChain(1000))) << listing_.substr(0, 2000);
  EXPECT_EQ(g_runFlags.errorSeen, 0);
  EXPECT_EQ(Value("P999"), 1000.0);
  ASSERT_TRUE(ReadAndResolve(FunctionChain(1000))) << listing_.substr(0, 2000);
  EXPECT_EQ(g_runFlags.errorSeen, 0);
  EXPECT_EQ(Value("LAST"), 1000.0);
  // Built-in calls and parentheses just inside the encoder's 2000 levels.
  ASSERT_TRUE(ReadAndResolve(NestedValue("ABS(", 1999))) << listing_.substr(0, 2000);
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_.substr(0, 2000);
  EXPECT_EQ(Value("DEEP"), 1.0);
  ASSERT_TRUE(ReadAndResolve(NestedValue("(", 1990))) << listing_.substr(0, 2000);
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_.substr(0, 2000);
  EXPECT_EQ(Value("DEEP"), 1.0);
  // A run of 1990 signs (each a level of its own) is -(-(...(1))) = 1.
  ASSERT_TRUE(ReadAndResolve(SignRun(1990))) << listing_.substr(0, 2000);
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_.substr(0, 2000);
  EXPECT_EQ(Value("DEEP"), 1.0);
}

// Each distinct call is evaluated once per evaluation: 2^40 calls of F0
// would never end; the value is exact in a double.
TEST_F(ReaderLimitsRun, DoublingFunctionChainEvaluatesEachCallOnce) {
  ASSERT_TRUE(ReadAndResolve(DoublingChain(40))) << listing_.substr(0, 2000);
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_.substr(0, 2000);
  EXPECT_EQ(Value("TOP"), std::ldexp(1.0, 40));
  // The same in the frequency domain (a constant body: no imaginary part).
  ParamRecord* top = FindParamRecord("TOP");
  ASSERT_NE(top, nullptr);
  double re = 0, im = 1;
  ExpRunComplex(top->expr->codeLen, top->expr->code, 0.0, 1.0, top->expr->operands, &re, &im);
  EXPECT_EQ(re, std::ldexp(1.0, 40));
  EXPECT_EQ(im, 0.0);
}

// Calls with different arguments keep their own results, also within one
// expression; a parameter change between evaluations is seen.
TEST_F(ReaderLimitsRun, KeptCallResultsFollowArgumentsAndParameters) {
  ASSERT_TRUE(ReadAndResolve("calls\n.PARAM K=10\n.FUNC G(X) {X*K}\n"
                             ".PARAM A={G(1)+G(2)+G(1)}\n.END\n"))
      << listing_;
  EXPECT_EQ(Value("A"), 40.0);
  ParamRecord* k = FindParamRecord("K");
  ParamRecord* a = FindParamRecord("A");
  ASSERT_NE(k, nullptr);
  ASSERT_NE(a, nullptr);
  k->value = 100;
  EvalGenerationAdvance();
  EXPECT_EQ(EvalExp(a->expr, 0, nullptr, nullptr), 400.0);
}

// Deep parentheses and long texts are refused or read without a rescan per
// level: a failed split is not tried again, so a text that fails only at its
// far end ends at once instead of after 2^40 attempts.
TEST_F(ReaderLimitsRun, FailingSplitsAreNotTriedAgain) {
  std::string sum = "{@";
  for (int k = 0; k < 40; ++k) sum += "+1";
  sum += "}";
  ASSERT_TRUE(TryRead("failing split\n.PARAM BAD=" + sum + "\n.END\n"));
  EXPECT_EQ(g_runFlags.errorSeen, 1);
  EXPECT_TRUE(Has("Expression - use previously defined parameters only")) << listing_;
  // The same text made valid encodes and evaluates.
  sum[1] = '1';
  ASSERT_TRUE(ReadAndResolve("valid split\n.PARAM GOOD=" + sum + "\n.END\n")) << listing_;
  EXPECT_EQ(Value("GOOD"), 41.0);
}

// A 'D' exponent reads as 'E' inside an expression, and a number beyond
// the range of a double is refused.
TEST_F(ReaderLimitsRun, NumbersInsideExpressions) {
  ASSERT_TRUE(ReadAndResolve("numbers\n.PARAM P5={1D-3} P6={2D+1-1d1} P7={1E-3}\n.END\n")) << listing_;
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_DOUBLE_EQ(Value("P5"), 1e-3);
  EXPECT_DOUBLE_EQ(Value("P6"), 10.0);
  EXPECT_DOUBLE_EQ(Value("P7"), 1e-3);
  ASSERT_TRUE(TryRead("overflow\n.PARAM BIG={1e999}\n.PARAM HUGE=1e999\n.END\n"));
  EXPECT_EQ(Count("ERROR -- Invalid number\n"), 2) << listing_;
}

}  // namespace reader_limits_test
}  // namespace
