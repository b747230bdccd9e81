// The transmission-line file read into its line model and prepared: values
// by position, the pin-name map, chains of short segments merged, repeated
// couplings removed, coupling groups and node names; unreadable lines
// reported with their line and skipped. Expected totals are worked by hand
// from the per-unit-length values times the length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/design/viewer_records.h"
#include "schematic/signal_integrity/tests/tline_fixture.h"
#include "schematic/signal_integrity/tline_file.h"

namespace {
namespace tline_file_test {

using tline_fixture::Model;

const CTlineSegment* Segment(const CTlineFile& f, const std::string& name) {
  for (const auto& s : f.m_segments)
    if (s->name == name) return s.get();
  return nullptr;
}

// Two short pieces of one track meet at X, which no third segment uses; a
// via on X moves to the merged segment's end.
constexpr char kChain[] =
    "*A\n"
    "TLINE U1.1 X LEN=2m R=10 L=250n G=0 C=100p\n"
    "TLINE X U2.1 LEN=3m R=10 L=250n G=0 C=100p\n"
    "VIA X C=0.5\n"
    "DEVICE U1.1 PREF=U1.1\n"
    "DEVICE U2.1 PREF=U2.1\n";

TEST(TlineFile, ReadsValuesByPositionAndMergesAChainWithSummedTotals) {
  kstv::testing::TestDir t;
  Model m(t, kChain, "250mils");
  ASSERT_EQ(m.error, 0);
  ASSERT_EQ(m.file->m_segments.size(), 2u);
  const CTlineSegment& first = *m.file->m_segments[0];
  EXPECT_EQ(first.nodeA, "A^U1.1");
  EXPECT_EQ(first.nodeB, "A^X");
  EXPECT_EQ(first.refA, "0");
  EXPECT_DOUBLE_EQ(first.length, 2e-3);
  EXPECT_DOUBLE_EQ(first.resistance, 0.02);     // 10 ohm/m x 2 mm
  EXPECT_DOUBLE_EQ(first.inductance, 5e-10);    // 250 nH/m x 2 mm
  EXPECT_DOUBLE_EQ(first.capacitance, 2e-13);   // 100 pF/m x 2 mm
  ASSERT_EQ(m.file->m_devices.size(), 2u);
  EXPECT_EQ(m.file->m_devices[1]->pinRef, "U2.1");
  ASSERT_EQ(m.file->m_vias.size(), 1u);
  EXPECT_DOUBLE_EQ(m.file->m_vias[0]->capacitance, 0.5e-12);  // above 1e-10: picofarads

  m.Prepare();
  ASSERT_EQ(m.file->m_segments.size(), 3u);
  EXPECT_TRUE(m.file->m_segments[0]->mergedAway && m.file->m_segments[1]->mergedAway);
  const CTlineSegment* merged = Segment(*m.file, "T__P_001");
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->nodeA, "A^U1.1");
  EXPECT_EQ(merged->nodeB, "A^U2.1");
  EXPECT_TRUE(merged->merged);
  EXPECT_DOUBLE_EQ(merged->length, 5e-3);
  EXPECT_DOUBLE_EQ(merged->resistance, 0.05);
  EXPECT_DOUBLE_EQ(merged->inductance, 1.25e-9);
  EXPECT_DOUBLE_EQ(merged->capacitance, 5e-13);
  EXPECT_FALSE(merged->isLong);  // 5 mm < 250 mils = 6.35 mm
  EXPECT_EQ(m.file->m_vias[0]->node, "A^U1.1");
  ASSERT_EQ(m.file->m_deviceNodes.size(), 2u);
  EXPECT_EQ(m.file->m_deviceNodes[0]->netName, "$$P001");
  EXPECT_EQ(m.file->m_deviceNodes[1]->netName, "$$P002");
  EXPECT_EQ(m.file->NodeName("a^u2.1")->netName, "$$P002") << "nodes are found without regard to case";
  EXPECT_EQ(m.file->NodeName("A^Y")->netName, "$$P003");
}

// Which pairs of segments merge: (a .tln body of signal S, threshold, the
// number of merged segments made).
TEST(TlineFile, MergesOnlyShortUncoupledSegmentsAtPlainNodes) {
  struct Case {
    const char* what;
    const char* body;
    const char* threshold;
    int merged;
  };
  const Case cases[] = {
      {"a device pin node holds a '.'", "TLINE A U1.1 LEN=1m R=1 L=1n G=0 C=1p\nTLINE U1.1 B LEN=1m R=1 L=1n G=0 C=1p\n",
       "1", 0},
      {"a node used three times", "TLINE A X LEN=1m R=1 L=1n G=0 C=1p\nTLINE X B LEN=1m R=1 L=1n G=0 C=1p\n"
       "TLINE X C LEN=1m R=1 L=1n G=0 C=1p\n", "1", 0},
      {"250mil reaches 250mils", "TLINE A X LEN=250mil R=1 L=1n G=0 C=1p\nTLINE X B LEN=1m R=1 L=1n G=0 C=1p\n",
       "250mils", 0},
      {"6.3 mm stays below 250mils", "TLINE A X LEN=6.3m R=1 L=1n G=0 C=1p\nTLINE X B LEN=0.04m R=1 L=1n G=0 C=1p\n",
       "250mils", 1},
      {"a coupled segment", "T1 A 0 X 0 LEN=1m R=1 L=1n G=0 C=1p\nT2 X 0 B 0 LEN=1m R=1 L=1n G=0 C=1p\n"
       "*Q\nT3 P 0 R 0 LEN=1m R=1 L=1n G=0 C=1p\nK1 T1 T3 LM=1n CM=1p\n", "1", 0},
      {"a chain of three in two passes", "TLINE A X LEN=1m R=1 L=1n G=0 C=1p\nTLINE X Y LEN=1m R=1 L=1n G=0 C=1p\n"
       "TLINE Y B LEN=1m R=1 L=1n G=0 C=1p\n", "1", 2},
      {"a threshold that is no number counts as 0", "TLINE A X LEN=1m R=1 L=1n G=0 C=1p\n"
       "TLINE X B LEN=1m R=1 L=1n G=0 C=1p\n", "long", 0},
  };
  for (const Case& c : cases) {
    kstv::testing::TestDir t;
    Model m(t, std::string("*S\n") + c.body, c.threshold);
    m.Prepare();
    int merged = 0;
    for (const auto& s : m.file->m_segments) merged += s->merged;
    EXPECT_EQ(merged, c.merged) << c.what;
  }
  // The chain of three: T__P_001 joins the first two (A to Y), T__P_002 the
  // third (the head, Y to B) with it: from the head's other end B to A, with
  // three times the totals.
  kstv::testing::TestDir t;
  Model m(t, std::string("*S\n") + cases[5].body, "1");
  m.Prepare();
  const CTlineSegment* last = Segment(*m.file, "T__P_002");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->nodeA + " " + last->nodeB, "S^B S^A");
  EXPECT_DOUBLE_EQ(last->length, 3e-3);
  EXPECT_DOUBLE_EQ(last->resistance, 3e-3);
}

constexpr char kFourLines[] =
    "*N1\nT_A a 0 b 0 LEN=1m R=1 L=1u G=0 C=1p\n"
    "*N2\nT_B c 0 d 0 LEN=1m R=1 L=1u G=0 C=1p\n"
    "*N3\nT_C e 0 f 0 LEN=1m R=1 L=1u G=0 C=1p\n"
    "*N4\nT_D g 0 h 0 LEN=2m R=1 L=1u G=0 C=1p\n";

TEST(TlineFile, CouplingsKeepTheFirstOfAPairAndGatherIntoGroups) {
  kstv::testing::TestDir t;
  // A-B, C-D, B-C: one group of three; a repeat of A-B (either order) is
  // dropped with the first's values in the first pass; the second pass
  // adds the values of a repeat; a coupling of an unknown line is ignored.
  Model m(t, std::string(kFourLines) +
                 "K1 T_A T_B LM=100n CM=10p\nK2 T_D T_C LM=200n CM=20p\nK3 T_B T_C LM=300n CM=30p\n"
                 "K4 t_b t_a LM=900n CM=90p\nK5 T_A T_X LM=1n CM=1p\n",
          "1");
  EXPECT_EQ(m.readCouplings, 0) << "the block ran to the end of the file";
  ASSERT_EQ(m.file->m_couplings.size(), 4u);
  EXPECT_DOUBLE_EQ(m.file->m_couplings[1]->mutualInductance, 200e-9 * 2e-3) << "times the first line's length";
  m.file->CombineCouplings(0);
  ASSERT_EQ(m.file->m_couplings.size(), 3u);
  EXPECT_DOUBLE_EQ(m.file->m_couplings[0]->mutualInductance, 100e-9 * 1e-3);
  ASSERT_EQ(m.file->m_couplingGroups.size(), 1u);
  std::vector<std::string> names;
  for (const CTlineCoupling* c : m.file->m_couplingGroups[0]) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"K1", "K2", "K3"}));

  kstv::testing::TestDir t2;
  Model again(t2, std::string(kFourLines) + "K1 T_A T_B LM=100n CM=10p\nK4 T_B T_A LM=900n CM=90p\n", "1");
  again.file->CombineCouplings(1);
  ASSERT_EQ(again.file->m_couplings.size(), 1u);
  EXPECT_DOUBLE_EQ(again.file->m_couplings[0]->mutualInductance, 1000e-9 * 1e-3);
  EXPECT_DOUBLE_EQ(again.file->m_couplings[0]->mutualCapacitance, 100e-12 * 1e-3);

  // Two groups merge when a coupling joins them: the second's couplings
  // follow the first's, then the joining one.
  kstv::testing::TestDir t3;
  Model joined(t3, std::string(kFourLines) + "K1 T_A T_B LM=1n CM=1p\nK2 T_C T_D LM=1n CM=1p\nK3 T_D T_A LM=1n CM=1p\n",
               "1");
  joined.file->CombineCouplings(0);
  ASSERT_EQ(joined.file->m_couplingGroups.size(), 1u);
  names.clear();
  for (const CTlineCoupling* c : joined.file->m_couplingGroups[0]) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"K2", "K1", "K3"}));
}

TEST(TlineFile, PinNamesMapNodesAndPinReferencesTheLaterLineWinning) {
  kstv::testing::TestDir t;
  t.write("work/sendrik.pmp", "u1.1 U1.A1\nU1.1 U1.B1\nlonely\nU2.5\tU2.E5 extra\n");
  Model m(t, "*S\nTLINE U1.1 U2.5 LEN=1m R=1 L=1n G=0 C=1p\nT9 U1.1 U1.1 U2.5 0 LEN=1m R=1 L=1n G=0 C=1p\n"
             "DEVICE U2.5 PREF=U2.5\nVIA U1.1 C=2e-13\n", "1");
  const CTlineSegment& s = *m.file->m_segments[0];
  EXPECT_EQ(s.nodeA + " " + s.nodeB, "S^U1.B1 S^U2.E5");
  EXPECT_EQ(m.file->m_segments[1]->refA, "S^U1.1") << "a reference word is not translated";
  EXPECT_EQ(m.file->m_devices[0]->node + " " + m.file->m_devices[0]->pinRef, "S^U2.E5 U2.E5");
  EXPECT_EQ(m.file->m_vias[0]->node, "S^U1.B1");
  EXPECT_DOUBLE_EQ(m.file->m_vias[0]->capacitance, 2e-13) << "1e-10 and below is farads";
}

// The signal walk: comments pass, a skipped signal leaves the next header,
// a line that is neither ends the signals and is left for the couplings.
TEST(TlineFile, SignalsAreWalkedOneHeaderAtATime) {
  kstv::testing::TestDir t;
  t.write("work/d.tln", "* comment line\n*ONE\r\nTLINE a b LEN=1m R=1 L=1n G=0 C=1p\r\n\r\n# note\n"
                        "* inner comment\nTLINE b c LEN=1m R=1 L=1n G=0 C=1p\n*TWO\nTLINE x y LEN=1m R=1 L=1n G=0 C=1p\n"
                        "*THREE\nVIA y C=1p\nK1 A B LM=1n CM=1p\nstop here\n");
  int error = 0;
  CTlineFile f(t.win("work/d.tln").c_str(), "1", nullptr, &error);
  char name[8];
  ASSERT_NE(f.NextSignal(name, sizeof name), nullptr);
  EXPECT_STREQ(name, "ONE");
  f.ReadSignal("net_one");
  EXPECT_EQ(f.m_segments.size(), 2u);
  EXPECT_EQ(f.m_segments[0]->nodeA, "net_one^a");
  ASSERT_NE(f.NextSignal(name, sizeof name), nullptr);
  EXPECT_STREQ(name, "TWO");
  f.SkipSignal();
  ASSERT_NE(f.NextSignal(name, 4), nullptr);
  EXPECT_STREQ(name, "THR") << "cut to the buffer";
  f.ReadSignal("THREE");
  EXPECT_EQ(f.m_vias.size(), 1u);
  EXPECT_EQ(f.NextSignal(name, sizeof name), nullptr) << "a K line is no header";
  EXPECT_EQ(f.ReadCouplings(), 1) << "stopped at a line that is no coupling";
  EXPECT_EQ(f.m_signals.size(), 2u);
  EXPECT_LT(f.m_signals[0]->number, f.m_signals[1]->number);

  int missing = 0;
  CTlineFile none(t.win("work/none.tln").c_str(), "1", nullptr, &missing);
  EXPECT_EQ(missing, -1);
  EXPECT_EQ(none.NextSignal(name, sizeof name), nullptr);
  EXPECT_EQ(none.ReadCouplings(), 0);
}

// Skipping a signal stops where reading it would: a comment inside its body
// does not end the walk, and the coupling block after a skipped last
// signal is still read.
TEST(TlineFile, ASkippedSignalLeavesTheNextHeaderAndTheCouplings) {
  kstv::testing::TestDir t;
  t.write("work/d.tln", "*ONE\nT1 a 0 b 0 LEN=1m R=1 L=1n G=0 C=1p\n"
                        "*TWO\nT2 a 0 b 0 LEN=1m R=1 L=1n G=0 C=1p\n* routed on layer 2\nVIA b C=1p\n"
                        "*THREE\nT3 a 0 b 0 LEN=1m R=1 L=1n G=0 C=1p\n"
                        "*FOUR\nT4 a 0 b 0 LEN=1m R=1 L=1n G=0 C=1p\n"
                        "K1 T1 T3 LM=1n CM=1p\n");
  int error = 0;
  CTlineFile f(t.win("work/d.tln").c_str(), "1", nullptr, &error);
  std::vector<std::string> read;
  char name[16];
  while (f.NextSignal(name, sizeof name)) {
    if (std::string(name) == "TWO" || std::string(name) == "FOUR") {
      f.SkipSignal();
      continue;
    }
    read.push_back(name);
    f.ReadSignal(name);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"ONE", "THREE"}));
  EXPECT_EQ(f.ReadCouplings(), 0);
  ASSERT_EQ(f.m_couplings.size(), 1u);
  EXPECT_EQ(f.m_couplings[0]->second->name, "T3");
  EXPECT_TRUE(f.m_vias.empty());
}

// Values are taken by position: a word too short for its value, or whose
// value is no number, is reported with its line and the line skipped; a via
// whose value is no number, or that has no value at all, is passed over
// without a message.
TEST(TlineFile, UnreadableLinesAreReportedAndSkipped) {
  kstv::testing::TestDir t;
  const std::string longLine = "TLINE " + std::string(5000, 'x') + " b LEN=1m R=1 L=1n G=0 C=1p\n";
  t.write("work/d.tln", "*S\n"
                        "TLINE a b LEN=1m R=1 L=1n G=0 C=1p\n"  // 2
                        "TLINE a b LEN R=1 L=1n G=0 C=1p\n"     // 3: nothing after LEN
                        "TLINE a b LEN=1m R=1 L=1n G=0 C=p\n"   // 4: no number
                        "TLINE a b LEN=1m R=1 L=1n G=0\n"       // 5: too few words
                        "T7 a 0 b 0 LEN=1m R=x L=1n G=0 C=1p\n" // 6: no number
                        "VIA a C\n"                              // 7: passed over
                        "VIA a C=none\n"                         // 8: passed over
                        "DEVICE a PREF\n" +                      // 9
                            longLine +                           // 10
                            "DEVICE a PREF=U1.1\n"               // 11
                            "K1 T7 T7 LM=1n\n"                   // 12
                            "K2 T7 T7 L=1n CM=1p\n");            // 13
  SchToolRecordingClient viewer("d.sch");
  int error = 0;
  CTlineFile f(t.win("work/d.tln").c_str(), "1", &viewer, &error);
  char name[32];
  ASSERT_NE(f.NextSignal(name, sizeof name), nullptr);
  f.ReadSignal(name);
  f.CollectDevices();
  EXPECT_EQ(f.ReadCouplings(), 0);
  EXPECT_EQ(f.m_segments.size(), 1u);
  EXPECT_EQ(f.m_vias.size(), 0u);
  EXPECT_EQ(f.m_devices.size(), 1u);
  std::vector<int> lines;
  for (const std::string& r : viewer.records) {
    const std::string text = SchToolRecordField(r, "TXT");
    if (text.empty()) continue;
    EXPECT_EQ(text.rfind("Transmission line file: line skipped, it cannot be read:", 0), 0u) << text;
    const std::size_t at = r.find(" goto ");
    ASSERT_NE(at, std::string::npos);
    lines.push_back(std::stoi(r.substr(at + 6)));
  }
  EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 6, 9, 10, 12, 13}));
}

// A value starts at its place in the word whatever stands before it: the
// separator after the name is not looked at. By hand: LEN's value starts at
// the fifth character (2m), R's, L's, G's and C's at the third (5, 1n, 0,
// 2p), a via's at the third (0.5, taken in picofarads), a device's pin
// reference at the sixth (U1.1), a coupling's values at the fourth (3n,
// 1p, times T1's length).
TEST(TlineFile, ValuesStartAtTheirPlaceWhateverTheSeparator) {
  kstv::testing::TestDir t;
  t.write("work/d.tln",
          "*S\n"
          "T1 a 0 b 0 LEN+2m R:5 L-1n G.0 C52p\n"
          "VIA a C+0.5\n"
          "DEVICE a PREF:U1.1\n"
          "K1 T1 T1 LM+3n CM-1p\n");
  SchToolRecordingClient viewer("d.sch");
  int error = 0;
  CTlineFile f(t.win("work/d.tln").c_str(), "1", &viewer, &error);
  char name[32];
  ASSERT_NE(f.NextSignal(name, sizeof name), nullptr);
  f.ReadSignal(name);
  f.CollectDevices();
  EXPECT_EQ(f.ReadCouplings(), 0);
  for (const std::string& r : viewer.records) EXPECT_TRUE(SchToolRecordField(r, "TXT").empty()) << r;
  ASSERT_EQ(f.m_segments.size(), 1u);
  const CTlineSegment& s = *f.m_segments[0];
  EXPECT_DOUBLE_EQ(s.length, 2e-3);
  EXPECT_DOUBLE_EQ(s.resistance, 5 * 2e-3);
  EXPECT_DOUBLE_EQ(s.inductance, 1e-9 * 2e-3);
  EXPECT_DOUBLE_EQ(s.conductance, 0);
  EXPECT_DOUBLE_EQ(s.capacitance, 2e-12 * 2e-3);
  ASSERT_EQ(f.m_vias.size(), 1u);
  EXPECT_DOUBLE_EQ(f.m_vias[0]->capacitance, 0.5e-12);
  ASSERT_EQ(f.m_devices.size(), 1u);
  EXPECT_EQ(f.m_devices[0]->pinRef, "U1.1");
  ASSERT_EQ(f.m_couplings.size(), 1u);
  EXPECT_DOUBLE_EQ(f.m_couplings[0]->mutualInductance, 3e-9 * 2e-3);
  EXPECT_DOUBLE_EQ(f.m_couplings[0]->mutualCapacitance, 1e-12 * 2e-3);
}

// A header line of a lone '*' names no signal: it is reported with its
// line, the body after it is passed over, and the next signal is read.
TEST(TlineFile, AHeaderWithoutANameIsReported) {
  kstv::testing::TestDir t;
  t.write("work/d.tln", "*\nTLINE a b LEN=1m R=1 L=1n G=0 C=1p\n*TWO\nTLINE c d LEN=1m R=1 L=1n G=0 C=1p\n");
  SchToolRecordingClient viewer("d.sch");
  int error = 0;
  CTlineFile f(t.win("work/d.tln").c_str(), "1", &viewer, &error);
  char name[32];
  ASSERT_NE(f.NextSignal(name, sizeof name), nullptr);
  EXPECT_STREQ(name, "TWO");
  f.ReadSignal(name);
  ASSERT_EQ(f.m_segments.size(), 1u) << "only TWO's line; the unnamed body is not read";
  EXPECT_EQ(f.m_segments[0]->nodeA, "TWO^c");
  EXPECT_EQ(f.NextSignal(name, sizeof name), nullptr);
  std::vector<std::string> reported;
  for (const std::string& r : viewer.records)
    if (!SchToolRecordField(r, "TXT").empty()) reported.push_back(r);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(SchToolRecordField(reported[0], "TXT").rfind("Transmission line file: line skipped, it cannot be read:", 0),
            0u)
      << reported[0];
  EXPECT_NE(reported[0].find(" goto 1"), std::string::npos) << reported[0];
}

// A lone '*' between two signals loses neither the signal after it nor the
// coupling block: only the unnamed body is passed over. Expected values by
// hand: TWO's T2 is 2m long, so K1's mutual inductance is 5n * 2m = 1e-11
// and its mutual capacitance 3p * 2m = 6e-15.
TEST(TlineFile, ALoneStarBetweenSignalsKeepsTheLaterSignalAndTheCouplings) {
  kstv::testing::TestDir t;
  t.write("work/d.tln",
          "*ONE\nT1 a 0 b 0 LEN=1m R=1 L=1n G=0 C=1p\n"
          "*\nT9 e 0 f 0 LEN=1m R=1 L=1n G=0 C=1p\nVIA e C=1p\nDEVICE e PREF=U9.1\n"
          "*TWO\nT2 c 0 d 0 LEN=2m R=1 L=1n G=0 C=1p\nDEVICE c PREF=U1.2\n"
          "K1 T2 T1 LM=5n CM=3p\nK2 T1 T9 LM=1n CM=1p\n");
  SchToolRecordingClient viewer("d.sch");
  int error = 0;
  CTlineFile f(t.win("work/d.tln").c_str(), "1", &viewer, &error);
  ASSERT_EQ(error, 0);
  std::vector<std::string> signals;
  char name[32];
  while (f.NextSignal(name, sizeof name)) {
    signals.push_back(name);
    f.ReadSignal(name);
    f.CollectDevices();
  }
  EXPECT_EQ(signals, (std::vector<std::string>{"ONE", "TWO"}));
  ASSERT_EQ(f.m_segments.size(), 2u);
  EXPECT_EQ(f.m_segments[1]->name, "T2");
  EXPECT_EQ(f.m_segments[1]->nodeA, "TWO^c");
  EXPECT_EQ(f.m_vias.size(), 0u);
  ASSERT_EQ(f.m_devices.size(), 1u);
  EXPECT_EQ(f.m_devices[0]->pinRef, "U1.2");
  EXPECT_EQ(f.ReadCouplings(), 0);
  // K2 names T9, a line of the passed-over body, and is ignored.
  ASSERT_EQ(f.m_couplings.size(), 1u);
  EXPECT_EQ(f.m_couplings[0]->name, "K1");
  EXPECT_DOUBLE_EQ(f.m_couplings[0]->mutualInductance, 1e-11);
  EXPECT_DOUBLE_EQ(f.m_couplings[0]->mutualCapacitance, 6e-15);
  std::size_t reported = 0;
  for (const std::string& r : viewer.records)
    if (!SchToolRecordField(r, "TXT").empty()) {
      ++reported;
      EXPECT_NE(r.find(" goto 3"), std::string::npos) << r;
    }
  EXPECT_EQ(reported, 1u);
}

}  // namespace tline_file_test
}  // namespace
