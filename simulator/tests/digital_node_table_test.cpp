// The digital element node table of the listing (option NODE), read from
// whole jobs. Rows are worked out by hand: the node name fills 16
// characters, each "device:pin" entry takes 15-character columns (one when
// shorter than 15, else length / 15 + 1), a line holds 5 columns at WIDTH 80
// (the name's included) and 10 otherwise, continuation lines are indented by
// 15 blanks. A node's ring lists its inputs newest first, then its drivers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/tests/circuit_run.h"

namespace {
namespace digital_node_table_test {

class DigNodeTableJob : public AnalysisJobTest {
 protected:
  // The listing's table section ("" when there is none).
  std::string Table(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"VPWR $G_DPWR 0 5", "VGND $G_DGND 0 0", ".MODEL IO UIO",
                                    ".MODEL DLY UGATE (TPLHTY=2ns TPHLTY=3ns)", ".MODEL DLY3 UTGATE",
                                    ".TRAN 1n 20n"};
    all.insert(all.end(), lines.begin(), lines.end());
    EXPECT_EQ(RunJob(CircuitText("node table", all)), 0) << listing_;
    const std::size_t at = listing_.find("DIGITAL ELEMENT NODE TABLE");
    if (at == std::string::npos) return "";
    const std::size_t end = listing_.find("\f", at);
    return listing_.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
};

const std::vector<std::string> kFanOut = {
    "U0 STIM(1,1) $G_DPWR $G_DGND X IO 0ns 0 10ns 1",
    "U1 INV $G_DPWR $G_DGND X Y1 DLY IO",
    "U2 INV $G_DPWR $G_DGND X Y2 DLY IO",
    "U3 INV $G_DPWR $G_DGND X Y3 DLY IO",
    "ULONGDEVICENAME4 INV $G_DPWR $G_DGND X Y4 DLY IO",
    "U5 BUF3A(3) $G_DPWR $G_DGND X Y1 Y2 X Q1 Q2 Q3 DLY3 IO",
    "U6 PINDLY(1,0,0) $G_DPWR $G_DGND Y3 P IO PINDLY: P = {DELAY(-1,1ns,-1)}",
};

TEST_F(DigNodeTableJob, RowsColumnsAndPinNames) {
  struct Case {
    const char* name;
    const char* options;
    std::vector<std::string> rows;  // whole rows, each from a line start
  };
  const Case cases[] = {
      // X: the 20-character entry takes two columns and still fits; the
      // line is then full and the rest continues indented.
      {"width 80",
       ".OPTIONS NODE",
       {"\nX               U5:ENABLE      U5:IN1         ULONGDEVICENAME4:IN1\n"
        "               U3:IN1         U2:IN1         U1:IN1         U0:OUT1\n",
        "\nQ3              U5:OUT3\n",
        "\nY2              U5:IN3         U2:OUT1\n",
        // A pin delay without enable or reference pins: its output is OUT1.
        "\nP               U6:OUT1\n",
        "\nY3              U6:IN1         U3:OUT1\n"}},
      // Ten columns: the whole fan-out on one line, the long entry padded to
      // its two columns.
      {"width 132",
       ".OPTIONS NODE WIDTH=132",
       {"\nX               U5:ENABLE      U5:IN1         ULONGDEVICENAME4:IN1          U3:IN1         U2:IN1"
        "         U1:IN1         U0:OUT1\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = kFanOut;
    lines.push_back(c.options);
    const std::string table = Table(lines);
    ASSERT_FALSE(table.empty()) << listing_;
    for (const std::string& row : c.rows) EXPECT_NE(table.find(row), std::string::npos) << row << "\n" << table;
  }
}

// A name of 16 characters or more is followed by a line end and the entries
// start indented.
TEST_F(DigNodeTableJob, LongNodeNameGetsItsOwnLine) {
  const std::string table = Table({"U0 STIM(1,1) $G_DPWR $G_DGND ABCDEFGHIJKLMNOP IO 0ns 0",
                                   "U1 INV $G_DPWR $G_DGND ABCDEFGHIJKLMNOP ABCDEFGHIJKLMNO DLY IO",
                                   ".OPTIONS NODE"});
  EXPECT_NE(table.find("\nABCDEFGHIJKLMNOP\n               U1:IN1         U0:OUT1\n"), std::string::npos) << table;
  EXPECT_NE(table.find("\nABCDEFGHIJKLMNO U1:OUT1\n"), std::string::npos) << table;
}

// Without digital nodes there is no table, not even its title; without the
// option NODE neither.
TEST_F(DigNodeTableJob, NoTableWithoutDigitalNodesOrTheOption) {
  EXPECT_EQ(Table({"R1 $G_DPWR 0 1k", ".OPTIONS NODE"}), "");
  EXPECT_NE(listing_.find("ELEMENT NODE TABLE"), std::string::npos) << listing_;
  EXPECT_EQ(Table({"U1 INV $G_DPWR $G_DGND A B DLY IO", "U0 STIM(1,1) $G_DPWR $G_DGND A IO 0ns 0"}), "");
}

}  // namespace digital_node_table_test
}  // namespace
