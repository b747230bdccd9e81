// The netlist sections written from a prepared line model, the signal
// summary and the coupled-signal selection. Every expected "%10.3E" value
// is worked by hand from the per-unit values of the fixture (noted beside
// each); the DC check runs the written sections under Debian's ngspice.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/signal_integrity/tline_file.h"
#include "schematic/signal_integrity/tests/tline_fixture.h"

namespace {
namespace tline_sections_test {

using tline_fixture::DcVolts;
using tline_fixture::Model;

// Two coupled lines of 10 mm: R 5 ohm/m, L 300 nH/m, C 120 pF/m; the
// coupling 60 nH/m and 10 pF/m. The devices come first in the node names:
// $$P001 B^U1.2, $$P002 B^U3.2, $$P003 C^U1.3, $$P004 C^U3.3.
std::string CoupledPair(const char* secondR) {
  return std::string("*B\nT1 U1.2 0 U3.2 0 LEN=10m R=5 L=300n G=0 C=120p\nDEVICE U1.2 PREF=U1.2\nDEVICE U3.2 PREF=U3.2\n"
                     "*C\nT2 U1.3 0 U3.3 0 LEN=10m R=") +
         secondR + " L=300n G=0 C=120p\nDEVICE U1.3 PREF=U1.3\nDEVICE U3.3 PREF=U3.3\nK1 T1 T2 LM=60n CM=10p\n";
}

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find(from);
  if (a == std::string::npos) return "<" + from + " missing>";
  const std::size_t b = text.find(to, a + from.size());
  return text.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

TEST(TlineSections, ACoupledPairIsOneElementEqualLinesOrNot) {
  // Equal lines: c is 120p less the 10p coupling per metre.
  {
    kstv::testing::TestDir t;
    Model m(t, CoupledPair("5"), "1");
    m.Prepare();
    const std::string text = m.Sections();
    EXPECT_EQ(Between(text, "\n\n** Coupled Lines\n", "\n\n** Uncoupled Lines\n"),
              "X_P_001 $$P001 $$P003 $$P002 $$P004 p/l2c\n+ params: len= 1.000E-02 l= 3.000E-07 c= 1.100E-10 "
              "r= 5.000E+00 g= 0.000E+00 lm= 6.000E-08 cm= 1.000E-11\n\n");
    EXPECT_EQ(Between(text, "\n\n** Uncoupled Lines\n", "\n\n** Vias **\n"), "");
  }
  // The second line's resistance differs: the "_a" form; 10 mm reach the
  // threshold of 10m, so the lines are long.
  {
    kstv::testing::TestDir t;
    Model m(t, CoupledPair("6"), "10m");
    m.Prepare();
    EXPECT_EQ(Between(m.Sections(), "\n\n** Coupled Lines\n", "\n\n** Uncoupled Lines\n"),
              "X_P_001 $$P001 $$P003 $$P002 $$P004 p/t2c_a\n+ params: len= 1.000E-02 l1= 3.000E-07 c1= 1.100E-10 "
              "r1= 5.000E+00 g1= 0.000E+00\n+ l2= 3.000E-07 c2= 1.100E-10 r2= 6.000E+00 g2= 0.000E+00 "
              "lm= 6.000E-08 cm= 1.000E-11\n\n");
  }
}

// Three lines coupled in a chain, T1-T2 and T2-T3, each with two devices.
std::string Chain(const char* len1, const char* len2) {
  std::string text;
  const char* names[] = {"B", "C", "D"};
  const char* lengths[] = {len1, len2, len1};
  for (int i = 0; i < 3; ++i) {
    const std::string s = names[i], pin = std::to_string(i + 2);
    text += "*" + s + "\nT" + std::to_string(i + 1) + " U1." + pin + " 0 U3." + pin + " 0 LEN=" + lengths[i] +
            " R=5 L=300n G=0 C=120p\nDEVICE U1." + pin + " PREF=U1." + pin + "\nDEVICE U3." + pin + " PREF=U3." +
            pin + "\n";
  }
  return text + "K1 T1 T2 LM=60n CM=10p\nK2 T2 T3 LM=30n CM=5p\n";
}

TEST(TlineSections, AShortGroupIsALadderPerLineWithTwoKLinesAndACapacitorPerCoupling) {
  kstv::testing::TestDir t;
  Model m(t, Chain("10m", "10m"), "1");
  m.Prepare();
  // Each line: L/2 = 1.5 nH, C = 1.2 pF less m = 0.1 + 0.05 pF, R = 50 mohm.
  // k = Lm / sqrt(L1 L2): 0.6 nH / 3 nH and 0.3 nH / 3 nH. Devices are
  // $$P001..$$P006, the ladders' inner nodes follow in pairs (P1, P2).
  EXPECT_EQ(Between(m.Sections(), "\n\n** Coupled Lines\n", "\n\n** Uncoupled Lines\n"),
            "L_P_001_1 $$P001 $$P008  1.500E-09\n"
            "C_P_001 $$P008 0  1.050E-12\n"
            "R_P_001 $$P008 $$P007  5.000E-02\n"
            "L_P_001_2 $$P007 $$P002  1.500E-09\n"
            "L_P_002_1 $$P003 $$P010  1.500E-09\n"
            "C_P_002 $$P010 0  1.050E-12\n"
            "R_P_002 $$P010 $$P009  5.000E-02\n"
            "L_P_002_2 $$P009 $$P004  1.500E-09\n"
            "K__PT1T21 L_P_001_1 L_P_002_1  2.000E-01\n"
            "K__PT1T22 L_P_001_2 L_P_002_2  2.000E-01\n"
            "CK__PT1T2 $$P008 $$P010  1.000E-13\n\n"
            "L_P_003_1 $$P005 $$P012  1.500E-09\n"
            "C_P_003 $$P012 0  1.050E-12\n"
            "R_P_003 $$P012 $$P011  5.000E-02\n"
            "L_P_003_2 $$P011 $$P006  1.500E-09\n"
            "K__PT2T31 L_P_002_1 L_P_003_1  1.000E-01\n"
            "K__PT2T32 L_P_002_2 L_P_003_2  1.000E-01\n"
            "CK__PT2T3 $$P010 $$P012  5.000E-14\n\n");
}

TEST(TlineSections, AGroupWithALongLineIsTLinesWithReducedCapacitance) {
  kstv::testing::TestDir t;
  // T2 (10 mm) reaches 8 mm, T1 and T3 (5 mm) do not. The walk stops after
  // K1, the first coupling with a long line: m = 10 pF/m x 5 mm = 0.05 pF.
  // len is each coupling's first line: 5 mm for K1, 10 mm for K2.
  Model m(t, Chain("5m", "10m"), "8m");
  m.Prepare();
  EXPECT_EQ(Between(m.Sections(), "\n\n** Coupled Lines\n", "\n\n** Uncoupled Lines\n"),
            // T1: (0.6 - 0.05) pF / 5 mm = 110 pF/m.
            "T_P_001 $$P001 0 $$P002 0\n+ len= 5.000E-03 l= 3.000E-07 c= 1.100E-10 r= 5.000E+00 g= 0.000E+00\n"
            // T2's totals over 5 mm: 3 nH -> 600 nH/m, (1.2 - 0.05) pF -> 230 pF/m, 50 mohm -> 10 ohm/m.
            "T_P_002 $$P003 0 $$P004 0\n+ len= 5.000E-03 l= 6.000E-07 c= 2.300E-10 r= 1.000E+01 g= 0.000E+00\n"
            "K__PT1T2 T_P_001 T_P_002 lm= 6.000E-08 cm= 1.000E-11\n\n"
            // T3 over 10 mm: 1.5 nH -> 150 nH/m, 0.55 pF -> 55 pF/m, 25 mohm -> 2.5 ohm/m.
            "T_P_003 $$P005 0 $$P006 0\n+ len= 1.000E-02 l= 1.500E-07 c= 5.500E-11 r= 2.500E+00 g= 0.000E+00\n"
            "K__PT2T3 T_P_002 T_P_003 lm= 3.000E-08 cm= 5.000E-12\n\n");
}

TEST(TlineSections, UncoupledLinesViasAndDummyResistors) {
  kstv::testing::TestDir t;
  // The merged chain of 5 mm (10 ohm/m, 250 nH/m, 100 pF/m) with its via,
  // moved to U1.1, of 0.5 pF; a second via of 2e-13 F on U2.1.
  Model m(t, "*A\nTLINE U1.1 X LEN=2m R=10 L=250n G=0 C=100p\nTLINE X U2.1 LEN=3m R=10 L=250n G=0 C=100p\n"
             "VIA X C=0.5\nVIA U2.1 C=2e-13\nDEVICE U1.1 PREF=U1.1\nDEVICE U2.1 PREF=U2.1\n",
          "250mils");
  m.Prepare();
  EXPECT_EQ(m.Sections(),
            "\n\n** Coupled Lines\n"
            "\n\n** Uncoupled Lines\n"
            "X_P_002 $$P001 $$P002 p/ls\n+ params: len= 5.000E-03 l= 2.500E-07 c= 1.000E-10 r= 1.000E+01 g= 0.000E+00\n"
            "\n\n** Vias **\nC__PV_001 $$P001 0 5E-13\nC__PV_002 $$P002 0 2E-13\n"
            "\n\n** Dummy Resistors **\nR__PD_001 $$P001 0 1E9\nR__PD_002 $$P002 0 1E9\n");
  // Each call numbers its resistors from 1 again; the vias go on counting.
  const std::string again = m.Sections();
  EXPECT_NE(again.find("R__PD_001 $$P001 0 1E9\nR__PD_002"), std::string::npos);
  EXPECT_NE(again.find("C__PV_003 $$P001"), std::string::npos);
}

TEST(TlineSections, TheWrittenLadderAndLineCarryTheirTotalResistanceUnderNgspice) {
  {
    kstv::testing::TestDir t;
    Model m(t, Chain("10m", "10m"), "1");
    m.Prepare();
    // T2's ladder runs from $$P003 to $$P004: 50 mohm. The 1E9 dummy
    // resistors take a few nanoamperes.
    EXPECT_NEAR(DcVolts(t, m.Sections(), "nP003", "nP004"), 0.05, 1e-6);
  }
  {
    kstv::testing::TestDir t;
    Model m(t, "*A\nTLINE U1.1 X LEN=2m R=10 L=250n G=0 C=100p\nTLINE X U2.1 LEN=3m R=10 L=250n G=0 C=100p\n"
               "DEVICE U1.1 PREF=U1.1\nDEVICE U2.1 PREF=U2.1\n",
            "250mils");
    m.Prepare();
    // The merged line: 10 ohm/m over 5 mm.
    EXPECT_NEAR(DcVolts(t, m.Sections(), "nP001", "nP002"), 0.05, 1e-6);
  }
}

// Four signals: N1's line is coupled to N2's, N3 stands alone, N4 has a
// via. L and C per metre give Z0 = sqrt(L/C) and Tpd = sqrt(LC) per metre:
// N1 250 nH/m and 100 pF/m over 100 mm: 50 ohm, 0.5 ns.
constexpr char kSummary[] =
    "*N1\nT_A a 0 b 0 LEN=100m R=2 L=250n G=0 C=100p\nT_B b 0 c 0 LEN=100m R=2 L=250n G=0 C=100p\n"
    "*N2\nT_C d 0 e 0 LEN=50m R=4 L=400n G=0 C=64p\n"
    "*N3\nT_D f 0 g 0 LEN=10m R=1 L=1u G=0 C=1p\n"
    "*N4\nT_E h 0 i 0 LEN=1m R=1 L=1n G=0 C=1p\nVIA h C=3\n"
    "K1 T_A T_C LM=25n CM=5p\nK2 T_A T_B LM=10n CM=1p\n";

TEST(TlineSections, TheSignalSummaryHoldsTotalsAndSortsByItsColumns) {
  kstv::testing::TestDir t;
  Model m(t, kSummary, "0");
  m.file->CombineCouplings(0);
  const std::vector<CTlineSignalRow> rows = m.file->BuildSignalTable(1, 1);  // by length, longest first
  ASSERT_EQ(rows.size(), 4u);
  const CTlineSignalRow& n1 = rows[0];
  EXPECT_EQ(n1.name, "N1");
  EXPECT_EQ(n1.segments, 2);
  EXPECT_DOUBLE_EQ(n1.length, 0.2);
  EXPECT_DOUBLE_EQ(n1.resistance, 0.4);
  EXPECT_NEAR(std::sqrt(n1.inductance / n1.capacitance), 50.0, 1e-9);
  EXPECT_NEAR(std::sqrt(n1.inductance * n1.capacitance), 1e-9, 1e-21);  // 0.5 ns/m x 0.2 m
  // N1: K1 (2.5 nH, 0.5 pF over T_A's 100 mm) and K2 once (1 nH, 0.1 pF)
  // over 50 nH and 20 pF: kl = 0.07, kc = 0.03.
  EXPECT_NEAR(n1.coupling, std::sqrt(0.07 * 0.07 + 0.03 * 0.03), 1e-12);
  // N2: K1 over 20 nH and 3.2 pF: kl = 0.125, kc = 0.15625; Z0 = 79.06 ohm.
  EXPECT_EQ(rows[1].name, "N2");
  EXPECT_NEAR(rows[1].coupling, std::sqrt(0.125 * 0.125 + 0.15625 * 0.15625), 1e-12);
  EXPECT_NEAR(std::sqrt(rows[1].inductance / rows[1].capacitance), std::sqrt(400e-9 / 64e-12), 1e-9);
  EXPECT_EQ(rows[2].name + rows[3].name, "N3N4");
  EXPECT_DOUBLE_EQ(rows[3].viaCapacitance, 3e-12);

  struct Order {
    int column, direction;
    const char* names;
  };
  const Order orders[] = {
      {9, 1, "N4"},         // above 4: via capacitance (the others tie at 0)
      {-3, 1, "N2N1"},      // below 0: coupling (N3 and N4 at 0 after them)
      {3, 0, "N4N3N2N1"},   // resistance, smallest first: 1 mohm, 10 mohm, 0.2 ohm, 0.4 ohm
      {2, 1, "N1N2N3N4"},   // inductance: 50 nH, 20 nH, 10 nH, 1 pH
      {4, -1, "N4N3N2N1"},  // capacitance, smallest first: 1 fF, 10 fF, 3.2 pF, 20 pF
  };
  for (const Order& o : orders) {
    std::string names;
    for (const CTlineSignalRow& row : m.file->BuildSignalTable(o.column, o.direction)) names += row.name;
    EXPECT_EQ(names.substr(0, std::string(o.names).size()), o.names) << o.column << " " << o.direction;
  }
}

TEST(TlineSections, SelectingASignalMarksTheSignalsCoupledToIt) {
  kstv::testing::TestDir t;
  Model m(t, kSummary, "0");
  m.file->CombineCouplings(0);
  auto select = [&](const char* text) {
    std::vector<CTlineSelectEntry> entries{{"N1 a"}, {"n2"}, {"N3 x"}, {"N4"}, {"N2\tagain"}};
    CTlineSelectEntry entry{text};
    const int rc = m.file->SelectCoupledSignals(&entry, static_cast<int>(entries.size()), entries.data());
    std::string marked = entry.selected ? "+" : "";
    for (const CTlineSelectEntry& e : entries) marked += e.selected ? "1" : "0";
    return std::to_string(rc) + marked;
  };
  // The group is found without regard to case ("n2" is in K1's group with
  // N1), but the entries marked are those whose first word is a node's
  // signal as written: "N1 a" and "N2\tagain", not "n2".
  EXPECT_EQ(select("  n2 more"), "0+10001");
  EXPECT_EQ(select("N3"), "0+00000") << "in no group: only the entry itself";
  EXPECT_EQ(select(" \t"), "-1+00000") << "an entry without a word is marked and answers -1";
}

}  // namespace tline_sections_test
}  // namespace
