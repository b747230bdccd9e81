// The board reporter: the context and sub-context that follow the messages
// of a running command, and messages without a position, read back through
// a recording message-viewer client.
#include "board/model/pcb_diag_reporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/mvrecord.h"

namespace pcb_diag_reporter_test {
namespace {

class RecordingClient : public CMessageViewerClient {
 public:
  RecordingClient() : CMessageViewerClient(nullptr, "", nullptr) {
    SetDesign("board.tza", nullptr, FALSE);
    records.clear();
  }
  int SendRecord(const char* record) override {
    records.emplace_back(record);
    return 1;
  }
  std::vector<std::string> records;
};

// The value of a key of a record ("TXT", "SEV", ...); "<none>" when absent.
std::string Field(const std::string& record, const std::string& key) {
  size_t start = 0;
  while (start < record.size()) {
    size_t end = record.find('\n', start);
    if (end == std::string::npos) end = record.size();
    std::string line = record.substr(start, end - start);
    if (line.compare(0, key.size() + 2, key + "~=") == 0) return line.substr(key.size() + 2);
    start = end + 1;
  }
  return "<none>";
}

// The syntax message of an attribute line (attributes.kres): its text is
// the first part of every message below.
constexpr UINT kSyntax = 10323;
const std::string kSyntaxText = "@attribute : syntax error: ";

TEST(PCBDiagReporter, ContextsFollowTheMessage) {
  PCBDiagReporter reporter;
  EXPECT_STREQ(reporter.GetName(), "Trazelon");
  RecordingClient client;
  reporter.SetViewerClient(&client);
  EXPECT_STREQ(reporter.GetContext(), "");
  EXPECT_STREQ(reporter.GetSubContext(), "");

  // The text, then (each only when set) a blank and the context, a blank,
  // and a blank and the sub-context; written out by hand from the rule.
  struct Case {
    const char* context;
    UINT subContext;  // 0: none
    const char* expected;
  } cases[] = {
      {"U1", BOARD_SUBCONTEXT_FILE_OPEN, "@line U1  {in File Open} "},
      {"", 0, "@line "},
      {"U1", 0, "@line U1 "},
      {"", BOARD_SUBCONTEXT_NETLIST_LOAD, "@line  {in File Netlist Load} "},
      {"*net, GND", BOARD_SUBCONTEXT_FILE_OPEN, "@line *net, GND  {in File Open} "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    reporter.SetContext(c.context);
    reporter.SetSubContext(c.subContext);
    client.records.clear();
    EXPECT_EQ(reporter.ReportInContext(kSyntax, "@line", nullptr), 1);
    ASSERT_EQ(client.records.size(), 1u);
    // ReportError puts the string's text and a blank in front.
    EXPECT_EQ(Field(client.records[0], "TXT"), kSyntaxText + " " + c.expected);
    EXPECT_EQ(Field(client.records[0], "SEV"), "ERROR");
    EXPECT_EQ(Field(client.records[0], "TGT"), "Trazelon");
  }
  reporter.SetViewerClient(nullptr);
}

TEST(PCBDiagReporter, SubContextTextsComeFromTheStringTable) {
  PCBDiagReporter reporter;
  reporter.SetSubContext(27508);
  EXPECT_STREQ(reporter.GetSubContext(), "{in File Open} ");
  reporter.SetSubContext(27506);
  EXPECT_STREQ(reporter.GetSubContext(), "{in File Netlist Load} ");
  reporter.SetContext("*pendingNewFPs");
  EXPECT_STREQ(reporter.GetContext(), "*pendingNewFPs");
  reporter.SetContext(nullptr);
  EXPECT_STREQ(reporter.GetContext(), "");
}

TEST(PCBDiagReporter, ErrorsAndWarningsCarryNoPosition) {
  PCBDiagReporter reporter;
  RecordingClient client;
  reporter.SetViewerClient(&client);
  reporter.SetContext("U7");  // only ReportInContext appends it
  EXPECT_EQ(reporter.ReportError(kSyntax, "R1", "R1"), 1);
  EXPECT_EQ(reporter.ReportWarning(kSyntax, "C3", nullptr), 1);
  ASSERT_EQ(client.records.size(), 2u);
  EXPECT_EQ(Field(client.records[0], "TXT"), kSyntaxText + " R1");
  EXPECT_EQ(Field(client.records[0], "SEV"), "ERROR");
  EXPECT_EQ(Field(client.records[1], "TXT"), kSyntaxText + " C3");
  EXPECT_EQ(Field(client.records[1], "SEV"), "WARNING");
  // No position, so no jump-back command: the nested action is empty.
  for (const std::string& record : client.records) {
    EXPECT_EQ(Field(record, "EXT"), "\"\"CMD~=~~OBJ~=board.tza");
    EXPECT_EQ(Field(record, "HID"), "2853");  // 10323
  }
  reporter.SetViewerClient(nullptr);
  // Without a client nothing is sent, and nothing breaks.
  EXPECT_EQ(reporter.ReportInContext(kSyntax, "x"), 1);
  EXPECT_EQ(client.records.size(), 2u);
}

TEST(PCBDiagReporter, LocatedErrorsJumpBackToTheDesignsPath) {
  PCBDiagReporter reporter;
  RecordingClient client;
  // The design's path, blank included: the command names it between quotes,
  // never the program ("Trazelon").
  client.SetDesign("C:\\work\\my board.tza", nullptr, FALSE);
  client.records.clear();
  reporter.SetViewerClient(&client);
  const double none = std::numeric_limits<double>::max();
  struct Case {
    double x, y;
    const char* command;  // the CMD of the nested action, by hand from "GOTO \"%s\" X=%f Y=%f "
  } cases[] = {
      {1.5, -0.25, "GOTO \"C:\\work\\my board.tza\" X=1.500000 Y=-0.250000 "},
      {0, 0, "GOTO \"C:\\work\\my board.tza\" X=0.000000 Y=0.000000 "},
      {none, 2, ""},
      {2, none, ""},
      {HUGE_VAL, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    client.records.clear();
    EXPECT_EQ(reporter.ReportAt(kSyntax, c.x, c.y, "U3", "U3"), 1);
    ASSERT_EQ(client.records.size(), 1u);
    EXPECT_EQ(Field(client.records[0], "SEV"), "ERROR");
    EXPECT_EQ(Field(client.records[0], "TXT"), kSyntaxText + " U3");
    EXPECT_EQ(Field(client.records[0], "EXT"),
              std::string("\"\"CMD~=~") + c.command + "~OBJ~=C:\\work\\my board.tza");
  }
  // The message without a position, as the missing keep-in is reported,
  // has none.
  client.records.clear();
  reporter.ReportError(kSyntax, "no keep-in");
  ASSERT_EQ(client.records.size(), 1u);
  EXPECT_EQ(Field(client.records[0], "EXT"), "\"\"CMD~=~~OBJ~=C:\\work\\my board.tza");
  reporter.SetViewerClient(nullptr);
}

TEST(PCBDiagReporter, ACommandThatDoesNotFitIsLeftOut) {
  PCBDiagReporter reporter;
  char action[64];
  // "GOTO \"\" X=1.000000 Y=2.000000 " is 30 characters: a 34-character path
  // needs 65 with the end, one more than there is; 33 fit exactly.
  const std::string design(34, 'd');
  reporter.BuildAction(design.c_str(), nullptr, -1, 1, 2, 0, 0, action, sizeof action);
  EXPECT_STREQ(action, "");
  const std::string shorter(33, 'd');
  reporter.BuildAction(shorter.c_str(), nullptr, -1, 1, 2, 0, 0, action, sizeof action);
  EXPECT_EQ(std::string(action), "GOTO \"" + shorter + "\" X=1.000000 Y=2.000000 ");
}

}  // namespace
}  // namespace pcb_diag_reporter_test
