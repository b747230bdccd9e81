// The attribute and member list readers tell their faults to the board
// editor's reporter, with the item's context and the command's
// sub-context; seen through a viewer client that keeps its records.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/model/tests/support/keeping_client.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/member_list.h"
#include "board/model/pcb_attribute.h"
#include "board/model/tests/support/test_items.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"

namespace attribute_report_test {

class ReaderReports : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = BoardDiagReporter().SetViewerClient(&client_);
    BoardDiagReporter().SetContext("U1");
    BoardDiagReporter().SetSubContext(0);
  }
  void TearDown() override {
    BoardDiagReporter().SetViewerClient(previous_);
    BoardDiagReporter().SetContext(nullptr);
  }
  std::string Read(const std::string& text, int* status) {
    dir_.write("work/in.tza", text);
    CManagedFile file(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[128];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    PCBAttribute attr;
    char* next = attr.ReadLine(nullptr, &file, first, sizeof line, status);
    return next != nullptr ? next : "<eof>";
  }
  kstv::testing::TestDir dir_;
  KeepingViewerClient client_;
  CMessageViewerClient* previous_ = nullptr;
};

TEST_F(ReaderReports, AttributeFaultsGoOutOnceWithTheContext) {
  int status = 0;
  // The message's text, a blank, then the line the reporter was given: the
  // line, a blank and the context, and one more blank.
  EXPECT_EQ(Read("@attribute SEG_WIDTH=\n*next\n", &status), "*next");
  EXPECT_EQ(status, 10331);
  status = 0;
  EXPECT_EQ(Read("@attribute\n*next\n", &status), "*next");
  EXPECT_EQ(status, 10323);
  status = 0;
  EXPECT_EQ(Read("@attribute Note=\n", &status), "<eof>");
  EXPECT_EQ(status, 0);
  const std::vector<std::string> expected = {
      "Attribute has no value:  @attribute SEG_WIDTH= U1 ",
      "@attribute : syntax error:  @attribute U1 ",
  };
  EXPECT_EQ(client_.Texts(), expected);
}

TEST_F(ReaderReports, ADisplayLineWithoutATokenIsReported) {
  int status = 0;
  EXPECT_EQ(Read("@attribute Note=x\n \t \n*next\n", &status), "*next");
  EXPECT_EQ(status, 10308);
  ASSERT_EQ(client_.records.size(), 1u);
  // The line and the context follow the message's own text.
  EXPECT_NE(client_.Texts()[0].find(" \t  U1 "), std::string::npos) << client_.Texts()[0];
}

TEST_F(ReaderReports, TheBaseItemNamesNothingButABlank) {
  PCBItem item;
  item.SetReportContext();
  EXPECT_STREQ(BoardDiagReporter().GetContext(), " ");
}

TEST_F(ReaderReports, ASegmentLineWithoutATokenIsReported) {
  dir_.write("work/in.tza", "@seg 1\n  \n@seg 2\n");
  CManagedFile file(CPathName(dir_.win("work/in.tza").c_str()), "rb");
  char line[64];
  int code = 0;
  char* first = file.ReadLine(line, sizeof line, &code);
  PCBMemberList<TestItem, PCBSegmentListTraits> segments;
  int status = 0;
  segments.ReadRecords(nullptr, &file, first, sizeof line, &status);
  EXPECT_EQ(status, 10324);
  EXPECT_EQ(client_.Texts(), (std::vector<std::string>{"@seg : syntax error:     U1 "}));
  // The fill list's status is not reported.
  client_.Clear();
  dir_.write("work/in.tza", "@areaFill 1\n \n");
  CManagedFile fills(CPathName(dir_.win("work/in.tza").c_str()), "rb");
  first = fills.ReadLine(line, sizeof line, &code);
  PCBMemberList<TestItem, PCBShapeListTraits> shapes;
  status = 0;
  shapes.ReadRecords(nullptr, &fills, first, sizeof line, &status);
  EXPECT_EQ(status, 10258);
  EXPECT_TRUE(client_.records.empty());
}

}  // namespace attribute_report_test
