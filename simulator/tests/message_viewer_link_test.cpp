// The message viewer link: the records made from message items, and with the
// real hub a message viewer (a test program registered as "Noxlume") that
// receives them.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/program/message_viewer_link.h"
#include "simulator/tests/alias_fixture.h"
#include "simulator/tests/link_hub.h"

namespace {
namespace message_viewer_link_test {

// The error of the circuit file C:\work\amp.cir on pin 1 of the schematic
// part R1, on node N00123 (analog node 5).
void ReportPinError(int32_t helpId, uint32_t flags, const char* text) {
  SendMessageHelpID(__FILE__, __LINE__, helpId);
  MsgItemLocate(__FILE__, __LINE__, 5, "N00123");
  MsgItemAddFlags(__FILE__, __LINE__, flags);
  MsgItemErrorText(__FILE__, __LINE__, text);
  MsgItemEnd(__FILE__, __LINE__);
}

class MvLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MsgItemsReset();
    MvLinkRecordsClear();
    MsgItemsEnable(__FILE__, __LINE__);
    g_job = new JobCtx();
    g_job->files[kJobCircuitFile].path = "C:\\work\\amp.cir";
    aliasfixture::Build({{"R1", "R1", {{'A', 5, "1"}, {'A', 6, "2"}}}, {"Q1", "Q7", {{'A', 8, "B"}}}});
  }
  void TearDown() override {
    AliasTableFree();
    delete g_job;
    g_job = nullptr;
    ViewerLinkClose();
    MsgItemsReset();
    MvLinkRecordsClear();
  }
  kstv::testing::TestDir dir_;
};

TEST_F(MvLinkTest, PinErrorLocatesThePinNodeOnTheSchematic) {
  ReportPinError(-461, 0, "Node N00123 is floating");
  ASSERT_EQ(1u, MvLinkRecords().size());
  const MvLinkRecord& r = MvLinkRecords()[0];
  EXPECT_EQ("C:\\work\\amp.cir", r.design);
  EXPECT_EQ("Tornvik", r.target);
  EXPECT_EQ("C:\\work\\amp.sch", r.object);
  EXPECT_EQ("Locate PinNode in \"C:\\work\\amp.sch\" \"R1:1\" (N00123)", r.command);
  EXPECT_EQ("ERROR", r.severity);
  EXPECT_EQ("1CD", r.helpId);  // 461 = 0x1CD
  EXPECT_EQ("Node N00123 is floating", r.text);
  EXPECT_EQ(2, r.flags);
}

TEST_F(MvLinkTest, DeviceNamesLocateTheDeviceAlsoWhenOnlyNamedAtSending) {
  // Located by the reporter...
  SendMessageHelpID(__FILE__, __LINE__, 1);
  MsgItemLocate(__FILE__, __LINE__, 0, "Q1.B");
  MsgItemEnd(__FILE__, __LINE__);
  // ...or only named: the link looks the device up itself.
  SendMessageHelpID(__FILE__, __LINE__, 1);
  MsgItemSetDevice(__FILE__, __LINE__, "Q1.C");
  MsgItemEnd(__FILE__, __LINE__);
  ASSERT_EQ(2u, MvLinkRecords().size());
  for (const MvLinkRecord& r : MvLinkRecords()) {
    EXPECT_EQ("Locate Device in \"C:\\work\\amp.sch\" Q7", r.command);
    EXPECT_EQ("Tornvik", r.target);
    EXPECT_EQ("C:\\work\\amp.sch", r.object);
  }
  // A name without schematic part gives no location.
  SendMessageHelpID(__FILE__, __LINE__, 1);
  MsgItemSetDevice(__FILE__, __LINE__, "C9");
  MsgItemEnd(__FILE__, __LINE__);
  EXPECT_EQ("", MvLinkRecords().back().command);
  EXPECT_EQ("", MvLinkRecords().back().target);
}

TEST_F(MvLinkTest, SeverityTextHelpIdAndInfo) {
  struct Case {
    uint32_t flags;
    const char* severity;
  };
  const Case cases[] = {
      {kMsgWarning | kMsgStop, "WARNING"},
      {kMsgWarning, "WARNING"},
      {kMsgStop, "FATAL"},
      {0, "ERROR"},
      {kMsgAbort | kMsgInOut | kMsgMissing, "ERROR"},
  };
  for (const Case& c : cases) {
    SendMessageHelpID(__FILE__, __LINE__, 5);
    MsgItemAddFlags(__FILE__, __LINE__, c.flags);
    MsgItemErrorText(__FILE__, __LINE__, "x");
    MsgItemEnd(__FILE__, __LINE__);
    EXPECT_EQ(c.severity, MvLinkRecords().back().severity) << c.flags;
    EXPECT_EQ("0", MvLinkRecords().back().helpId);  // a positive id carries no topic
  }
  SendMessageHelpID(__FILE__, __LINE__, -461);
  MsgItemSetInfo(__FILE__, __LINE__, "Additional lines");
  MsgItemEnd(__FILE__, __LINE__);
  EXPECT_EQ("-NONE-", MvLinkRecords().back().text);
  EXPECT_EQ("1CD", MvLinkRecords().back().helpId);
  EXPECT_EQ("Additional lines", MvLinkRecords().back().extension);
}

TEST_F(MvLinkTest, LibraryIndexRunSendsNothing) {
  SetLibIndexRun(true);
  ReportPinError(-1, 0, "x");
  MsgItemsSend(__FILE__, __LINE__);
  SetLibIndexRun(false);
  EXPECT_TRUE(MvLinkRecords().empty());
}

// --- with the hub and a message viewer -------------------------------------

class MvLinkHubTest : public linkhub::LinkHubTest {
 protected:
  void SetUp() override {
    LinkHubTest::SetUp();
    MsgItemsReset();
    MvLinkRecordsClear();
    MsgItemsEnable(__FILE__, __LINE__);
    g_job = new JobCtx();
    g_job->files[kJobCircuitFile].path = "C:\\work\\amp.cir";
    aliasfixture::Build({{"R1", "R1", {{'A', 5, "1"}}}});
  }
  void TearDown() override {
    AliasTableFree();
    delete g_job;
    g_job = nullptr;
    ViewerLinkClose();
    MsgItemsReset();
    MvLinkRecordsClear();
    LinkHubTest::TearDown();
  }
};

TEST_F(MvLinkHubTest, ViewerReceivesTheDesignTheRecordAndTheExit) {
  StartHub();
  linkhub::Peer viewer = StartPeer("Noxlume");
  BecomeSimulator();
  ReportPinError(-461, 0, "Node N00123 is floating");
  ViewerLinkClose();
  std::string log;
  ASSERT_TRUE(linkhub::WaitFor(
      [&] {
        log = linkhub::ReadAll(viewer.log);
        return log.find("MW_EXIT") != std::string::npos;
      },
      10000))
      << "no exit record within 10 s:\n" << log;
  // In this order: the design, the record, the viewer to the top, the exit.
  size_t design = log.find("CMD~=MW_SET_DESIGN\nAPP~=SorvanAD;0\nDES~=C:\\work\\amp.cir\n");
  size_t display = log.find("CMD~=MW_DISPLAY\nAPP~=SorvanAD;0\nDES~=C:\\work\\amp.cir\n");
  size_t top = log.find("CMD~=MW_ON_TOP");
  size_t exit = log.find("CMD~=MW_EXIT");
  ASSERT_NE(std::string::npos, design) << log;
  ASSERT_NE(std::string::npos, display) << log;
  EXPECT_LT(design, display);
  EXPECT_LT(display, top);
  EXPECT_LT(top, exit);
  std::string rec = log.substr(display, top - display);
  for (const char* part : {"SEV~=ERROR\n", "HID~=1CD\n", "TXT~=Node N00123 is floating\n",
                           "Locate PinNode in \"C:\\work\\amp.sch\" \"R1:1\" (N00123)", "OBJ~=C:\\work\\amp.sch\n",
                           "TGT~=Tornvik\n", "FLG~=2", "drevnaer.hlp"})
    EXPECT_NE(std::string::npos, rec.find(part)) << part << " missing in:\n" << rec;
}

}  // namespace message_viewer_link_test
}  // namespace
