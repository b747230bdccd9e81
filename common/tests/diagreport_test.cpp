// The diagnostic reporter: what reaches the message viewer for each kind of
// report, observed through a client that keeps its records.
#include "common/diagreport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/mvrecord.h"
#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"

namespace {
namespace diagreport_test {

namespace {

class RecordingClient : public CMessageViewerClient {
 public:
  explicit RecordingClient(const char* design) : CMessageViewerClient(nullptr, "h.hlp", nullptr) {
    // Made without a design so that construction sends nothing; the design
    // is set here and its record dropped.
    SetDesign(design, nullptr, FALSE);
    records.clear();
  }
  int SendRecord(const char* record) override {
    records.push_back(record);
    return 1;
  }
  std::vector<std::string> records;
};

// A record's lines as key -> value (the first "~=" of each line ends the key).
std::map<std::string, std::string> Fields(const std::string& record) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  while (start <= record.size()) {
    size_t end = record.find('\n', start);
    if (end == std::string::npos)
      end = record.size();
    std::string line = record.substr(start, end - start);
    size_t eq = line.find("~=");
    if (eq != std::string::npos)
      out[line.substr(0, eq)] = line.substr(eq + 2);
    start = end + 1;
  }
  return out;
}

const StringTableEntry kStrings[] = {
    {2641, "Unable to find part"},
    {2700, "Netlist done"},
    {2701, ""},
    {3402, "Syntax error"},
};

class DiagReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    RegisterStringTable(kStrings, sizeof(kStrings) / sizeof(kStrings[0]));
  }
  void TearDown() override { DesktopReset(); }
  kstv::testing::TestDir dir;
};

// Hooks of a derived reporter: the action names the object and page, the
// text is decorated in the work buffer; both see the design and coordinates.
class LocatingReporter : public CDiagReporter {
 public:
  LocatingReporter() : CDiagReporter("Drevna", 0) {}
  int BuildAction(const char* design, const char* object, int page, double x1, double y1,
                  double x2, double y2, char* action, int size) override {
    std::snprintf(action, static_cast<size_t>(size), "locate %s %s %d %g %g %g %g", design, object,
                  page, x1, y1, x2, y2);
    return 1;
  }
  const char* DecorateText(const char* text, const char* design, const char*, int page, double,
                           double, double, double, char* work, int size) override {
    std::snprintf(work, static_cast<size_t>(size), "[%s p%d] %s", design, page, text);
    return work;
  }
};

}  // namespace

TEST_F(DiagReportTest, NoClientSendsNothing) {
  CDiagReporter reporter("Drevna", 0);
  EXPECT_EQ(reporter.Report(1, "x", "R1", -1, 0, 0, 0, 0, nullptr, 0, nullptr), 0);
  EXPECT_EQ(reporter.Info(2700, "a", nullptr), 0);
  EXPECT_EQ(reporter.ReportFileError(3402, nullptr, nullptr, "C:\\a.cir", 3), 0);
  reporter.Clear(nullptr);  // nothing to clear through
  EXPECT_EQ(reporter.EntryCount(), 0);
}

TEST_F(DiagReportTest, ReportSeverityFlagsAndFields) {
  struct Case {
    int reporterFlag;
    int warning;
    const char* severity;
    const char* flags;
  };
  const Case cases[] = {
      {0, 0, "ERROR", "1"},
      {0, 1, "WARNING", "1"},
      {1, 0, "ERROR", "2"},
      {5, 7, "WARNING", "2"},
  };
  for (const Case& c : cases) {
    RecordingClient client("C:\\D\\AMP.SCH");
    CDiagReporter reporter("Drevna", c.reporterFlag);
    EXPECT_EQ(reporter.Report(0x2A, "R1 has no value", "R1", 3, 1, 2, 3, 4, &client, c.warning,
                              nullptr),
              1);
    ASSERT_EQ(client.records.size(), 1u);
    auto f = Fields(client.records[0]);
    EXPECT_EQ(f["CMD"], "MW_DISPLAY");
    EXPECT_EQ(f["SEV"], c.severity);
    EXPECT_EQ(f["FLG"], c.flags);
    EXPECT_EQ(f["HID"], "2A");
    EXPECT_EQ(f["TXT"], "R1 has no value");
    EXPECT_EQ(f["DES"], "C:\\D\\AMP.SCH");
    EXPECT_EQ(f["TGT"], "Drevna");
    // Base hooks: no action; the object is the design name.
    EXPECT_EQ(f["EXT"], "\"\"CMD~=~~OBJ~=C:\\D\\AMP.SCH");
  }
}

TEST_F(DiagReportTest, DefaultClientAndExtension) {
  RecordingClient first("one");
  RecordingClient second("two");
  CDiagReporter reporter("Drevna", 1);
  EXPECT_EQ(reporter.SetViewerClient(&first), nullptr);
  EXPECT_EQ(reporter.Report(7, "t", nullptr, -1, 0, 0, 0, 0, nullptr, 0, "more"), 1);
  EXPECT_EQ(reporter.Report(7, "t", nullptr, -1, 0, 0, 0, 0, &second, 0, nullptr), 1);
  EXPECT_EQ(reporter.SetViewerClient(nullptr), &first);
  ASSERT_EQ(first.records.size(), 1u);
  ASSERT_EQ(second.records.size(), 1u);
  EXPECT_EQ(Fields(first.records[0])["EXT"], "\"more\"CMD~=~~OBJ~=one");
  EXPECT_EQ(Fields(second.records[0])["DES"], "two");
}

TEST_F(DiagReportTest, ReportIdLoadsTheStringAndAddsTheArgument) {
  RecordingClient client("amp");
  CDiagReporter reporter("Drevna", 0);
  EXPECT_EQ(reporter.ReportId(2641, 99, "U7:3", nullptr, -1, 0, 0, 0, 0, &client, 1, nullptr), 1);
  EXPECT_EQ(reporter.ReportId(2641, 0, nullptr, nullptr, -1, 0, 0, 0, 0, &client, 0, nullptr), 1);
  ASSERT_EQ(client.records.size(), 2u);
  auto a = Fields(client.records[0]);
  EXPECT_EQ(a["TXT"], "Unable to find part U7:3");
  EXPECT_EQ(a["HID"], "A51");  // 2641
  EXPECT_EQ(a["SEV"], "WARNING");
  auto b = Fields(client.records[1]);
  EXPECT_EQ(b["TXT"], "Unable to find part");
  EXPECT_EQ(b["SEV"], "ERROR");
}

TEST_F(DiagReportTest, InfoItems) {
  RecordingClient client("amp");
  CDiagReporter reporter("Drevna", 0);
  reporter.SetViewerClient(&client);
  struct Case {
    UINT id;
    const char* argument;
    const char* text;
  };
  const Case cases[] = {
      {2700, "amp.net", "Netlist done amp.net"},
      {2700, nullptr, "Netlist done"},
      {2701, "alone", "alone"},  // empty entry: no blank in front
      {9999, nullptr, ""},       // no entry at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(reporter.Info(c.id, c.argument, nullptr), 0);
  ASSERT_EQ(client.records.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    auto f = Fields(client.records[i]);
    EXPECT_EQ(f["TXT"], cases[i].text);
    EXPECT_EQ(f["SEV"], "INFO");
    EXPECT_EQ(f["HID"], "0");
    EXPECT_EQ(f["FLG"], "2");
    EXPECT_EQ(f["TGT"], "");
    EXPECT_EQ(f["EXT"], "\"\"CMD~=~~OBJ~=");
  }
}

TEST_F(DiagReportTest, FileErrorOpensTheFileAtTheLine) {
  RecordingClient client("amp");
  CDiagReporter reporter("Drevna", 0);
  EXPECT_EQ(reporter.ReportFileError(3402, "near \"R1\"", &client, "C:\\SIM\\AMP.CIR", 12), 0);
  ASSERT_EQ(client.records.size(), 1u);
  auto f = Fields(client.records[0]);
  EXPECT_EQ(f["TXT"], "Syntax error near \"R1\"");
  EXPECT_EQ(f["SEV"], "ERROR");
  EXPECT_EQ(f["HID"], "D4A");  // 3402
  EXPECT_EQ(f["EXT"], "\"\"CMD~=~file open \"C:\\SIM\\AMP.CIR\" goto 12~OBJ~=C:\\SIM\\AMP.CIR");
  EXPECT_EQ(f["TGT"], "Inkvaret");
  EXPECT_EQ(f["FLG"], "2");

  // A path far longer than the fixed buffers still arrives whole.
  std::string deep = "C:\\" + std::string(1500, 'd') + "\\a.cir";
  reporter.ReportFileError(3402, nullptr, &client, deep.c_str(), 1);
  EXPECT_NE(client.records[1].find("file open \"" + deep + "\" goto 1~OBJ~=" + deep + "\n"),
            std::string::npos);
}

// Errors are counted whether a client takes them or not; warnings and
// information are not.
TEST_F(DiagReportTest, ErrorsReportedCountsTheErrors) {
  RecordingClient client("amp");
  CDiagReporter reporter("Drevna", 0);
  EXPECT_EQ(reporter.ErrorsReported(), 0);
  reporter.Report(1, "no client", nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
  EXPECT_EQ(reporter.ErrorsReported(), 1);
  reporter.Report(1, "an error", nullptr, -1, 0, 0, 0, 0, &client, 0, nullptr);
  reporter.Report(1, "a warning", nullptr, -1, 0, 0, 0, 0, &client, 1, nullptr);
  reporter.Info(2700, nullptr, &client);
  reporter.ReportFileError(3402, nullptr, &client, "C:\\a.cir", 3);
  EXPECT_EQ(client.records.size(), 4u);
  EXPECT_EQ(reporter.ErrorsReported(), 3);
}

TEST_F(DiagReportTest, HooksShapeActionAndText) {
  RecordingClient client("amp");
  LocatingReporter reporter;
  reporter.Report(1, "open pin", "U1", 4, 10, 20, 30, 40, &client, 0, nullptr);
  ASSERT_EQ(client.records.size(), 1u);
  auto f = Fields(client.records[0]);
  EXPECT_EQ(f["TXT"], "[amp p4] open pin");
  EXPECT_EQ(f["EXT"], "\"\"CMD~=~locate amp U1 4 10 20 30 40~OBJ~=amp");
}

TEST_F(DiagReportTest, ClearGoesToTheGivenOrDefaultClient) {
  RecordingClient given("g");
  RecordingClient fallback("f");
  CDiagReporter reporter("Drevna", 0);
  reporter.Clear(&given);
  reporter.SetViewerClient(&fallback);
  reporter.Clear(nullptr);
  ASSERT_EQ(given.records.size(), 1u);
  ASSERT_EQ(fallback.records.size(), 1u);
  EXPECT_EQ(given.records[0], "CMD~=MW_CLEAR\nAPP~=\nDES~=g\n");
  EXPECT_EQ(fallback.records[0], "CMD~=MW_CLEAR\nAPP~=\nDES~=f\n");
  EXPECT_EQ(fallback.IsCleared(), 1);
}

TEST_F(DiagReportTest, EntryTableFollowsMaxErrors) {
  int saved = g_maxErrors.m_value;
  {
    CDiagReporter reporter("Drevna", 0);
    EXPECT_EQ(reporter.EntryCapacity(), 500);
    EXPECT_EQ(reporter.EntryCount(), 0);
  }
  g_maxErrors.ParseValue("7");
  {
    CDiagReporter reporter("Drevna", 0);
    EXPECT_EQ(reporter.EntryCapacity(), 7);
  }
  g_maxErrors.ParseValue("-3");  // a negative count gives an empty table
  {
    CDiagReporter reporter("Drevna", 0);
    EXPECT_EQ(reporter.EntryCapacity(), 0);
    RecordingClient client("amp");
    EXPECT_EQ(reporter.Report(1, "still sent", nullptr, -1, 0, 0, 0, 0, &client, 0, nullptr), 1);
  }
  g_maxErrors.m_value = saved;
}

}  // namespace diagreport_test
}  // namespace
