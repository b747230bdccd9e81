// The simulation message list over message texts the test host serves:
// the entries of one message (types, intervals, bad numbers, long texts,
// many nodes), continuations with their view ranges (worked by hand), the
// order of a loaded list and of a key change (checked against Python's
// stable sorted), copies, traces of the nodes, and the message behind a
// marked change of a digital trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "plot/model/coordinates.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/model/sim_messages.h"
#include "plot/tests/test_host.h"

namespace {
namespace sim_messages_test {

// One message text: each "KEY=value" entry ended by a NUL, and the empty
// entry that ends the sequence.
std::string Text(const std::vector<std::string>& entries) {
  std::string t;
  for (const std::string& e : entries) {
    t += e;
    t.push_back('\0');
  }
  t.push_back('\0');
  return t;
}

class SimMessages : public ::testing::Test {
 protected:
  // A loaded transient section over 0 .. 10 us (from 1 when AC).
  plottest::TestPlotHost::MessageSection& AddSection(double first = 0, double last = 10e-6, int ac = 0) {
    plottest::TestPlotHost::MessageSection s;
    s.info.xFirst = first;
    s.info.xLast = last;
    s.info.ac = ac;
    s.info.sweepName = ac ? "Frequency" : "Time";
    s.spans.resize(1);
    host.messageSections.push_back(s);
    return host.messageSections.back();
  }
  SimMessageList* Load() {
    SimMessageList* list = SimMessageListNew();
    EXPECT_NE(list, nullptr);
    SimMessageListLoad(list, 0);
    return list;
  }
  static std::vector<SimMessage*> Messages(const SimMessageList* list) {
    std::vector<SimMessage*> v;
    for (SimMessage* m = list->head; m; m = m->next) v.push_back(m);
    return v;
  }
  plottest::TestPlotHost host;
};

TEST_F(SimMessages, EntriesGiveTheFieldsAndBadValuesTheirDefaults) {
  AddSection();
  host.knownNodes = {"CLK", "D"};
  struct Case {
    std::vector<std::string> entries;
    int number, type, severity;
    double c0, c1;
    const char* known;
    const char* other;
  };
  const Case cases[] = {
      {{"NUM=3", "TYP=1", "SVR=2", "NOD=CLK D Q"}, 3, 1, 2, 0, 0, "CLK D", "Q"},
      {{"NUM=4", "TYP=13"}, 4, 0, 1, 0, 0, nullptr, nullptr},                 // unnamed type
      {{"NUM=5", "TYP=50"}, 5, 0, 1, 0, 0, nullptr, nullptr},                 // above 42
      {{"NUM=6", "TYP=-2", "C1=2e-9"}, 6, 0, 1, 2e-9, 2e-9, nullptr, nullptr},  // one interval end stands for both
      {{"NUM=40000", "TYP=99999", "SVR=x"}, 0, 0, 1, 0, 0, nullptr, nullptr},  // beyond 16 bits, not a number
      {{"NUMBER=8", "=9", "NUM", "TYPE=2", "NUM=9"}, 9, 0, 1, 0, 0, nullptr, nullptr},  // malformed entries pass
      {{"NUM=10", "C0=nan", "C1=1e999"}, 10, 0, 1, 0, 0, nullptr, nullptr},     // not finite: absent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.front());
    SimMessage m;
    SimMessageParse(Text(c.entries), 1, false, &m);
    EXPECT_EQ(m.number, c.number);
    EXPECT_EQ(m.type, c.type);
    EXPECT_STREQ(SimMessageTypeName(m.type), c.type == 1 ? "SETUP" : "-invalid-");
    EXPECT_EQ(m.severity, c.severity);
    EXPECT_EQ(m.c0, c.c0);
    EXPECT_EQ(m.c1, c.c1);
    EXPECT_STREQ(m.knownNodes, c.known);
    EXPECT_STREQ(m.otherNodes, c.other);
    for (char* t : {m.title, m.text, m.device, m.knownNodes, m.otherNodes}) std::free(t);
  }
}

TEST_F(SimMessages, LongTextsAreCutAndNodesStopAtSeventyFive) {
  AddSection();
  std::string nodes = "NOD=";
  for (int i = 0; i < 90; ++i) nodes += "N" + std::to_string(i) + " ";
  SimMessage m;
  SimMessageParse(Text({"NUM=1", nodes, "MSG=kept"}), 1, false, &m);
  ASSERT_NE(m.otherNodes, nullptr);
  std::istringstream names(m.otherNodes);
  int count = 0;
  for (std::string n; names >> n;) ++count;
  EXPECT_EQ(count, 75);
  EXPECT_STREQ(m.text, "kept");
  std::free(m.otherNodes);
  std::free(m.text);

  // A text is read to 512 characters: an entry that reaches past them is
  // cut, the entries behind it are lost.
  const std::string longMessage = "MSG=" + std::string(2000, 'a');
  SimMessageParse(Text({"NUM=2", longMessage, "DEV=U9"}), 1, false, &m);
  ASSERT_NE(m.text, nullptr);
  EXPECT_EQ(std::string(m.text).size(), 512u - 6u - 4u);  // less "NUM=2" with its NUL and "MSG="
  EXPECT_EQ(m.device, nullptr);
  std::free(m.text);
}

TEST_F(SimMessages, AContinuationGivesTheViewRange) {
  auto& s = AddSection();
  s.spans[0] = {Text({"NUM=7", "TYP=1", "XV=4.2e-6", "X0=4e-6", "DEV=U1"}),
                Text({"NUM=8", "CLS=5", "REF=7", "X1=5e-6", "MSG=continued"}),
                Text({"NUM=9", "CLS=5", "REF=3", "X1=1e-6"})};  // continues no message: dropped
  SimMessageList* list = Load();
  const auto messages = Messages(list);
  ASSERT_EQ(messages.size(), 1u);
  const SimMessage& m = *messages[0];
  // By hand: m = (5e-6 - 4e-6) / 8 = 1.25e-7.
  EXPECT_DOUBLE_EQ(m.x, 4e-6);
  EXPECT_DOUBLE_EQ(m.c0, 4e-6);
  EXPECT_DOUBLE_EQ(m.c1, 5e-6);
  EXPECT_DOUBLE_EQ(m.x0, 3.875e-6);
  EXPECT_DOUBLE_EQ(m.x1, 5.125e-6);
  EXPECT_STREQ(m.text, "continued");
  EXPECT_EQ(m.present & (kSimHasX | kSimHasX0 | kSimHasX1 | kSimHasInterval), 0x1E);
  EXPECT_TRUE(list->flags & kSimListViewRange);
  EXPECT_EQ(list->unitLetter, 's');
  SimMessageListFree(list);
}

// A continuation that gives no X1 leaves the message without a view range:
// there is no interval to widen (computing one against an X1 of 0 would run
// from 4e-6 down to the start of the section).
TEST_F(SimMessages, AContinuationWithoutX1GivesNoViewRange) {
  auto& s = AddSection();
  s.spans[0] = {Text({"NUM=7", "TYP=1", "X0=4e-6"}), Text({"NUM=8", "CLS=5", "REF=7", "MSG=continued"})};
  SimMessageList* list = Load();
  const auto messages = Messages(list);
  ASSERT_EQ(messages.size(), 1u);
  const SimMessage& m = *messages[0];
  EXPECT_DOUBLE_EQ(m.x0, 4e-6);
  EXPECT_EQ(m.present & (kSimHasX1 | kSimHasInterval), 0);
  EXPECT_FALSE(list->flags & kSimListViewRange);
  EXPECT_STREQ(m.text, "continued");
  SimMessageListFree(list);
}

TEST_F(SimMessages, ViewRangesStayInsideTheSectionAndUseLogarithmsOnlyWhenPositive) {
  struct Case {
    double first, last;
    int ac;
    double x0, x1;
    double low, high;  // expected view range
  };
  const Case cases[] = {
      // Kept inside a section that ends at 5 us.
      {0, 5e-6, 0, 4e-6, 5e-6, 3.875e-6, 5e-6},
      // An interval of no width: 5 % of the extent on each side.
      {0, 10e-6, 0, 4e-6, 4e-6, 3.5e-6, 4.5e-6},
      // AC over 10 Hz .. 100 kHz: an eighth of a decade (log10 2 .. 3).
      {10, 1e5, 1, 100, 1000, std::pow(10.0, 1.875), std::pow(10.0, 3.125)},
      // AC with an end at 0: no logarithm, the range linear.
      {10, 1e5, 1, 0, 800, 10, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x0);
    host.messageSections.clear();
    auto& s = AddSection(c.first, c.last, c.ac);
    char x0[40], x1[40];
    std::snprintf(x0, sizeof x0, "X0=%.17g", c.x0);
    std::snprintf(x1, sizeof x1, "X1=%.17g", c.x1);
    s.spans[0] = {Text({"NUM=1", x0}), Text({"NUM=2", "CLS=5", "REF=1", x1})};
    SimMessageList* list = Load();
    ASSERT_NE(list->head, nullptr);
    EXPECT_NEAR(list->head->x0, c.low, std::fabs(c.low) * 1e-12);
    EXPECT_NEAR(list->head->x1, c.high, std::fabs(c.high) * 1e-12);
    EXPECT_TRUE(std::isfinite(list->head->x0) && std::isfinite(list->head->x1));
    SimMessageListFree(list);
  }
}

// Four messages over two sections, in reading order.
void TwoSections(plottest::TestPlotHost& host) {
  for (int s = 0; s < 2; ++s) {
    plottest::TestPlotHost::MessageSection section;
    section.info.xLast = 1e-5;
    section.info.sweepName = "Time";
    section.info.spans = s == 0 ? 2 : 1;
    host.messageSections.push_back(section);
  }
  host.messageSections[0].spans = {{Text({"NUM=1", "TYP=2", "XV=3e-6", "DEV=U2", "SVR=3"}),
                                    Text({"NUM=2", "TYP=1", "XV=1e-6", "DEV=U1"})},
                                   {Text({"NUM=3", "TYP=31", "XV=2e-6", "CLS=1", "SVR=9"})}};
  host.messageSections[1].spans = {{Text({"NUM=1", "TYP=1", "XV=2e-6", "DEV=U3"}),
                                    Text({"NUM=2", "TYP=2", "XV=0.5e-6"}),
                                    Text({"NUM=3", "TYP=31", "XV=2e-6", "DEV=U0"})}};
}

std::string Order(const SimMessageList* list) {
  std::string order;
  for (const SimMessage* m = list->head; m; m = m->next)
    order += std::to_string(m->section) + "." + std::to_string(m->number) + " ";
  return order;
}

TEST_F(SimMessages, TwoSectionsSortBySectionThenXAndAKeyChangeSortsStably) {
  TwoSections(host);
  SimMessageList* list = Load();
  EXPECT_EQ(list->flags, kSimListNew | kSimListSeveralSections | kSimListClassOne);
  EXPECT_EQ(std::vector<int>(list->sortKeys, list->sortKeys + 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list->maxSeverity, 3);  // 9 is held to 3
  EXPECT_EQ(Order(list), "1.2 1.3 1.1 2.2 2.3 2.1 ");  // equal x: GLITCH before SETUP

  // The type key first: Python's stable sorted over the type names of the
  // list as it stands gives the order expected.
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  std::string rows;
  for (const SimMessage* m = list->head; m; m = m->next)
    rows += std::string(SimMessageTypeName(m->type)) + "|" + std::to_string(m->section) + "." +
            std::to_string(m->number) + "\n";
  kstv::testing::TestDir dir;
  dir.write("rows.txt", rows);
  dir.write("sort.py",
            "import sys\n"
            "rows = [l.rstrip('\\n').split('|') for l in open(sys.argv[1], encoding='latin-1')]\n"
            "print(' '.join(r[1] for r in sorted(rows, key=lambda r: r[0].encode('latin-1'))) + ' ', end='')\n");
  std::string expected;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir.host("sort.py"), dir.host("rows.txt")}, &expected), 0);
  SimMessageListSetPrimaryKey(list, kSimKeyType);
  EXPECT_EQ(std::vector<int>(list->sortKeys, list->sortKeys + 4), (std::vector<int>{3, 1, 2, 4}));
  EXPECT_EQ(Order(list), expected);
  EXPECT_EQ(expected, "1.3 2.3 1.1 2.2 1.2 2.1 ");  // GLITCH, HOLD, SETUP
  // The device key then: a missing device counts as empty and comes first.
  SimMessageListSetPrimaryKey(list, kSimKeyDevice);
  EXPECT_EQ(Order(list), "1.3 2.2 2.3 1.2 1.1 2.1 ");
  SimMessageListFree(list);
}

TEST_F(SimMessages, OneSectionSortsByXThenTypeAndCopiesAreDeep) {
  TwoSections(host);
  host.messageSections.pop_back();
  SimMessageList* list = Load();
  EXPECT_EQ(list->flags, kSimListNew | kSimListClassOne);
  EXPECT_EQ(std::vector<int>(list->sortKeys, list->sortKeys + 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(Order(list), "1.2 1.3 1.1 ");

  list->flags |= kSimListClearedOnCopy;
  SimMessageList* copy = SimMessageListCopy(list);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->flags & kSimListClearedOnCopy, 0);
  EXPECT_EQ(Order(copy), Order(list));
  ASSERT_NE(copy->head->device, nullptr);
  EXPECT_NE(copy->head->device, list->head->device);
  EXPECT_STREQ(copy->head->device, "U1");
  SimMessageListFree(copy);
  // Storage running out on the way: no copy, nothing left behind.
  for (int n = 0; n < 6; ++n) {
    PlotFailAllocationAfter(n);
    SimMessageList* partial = SimMessageListCopy(list);
    PlotFailAllocationAfter(-1);
    EXPECT_EQ(partial, nullptr) << n;
  }
  SimMessageListFree(list);
}

TEST_F(SimMessages, NoStorageLeavesATextEmptyOrEndsTheSection) {
  auto& s = AddSection();
  s.spans[0] = {Text({"NUM=1", "DEV=U1"}), Text({"NUM=2", "DEV=U2"}), Text({"NUM=3", "DEV=U3"})};
  SimMessageList* list = SimMessageListNew();
  // The first message's record, then its device text fails: kept without.
  PlotFailAllocationAfter(1);
  SimMessageListLoad(list, 0);
  PlotFailAllocationAfter(-1);
  auto messages = Messages(list);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0]->device, nullptr);
  EXPECT_STREQ(messages[1]->device, "U2");
  SimMessageListFree(list);
  // The second message's record fails: the section's reading ends there.
  list = SimMessageListNew();
  PlotFailAllocationAfter(2);
  SimMessageListLoad(list, 0);
  PlotFailAllocationAfter(-1);
  messages = Messages(list);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_STREQ(messages[0]->device, "U1");
  SimMessageListFree(list);
}

TEST_F(SimMessages, KnownNodesBecomeTracesWithTheirSection) {
  TwoSections(host);
  host.knownNodes = {"CLK@2", "D@2"};
  host.messageSections[1].spans[0].push_back(Text({"NUM=4", "NOD=CLK D Q"}));
  SimMessageList* list = Load();
  const SimMessage* m = nullptr;
  for (const SimMessage* p = list->head; p; p = p->next)
    if (p->section == 2 && p->number == 4) m = p;
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->knownNodes, "CLK D");
  EXPECT_STREQ(m->otherNodes, "Q");
  EXPECT_EQ(SimMessageAddTraces(list, m, 1), 0);
  ASSERT_EQ(host.tracesAdded.size(), 1u);
  EXPECT_EQ(host.tracesAdded[0], std::make_pair(1, std::string("CLK@2 D@2")));
  EXPECT_EQ(SimMessageAddTraces(list, list->head, 0), -1);  // no known node
  SimMessageListFree(list);
}

TEST_F(SimMessages, TheMarkerUnderTheMouseFindsItsMessage) {
  plottest::PlotTestWindow w(480, 320, {0, 1e-5});  // its host is the one in place now
  TwoSections(w.host);
  Plot& p = w.plot();
  // A digital-only plot with one row: variable 4 of the data.
  p.digitalMode = kPlotDigitalOnly;
  p.digital = new DigitalArea(nullptr);
  p.digital->rows = 1;
  p.digital->traceCount = 1;
  p.digital->rowAxis.deviceStart = 100;
  p.digital->rowAxis.deviceEnd = 200;
  auto* t = static_cast<DigitalTrace*>(PlotAlloc(sizeof(DigitalTrace)));
  t->program = static_cast<std::int32_t*>(PlotAlloc(2 * sizeof(std::int32_t)));
  t->program[0] = 4;
  t->program[1] = -1;
  t->height = 1;
  p.digital->traces[0] = t;
  // The marked change of section 2's message 3 at 2 us, a plain change at 3 us.
  w.host.changes = {{4, 2e-6, 1, 3}, {4, 3e-6, 1, 0}};
  const int charHeight = w.data.device->charHeight;
  const int rowY = 200 - charHeight / 2;
  auto deviceX = [&](double x) { return static_cast<int>(std::lround(AxisWorldToDevice(*p.xAxis, x, 0))); };

  SimMessageList* list = SimMessageListNew();
  int plot = -1, trace = -1;
  EXPECT_EQ(DigitalTraceAtPoint(deviceX(2.5e-6), rowY - charHeight, &plot, &trace), 1);
  EXPECT_EQ(trace, 0);
  EXPECT_EQ(DigitalTraceAtPoint(deviceX(2.5e-6), rowY - charHeight - 1, &plot, &trace), 0);
  SimMessage* m = SimMessageAtPoint(deviceX(2.5e-6), rowY, list);
  ASSERT_NE(m, nullptr);  // the list was loaded on the way
  EXPECT_EQ(m->section, 2);
  EXPECT_EQ(m->number, 3);
  EXPECT_EQ(SimMessageAtPoint(deviceX(3.5e-6), rowY, list), nullptr);  // a change without a marker
  t->program[0] = -70;  // no longer a single data signal
  EXPECT_EQ(SimMessageAtPoint(deviceX(2.5e-6), rowY, list), nullptr);
  SimMessageListFree(list);
}

}  // namespace sim_messages_test
}  // namespace
