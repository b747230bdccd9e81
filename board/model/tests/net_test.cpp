// The net: its "*net" record with the "+" connection lines read over a test
// design's pins and written back, net ids and automatic names, properties,
// versions and what each frees, and the names it hands out. Expected texts
// and connections are worked by hand from the records at each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/check_shape.h"
#include "board/model/connection.h"
#include "board/model/drc_error.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_connectivity.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/segment.h"
#include "board/model/shape_records.h"
#include "board/model/via.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/tests/support/test_items.h"
#include "board/model/area_fill_maker.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_item.h"

namespace net_test {

class Net : public ::testing::Test {
 protected:
  void SetUp() override {
    design_.SetLayerTable(&table_);
    ctx_.design = &design_;
    ctx_.layers = &table_;
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    seams_.canvas.design = &design_;
    u1_ = AddTestComponent(design_, "U1", 1, {{"1", 11, 0, 0}, {"2", 12, 0, 0.1}});
    u2_ = AddTestComponent(design_, "U2", 2, {{"3", 23, 1, 0}});
    u3_ = AddTestComponent(design_, "U3", 3, {{"2", 32, 2, 0}});
  }
  // Reads the net record that begins the text into net; the line that
  // ended it ("<eof>" at the end of the file).
  std::string Read(const std::string& text, PCBNet* net, int* status, const char* file = "work/in.tza") {
    dir_.write(file, text);
    CManagedFile in(CPathName(dir_.win(file).c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = in.ReadLine(line, sizeof line, &code);
    char* next = net->ReadRecord(&ctx_, &in, first, sizeof line, status);
    return next != nullptr ? next : "<eof>";
  }
  std::string Write(PCBNet* net, int* result) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      *result = net->WriteRecord(&ctx_, &out);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }
  // Each connection as "pinId1-pinId2".
  static std::vector<std::string> Rats(PCBNet* net) {
    std::vector<std::string> out;
    for (PCBConnection* c = net->Connections()->First(); c != nullptr; c = net->Connections()->Next())
      out.push_back(std::to_string(c->pinId1) + "-" + std::to_string(c->pinId2));
    return out;
  }

  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
  BoardSeams seams_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemContext ctx_;
  TestBoardComponent* u1_ = nullptr;
  TestBoardComponent* u2_ = nullptr;
  TestBoardComponent* u3_ = nullptr;
};

TEST_F(Net, ConnectionLinesJoinTwoPinLinesAndChainSinglePins) {
  struct {
    const char* record;
    std::vector<std::string> rats;
  } cases[] = {
      // Single pins after a two-pin line hang from its first pin.
      {"*net A\n+ U1.1 U2.3\n+ U3.2\n*end\n", {"11-23", "11-32"}},
      // A run of single pins joins them one after another.
      {"*net A\n+ U1.1\n+ U2.3\n+ U3.2\n*end\n", {"11-23", "23-32"}},
      // Reference and pin number compared without regard to case.
      {"*net A\n+ u1.1 u3.2\n*end\n", {"11-32"}},
  };
  for (const auto& c : cases) {
    PCBDesign design;
    for (TestBoardComponent* u : {u1_, u2_, u3_})
      for (CPtrDListNode* n = u->GetPinList()->GetHead(); n != nullptr; n = n->next)
        static_cast<PCBItem*>(n->data)->SetNetId(0);
    PCBNet net;
    int status = -1;
    EXPECT_EQ(Read(c.record, &net, &status), "*end") << c.record;
    EXPECT_EQ(status, 0) << c.record;
    EXPECT_EQ(Rats(&net), c.rats) << c.record;
    EXPECT_STREQ(net.GetNameText(), "A");
  }
  EXPECT_TRUE(reports_.client.Texts().empty());
}

TEST_F(Net, AConnectionTakesThePositionsAndComponentsOfItsPins) {
  PCBNet net;
  int status = -1;
  Read("*net GND\n+ U1.2 U2.3\n", &net, &status);
  ASSERT_EQ(status, 0);
  PCBConnection* c = net.Connections()->First();
  ASSERT_NE(c, nullptr);
  EXPECT_DOUBLE_EQ(c->x1, 0.0);
  EXPECT_DOUBLE_EQ(c->y1, 0.1);
  EXPECT_DOUBLE_EQ(c->x2, 1.0);
  EXPECT_EQ(c->componentId1, 1);
  EXPECT_EQ(c->componentId2, 2);
  EXPECT_EQ(c->pin1, u1_->Pin("2"));
  EXPECT_EQ(c->pin2, u2_->Pin("3"));
  EXPECT_EQ(u1_->Pin("2")->GetNetId(), net.GetNetId());
  EXPECT_EQ(u2_->Pin("3")->GetNetId(), net.GetNetId());
  EXPECT_NE(net.GetNetId(), 0);
}

TEST_F(Net, ASinglePinBlockIsReportedAndThePinKeepsTheNetId) {
  PCBNet net;
  int status = 0;
  EXPECT_EQ(Read("*net A\n+ U3.2\n*end\n", &net, &status), "*end");
  EXPECT_EQ(status, BOARD_MSG_NET_SINGLE_PIN);
  EXPECT_TRUE(net.Connections()->Count() == 0);
  EXPECT_EQ(u3_->Pin("2")->GetNetId(), net.GetNetId());
  EXPECT_EQ(reports_.client.Texts(),
            (std::vector<std::string>{"Single pin net found during file readin:  A *net, A "}));
}

TEST_F(Net, AnErrorAfterASinglePinBlockKeepsItsOwnStatus) {
  // Answering "single pin" here would let the board reader take the rest
  // of a broken record as the next record instead of skipping it.
  PCBNet net;
  int status = 0;
  Read("*net A\n+ U3.2\n@seg Component x\n*end\n", &net, &status);
  EXPECT_EQ(status, BOARD_MSG_SEG_SYNTAX);
}

TEST_F(Net, TheHeadLine) {
  PCBNet hidden;
  int status = -1;
  Read("*net A s\n+ U1.1 U2.3\n", &hidden, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(hidden.IsFlag8(), 1);
  PCBShapeList shapes;
  hidden.CollectShapes(&shapes, nullptr);
  EXPECT_TRUE(shapes.figures.empty());  // the rats are hidden

  PCBNet empty;
  EXPECT_EQ(Read("*net B\n*net C\n", &empty, &status), "*net C");
  EXPECT_EQ(status, BOARD_MSG_NET_NO_DATA);

  PCBNet nameless;
  EXPECT_EQ(Read("*net\n*end\n", &nameless, &status), "*end");
  EXPECT_EQ(status, BOARD_MSG_NET_SYNTAX);
  ASSERT_EQ(reports_.client.Texts().size(), 2u);
  EXPECT_EQ(reports_.client.Texts()[0], "Database error: No data for net (no pins, segs, vias):  B *net, B ");
  EXPECT_EQ(reports_.client.Texts()[1].rfind("*net : syntax error:  *net ", 0), 0u);
}

TEST_F(Net, BadConnectionLinesEndTheRecord) {
  struct {
    const char* line;
    const char* report;  // the text reported, before the context
  } cases[] = {
      {"+U1.1 U2.3", "*net : syntax error:  +U1.1 U2.3"},  // a token "+..." other than "+"
      {"+ U1", "+ : syntax error:  + U1"},                 // no "."
      {"+ U1.", "+ : syntax error:  + U1."},               // no pin name
      {"+ .1", "+ : syntax error:  + .1"},                 // no reference
      {"+ U1.1 U2", "+ : syntax error:  + U1.1 U2"},       // the second is no pin name
      {"+ U9.1 U2.3", "Error during file readin U9.1"},    // not in the design
  };
  for (const auto& c : cases) {
    reports_.client.Clear();
    PCBNet net;
    int status = 0;
    Read(std::string("*net A\n") + c.line + "\n*end\n", &net, &status);
    EXPECT_EQ(status, BOARD_MSG_NET_SYNTAX) << c.line;
    EXPECT_EQ(reports_.client.Texts(), (std::vector<std::string>{std::string(c.report) + " *net, A "})) << c.line;
    EXPECT_EQ(net.Connections()->Count(), 0) << c.line;
  }
}

TEST_F(Net, EveryPinReadMustNotBeOnAnotherNet) {
  // U3.2 is on net 77 already: a two-pin line and a single-pin line alike
  // end the block with the short.
  for (const char* record : {"*net B\n+ U1.1 U3.2\n*end\n", "*net B\n+ U1.1 U2.3\n+ U3.2\n*end\n"}) {
    reports_.client.Clear();
    u3_->Pin("2")->SetNetId(77);
    PCBNet net;
    int status = 0;
    Read(record, &net, &status);
    EXPECT_EQ(status, BOARD_MSG_NET_SYNTAX) << record;
    EXPECT_EQ(u3_->Pin("2")->GetNetId(), 77) << record;
    EXPECT_EQ(reports_.client.Texts(), (std::vector<std::string>{"Net is shorted: U3.2 *net, B "})) << record;
  }
}

TEST_F(Net, NetFixedIsAFlagWrittenLastAndTheRecordReadsBackTheSame) {
  PCBNet net;
  int status = -1;
  const std::string record =
      "*net CLK\n"
      "+ U1.1 U2.3\n"
      "+ U3.2\n"
      "@seg Component 0 0 1 0 0.01 0 -\n"
      "@attribute NET_FIXED=yes\n"
      "@attribute NET_TRACE_WIDTH=12\n"
      "*end\n";
  EXPECT_EQ(Read(record, &net, &status), "*end");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(net.IsFlag4(), 1);
  EXPECT_EQ(net.Attributes()->HasKey(PCBKey::NET_FIXED), 0);
  int result = -1;
  const std::string written = Write(&net, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(written,
            "*net CLK\n"
            "+ U1.1 U2.3\n"
            "+ U1.1 U3.2\n"
            "@seg Component 0 0 1 0 0.01 0 -\n"
            "@attribute NET_TRACE_WIDTH=12mil\n"  // a bare number is in the unit shown
            "@attribute NET_FIXED=YES\n");
  // The written record reads back to the same record.
  for (TestBoardComponent* u : {u1_, u2_, u3_})
    for (CPtrDListNode* n = u->GetPinList()->GetHead(); n != nullptr; n = n->next)
      static_cast<PCBItem*>(n->data)->SetNetId(0);
  PCBNet again;
  Read(written, &again, &status, "work/again.tza");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Write(&again, &result), written);
}

TEST_F(Net, AConnectionToAPinThatIsGoneIsLeftOutAndTheRestWritten) {
  PCBNet net;
  net.SetName("GND");
  net.SetNetId(5);
  net.AddConnection(new PCBConnection(0, 0, 1, 11, 1, 0, 9, 99, &ctx_));  // pin 99 is on no component
  net.AddConnection(new PCBConnection(0, 0, 1, 11, 1, 0, 2, 23, &ctx_));
  int result = -1;
  EXPECT_EQ(Write(&net, &result), "*net GND\n+ U1.1 U2.3\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(reports_.client.Texts(),
            (std::vector<std::string>{
                "Connection to a pin that is no longer on the board left out:  GND (net 5, pins 11 and 99)"}));
}

TEST_F(Net, AnAutomaticNameTakesANewIdSharedWithNoNetReadBefore) {
  // Two nets read from the file take the item ids 1 and 2; the automatic
  // name's counter is at 0, so NET_0001 must not take id 1.
  auto* a = new PCBNet;
  auto* b = new PCBNet;
  int status = -1;
  Read("*net A\n+ U1.1 U2.3\n", a, &status);
  ASSERT_EQ(status, 0);
  Read("*net B\n+ U1.2 U3.2\n", b, &status, "work/b.tza");
  ASSERT_EQ(status, 0);
  design_.AddToHistory(a);
  design_.AddToHistory(b);
  auto* c = new PCBNet;
  ASSERT_EQ(c->AssignAutoName(&ctx_), 0);
  design_.AddToHistory(c);
  EXPECT_STREQ(c->GetNameText(), "NET_0001");
  EXPECT_NE(c->GetNetId(), a->GetNetId());
  EXPECT_NE(c->GetNetId(), b->GetNetId());
  EXPECT_NE(a->GetNetId(), b->GetNetId());

  // Each net collects only its own pins.
  PCBItemList pinsA, pinsB, pinsC;
  EXPECT_EQ(a->CollectPins(&ctx_, &pinsA), 0);
  EXPECT_EQ(b->CollectPins(&ctx_, &pinsB), 0);
  EXPECT_EQ(c->CollectPins(&ctx_, &pinsC), 0);
  EXPECT_EQ(pinsA.GetCount(), 2);
  EXPECT_TRUE(pinsA.Contains(u1_->Pin("1")));
  EXPECT_TRUE(pinsA.Contains(u2_->Pin("3")));
  EXPECT_EQ(pinsB.GetCount(), 2);
  EXPECT_TRUE(pinsB.Contains(u1_->Pin("2")));
  EXPECT_TRUE(pinsB.Contains(u3_->Pin("2")));
  EXPECT_EQ(pinsC.GetCount(), 0);
  EXPECT_EQ(design_.FindOwnerNet(u3_->Pin("2")), b);
  EXPECT_EQ(a->FirstPin(&ctx_), u1_->Pin("1"));
  EXPECT_EQ(a->IsInDesign(&ctx_), 1);
  EXPECT_EQ(c->IsInDesign(&ctx_), 0);

  std::vector<PCBNetTerminal*> terminals;
  EXPECT_EQ(b->CollectTerminals(&seams_.canvas, &terminals), 0);
  EXPECT_EQ(terminals, (std::vector<PCBNetTerminal*>{u1_->Pin("2"), u3_->Pin("2")}));

  PCBNet second;
  second.AssignAutoName(&ctx_);
  EXPECT_STREQ(second.GetNameText(), "NET_0002");
}

TEST_F(Net, NewNetNamesHaveAtLeastFourDigits) {
  EXPECT_EQ(design_.NewNetName(), "NET_0001");
  design_.SetNetNameCounter(998);
  EXPECT_EQ(design_.NewNetName(), "NET_0999");
  design_.SetNetNameCounter(12344);
  EXPECT_EQ(design_.NewNetName(), "NET_12345");
  EXPECT_EQ(design_.GetNetNameCounter(), 12345);
}

TEST_F(Net, Properties) {
  PCBNet net;
  net.SetName("A");
  net.AddConnection(new PCBConnection(0, 0, 1, 11, 1, 0, 2, 23, &ctx_));
  net.AddConnection(new PCBConnection(0, 0, 1, 11, 2, 0, 3, 32, &ctx_));
  net.Connections()->First()->shown = 0;  // routed
  net.AddSegment(new PCBSegment(0, 0, 3, 4, 0.01, 0, nullptr));
  struct {
    int key;
    int result;
    const char* value;
  } cases[] = {
      {PCBKey::NETNAME, 1, "A"},
      {PCBKey::NET_PIN_COUNT, 1, "3"},       // two connections: three pins
      {PCBKey::NET_VIA_COUNT, 1, "0"},
      {PCBKey::NET_UNROUTED, 1, "YES"},      // the second is not routed
      {PCBKey::NET_FLOATING, 1, "NO"},
      {PCBKey::NET_FIXED, 1, "NO"},
      {PCBKey::NET_SEG_LENGTH, 1, "5000mil"},  // the 3-4-5 segment, in mils
      {PCBKey::NET_CLEARANCE, 2, ""},        // no such attribute
      {PCBKey::NET_PRIORITY, 2, ""},
      {PCBKey::REFDES, 0, ""},               // not a net key
  };
  for (const auto& c : cases) {
    PCBAttribute attr(c.key);
    EXPECT_EQ(net.GetPropertyIn(&ctx_, &attr), c.result) << c.key;
    if (c.result == 1) {
      EXPECT_STREQ(attr.GetValue(), c.value) << c.key;
    }
  }
  PCBAttribute fixed(PCBKey::NET_FIXED);
  fixed.SetValue("yes");
  EXPECT_EQ(net.SetAttributeIn(&ctx_, &fixed), 1);
  EXPECT_EQ(net.IsFlag4(), 1);
  PCBAttribute count(PCBKey::NET_PIN_COUNT);
  count.SetValue("9");
  EXPECT_EQ(net.SetPropertyIn(&ctx_, &count), 0);  // read-only

  PCBAttribute width(PCBKey::NET_TRACE_WIDTH);
  width.SetValue("12");
  width.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  net.SetAttributeIn(&ctx_, &width);
  PCBAttribute read(PCBKey::NET_TRACE_WIDTH);
  EXPECT_EQ(net.GetPropertyIn(&ctx_, &read), 1);
  EXPECT_STREQ(read.GetValue(), "12mil");
  EXPECT_EQ(net.HasRuleAttribute(&read), 1);
  PCBAttribute clearance(PCBKey::NET_CLEARANCE);
  EXPECT_EQ(net.HasRuleAttribute(&clearance), 0);
  EXPECT_EQ(net.HasRuleAttribute(&fixed), 1);

  PCBPoint origin;
  EXPECT_EQ(net.GetOrigin(&origin), 1);  // the first connection's midpoint
  EXPECT_DOUBLE_EQ(origin.x, 0.5);
}

TEST_F(Net, NamesWholeHoweverLong) {
  PCBNet net;
  const std::string longName(150, 'N');
  net.SetName(longName.c_str());
  PCBSegment segment(0, 0, 1, 0, 0.01, 0, nullptr);
  char out[400] = "";
  net.AppendTypeName(out, sizeof out, &segment);
  EXPECT_EQ(std::string(out), longName + ".segment");
  char small[10] = "x";
  net.AppendTypeName(small, sizeof small, nullptr);
  EXPECT_EQ(std::string(small), "xNNNNNNNN");

  net.SetName("GND");
  PCBVia via(0.5, 0.25, 0, table_.FindByName("Component", 0), table_.FindByName("Solder", 0), 1);
  char* text = nullptr;
  ASSERT_EQ(net.DescribeMember(&via, 0, &text), 1);
  char* own = nullptr;
  via.Describe(0, &own);
  EXPECT_EQ(std::string(text), std::string("GND ") + own);
  EXPECT_EQ(std::string(own).rfind("VIA ", 0), 0u);
  char buffer[100];
  char* into = buffer;
  ASSERT_EQ(net.DescribeMember(&via, sizeof buffer, &into), 1);
  EXPECT_STREQ(buffer, text);
  std::free(text);
  std::free(own);

  net.GetDisplayName(&ctx_, nullptr);
  EXPECT_EQ(seams_.boxes.status, (std::vector<std::string>{"net GND"}));
}

TEST_F(Net, VersionsShareTheirMembersAndFreeEachOnce) {
  const int before = TestItem::Live();
  {
    PCBNet net;
    net.SetName("A");
    net.AddFill(new TestItem("one"));
    PCBNet other;
    other.AddFill(new TestItem("two"));
    other.SetSelected(0);
    std::unique_ptr<PCBNet> merged(net.MergeWith(&other, 1));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->Fills()->Count(), 2);
    EXPECT_STREQ(merged->GetNameText(), "A");
    EXPECT_NE(merged->Attributes(), net.Attributes());  // a private copy
    other.ClearMembers();  // its fill now belongs to the merged version
    EXPECT_EQ(TestItem::Live(), before + 2);
    merged.reset();  // frees "two", borrows "one"
    EXPECT_EQ(TestItem::Live(), before + 1);

    // A clone shares the attributes and the name until it takes its own.
    auto* version = static_cast<PCBNet*>(net.Clone());
    EXPECT_EQ(version->Attributes(), net.Attributes());
    EXPECT_EQ(version->NameAttribute(), net.NameAttribute());
    version->SetLink(&net);
    EXPECT_EQ(version->Unshare(), 0);
    EXPECT_NE(version->Attributes(), net.Attributes());
    EXPECT_STREQ(version->GetNameText(), "A");
    delete version;
    EXPECT_STREQ(net.GetNameText(), "A");
  }
  EXPECT_EQ(TestItem::Live(), before);
}

TEST_F(Net, AbsorbTakesTheChosenListsOwnedBorrowedOrAsTheyAre) {
  // other's segment list: s1 borrowed (front mark), s2 owned.
  PCBSegment s1(0, 0, 1, 0, 0.01, 0, nullptr);
  auto* s2 = new PCBSegment(1, 0, 2, 0, 0.01, 0, nullptr);
  PCBNet other;
  other.SetName("OTHER");
  other.Segments()->AddBorrowed(&s1);
  other.Segments()->AddOwned(s2);
  other.AddConnection(new PCBConnection(0, 0, 1, 11, 1, 0, 2, 23, &ctx_));
  // Borrowed members go in at the head, the first one borrowed carrying
  // the mark; owned ones at the tail.
  struct {
    int mask;
    int connections;
    PCBSegment* head;
    PCBSegment* mark;
  } cases[] = {
      {0x2 | 0x40, 0, &s1, nullptr},  // both owned
      {0x2, 0, s2, &s1},              // both borrowed: [s2, s1]
      {0x2 | 0x80, 0, &s1, &s1},      // as other holds them: [s1 | s2]
      {0x1 | 0x2 | 0x80, 1, &s1, &s1},
  };
  for (const auto& c : cases) {
    PCBNet net;
    net.SetName("MINE");
    net.Absorb(&other, c.mask);
    EXPECT_EQ(net.Segments()->Count(), 2) << c.mask;
    EXPECT_EQ(net.Connections()->Count(), c.connections) << c.mask;
    EXPECT_EQ(net.Segments()->First(), c.head) << c.mask;
    EXPECT_EQ(net.Segments()->GetFrontMark(), c.mark) << c.mask;
    EXPECT_STREQ(net.GetNameText(), "MINE");
    net.ClearMembers();  // the members stay other's
  }
  PCBNet renamed;
  renamed.SetName("MINE");
  renamed.Absorb(&other, 0x20);
  EXPECT_STREQ(renamed.GetNameText(), "MINE");  // other's attributes, own name
  renamed.Absorb(&other, 0x10);
  EXPECT_STREQ(renamed.GetNameText(), "OTHER");
  other.Segments()->First();
  other.Segments()->RemoveCurrent();  // s1 lives on the stack
}

TEST_F(Net, AbsorbKeepsTheConnectionsInTheirOrderWithTheChosenSplit) {
  // other's connection list: k1 borrowed, then k2 its own (the mark).
  PCBConnection k1(0, 0, 1, 11, 1, 0, 2, 23, &ctx_);
  auto* k2 = new PCBConnection(1, 0, 2, 23, 2, 0, 3, 31, &ctx_);
  PCBNet other;
  other.Connections()->AddBorrowed(&k1);
  other.AddConnection(k2);
  ASSERT_EQ(other.Connections()->BorrowedCount(), 1);
  // The connections stay in other's order; the mark falls on the first
  // one taken as owned (none when all are borrowed).
  const struct {
    int mask;
    int borrowed;
    PCBConnection* mark;
  } cases[] = {
      {0x1 | 0x40, 0, &k1},  // both owned
      {0x1, 2, nullptr},     // both borrowed
      {0x1 | 0x80, 1, k2},   // as other holds them
  };
  for (const auto& c : cases) {
    PCBNet net;
    net.Absorb(&other, c.mask);
    ASSERT_EQ(net.Connections()->Count(), 2) << c.mask;
    EXPECT_EQ(net.Connections()->First(), &k1) << c.mask;
    EXPECT_EQ(net.Connections()->Next(), k2) << c.mask;
    EXPECT_EQ(net.Connections()->BorrowedCount(), c.borrowed) << c.mask;
    EXPECT_EQ(net.Connections()->GetFrontMark(), c.mark) << c.mask;
    net.ClearMembers();  // the connections stay other's
  }
  // other frees k2 only: k1 is borrowed there (it lives on the stack).
}

TEST_F(Net, TheNetIsTheOwnerItsConnectivityNumbersAndJoins) {
  PCBNet net;
  int status = -1;
  Read("*net A\n+ U1.1 U2.3\n+ U3.2\n", &net, &status);
  ASSERT_EQ(status, 0);
  NetConnectivity numbering;
  numbering.NumberNodes(&seams_.canvas, &net);
  EXPECT_EQ(net.GetConnectivityCanvas(), &seams_.canvas);
  // The terminals in the design's order: U1.1 1, U2.3 2, U3.2 3; each
  // connection end takes the node of its pin.
  PCBConnection* first = net.Connections()->First();
  PCBConnection* second = net.Connections()->Next();
  EXPECT_EQ(u1_->Pin("1")->GetNode(), 1);
  EXPECT_EQ(first->node1, 1);
  EXPECT_EQ(first->node2, 2);
  EXPECT_EQ(second->node1, 1);
  EXPECT_EQ(second->node2, 3);
  NetConnectivity rats(&net, NET_CONNECTIVITY_CONNECTIONS);
  EXPECT_EQ(rats.AreConnected(&seams_.canvas, 2, 3, 0), 1);  // both through U1.1
  EXPECT_EQ(net.CountAreaFills(), 0);
}

TEST_F(Net, RuleMarksOfTheCopperNameTheNet) {
  PCBNet net;
  net.SetName("A");
  PCBLayer* top = table_.FindByName("Component", 0);
  auto* thin = new PCBSegment(0, 0, 1, 0, 0.004, 0, top);  // below the 0.008 minimum
  net.AddSegment(thin);
  net.AddSegment(new PCBSegment(1, 0, 2, 0, 0.01, 0, top));
  EXPECT_EQ(net.DrawRuleMarks(&ctx_), 0);
  ASSERT_EQ(design_.GetErrors().GetCount(), 1);
  auto* error = static_cast<PCBDrcError*>(design_.GetErrors().GetHead()->data);
  EXPECT_EQ(error->first.object, thin);
  EXPECT_EQ(error->first.owner, &net);
}

// Copper of another item over a box on one layer: it covers a point or a
// segment that reaches into the box, and counts what it is asked.
class BoxObstacle : public PCBItem {
 public:
  BoxObstacle(double left, double bottom, double right, double top, PCBLayer* on)
      : box_{left, top, right, bottom}, layer_(on) {}
  int GetClearanceBox(PCBItemContext*, PCBClearanceBox* out) override {
    out->left = box_.left;
    out->top = box_.top;
    out->right = box_.right;
    out->bottom = box_.bottom;
    out->startLayer = out->endLayer = layer_;
    return 1;
  }
  int ContainsPointOn(const PCBPoint* p, PCBLayer* layer, PCBItemContext*) override {
    ++asked;
    return layer == layer_ && Inside(p->x, p->y) ? 1 : 0;
  }
  int SegmentTouches(const PCBPoint* ends, PCBLayer* layer, PCBItemContext*) override {
    ++asked;
    // The test's segments run along x: they reach the box when their y is
    // inside it and their x range meets it.
    const double low = std::min(ends[0].x, ends[1].x);
    const double high = std::max(ends[0].x, ends[1].x);
    return layer == layer_ && ends[0].y >= box_.bottom && ends[0].y <= box_.top && low <= box_.right &&
                   high >= box_.left
               ? 1
               : 0;
  }
  int Invalidate() override {
    ++invalidated;
    return 0;
  }
  int asked = 0;
  int invalidated = 0;

 private:
  bool Inside(double x, double y) const {
    return x >= box_.left && x <= box_.right && y >= box_.bottom && y <= box_.top;
  }
  PCBRect box_;
  PCBLayer* layer_;
};

TEST_F(Net, ClosestApproachAsksOnlyWhereTheExtentsMeetAndStopsAtTheFirstConflict) {
  PCBLayer* top = table_.FindByName("Component", 0);
  PCBLayer* bottom = table_.FindByName("Solder", 0);
  PCBNet net;
  auto* segment = new PCBSegment(0, 0, 1, 0, 0.01, 0, top);
  auto* via = new PCBVia(0.5, 0.25, 0, top, bottom, 1);
  net.AddSegment(segment);
  net.AddVia(via);
  PCBItem rule;
  struct {
    const char* what;
    double left, bottom, right, top;
    PCBLayer* layer;
    int answer;
    PCBItem* found;  // the member of the one record, null: none
    bool asked;
  } cases[] = {
      // Far off the net's copper: nothing is asked.
      {"far away", 5, 5, 6, 6, top, 0, nullptr, false},
      // Over the via's centre and the segment: the via asks first, and
      // the first conflict ends the question.
      {"via and segment", -0.1, -0.1, 1.1, 0.3, top, 1, via, true},
      // On the via's lower layer only.
      {"via below", 0.4, 0.2, 0.6, 0.3, bottom, 1, via, true},
      // Only the segment reaches in.
      {"segment", 0.1, -0.05, 0.2, 0.05, top, 1, segment, true},
      // Inside the extents but clear of both.
      {"between", 0.1, 0.1, 0.2, 0.2, top, 0, nullptr, true},
  };
  for (const auto& c : cases) {
    BoxObstacle other(c.left, c.bottom, c.right, c.top, c.layer);
    PCBOverlapList conflicts;
    EXPECT_EQ(net.ClosestApproach(&ctx_, &other, &conflicts, &rule), c.answer) << c.what;
    EXPECT_EQ(other.asked > 0, c.asked) << c.what;
    if (c.found == nullptr) {
      EXPECT_TRUE(conflicts.empty()) << c.what;
      EXPECT_EQ(other.invalidated, 0) << c.what;
      continue;
    }
    ASSERT_EQ(conflicts.size(), 1u) << c.what;
    EXPECT_EQ(conflicts[0].first, c.found) << c.what;
    EXPECT_EQ(conflicts[0].second, &other) << c.what;
    EXPECT_EQ(conflicts[0].owner, &rule) << c.what;
    EXPECT_EQ(other.invalidated, 1) << c.what;
  }
  // Against another net, that net's extent decides.
  PCBNet far;
  far.AddSegment(new PCBSegment(5, 5, 6, 5, 0.01, 0, top));
  PCBOverlapList conflicts;
  EXPECT_EQ(net.ClosestApproach(&ctx_, &far, &conflicts, &rule), 0);
  // A net without copper, or without a context, has nothing to approach.
  PCBNet empty;
  BoxObstacle everywhere(-10, -10, 10, 10, top);
  EXPECT_EQ(empty.ClosestApproach(&ctx_, &everywhere, &conflicts, &rule), 0);
  EXPECT_EQ(net.ClosestApproach(nullptr, &everywhere, &conflicts, &rule), 0);
  EXPECT_TRUE(conflicts.empty());
}

// The net's old name goes into the record; its pins are the design's
// (none here: the net is not in the design), so the record's pin list is
// empty.
TEST_F(Net, ARenameOfANetWithConnectionsGoesToTheBackAnnotationLog) {
  BackwardEcoLog* log = design_.GetBackAnnotationLog();
  ASSERT_NE(log, nullptr);
  log->Begin(&design_);
  PCBNet net;
  int status = -1;
  Read("*net A\n+ U1.1 U2.3\n*end\n", &net, &status);
  ASSERT_EQ(status, 0);
  // The name read came before the connections.
  EXPECT_EQ(log->GetEntryCount(), 0);

  PCBAttribute rename(PCBKey::NETNAME);
  rename.SetValue("CLK");
  net.SetAttributeIn(&ctx_, &rename);
  EXPECT_STREQ(net.GetNameText(), "CLK");
  ASSERT_EQ(log->GetEntryCount(), 1);
  ASSERT_NE(log->First(), nullptr);
  ASSERT_NE(log->First()->GetItem(), nullptr);
  EXPECT_EQ(log->First()->GetItem()->kind, kEcoNetRename);
  EXPECT_STREQ(log->First()->GetItem()->GetNet(), "A");
  EXPECT_STREQ(log->First()->GetItem()->GetNewNet(), "CLK");

  // A net without connections is renamed silently.
  PCBNet bare;
  bare.SetAttributeIn(&ctx_, &rename);
  EXPECT_EQ(log->GetEntryCount(), 1);

  // Once the edit's logging ended, nothing.
  log->End(0);
  rename.SetValue("D");
  net.SetAttributeIn(&ctx_, &rename);
  EXPECT_EQ(log->GetEntryCount(), 1);
  log->Clear();
}

TEST_F(Net, ItsPadShapesHoldEachTracksLineInARecordOfItsOwn) {
  PCBNet net;
  PCBLayer* top = table_.FindByName("Component", 0);
  auto* first = new PCBSegment(0, 0, 1, 0, 0.01, 0, top);
  auto* second = new PCBSegment(1, 0, 1, 2, 0.02, 0, top);
  net.AddSegment(first);
  net.AddSegment(second);
  ASSERT_EQ(net.BuildPadShapes(&ctx_), 2);
  const auto* shapes = net.GetPadShapes();
  ASSERT_NE(shapes, nullptr);
  ASSERT_EQ(shapes->size(), 2u);
  const PCBCheckShape& a = *(*shapes)[0];
  const PCBCheckShape& b = *(*shapes)[1];
  ASSERT_NE(a.segment, nullptr);
  ASSERT_NE(b.segment, nullptr);
  EXPECT_NE(a.segment, b.segment);
  EXPECT_EQ(a.item, first);
  EXPECT_EQ(b.item, second);
  EXPECT_EQ(a.startLayer, top);
  EXPECT_EQ(a.endLayer, top);
  EXPECT_EQ(a.segment->x2, 1);
  EXPECT_EQ(a.segment->width, 0.01);
  EXPECT_EQ(b.segment->y2, 2);
  EXPECT_EQ(b.segment->width, 0.02);
  // Box of (1,0)-(1,2) grown by half the width.
  EXPECT_DOUBLE_EQ(b.xMin, 0.99);
  EXPECT_DOUBLE_EQ(b.yMax, 2.01);
  net.FreePadShapes();
  EXPECT_EQ(net.GetPadShapes(), nullptr);
}

// An area fill the connectivity can ask: only the fill list's members of
// that kind are offered to it, in list order.
class AnsweringFill : public PCBItem, public NetConnectivityFill {
 public:
  void RefreshPieces(PCBCanvas*) override {}
  std::uint32_t GetFillNode() const override { return 0; }
  void SetFillNode(std::uint32_t) override {}
  PCBLayer* GetFillLayer() const override { return nullptr; }
  int CountPieces() const override { return 0; }
  std::uint32_t GetPieceNode(int) const override { return 0; }
  void SetPieceNode(int, std::uint32_t) override {}
  void RaisePieceNodes(std::uint32_t*) const override {}
  void JoinPieceTouches(NetConnectivity*) const override {}
  int FillContainsPoint(const PCBPoint&) const override { return 0; }
};

TEST_F(Net, TheConnectivityIsOfferedTheFillsThatAnswerIt) {
  PCBNet net;
  EXPECT_EQ(net.CountAreaFills(), 0);
  auto* first = new AnsweringFill;
  auto* second = new AnsweringFill;
  net.AddFill(new PCBItem);
  net.AddFill(first);
  net.AddFill(new PCBItem);
  net.AddFill(second);
  EXPECT_EQ(net.CountAreaFills(), 2);
  EXPECT_EQ(net.GetAreaFill(0), first);
  EXPECT_EQ(net.GetAreaFill(1), second);
  EXPECT_EQ(net.GetAreaFill(2), nullptr);
  EXPECT_EQ(net.GetAreaFill(-1), nullptr);
}

// An area fill kind as the net record sees it: it reads its "@areaFill"
// line (the rest of the line kept) and writes it back.
class LineFill : public PCBItem {
 public:
  char* ReadRecord(PCBItemContext*, CManagedFile* file, char* line, int size, int* status) override {
    text = line;
    if (text.find("bad") != std::string::npos) {
      *status = 10258;
      return line;
    }
    int code = 0;
    return file->ReadLine(line, size, &code);
  }
  int WriteRecord(PCBItemContext*, CManagedFile* file) override { return file->Printf("%s\n", text.c_str()); }
  std::string text;
};

PCBItem* MakeLineFill() { return new LineFill; }

TEST_F(Net, AreaFillRecordsGoToTheFillKindOnceOneIsRegistered) {
  const std::string record =
      "*net GND\n"
      "@seg Component 0 0 1 0 0.01 0 -\n"
      "@areaFill Component 1\n"
      "@areaFill Solder 2\n"
      "@attribute NET_PRIORITY=3\n"
      "*end\n";
  int status = -1;
  {
    // No fill maker: the record ends at the first fill line.
    const PCBAreaFillMaker kind = SetAreaFillMaker(nullptr);
    PCBNet net;
    EXPECT_EQ(Read(record, &net, &status), "@areaFill Component 1");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(net.Fills()->Count(), 0);
    SetAreaFillMaker(kind);
  }
  const PCBAreaFillMaker previous = SetAreaFillMaker(MakeLineFill);
  PCBNet net;
  EXPECT_EQ(Read(record, &net, &status), "*end");
  EXPECT_EQ(status, 0);
  ASSERT_EQ(net.Fills()->Count(), 2);
  EXPECT_EQ(static_cast<LineFill*>(net.Fills()->First())->text, "@areaFill Component 1");
  EXPECT_EQ(net.Attributes()->HasKey(PCBKey::NET_PRIORITY), 1);
  int result = -1;
  EXPECT_EQ(Write(&net, &result),
            "*net GND\n"
            "@seg Component 0 0 1 0 0.01 0 -\n"
            "@areaFill Component 1\n"
            "@areaFill Solder 2\n"
            "@attribute NET_PRIORITY=3\n");
  EXPECT_EQ(result, 0);
  // A fill that refuses its line ends the record with its status.
  PCBNet bad;
  Read("*net GND\n@areaFill bad\n@attribute NET_PRIORITY=3\n", &bad, &status);
  EXPECT_EQ(status, 10258);
  EXPECT_EQ(bad.Fills()->Count(), 0);
  SetAreaFillMaker(previous);
}

}  // namespace net_test
