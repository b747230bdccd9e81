// The logic tables and bus arithmetic of digital trace programs, checked
// against Icarus Verilog (the 0, 1, X, Z cells) and Python's integers (the
// unsigned 32-bit arithmetic).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "plot/model/digital_program.h"

namespace {
namespace digital_logic_test {

using kstv::testing::FindTool;
using kstv::testing::RunCapture;

// Prints, for every pair of 0 1 x z, the pair and its AND, OR and XOR, and
// for every value its NOT.
constexpr char kTruthTables[] = R"(module truth;
  reg a, b;
  integer i, j;
  initial begin
    for (i = 0; i < 4; i = i + 1)
      for (j = 0; j < 4; j = j + 1) begin
        a = i == 0 ? 1'b0 : i == 1 ? 1'b1 : i == 2 ? 1'bx : 1'bz;
        b = j == 0 ? 1'b0 : j == 1 ? 1'b1 : j == 2 ? 1'bx : 1'bz;
        $display("%b%b %b %b %b", a, b, a & b, a | b, a ^ b);
      end
    for (i = 0; i < 4; i = i + 1) begin
      a = i == 0 ? 1'b0 : i == 1 ? 1'b1 : i == 2 ? 1'bx : 1'bz;
      $display("%b %b", a, ~a);
    end
  end
endmodule
)";

std::int32_t StateOf(char c) {
  switch (c) {
    case '0': return kState0;
    case '1': return kState1;
    case 'z': return kStateZ;
    default: return kStateX;
  }
}

TEST(DigitalLogic, ZeroOneXZCellsEqualIcarusVerilog) {
  KSTV_REQUIRE_TOOL(!FindTool("iverilog").empty() && !FindTool("vvp").empty(), "Icarus Verilog (iverilog)");
  kstv::testing::TestDir dir;
  dir.write("work/truth.v", kTruthTables);
  std::string out;
  ASSERT_EQ(RunCapture({FindTool("iverilog"), "-o", dir.host("work/truth.vvp"), dir.host("work/truth.v")}, &out), 0)
      << out;
  ASSERT_EQ(RunCapture({FindTool("vvp"), "-n", dir.host("work/truth.vvp")}, &out), 0) << out;
  std::istringstream lines(out);
  std::string line;
  int pairs = 0, nots = 0;
  while (std::getline(lines, line)) {
    if (line.size() == 8 && line[2] == ' ') {
      const std::int32_t a = StateOf(line[0]), b = StateOf(line[1]);
      EXPECT_EQ(DigitalAnd(a, b), StateOf(line[3])) << line;
      EXPECT_EQ(DigitalOr(a, b), StateOf(line[5])) << line;
      EXPECT_EQ(DigitalXor(a, b), StateOf(line[7])) << line;
      ++pairs;
    } else if (line.size() == 3 && line[1] == ' ') {
      EXPECT_EQ(DigitalNot(StateOf(line[0])), StateOf(line[2])) << line;
      ++nots;
    }
  }
  EXPECT_EQ(pairs, 16);
  EXPECT_EQ(nots, 4);
}

TEST(DigitalLogic, RisingAndFallingCellsAndTheErrorFlag) {
  EXPECT_EQ(DigitalAnd(kStateX, kStateF), kStateF);
  EXPECT_EQ(DigitalAnd(kStateR, kStateX), kStateX);
  EXPECT_EQ(DigitalXor(kState1, kStateR), kStateF);
  EXPECT_EQ(DigitalAnd(kState1, kStateR), kStateR);
  EXPECT_EQ(DigitalOr(kStateR, kStateF), kStateX);
  EXPECT_EQ(DigitalNot(kStateR), kStateF);
  EXPECT_EQ(DigitalNot(kStateF | kStateErrorFlag), kStateR | kStateErrorFlag);
  EXPECT_EQ(DigitalAnd(kState0 | kStateErrorFlag, kState1), kState0 | kStateErrorFlag);
}

// Bus logic works bit by bit; NOT keeps X and turns Z into X.
TEST(DigitalLogic, BusesWorkBitByBit) {
  // {R 1 Z} AND {1 F X}: R&1 = R, 1&F = F, Z&X = X.
  const std::int32_t sources[] = {kStateR, kState1, kStateZ, kState1, kStateF, kStateX};
  const std::int32_t andProgram[] = {0, 1, 2, kWordMakeBus, 3, 3, 4, 5, kWordMakeBus, 3, kWordAnd, kWordEnd};
  DigitalValue v = DigitalProgramRun(andProgram, sources);
  ASSERT_TRUE(v.isBus);
  EXPECT_EQ(v.bus.width, 3);
  EXPECT_EQ(DigitalBusBit(v.bus, 2), kStateR);
  EXPECT_EQ(DigitalBusBit(v.bus, 1), kStateF);
  EXPECT_EQ(DigitalBusBit(v.bus, 0), kStateX);
  const std::int32_t notProgram[] = {0, 1, 2, kWordMakeBus, 3, kWordNot, kWordEnd};
  v = DigitalProgramRun(notProgram, sources);
  EXPECT_EQ(DigitalBusBit(v.bus, 2), kStateF);
  EXPECT_EQ(DigitalBusBit(v.bus, 1), kState0);
  EXPECT_EQ(DigitalBusBit(v.bus, 0), kStateX);
  // All Z is the bus value Z; any X, R, F or Z bit makes it X.
  const std::int32_t zz[] = {kStateZ, kStateZ};
  const std::int32_t pair[] = {0, 1, kWordMakeBus, 2, kWordEnd};
  EXPECT_EQ(DigitalBusKind(DigitalProgramRun(pair, zz).bus), kStateZ);
  EXPECT_EQ(DigitalBusKind(DigitalProgramRun(pair, sources).bus), kStateX);
  std::int32_t state = -1;
  DigitalBus bus{};
  EXPECT_EQ(DigitalProgramEvaluate(pair, zz, &state, &bus), 2);
  const std::int32_t single[] = {0, kWordEnd};
  EXPECT_EQ(DigitalProgramEvaluate(single, sources, &state, &bus), 1);
  EXPECT_EQ(state, kStateR);
}

// A constant program: a (width wa) op b (width wb).
std::vector<std::int32_t> Constants(std::uint32_t a, int wa, std::int32_t op, std::uint32_t b, int wb) {
  std::vector<std::int32_t> p;
  for (auto [value, width] : {std::pair{a, wa}, std::pair{b, wb}}) {
    p.push_back(kWordBusConstant);
    p.push_back(width);
    if (width > 16) p.push_back(static_cast<std::int32_t>(value >> 16));
    p.push_back(static_cast<std::int32_t>(value & 0xFFFF));
  }
  p.push_back(op);
  p.push_back(kWordEnd);
  return p;
}

TEST(DigitalLogic, BusArithmeticEqualsUnsigned32BitArithmeticInPython) {
  KSTV_REQUIRE_TOOL(!FindTool("python3").empty(), "python3");
  struct Sum {
    std::uint32_t a;
    int wa;
    std::int32_t op;
    std::uint32_t b;
    int wb;
  };
  const std::vector<Sum> sums = {
      {15, 4, kWordAdd, 1, 1},           {0, 1, kWordSubtract, 1, 1},         {200, 8, kWordDivide, 0, 1},
      {0, 1, kWordDivide, 0, 1},         {0xFFFFFFFF, 32, kWordAdd, 2, 2},    {0x10000, 17, kWordMultiply, 0x10000, 17},
      {1000, 10, kWordDivide, 7, 3},     {65535, 16, kWordMultiply, 65535, 16}, {255, 8, kWordAdd, 1, 1},
      {5, 3, kWordSubtract, 3, 2},       {123456789, 27, kWordMultiply, 3, 2},
  };
  const std::map<std::int32_t, const char*> ops = {
      {kWordAdd, "+"}, {kWordSubtract, "-"}, {kWordMultiply, "*"}, {kWordDivide, "/"}};
  // Python: the result of the unsigned 32-bit operation (division by zero
  // all ones, zero divided by anything zero) and the width that holds it,
  // at least the wider operand's.
  std::string script =
      "import sys\n"
      "for line in open(sys.argv[1]):\n"
      "    a, wa, op, b, wb = line.split()\n"
      "    a, wa, b, wb = int(a), int(wa), int(b), int(wb)\n"
      "    if op == '/':\n"
      "        r = 0 if a == 0 else (0xFFFFFFFF if b == 0 else a // b)\n"
      "    else:\n"
      "        r = {'+': a + b, '-': a - b, '*': a * b}[op] & 0xFFFFFFFF\n"
      "    print(r, max(wa, wb, r.bit_length()))\n";
  std::string input;
  for (const Sum& s : sums)
    input += std::to_string(s.a) + " " + std::to_string(s.wa) + " " + ops.at(s.op) + " " + std::to_string(s.b) +
             " " + std::to_string(s.wb) + "\n";
  kstv::testing::TestDir dir;
  dir.write("work/sums.py", script);
  dir.write("work/sums.txt", input);
  std::string out;
  ASSERT_EQ(RunCapture({FindTool("python3"), dir.host("work/sums.py"), dir.host("work/sums.txt")}, &out), 0)
      << out;
  std::istringstream lines(out);
  for (const Sum& s : sums) {
    unsigned long long value = 0;
    int width = 0;
    ASSERT_TRUE(lines >> value >> width) << out;
    const DigitalValue v = DigitalProgramRun(Constants(s.a, s.wa, s.op, s.b, s.wb).data(), nullptr);
    ASSERT_TRUE(v.isBus);
    EXPECT_EQ(v.bus.level, value) << s.a << ops.at(s.op) << s.b;
    EXPECT_EQ(v.bus.width, width) << s.a << ops.at(s.op) << s.b;
    EXPECT_EQ(v.bus.nonBinary, 0u);
  }
  // The cases named: 15 + 1 is 16 in 5 bits, 0 - 1 is 4294967295 in 32, a
  // division by zero all ones.
  EXPECT_EQ(DigitalProgramRun(Constants(15, 4, kWordAdd, 1, 1).data(), nullptr).bus.width, 5);
  EXPECT_EQ(DigitalProgramRun(Constants(0, 1, kWordSubtract, 1, 1).data(), nullptr).bus.level, 4294967295u);
  EXPECT_EQ(DigitalProgramRun(Constants(200, 8, kWordDivide, 0, 1).data(), nullptr).bus.level, 0xFFFFFFFFu);
}

// Any bit that is not 0 or 1 makes the whole result X over the wider width.
TEST(DigitalLogic, ArithmeticOverUnknownBitsIsAllX) {
  const std::int32_t sources[] = {kState1, kStateZ};
  const std::int32_t program[] = {0, 1, kWordMakeBus, 2, kWordBusConstant, 4, 3, kWordAdd, kWordEnd};
  const DigitalValue v = DigitalProgramRun(program, sources);
  EXPECT_EQ(v.bus.width, 4);
  EXPECT_EQ(v.bus.nonBinary, 0xFu);
  EXPECT_EQ(v.bus.xOrZ, 0xFu);
  EXPECT_EQ(v.bus.level, 0u);
  EXPECT_EQ(DigitalBusKind(v.bus), kStateX);
}

}  // namespace digital_logic_test
}  // namespace
