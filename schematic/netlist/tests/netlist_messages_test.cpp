// The netlist diagnostics collector and what its items carry, the name
// rules of netlist names, the naming stack of the hierarchy walk and the
// ".zovad" lines of markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/tests/netlist_test_support.h"

namespace {
namespace netlist_messages_test {

TEST(NameRules, NetlistFormsOfNames) {
  struct Case {
    void (*rule)(char*, int);
    const char* text;
    const char* expected;
  } cases[] = {
      {NormalizePinName, "\\RESET\\", "RESETbar"},
      {NormalizePinName, "A<=B", "AlteqB"},
      {NormalizePinName, "\\A\\\\B", "AbarB"},  // every second mark names a bar
      {NormalizeEdifName, "net.1/a-b+c", "net_1aminusbplusc"},
      {NormalizeEdifName, "$D*\\Q\\", "_DstarQbar"},
  };
  for (const Case& c : cases) {
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    c.rule(text, sizeof text);
    EXPECT_STREQ(text, c.expected) << c.text;
  }
  // Results keep to the buffer.
  char small[6] = "<<<<<";
  NormalizePinName(small, sizeof small);
  EXPECT_STREQ(small, "ltltl");
  char device[] = ".A.B!C";
  FixDeviceName(device);
  EXPECT_STREQ(device, ".A_B_C");
  EXPECT_EQ(CheckNameCharacters("DATA[3]"), 2413);
  EXPECT_EQ(CheckNameCharacters("DATA_3"), 0);
  EXPECT_EQ(CheckNameCharacters("a`b"), 2413);
  char stripped[4];
  StripBrackets("D[0:7]", stripped, sizeof stripped);
  EXPECT_STREQ(stripped, "D0:");
}

// A message-viewer client that keeps the records it is given.
class KeepingClient : public CMessageViewerClient {
 public:
  explicit KeepingClient(const std::string& design) : CMessageViewerClient(nullptr, "t.hlp", design.c_str()) {}
  int SendRecord(const char* record) override {
    records.push_back(record);
    return 1;
  }
  std::vector<std::string> records;
};

bool Holds(const std::string& record, const std::string& piece) { return record.find(piece) != std::string::npos; }

TEST(NetlistMessages, ItemsCarryTheDesignPageAndPositionOfTheObject) {
  kstv::testing::TestDir dir;
  dir.write("work/top.sch", "x");
  CSchematic design;
  ASSERT_EQ(design.BindFile(dir.win("work/top.sch").c_str(), "r"), 0);
  auto* client = new KeepingClient(dir.win("work/top.sch"));
  design.diagRecord = client;  // the design owns it
  CNetlistMessages& messages = NetlistMessages();
  messages.Bind(&design);
  messages.designName = dir.win("work/top.sch");
  messages.currentPage = 3;
  EXPECT_EQ(messages.GetDocument(), client);

  messages.ReportId(2404, "Part R1: no such pin \"3\"", 10, 20, -1, nullptr, nullptr, 0);
  EXPECT_EQ(messages.warnings, 0);
  messages.WarnId(2408, nullptr, -1, -1, 5, nullptr, "C:\\d\\sub.sch");
  EXPECT_EQ(messages.warnings, 1);
  messages.ReportFind(2404, "N1", "FIND \"N1\" NET", 1);
  ASSERT_EQ(client->records.size(), 3u);
  const std::string& error = client->records[0];
  EXPECT_TRUE(Holds(error, "SEV~=ERROR\n")) << error;
  EXPECT_TRUE(Holds(error, "TXT~=No such pin Part R1: no such pin \"3\"\n")) << error;
  EXPECT_TRUE(Holds(error, "GOTO \"" + dir.win("work/top.sch") + "\" X=10 Y=20 PAGE=3 ")) << error;
  const std::string& warning = client->records[1];
  EXPECT_TRUE(Holds(warning, "SEV~=WARNING\n")) << warning;
  EXPECT_FALSE(Holds(warning, "GOTO")) << warning;  // no position
  // An object of another file names that file.
  EXPECT_TRUE(Holds(warning, "TXT~=(sub.sch): Buffer overflow\n")) << warning;
  const std::string& find = client->records[2];
  EXPECT_TRUE(Holds(find, "CMD~=~FIND \"N1\" NET~OBJ~=" + dir.win("work/top.sch"))) << find;
  EXPECT_TRUE(Holds(find, "TGT~=Tornvik")) << find;

  // Unbound: still reported, through the reporter's own client; no find item.
  messages.Clear();
  EXPECT_EQ(messages.warnings, 0);
  netlist_test_support::KeptMessages kept;
  messages.Warn(2485, "whole text", 1, 2, -1, nullptr, nullptr);
  messages.ReportFind(2404, "N1", "FIND", 0);
  EXPECT_EQ(kept.texts, (std::vector<std::string>{"whole text"}));
  EXPECT_EQ(client->records.size(), 3u);
}

TEST(NetlistMessages, TheNamingStackRestoresEachLevel) {
  CNamingStack stack;
  stack.Push("HB1", 1, 7);
  stack.Push(nullptr, 2, 0);  // a second value of 0 keeps the one before
  EXPECT_EQ(stack.Name(), "");
  EXPECT_EQ(stack.First(), 2);
  EXPECT_EQ(stack.Second(), 7);
  stack.Pop();
  EXPECT_EQ(stack.Name(), "HB1");
  stack.Pop();
  stack.Pop();  // nothing left: nothing happens
  EXPECT_EQ(stack.Depth(), 0);
  EXPECT_EQ(stack.First(), 0);
  CNameValueList table = {{"Pin", "1"}, {"pin", "2"}};
  EXPECT_STREQ(FindByName(table, "PIN"), "1");
  EXPECT_EQ(FindByName(table, "none"), nullptr);
}

// Thirteen node terms of 10 characters, 143 characters in all: a token that
// would bring the line to 112 characters starts a "+" line, so ten terms
// stand on the first line and three on the second.
TEST(ZovadLines, MarkerExpressionsAreTranslatedAndFolded) {
  CSchematic design;
  std::string aliases;
  for (int i = 0; i < 13; ++i) aliases += "_    _(D" + std::to_string(i) + "=NODE_" + (i < 10 ? "0" : "") + std::to_string(i) + ")\n";
  aliases += "_    _(A=1)\n_    _(B=2)\n";
  design.aliasTable->AddLines(aliases.c_str());
  CZovadMarkerList markers;
  for (const char* expression : {"{D[0:12]}", "NOWHERE", "V(A,B)"}) {
    markers.push_back(std::make_unique<CZovadMarkerRecord>());
    markers.back()->expression = expression;
  }
  kstv::testing::TestDir dir;
  auto write = [&]() {
    {
      CManagedFile file(CPathName(dir.win("work/z.cir").c_str()), "wt");
      EXPECT_EQ(WriteZovadLines(markers, &design, &file), 0);
    }
    return dir.read("work/z.cir");
  };
  std::string first;
  for (int i = 0; i < 10; ++i) first += "N(NODE_0" + std::to_string(i) + ") ";
  const std::string expected = ".zovad " + first + "\n+N(NODE_10) N(NODE_11) N(NODE_12) \n.zovad V([1]) V([2]) \n";
  EXPECT_EQ(write(), expected);
  // The viewer set-up asks for text data: the CSDF form.
  design.analyses->zovad.textFormat = 1;
  std::string csdf = expected;
  for (std::size_t at = 0; (at = csdf.find(".zovad ", at)) != std::string::npos; at += 12) csdf.replace(at, 7, ".zovad/CSDF ");
  EXPECT_EQ(write(), csdf);
  FreeZovadMarkerRecords(&markers);
  EXPECT_TRUE(markers.empty());
}

// A first token that alone reaches 112 characters (N(...) around a node
// name of 110) already starts a "+" line: the ".zovad" line stays empty
// and the simulator joins the two.
TEST(ZovadLines, ALongFirstTokenStartsTheContinuationLine) {
  CSchematic design;
  const std::string node(110, 'N');
  design.aliasTable->AddLines(("_    _(L=" + node + ")\n").c_str());
  CZovadMarkerList markers;
  markers.push_back(std::make_unique<CZovadMarkerRecord>());
  markers.back()->expression = "L";
  kstv::testing::TestDir dir;
  {
    CManagedFile file(CPathName(dir.win("work/z.cir").c_str()), "wt");
    EXPECT_EQ(WriteZovadLines(markers, &design, &file), 0);
  }
  EXPECT_EQ(dir.read("work/z.cir"), ".zovad \n+N(" + node + ") \n");
}

}  // namespace netlist_messages_test
}  // namespace
