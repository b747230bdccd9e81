// The schematic editor's reporter: GOTO actions, sub-schematic prefixes and
// file-line actions.
#include "schematic/design/sch_diag_reporter.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/mvrecord.h"
#include "platform/kernel/strings.h"

namespace sch_diag_reporter_test {
namespace {

// Drives a CSchDiagReporter and compares the exact text it produces. The first two tests call its
// builders directly with a caller's buffer; the third sends reports through a client that stores
// each record instead of delivering it, and the helper below then picks single values out of the
// stored text. The last test sets the message client identity, which lives outside any object and
// so is cleared again before the test ends.
class RecordingClient : public CMessageViewerClient {
 public:
  // Records that SetDesign may send while the client is built are dropped, so the tests count from
  // zero.
  RecordingClient() : CMessageViewerClient(nullptr, "", nullptr) { SetDesign("top.sch", nullptr, FALSE); records.clear(); }
  int SendRecord(const char* record) override {
    records.emplace_back(record);
    return 1;
  }
  std::vector<std::string> records;
};

// The value of a key ("ACT", "TXT" ...) of a record; the first "~=" of a
// line ends its key.
std::string Field(const std::string& record, const std::string& key) {
  size_t start = 0;
  while (start < record.size()) {
    size_t end = record.find('\n', start);
    if (end == std::string::npos) end = record.size();
    std::string line = record.substr(start, end - start);
    // The key must start the line: for "TXT" the first 5 characters are compared with "TXT~=" and
    // the value is returned from index 5.
    if (line.compare(0, key.size() + 2, key + "~=") == 0) return line.substr(key.size() + 2);
    // On a last line without a newline this passes the record's size and ends the loop.
    start = end + 1;
  }
  // Tells a missing key from one with an empty value.
  return "<none>";
}

std::string Action(CSchDiagReporter& r, const char* design, const char* object, int page, double x, double y) {
  // The filler proves that the buffer is written even when there is no action: a case expecting ""
  // would otherwise get "junk".
  char action[300] = "junk";
  r.BuildAction(design, object, page, x, y, 0, 0, action, sizeof action);
  return action;
}

TEST(SchDiagReporter, GotoActions) {
  CSchDiagReporter r;
  EXPECT_STREQ(r.GetName(), "Tornvik");
  const double none = std::numeric_limits<double>::max();
  const double inf = std::numeric_limits<double>::infinity();
  // Coordinates lose their fraction (10.7 gives 10). An object equal to the design, ignoring case,
  // adds no IN part. An object already in quotes is taken over as it stands, while a bare name is
  // quoted and its inner quotes escaped.
  struct Case {
    const char* design;
    const char* object;
    double x, y;
    const char* expected;
  } cases[] = {
      {"d.sch", "sub.sch", 10.7, 20, "GOTO \"d.sch\" X=10 Y=20 PAGE=2 IN \"sub.sch\""},
      {"d.sch", "D.SCH", 10, 20, "GOTO \"d.sch\" X=10 Y=20 PAGE=2 "},
      {"d.sch", "", 10, 20, "GOTO \"d.sch\" X=10 Y=20 PAGE=2 "},
      {"d.sch", "\"s.sch\" HB1", 1, 2, "GOTO \"d.sch\" X=1 Y=2 PAGE=2 IN \"s.sch\" HB1"},
      {"my\"d.sch", "o\"x.sch", 1, 2, "GOTO \"my\\\"d.sch\" X=1 Y=2 PAGE=2 IN \"o\\\"x.sch\""},
      {"d.sch", "sub.sch", none, 20, ""},
      {"d.sch", "sub.sch", 10, inf, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Action(r, c.design, c.object, 2, c.x, c.y), c.expected);
  }
}

TEST(SchDiagReporter, SubSchematicPrefix) {
  CSchDiagReporter r;
  char work[200];
  // The prefix holds the file name without folder or trailing part name, and goes after leading
  // blanks.
  struct Case {
    const char* text;
    const char* object;
    const char* expected;
  } cases[] = {
      {"  Bad pin", "C:\\w\\sub.sch", "  (sub.sch): Bad pin"},
      {"Bad pin", "\"C:\\w\\sub.sch\" HB1.", "(sub.sch): Bad pin"},
      {"Bad pin", "top.sch", "Bad pin"},
      {"Bad pin", "", "Bad pin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    EXPECT_STREQ(r.DecorateText(c.text, "TOP.SCH", c.object, 1, 0, 0, 0, 0, work, sizeof work), c.expected);
  }
}

TEST(SchDiagReporter, ReportsThroughTheClient) {
  static const StringTableEntry kTexts[] = {{2814, "Cannot find symbol:"}, {3402, "Syntax error"}};
  RegisterStringTable(kTexts, 2);
  CSchDiagReporter r;
  RecordingClient client;
  // A report about an object without a position: text, no action.
  r.ReportId(2814, 0, "R1", "sub.sch", 1, std::numeric_limits<double>::max(), 0, 0, 0, &client, 0, nullptr);
  // Stops the test here if nothing arrived, since the next lines index the record.
  ASSERT_EQ(client.records.size(), 1u);
  EXPECT_EQ(Field(client.records[0], "TXT"), "(sub.sch): Cannot find symbol: R1");
  EXPECT_EQ(Field(client.records[0], "SEV"), "ERROR");
  // A file-line action for the text editor.
  EXPECT_EQ(r.ReportAtFileLine(3402, "near x", &client, "C:\\w\\a.cir", 12), 0);
  ASSERT_EQ(client.records.size(), 2u);
  const std::string& item = client.records[1];
  EXPECT_EQ(Field(item, "TXT"), "Syntax error near x");
  EXPECT_NE(item.find("file open \"C:\\w\\a.cir\" goto 12"), std::string::npos) << item;
  EXPECT_NE(item.find("Inkvaret"), std::string::npos);
  // Without any client nothing is sent.
  EXPECT_EQ(r.ReportAtFileLine(3402, "", nullptr, "a", 1), 0);
  EXPECT_EQ(client.records.size(), 2u);
}

TEST(SchDiagReporter, MessageClientIdentity) {
  // 300 characters go in and 259 are kept.
  const std::string longName(300, 'a');
  SetMessageClientIdentity(longName.c_str(), "ignored", "help.hlp");
  EXPECT_EQ(std::string(GetMessageClientAppName()), std::string(259, 'a'));
  EXPECT_STREQ(GetMessageClientHelpFile(), "help.hlp");
  // Null clears the stored texts to empty strings, not to null pointers.
  SetMessageClientIdentity(nullptr, nullptr, nullptr);
  EXPECT_STREQ(GetMessageClientAppName(), "");
  EXPECT_STREQ(GetMessageClientHelpFile(), "");
}

}  // namespace
}  // namespace sch_diag_reporter_test
