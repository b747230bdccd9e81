// Message items: the posting rules, the schematic location through the
// .ALIASES table and the table's release.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/program/message_viewer_link.h"
#include "simulator/util/memory.h"
#include "simulator/tests/alias_fixture.h"

namespace {
namespace message_items_test {

class MsgItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MsgItemsReset();
    MvLinkRecordsClear();
    MsgItemsEnable(__FILE__, __LINE__);
  }
  void TearDown() override {
    AliasTableFree();
    MsgItemsReset();
    MvLinkRecordsClear();
  }
  // One item with a located name, sent.
  const MsgItemRecord& Locate(int node, const char* name) {
    SendMessageHelpID(__FILE__, __LINE__, 1);
    MsgItemLocate(__FILE__, __LINE__, node, name);
    MsgItemErrorText(__FILE__, __LINE__, "text");
    MsgItemEnd(__FILE__, __LINE__);
    return MsgItemsSent().back();
  }
  kstv::testing::TestDir dir_;
};

TEST_F(MsgItemTest, TextPostsJoinAndANullTextKeepsTheEarlierOne) {
  struct Case {
    std::vector<const char*> texts;
    std::string expected;
  };
  const Case cases[] = {
      {{"A", "B"}, "AB"},
      {{"first", nullptr}, "first"},
      {{nullptr}, ""},
  };
  for (const Case& c : cases) {
    SendMessageHelpID(__FILE__, __LINE__, 7);
    for (const char* t : c.texts) MsgItemErrorText(__FILE__, __LINE__, t);
    MsgItemEnd(__FILE__, __LINE__);
    EXPECT_EQ(c.expected, MsgItemsSent().back().text);
  }
  // More than the 1024-character buffer: the item's text is cut to 511.
  SendMessageHelpID(__FILE__, __LINE__, 7);
  for (int i = 0; i < 3; ++i) MsgItemErrorText(__FILE__, __LINE__, std::string(400, char('a' + i)).c_str());
  MsgItemEnd(__FILE__, __LINE__);
  EXPECT_EQ(std::string(400, 'a') + std::string(111, 'b'), MsgItemsSent().back().text);
}

TEST_F(MsgItemTest, PendingFlagsGoWithTheTextAndAreClearedBySending) {
  MsgItemAddFlags(__FILE__, __LINE__, kMsgWarning);
  SendMessageHelpID(__FILE__, __LINE__, 1);
  MsgItemErrorText(__FILE__, __LINE__, "w");
  MsgItemEnd(__FILE__, __LINE__);
  SendMessageHelpID(__FILE__, __LINE__, 2);
  MsgItemErrorText(__FILE__, __LINE__, "e");
  MsgItemEnd(__FILE__, __LINE__);
  ASSERT_EQ(2u, MsgItemsSent().size());
  EXPECT_EQ(unsigned(kMsgWarning), MsgItemsSent()[0].flags);
  EXPECT_EQ(0u, MsgItemsSent()[1].flags);
}

TEST_F(MsgItemTest, SchematicPostsBuildTheReferenceAndPin) {
  SendMessageHelpID(__FILE__, __LINE__, 1);
  MsgItemPost(__FILE__, __LINE__, "U3", kPostSchematicRef, 0);
  MsgItemPost(__FILE__, __LINE__, "A", kPostSchematicPin, 0);
  MsgItemPost(__FILE__, __LINE__, "N00042", kPostAliasNode, 42);
  MsgItemPost(__FILE__, __LINE__, "U9", kPostSchematicDevice, 0);
  MsgItemSetInfo(__FILE__, __LINE__, "more");
  MsgItemEnd(__FILE__, __LINE__);
  const MsgItemRecord& r = MsgItemsSent().back();
  EXPECT_EQ("U3:A", r.schematicPin);
  EXPECT_EQ("N00042", r.aliasNodeName);
  EXPECT_EQ("U9", r.schematicDevice);
  EXPECT_EQ("more", r.info);
}

TEST_F(MsgItemTest, LocateUsesTheDeviceBeforeTheDotElseOnlyTheNodeNumber) {
  // Q1 is on the schematic as Q12; net entries list their pins by node. The
  // entry named like the node ("N5") lists another node, so a look-up by
  // name would find the wrong part.
  aliasfixture::Build({
      {"Q1", "Q12", {{'A', 3, "B"}, {'A', 4, "C"}}},
      {"N5", "X7", {{'A', 9, "1"}}},
      {"R1", "R1", {{'D', 5, "2"}, {'A', 5, "1"}}},
  });
  const MsgItemRecord& dev = Locate(3, "Q1.B");
  EXPECT_EQ("Q12", dev.schematicDevice);
  EXPECT_EQ("", dev.schematicPin);

  const MsgItemRecord& net = Locate(5, "N5");
  EXPECT_EQ("R1:1", net.schematicPin);  // the analog pin of node 5, not the digital one
  EXPECT_EQ("N5", net.aliasNodeName);
  EXPECT_EQ("N5", net.name);

  const MsgItemRecord& none = Locate(77, "N77");
  EXPECT_EQ("N77", none.name);  // named, though not on the schematic
  EXPECT_EQ("", none.schematicPin);
  EXPECT_EQ("", none.aliasNodeName);
}

TEST_F(MsgItemTest, DisablingForgetsTheTableButKeepsAPendingItem) {
  const MemStats before = MemGetStats();
  aliasfixture::Build({{"Q1", "Q12", {{'A', 3, "B"}}}});
  SendMessageHelpID(__FILE__, __LINE__, -3);
  MsgItemsDisable(__FILE__, __LINE__);
  const MemStats& after = MemGetStats();
  EXPECT_EQ(after.allocCount - before.allocCount, after.freeCount - before.freeCount)
      << "the table was not freed whole";
  EXPECT_EQ(nullptr, gAlias.buckets);
  EXPECT_TRUE(MsgItemPending());
  // Posts while disabled leave no trace; after enabling, the pending item is
  // still the one being built, and the table locates nothing.
  MsgItemErrorText(__FILE__, __LINE__, "lost");
  MsgItemsEnable(__FILE__, __LINE__);
  MsgItemLocate(__FILE__, __LINE__, 3, "Q1.B");
  MsgItemEnd(__FILE__, __LINE__);
  ASSERT_EQ(1u, MsgItemsSent().size());
  EXPECT_EQ(3, MsgItemsSent()[0].helpId);
  EXPECT_EQ("", MsgItemsSent()[0].text);
  EXPECT_EQ("", MsgItemsSent()[0].schematicDevice);
}

TEST_F(MsgItemTest, AliasTableFreeFreesEveryEntryAndIsHarmlessTwice) {
  const MemStats before = MemGetStats();
  aliasfixture::Build({{"Q1", "Q12", {{'A', 3, "B"}}}, {"R1", "R1", {{'A', 5, "1"}, {'A', 6, "2"}}}});
  AliasTableFree();
  AliasTableFree();
  const MemStats& after = MemGetStats();
  EXPECT_EQ(after.allocCount - before.allocCount, after.freeCount - before.freeCount);
  EXPECT_EQ(nullptr, gAlias.buckets);
}

}  // namespace message_items_test
}  // namespace
