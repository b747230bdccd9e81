// The change-order records one by one: each kind's keyword and payload line
// read into its fields (upper case) or refused with its error, written back
// byte for byte as the payload table gives it, described for lists,
// compared, copied across classes; the pin list of the net kinds (summary,
// renames within one stamp, normalization). Expected texts are worked out by
// hand from the payload and description tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"
#include "schematic/changeorders/tests/eco_test_files.h"

namespace {
namespace eco_records_test {

using eco_test_files::ReadFile;
using eco_test_files::Show;
using eco_test_files::Shown;
using kstv::testing::TestDir;

CEcoItem* First(CEcoFileReader& reader) {
  return reader.mainList.GetHead() ? static_cast<CEcoItem*>(reader.mainList.GetHead()->data) : nullptr;
}

TEST(EcoRecords, EachKindReadsItsPayloadInUpperCase) {
  struct Case {
    const char* body;
    const char* shown;
  };
  const Case cases[] = {
      {"*REFRENAME 17\nu1 u2\n", "*refrename 17: Rename component with ref U1 to U2."},
      {"*pinswap 3\nU1.3 U1.5\n", "*pinswap 3: Swap pin U1.3 and U1.5."},
      {"*gateswap 3\nu1.3\tU2.1\n",
       "*gateswap 3: Swap gate on part U1 with pin# 3 and gate on part U2 with pin# 1."},
      {"*addattrtonet 4\nN1 VALUE=10K\n", "*addattrtonet 4: Add attribute VALUE=10K to net N1."},
      {"*delpinfromnet 5\nn1 u2.4\nU2.4\nu3.1\n*addnet 6\nN7\n",
       "*delpinfromnet 5: Delete pin U2.4 from net N1(U2.4,U3.1)."},
      {"*delcomp 1\nr1\n", "*delcomp 1: Delete component with ref R1."},
      {"*delattrfromcomp 1\nR1 value\n", "*delattrfromcomp 1: Delete the attribute VALUE on the component with ref R1."},
      {"*delattrfromnet 1\nN1 width\n", "*delattrfromnet 1: Delete attribute WIDTH from net N1."},
      {"*changecompattrval 1\nR1 VALUE=2k\n",
       "*changecompattrval 1: Change the attribute VALUE=2K on the component with ref R1."},
      {"*netrename 1\nn1 n2\n", "*netrename 1: Rename net N1 to N2."},
      {"*changenetattrval 1\nN1 W=3\n", "*changenetattrval 1: Change attribute W=3 on net N1."},
      {"*footprintchange 1\nU1 so14\n", "*footprintchange 1: Change packaging on the component with ref U1 to SO14."},
      {"*compchange 1\nU1 7402 DIP14\n", "*compchange 1: Change component with ref U1 to 7402 in a DIP14 package."},
      {"*addcomp 1\nR R0805 r7\n", "*addcomp 1: Add component R in a R0805 package and ref R7."},
      {"*addattrtocomp 1\nU1 TOL=5%\n", "*addattrtocomp 1: Add the attribute TOL=5% to the component with ref U1."},
      {"*addnet 1\nvcc\n", "*addnet 1: Add a net VCC."},
      {"*addpintonet 1\nGND U1 7\n", "*addpintonet 1: Add pin U1.7 to net GND."},
      {"*synchronized 1\n \n", "*synchronized 1: Synchronized."},
  };
  for (const Case& c : cases) {
    TestDir dir;
    ReadFile f(dir, c.body);
    EXPECT_EQ(f.result, 0) << c.body;
    ASSERT_TRUE(First(f.reader)) << c.body;
    EXPECT_EQ(Show(First(f.reader)), c.shown) << c.body;
  }
  // The fields behind a description, and the line after a net record's pins.
  TestDir dir;
  ReadFile f(dir, "*pinswap 3\nU1.3 U1.5\n*addpintonet 4\nN1 U2.4\nU2.4\nu3.1\n*addnet 6\nN7\n");
  ASSERT_EQ(f.reader.mainList.GetCount(), 3);
  CEcoItem* swap = First(f.reader);
  EXPECT_STREQ(swap->GetRef(), "U1");
  EXPECT_STREQ(swap->GetPin(), "3");
  EXPECT_STREQ(swap->GetNewRef(), "U1");
  EXPECT_STREQ(swap->GetPin2(), "5");
  auto* pins = static_cast<CEcoItem*>(f.reader.mainList.GetHead()->next->data);
  EXPECT_STREQ(pins->GetPinList(), "U2.4,U3.1");
  EXPECT_EQ(Show(static_cast<CEcoItem*>(f.reader.mainList.GetTail()->data)), "*addnet 6: Add a net N7.");
}

// The first token a payload line does not provide names the error; the
// record is kept with the code in its status and reading stops.
TEST(EcoRecords, AMissingTokenGivesItsError) {
  struct Case {
    const char* body;
    int code;
  };
  const Case cases[] = {
      {"*refrename 1\n\n", 1085},      {"*refrename 1\nU1\n", 1086},   {"*netrename 1\n\n", 1087},
      {"*netrename 1\nN1\n", 1088},    {"*pinswap 1\nU1\n", 1089},     {"*pinswap 3\nU1.3 U1\n", 1090},
      {"*addpintonet 1\nN1 U1\n", 1091}, {"*compchange 1\nU1\n", 1092}, {"*footprintchange 1\nU1\n", 1093},
      {"*delcomp 1\n\n", 1094},        {"*addnet 1\n\n", 1095},        {"*delattrfromcomp 1\nU1\n", 1096},
      {"*addattrtonet 1\nN1 VALUE\n", 1097}, {"*ECOgroupheader 1\nx\n", 1084}, {"*refrename\nU1 U2\n", 1084},
      {"*renamepart 1\nU1 U2\n", 1066},
  };
  for (const Case& c : cases) {
    TestDir dir;
    ReadFile f(dir, std::string(c.body) + "*addnet 9\nN9\n");
    EXPECT_EQ(f.result, c.code) << c.body;
    EXPECT_LE(f.reader.mainList.GetCount(), 1) << c.body << ": reading stops at the faulty record";
    if (CEcoItem* r = First(f.reader)) {
      EXPECT_EQ(r->status, c.code) << c.body;
    }
  }
}

std::string Written(TestDir& dir, CEcoItem& item, int* rc) {
  {
    CManagedFile out(CPathName(dir.win("work/w.eco").c_str()), "w");
    *rc = item.Write(&out);
    out.Close();
  }
  return dir.exists("work/w.eco") ? dir.read("work/w.eco") : "";
}

TEST(EcoRecords, WriteGivesThePayloadTableLines) {
  TestDir dir;
  int rc = -1;
  CEcoPinSwap swap;
  swap.stamp = 12;
  swap.SetRef("U1", 0);
  swap.SetPin("3");
  swap.SetNewRef("U2");
  swap.SetPin2("5");
  EXPECT_EQ(Written(dir, swap, &rc), "*pinswap 12\nU1.3 U2.5\n");
  EXPECT_EQ(rc, 0);

  CEcoAddAttrToNet attr;
  attr.stamp = 4;
  attr.SetNet("N1");
  attr.SetAttrName("W");
  attr.SetAttrValue("3");
  attr.SetPinList("U1.1,U2.2");
  EXPECT_EQ(Written(dir, attr, &rc), "*addattrtonet 4\nN1 W=3\nU1.1\nU2.2\n");

  CEcoGroupHeader header;
  header.stamp = 5;
  header.SetGroupNumber(7);
  EXPECT_EQ(Written(dir, header, &rc), "\n*ECOgroupheader 5\n7\n");
  CEcoSynchronized sync;
  sync.stamp = 9;
  EXPECT_EQ(Written(dir, sync, &rc), "*synchronized 9\n \n");

  // The fields in the order each class writes them.
  CEcoAddComp add;
  add.stamp = 1;
  add.SetRef("R7", 0);
  add.SetPartType("R");
  add.SetFootprint("R0805");
  EXPECT_EQ(Written(dir, add, &rc), "*addcomp 1\nR R0805 R7\n");
  CEcoCompChange change;
  change.stamp = 1;
  change.SetRef("R7", 0);
  change.SetPartType("R");
  change.SetFootprint("R0805");
  EXPECT_EQ(Written(dir, change, &rc), "*compchange 1\nR7 R R0805\n");

  // A record that lacks a field its payload needs is not written: the
  // field's error comes back and stays in the status (the change is not
  // lost without a word).
  CEcoAddComp partial;
  partial.SetRef("R8", 0);
  partial.SetPartType("R");
  dir.write("work/w.eco", "");
  EXPECT_EQ(Written(dir, partial, &rc), "");
  EXPECT_EQ(rc, 1093);
  EXPECT_EQ(partial.status, 1093);

  // What is written reads back as the same record.
  dir.write("work/d.bco", "*Kestrava backwardECO\n" + Written(dir, attr, &rc) + Written(dir, swap, &rc));
  CEcoFileReader reader;
  ASSERT_EQ(reader.Open(dir.win("work/d.bco").c_str(), "rt"), 0);
  ASSERT_EQ(reader.Read("backwardECO", 0), 0);
  ASSERT_EQ(reader.mainList.GetCount(), 2);
  EXPECT_EQ(attr.Compare(static_cast<CEcoItem*>(reader.mainList.GetHead()->data)), 0);
  EXPECT_EQ(swap.Compare(static_cast<CEcoItem*>(reader.mainList.GetTail()->data)), 0);
}

TEST(EcoRecords, CompareByKindThenKeyFields) {
  CEcoDelComp del;
  del.SetRef("U1", 0);
  CEcoAddComp add;
  EXPECT_EQ(del.Compare(&add), 16 - 4);
  EXPECT_EQ(add.Compare(&del), 4 - 16);
  EXPECT_EQ(del.Compare(nullptr), 1);
  CEcoDelComp other;
  EXPECT_EQ(del.Compare(&other), 1) << "own present, other's missing";
  EXPECT_EQ(other.Compare(&del), -1);
  other.SetRef("u1", 0);
  EXPECT_EQ(del.Compare(&other), 0) << "without regard to case";
  other.SetRef("U2", 0);
  EXPECT_LT(del.Compare(&other), 0);
  // Attribute records compare the attribute before the designator.
  CEcoChangeCompAttrVal a, b;
  a.SetRef("U9", 0);
  a.SetAttrName("A");
  a.SetAttrValue("1");
  b.SetRef("U1", 0);
  b.SetAttrName("B");
  b.SetAttrValue("1");
  EXPECT_LT(a.Compare(&b), 0);
}

TEST(EcoRecords, CopiesTakeWhatTheSourceAnswers) {
  CEcoCompChange change;
  change.stamp = 3;
  change.status = 7;
  change.active = 0;
  change.SetRef("U1", 0);
  change.SetPartType("7402");
  change.SetFootprint("DIP14");
  CEcoFootprintChange fromChange(change);
  EXPECT_EQ(fromChange.kind, kEcoCompChange) << "the kind comes from the source";
  EXPECT_EQ(fromChange.stamp, 3u);
  EXPECT_EQ(fromChange.status, 0);
  EXPECT_EQ(fromChange.active, 1);
  EXPECT_STREQ(fromChange.GetPartType(), "7402");
  CEcoDelComp del;
  del.SetRef("U1", 0);
  CEcoFootprintChange fromDel(del);
  EXPECT_STREQ(fromDel.GetPartType(), "") << "an empty text when the source has none";
  EXPECT_EQ(fromDel.GetFootprint(), nullptr);
  std::unique_ptr<CEcoItem> clone(change.Clone());
  EXPECT_EQ(change.Compare(clone.get()), 0);
  // A getter or setter of a field the kind does not have answers as the
  // base does.
  EXPECT_EQ(del.GetNet(), nullptr);
  EXPECT_EQ(del.SetNet("N1"), 1);
  EXPECT_EQ(del.SetRef(nullptr, 0), 1);
  EXPECT_STREQ(del.GetRef(), "U1");
}

TEST(EcoPinList, SummaryRenamesAndNormalizing) {
  char out[64];
  CEcoPinList five;
  five.Set("A.1,B.2,C.3,D.4,E.5");
  EXPECT_STREQ(five.Summary(out, sizeof out), "(A.1,B.2,C.3,D.4,...)");
  CEcoPinList two;
  two.Set("A.1,B.2");
  EXPECT_STREQ(two.Summary(out, sizeof out), "(A.1,B.2)");
  // Little room: cut back after the last comma that leaves room for the
  // parentheses, the points and the NUL.
  EXPECT_STREQ(five.Summary(out, 14), "(A.1,B.2,...)");
  EXPECT_EQ(CEcoPinList().Summary(out, sizeof out), nullptr);

  // Two renames with one stamp act on the designators as they stood.
  CEcoPinList list;
  list.Set("U1.1,U2.2");
  EXPECT_EQ(list.RenameRef("U1", "U2", 7), 0);
  EXPECT_EQ(list.RenameRef("U2", "U1", 7), 0);
  EXPECT_STREQ(list.GetText(), "U2.1,U1.2");
  // With a new stamp the second rename sees the first one's result.
  list.Set("U1.1,U2.2");
  list.RenameRef("U1", "U2", 7);
  list.RenameRef("U2", "U1", 8);
  EXPECT_STREQ(list.GetText(), "U1.1,U1.2");
  EXPECT_EQ(list.RenameRef(nullptr, "U1", 8), 1);
  EXPECT_EQ(CEcoPinList().RenameRef("U1", "U2", 1), 1);

  CEcoPinList blanks;
  blanks.Set("U1 1,U2.2,U3 3");
  blanks.Normalize(4);
  EXPECT_STREQ(blanks.GetText(), "U1.1,U2.2,U3.3");
  blanks.Set("U1 1,U2.2,U3 3,U4.4");
  blanks.Normalize(0);
  EXPECT_STREQ(blanks.GetText(), "U2.2,U4.4");
}

TEST(EcoRecords, DescriptionsFitTheirBuffer) {
  CEcoDelPinFromNet pin;
  pin.SetNet("N1");
  pin.SetRef("U2", 0);
  pin.SetPin("4");
  pin.SetPinList("U2.4,U3.1,U4.1,U5.1,U6.1");
  char text[256];
  EXPECT_STREQ(pin.Describe(text, sizeof text), "Delete pin U2.4 from net N1(U2.4,U3.1,U4.1,U5.1,...).");
  // "Delete pin U2.4 from net N1." is 28 characters: with its NUL and five
  // more, 34 holds the shortest summary "(...)"; 33 has no room for one.
  EXPECT_STREQ(pin.Describe(text, 34), "Delete pin U2.4 from net N1(...).");
  EXPECT_STREQ(pin.Describe(text, 33), "Delete pin U2.4 from net N1.");
  EXPECT_STREQ(pin.Describe(text, 10), "Delete pi");
  EXPECT_EQ(pin.Describe(nullptr, 10), nullptr);
  CEcoDelPinFromNet empty;
  EXPECT_EQ(empty.Describe(text, sizeof text), nullptr) << "a field the text needs is missing";
  CEcoGroupHeader header;
  EXPECT_EQ(header.Describe(text, sizeof text), nullptr);
}

// The summary's room counts its characters (the NUL comes after them):
// when the shown text plus 5 does not fit, it is cut after the last ','
// among its first room-5 characters (the first room-5 characters when
// there is none) and "..." added. Worked by hand from that rule.
TEST(EcoPinList, SummaryIsCutToItsRoom) {
  const struct {
    const char* list;
    int room;
    const char* summary;
  } cases[] = {
      {"A.1,B.2", 12, "(A.1,B.2)"},               // 7 + 5 fits in 12
      {"A.1,B.2", 11, "(A.1,...)"},               // 12 > 11: the ',' at index 3
      {"ABCDEFGHIJ", 12, "(ABCDEFG...)"},         // no ',': the first 7
      {"A.1,B.2,C.3,D.4,E.5", 21, "(A.1,B.2,C.3,D.4,...)"},  // 16 + 5 fits in 21
      {"A.1,B.2,C.3,D.4,E.5", 20, "(A.1,B.2,C.3,...)"},      // the last ',' up to index 14 is 11
  };
  for (const auto& c : cases) {
    CEcoPinList list;
    list.Set(c.list);
    char out[64];
    std::memset(out, 'x', sizeof out);
    EXPECT_STREQ(list.Summary(out, c.room), c.summary) << c.list << " " << c.room;
    EXPECT_LE(std::strlen(out), static_cast<std::size_t>(c.room));
  }
}

}  // namespace eco_records_test
}  // namespace
