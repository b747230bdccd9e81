// The board reporter: the context and sub-context that follow the messages
// of a running command, and messages without a position, read back through
// a recording message-viewer client.
#include "board/model/pcb_diag_reporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/mvrecord.h"
#include "platform/window/testdriver.h"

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

class FootprintErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    kstv::testdriver::ClearMessageBoxLog();
    reporter.SetViewerClient(&client);
  }
  void TearDown() override { reporter.SetViewerClient(nullptr); }
  PCBDiagReporter reporter;
  RecordingClient client;
};

TEST_F(FootprintErrors, EachKindSendsItsTextWithTheFixRequest) {
  // Texts of components.kres with the name put in by hand; help ids in hex.
  struct Case {
    int kind;
    const char* name;
    const char* altName;
    const char* text;
    const char* helpId;
  } cases[] = {
      {1, "DIP14", nullptr, "Footprint for package 'DIP14' is not assigned; matching footprint name exists.", "6994"},
      {2, "SO8W", "X", "Cannot find specified footprint: SO8W.", "6995"},
      {3, "TO220", nullptr, "Footprint for package 'TO220' is not assigned.", "6996"},
      {4, "R0805", nullptr, "Footprint not found, will use default footprint from package 'R0805'.", "6997"},
      {5, "SOT23", "SOT23-5",
       "Available footprint, SOT23-5, has different pin numbers from netlist - new footprint synthesized.", "69A6"},
      {5, "SOT23", nullptr,
       "Available footprint, SOT23, has different pin numbers from netlist - new footprint synthesized.", "69A6"},
      {0, "Q1", nullptr, "", "6994"},
      {6, "Q1", nullptr, "", "6994"},
  };
  const std::string path = "/boards/my board.tza";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    client.records.clear();
    reporter.ReportFootprintError(path.c_str(), c.kind, c.name, c.altName);
    ASSERT_EQ(client.records.size(), 1u);
    const std::string& record = client.records[0];
    EXPECT_EQ(Field(record, "TXT"), c.text);
    EXPECT_EQ(Field(record, "SEV"), "ERROR");
    EXPECT_EQ(Field(record, "HID"), c.helpId);
    EXPECT_EQ(Field(record, "TGT"), "Trazelon");
    // The fix-footprint text: "fixFP", a blank, the quoted board path, a
    // blank, the kind as " %d ", the quoted name (never the alternative).
    EXPECT_EQ(Field(record, "EXT"), "\"\"CMD~=~fixFP \"" + path + "\"  " + std::to_string(c.kind) + " \"" + c.name +
                                        "\"~OBJ~=" + path);
    EXPECT_EQ(Field(record, "FLG"), "1");
  }
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

TEST_F(FootprintErrors, ARequestThatCannotBeWrittenShowsTheWarningAndSendsNothing) {
  // "fixFP \"<path>\"  2 \"N\"" is 15 characters and the path: a path of
  // 1008 needs 1023 and the end, just the viewer's 1024; one more does not
  // fit.
  const std::string fits = "/" + std::string(1008 - 5, 'p') + ".tza";
  const std::string tooLong = "/p" + fits.substr(1);
  reporter.ReportFootprintError(fits.c_str(), 2, "N", nullptr);
  EXPECT_EQ(client.records.size(), 1u);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  client.records.clear();
  reporter.ReportFootprintError(tooLong.c_str(), 2, "N", nullptr);
  EXPECT_TRUE(client.records.empty());
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find(
                "|A failure occured while encoding a footprint error IPC message."),
            std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];

  // A name no quoted word can carry cannot be written either.
  kstv::testdriver::ClearMessageBoxLog();
  reporter.ReportFootprintError("/boards/a.tza", 1, "N\"1", nullptr);
  EXPECT_TRUE(client.records.empty());
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
}

TEST(PCBDiagReporter, InformationAndTheViewerOnTop) {
  PCBDiagReporter reporter;
  RecordingClient client;
  reporter.SetViewerClient(&client);
  reporter.ReportInfo(BOARD_SUBCONTEXT_FILE_OPEN, "two.tza");
  ASSERT_EQ(client.records.size(), 1u);
  EXPECT_EQ(Field(client.records[0], "SEV"), "INFO");
  EXPECT_EQ(Field(client.records[0], "TXT"), "{in File Open}  two.tza");

  client.records.clear();
  reporter.ShowViewer(&client);
  ASSERT_EQ(client.records.size(), 1u);
  EXPECT_EQ(Field(client.records[0], "CMD"), "MW_ON_TOP");
  EXPECT_EQ(Field(client.records[0], "DES"), "board.tza");
  client.records.clear();
  reporter.ShowViewer(nullptr);
  EXPECT_TRUE(client.records.empty());
  reporter.SetViewerClient(nullptr);
}

TEST(PCBDiagReporter, TheEmptyEntryTableAnswersNoPositionAndLeavesTheOutsAlone) {
  PCBDiagReporter reporter;
  RecordingClient client;
  reporter.SetViewerClient(&client);
  // Reports do not fill the table.
  reporter.ReportAt(kSyntax, 1, 2, "U1");
  reporter.ReportError(kSyntax, "U2");
  EXPECT_EQ(reporter.EntryCount(), 0);
  for (int index : {0, -1, 1, reporter.EntryCapacity() - 1, reporter.EntryCapacity()}) {
    SCOPED_TRACE(index);
    std::int32_t first = 11, second = 12, x = 13, y = 14;
    EXPECT_EQ(reporter.GetEntry(index, &first, &second, &x, &y), 0);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, 12);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 14);
  }
  reporter.SetViewerClient(nullptr);
}

}  // namespace
}  // namespace pcb_diag_reporter_test
