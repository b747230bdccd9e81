// Subcircuit headers of a model library: what is kept of a definition's
// ".subckt" lines, the names its X lines call, the questions of the cursor,
// the walk by pin groups and the two selections. Expected values were worked
// out by hand from the header and grouping rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/library/subcircuit_headers.h"

namespace {
namespace subcircuit_headers_test {

std::vector<std::string> Texts(CPtrDList& list) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) out.emplace_back(static_cast<const char*>(n->data));
  return out;
}

std::string NameAt(const subcktIter& it) {
  char name[64];
  return it.getName(name, sizeof name);
}

class SubcircuitHeadersTest : public ::testing::Test {
 protected:
  CPathName Put(const std::string& text) {
    dir_.write("work/models.lib", text);
    return CPathName(dir_.win("work/models.lib").c_str());
  }
  kstv::testing::TestDir dir_;
};

TEST_F(SubcircuitHeadersTest, HeadersKeepTheSubcktLineAndItsContinuations) {
  subcktLib lib(Put("* A library\n"
                    ".model DX D(is=1e-14\n"
                    "+ n=1)\n"
                    "* the model's comment\n"
                    ".SUBCKT F a b OPTIONAL: c PARAMS: g = 1\n"
                    "R1 a b {g}\n"
                    ".ENDS\n"
                    ".subckt AMP in1 in2 ; the inputs\n"
                    "* a comment between continuations\n"
                    "+ out ; the output\n"
                    "\n"
                    "+ optional: vcc=vdd\n"
                    "X1 in1 out BUF\n"
                    "x2 in2 out buf\n"
                    "R1 out 0 1k\n"
                    "X3 out 0 INV\n"
                    ".ends AMP\n"
                    ".SUBCKT STAR a b PARAMS: k = 2*3\n"
                    ".ENDS\n"
                    ".SUBCKT CUT a b\n"));
  EXPECT_EQ(Texts(lib.headers),
            (std::vector<std::string>{".SUBCKT F a b OPTIONAL: c PARAMS: g=1\n",
                                      ".subckt AMP in1 in2 \n out \n optional: vcc=vdd\n",
                                      ".SUBCKT STAR a b PARAMS: k = 2*3\n"}));
  EXPECT_EQ(Texts(lib.calledNames), (std::vector<std::string>{"BUF", "INV"}));

  subcktIter it(lib.headers);
  ASSERT_TRUE(it.findByName("F"));
  EXPECT_EQ(it.pinCount(), 3);
  EXPECT_EQ(it.optionalPinCount(), 1);
  EXPECT_STREQ(it.pinList(1), "a b >c");
  EXPECT_STREQ(it.pinList(0), "a b c");
  ASSERT_TRUE(it.findByName("AMP"));
  EXPECT_EQ(it.pinCount(), 4);
  EXPECT_STREQ(it.pinList(1), "in1 in2 out >vcc=vdd");
  EXPECT_FALSE(it.findByName("amp"));  // case counts
  EXPECT_EQ(it.GetCurrent(), nullptr);
  EXPECT_EQ(it.pinCount(), 0);
  EXPECT_STREQ(it.pinList(1), "");
  EXPECT_EQ(NameAt(it), "");

  ASSERT_TRUE(it.findByName("STAR"));
  char name[4];
  EXPECT_STREQ(it.getName(name, sizeof name), "STA");
  EXPECT_STREQ(it.getName(name, 1), "");
}

TEST_F(SubcircuitHeadersTest, GroupsAreWalkedByRisingPinCountInOrderOfFirstOccurrence) {
  // Groups: 1 pin "k" (G); 2 pins "a b" (A, C) then "p q" (D); 3 pins
  // "x y z" (B, F). E has no pins and belongs to no group.
  subcktLib lib(Put(".SUBCKT E\n.ENDS\n"
                    ".SUBCKT A a b\n.ENDS\n"
                    ".SUBCKT B x y z\n.ENDS\n"
                    ".SUBCKT C a b\n.ENDS\n"
                    ".SUBCKT D p q\n.ENDS\n"
                    ".SUBCKT F x y z\n.ENDS\n"
                    ".SUBCKT G k PARAMS: r=1\n.ENDS\n"));
  subcktIter it(lib.headers);
  EXPECT_EQ(it.smallestPinCountFrom(0), 1);
  EXPECT_EQ(it.smallestPinCountFrom(2), 2);
  EXPECT_EQ(it.smallestPinCountFrom(4), 0);

  std::vector<std::string> walk;
  for (int count = it.firstGroup(); count; count = it.nextGroup(count)) {
    std::string group = NameAt(it);
    while (it.nextSamePins()) group += NameAt(it);
    walk.push_back(std::to_string(count) + ":" + group);
  }
  EXPECT_EQ(walk, (std::vector<std::string>{"1:G", "2:AC", "2:D", "3:BF"}));

  // Headers without pins: no group at all.
  subcktLib empty(Put(".SUBCKT Z\n.ENDS\n"));
  subcktIter none(empty.headers);
  EXPECT_EQ(none.firstGroup(), 0);
  EXPECT_EQ(none.GetCurrent(), nullptr);
}

TEST_F(SubcircuitHeadersTest, NamesMatchInAnyCaseAndSelectedLinesExactly) {
  subcktLib lib(Put(".SUBCKT AMP a b\n.ENDS\n.SUBCKT BUF a\n.ENDS\n.SUBCKT INV a\n.ENDS\n"));
  CPtrDList names;
  char amp[] = "amp";
  char inv[] = "INV";
  names.AddTail(amp);
  names.AddTail(inv);
  EXPECT_EQ(Texts(lib.selectWithout(names)), (std::vector<std::string>{".SUBCKT BUF a\n"}));
  CPtrDList nothing;
  EXPECT_EQ(Texts(lib.selectWithout(nothing)).size(), 3u);

  // A selected line whose name differs only in letter case does not count
  // as selected: AMP is appended; a second call adds nothing more.
  CPtrDList selection;
  char other[] = ".SUBCKT amp x\n";
  selection.AddTail(other);
  lib.selectWith(names, selection);
  EXPECT_EQ(Texts(selection),
            (std::vector<std::string>{".SUBCKT amp x\n", ".SUBCKT AMP a b\n", ".SUBCKT INV a\n"}));
  lib.selectWith(names, selection);
  EXPECT_EQ(Texts(selection).size(), 3u);
  // Into an empty selection every named model goes, in file order.
  CPtrDList fresh;
  lib.selectWith(names, fresh);
  EXPECT_EQ(Texts(fresh), (std::vector<std::string>{".SUBCKT AMP a b\n", ".SUBCKT INV a\n"}));
}

TEST_F(SubcircuitHeadersTest, AnUnreadableLibraryLeavesTheListsEmpty) {
  subcktLib lib(CPathName(dir_.win("work/missing.lib").c_str()));
  EXPECT_EQ(lib.headers.GetCount(), 0);
  EXPECT_EQ(lib.calledNames.GetCount(), 0);
  EXPECT_EQ(lib.readSubckt(nullptr, nullptr, 0), nullptr);
}

}  // namespace subcircuit_headers_test
}  // namespace
