// The message summary dialog over a hand-made message list (heading,
// severity filter, sort buttons, its place kept in the settings) and the
// section information of a trace over hand-made documents. Expected texts
// are the dialog's and the box's own words put together by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/model/sim_messages.h"
#include "zovad/app/viewer_host.h"
#include "zovad/dialogs/message_summary_dialog.h"
#include "zovad/expression/function_table.h"
#include "zovad/live/message_summary.h"
#include "zovad/live/section_information.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace message_summary_test {

// --- the summary dialog -------------------------------------------------------------

SimMessage* Message(int section, int type, int severity, double x, const char* device) {
  auto* m = static_cast<SimMessage*>(std::calloc(1, sizeof(SimMessage)));
  m->section = static_cast<std::int16_t>(section);
  m->type = static_cast<std::int16_t>(type);
  m->severity = static_cast<std::int16_t>(severity);
  m->x = x;
  // As the simulator writes every message: its time and both ends of its
  // x interval.
  m->present = kSimHasX | kSimHasX0 | kSimHasX1;
  m->device = device ? strdup(device) : nullptr;
  return m;
}

// One transient section: a SETUP warning at 50 ns on U1, a HOLD note (INFO)
// at 20 ns without a device, a WIDTH warning at 70 ns on U2; sorted by time.
SimMessageList* ThreeMessages() {
  auto* list = static_cast<SimMessageList*>(std::calloc(1, sizeof(SimMessageList)));
  const std::uint8_t keys[4] = {kSimKeyX, kSimKeyType, kSimKeyDevice, kSimKeySection};
  std::memcpy(list->sortKeys, keys, 4);
  list->flags = kSimListNew;
  list->unitLetter = 's';
  list->maxSeverity = 2;
  SimMessage* a = Message(1, 2, 1, 20e-9, nullptr);
  SimMessage* b = Message(1, 1, 2, 50e-9, "U1");
  SimMessage* c = Message(1, 9, 2, 70e-9, "U2");
  list->head = a;
  a->next = b;
  b->next = c;
  return list;
}

std::vector<std::string> ListLines(HWND dlg) {
  HWND list = GetDlgItem(dlg, 401);
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

std::string Text(HWND dlg, int id) {
  char text[256] = "";
  GetWindowText(GetDlgItem(dlg, id), text, sizeof text);
  return text;
}

class MessageSummaryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    SetPlotHost(&host);
    host.options = &options;
  }
  void TearDown() override {
    SetPlotHost(nullptr);
    DesktopReset();
  }
  kstv::testing::TestDir dir;
  ViewerPlotHost host;
  CDisplayOptions options;
};

TEST_F(MessageSummaryDialog, HeadingSeverityAndSorting) {
  CMsgSummary summary(ThreeMessages(), nullptr);
  summary.Show();
  HWND dlg = summary.dialogWindow;
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(summary.dialogOpen);
  char caption[128] = "";
  GetWindowText(dlg, caption, sizeof caption);
  EXPECT_STREQ(caption, "Simulation Message Summary ");  // no member window
  EXPECT_EQ(Text(dlg, 601), "  Time  Message-Type  Device");
  EXPECT_EQ(Text(dlg, 102), "Time");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 101)));  // one section, not sorted by section
  // FormatValueWithSuffix of 20e-9 with 5 digits and the unit 's'.
  const std::vector<std::string> all = ListLines(dlg);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].substr(0, 2), "  ");
  EXPECT_NE(all[0].find("  HOLD  -nodevice-"), std::string::npos) << all[0];
  EXPECT_NE(all[1].find("  SETUP  U1"), std::string::npos) << all[1];
  EXPECT_EQ(SendMessage(GetDlgItem(dlg, 801), CB_GETCURSEL, 0, 0), 3);  // INFO

  // WARNING hides the INFO message; INFO shows it again from the first line.
  SendMessage(GetDlgItem(dlg, 401), LB_SETCURSEL, 1, 0);
  summary.currentIndex = 1;
  SendMessage(GetDlgItem(dlg, 801), CB_SETCURSEL, 2, 0);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(801, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 801)));
  EXPECT_EQ(summary.minimumSeverity, 2);
  EXPECT_EQ(ListLines(dlg).size(), 2u);
  SendMessage(GetDlgItem(dlg, 801), CB_SETCURSEL, 3, 0);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(801, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 801)));
  EXPECT_EQ(ListLines(dlg).size(), 3u);
  EXPECT_EQ(summary.currentIndex, 0);

  // Device first: U1, U2, then the message without a device ("-nodevice-"
  // is how it shows, the sort is the list's own); a second click changes
  // nothing.
  SendMessage(GetDlgItem(dlg, 104), BM_CLICK, 0, 0);
  EXPECT_EQ(Text(dlg, 601), "  Device  Time  Message-Type");
  const std::vector<std::string> byDevice = ListLines(dlg);
  SendMessage(GetDlgItem(dlg, 401), LB_SETCURSEL, 2, 0);
  summary.currentIndex = 2;
  SendMessage(GetDlgItem(dlg, 104), BM_CLICK, 0, 0);
  EXPECT_EQ(ListLines(dlg), byDevice);
  EXPECT_EQ(summary.currentIndex, 2);

  // Plot marks the selected line.
  SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(ListLines(dlg)[2].substr(0, 2), " >");
  EXPECT_TRUE(IsWindow(dlg));  // the dialog stays open

  summary.CloseDialog();
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(summary.dialogWindow, nullptr);
  EXPECT_FALSE(summary.dialogOpen);
}

// Only a message with both ends of its x interval (X0 and X1) gets a line;
// the severity filter counts only those.
TEST_F(MessageSummaryDialog, OnlyMessagesWithBothIntervalEndsAreListed) {
  struct Case {
    std::uint8_t present;
    bool listed;
  } cases[] = {
      {kSimHasX, false},
      {kSimHasX | kSimHasX0, false},
      {kSimHasX | kSimHasX1, false},
      {kSimHasX | kSimHasInterval, false},
      {kSimHasX | kSimHasX0 | kSimHasX1, true},
      {kSimHasX0 | kSimHasX1, true},
  };
  for (const Case& c : cases) {
    SimMessageList* list = ThreeMessages();
    // The SETUP warning at 50 ns (the second message) takes the case's bits.
    list->head->next->present = c.present;
    CMsgSummary summary(list, nullptr);
    summary.Show();
    HWND dlg = summary.dialogWindow;
    ASSERT_NE(dlg, nullptr);
    const std::vector<std::string> lines = ListLines(dlg);
    ASSERT_EQ(lines.size(), c.listed ? 3u : 2u) << int{c.present};
    EXPECT_EQ(lines[1].find("  SETUP  U1") != std::string::npos, c.listed) << int{c.present};
    EXPECT_EQ(summary.shownCount, c.listed ? 3 : 2) << int{c.present};
    // WARNING hides the HOLD note: the two warnings, less the unlisted one.
    SendMessage(GetDlgItem(dlg, 801), CB_SETCURSEL, 2, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(801, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 801)));
    EXPECT_EQ(ListLines(dlg).size(), c.listed ? 2u : 1u) << int{c.present};
    summary.CloseDialog();
  }
}

TEST_F(MessageSummaryDialog, ItOpensWhereItWasClosed) {
  CMsgSummary summary(ThreeMessages(), nullptr);
  summary.Show();
  ASSERT_NE(summary.dialogWindow, nullptr);
  RECT r{};
  GetWindowRect(summary.dialogWindow, &r);
  MoveWindow(summary.dialogWindow, 130, 90, r.right - r.left, r.bottom - r.top, FALSE);
  summary.CloseDialog();
  EXPECT_EQ(options.errorMsgDlgLeft.m_value, 130);
  EXPECT_EQ(options.errorMsgDlgTop.m_value, 90);
  EXPECT_EQ(options.errorMsgDlgLeft.m_changed, 1);
  summary.Show();
  ASSERT_NE(summary.dialogWindow, nullptr);
  GetWindowRect(summary.dialogWindow, &r);
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 90);
  summary.CloseDialog();
}

// --- section information ------------------------------------------------------------

// A trace whose one code list reads the given columns of the analog table
// (added together).
struct CodeTrace {
  explicit CodeTrace(std::vector<std::int32_t> columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
      code.push_back(columns[i]);
      if (i > 0) code.push_back(kOpAdd);
    }
    code.push_back(kCodeEnd);
    list = code.data();
    trace = PlotTrace{};
    trace.codeListCount = 1;
    trace.codeLists = &list;
  }
  std::vector<std::int32_t> code;
  std::int32_t* list;
  PlotTrace trace;
};

void Describe(DataSection* s, const char* title, double temperature, const char* time, const char* date) {
  s->circuitName = title;
  s->temperature = temperature;
  s->time = time;
  s->date = date;
}

TEST(SectionInformation, RunsFilesAndPoints) {
  tracetest::RecordingHost host;
  std::vector<tracetest::HandSection> sections(3, tracetest::ThreeVoltageSection(1));
  tracetest::HandDocument hand(sections);
  DUzavuZer& doc = hand.doc;
  Describe(doc.sections[0], "divider at 27", 27, "10:00:01", "12/18/26");
  Describe(doc.sections[1], "divider at 50", 50, "10:00:02", "12/18/26");
  Describe(doc.sections[2], "divider at 75", 75, "10:00:03", "12/18/26");
  // Four columns a section (x, V(1), V(2), V(3)): V(1) of sections 1 and 2
  // are columns 5 and 1.
  CodeTrace two({5, 1, 6});
  EXPECT_EQ(TraceSections(doc, two.trace), (std::vector<int>{1, 0}));
  EXPECT_EQ(SectionInformationText(doc, two.trace, "V(1)@2+V(1)@1", 4),
            "V(1)@2+V(1)@1\n\nThis trace came from 2 simulation runs\n\n"
            "divider at 50\nTemperature =  50.0 Deg\nSimulation at 10:00:02 on 12/18/26\n"
            "The simulator created 4 data points.\n\n"
            "divider at 27\nTemperature =  27.0 Deg\nSimulation at 10:00:01 on 12/18/26\n"
            "The simulator created 4 data points.\n"
            "\nThis trace is being displayed using 4 data points.");
  // Three runs: no run times, point counts or displayed points.
  CodeTrace three({1, 5, 9});
  EXPECT_EQ(SectionInformationText(doc, three.trace, nullptr, 4),
            "This trace came from 3 simulation runs\n\n"
            "divider at 27\nTemperature =  27.0 Deg\n\n"
            "divider at 50\nTemperature =  50.0 Deg\n\n"
            "divider at 75\nTemperature =  75.0 Deg\n");
}

TEST(SectionInformation, TheFileOfATraceFromOneOfTwoFiles) {
  tracetest::RecordingHost host;
  std::vector<tracetest::HandSection> sections(2, tracetest::ThreeVoltageSection(1));
  sections[1].file = 1;
  tracetest::HandDocument hand(sections, 2);
  DUzavuZer& doc = hand.doc;
  Describe(doc.sections[0], "first", 27, "09:00:00", "12/17/26");
  Describe(doc.sections[1], "second", 27, "09:30:00", "12/17/26");
  doc.sections[1]->secondarySweepName = "RVAL";
  CodeTrace one({6});
  EXPECT_EQ(SectionInformationText(doc, one.trace, nullptr, 4),
            "This trace came from one simulation run, from the data file\nC:\\work\\file2.dat\n\n"
            "second\nThis is a nested DC sweep.\n      The secondary sweep parameter is 'RVAL'\n"
            "Temperature =  27.0 Deg\nSimulation at 09:30:00 on 12/17/26\nThe simulator created 4 data points.\n"
            "This trace is being displayed using 4 data points.");
  CodeTrace both({1, 6});
  const std::string text = SectionInformationText(doc, both.trace, nullptr, 4);
  EXPECT_NE(text.find("\n\n'C:\\work\\file1.dat'\nfirst\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\n'C:\\work\\file2.dat'\nsecond\n"), std::string::npos) << text;
}

}  // namespace message_summary_test
}  // namespace
