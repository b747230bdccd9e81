// Digital change-format print tables, from whole transient jobs of pure
// digital circuits (stimuli and an inverter) whose change times follow from
// the stimulus times and the gate delays.
#include <gtest/gtest.h>

#include <string>

#include "simulator/tests/circuit_run.h"

namespace {
namespace digital_print_tables_test {

// $G_DPWR/$G_DGND from sources, CLK toggling every 10 ns, DATA with a
// 1 ns glitch at 15 ns, STILL never changing, Q = NOT CLK with a rise delay
// of 2 ns and a fall delay of 3 ns.
constexpr const char* kCircuit =
    "change tables\n"
    "VPWR $G_DPWR 0 5\n"
    "VGND $G_DGND 0 0\n"
    "U1 STIM(1,1) $G_DPWR $G_DGND CLK IO_STM\n"
    "+ 0ns 0\n+ 10ns 1\n+ 20ns 0\n+ 30ns 1\n+ 40ns 0\n"
    "U2 STIM(1,1) $G_DPWR $G_DGND DATA IO_STM\n"
    "+ 0ns 1\n+ 15ns 0\n+ 16ns 1\n"
    "U3 STIM(1,1) $G_DPWR $G_DGND STILL IO_STM\n"
    "+ 0ns 1\n"
    "U4 INV $G_DPWR $G_DGND CLK Q DLY IO_STD\n"
    ".MODEL DLY UGATE (TPLHTY=2ns TPHLTY=3ns)\n"
    ".MODEL IO_STD UIO\n"
    ".MODEL IO_STM UIO\n"
    ".TRAN 1ns 50ns\n"
    ".PRINT/DGTLCHG TRAN CLK Q SP DATA\n"
    ".PRINT/DGTLCHG TRAN STILL\n"
    ".END\n";

// A heading line above the label line: two blanks, the empty 12-character
// label field, then the name characters.
std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

std::string Head(const std::string& characters) { return std::string(14, ' ') + characters + "\n"; }

class DigitalChangeTableTest : public AnalysisJobTest {
 protected:
  // The text of the listing from the n-th (from 0) occurrence of `from`
  // up to the next page title or the end.
  std::string Section(const std::string& from, int n) const {
    std::size_t at = std::string::npos, start = 0;
    for (int i = 0; i <= n; ++i) {
      at = listing_.find(from, start);
      if (at == std::string::npos) return "";
      start = at + 1;
    }
    const std::size_t end = listing_.find("**** ", at + from.size());
    return listing_.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
};

TEST_F(DigitalChangeTableTest, RowsAtEveryChangeOfTheGroupWithVerticalNames) {
  ASSERT_EQ(RunJob(kCircuit), 0) << listing_;
  // The names stand downwards, bottom aligned over their columns (DATA is
  // the tallest: 4 lines; TIME on the last); SP leaves a blank column after
  // Q. A row is "  " plus the time in 12 characters, two blanks and the
  // states. Expected rows: CLK 0/1 at 0, 10, 20, 30, 40 ns; Q follows with
  // 3 ns on its fall (13, 33) and 2 ns on its rise (22, 42); the glitch of
  // DATA (15 ns, undone at 16 ns) gives both rows; the last record of the
  // file (the final time 50 ns) always closes the table.
  const std::string expected =
      "******************************************************************************\n"
      "\n" +
      Head("   D") + Head("C  A") + Head("L  T") + "  TIME        KQ A\n" +
      "\n"
      "\n"
      "   0.000E+00  01 1\n"
      "   1.000E-08  11 1\n"
      "   1.300E-08  10 1\n"
      "   1.500E-08  10 0\n"
      "   1.600E-08  10 1\n"
      "   2.000E-08  00 1\n"
      "   2.200E-08  01 1\n"
      "   3.000E-08  11 1\n"
      "   3.300E-08  10 1\n"
      "   4.000E-08  00 1\n"
      "   4.200E-08  01 1\n"
      "   5.000E-08  01 1\n";
  const std::string first = Section("TRANSIENT ANALYSIS", 0);
  ASSERT_NE(first.find(expected), std::string::npos) << first;
}

TEST_F(DigitalChangeTableTest, AGroupThatNeverChangesGivesTheFirstAndTheLastRow) {
  ASSERT_EQ(RunJob(kCircuit), 0) << listing_;
  // The second statement is a table of its own, after the first one.
  const std::string second = Section("TRANSIENT ANALYSIS", 1);
  const std::string expected =
      Head("S") + Head("T") + Head("I") + Head("L") + "  TIME        L\n" +
      "\n"
      "\n"
      "   0.000E+00  1\n"
      "   5.000E-08  1\n";
  ASSERT_NE(second.find(expected), std::string::npos) << second;
}

// The digital variables of an analog .PRINT table are recorded nodes too
// (each gets a .ZOVAD item of its own): the row at print time T shows the
// states after every change not later than T.
TEST_F(DigitalChangeTableTest, DigitalColumnsOfATransientTableShowTheStatesAtThePrintTimes) {
  std::string text = kCircuit;
  text.replace(text.find(".TRAN 1ns 50ns"), 14, ".TRAN 10ns 50ns\n.PRINT TRAN D(CLK) D(Q)");
  ASSERT_EQ(RunJob(text), 0) << listing_;
  auto row = [](const char* time, char clk, char q) {
    return std::string(time) + "  " + clk + B(9) + "  " + q + B(9) + "\n";
  };
  // CLK rises at 10, 30 and falls at 20, 40 ns; Q falls 3 ns after a rise
  // and rises 2 ns after a fall, so at the print times it still holds.
  const std::string expected = "\n\n" + row("   0.000E+00", '0', '1') + row("   1.000E-08", '1', '1') +
                               row("   2.000E-08", '0', '0') + row("   3.000E-08", '1', '1') +
                               row("   4.000E-08", '0', '0') + row("   5.000E-08", '0', '1') + "\n\n";
  EXPECT_NE(listing_.find("  TIME        D(CLK)      D(Q)        " + expected), std::string::npos) << listing_;
}

}  // namespace digital_print_tables_test
}  // namespace
