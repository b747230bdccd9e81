// The net steps of the netlist comparison: each step's records are written
// the way a change-order file holds them and compared with texts worked out
// by hand from the record payloads ("*keyword stamp", the payload line, one
// pin per line).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/compare_net.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_item.h"

namespace {
namespace compare_net_test {

using kstv::testing::TestDir;

// Keeps what it is given; refuses (and destroys) every record from the
// refuseFrom-th on (1-based), as a list out of memory would.
class KeptRecords : public EcoRecordList {
 public:
  int AppendRecord(CEcoItem* record) override {
    ++offered;
    if (refuseFrom && offered >= refuseFrom) {
      delete record;
      return 1;
    }
    records.emplace_back(record);
    return 0;
  }
  std::string Written() {
    TestDir dir;
    {
      CManagedFile out(CPathName(dir.win("work/c.eco").c_str()), "w");
      for (auto& record : records) EXPECT_EQ(record->Write(&out), 0);
      out.Close();
    }
    return dir.exists("work/c.eco") ? dir.read("work/c.eco") : "";
  }
  std::vector<std::unique_ptr<CEcoItem>> records;
  int offered = 0;
  int refuseFrom = 0;
};

// "NN_" and one more than the counter, which it keeps.
void NextName(int* counter, char* name) { std::snprintf(name, 100, "NN_%d", ++*counter); }

// A net of list with the pins given as "refdes.pin" (all unmatched).
CompareNet* AddNet(CompareNetList& list, const std::string& name, const std::vector<std::string>& pins) {
  auto* net = new CompareNet(name);
  for (const std::string& pin : pins) {
    const std::size_t dot = pin.find('.');
    net->pins.push_back({pin.substr(0, dot), pin.substr(dot + 1)});
  }
  list.Append(net);
  return net;
}

void Pair(CompareNet* a, CompareNet* b) {
  a->counterpart = b;
  b->counterpart = a;
}

// Links the index-th pins of a and b to each other.
void Match(CompareNet* a, int i, CompareNet* b, int j) {
  a->pins[static_cast<std::size_t>(i)].link = &b->pins[static_cast<std::size_t>(j)];
  b->pins[static_cast<std::size_t>(j)].link = &a->pins[static_cast<std::size_t>(i)];
}

TEST(CompareNet, PinTextJoinsThePinsWithCommas) {
  CompareNetList list;
  EXPECT_EQ(AddNet(list, "N1", {"U1.1", "R3.2"})->PinText().value_or("none"), "U1.1,R3.2");
  EXPECT_EQ(AddNet(list, "N2", {"U1.1"})->PinText().value_or("none"), "U1.1");
  EXPECT_FALSE(AddNet(list, "N3", {})->PinText().has_value());
}

TEST(CompareNet, GeneratedNamesAreTheTwoPrefixes) {
  EXPECT_TRUE(IsGeneratedNetName("NN_5"));
  EXPECT_TRUE(IsGeneratedNetName("NET_12"));
  EXPECT_FALSE(IsGeneratedNetName("NN5"));
  EXPECT_FALSE(IsGeneratedNetName("CLK_NET_1"));
  EXPECT_FALSE(IsGeneratedNetName(""));
}

TEST(CompareNet, AGeneratedNameDecidedOnIsTakenWithoutRename) {
  CompareNetList ours, theirs;
  CompareNet* net = AddNet(ours, "NET_12", {"U1.1", "U2.3"});
  Pair(net, AddNet(theirs, "NN_5", {"U1.1", "U2.3"}));
  net->flags = CompareNet::kNameDiffers;
  net->assignedName = "NN_5";
  int counter = 7;
  ours.TakeGeneratedNames(&counter, NextName);
  EXPECT_EQ(net->name, "NN_5");
  EXPECT_EQ(net->flags, 0u);
  EXPECT_EQ(counter, 7);
  KeptRecords eco;
  EXPECT_EQ(ours.WriteNetRenames(&eco), 0);
  EXPECT_EQ(eco.Written(), "");
}

TEST(CompareNet, AUserNameDecidedOnGivesOneRename) {
  struct Case {
    bool counter;
    int start;
    const char* name;
    const char* written;
  };
  const Case cases[] = {
      // Without a counter, or with a counter of 0, the net keeps its name.
      {false, 7, "NET_12", "*netrename 0\nCLK NET_12\nU1.1\nU2.3\n"},
      {true, 0, "NET_12", "*netrename 0\nCLK NET_12\nU1.1\nU2.3\n"},
      // With a running one it takes the next automatic name.
      {true, 7, "NN_8", "*netrename 0\nCLK NN_8\nU1.1\nU2.3\n"},
  };
  for (const Case& c : cases) {
    CompareNetList ours, theirs;
    CompareNet* net = AddNet(ours, "NET_12", {"U1.1", "U2.3"});
    Pair(net, AddNet(theirs, "CLK", {"U1.1", "U2.3"}));
    net->flags = CompareNet::kNameDiffers;
    net->assignedName = "CLK";
    int counter = c.start;
    ours.TakeGeneratedNames(c.counter ? &counter : nullptr, NextName);
    EXPECT_EQ(net->name, c.name);
    EXPECT_EQ(net->flags, CompareNet::kNameDiffers);
    KeptRecords eco;
    EXPECT_EQ(ours.WriteNetRenames(&eco), 0);
    EXPECT_EQ(eco.Written(), c.written);
  }
}

TEST(CompareNet, RenamesNeedALiveCounterpartAndTheNameFlag) {
  CompareNetList ours, theirs;
  CompareNet* plain = AddNet(ours, "A", {"U1.1"});  // no counterpart
  plain->flags = CompareNet::kNameDiffers;
  CompareNet* done = AddNet(ours, "B", {"U2.1"});
  Pair(done, AddNet(theirs, "B2", {"U2.1"}));
  done->flags = CompareNet::kNameDiffers;
  done->counterpart->flags = CompareNet::kHandled;
  CompareNet* same = AddNet(ours, "C", {"U3.1"});
  Pair(same, AddNet(theirs, "C", {"U3.1"}));
  CompareNet* renamed = AddNet(ours, "D", {});  // no pins: no pin list
  Pair(renamed, AddNet(theirs, "E", {}));
  renamed->flags = CompareNet::kNameDiffers;
  KeptRecords eco;
  EXPECT_EQ(ours.WriteNetRenames(&eco), 0);
  EXPECT_EQ(eco.Written(), "*netrename 0\nD D\n");
}

TEST(CompareNet, AttributeRecordsAddChangeAndDeleteButIgnoreCase) {
  CompareNetList ours, theirs;
  CompareNet* net = AddNet(ours, "CLK", {"U1.1", "R3.2"});
  CompareNet* them = AddNet(theirs, "CLK_OLD", {"U1.1"});
  Pair(net, them);
  net->flags = CompareNet::kAttributesDiffer;
  net->attributes = {{"WIDTH", "0.01IN"}, {"CLEAR", "5"}, {"RULE", "A"}};
  them->attributes = {{"width", "0.01in"}, {"EXTRA", "1"}, {"CLEAR", "6"}};
  KeptRecords eco;
  EXPECT_EQ(ours.WriteAttributeChanges(&eco, &theirs), 0);
  EXPECT_EQ(eco.Written(),
            "*changenetattrval 0\nCLK CLEAR=5\nU1.1\nR3.2\n"
            "*addattrtonet 0\nCLK RULE=A\nU1.1\nR3.2\n"
            "*delattrfromnet 0\nCLK_OLD EXTRA\nU1.1\n");
  // Without the flag the net is passed by.
  net->flags = 0;
  KeptRecords none;
  EXPECT_EQ(ours.WriteAttributeChanges(&none, &theirs), 0);
  EXPECT_TRUE(none.records.empty());
}

TEST(CompareNet, AnUnmatchedNetOfTheOtherSideKeepsItsLastUnmatchedPin) {
  CompareNetList ours, theirs, elsewhere;
  // Three unmatched pins (no link, no link, a link taken back) and one
  // matched pin in between.
  CompareNet* gnd = AddNet(theirs, "GND", {"U1.1", "C1.1", "U2.3", "R4.2"});
  CompareNet* other = AddNet(elsewhere, "X", {"C1.1", "R4.2"});
  Match(gnd, 1, other, 0);
  Match(gnd, 3, other, 1);
  other->pins[1].removed = true;
  ASSERT_EQ(gnd->CountUnmatchedPins(), 3);
  KeptRecords eco;
  EXPECT_EQ(ours.WritePinRemovals(&eco, &theirs), 0);
  EXPECT_EQ(eco.Written(),
            "*delpinfromnet 0\nGND U1.1\nU1.1\nC1.1\nU2.3\nR4.2\n"
            "*delpinfromnet 0\nGND U2.3\nU1.1\nC1.1\nU2.3\nR4.2\n");
  EXPECT_TRUE(gnd->IsHandled());
}

TEST(CompareNet, ACounterpartLosesThePinsThisNetLacksDownToOne) {
  struct Case {
    std::vector<std::string> theirPins;  // the first matched with this net's first
    const char* written;
  };
  const Case cases[] = {
      // Four unmatched (n = 4): U2.1 is held by this net and stays, the
      // other three go and n ends at 1.
      {{"U1.1", "U2.1", "U3.1", "U4.1", "U5.1"},
       "*delpinfromnet 0\nSIG U3.1\nU1.1\nU2.1\nU3.1\nU4.1\nU5.1\n"
       "*delpinfromnet 0\nSIG U4.1\nU1.1\nU2.1\nU3.1\nU4.1\nU5.1\n"
       "*delpinfromnet 0\nSIG U5.1\nU1.1\nU2.1\nU3.1\nU4.1\nU5.1\n"},
      // Two unmatched (n = 2): one goes, the last stays.
      {{"U1.1", "U3.1", "U4.1"}, "*delpinfromnet 0\nSIG U3.1\nU1.1\nU3.1\nU4.1\n"},
  };
  for (const Case& c : cases) {
    CompareNetList ours, theirs;
    CompareNet* net = AddNet(ours, "SIG", {"U1.1", "U2.1"});
    CompareNet* them = AddNet(theirs, "SIG", c.theirPins);
    Pair(net, them);
    Match(net, 0, them, 0);
    KeptRecords eco;
    EXPECT_EQ(ours.WritePinRemovals(&eco, &theirs), 0);
    EXPECT_EQ(eco.Written(), c.written);
    EXPECT_TRUE(them->IsHandled());
  }
}

TEST(CompareNet, ACounterpartLeftWithUnmatchedPinsThisNetHoldsStaysLive) {
  CompareNetList ours, theirs, excluded;
  CompareNet* net = AddNet(ours, "SIG", {"U1.1", "U2.1"});
  CompareNet* them = AddNet(theirs, "SIG", {"U1.1", "U2.1"});
  Pair(net, them);
  // An excluded net's counterpart is left alone.
  CompareNet* skipped = AddNet(ours, "OUT", {"U9.1"});
  skipped->flags = CompareNet::kExcluded;
  CompareNet* skippedThem = AddNet(theirs, "OUT", {"U7.1", "U8.1", "U6.1"});
  Pair(skipped, skippedThem);
  KeptRecords eco;
  EXPECT_EQ(ours.WritePinRemovals(&eco, &theirs), 0);
  EXPECT_TRUE(eco.records.empty());
  EXPECT_FALSE(them->IsHandled());
  EXPECT_FALSE(skippedThem->IsHandled());
}

TEST(CompareNet, AdditionsForNewNetsAndMissingPins) {
  CompareNetList ours, theirs;
  // New, with a generated name: it takes the next one.
  CompareNet* fresh = AddNet(ours, "NN_3", {"U1.1", "U2.2"});
  fresh->attributes = {{"W", "1"}};
  // A live counterpart with an unmatched pin: only the pins it lacks.
  CompareNet* grow = AddNet(ours, "Y", {"U5.1", "U6.1"});
  Pair(grow, AddNet(theirs, "Y", {"U5.1"}));
  // A live counterpart whose pins are all matched: as a new net, without
  // the pins the counterpart holds.
  CompareNet* split = AddNet(ours, "Z", {"U7.1", "U8.1"});
  CompareNet* splitThem = AddNet(theirs, "Z0", {"U7.1"});
  Pair(split, splitThem);
  Match(split, 0, splitThem, 0);
  // A handled counterpart: new as well; without pins there is no pin list.
  CompareNet* bare = AddNet(ours, "B", {});
  bare->attributes = {{"R", "2"}};
  Pair(bare, AddNet(theirs, "B", {}));
  bare->counterpart->flags = CompareNet::kHandled;
  // Excluded: nothing.
  AddNet(ours, "NN_4", {"U9.9"})->flags = CompareNet::kExcluded;
  int counter = 7;
  KeptRecords eco;
  EXPECT_EQ(ours.WriteNetAdditions(&eco, &theirs, &counter, NextName), 0);
  EXPECT_EQ(eco.Written(),
            "*addnet 0\nNN_8\n"
            "*addattrtonet 0\nNN_8 W=1\nU1.1\nU2.2\n"
            "*addpintonet 0\nNN_8 U1.1\nU1.1\nU2.2\n"
            "*addpintonet 0\nNN_8 U2.2\nU1.1\nU2.2\n"
            "*addpintonet 0\nY U6.1\nU5.1\nU6.1\n"
            "*addnet 0\nZ\n"
            "*addpintonet 0\nZ U8.1\nU7.1\nU8.1\n"
            "*addnet 0\nB\n"
            "*addattrtonet 0\nB R=2\n");
  EXPECT_EQ(fresh->name, "NN_8");
  EXPECT_EQ(counter, 8);
}

TEST(CompareNet, AStepStopsAtTheFirstRecordTheListRefuses) {
  CompareNetList ours, theirs;
  AddNet(ours, "A", {"U1.1", "U2.1"});
  AddNet(ours, "B", {"U3.1"});
  KeptRecords eco;
  eco.refuseFrom = 2;
  EXPECT_EQ(ours.WriteNetAdditions(&eco, &theirs, nullptr, NextName), 1);
  EXPECT_EQ(eco.offered, 2);  // "*addnet A" kept, its first pin refused, B never tried
  EXPECT_EQ(eco.records.size(), 1u);
}

TEST(CompareNet, AMissingArgumentAnswersOneAtOnce) {
  CompareNetList ours, theirs;
  AddNet(ours, "A", {"U1.1"});
  KeptRecords eco;
  EXPECT_EQ(ours.WriteNetRenames(nullptr), 1);
  EXPECT_EQ(ours.WriteAttributeChanges(nullptr, &theirs), 1);
  EXPECT_EQ(ours.WriteAttributeChanges(&eco, nullptr), 1);
  EXPECT_EQ(ours.WritePinRemovals(&eco, nullptr), 1);
  EXPECT_EQ(ours.WriteNetAdditions(&eco, nullptr, nullptr, NextName), 1);
  EXPECT_EQ(eco.offered, 0);
}

TEST(CompareNet, TheListWalksAndDestroysItsNets) {
  CompareNetList list;
  EXPECT_EQ(list.First(), nullptr);
  CompareNet* a = AddNet(list, "A", {});
  CompareNet* b = AddNet(list, "B", {});
  EXPECT_EQ(list.First(), a);
  EXPECT_EQ(list.Next(), b);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  list.DestroyAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
}

}  // namespace compare_net_test
}  // namespace
