// The reduction of a backward change-order list: rename chains and renames
// back, changes folded into additions, later records superseding earlier
// ones, records a deletion makes inactive, synchronization marks, pin lists
// handed on, and the final order (deletions, attribute deletions, the rest,
// renames, value changes, additions). Each expected list is worked out by
// hand from the reduction rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/tests/eco_test_files.h"

namespace {
namespace eco_reduce_test {

using eco_test_files::ReadFile;
using eco_test_files::Shown;
using kstv::testing::TestDir;

TEST(EcoReduce, ListsBecomeTheirNetChange) {
  struct Case {
    const char* name;
    const char* body;
    std::vector<std::string> reduced;
  };
  const Case cases[] = {
      {"rename chain", "*refrename 1\nU1 U2\n*refrename 2\nU2 U3\n",
       {"*refrename 2: Rename component with ref U1 to U3."}},
      {"rename back", "*refrename 1\nU1 U2\n*refrename 2\nU2 U1\n", {}},
      {"rename to itself first, the rest still reduced",
       "*refrename 1\nU4 U4\n*refrename 2\nU1 U2\n*refrename 3\nU2 U3\n",
       {"*refrename 3: Rename component with ref U1 to U3."}},
      {"rename folded into the addition", "*addcomp 1\nR R0805 R7\n*refrename 2\nR7 R8\n",
       {"*addcomp 2: Add component R in a R0805 package and ref R8."}},
      {"value change folded into the addition", "*addattrtocomp 1\nU1 VALUE=1\n*changecompattrval 2\nU1 VALUE=2\n",
       {"*addattrtocomp 2: Add the attribute VALUE=2 to the component with ref U1."}},
      {"the later value change wins", "*changecompattrval 1\nU1 VALUE=1\n*changecompattrval 2\nU1 VALUE=2\n",
       {"*changecompattrval 2: Change the attribute VALUE=2 on the component with ref U1."}},
      {"net value folded", "*addattrtonet 1\nN1 W=1\n*changenetattrval 2\nN1 W=2\n",
       {"*addattrtonet 2: Add attribute W=2 to net N1."}},
      {"footprint folded into the addition", "*addcomp 1\nR R0805 R7\n*footprintchange 2\nR7 R1206\n",
       {"*addcomp 2: Add component R in a R1206 package and ref R7."}},
      {"the later footprint wins", "*footprintchange 1\nU1 SO14\n*footprintchange 2\nU1 DIP14\n",
       {"*footprintchange 2: Change packaging on the component with ref U1 to DIP14."}},
      {"attribute deleted after it was added", "*addattrtocomp 1\nU1 TOL=5\n*delattrfromcomp 2\nU1 TOL\n",
       {"*delattrfromcomp 2: Delete the attribute TOL on the component with ref U1."}},
      {"a net deleted and made again",
       "*delpinfromnet 1\nN U1.1\n*addnet 2\nN\n*addpintonet 3\nN U2.1\n",
       {"*delpinfromnet 1: Delete pin U1.1 from net N. inactive", "*addnet 2: Add a net N. inactive",
        "*addpintonet 3: Add pin U2.1 to net N. inactive"}},
      {"a deleted part's rename", "*delcomp 1\nU5\n*refrename 2\nU5 U6\n",
       {"*delcomp 1: Delete component with ref U5. inactive",
        "*refrename 2: Rename component with ref U5 to U6. inactive"}},
      {"a rename follows into a pin record and its list",
       "*addpintonet 1\nN1 U1.3\nU1.3\nU2.1\n*refrename 2\nU1 U9\n",
       {"*refrename 2: Rename component with ref U1 to U9.", "*addpintonet 2: Add pin U9.3 to net N1(U9.3,U2.1)."}},
      {"net rename chain takes the later pin list",
       "*netrename 1\nN1 N2\n*netrename 2\nN2 N3\n*addpintonet 3\nN3 U1.1\nU1.1\nU2.2\n",
       {"*netrename 2: Rename net N1 to N3(U1.1,U2.2).", "*addpintonet 3: Add pin U1.1 to net N3(U1.1,U2.2)."}},
      {"synchronized",
       "*addnet 11\nN1\n*synchronized 10\n \n*delcomp 5\nU1\n*addnet 12\nN2\n",
       {"*synchronized 10: Synchronized.", "*addnet 12: Add a net N2."}},
      {"deletions first, renames, value changes, additions last",
       "*addnet 1\nN5\n*refrename 2\nU1 U2\n*changecompattrval 3\nR1 V=1\n*delattrfromnet 4\nN1 W\n"
       "*pinswap 5\nU7.1 U7.2\n*delpinfromnet 6\nN2 U3.1\n",
       {"*delpinfromnet 6: Delete pin U3.1 from net N2.", "*delattrfromnet 4: Delete attribute W from net N1.",
        "*pinswap 5: Swap pin U7.1 and U7.2.", "*refrename 2: Rename component with ref U1 to U2.",
        "*changecompattrval 3: Change the attribute V=1 on the component with ref R1.",
        "*addnet 1: Add a net N5."}},
  };
  for (const Case& c : cases) {
    TestDir dir;
    ReadFile f(dir, c.body);
    ASSERT_EQ(f.result, 0) << c.name;
    EXPECT_EQ(f.reader.Reduce(), 0);
    EXPECT_EQ(Shown(f.reader.mainList), c.reduced) << c.name;
  }
}

TEST(EcoReduce, CollapseCountsTheRecordsThatChangedSomething) {
  TestDir dir;
  // The second rename removes the first (2); the third is a rename to
  // itself (3); the addition has nothing to fold.
  ReadFile f(dir, "*refrename 1\nU1 U2\n*refrename 2\nU2 U3\n*refrename 3\nU8 U8\n*addnet 4\nN\n");
  ASSERT_EQ(f.result, 0);
  f.reader.ResolveDeletes();
  EXPECT_EQ(f.reader.Collapse(), 2);
  EXPECT_EQ(f.reader.mainList.GetCount(), 2);
}

// An active deletion of U5 keeps an earlier rename of U5 to U6: that
// rename concerns the part now called U6, not the one deleted (only a
// rename *to* U5 continues into the deletion).
TEST(EcoReduce, ADeletionKeepsARenameAwayFromItsDesignator) {
  TestDir dir;
  ReadFile f(dir, "*refrename 1\nU5 U6\n*delcomp 2\nU5\n");
  ASSERT_EQ(f.result, 0);
  EXPECT_EQ(f.reader.Collapse(), 0);
  ASSERT_EQ(f.reader.mainList.GetCount(), 2);
  auto* first = static_cast<CEcoItem*>(f.reader.mainList.GetHead()->data);
  EXPECT_EQ(first->kind, kEcoRefRename);
  EXPECT_STREQ(first->GetNewRef(), "U6");
}

}  // namespace eco_reduce_test
}  // namespace
