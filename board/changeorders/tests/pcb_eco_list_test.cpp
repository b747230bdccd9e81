// The board's change-order list: records made from values, one stamp for
// the list, and the list written as a group after the file's first line.
// Expected file texts are worked out by hand from the record forms: the
// keyword and stamp on one line, the payload line, then one pin-list entry
// a line; a group is an empty line, "*ECOgroupheader <stamp>" and the
// group's number.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "board/changeorders/pcb_eco_list.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_item.h"

namespace {
namespace pcb_eco_list_test {

using kstv::testing::TestDir;

// The expected texts spell this value out as digits, so changing it means changing those texts
// too.
constexpr std::uint32_t kStamp = 1050000000;

// Walks the list from head to tail, so the vector has the order in which the records are written.
// The pointers are the list's own records, not copies, and nothing here deletes them.
std::vector<CEcoItem*> Items(const PCBEcoList& list) {
  std::vector<CEcoItem*> items;
  for (CPtrDListNode* n = list.mainList.GetHead(); n; n = n->next) items.push_back(static_cast<CEcoItem*>(n->data));
  return items;
}

// What the list's records write, one after the other, without a header.
std::string RecordsText(const PCBEcoList& list) {
  // The folder belongs to this call alone, so a second call in one test does not see the first
  // one's file.
  TestDir dir;
  {
    // The inner block ends the file object's life before the text is read back below.
    CManagedFile out(CPathName(dir.win("work/r.eco").c_str()), "w");
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function returning
    // a string cannot do.
    for (CEcoItem* item : Items(list)) EXPECT_EQ(item->Write(&out), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  return dir.exists("work/r.eco") ? dir.read("work/r.eco") : std::string();
}

// One row of the table behind the first two tests: the same operation once with good values and
// once with a chosen text missing, and the record text the good call must give.
struct AddCase {
  const char* name;
  int kind;
  // Adds with every text given.
  std::function<int(PCBEcoList&)> add;
  // Adds with the index-th text null.
  std::function<int(PCBEcoList&, int)> addWithout;
  // Bounds the index given to addWithout. Too small a number leaves a parameter untested; too
  // large a number makes a call with no null, which adds a record and fails the test.
  int texts;
  const char* written;
};

// Picks the one argument to blank out. With null = 1, Or(0, 1, "R1") gives "R1" and Or(1, 1, "R7")
// gives a null pointer, so AddRefRename is called without its new name.
const char* Or(int index, int null, const char* text) { return index == null ? nullptr : text; }

// The order of the arguments is not the order in the file. AddPinToNet("GND", "U1.7,C2.2", "R2",
// "1") writes the net and the joined pin "GND R2.1" first, then the pin list split at its comma
// into U1.7 and C2.2.
std::vector<AddCase> AddCases() {
  return {
      {"refrename", kEcoRefRename, [](PCBEcoList& l) { return l.AddRefRename("R1", "R7"); },
       [](PCBEcoList& l, int i) { return l.AddRefRename(Or(0, i, "R1"), Or(1, i, "R7")); }, 2,
       "*refrename 1050000000\nR1 R7\n"},
      {"netrename", kEcoNetRename, [](PCBEcoList& l) { return l.AddNetRename("NET_3", "r1.1,u2.3", "VCC"); },
       [](PCBEcoList& l, int i) { return l.AddNetRename(Or(0, i, "NET_3"), Or(1, i, "r1.1"), Or(2, i, "VCC")); }, 3,
       // The pin list stays as given: lower case.
       "*netrename 1050000000\nNET_3 VCC\nr1.1\nu2.3\n"},
      {"addcomp", kEcoAddComp, [](PCBEcoList& l) { return l.AddComp("RES", "R0805", "R9"); },
       [](PCBEcoList& l, int i) { return l.AddComp(Or(0, i, "RES"), Or(1, i, "R0805"), Or(2, i, "R9")); }, 3,
       "*addcomp 1050000000\nRES R0805 R9\n"},
      {"delcomp", kEcoDelComp, [](PCBEcoList& l) { return l.DelComp("U4"); },
       [](PCBEcoList& l, int i) { return l.DelComp(Or(0, i, "U4")); }, 1, "*delcomp 1050000000\nU4\n"},
      {"addpintonet", kEcoAddPinToNet, [](PCBEcoList& l) { return l.AddPinToNet("GND", "U1.7,C2.2", "R2", "1"); },
       [](PCBEcoList& l, int i) {
         return l.AddPinToNet(Or(0, i, "GND"), Or(1, i, "U1.7"), Or(2, i, "R2"), Or(3, i, "1"));
       },
       4, "*addpintonet 1050000000\nGND R2.1\nU1.7\nC2.2\n"},
      {"delpinfromnet", kEcoDelPinFromNet, [](PCBEcoList& l) { return l.DelPinFromNet("GND", "U1.7", "C2", "2"); },
       [](PCBEcoList& l, int i) {
         return l.DelPinFromNet(Or(0, i, "GND"), Or(1, i, "U1.7"), Or(2, i, "C2"), Or(3, i, "2"));
       },
       4, "*delpinfromnet 1050000000\nGND C2.2\nU1.7\n"},
      {"addattrtonet", kEcoAddAttrToNet, [](PCBEcoList& l) { return l.AddAttrToNet("CLK", "U1.2", "WIDTH", "10"); },
       [](PCBEcoList& l, int i) {
         // Index 3 leaves out the attribute's value: a null value drops the whole record and does
         // not write "WIDTH=" with nothing after it.
         return l.AddAttrToNet(Or(0, i, "CLK"), Or(1, i, "U1.2"), Or(2, i, "WIDTH"), Or(3, i, "10"));
       },
       4, "*addattrtonet 1050000000\nCLK WIDTH=10\nU1.2\n"},
      {"delattrfromnet", kEcoDelAttrFromNet, [](PCBEcoList& l) { return l.DelAttrFromNet("CLK", "U1.2", "WIDTH"); },
       [](PCBEcoList& l, int i) { return l.DelAttrFromNet(Or(0, i, "CLK"), Or(1, i, "U1.2"), Or(2, i, "WIDTH")); },
       3, "*delattrfromnet 1050000000\nCLK WIDTH\nU1.2\n"},
      {"changenetattrval", kEcoChangeNetAttrVal,
       [](PCBEcoList& l) { return l.ChangeNetAttrVal("CLK", "U1.2", "WIDTH", "12"); },
       [](PCBEcoList& l, int i) {
         // The call takes only the new value; the value being replaced appears neither here nor in
         // the record.
         return l.ChangeNetAttrVal(Or(0, i, "CLK"), Or(1, i, "U1.2"), Or(2, i, "WIDTH"), Or(3, i, "12"));
       },
       4, "*changenetattrval 1050000000\nCLK WIDTH=12\nU1.2\n"},
      {"footprintchange", kEcoFootprintChange, [](PCBEcoList& l) { return l.ChangeFootprint("U1", "SO8", "LM358"); },
       [](PCBEcoList& l, int i) { return l.ChangeFootprint(Or(0, i, "U1"), Or(1, i, "SO8"), Or(2, i, "LM358")); },
       3,
       // The part type is not in the file.
       "*footprintchange 1050000000\nU1 SO8\n"},
      {"addattrtocomp", kEcoAddAttrToComp, [](PCBEcoList& l) { return l.AddAttrToComp("R2", "VALUE", "10k"); },
       [](PCBEcoList& l, int i) { return l.AddAttrToComp(Or(0, i, "R2"), Or(1, i, "VALUE"), Or(2, i, "10k")); }, 3,
       "*addattrtocomp 1050000000\nR2 VALUE=10k\n"},
      {"delattrfromcomp", kEcoDelAttrFromComp, [](PCBEcoList& l) { return l.DelAttrFromComp("R2", "VALUE"); },
       [](PCBEcoList& l, int i) { return l.DelAttrFromComp(Or(0, i, "R2"), Or(1, i, "VALUE")); }, 2,
       "*delattrfromcomp 1050000000\nR2 VALUE\n"},
      {"changecompattrval", kEcoChangeCompAttrVal,
       [](PCBEcoList& l) { return l.ChangeCompAttrVal("R2", "VALUE", "22k"); },
       [](PCBEcoList& l, int i) { return l.ChangeCompAttrVal(Or(0, i, "R2"), Or(1, i, "VALUE"), Or(2, i, "22k")); },
       3, "*changecompattrval 1050000000\nR2 VALUE=22k\n"},
      {"addnet", kEcoAddNet, [](PCBEcoList& l) { return l.AddNet("N$5"); },
       [](PCBEcoList& l, int i) { return l.AddNet(Or(0, i, "N$5")); }, 1, "*addnet 1050000000\nN$5\n"},
  };
}

TEST(PCBEcoList, EachAddOperationMakesItsKindWithTheListStamp) {
  for (const AddCase& c : AddCases()) {
    SCOPED_TRACE(c.name);
    PCBEcoList list;
    // Set before the add, so this checks that a new record takes the stamp the list already has.
    list.SetTimeStamp(kStamp);
    ASSERT_EQ(c.add(list), 0);
    const std::vector<CEcoItem*> items = Items(list);
    // An ASSERT, because the lines below index items[0].
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->kind, c.kind);
    EXPECT_EQ(items[0]->stamp, kStamp);
    EXPECT_EQ(items[0]->status, 0);
    EXPECT_EQ(items[0]->active, 1);
    EXPECT_EQ(RecordsText(list), c.written);
  }
}

// Each text is left out in turn, on a fresh list. The answer is 0 just as for a successful add, so
// a caller learns only from the list's count whether a record was made.
TEST(PCBEcoList, AMissingTextAddsNothingAndIsNoError) {
  for (const AddCase& c : AddCases()) {
    for (int i = 0; i < c.texts; ++i) {
      SCOPED_TRACE(std::string(c.name) + " without text " + std::to_string(i));
      PCBEcoList list;
      EXPECT_EQ(c.addWithout(list, i), 0);
      EXPECT_EQ(list.mainList.GetCount(), 0);
    }
  }
}

// The footprint change keeps its third text readable though the written line is only "U1 SO8".
// AddComp is given no position, so the placement values of its record must read as zero.
TEST(PCBEcoList, ValuesTheFileDoesNotCarryStayInMemory) {
  PCBEcoList list;
  ASSERT_EQ(list.ChangeFootprint("U1", "SO8", "LM358"), 0);
  ASSERT_EQ(list.AddComp("RES", "R0805", "R9"), 0);
  const std::vector<CEcoItem*> items = Items(list);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_STREQ(items[0]->GetPartType(), "LM358");
  EXPECT_EQ(items[1]->GetX(), 0.0);
  EXPECT_EQ(items[1]->GetY(), 0.0);
  EXPECT_EQ(items[1]->GetPlacementFlag(), 0);
  EXPECT_EQ(items[1]->GetPlacementReal(), 0.0);
  EXPECT_EQ(items[1]->GetPlacementWord(), 0);
}

TEST(PCBEcoList, ANewStampReachesEveryRecordAndTheOnesAddedLater) {
  PCBEcoList list;
  ASSERT_EQ(list.DelComp("U1"), 0);
  ASSERT_EQ(list.AddNet("N1"), 0);
  // The clock is read before and after the call, because a second may pass in between; the list's
  // stamp must lie within the two readings.
  const std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
  // A stamp of 0 stands for the current time and is not stored as 0.
  list.SetTimeStamp(0);
  const std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
  const std::uint32_t now = list.GetTimeStamp();
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
  // Added after the stamp was set, so the loop below covers two records that were restamped and
  // one that was born with the stamp.
  ASSERT_EQ(list.AddRefRename("R1", "R2"), 0);
  for (CEcoItem* item : Items(list)) EXPECT_EQ(item->stamp, now);

  list.SetTimeStamp(kStamp);
  for (CEcoItem* item : Items(list)) EXPECT_EQ(item->stamp, kStamp);
  // The broken-down time is the stamp's local time: checked against the C
  // library's own conversion.
  std::time_t t = kStamp;
  // Compared with a conversion made here and not with fixed numbers, since the local time depends
  // on the time zone of the machine running the test.
  std::tm local{};
  ASSERT_NE(localtime_r(&t, &local), nullptr);
  EXPECT_EQ(list.GetLocalTime().tm_year, local.tm_year);
  EXPECT_EQ(list.GetLocalTime().tm_yday, local.tm_yday);
  EXPECT_EQ(list.GetLocalTime().tm_hour, local.tm_hour);
}

TEST(PCBEcoList, AGroupHeaderGoesToTheHead) {
  PCBEcoList list;
  list.SetTimeStamp(kStamp);
  ASSERT_EQ(list.DelComp("U1"), 0);
  // The argument is the group's number, written on the line below the header; the stamp in the
  // header is the list's. The header is inserted after the DelComp record exists and must still
  // come out before it.
  ASSERT_EQ(list.InsertGroupHeader(915148798), 0);
  EXPECT_EQ(RecordsText(list), "\n*ECOgroupheader 1050000000\n915148798\n*delcomp 1050000000\nU1\n");
}

// Opens path for appending as the owner of a list does.
void OpenForAppending(PCBEcoList& list, const std::string& path) { ASSERT_EQ(list.Open(path.c_str(), "a"), 0); }

// Even without records the write leaves a complete group, with 0 as its number.
TEST(PCBEcoList, WritingAnEmptyListWritesTheHeaderAndAnEmptyGroup) {
  TestDir dir;
  PCBEcoList list;
  list.SetTimeStamp(kStamp);
  OpenForAppending(list, dir.win("work/b.bco"));
  ASSERT_EQ(list.Write(PCBEcoList::kBackwardHeader), 0);
  // Closed before the file is read, so that buffered text has reached the disk.
  ASSERT_EQ(list.Close(), 0);
  EXPECT_EQ(dir.read("work/b.bco"), "*Kestrava backwardECO\n\n*ECOgroupheader 1050000000\n0\n");
}

// The first line is compared without regard to case, and a matching one stays as it was spelled.
// Where it differs, the header is appended after the existing text, which is kept.
TEST(PCBEcoList, TheHeaderIsWrittenOnlyWhenTheFileLacksIt) {
  const struct {
    const char* name;
    const char* before;  // the file's text before the write (null: no file)
    const char* after;
  } cases[] = {
      {"new file", nullptr,
       "*Kestrava backwardECO\n\n*ECOgroupheader 1050000000\n0\n*delcomp 1050000000\nU1\n"},
      {"header in other case", "*KESTRAVA BACKWARDeco\n",
       "*KESTRAVA BACKWARDeco\n\n*ECOgroupheader 1050000000\n0\n*delcomp 1050000000\nU1\n"},
      {"another first line", "*Kestrava forwardECO\n",
       "*Kestrava forwardECO\n*Kestrava backwardECO\n\n*ECOgroupheader 1050000000\n0\n*delcomp 1050000000\nU1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    // A null text leaves the file absent, so that opening it for appending has to create it.
    if (c.before) dir.write("work/b.bco", c.before);
    PCBEcoList list;
    list.SetTimeStamp(kStamp);
    ASSERT_EQ(list.DelComp("U1"), 0);
    OpenForAppending(list, dir.win("work/b.bco"));
    ASSERT_EQ(list.Write(PCBEcoList::kBackwardHeader), 0);
    ASSERT_EQ(list.Close(), 0);
    EXPECT_EQ(dir.read("work/b.bco"), c.after);
  }
}

TEST(PCBEcoList, ASuspendedNewFileStillGetsItsHeader) {
  // The file table closes streams behind their owners' backs when many are
  // open; the first line must not be lost to that.
  TestDir dir;
  PCBEcoList list;
  list.SetTimeStamp(kStamp);
  OpenForAppending(list, dir.win("work/b.bco"));
  ASSERT_EQ(list.GetFile()->Suspend(), 0);
  // Makes sure the stream really is suspended; otherwise the test would pass without reaching the
  // case it is for.
  ASSERT_EQ(list.GetFile()->m_state, MF_STATE_SUSPENDED);
  ASSERT_EQ(list.Write(PCBEcoList::kBackwardHeader), 0);
  ASSERT_EQ(list.Close(), 0);
  EXPECT_EQ(dir.read("work/b.bco"), "*Kestrava backwardECO\n\n*ECOgroupheader 1050000000\n0\n");
}

// Covers a repeated write of one list and a later write by another list. Each write appends a full
// group, records included, while the file's first line appears once.
TEST(PCBEcoList, TwoWritesIntoOneFileShareOneHeader) {
  TestDir dir;
  const std::string path = dir.win("work/b.bco");
  {
    PCBEcoList first;
    first.SetTimeStamp(kStamp);
    ASSERT_EQ(first.AddRefRename("R2", "R9"), 0);
    OpenForAppending(first, path);
    ASSERT_EQ(first.Write(PCBEcoList::kBackwardHeader), 0);
    // The same list again: it already begins with its group header.
    ASSERT_EQ(first.Write(PCBEcoList::kBackwardHeader), 0);
    ASSERT_EQ(first.Close(), 0);
  }
  PCBEcoList second;
  // A minute later, so the last group carries 1050000060 and can be told from the first list's
  // groups.
  second.SetTimeStamp(kStamp + 60);
  ASSERT_EQ(second.DelComp("C3"), 0);
  OpenForAppending(second, path);
  ASSERT_EQ(second.Write(PCBEcoList::kBackwardHeader), 0);
  ASSERT_EQ(second.Close(), 0);
  EXPECT_EQ(dir.read("work/b.bco"),
            "*Kestrava backwardECO\n"
            "\n*ECOgroupheader 1050000000\n0\n*refrename 1050000000\nR2 R9\n"
            "\n*ECOgroupheader 1050000000\n0\n*refrename 1050000000\nR2 R9\n"
            "\n*ECOgroupheader 1050000060\n0\n*delcomp 1050000060\nC3\n");
}

TEST(PCBEcoList, WritingStopsAtTheFirstRecordThatFails) {
  TestDir dir;
  PCBEcoList list;
  list.SetTimeStamp(kStamp);
  ASSERT_EQ(list.DelComp("U1"), 0);
  // A rename whose names never came: it cannot be written (1085, its old
  // name missing), and what follows it is not written either.
  auto* broken = new CEcoRefRename;
  broken->stamp = kStamp;
  list.mainList.AddTail(broken);
  ASSERT_EQ(list.AddNet("N1"), 0);
  OpenForAppending(list, dir.win("work/b.bco"));
  EXPECT_EQ(list.Write(PCBEcoList::kBackwardHeader), 1085);
  ASSERT_EQ(list.Close(), 0);
  // What was written before the failure stays in the file. The broken record leaves not even its
  // keyword line, and N1 is absent.
  EXPECT_EQ(dir.read("work/b.bco"), "*Kestrava backwardECO\n\n*ECOgroupheader 1050000000\n0\n*delcomp 1050000000\nU1\n");
}

// Two ways of having no usable file: none set at all, and one whose opening failed. Write answers
// 1 for both.
TEST(PCBEcoList, WithoutAUsableFileNothingIsWritten) {
  PCBEcoList list;
  EXPECT_EQ(list.Write(PCBEcoList::kBackwardHeader), 1);
  // WriteHeader answers 0 without a file, where Write answers 1, so its 0 is no proof that a
  // header was written.
  EXPECT_EQ(list.WriteHeader(PCBEcoList::kBackwardHeader), 0);
  // The refused write must not leave a group header in the list either.
  EXPECT_EQ(list.mainList.GetCount(), 0);

  TestDir dir;
  // A folder that is not there: the file is not usable.
  auto* file = new CManagedFile(CPathName(dir.win("work/none/b.bco").c_str()), "a");
  ASSERT_EQ(file->m_state, MF_STATE_FAILED);
  list.SetFile(file, true);
  EXPECT_EQ(list.Write(PCBEcoList::kBackwardHeader), 1);
  // Open reports the failure with its own code, 805, unlike the 1 that Write gives for the same
  // path.
  EXPECT_EQ(list.Open(dir.win("work/none/b.bco").c_str(), "a"), 805);
}

}  // namespace pcb_eco_list_test
}  // namespace
