// The autorouter rule set and its net classes: the "*netrules" record read
// and written back (texts worked out by hand), the list operations, the
// pruning of stale classes and rules, net attributes as net rules, the
// names of blind and buried vias, and the writers answering a failed write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/tests/support/keeping_client.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/style_lists.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace net_rules_test {

// The helper takes name2 last, while the PCBRule constructor wants it straight after name. An
// argument list can't be moved from one to the other unchanged: a padstack given in the helper's
// position would become the second name.
std::unique_ptr<PCBRule> Rule(int kind, int category, int param, const char* name = nullptr,
                              const char* padstack = nullptr, const char* layer = nullptr, double value = 0.0,
                              double value2 = 0.0, const char* name2 = nullptr) {
  return std::make_unique<PCBRule>(kind, category, param, name, name2, padstack, layer, value, value2);
}

// Tests that read or write real files, or look at the messages shown, use this fixture; the others
// in this file are plain tests. The read helpers hand a reader its first line already read, so a
// test can check both the record and the line at which the reader stopped.
class NetRulesTest : public ::testing::Test {
 protected:
  // Reads text's first line with read; *rest gets the line that ended the
  // record ("<eof>" at the end). The status.
  template <typename Read>
  int ReadText(const std::string& text, Read read, std::string* rest = nullptr) {
    // The text goes through a real file, because the readers fetch their further lines from the
    // file themselves. The buffer given to them is the one that holds the first line, together
    // with its size.
    dir_.write("work/in.tza", text);
    CManagedFile file(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    int status = 0;
    char* next = read(&file, first, static_cast<int>(sizeof line), &status);
    // The returned line is copied into a string here, because the buffer and the file end with
    // this call. A null return means that the file ran out before another line ended the record.
    if (rest != nullptr) *rest = next != nullptr ? next : "<eof>";
    return status;
  }
  template <typename Write>
  std::string Written(Write write) {
    {
      // The file is closed, and the result of closing checked, before the text is read back.
      // Without that, output still in the buffer could be absent from the string that the test
      // compares.
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(write(&out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }
  int ReadRules(PCBNetRules& rules, const std::string& text, std::string* rest = nullptr) {
    return ReadText(
        text, [&](CManagedFile* f, char* l, int s, int* st) { return rules.ReadBoardRecord(nullptr, f, l, s, st); },
        rest);
  }
  int ReadClass(PCBNetClass& netClass, const std::string& text, std::string* rest = nullptr) {
    return ReadText(
        text, [&](CManagedFile* f, char* l, int s, int* st) { return netClass.ReadRecord(nullptr, f, l, s, st); },
        rest);
  }

  // The messages pile up over a test's reads. A test that counts them for one read has to clear
  // them first, as the loops and the repeated reads below do.
  KeptBoardReports reports_;
  kstv::testing::TestDir dir_;
};

// --- net classes -------------------------------------------------------------------

TEST(NetClassNames, TheFirstTwoUnnamedClassesOfARunAreNetclass0AndNetclass1) {
  // The counter lives as long as the program: the child of a death test
  // that runs this test alone starts it afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The numbers run 0 to 3: first takes 0, second takes 1 for its empty name and 2 when it is
  // renamed to null, and third takes 3 for its null name. The class named SIG uses up none. The
  // child answers through its exit code, since a failed expectation inside it would not reach the
  // parent process.
  EXPECT_EXIT(
      {
        PCBNetClass first;
        PCBNetClass second("");
        PCBNetClass named("SIG");
        second.SetName(nullptr);
        const bool ok = first.GetName() == "netclass0" && second.GetName() == "netclass2" && named.GetName() == "SIG";
        PCBNetClass third(nullptr);
        std::exit(ok && third.GetName() == "netclass3" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // This statement runs in a child of its own, so the numbers start at 0 again whatever the first
  // child used up.
  EXPECT_EXIT(
      {
        PCBNetClass first;
        PCBNetClass second;
        std::exit(first.GetName() == "netclass0" && second.GetName() == "netclass1" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The names are sorted and compared with case ignored, and the first spelling read is the one
// kept. Here b2 stays and B2 is dropped, A1 stays and a1 is dropped. A case-sensitive sort would
// have put C before b2. The word "net" may be in capitals and may be followed by a tab.
TEST_F(NetRulesTest, AClassReadKeepsItsNameAndEachNetOnceInOrder) {
  PCBNetClass netClass;
  std::string rest;
  EXPECT_EQ(ReadClass(netClass,
                      "@netclass SIG\nnet b2\nNET A1\nnet\tB2\nnet a1\nnet C\nnet c0\n@rule net ADV net_fixed A1 - - - 0 0\n",
                      &rest),
            0);
  EXPECT_EQ(netClass.GetName(), "SIG");
  EXPECT_EQ(netClass.NetNames(), (std::vector<std::string>{"A1", "b2", "C", "c0"}));
  EXPECT_EQ(rest, "@rule net ADV net_fixed A1 - - - 0 0");
  // A line of another word or a "*" line ends it too.
  for (const char* end : {"*end", "pin U1 1", "@netclass X"}) {
    PCBNetClass c;
    // The line that ends a class is handed back unread, since it may open the next record. That
    // matters most for "@netclass X": if this reader consumed it, the class after it would be
    // lost.
    EXPECT_EQ(ReadClass(c, std::string("@netclass K\nnet N\n") + end + "\n", &rest), 0);
    EXPECT_EQ(rest, end);
    EXPECT_EQ(c.NetNames().size(), 1u);
  }
  EXPECT_TRUE(reports_.client.Texts().empty());
}

// In the first case the class has no name, so its net lines are not read and "net A" comes back.
// In the second the bare "net" stops the reading: A is kept and "net B" is handed back instead of
// being added. In the third, blanks after "net" count as no name, and the file is at its end.
TEST_F(NetRulesTest, AClassWithoutANameOrANetLineWithoutANetIs10258) {
  struct Case {
    const char* text;
    const char* name;
    std::size_t nets;
    const char* rest;
  } cases[] = {
      {"@netclass\nnet A\n", "netclass", 0, "net A"},
      {"@netclass K\nnet A\nnet\nnet B\n", "K", 1, "net B"},
      {"@netclass K\nnet A\nnet   \n", "K", 1, "<eof>"},
  };
  for (const Case& c : cases) {
    reports_.client.Clear();
    // The class gets an explicit name, so the first case can show that a record without a name
    // leaves the earlier one in place.
    PCBNetClass netClass("netclass");
    std::string rest;
    EXPECT_EQ(ReadClass(netClass, c.text, &rest), 10258) << c.text;
    EXPECT_EQ(netClass.GetName(), c.name);
    EXPECT_EQ(netClass.NetNames().size(), c.nets);
    EXPECT_EQ(rest, c.rest);
    ASSERT_EQ(reports_.client.Texts().size(), 1u) << c.text;
    EXPECT_NE(reports_.client.Texts()[0].find("Unexpected end of line during file readin"), std::string::npos);
    EXPECT_NE(reports_.client.Texts()[0].find("@netclass"), std::string::npos);
  }
}

// D1 is added before d0, yet each form lists d0 first, so the order comes from the class and not
// from the caller. A class without nets still writes its opening and closing lines.
TEST_F(NetRulesTest, TheClassFormsOfTheDesignFileAndTheReport) {
  PCBNetClass empty("EMPTY");
  EXPECT_EQ(Written([&](CManagedFile* f) { return empty.WriteDsn(f); }), "    (class EMPTY\n    )\n");
  PCBNetClass bus("BUS");
  bus.AddNetName("D1");
  bus.AddNetName("d0");
  EXPECT_EQ(Written([&](CManagedFile* f) { return bus.WriteRecord(f); }), "@netclass BUS\nnet d0\nnet D1\n");
  EXPECT_EQ(Written([&](CManagedFile* f) { return bus.WriteDsn(f); }), "    (class BUS\n      d0\n      D1\n    )\n");
  std::vector<std::string> lines{"  a\n", "  D1\n", "  z\n"};
  // The lines already in the list are taken as the body of the class: the heading goes before
  // them, the closing bracket after them, and the nets are sorted in between. D1 is there already
  // and is not repeated. Unrelated text in the list would end up inside the brackets too.
  EXPECT_EQ(bus.AddReportLines(&lines), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"(class BUS\n", "  a\n", "  d0\n", "  D1\n", "  z\n", ")\n\n"}));
}

TEST(NetClassMembers, AllNetsExistAsksTheBoardsNets) {
  PCBNet a, b;
  a.SetName("A");
  b.SetName("B");
  PCBItemList nets;
  nets.AddTail(&a);
  nets.AddTail(&b);
  PCBNetClass netClass("K");
  // A class without nets passes, because none of its names is missing. Callers that want to drop
  // empty classes have to test for that separately.
  EXPECT_EQ(netClass.AllNetsExist(&nets), 1);
  netClass.AddNetName("B");
  EXPECT_EQ(netClass.AllNetsExist(&nets), 1);
  // Without a list of nets there is nothing to find B in, so the answer is 0 and not an error.
  EXPECT_EQ(netClass.AllNetsExist(nullptr), 0);
  // The board finds its nets by name with case ignored.
  netClass.AddNetName("a");
  EXPECT_EQ(netClass.AllNetsExist(&nets), 1);
  // One unknown name is enough for 0, although A and B are still found.
  netClass.AddNetName("C");
  EXPECT_EQ(netClass.AllNetsExist(&nets), 0);
  // The nets are local objects, so the list lets go of them before they go out of scope.
  nets.RemoveAll();
}

// A file whose writes fail: one opened for reading refuses every print
// (803), and the full device fails once the buffer goes out (801).
TEST_F(NetRulesTest, TheWritersAnswerTheFirstPrintError) {
  dir_.write("work/ro.tza", "");
  CManagedFile readOnly(CPathName(dir_.win("work/ro.tza").c_str()), "rb");
  PCBNetClass small("K");
  small.AddNetName("N");
  EXPECT_EQ(small.WriteRecord(&readOnly), FILE_ERR_WRITE_MODE);
  EXPECT_EQ(small.WriteDsn(&readOnly), FILE_ERR_WRITE_MODE);
  PCBNetRules rules(nullptr);
  // The rule set is given a copy of the class, so the local one stays usable and the two have
  // separate owners.
  rules.AddNetClass(std::make_unique<PCBNetClass>(small));
  EXPECT_EQ(rules.WriteBoardRecord(&readOnly), FILE_ERR_WRITE_MODE);

  PCBNetClass big("BIG");
  // The failure has to happen inside the writer, so the text must be larger than the file's
  // buffer. 3000 lines such as "net NET_100000" take 15 bytes each with the line end, about 45000
  // bytes. A few names would stay in the buffer, and the error would come no earlier than the
  // close.
  for (int i = 0; i < 3000; ++i) big.AddNetName(("NET_" + std::to_string(100000 + i)).c_str());
  {
    CManagedFile full(CPathName("/dev/full"), "wb");
    // The device opens like a normal file and refuses the data later. The check makes sure that
    // the error expected below comes from writing and not from a failed open.
    ASSERT_EQ(full.m_state, MF_STATE_OPEN);
    EXPECT_EQ(big.WriteRecord(&full), FILE_ERR_DISK_FULL);
  }
  {
    CManagedFile full(CPathName("/dev/full"), "wb");
    EXPECT_EQ(big.WriteDsn(&full), FILE_ERR_DISK_FULL);
  }
  {
    // Each writer gets a newly opened file, so an error left by the writer before it cannot be
    // what this one returns.
    CManagedFile full(CPathName("/dev/full"), "wb");
    PCBNetRules many(nullptr);
    many.AddNetClass(std::make_unique<PCBNetClass>(big));
    EXPECT_EQ(many.WriteBoardRecord(&full), FILE_ERR_DISK_FULL);
  }
}

// --- the rule set's record ------------------------------------------------------------

const char kBlock[] =
    "*netrules\n"
    "0.010000 0.008000 0.006000 VIA20\n"
    "@netclass BUS\n"
    "net D0\n"
    "net D1\n"
    "@netclass POWER\n"
    "net GND\n"
    "@rule class ADV maxViasPerConn BUS - - - 3.000000 0.000000\n"
    "@rule net FST routingStyle CLK - - - 1.000000 0.000000\n"
    "+ child FST daisyBalanced - - - - 0.000000 0.000000\n"
    "++ child FST daisyMid - - - - 0.500000 0.000000\n"
    "@rule general HYB bbViaPadstack - - - VB 1.000000 0.000000\n"
    "@rule classclass PARALLEL maxRunAtGapV BUS - POWER - 0.010000 0.500000\n";

// The block is in the writer's own form, with the classes before the rules and six decimals for
// each value, so it can be compared as a whole. The closing "*end" is added for the reader alone
// and is not part of what is written back.
TEST_F(NetRulesTest, AHandWrittenRecordIsWrittenBackEqual) {
  PCBNetRules rules(nullptr);
  std::string rest;
  EXPECT_EQ(ReadRules(rules, std::string(kBlock) + "*end\n", &rest), 0);
  EXPECT_EQ(rest, "*end");
  EXPECT_DOUBLE_EQ(rules.defaultWidth, 0.01);
  EXPECT_DOUBLE_EQ(rules.defaultClearance, 0.008);
  EXPECT_DOUBLE_EQ(rules.viaClearance, 0.006);
  EXPECT_STREQ(rules.GetViaPadstack(), "VIA20");
  ASSERT_EQ(rules.NetClasses().size(), 2u);
  ASSERT_EQ(rules.Rules().size(), 4u);
  // The "+" and "++" lines are nested rules and do not count among the four at the top. The
  // daisyBalanced line is the first child of the routingStyle rule for CLK, and daisyMid is the
  // one child of that child.
  EXPECT_EQ(rules.Rules()[1]->ChildAt(0)->ChildCount(), 1);
  EXPECT_EQ(Written([&](CManagedFile* f) { return rules.WriteBoardRecord(f); }), kBlock);
  EXPECT_TRUE(reports_.client.Texts().empty());
  // No via goes out as "-" and reads back as none.
  PCBNetRules none(nullptr);
  EXPECT_EQ(Written([&](CManagedFile* f) { return none.WriteBoardRecord(f); }),
            "*netrules\n0.000000 0.000000 0.000000 -\n");
  PCBNetRules back(nullptr);
  // The record's opening word is recognised in capitals too, and whole numbers are accepted for
  // the lengths.
  EXPECT_EQ(ReadRules(back, "*NETRULES\n0 0 0 -\n"), 0);
  EXPECT_EQ(back.GetViaPadstack(), nullptr);
}

// The numbers and the via name fare differently when the settings line is too short. The three
// values present are stored even though the line is reported, while the missing name leaves OLD as
// it was.
TEST_F(NetRulesTest, AShortSettingsLineIs10315AndKeepsTheViaName) {
  PCBNetRules rules(nullptr);
  rules.SetViaPadstack("OLD");
  std::string rest;
  EXPECT_EQ(ReadRules(rules, "*netrules\n0.01 0.02 0.03\n@netclass K\nnet N\nnext line\n", &rest), 10315);
  EXPECT_STREQ(rules.GetViaPadstack(), "OLD");
  EXPECT_DOUBLE_EQ(rules.viaClearance, 0.03);
  EXPECT_EQ(rules.NetClasses().size(), 1u);  // the record's other lines are still read
  EXPECT_EQ(rest, "next line");
  ASSERT_EQ(reports_.client.Texts().size(), 1u);
  EXPECT_EQ(reports_.client.Texts()[0].find("*netrules : syntax error: "), 0u) << reports_.client.Texts()[0];
  EXPECT_NE(reports_.client.Texts()[0].find(" 0.01 0.02 0.03 "), std::string::npos) << reports_.client.Texts()[0];

  // Two words: the third value reads as 0, the line is told once.
  reports_.client.Clear();
  PCBNetRules two(nullptr);
  // The value 5 is there to show that a missing number overwrites: after the read it is 0, not the
  // value held before.
  two.viaClearance = 5;
  EXPECT_EQ(ReadRules(two, "*netrules\n0.01 0.02\n"), 10315);
  EXPECT_DOUBLE_EQ(two.viaClearance, 0.0);
  EXPECT_EQ(reports_.client.Texts().size(), 1u);
  // A via name too long to keep whole is no name either.
  reports_.client.Clear();
  PCBNetRules longName(nullptr);
  longName.SetViaPadstack("OLD");
  // The whole line is 126 characters and fits the 256 byte buffer, so it is the length of the
  // name, not of the line, that causes the error.
  EXPECT_EQ(ReadRules(longName, "*netrules\n1 2 3 " + std::string(120, 'V') + "\n"), 10315);
  EXPECT_STREQ(longName.GetViaPadstack(), "OLD");
}

// Three records are bad: the class without a name, the rule for N1 with one value instead of two,
// and HALF with its bare "net". Each gives one message. HALF is dropped whole, with the net B it
// had already read, while GOOD and the rules for N2 and N3 are kept.
TEST_F(NetRulesTest, BadRecordsAreDroppedAndTheRestRead) {
  PCBNetRules rules(nullptr);
  std::string rest;
  const int status = ReadRules(rules,
                               "*netrules\n0 0 0 -\n"
                               "@netclass\n"
                               "@rule net ADV net_fixed N1 - - - 0\n"
                               "@netclass GOOD\nnet A\n"
                               "@rule net ADV net_fixed N2 - - - 0 0\n"
                               "@netclass HALF\nnet B\nnet\n"
                               "@rule net BASICNET net_fixed N3 - - - 0 0\n"
                               "unknown words\n",
                               &rest);
  // The test asks just for a failure here and does not settle which of the three errors is
  // returned.
  EXPECT_NE(status, 0);
  ASSERT_EQ(rules.NetClasses().size(), 1u);
  EXPECT_EQ(rules.NetClasses()[0]->GetName(), "GOOD");
  ASSERT_EQ(rules.Rules().size(), 2u);
  EXPECT_EQ(rules.Rules()[0]->name, "N2");
  EXPECT_EQ(rules.Rules()[1]->name, "N3");
  EXPECT_EQ(rest, "unknown words");
  EXPECT_EQ(reports_.client.Texts().size(), 3u);
}

// A reader called on a line that is not its own reports no error and takes nothing. The settings
// line after it would have set the via name to V, so the null name shows that it was not read.
TEST_F(NetRulesTest, ALineOfAnotherRecordIsHandedBackUntouched) {
  PCBNetRules rules(nullptr);
  std::string rest;
  EXPECT_EQ(ReadRules(rules, "*net N1\n0 0 0 V\n", &rest), 0);
  EXPECT_EQ(rest, "*net N1");
  EXPECT_EQ(rules.GetViaPadstack(), nullptr);
}

// --- list operations ---------------------------------------------------------------------

TEST(NetRulesLists, FindRemoveAndCollect) {
  // The positions 0 to 5 of these six rules are used in the checks below. They hold until the
  // first removal, so a new rule has to go at the end, and it may change the expected counts.
  PCBNetRules rules(nullptr);
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_NET_CLEARANCE, "N1", nullptr, nullptr, 0.01));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_VIA, "N1", "VB"));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_VIA, "n2", "VA"));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_VIA, "N3", "VB"));
  rules.AddRule(Rule(PCB_RULE_GENERAL, PCB_RULE_BASIC, PCB_RULE_TRACE_GRID, nullptr, nullptr, nullptr, 0.001));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_DFM, PCB_RULE_WIDTH_FOR_LAYER, "N1", nullptr, "Top", 0.02));
  rules.SetViaPadstack("Va");

  EXPECT_EQ(rules.FindRule(PCB_RULE_USE_VIA, PCB_RULE_NET, "N2"), rules.Rules()[2].get());
  EXPECT_EQ(rules.FindRule(PCB_RULE_TRACE_GRID, PCB_RULE_GENERAL, nullptr), rules.Rules()[4].get());
  // The name has to agree as well: the grid rule has none and is found with null, but not with
  // "X". An empty name in the next check does not stand for any net, so the clearance rule of N1
  // is not found.
  EXPECT_EQ(rules.FindRule(PCB_RULE_TRACE_GRID, PCB_RULE_GENERAL, "X"), nullptr);
  EXPECT_EQ(rules.FindRule(PCB_RULE_NET_CLEARANCE, PCB_RULE_NET, ""), nullptr);
  // The index counts from 0 among the rules of the category, not in the whole list. The ADV rules
  // are at positions 1, 2 and 3, so index 1 gives position 2, and index 3 is past the last one and
  // gives null.
  EXPECT_EQ(rules.FindRuleByCategory(1, PCB_RULE_ADV), rules.Rules()[2].get());
  EXPECT_EQ(rules.FindRuleByCategory(3, PCB_RULE_ADV), nullptr);
  EXPECT_EQ(rules.FindEqualRule(*Rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_VIA, "n3", "vb")),
            rules.Rules()[3].get());

  std::vector<PCBRule*> list;
  // N1 has the rules at positions 0, 1 and 5, found here under "n1". PCB_RULE_CATEGORY_NONE
  // switches the category test off, and asking for ADV leaves the one at position 1.
  EXPECT_EQ(rules.CollectNetRules("n1", &list, PCB_RULE_CATEGORY_NONE), 3);
  list.clear();
  EXPECT_EQ(rules.CollectNetRules("N1", &list, PCB_RULE_ADV), 1);
  list.clear();
  EXPECT_EQ(rules.CollectRulesByKind(PCB_RULE_GENERAL, &list), 1);
  // The list is not cleared before this call and still holds the general rule. Three ADV rules are
  // added and the answer is 4, so the result is the length of the list and not the number of rules
  // added.
  EXPECT_EQ(rules.CollectRulesByCategory(PCB_RULE_ADV, &list), 4);

  // Sorted case-sensitively, each once, then the default via.
  std::vector<std::string> vias{"X"};
  // Here the result does count the names added: 3, although the list then holds 4. X was there
  // before and stays in front, outside the sorting. Va comes after VB because small letters sort
  // after capitals, and it is a different name from VA.
  EXPECT_EQ(rules.CollectUsedVias(&vias), 3);
  EXPECT_EQ(vias, (std::vector<std::string>{"X", "VA", "VB", "Va"}));
  // The default via sorts in among the useVia padstacks, once.
  rules.SetViaPadstack("A");
  vias.clear();
  EXPECT_EQ(rules.CollectUsedVias(&vias), 3);
  EXPECT_EQ(vias, (std::vector<std::string>{"A", "VA", "VB"}));
  rules.SetViaPadstack("VB");
  vias.clear();
  // VB is now both the default via and the padstack of two rules, and still appears once.
  EXPECT_EQ(rules.CollectUsedVias(&vias), 2);
  EXPECT_EQ(vias, (std::vector<std::string>{"VA", "VB"}));
  rules.SetViaPadstack("Va");

  const PCBRule replacement(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_VIA, "N3", nullptr, "VC", nullptr, 0, 0);
  // The replacement takes the place of the old rule, so position 3 stays valid. It keeps the ADV
  // category, which the removal by category below relies on.
  EXPECT_EQ(rules.ReplaceRule(*rules.Rules()[3], replacement), 1);
  EXPECT_EQ(rules.Rules()[3]->padstack, "VC");
  // Whatever the category and values, the same parameter, kind, name, layer.
  EXPECT_EQ(rules.RemoveMatchingRule(*Rule(PCB_RULE_NET, PCB_RULE_BASIC, PCB_RULE_WIDTH_FOR_LAYER, "n1", nullptr,
                                           "TOP", 9)),
            1);
  EXPECT_EQ(rules.RemoveRules(PCB_RULE_WIDTH_FOR_LAYER, PCB_RULE_NET, "N1", "Top"), 0);
  // The rule passed in is itself a member of the list, so the call has to cope with an argument
  // that it removes.
  EXPECT_EQ(rules.RemoveEqualRules(*rules.Rules()[0]), 1);
  // The three useVia rules go, the replaced one among them. Of the six rules one went by match,
  // one by equality and three here, which leaves the grid rule.
  EXPECT_EQ(rules.RemoveRulesByCategory(PCB_RULE_ADV), 3);
  EXPECT_EQ(rules.Rules().size(), 1u);

  rules.AddNetClass(std::make_unique<PCBNetClass>("Bus"));
  EXPECT_EQ(rules.HasNetClass("BUS"), 1);
  EXPECT_EQ(rules.RemoveNetClass("bus"), 1);
  EXPECT_EQ(rules.HasNetClass("Bus"), 0);
}

TEST(NetRulesCopies, TheWorkingCopyIsDeepAndCopiesBack) {
  PCBDesign design;
  PCBNetRules& rules = design.GetNetRules();
  EXPECT_EQ(rules.GetDesign(), &design);
  EXPECT_EQ(rules.GetViaPadstack(), nullptr);
  rules.defaultWidth = 0.01;
  rules.SetViaPadstack("V1");
  rules.AddNetClass(std::make_unique<PCBNetClass>("K"));
  rules.AddRule(Rule(PCB_RULE_CLASS, PCB_RULE_ADV, PCB_RULE_MAX_VIAS_PER_CONN, "K", nullptr, nullptr, 2));
  PCBNet net;
  rules.ExportNets().AddTail(&net);

  // The copy has rules and classes of its own, so changes to it must not show in the original
  // until they are copied back. The export list comes along with the copy.
  PCBNetRules copy(rules);
  EXPECT_EQ(copy.ExportNets().GetCount(), 1);
  copy.Rules()[0]->value = 5;
  copy.SetViaPadstack("V2");
  copy.defaultWidth = 0.02;
  copy.NetClasses()[0]->AddNetName("A");
  EXPECT_EQ(rules.Rules()[0]->value, 2);
  EXPECT_STREQ(rules.GetViaPadstack(), "V1");
  EXPECT_TRUE(rules.NetClasses()[0]->NetNames().empty());

  // The settings and rules go back without the net classes, which is why the class here still has
  // no nets. A caller that edited the classes as well has to make the second call too.
  rules.CopySettingsAndRulesFrom(copy);
  EXPECT_EQ(rules.Rules()[0]->value, 5);
  EXPECT_STREQ(rules.GetViaPadstack(), "V2");
  EXPECT_DOUBLE_EQ(rules.defaultWidth, 0.02);
  EXPECT_TRUE(rules.NetClasses()[0]->NetNames().empty());
  rules.CopyNetClassesFrom(copy);
  EXPECT_EQ(rules.NetClasses()[0]->NetNames().size(), 1u);
  // The classes were copied and not shared, so a net added to the working copy afterwards does not
  // reach the rule set.
  copy.NetClasses()[0]->AddNetName("B");
  EXPECT_EQ(rules.NetClasses()[0]->NetNames().size(), 1u);
  // The net is declared after the design and so is destroyed before it. The rule set inside the
  // design has to let go of it first.
  rules.ExportNets().RemoveAll();
}

TEST(NetRulesDefaults, FromTheTraceStyleAndTheGridRulesOnce) {
  // The design's copper-to-copper minimum is 0.008 inch here.
  PCBDesign design;
  double minimums[PCB_MIN_COUNT];
  // The minimums are read, changed in one place and written back as a whole, so the others keep
  // their values.
  design.GetRuleCheck().rules.GetMinimums(minimums);
  minimums[PCB_MIN_COPPER_CLEARANCE] = 0.008;
  design.GetRuleCheck().rules.SetMinimums(minimums);
  PCBNetRules& rules = design.GetNetRules();
  rules.defaultClearance = 0.004;
  const TraceStyle style("default", 0.012, 0.006, "VSTYLE");
  rules.FillDefaults(style);
  EXPECT_DOUBLE_EQ(rules.defaultWidth, 0.012);
  // A clearance that is already set stays, even though 0.004 is below the design's minimum of
  // 0.008. The width was not set and is taken from the style.
  EXPECT_DOUBLE_EQ(rules.defaultClearance, 0.004);
  EXPECT_STREQ(rules.GetViaPadstack(), "VSTYLE");
  ASSERT_EQ(rules.Rules().size(), 2u);
  EXPECT_EQ(rules.Rules()[0]->Statement(0), "(grid wire 0.001000)");
  EXPECT_EQ(rules.Rules()[1]->ParamId(), PCB_RULE_VIA_GRID);
  EXPECT_EQ(rules.Rules()[1]->category, PCB_RULE_BASIC);
  EXPECT_DOUBLE_EQ(rules.Rules()[1]->value, 0.001);
  PCBNetRules fresh(&design);
  fresh.FillDefaults(style);
  EXPECT_DOUBLE_EQ(fresh.defaultClearance, 0.008);  // the design's minimum, above the style's 0.006
  PCBNetRules loose(nullptr);
  loose.FillDefaults(style);
  EXPECT_DOUBLE_EQ(loose.defaultClearance, 0.006);  // no design, no minimum
  rules.FillDefaults(style);
  // The second call finds both grid rules in place and adds none, so filling the defaults can be
  // repeated.
  EXPECT_EQ(rules.Rules().size(), 2u);
}

TEST(NetRulesPruning, AClassWhoseNetsAreGoneGoesWithItsRules) {
  PCBNetRules rules(nullptr);
  PCBNet a;
  a.SetName("A");
  rules.ExportNets().AddTail(&a);
  auto live = std::make_unique<PCBNetClass>("LIVE");
  live->AddNetName("A");
  // LIVE names a missing net as well, yet it survives: a class goes when none of its nets is left,
  // not as soon as one is missing. EMPTY has no nets at all and goes too.
  live->AddNetName("GONE1");
  auto dead = std::make_unique<PCBNetClass>("DEAD");
  dead->AddNetName("GONE1");
  rules.AddNetClass(std::move(live));
  rules.AddNetClass(std::move(dead));
  rules.AddNetClass(std::make_unique<PCBNetClass>("EMPTY"));
  rules.AddRule(Rule(PCB_RULE_CLASS, PCB_RULE_ADV, PCB_RULE_MAX_VIAS_PER_CONN, "DEAD", nullptr, nullptr, 2));
  rules.AddRule(Rule(PCB_RULE_CLASS, PCB_RULE_ADV, PCB_RULE_MAX_VIAS_PER_CONN, "dead", nullptr, nullptr, 2));
  rules.AddRule(Rule(PCB_RULE_CLASS, PCB_RULE_ADV, PCB_RULE_MAX_VIAS_PER_CONN, "LIVE", nullptr, nullptr, 2));
  // DEAD is the second name here and EMPTY is the first name in the next rule, so both ends of a
  // class pair have to be checked.
  rules.AddRule(Rule(PCB_RULE_CLASSCLASS, PCB_RULE_PARALLEL, PCB_RULE_MAX_RUN_AT_GAP_V, "LIVE", nullptr, nullptr,
                     0.01, 0.5, "DEAD"));
  rules.AddRule(Rule(PCB_RULE_CLASSCLASS, PCB_RULE_PARALLEL, PCB_RULE_MAX_RUN_AT_GAP_V, "EMPTY", nullptr, nullptr,
                     0.01, 0.5, "LIVE"));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_NET_FIXED, "A"));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_NET_FIXED, "GONE1"));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_NET_FIXED, "a"));
  rules.AddRule(Rule(PCB_RULE_GENERAL, PCB_RULE_BASIC, PCB_RULE_TRACE_GRID, nullptr, nullptr, nullptr, 0.001));

  // Two classes, and four rules: DEAD's, both pairs naming DEAD or EMPTY,
  // and the net rule of GONE1; "a" names net A, as the board finds nets
  // with case ignored.
  EXPECT_EQ(rules.DropStaleRules(), 2 + 4);
  ASSERT_EQ(rules.NetClasses().size(), 1u);
  EXPECT_EQ(rules.NetClasses()[0]->GetName(), "LIVE");
  std::vector<std::string> left;
  for (const auto& r : rules.Rules()) left.push_back(r->name);
  // Class names are compared with their case: "dead" names no class that went.
  EXPECT_EQ(left, (std::vector<std::string>{"dead", "LIVE", "A", "a", ""}));
  EXPECT_EQ(rules.FindExportNet("a"), &a);
  EXPECT_EQ(rules.FindExportNet("B"), nullptr);
  rules.ExportNets().RemoveAll();
}

TEST(NetRulesPruning, RulesOnLayersTheBoardLacksAreDropped) {
  PCBLayerTable table(0, 1);
  PCBDesign design;
  // The design is given the address of a local table. The table is declared first, so it outlives
  // the design that uses it.
  design.SetLayerTable(&table);
  PCBNetRules& rules = design.GetNetRules();
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_DFM, PCB_RULE_WIDTH_FOR_LAYER, "N", nullptr, "Component", 0.01));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_DFM, PCB_RULE_WIDTH_FOR_LAYER, "N", nullptr, "Inner9", 0.01));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_DFM, PCB_RULE_USE_LAYER, "N"));
  // Two rules go: the one on Inner9, which is not in the table, and the one for which no layer is
  // given although its parameter needs one.
  EXPECT_EQ(rules.DropInvalidRules(), 2);
  ASSERT_EQ(rules.Rules().size(), 1u);
  EXPECT_EQ(rules.Rules()[0]->layer, "Component");
}

TEST(NetRulesAttributes, AFixedNetGivesExactlyOneFixedRule) {
  PCBNetRules rules(nullptr);
  PCBNet fixed, loose;
  fixed.SetName("CLK");
  loose.SetName("D0");
  // As a board file's "@attribute" lines leave them: the fixed flag set
  // through its key, the others in the net's list.
  auto set = [](PCBNet& net, int key, const char* value) {
    auto* attr = new PCBAttribute(key);
    attr->SetValue(value);
    net.Attributes()->Append(attr);
  };
  PCBAttribute yes(PCBKey::NET_FIXED);
  yes.SetValue("yes");
  fixed.SetAttribute(&yes);
  set(fixed, PCBKey::NET_PADSTACK, "VB");
  set(loose, PCBKey::NET_PRIORITY, "7");
  rules.ExportNets().AddTail(&fixed);
  rules.ExportNets().AddTail(&loose);
  // The rules added first are stale copies of what the attributes say. The three for clk must
  // shrink to one, the fixed rule of D0 must go because that net is not fixed, OLDVIA must give
  // way to VB, and priority 2 to 7.
  for (int i = 0; i < 3; ++i) rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_NET_FIXED, "clk"));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_NET_FIXED, "D0"));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_VIA, "CLK", "OLDVIA"));
  rules.AddRule(Rule(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_ROUTING_PRIORITY, "D0", nullptr, nullptr, 2));

  rules.LoadNetRulesFromAttributes(nullptr);
  // The second call must leave the same three rules. If loading only added rules, each statement
  // would appear twice.
  rules.LoadNetRulesFromAttributes(nullptr);
  std::vector<std::string> statements;
  for (const auto& r : rules.Rules()) statements.push_back(r->Statement(0));
  EXPECT_EQ(statements, (std::vector<std::string>{"(net CLK (type fix))", "(net CLK (circuit (use_via VB)))",
                                                  "(net D0 (circuit (priority 7)))"}))
      << ::testing::PrintToString(statements);
  // The fixed rules put in above were ADV and this one is BASICNET, so it was built anew from the
  // attribute and is not one of the old ones left over.
  EXPECT_EQ(rules.Rules()[0]->category, PCB_RULE_BASICNET);
  EXPECT_EQ(rules.Rules()[1]->category, PCB_RULE_ADV);
  rules.ExportNets().RemoveAll();
}

// --- blind and buried vias ----------------------------------------------------------

TEST(NetRulesVias, ABlindBuriedViaExpandsOverThePairsOfRoutableLayers) {
  PCBLayerTable table(0, 1);
  table.FindByName("Component", 0)->SetName("Top");
  table.FindByName("Solder", 0)->SetName("Bottom");
  auto* inner = new PCBUserLayer("Inner1");
  // The signal flag makes the new layer count as a routable one. The silk layer is in the same
  // table and appears in none of the pairs below.
  inner->Flag(PCB_LAYER_SET, PCB_LFLAG_SIGNAL);
  table.InsertBefore(table.IndexOfName("Bottom"), inner);
  table.Renumber();

  PCBNetRules rules(nullptr);
  // The rule spells its padstack "v" and the queries say "V". The match ignores case, and the
  // expanded names below carry the spelling of the caller.
  rules.AddRule(Rule(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, "v", nullptr, 1));
  rules.AddRule(Rule(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, "W", nullptr, 0));
  EXPECT_TRUE(rules.IsBlindBuriedVia("V"));
  EXPECT_FALSE(rules.IsBlindBuriedVia("W"));  // value 0: no blind/buried via
  EXPECT_FALSE(rules.IsBlindBuriedVia(nullptr));

  PCBLayer* top = table.FindByName("Top", 0);
  PCBLayer* bottom = table.FindByName("Bottom", 0);
  PCBLayer* silk = table.FindByName("SilkTop", 0);
  struct Case {
    const PCBLayer* from;
    const PCBLayer* to;
    std::vector<std::string> names;
  } cases[] = {
      {nullptr, nullptr, {"V_$$_Top_$$_Inner1", "V_$$_Top_$$_Bottom", "V_$$_Inner1_$$_Bottom"}},
      {silk, nullptr, {"V_$$_Top_$$_Inner1", "V_$$_Top_$$_Bottom", "V_$$_Inner1_$$_Bottom"}},
      {inner, nullptr, {"V_$$_Inner1_$$_Bottom"}},
      // The inner walk stops after the end layer, the outer walk only once A is
      // the end layer itself, so Inner1 still pairs with the layers after it.
      {top, inner, {"V_$$_Top_$$_Inner1", "V_$$_Inner1_$$_Bottom"}},
      {top, bottom, {"V_$$_Top_$$_Inner1", "V_$$_Top_$$_Bottom", "V_$$_Inner1_$$_Bottom"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    // With three routable layers there are three pairs, each written from the upper layer to the
    // lower. A start layer moves the beginning of the walk, so Inner1 leaves one pair. The silk
    // layer is not routable and acts as if no start were given.
    EXPECT_EQ(rules.ExpandViaName("V", &names, &table, c.from, c.to), static_cast<int>(c.names.size()));
    EXPECT_EQ(names, c.names);
  }
  std::vector<std::string> plain;
  // A padstack that is not a blind or buried via is not expanded: its own name is the single
  // entry, whatever the layers are.
  EXPECT_EQ(rules.ExpandViaName("W", &plain, &table, nullptr, nullptr), 1);
  EXPECT_EQ(plain, std::vector<std::string>{"W"});
}

// --- the rules report ------------------------------------------------------------

// The lines by the report's order: the do-file heading straight before the
// general one (no do-file rules), the four defaults, the general rules
// sorted with case ignored and each text once ("(grid wire ...)" twice
// gives one line; "(grid via ...)" sorts before it, v before w), a blank
// line after the general section only, a blank line, then the class with
// its net. A class whose nets are all gone is dropped first.
TEST(NetRulesReport, SectionsInTheirOrderEachTextOnceAndTheClassesLast) {
  PCBDesign design;
  auto* clk = new PCBNet;
  clk->SetName("CLK");
  design.AddToHistory(clk);
  PCBNetRules& rules = design.GetNetRules();
  rules.defaultWidth = 0.012;
  rules.defaultClearance = 0.004;
  rules.viaClearance = 0.005;
  rules.SetViaPadstack("VSTYLE");
  rules.AddRule(Rule(PCB_RULE_GENERAL, PCB_RULE_BASIC, PCB_RULE_VIA_GRID, nullptr, nullptr, nullptr, 0.002));
  rules.AddRule(Rule(PCB_RULE_GENERAL, PCB_RULE_BASIC, PCB_RULE_TRACE_GRID, nullptr, nullptr, nullptr, 0.001));
  rules.AddRule(Rule(PCB_RULE_GENERAL, PCB_RULE_BASIC, PCB_RULE_TRACE_GRID, nullptr, nullptr, nullptr, 0.001));
  auto bus = std::make_unique<PCBNetClass>("BUS");
  bus->AddNetName("CLK");
  rules.AddNetClass(std::move(bus));
  auto gone = std::make_unique<PCBNetClass>("GONE");
  gone->AddNetName("NOWHERE");
  rules.AddNetClass(std::move(gone));
  // The line is taken from the rule itself, before the report is built, while the rule is still
  // known to be at position 0. The check after it covers just the beginning of the text, which the
  // expected sort order depends on.
  const std::string viaGrid = rules.Rules()[0]->Statement(0) + "\n";
  ASSERT_EQ(viaGrid.rfind("(grid via", 0), 0u) << viaGrid;

  std::vector<std::string> lines{"kept\n"};
  // The test does not fill the export lists, yet BUS survives and GONE is dropped, so the report
  // has to get the board's nets itself. The text already in the list stays in front of the report
  // and is not sorted into a section or wrapped into the class. Sections without rules still get
  // their heading.
  EXPECT_EQ(rules.BuildRulesReport(&lines), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"kept\n",
                                             "[DO file comands]\n",
                                             "[General routing rules]\n",
                                             "(default trace width 0.012000)\n",
                                             "(default trace clearance 0.004000)\n",
                                             "(default pin/via clearance 0.005000)\n",
                                             "(default trace via VSTYLE)\n",
                                             viaGrid,
                                             "(grid wire 0.001000)\n",
                                             "\n",
                                             "[Control and layer rules]\n",
                                             "[Net rules]\n",
                                             "[Class rules]\n",
                                             "[Class-class rules]\n",
                                             "\n",
                                             "[Net class definitions]\n",
                                             "(class BUS\n",
                                             "  CLK\n",
                                             ")\n\n"}))
      << ::testing::PrintToString(lines);
  rules.ExportNets().RemoveAll();
}

}  // namespace net_rules_test
