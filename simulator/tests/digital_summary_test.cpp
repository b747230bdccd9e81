// The digital primitives of the element summary (option LIST) and the
// converters' analog nodes in the element node table (option NODE), from a
// circuit read and checked as a run does.
#include <gtest/gtest.h>

#include <string>

#include "simulator/tests/circuit_run.h"

namespace {
namespace digital_summary_test {

std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

constexpr const char* kCircuit =
    "digital summary\n"
    ".OPTIONS LIST NODE\n"
    "VPWR $G_DPWR 0 5\n"
    "VGND $G_DGND 0 0\n"
    "VREF REF 0 1\n"
    "U1 STIM(4,1111) $G_DPWR $G_DGND B3 B2 B1 B0 IO_STM\n"
    "+ 0ns 0000\n"
    "U2 INV $G_DPWR $G_DGND B0 A DLY IO_STD\n"
    "U3 NAND(8) $G_DPWR $G_DGND B3 B2 B1 B0 A B3 B2 B1 Y DLY IO_STD IO_LEVEL=2 MNTYMXDLY=3\n"
    "U5 DAC(2) $G_DPWR $G_DGND OUTP REF 0 B1 B0 DLYM IO_STD\n"
    "U9 FSTIM(2) $G_DPWR $G_DGND P Q IO_STM FILE=\"two.stm\" SIGNAMES=SP SQ\n"
    "RL OUTP 0 1k\n"
    "RL2 OUTP REF 1k\n"
    ".MODEL DLY UGATE (TPLHTY=2ns TPHLTY=3ns)\n"
    ".MODEL DLYM UDAC (TSWTY=1ns)\n"
    ".MODEL IO_STD UIO\n"
    ".MODEL IO_STM UIO\n"
    ".TRAN 1ns 10ns\n"
    ".END\n";

class DigitalSummaryTest : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    dir_.write("work/two.stm", "SP SQ\n\n0 0 1\n");
    ASSERT_EQ(Read(kCircuit), 0) << listing_;
    ASSERT_TRUE(TryCheck(0, 0, 0.0)) << listing_;
  }
};

TEST_F(DigitalSummaryTest, PrimitivesTableRowsAndNodeLines) {
  // Columns: name 11, primitive 16, timing model 9, I/O model 9, I/O level
  // 10, delay selection 10 (not for stimuli), then "%s " with nothing; the
  // nodes follow on lines indented 11 in fields of 8, a line offering
  // 80 - 11 = 69 characters: 8 fields fit (64), a ninth would take 72.
  const std::string expected =
      "**** DIGITAL PRIMITIVES\n\n"
      "NAME       PRIMITIVE       MODEL    IOMODEL  IO_LEVEL  MNTYMXDLY\n" +
      B(11) + "NODES\n" +
      "\n\nU1         STIM(4, 1111)" + B(3) + B(9) + "IO_STM   0" + B(9) + " " +
      "\n" + B(11) + "$G_DPWR $G_DGND B3      B2      B1      B0      " +
      // 48 + 22 > 69: the time step moves to a line of its own.
      "\n" + B(11) + "TIMESTEP =  0.00E+00  " +
      "\n\nU2         INV()" + B(11) + "DLY      IO_STD   0" + B(9) + "0" + B(9) + " " +
      "\n" + B(11) + "$G_DPWR $G_DGND B0      A       " +
      "\n\nU3         NAND(8)" + B(9) + "DLY      IO_STD   2" + B(9) + "3" + B(9) + " " +
      "\n" + B(11) + "$G_DPWR $G_DGND B3      B2      B1      B0      A       B3      " +
      "\n" + B(11) + "B2      B1      Y       " +
      // A converter lists its 3 analog nodes before its digital ones.
      "\n\nU5         DAC(2)" + B(10) + "DLYM     IO_STD   0" + B(9) + "0" + B(9) + " " +
      "\n" + B(11) + "$G_DPWR $G_DGND OUTP    REF     0       B1      B0      " +
      // A file stimulus names its file and its signals on lines of their own.
      "\n\nU9         FSTIM(2)" + B(8) + B(9) + "IO_STM   0" + B(9) + " " +
      "\n" + B(11) + "$G_DPWR $G_DGND P       Q       " +
      "\n" + B(11) + "FILE = two.stm " +
      "\n" + B(11) + "SIGNAMES = SP SQ \n\n";
  const std::size_t at = listing_.find("**** DIGITAL PRIMITIVES");
  ASSERT_NE(at, std::string::npos) << listing_;
  EXPECT_EQ(listing_.substr(at, expected.size()), expected) << listing_.substr(at);
}

TEST_F(DigitalSummaryTest, ConverterAnalogNodesJoinTheElementNodeTable) {
  // U5 has its output, reference and ground on OUTP, REF and 0; names are
  // listed shortest first, equal lengths alphabetically.
  EXPECT_TRUE(Has("\n0              RL         U5         VGND       VPWR       VREF\n")) << listing_;
  EXPECT_TRUE(Has("\nREF            U5         RL2        VREF\n")) << listing_;
  EXPECT_TRUE(Has("\nOUTP           RL         U5         RL2\n")) << listing_;
}

// N and O devices on plain files: their tables come before the primitives.
class InterfaceSummaryTest : public EncodedCircuitRunTest {};

TEST_F(InterfaceSummaryTest, InputAndOutputTables) {
  dir_.write("work/in.txt", "TIME S\n     1\n------\n0    0\n");
  ASSERT_EQ(Read("interface summary\n"
                 ".OPTIONS LIST\n"
                 "NS1 Y 0 VH DIN IS=1\n"
                 "NLONGER_NAME1 Y 0 VH DIN SIGNAME=S\n"
                 "OQ1 Y 0 DOUT\n"
                 "VH VH 0 5\nRY Y 0 1k\n"
                 ".MODEL DIN DINPUT (FILE=\"in.txt\" FORMAT=1 TIMESTEP=1ns\n"
                 "+ S0NAME=0 S0TSW=1ns S0RLO=10 S0RHI=1MEG S1NAME=1 S1TSW=1ns S1RLO=1MEG S1RHI=10)\n"
                 ".MODEL DOUT DOUTPUT (FILE=\"out.txt\" FORMAT=1 TIMESTEP=1ns\n"
                 "+ S0NAME=0 S0VLO=-1 S0VHI=2.5 S1NAME=1 S1VLO=2.5 S1VHI=6)\n"
                 ".TRAN 1ns 10ns\n.END\n"),
            0)
      << listing_;
  ASSERT_TRUE(TryCheck(0, 0, 0.0)) << listing_;
  // Name "%-10s " (a longer name puts the nodes on a line indented 11),
  // nodes "%7s ", model "%-10s ", then the signal name (the device name
  // without its letter unless SIGNAME gives one), the IS character (a
  // blank without one) and the file column, 0 before a header was read.
  const std::string inputs =
      "**** DIGITAL INPUTS\n\n"
      "NAME        DINPUT     LOW    HIGH MODEL     SIGNAL NAME  INITIAL STATE  COL #\n"
      "\nNS1        " + B(6) + "Y " + B(6) + "0 " + B(5) + "VH DIN" + B(8) + " S1" + B(9) + "  1" + B(12) +
      "  " + B(4) + "0"
      "\nNLONGER_NAME1 \n" + B(11) + B(6) + "Y " + B(6) + "0 " + B(5) + "VH DIN" + B(8) + " S" + B(10) +
      "  " + B(13) + "  " + B(4) + "0\n";
  const std::string outputs =
      "**** DIGITAL OUTPUTS\n\n"
      "NAME       DOUTPUT     REF MODEL     SIGNAL NAME\n"
      "\nOQ1        " + B(6) + "Y " + B(6) + "0 DOUT" + B(7) + " Q1" + B(9) + "\n";
  for (const std::string* t : {&inputs, &outputs}) {
    const std::size_t at = listing_.find(t->substr(0, 20));
    ASSERT_NE(at, std::string::npos) << listing_;
    EXPECT_EQ(listing_.substr(at, t->size()), *t) << listing_.substr(at);
  }
}

}  // namespace digital_summary_test
}  // namespace
