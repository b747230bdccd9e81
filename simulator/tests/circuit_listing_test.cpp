// Element node table (option NODE) and element summary (option LIST),
// written by the circuit checks of a whole read. Expected texts are built
// from the column layout: name "%-10s ", nodes "%7s ", model column of 11
// characters, values " d.ddE+dd " (10 characters); node table rows are a
// 15-character node column and 11-character name slots.
#include <gtest/gtest.h>

#include <string>

#include "simulator/output/circuit_listing.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace circuit_listing_test {

// The count is cast to size_t, so it must not be negative: a negative n would turn into a huge
// length and the string constructor would throw. The callers pass fixed column widths between 9
// and 47.
std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Each test puts its circuit through one read and one check, then looks for exact pieces of text
// in the captured listing. Freeing the run and checking for leaked blocks is left to the base
// fixture's TearDown.
class DisplayTest : public CircuitRunTest {
 protected:
  // Reads and checks the circuit; the listing from the section title on.
  std::string Section(const std::string& statements, const std::string& title) {
    // EXPECT is used because gtest's ASSERT macros need a void function and this one returns a
    // string. An abort during the read is not caught here: SimAbort leaves Section and ends the
    // test.
    EXPECT_EQ(ReadTitled("display test", statements), 0) << listing_;
    // The tables are written by the circuit checks, so this must come after the read and before
    // the search. Unlike the read, an abort here is caught by Try and shows up as false.
    EXPECT_TRUE(TryCheck(0, 0, 0)) << listing_;
    // Finds the first place the title occurs. OpenRun keeps the earlier listing text, so a second
    // call in the same test with the same title would return the section of the first circuit.
    const size_t at = listing_.find(title);
    if (at == std::string::npos) return "";
    return listing_.substr(at);
  }
};

// Works on the list functions alone, without a run. The order checked here is the one the node
// table rows below depend on: length first, then letters without regard to case.
TEST(NameListTest, ShortestFirstCaseBlindStable) {
  // Length decides before spelling: R1 has 2 characters and C10 has 3, so R1 comes first although
  // R follows C in the alphabet.
  EXPECT_LT(NameListCompare("R1", "C10"), 0);
  EXPECT_LT(NameListCompare("C10", "XAMP1.Q3"), 0);
  EXPECT_EQ(NameListCompare("rA", "Ra"), 0);
  EXPECT_LT(NameListCompare("RA", "rb"), 0);
  // The list starts as a null head, and insertion gets the address of that head because a new name
  // may have to become the first entry.
  NameListEntry* list = nullptr;
  // The two names are equal to the comparison but differ in case, so their order of insertion can
  // still be read from the finished list.
  const char* first = "rx";
  const char* second = "RX";
  // The insertion order makes names land at the front, in the middle and behind an equal one:
  // XAMP1.Q3; then rx before it; C10 between them; RX after rx but before C10; and R1 at the
  // front, ahead of rx.
  for (const char* n : {"XAMP1.Q3", first, "C10", second, "R1"}) ASSERT_TRUE(NameListInsert(&list, n));
  std::string order;
  const NameListEntry* e = list;
  for (; e; e = e->next) order += std::string(e->name) + ",";
  // '1' | 0x20 is below 'x': R1 first.
  EXPECT_EQ(order, "R1,rx,RX,C10,XAMP1.Q3,");
  // Equal names keep their order of insertion.
  EXPECT_EQ(list->next->name, first);
  EXPECT_EQ(list->next->next->name, second);
  // Freeing also takes the address of the head, since it has to set the caller's pointer to null
  // as well as release the entries.
  NameListFree(&list);
  EXPECT_EQ(list, nullptr);
}

// Ground collects V1, C10 and RM, each through its second node. The listed order RM, V1, C10
// differs from the order of the statements, so the row shows the sorting as well as the
// membership.
TEST_F(DisplayTest, NodeTableRows) {
  const std::string s = Section(".OPTIONS NODE\n"
                                "V1 IN 0 1\n"
                                "R1 IN OUT 1K\n"
                                "C10 OUT 0 1U\n"
                                "RSELF OUT OUT 1K\n"
                                "RL OUT VERYLONGNODENAME1 1K\n"
                                "RM VERYLONGNODENAME1 0 1K\n",
                                "ELEMENT NODE TABLE");
  // Stops the test with the whole listing in the message. The searches below print just the
  // section, which would say little if the table had not been written.
  ASSERT_FALSE(s.empty()) << listing_;
  // Ground first; shortest names first; RSELF twice on OUT; a node name of
  // 15 or more characters puts the device names on a line indented 15.
  EXPECT_NE(s.find("\n0              RM         V1         C10\n"
                   "\nIN             R1         V1\n"),
            std::string::npos)
      << s;
  // A device is listed once for each terminal on the node, so RSELF, with both ends on OUT, takes
  // two slots. The five names end within 15 + 5 * 11 = 70 characters and need no second line.
  EXPECT_NE(s.find("\nOUT            R1         RL         C10        RSELF      RSELF\n"), std::string::npos) << s;
  // The node name has 17 characters and overruns the 15-character column. The names therefore
  // start on the next line, at the same column as in the other rows.
  EXPECT_NE(s.find("\nVERYLONGNODENAME1\n" + Spaces(15) + "RL         RM\n"), std::string::npos) << s;
}

// The slot count follows from (80 - 15) / 11 = 5 whole slots. A 14-character name overruns one
// 11-character slot and so uses 22 characters.
TEST_F(DisplayTest, NodeTableWrapsAtWidth) {
  // WIDTH 80: five slots a line. A 14-character name takes two slots, so
  // after three short names it fills the line and the next long one wraps.
  const std::string s = Section(".OPTIONS NODE\n"
                                "V1 A 0 1\n"
                                "R1 A B 1\nR2 A B 1\nR3 A B 1\nR4 A B 1\nR5 A B 1\nR6 A B 1\nR7 A B 1\n"
                                "RA C B 1\nRB C B 1\nRC C B 1\n"
                                "RABCDEFGHIJKLM C B 1\nRABCDEFGHIJKLN C 0 1\n",
                                "ELEMENT NODE TABLE");
  ASSERT_FALSE(s.empty()) << listing_;
  // Node A has eight devices: five fill the first line and three go to the second. V1 is as long
  // as the resistor names and sorts after them by its letter, though its statement comes first.
  EXPECT_NE(s.find("\nA              R1         R2         R3         R4         R5\n" + Spaces(15) +
                   "R6         R7         V1\n"),
            std::string::npos)
      << s;
  // Slots used on the first line are 3 * 1 + 2 = 5. The two long names differ in their last letter
  // alone, which puts the one ending in M before the one ending in N.
  EXPECT_NE(s.find("\nC              RA         RB         RC         RABCDEFGHIJKLM\n" + Spaces(15) +
                   "RABCDEFGHIJKLN\n"),
            std::string::npos)
      << s;
}

// At this width (132 - 15) / 11 gives 10 whole slots. The seven devices on A stay on one line,
// where WIDTH 80 would break the row after the fifth.
TEST_F(DisplayTest, NodeTableWidth132TakesTenSlots) {
  const std::string s = Section(".OPTIONS NODE WIDTH=132\n"
                                "V1 A 0 1\n"
                                "R1 A 0 1\nR2 A 0 1\nR3 A 0 1\nR4 A 0 1\nR5 A 0 1\nR6 A 0 1\n",
                                "ELEMENT NODE TABLE");
  ASSERT_FALSE(s.empty()) << listing_;
  EXPECT_NE(s.find("\nA              R1         R2         R3         R4         R5         R6         V1\n"),
            std::string::npos)
      << s;
}

// Q1 leaves its substrate out and Q2 names ground for it. If a grounded substrate counted as a
// terminal, both would appear twice in the ground row, as RSELF does on OUT in NodeTableRows.
TEST_F(DisplayTest, NodeTableBjtSubstrateOnGroundIsNoTerminal) {
  const std::string s = Section(".OPTIONS NODE\n"
                                "V1 C 0 5\nVB B 0 0.7\n"
                                "Q1 C B 0 QM\n"
                                "Q2 C B 0 0 QM\n"
                                "Q3 C B E 5 QM\nRE E 0 1\nRS 5 0 1\n"
                                ".MODEL QM NPN\n",
                                "ELEMENT NODE TABLE");
  ASSERT_FALSE(s.empty()) << listing_;
  // Q1 and Q2 are on ground through their emitters only; Q3 on 5 by its substrate.
  EXPECT_NE(s.find("\n0              Q1         Q2         RE         RS         V1\n" + Spaces(15) + "VB\n"),
            std::string::npos)
      << s;
  // A substrate on a node other than ground does count. Without this row, a table that dropped
  // substrates altogether would still pass the ground check above.
  EXPECT_NE(s.find("\n5              Q3         RS\n"), std::string::npos) << s;
}

// The circuit gives neither NODE nor LIST, so neither heading may appear. Has searches the whole
// listing, which makes the text returned by Section unnecessary here.
TEST_F(DisplayTest, NoNodeTableWithoutOption) {
  Section("V1 A 0 1\nR1 A 0 1\n", "");
  EXPECT_FALSE(Has("ELEMENT NODE TABLE"));
  EXPECT_FALSE(Has("CIRCUIT ELEMENT SUMMARY"));
}

TEST_F(DisplayTest, SummaryPassiveRows) {
  const std::string s = Section(".OPTIONS LIST\n"
                                "V1 IN 0 1\n"
                                "R1 IN OUT 1K\n"
                                "R2 IN OUT 2K TC=0.01,0.002\n"
                                "RLONGNAME123 IN OUT 1K\n"
                                "R3 NODE1234 ABCD 1\n"
                                "RM IN 0 RMOD 5\n"
                                ".MODEL RMOD RES (R=1 TC1=0.5 TCE=3)\n"
                                "RX ABCD 0 1\nRY NODE1234 0 1\n"
                                "C1 OUT 0 1U\n"
                                "C2 OUT 0 2U IC=2\n"
                                "L1 OUT 0 1M\n",
                                "CIRCUIT ELEMENT SUMMARY");
  ASSERT_FALSE(s.empty()) << listing_;
  // Fills the 11-character model column of elements without a model, so that their values stay
  // under the VALUE heading.
  const std::string noModel = Spaces(11);
  // R1 has no temperature coefficients and its row ends after the value. Once one is given, on the
  // element (R2) or in the model (RM), all three columns are printed, with 0 for those left out.
  // RLONGNAME123 overruns the 10-character name column, so its row goes on in a new line indented
  // by 11, which keeps the nodes aligned.
  EXPECT_NE(s.find("\n\n\n**** RESISTORS\n\n"
                   "NAME               NODES      MODEL     VALUE       TC1       TC2       TCE\n"
                   "\nR1              IN     OUT " + noModel + " 1.00E+03 "
                   "\nR2              IN     OUT " + noModel + " 2.00E+03  1.00E-02  2.00E-03  0.00E+00 "
                   "\nRLONGNAME123 \n" + Spaces(11) + "     IN     OUT " + noModel + " 1.00E+03 "
                   // 8 + 4 characters in 16: the 2 spare blanks go before the second name.
                   "\nR3         NODE1234   ABCD " + noModel + " 1.00E+00 "
                   "\nRM              IN       0 RMOD        5.00E+00  5.00E-01  0.00E+00  3.00E+00 "),
            std::string::npos)
      << s;
  // Without an initial condition 10 blanks keep the columns.
  EXPECT_NE(s.find("\n\n\n**** CAPACITORS\n\n"
                   "NAME               NODES      MODEL     VALUE   In. Cond.     TC1       TC2\n"
                   "\nC1             OUT       0 " + noModel + " 1.00E-06 " + Spaces(10) +
                   "\nC2             OUT       0 " + noModel + " 2.00E-06  2.00E+00 "),
            std::string::npos)
      << s;
  // The suffix M means milli, so 1M is expected as 1.00E-03. As with C1, the initial condition
  // column is blank when no IC is given.
  EXPECT_NE(s.find("\n\n\n**** INDUCTORS\n\n"
                   "NAME               NODES      MODEL     VALUE   In. Cond.     TC1       TC2\n"
                   "\nL1             OUT       0 " + noModel + " 1.00E-03 " + Spaces(10)),
            std::string::npos)
      << s;
  // Tables in their fixed order; the section ends with two line ends.
  EXPECT_LT(s.find("**** RESISTORS"), s.find("**** CAPACITORS"));
  EXPECT_LT(s.find("**** CAPACITORS"), s.find("**** INDUCTORS"));
  EXPECT_LT(s.find("**** INDUCTORS"), s.find("**** INDEPENDENT SOURCES"));
}

// One table per kind, each once, in the order the summary has always had
// (the digital primitives between the switches and the IGBTs).
TEST_F(DisplayTest, SummaryTablesInTheirFixedOrder) {
  // The statements are deliberately in another order than the tables: L1 and K1 precede E1, and Z1
  // precedes U1, while their tables come the other way round. The extra resistors give the
  // controlled sources and switches something to connect to.
  const std::string s = Section(".OPTIONS LIST\n"
                                "V1 A 0 1\nI1 0 B 1M\nR1 A B 1K\nC1 B 0 1P\n"
                                "RL A LA 10\nL1 LA C 1U\nL2 C 0 1U\nK1 L1 L2 0.5\n"
                                "E1 E 0 A B 10\nF1 F 0 V1 3\nG1 G 0 A 0 0.1\nH1 H 0 V1 2\n"
                                "RE E 0 1K\nRF F 0 1K\nRG G 0 1K\nRH H 0 1K\n"
                                "T1 A 0 TT 0 Z0=50 TD=1N\nRT TT 0 50\n"
                                "D1 A B DM\nQ1 A B 0 QM\nJ1 A B 0 JM\nM1 A B 0 0 MM\nB1 A B 0 BM\n"
                                "S1 A SS B 0 SM\nRS SS 0 1K\nW1 A WW V1 WM\nRW WW 0 1K\nZ1 A B 0 ZM\n"
                                "U1 INV $G_DPWR $G_DGND DA DB DLY IO_STD\nVDPWR $G_DPWR 0 5\nVDGND $G_DGND 0 0\n"
                                ".MODEL DLY UGATE\n.MODEL IO_STD UIO\n"
                                ".MODEL DM D\n.MODEL QM NPN\n.MODEL JM NJF\n.MODEL MM NMOS\n.MODEL BM GASFET\n"
                                ".MODEL SM VSWITCH\n.MODEL WM ISWITCH\n.MODEL ZM NIGBT\n",
                                "CIRCUIT ELEMENT SUMMARY");
  ASSERT_FALSE(s.empty()) << listing_;
  const char* const order[] = {"RESISTORS", "CAPACITORS", "VOLTAGE-CONTROLLED VOLTAGE SOURCES",
                               "CURRENT-CONTROLLED CURRENT SOURCES", "VOLTAGE-CONTROLLED CURRENT SOURCES",
                               "CURRENT-CONTROLLED VOLTAGE SOURCES", "INDUCTORS", "MUTUAL INDUCTORS",
                               "INDEPENDENT SOURCES", "TRANSMISSION LINES", "DIODES", "BIPOLAR JUNCTION TRANSISTORS",
                               "JFETS", "MOSFETS", "GALLIUM ARSENIDE FETS", "VOLTAGE CONTROLLED SWITCHES",
                               "CURRENT CONTROLLED SWITCHES", "DIGITAL PRIMITIVES",
                               "INSULATED-GATE BIPOLAR TRANSISTORS"};
  // Zero works as the start because the section begins with its own title, so the first heading is
  // found at a position above 0.
  size_t previous = 0;
  for (const char* title : order) {
    // The stars in front and the line end behind pin down the whole heading. A bare search for
    // INDUCTORS could also stop inside MUTUAL INDUCTORS and upset both the order check and the
    // check for repeats.
    const std::string heading = std::string("\n**** ") + title + "\n";
    const size_t at = s.find(heading);
    // Must stop the test: a missing heading gives npos, and storing that in previous would make
    // every later title fail as out of order.
    ASSERT_NE(at, std::string::npos) << title << "\n" << s;
    // Searching again from one character past the hit finds a second copy of the same heading, if
    // there is one.
    EXPECT_EQ(s.find(heading, at + 1), std::string::npos) << title << " twice\n" << s;
    EXPECT_GT(at, previous) << title << " out of order\n" << s;
    previous = at;
  }
}

TEST_F(DisplayTest, SummarySources) {
  const std::string s = Section(".OPTIONS LIST\n"
                                "V1 IN 0 DC 2 AC 1 45\n"
                                "V2 X 0 PULSE(0 5 1U)\n"
                                "I1 IN X SIN(0 1 1K)\n"
                                "R1 IN X 1\nR2 X 0 1\n"
                                ".TRAN 1U 1M\n",
                                "CIRCUIT ELEMENT SUMMARY");
  ASSERT_FALSE(s.empty()) << listing_;
  // Each transient value has a line of its own: this lead, the label right-aligned in 20
  // characters, then the value in the usual 10.
  const std::string lead = "\n      ";
  EXPECT_NE(s.find("\n\n\n**** INDEPENDENT SOURCES\n\n"
                   "NAME               NODES    DC VALUE  AC VALUE  AC PHASE\n"
                   "\nV1              IN       0  2.00E+00  1.00E+00  4.50E+01  degrees\n"),
            std::string::npos)
      << s;
  // Only the three PULSE values given are listed.
  EXPECT_NE(s.find("\n" + Spaces(16) + "TRANSIENT:  PULSE" + lead + "       Initial Value  0.00E+00 " + lead +
                   "        Pulsed Value  5.00E+00 " + lead + "               Delay  1.00E-06 \n"),
            std::string::npos)
      << s;
  // The values take their labels by position, so SIN(0 1 1K) gives offset 0, amplitude 1 and
  // frequency 1.00E+03.
  EXPECT_NE(s.find("TRANSIENT:  SIN" + lead + "              Offset  0.00E+00 " + lead +
                   "           Amplitude  1.00E+00 " + lead + "                Freq  1.00E+03 \n"),
            std::string::npos)
      << s;
  // V sources come before I sources in the one table.
  EXPECT_LT(s.find("\nV2 "), s.find("\nI1 "));
}

// The limit includes the stop time: with a stop at 2M the corners at 0, 1M and 2M are expected,
// while the one at 5M lies beyond it.
TEST_F(DisplayTest, SummaryPwlCornersUpToStopTime) {
  const std::string s = Section(".OPTIONS LIST\n"
                                "V1 A 0 PWL(0 0 1M 1 2M 3 5M 4)\n"
                                "R1 A 0 1\n"
                                ".TRAN 1U 2M\n",
                                "CIRCUIT ELEMENT SUMMARY");
  ASSERT_FALSE(s.empty()) << listing_;
  const std::string lead = "\n      ";
  std::string expected = "TRANSIENT:  PWL";
  expected += lead + "         Corner Time  0.00E+00 " + lead + "        Corner Value  0.00E+00 ";
  expected += lead + "         Corner Time  1.00E-03 " + lead + "        Corner Value  1.00E+00 ";
  expected += lead + "         Corner Time  2.00E-03 " + lead + "        Corner Value  3.00E+00 \n";
  EXPECT_NE(s.find(expected), std::string::npos) << s;
}

// Repeats are listed unrolled: the body (1M 1) (2M 0) twice, its second
// pass starting where the first ended (3M, 4M), and 4M is past the stop.
TEST_F(DisplayTest, SummaryPwlCornersUnrollRepeats) {
  const std::string s = Section(".OPTIONS LIST\n"
                                "V1 A 0 PWL 0 0 REPEAT FOR 2 1M 1 2M 0 ENDREPEAT\n"
                                "R1 A 0 1\n"
                                ".TRAN 1U 3.5M\n",
                                "CIRCUIT ELEMENT SUMMARY");
  ASSERT_FALSE(s.empty()) << listing_;
  const std::string lead = "\n      ";
  // Times in the body count from the start of their pass. The second pass starts at 2M, so its
  // corners fall at 2M + 1M = 3M, inside the stop time of 3.5M, and at 2M + 2M = 4M, outside it.
  std::string expected = "TRANSIENT:  PWL";
  expected += lead + "         Corner Time  0.00E+00 " + lead + "        Corner Value  0.00E+00 ";
  expected += lead + "         Corner Time  1.00E-03 " + lead + "        Corner Value  1.00E+00 ";
  expected += lead + "         Corner Time  2.00E-03 " + lead + "        Corner Value  0.00E+00 ";
  expected += lead + "         Corner Time  3.00E-03 " + lead + "        Corner Value  1.00E+00 \n";
  EXPECT_NE(s.find(expected), std::string::npos) << s;
}

TEST_F(DisplayTest, SummarySemiconductorsAndControlledSources) {
  const std::string s = Section(".OPTIONS LIST\n"
                                "V1 A 0 1\nR1 A B 1\nR2 B 0 1\n"
                                "D1 A B DM 2\n"
                                "Q1 A B 0 QM\n"
                                "E1 C 0 A B 10\nRC C 0 1\n"
                                "G1 D 0 POLY(2) A 0 B 0 0 1 1\nRD D 0 1\n"
                                "F1 F 0 V1 3\nRF F 0 1\n"
                                ".MODEL DM D\n.MODEL QM NPN\n",
                                "CIRCUIT ELEMENT SUMMARY");
  ASSERT_FALSE(s.empty()) << listing_;
  EXPECT_NE(s.find("\n\n\n**** DIODES\n\nNAME             +       -  MODEL        AREA\n"
                   "\nD1               A       B DM          2.00E+00 "),
            std::string::npos)
      << s;
  // Q1 is given with three nodes and no area. The row still shows ground in the S column and an
  // area of 1, unlike the node table, which leaves a grounded substrate out.
  EXPECT_NE(s.find("\n\n\n**** BIPOLAR JUNCTION TRANSISTORS\n\n"
                   "NAME             C       B       E       S MODEL         AREA\n"
                   "\nQ1               A       B       0       0 QM          1.00E+00 "),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("**** VOLTAGE-CONTROLLED VOLTAGE SOURCES\n\n"
                   "NAME             +       - FUNCTION     GAIN    CONTROLLING NODES\n"
                   "\nE1               C       0 LINEAR     1.00E+01  (A, B)"),
            std::string::npos)
      << s;
  // POLY(2) has no single gain, so that column stays blank, and each controlling pair gets a line.
  // The indent of 47 is the sum of the columns before the pairs: 11 for the name, 16 for two
  // nodes, 10 for the function and 10 for the gain.
  EXPECT_NE(s.find("\nG1               D       0 POLY(2)              (A, 0)\n" + Spaces(47) + " (B, 0)"),
            std::string::npos)
      << s;
  // A current-controlled source names the controlling source instead of a node pair, padded like
  // an element name to 10 characters and a blank.
  EXPECT_NE(s.find("**** CURRENT-CONTROLLED CURRENT SOURCES\n\n"
                   "NAME             +       - FUNCTION     GAIN    CONTROLLING SOURCES\n"
                   "\nF1               F       0 LINEAR     3.00E+00 V1         "),
            std::string::npos)
      << s;
}

TEST_F(DisplayTest, SummaryCouplingAndMosfet) {
  const std::string s = Section(".OPTIONS LIST\n"
                                "V1 A 0 1\nRA A C 1\nL1 C 0 1M\nL2 B 0 1M\nRB B 0 1\n"
                                "K1 L1 L2 0.9\n"
                                "M1 A B 0 0 MM L=2U W=10U\n"
                                ".MODEL MM NMOS\n",
                                "CIRCUIT ELEMENT SUMMARY");
  ASSERT_FALSE(s.empty()) << listing_;
  // The first inductor name takes 11 characters, so the second is padded too.
  EXPECT_NE(s.find("**** MUTUAL INDUCTORS\n\nNAME         INDUCTOR(S)          COUPLING    MODEL      SIZE\n"
                   "\nK1         L1         L2          9.00E-01 "),
            std::string::npos)
      << s;
  // Geometry on two continuation lines indented 9; AD, PD, AS, PS not given.
  EXPECT_NE(s.find("\nM1               A       B       0       0 MM         \n" + Spaces(9) + " 2.00E-06 " +
                   Spaces(20)),
            std::string::npos)
      << s;
  // The second geometry line starts with the width, 10U or 1.00E-05, as the first starts with the
  // length, 2U or 2.00E-06. The 20 blanks on each line are two empty 10-character value columns.
  EXPECT_NE(s.find("\n" + Spaces(9) + " 1.00E-05 " + Spaces(20)), std::string::npos) << s;
}

}  // namespace circuit_listing_test
}  // namespace
