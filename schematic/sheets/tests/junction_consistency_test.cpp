// The page's consistency check of its junctions, on small page blocks read
// through the page's own reader. The rule the expected results follow: a
// junction stands where at least two objects lie (pins, marker pins and
// segments, each counted once); its dot is left out where exactly two lie
// and drawn where more do; and where a segment ends on n >= 2 different
// objects (a net's segments counted as their net), the junctions there
// between two different objects number 1 for n = 2 and n(n-1)/2 (one per
// pair) for n > 2: 3 for three wires meeting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"

namespace {
namespace junction_consistency_test {

using kstv::testing::TestDir;

// Three separate wires ending at (100,100): 1 from the left, 3 from the
// right, 5 from below. The junction lines are added per case.
std::string ThreeWires(const std::string& junctions) {
  return "*page 1 0 0 0 iA\n"
         "@conn\n"
         "w 1\n"
         "s 0 100 100 100 2\n"
         "w 3\n"
         "s 100 100 200 100 4\n"
         "w 5\n"
         "s 100 100 100 200 6\n"
         "@junction\n" +
         junctions + "@graphics\n";
}

// Wires 1 and 3 only, meeting end to end at (100,100).
std::string TwoWires(const std::string& junctions) {
  return "*page 1 0 0 0 iA\n"
         "@conn\n"
         "w 1\n"
         "s 0 100 100 100 2\n"
         "w 3\n"
         "s 100 100 200 100 4\n"
         "@junction\n" +
         junctions + "@graphics\n";
}

// A resistor whose pin 1 lies on the end of wire 7 at (100,100).
std::string PinOnWireEnd(const std::string& junctions) {
  return "*page 1 0 0 0 iA\n"
         "@parts\n"
         "part 5 RES 100 100 h\n"
         "@conn\n"
         "w 7\n"
         "s 60 100 100 100 8\n"
         "@junction\n" +
         junctions + "@graphics\n";
}

const std::string kJ13 = "j 100 100\n+ w 1\n+ w 3\n";
const std::string kJ15 = "j 100 100\n+ w 1\n+ w 5\n";
const std::string kJ35 = "j 100 100\n+ w 3\n+ w 5\n";

enum Tweak { kAsRead, kFirstDotShown, kFirstDotHidden, kCopyOfFirstOnAMiddle };

TEST(JunctionConsistency, JunctionsStandWhereObjectsMeetOnePerPairWithTheirDotsAsCounted) {
  const struct Case {
    const char* what;
    std::string block;
    Tweak tweak;
    int expected;
  } cases[] = {
      {"two wires, one junction, no dot", TwoWires(kJ13), kAsRead, 1},
      {"two wires, one junction drawn as a dot", TwoWires(kJ13), kFirstDotShown, 0},
      {"two wire ends meeting without a junction", TwoWires(""), kAsRead, 0},
      {"three wires, one junction per pair, dots drawn", ThreeWires(kJ13 + kJ15 + kJ35), kAsRead, 1},
      {"three wires, a chain of two junctions", ThreeWires(kJ13 + kJ35), kAsRead, 0},
      {"three wires, one junction per pair, one dot left out", ThreeWires(kJ13 + kJ15 + kJ35), kFirstDotHidden, 0},
      {"a junction where only one wire lies", TwoWires(kJ13), kCopyOfFirstOnAMiddle, 0},
      {"a pin on a wire end with its junction", PinOnWireEnd("j 100 100\n+ p 5 1\n+ w 7\n"), kAsRead, 1},
      {"a pin on a wire end without one", PinOnWireEnd(""), kAsRead, 0},
  };
  TestDir dir;
  std::unique_ptr<CSymbol> resistor(MakeTestSymbol("RES", 'p', {}));
  AddTestPin(resistor.get(), "1", 0, 0);
  AddTestPin(resistor.get(), "2", 40, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSchematic design;
    design.symbols = {resistor.get()};
    design.nextObjectId = 100;  // every id of the blocks handed out
    CSchPage page(&design, nullptr);
    AddTestPage(&design, &page);
    dir.write("in.blk", c.block);
    {
      CManagedFile in(CPathName(dir.win("in.blk").c_str()), "rb");
      ASSERT_EQ(page.ReadBlockFrom(&in), 0);
    }
    CPtrDListNode* head = page.GetJunctionList()->GetHead();
    auto* first = head ? static_cast<CJunction*>(head->data) : nullptr;
    if (c.tweak != kAsRead) ASSERT_NE(first, nullptr);
    if (first && c.tweak == kAsRead) {
      // As read, the dot follows the count: left out for two objects,
      // drawn for three.
      EXPECT_EQ(first->IsDotHidden(), c.block.find("w 5") == std::string::npos ? 1 : 0);
    }
    if (c.tweak == kFirstDotShown) first->SetDotHidden(0);
    if (c.tweak == kFirstDotHidden) first->SetDotHidden(1);
    if (c.tweak == kCopyOfFirstOnAMiddle) {
      // The same pair once more at (50,100), the middle of wire 1 alone.
      auto* copy = new CJunction;
      ASSERT_EQ(copy->CopyFrom(&page, first), 0);
      copy->SetPosition(CSchPoint(50, 100));
      page.AddJunction(copy);
    }
    EXPECT_EQ(page.Verify(0), c.expected);
  }
}

}  // namespace junction_consistency_test
}  // namespace
