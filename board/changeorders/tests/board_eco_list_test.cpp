// The netlist comparison: pairs of small netlists and the change orders
// that turn the old one into the new one. Expected texts are worked out by
// hand from the matching rules (the scores are written out where they
// decide) and the record forms: "*keyword stamp", the payload line, one
// pin-list entry a line; a group is an empty line, "*ECOgroupheader
// <stamp>" and its number.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/changeorders/board_eco_list.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_item.h"

namespace {
namespace board_eco_list_test {

using kstv::testing::TestDir;

constexpr std::uint32_t kStamp = 1050000000;
const std::string kGroup = "\n*ECOgroupheader 1050000000\n7\n";

// R1 and R2 in series between U1's pins 1 and 2.
struct Design {
  std::string components =
      "*component RES R0805 R1\n@attribute value=10k\n"
      "*component RES R0805 R2\n@attribute value=4k7\n"
      "*component IC DIP8 U1\n";
  std::string nets = "*net IN\n+ R1.1 U1.1\n*net MID\n+ R1.2 R2.1\n*net OUT\n+ R2.2 U1.2\n";
  std::string Text() const {
    return "*Trazelon Netlist\n*timestamp: netlist 1\n*timestamp: last backannotation 0\n" + components + nets +
           "*end\n";
  }
};

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

std::string RecordsText(const BoardEcoList& list) {
  TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("work/r.eco").c_str()), "w");
    for (CPtrDListNode* n = list.mainList.GetHead(); n; n = n->next)
      EXPECT_EQ(static_cast<CEcoItem*>(n->data)->Write(&out), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  return dir.exists("work/r.eco") ? dir.read("work/r.eco") : std::string();
}

void NextName(int* counter, char* name) { std::snprintf(name, 100, "NN_%d", ++*counter); }

// Records each percentage it is told (once while it stays the same, as the
// dialog shows it); stops at stopAt when given.
class WatchedList : public BoardEcoList {
 public:
  std::vector<int> percents;
  int stopAt = -1;

 protected:
  int ReportProgress(int percent) override {
    if (percents.empty() || percents.back() != percent) percents.push_back(percent);
    return percent == stopAt ? 1 : 0;
  }
};

// The records of comparing old with new (0 expected from each step).
std::string Compare(const Design& old, const Design& now, WatchedList* watched = nullptr) {
  TestDir dir;
  dir.write("work/old.bnl", old.Text());
  dir.write("work/new.nlf", now.Text());
  BoardEcoList plain;
  BoardEcoList& list = watched ? *watched : plain;
  list.SetTimeStamp(kStamp);
  std::vector<std::string> libraries;
  EXPECT_EQ(list.LoadNetlists(dir.host("work/old.bnl").c_str(), dir.host("work/new.nlf").c_str(), &libraries), 0);
  int counter = 40;
  EXPECT_EQ(list.CompareNetlists(7, &counter, NextName), 0);
  return RecordsText(list);
}

TEST(BoardEcoList, ChangesFoundBetweenTwoNetlists) {
  struct Case {
    const char* what;
    Design now;
    std::string records;
  };
  std::vector<Case> cases;
  Design base;

  cases.push_back({"identical netlists: the group header only", base, kGroup});

  {
    // R7 scores 12 against R1 (2 each for footprint, value and tolerance,
    // 3 for each of IN and MID matched by one pin in common: (5*1+1)/2) and
    // 7 against R2: one rename, no pin items.
    Design now;
    Replace(now.components, "RES R0805 R1", "RES R0805 R7");
    Replace(now.nets, "R1.1", "R7.1");
    Replace(now.nets, "R1.2", "R7.2");
    cases.push_back({"R1 becomes R7 on the same nets", now, kGroup + "*refrename 1050000000\nR1 R7\n"});
  }
  {
    // Same pins: matched exactly, the user's new name is a rename. The
    // pins stand in pin order: U1 (type IC) before R1 (type RES).
    Design now;
    Replace(now.nets, "*net IN", "*net SIGNAL_IN");
    cases.push_back({"a user net rename", now, kGroup + "*netrename 1050000000\nIN SIGNAL_IN\nU1.1\nR1.1\n"});
  }
  {
    // Both names made up by programs: the new net keeps the old name.
    Design old;
    Replace(old.nets, "*net IN", "*net NN_5");
    Design now;
    Replace(now.nets, "*net IN", "*net NET_2");
    EXPECT_EQ(Compare(old, now), kGroup) << "NN_ against NET_";
  }
  {
    // R2's pins differ by footprint until R2 is matched (score 12 against
    // R2, 5 against R1); then its partner footprint makes them equal.
    Design now;
    Replace(now.components, "RES R0805 R2", "RES R1206 R2");
    cases.push_back({"a footprint change", now, kGroup + "*footprintchange 1050000000\nR2 R1206\n"});
  }
  {
    // The value is compared without regard to case; 22k is another value.
    Design now;
    Replace(now.components, "value=10k", "value=22k");
    cases.push_back({"a value change", now, kGroup + "*changecompattrval 1050000000\nR1 value=22k\n"});
  }
  {
    // U1.3 joins OUT: OUT's old pins are all in the new net.
    Design now;
    Replace(now.nets, "+ R2.2 U1.2", "+ R2.2 U1.2 U1.3");
    cases.push_back({"a pin added to a net", now, kGroup + "*addpintonet 1050000000\nOUT U1.3\nU1.2\nU1.3\nR2.2\n"});
  }
  {
    // C1 is new, with a new net between it and U1, made under a fresh name
    // (the counter stood at 40); the additions come last. C1 (type CAP)
    // sorts before U1 (type IC) on the net.
    Design now;
    now.components += "*component CAP C0805 C1\n@attribute value=100n\n";
    now.nets += "*net NN_1\n+ C1.1 U1.3\n";
    cases.push_back({"an added part and net", now,
                     kGroup + "*addcomp 1050000000\nCAP C0805 C1\n*addattrtocomp 1050000000\nC1 value=100n\n"
                              "*addnet 1050000000\nNN_41\n*addpintonet 1050000000\nNN_41 C1.1\nC1.1\nU1.3\n"
                              "*addpintonet 1050000000\nNN_41 U1.3\nC1.1\nU1.3\n"});
  }
  for (const Case& c : cases) EXPECT_EQ(Compare(base, c.now), c.records) << c.what;
}

TEST(BoardEcoList, APartOnlyInTheOldNetlistIsDeletedWithoutPinItems) {
  // R3 hangs on two nets of two pins each, which go with it.
  Design old;
  old.components += "*component RES R0805 R3\n";
  old.nets += "*net X\n+ R3.1 U1.3\n*net Y\n+ R3.2 U1.4\n";
  EXPECT_EQ(Compare(old, Design()), kGroup + "*delcomp 1050000000\nR3\n");
}

TEST(BoardEcoList, PinRemovalsComeFirstAndANetKeepsItsLastPin) {
  // The new netlist drops U1.3 and U1.4 from a net of four: one removal
  // for each, applied before anything else; the old net Z of no partner
  // loses all but its last pin.
  Design old;
  old.nets = "*net IN\n+ R1.1 U1.1 U1.3 U1.4\n*net MID\n+ R1.2 R2.1\n*net OUT\n+ R2.2 U1.2\n*net Z\n+ U1.5 U1.6\n";
  Design now;
  Replace(now.nets, "*net IN", "*net SIGNAL_IN");
  EXPECT_EQ(Compare(old, now), kGroup +
                                   "*delpinfromnet 1050000000\nZ U1.5\nU1.5\nU1.6\n"
                                   "*delpinfromnet 1050000000\nIN U1.3\nU1.1\nU1.3\nU1.4\nR1.1\n"
                                   "*delpinfromnet 1050000000\nIN U1.4\nU1.1\nU1.3\nU1.4\nR1.1\n"
                                   "*netrename 1050000000\nIN SIGNAL_IN\nU1.1\nR1.1\n");
}

TEST(BoardEcoList, TheSecondComponentPassReportsCandidatesOnOtherNets) {
  // Old: R1 on A and B, R2 on C and D, all four with a pin of U1. New: U1
  // is U9, and R5 (pins 3 and 4, which no old part has) sits on A and C.
  // Pass 1: no net shares a pin yet (U9 is not U1), R5 scores 6 (2 each
  // for footprint, value, tolerance) against both and takes R1, the first;
  // U9 takes U1. Pass 2 of the nets: U9's pins now stand for U1's, so A
  // and C each find their old net by one pin. Pass 2 of the components:
  // R5 scores 6 + (5*1+1)/2 = 9 against R1 (through A) and against R2
  // (through C), above its 6: both are candidates, R1 stays, and R2, whose
  // nets differ from R1's, is reported after R1.
  Design old;
  old.components = "*component RES R0805 R1\n*component RES R0805 R2\n*component IC DIP8 U1\n";
  old.nets = "*net A\n+ R1.1 U1.1\n*net B\n+ R1.2 U1.2\n*net C\n+ R2.1 U1.3\n*net D\n+ R2.2 U1.4\n";
  Design now;
  now.components = "*component RES R0805 R5\n*component IC DIP8 U9\n";
  now.nets = "*net A\n+ R5.3 U9.1\n*net C\n+ R5.4 U9.3\n";
  TestDir dir;
  dir.write("work/old.bnl", old.Text());
  dir.write("work/new.nlf", now.Text());
  BoardEcoList list;
  ASSERT_EQ(list.LoadNetlists(dir.host("work/old.bnl").c_str(), dir.host("work/new.nlf").c_str(), nullptr), 0);
  ASSERT_EQ(list.CompareNetlists(7, nullptr, nullptr), 0);
  const std::string text = "Netlist Compare Warning: Ambiguous components found (all connected pins match): old ref:R5, "
                           "ambiguous ref:";
  EXPECT_EQ(list.GetWarnings(), (std::vector<std::string>{text + "R1", text + "R2"}));
  EXPECT_EQ(list.GetNewNetlist()->components.At(1)->partner->GetRefdes(), "R1");
}

TEST(BoardEcoList, TheSecondNetPassReportsOldNetsOfTheSamePins) {
  // Old: X and Y both on U1's pins 1 and 2. New: U1 is U9, on net P. No net
  // shares a pin until U9 is matched with U1 (pass 1 of the components);
  // then P has both pins in common with X and with Y (2, its pin count and
  // theirs): X, the first, is taken, and as the names differ both are
  // reported. P takes X's place: Y loses a pin, X is renamed.
  Design old;
  old.components = "*component IC DIP8 U1\n";
  old.nets = "*net X\n+ U1.1 U1.2\n*net Y\n+ U1.1 U1.2\n";
  Design now;
  now.components = "*component IC DIP8 U9\n";
  now.nets = "*net P\n+ U9.1 U9.2\n";
  TestDir dir;
  dir.write("work/old.bnl", old.Text());
  dir.write("work/new.nlf", now.Text());
  BoardEcoList list;
  list.SetTimeStamp(kStamp);
  ASSERT_EQ(list.LoadNetlists(dir.host("work/old.bnl").c_str(), dir.host("work/new.nlf").c_str(), nullptr), 0);
  ASSERT_EQ(list.CompareNetlists(7, nullptr, nullptr), 0);
  const std::string text =
      "Netlist Compare Warning: Ambiguous nets found (all connected pins match): old net:P, ambiguous net:";
  EXPECT_EQ(list.GetWarnings(), (std::vector<std::string>{text + "X", text + "Y"}));
  EXPECT_EQ(RecordsText(list), kGroup + "*delpinfromnet 1050000000\nY U1.1\nU1.1\nU1.2\n"
                                        "*refrename 1050000000\nU1 U9\n*netrename 1050000000\nX P\nU9.1\nU9.2\n");
}

TEST(BoardEcoList, ProgressStopAndAMissingNetlist) {
  Design base;
  Design now;
  Replace(now.components, "RES R0805 R1", "RES R0805 R7");
  Replace(now.nets, "R1.1", "R7.1");
  Replace(now.nets, "R1.2", "R7.2");
  WatchedList watched;
  Compare(base, now, &watched);
  std::vector<int> milestones;
  for (int p : watched.percents)
    if (p == 5 || p == 10 || p == 30 || p == 45 || p == 65 || p == 80 || p == 100) milestones.push_back(p);
  EXPECT_EQ(milestones, (std::vector<int>{5, 10, 30, 45, 65, 80, 100}));
  for (std::size_t i = 1; i < watched.percents.size(); ++i) EXPECT_LE(watched.percents[i - 1], watched.percents[i]);

  // Stopped: 1 and not one record, not even the group header.
  TestDir dir;
  dir.write("work/old.bnl", base.Text());
  dir.write("work/new.nlf", now.Text());
  WatchedList stopped;
  stopped.stopAt = 45;
  ASSERT_EQ(stopped.LoadNetlists(dir.host("work/old.bnl").c_str(), dir.host("work/new.nlf").c_str(), nullptr), 0);
  EXPECT_EQ(stopped.CompareNetlists(7, nullptr, nullptr), 1);
  EXPECT_EQ(stopped.mainList.GetCount(), 0);

  BoardEcoList none;
  EXPECT_EQ(none.CompareNetlists(7, nullptr, nullptr), 1);
  EXPECT_EQ(none.LoadNetlists(dir.host("work/old.bnl").c_str(), dir.host("work/none.nlf").c_str(), nullptr), 1);
  EXPECT_EQ(none.CompareNetlists(7, nullptr, nullptr), 1);
}

TEST(BoardEcoList, SynchronizedMarkAndWritingWhenNotEmpty) {
  BoardEcoList list;
  // Nothing to write: 0 although the list has no file to write to.
  EXPECT_EQ(list.WriteIfNotEmpty(PCBEcoList::kBackwardHeader), 0);

  // An empty list: the mark is its only record; after a group header it
  // stands second.
  EXPECT_EQ(list.StampSynchronized(), 0);
  ASSERT_EQ(list.mainList.GetCount(), 1);
  EXPECT_EQ(static_cast<CEcoItem*>(list.mainList.GetHead()->data)->kind, kEcoSynchronized);
  BoardEcoList grouped;
  ASSERT_EQ(grouped.InsertGroupHeader(3), 0);
  ASSERT_EQ(grouped.DelComp("U1"), 0);
  EXPECT_EQ(grouped.StampSynchronized(), 0);
  std::vector<int> kinds;
  for (CPtrDListNode* n = grouped.mainList.GetHead(); n; n = n->next) kinds.push_back(static_cast<CEcoItem*>(n->data)->kind);
  EXPECT_EQ(kinds, (std::vector<int>{kEcoGroupHeader, kEcoSynchronized, kEcoDelComp}));
  // Every record took the list's new stamp (now, within the test's run).
  for (CPtrDListNode* n = grouped.mainList.GetHead(); n; n = n->next)
    EXPECT_EQ(static_cast<CEcoItem*>(n->data)->stamp, grouped.GetTimeStamp());
}

}  // namespace board_eco_list_test
}  // namespace
