// Plain .PARAM arithmetic of our evaluator against ngspice, an independent
// implementation. Only expressions where the two languages agree are used:
// no power operator (it groups differently) and no rules of the power
// functions, no names that ngspice reserves. Each parameter is put on a
// voltage source in the ngspice netlist and read back with `print v(n)`
// after an operating point, 15 digits wide.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/parameters.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/ngspice_support.h"

namespace {
namespace parameters_ngspice_test {

struct Case {
  const char* name;
  const char* expr;
};

// Parameters may refer to earlier ones; both languages accept that.
const Case kCases[] = {
    {"P1", "2*3+4*5"},
    {"P2", "8/4/2"},
    {"P3", "-3*2+1"},
    {"P4", "(1+2)*3-4/8"},
    {"P5", "exp(1)"},
    {"P6", "sqrt(16)+abs(-2.5)"},
    {"P7", "P1/7+P2*P3"},
    {"P8", "sin(0.5)*cos(0.25)-atan(2)"},
    {"P9", "min(3,P4)+max(-1,P3)"},
    {"P10", "10-2-3"},
    {"P11", "1/3*3-1e-3"},
};

class ParamNgspice : public CircuitRunTest {};

TEST_F(ParamNgspice, PlainArithmeticAgrees) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");

  // Our side: the .PARAM statements read and resolved.
  std::string ours = "param cases\n";
  std::string theirs = "param cases\n";
  int n = 0;
  for (const Case& c : kCases) {
    ours += std::string(".PARAM ") + c.name + "={" + c.expr + "}\n";
    theirs += std::string(".param ") + c.name + "={" + c.expr + "}\n";
    ++n;
    theirs += "V" + std::to_string(n) + " n" + std::to_string(n) + " 0 {" + c.name + "}\n";
    theirs += "R" + std::to_string(n) + " n" + std::to_string(n) + " 0 1k\n";
  }
  ours += ".END\n";
  theirs += ".control\nset numdgt=15\nop\n";
  for (int i = 1; i <= n; ++i) theirs += "print v(n" + std::to_string(i) + ")\n";
  theirs += ".endc\n.end\n";

  ASSERT_NO_FATAL_FAILURE(OpenRun(ours));
  ASSERT_NO_THROW(BeginCircuit(&start_, &mc_));
  ASSERT_NO_THROW(ParamsResolve());

  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  for (int i = 1; i <= n; ++i) {
    const Case& c = kCases[i - 1];
    std::optional<double> want =
        kstv::testing::NgspiceValue(run.output, "v(n" + std::to_string(i) + ")");
    ASSERT_TRUE(want.has_value()) << c.name << " missing in ngspice output:\n" << run.output;
    ParamRecord* rec = FindParamRecord(c.name);
    ASSERT_NE(rec, nullptr) << c.name;
    EXPECT_NEAR(rec->value, *want, 1e-12 * std::max(1.0, std::fabs(*want)))
        << c.name << " = " << c.expr;
  }
}

TEST(NgspiceSupport, ReadersPickValues) {
  const std::string out =
      "Circuit: x\n"
      "v(n1) = 2.600000000000000e+01\r\n"
      "  RESULT 3.5 more\n"
      "RESULTX 9\n";
  EXPECT_DOUBLE_EQ(*kstv::testing::NgspiceValue(out, "V(N1)"), 26.0);
  EXPECT_FALSE(kstv::testing::NgspiceValue(out, "v(n2)").has_value());
  EXPECT_DOUBLE_EQ(*kstv::testing::NgspiceTagged(out, "RESULT"), 3.5);
  EXPECT_FALSE(kstv::testing::NgspiceTagged(out, "RESULTY").has_value());
  EXPECT_EQ(kstv::testing::NgspiceLines(out).size(), 4u);
}

}  // namespace parameters_ngspice_test
}  // namespace
