// Simulation message items: titles, fields, the "SIMULATION ERRORS" listing,
// the options that switch messages off, the bias-point rule, id wrap-around,
// and the message chunks of the waveform data file with their windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/reader/aliases.h"
#include "simulator/output/output_points.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/digital_data.h"
#include "simulator/datafile/datfile.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/tests/alias_fixture.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace messages_test {

class PsMsgTest : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    OpenRun("messages\nR1 1 0 1\n.END\n");
    savedOptions_ = gOptions;
    savedRun_ = *gDigRun;
    gOptions.nooutmsg = 0;
    gOptions.noprbmsg = 0;
    gOptions.digfreq = 1e9;  // one tick is 1 ns
    gDigRun->phase = kDigPhaseTransient;
    SimMsgFreeAll();
    gSimMsgCounts = SimMsgCounts();
    listing_.clear();
  }
  void TearDown() override {
    SimMsgFreeAll();
    gSimMsgCounts = SimMsgCounts();
    gOptions = savedOptions_;
    *gDigRun = savedRun_;
    CircuitRunTest::TearDown();
  }

  // A message of a kind with one text line, posted.
  int PostOne(int kind, const char* line, double time = 100) {
    const int id = SimMsgCreate(kind, nullptr, time, "U1");
    SimMsgAdd(id, kSimMsgFieldText, 0, line);
    Post_Message(id);
    return id;
  }

  OptionCells savedOptions_{};
  DigRunStatus savedRun_{};
};

// Title, category and severity of each kind family; the title names the
// time in seconds with an engineering suffix (1500 ticks at 1e9 ticks per
// second = 1.5 us).
TEST_F(PsMsgTest, CreateFormatsTheTitleAndStoresTheKindsClassification) {
  struct Case {
    int kind;
    const char* title;
    int category;
    int severity;
  };
  const Case cases[] = {
      {1, "SETUP Violation at time 1.5us\n  Device: U1\n", kSimMsgCatDigital, kSimMsgSevWarning},
      {7, "GENERAL Violation at time 1.5us\n  Device: U1\n", kSimMsgCatDigital, kSimMsgSevInfo},
      {28, "NET DRIVE CONFLICT Hazard at time 1.5us\n  Device: U1\n", kSimMsgCatDigital, kSimMsgSevWarning},
      {29, "OSCILLATION Hazard at time 1.5us\n  Device: U1\n", kSimMsgCatDigital, kSimMsgSevFatal},
      {32, "PERSISTENT Hazard at time 1.5us\n  Device: U1\n", kSimMsgCatDigital, kSimMsgSevSerious},
      {40, "STRESS VIOLATION (VOLTAGE) Violation at time 1.5us\n  Device: U1\n", kSimMsgCatUnknown,
       kSimMsgSevSerious},
  };
  for (const Case& c : cases) {
    char title[kSimMsgTitleSize] = "";
    const int id = SimMsgCreate(c.kind, title, 1500, "U1");
    ASSERT_NE(0, id) << c.kind;
    EXPECT_STREQ(c.title, title);
    const SimMsgBuffer* b = SimMsgFind(id);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(c.kind, b->kind);
    EXPECT_EQ(c.category, b->category);
    EXPECT_EQ(c.severity, b->severity);
    EXPECT_STREQ(c.title, b->title.text);
    EXPECT_STREQ(" U1", b->devices.text);
    EXPECT_EQ(1500.0, b->time);
    EXPECT_EQ(kSimMsgNotSet, b->xStart);
    EXPECT_EQ(nullptr, b->lines.text) << "the title is not a text line";
    SimMsgRelease(id);
  }
  // Without a device there is no device line and no device list.
  char title[kSimMsgTitleSize] = "";
  const int id = SimMsgCreate(2, title, 3, nullptr);
  EXPECT_STREQ("HOLD Violation at time 3ns\n", title);
  EXPECT_EQ(nullptr, SimMsgFind(id)->devices.text);
  EXPECT_STREQ("-invalid-", SimMsgKindName(0));
  EXPECT_STREQ("", SimMsgKindName(12));
  EXPECT_STREQ("", SimMsgKindName(39));
}

TEST_F(PsMsgTest, PostedMessagesAreListedUnderOneTitleCountedAndReleased) {
  const int first = SimMsgCreate(1, nullptr, 100, "U1");
  SimMsgAdd(first, kSimMsgFieldText, 0, "SETUP line\n");
  SimMsgAdd(first, kSimMsgFieldText, 0, "  second line\n");
  SimMsgAdd(first, kSimMsgFieldRefId, 7, nullptr);
  EXPECT_EQ(7, SimMsgRefId(first));
  Post_Message(first);
  EXPECT_EQ(nullptr, SimMsgFind(first)) << "a posted message frees its buffer";
  EXPECT_EQ(0, SimMsgRefId(first));
  PostOne(29, "OSC\n");

  EXPECT_EQ(1, Count("SIMULATION ERRORS")) << listing_;
  EXPECT_TRUE(Has("\nDIGITAL Message ID#1 (WARNING):\nSETUP line\n  second line\n"
                  "  See Message ID#7 for probable cause.\n"))
      << listing_;
  EXPECT_TRUE(Has("\nDIGITAL Message ID#2 (FATAL):\nOSC\n\n")) << listing_;
  EXPECT_FALSE(Has("See Message ID#0")) << listing_;
  EXPECT_LT(listing_.find("SIMULATION ERRORS"), listing_.find("Message ID#1"));
  EXPECT_EQ(2, SimMsgDigitalWarnings());
  EXPECT_EQ(2, gSimMsgCounts.posted);

  // A second post of the same id does nothing.
  Post_Message(first);
  EXPECT_EQ(1, Count("Message ID#1 "));
  EXPECT_EQ(2, SimMsgDigitalWarnings());

  // A stress kind counts in its own category, not as a digital warning.
  PostOne(41, "I\n");
  EXPECT_TRUE(Has("\nUNKNOWN Message ID#3 (SERIOUS):\nI\n")) << listing_;
  EXPECT_EQ(2, SimMsgDigitalWarnings());
  SimMsgDigitalWarningsReset();
  EXPECT_EQ(0, SimMsgDigitalWarnings());
}

TEST_F(PsMsgTest, TextLinesLongerThanOneFormattedWriteReachTheListingWhole) {
  const std::string line(3000, 'a');
  const int id = SimMsgCreate(1, nullptr, 100, nullptr);
  SimMsgAdd(id, kSimMsgFieldText, 0, line.c_str());
  SimMsgAdd(id, kSimMsgFieldText, 0, "<end>\n");
  EXPECT_EQ(3072, SimMsgFind(id)->lines.capacity) << "grown in steps of 512 until the text fits";
  Post_Message(id);
  EXPECT_TRUE(Has(line + "<end>\n")) << listing_.size();
}

TEST_F(PsMsgTest, NoOutMsgKeepsCountingWhileBothOptionsMakeNoMessage) {
  gOptions.nooutmsg = 1;
  const int id = PostOne(1, "quiet\n");
  EXPECT_NE(0, id);
  EXPECT_FALSE(Has("quiet")) << listing_;
  EXPECT_FALSE(Has("SIMULATION ERRORS")) << listing_;
  EXPECT_EQ(1, SimMsgDigitalWarnings()) << "still counted toward DIGERRLIMIT";

  gOptions.noprbmsg = 1;
  char title[kSimMsgTitleSize] = "untouched";
  EXPECT_EQ(0, SimMsgCreate(29, title, 100, "U1"));
  EXPECT_STREQ("untouched", title);
  SimMsgAdd(0, kSimMsgFieldText, 0, "x");
  SimMsgAdd(0, 99, 0, nullptr);  // id 0: not even the field code is looked at
  Post_Message(0);
  EXPECT_EQ(1, SimMsgDigitalWarnings());
}

TEST_F(PsMsgTest, TheBiasPointKeepsOnlyFatalMessages) {
  gDigRun->phase = kDigPhaseBias;
  const int allocations = MemGetStats().allocCount;
  EXPECT_EQ(0, SimMsgCreate(1, nullptr, 0, "U1"));
  EXPECT_EQ(0, SimMsgCreate(32, nullptr, 0, "U1"));
  EXPECT_EQ(allocations, MemGetStats().allocCount) << "no buffer was made";
  const int fatal = PostOne(29, "osc at bias\n", 0);
  EXPECT_NE(0, fatal);
  EXPECT_TRUE(Has("(FATAL):\nosc at bias\n")) << listing_;

  // A warning made before the bias point and posted during it leaves no
  // listing text and no count, and frees its buffer.
  gDigRun->phase = kDigPhaseTransient;
  const int warning = SimMsgCreate(1, nullptr, 0, "U1");
  SimMsgAdd(warning, kSimMsgFieldText, 0, "late\n");
  gDigRun->phase = kDigPhaseBias;
  Post_Message(warning);
  EXPECT_FALSE(Has("late")) << listing_;
  EXPECT_EQ(1, SimMsgDigitalWarnings());
  EXPECT_EQ(nullptr, SimMsgFind(warning));
}

TEST_F(PsMsgTest, NodeAndDeviceListsAndClearingAdds) {
  const int id = SimMsgCreate(31, nullptr, 5, nullptr);
  for (const char* n : {"A", "$D_HI", "B", "A", "$d_nc", "$D_LO", "$D_X", "AB"})
    SimMsgAdd(id, kSimMsgFieldNode, 0, n);
  EXPECT_STREQ("A B AB ", SimMsgFind(id)->nodes.text);
  SimMsgAdd(-id, kSimMsgFieldNode, 0, "C");
  EXPECT_STREQ("C ", SimMsgFind(id)->nodes.text);

  SimMsgAdd(id, kSimMsgFieldKey, 0, "k1");
  SimMsgAdd(id, kSimMsgFieldKey, 0, "k2");
  EXPECT_STREQ("k1k2", SimMsgFind(id)->keys.text);
  SimMsgAdd(id, kSimMsgFieldText, 0, "one\n");
  SimMsgAdd(-id, kSimMsgFieldText, 0, "two\n");
  EXPECT_STREQ("two\n", SimMsgFind(id)->lines.text);

  // With schematic aliases a device is listed by its schematic name.
  aliasfixture::Build({{"U_G1", "G17", {}}});
  SimMsgAdd(id, kSimMsgFieldDevice, 0, "U_G1");
  SimMsgAdd(id, kSimMsgFieldDevice, 0, "U_G2");
  EXPECT_STREQ(" G17 U_G2", SimMsgFind(id)->devices.text);
  AliasFree();

  SimMsgAdd(id, kSimMsgFieldXStart, -4, nullptr);
  EXPECT_EQ(0.0, SimMsgFind(id)->xStart);
  SimMsgAdd(id, kSimMsgFieldKind, 33, nullptr);
  EXPECT_EQ(33, SimMsgFind(id)->kind);
  // An id that has no buffer is ignored.
  SimMsgAdd(id + 5, kSimMsgFieldText, 0, "lost");
  SimMsgAdd(id + 5, 99, 0, nullptr);
}

TEST_F(PsMsgTest, AnUnknownFieldCodeAbortsTheRun) {
  const int id = SimMsgCreate(1, nullptr, 5, nullptr);
  EXPECT_FALSE(Try([&] { SimMsgAdd(id, 2, 0, nullptr); }));
  EXPECT_TRUE(Has("Unknown MessageItem type, 2.")) << listing_;
}

TEST_F(PsMsgTest, PostingAMessageWithoutTextLinesAbortsTheRun) {
  const int id = SimMsgCreate(1, nullptr, 5, "U1");
  EXPECT_FALSE(Try([&] { Post_Message(id); }));
  EXPECT_TRUE(Has("Post_Message-NULL Message Buffer ID=1")) << listing_;
}

// Ids run 1..1022; the 1023rd message gets id 1 again in a buffer that none
// of the earlier messages used, and the old id 1 is no longer found.
TEST_F(PsMsgTest, IdsWrapWithoutReusingABufferThatWasInUse) {
  const int first = SimMsgCreate(1, nullptr, 5, nullptr);
  ASSERT_EQ(1, first);
  SimMsgBuffer* old = SimMsgFind(first);
  std::vector<SimMsgBuffer*> used{old};
  for (int i = 2; i <= kSimMsgMaxId; ++i) {
    const int id = SimMsgCreate(1, nullptr, 5, nullptr);
    ASSERT_EQ(i, id);
    SimMsgBuffer* b = SimMsgFind(id);
    if (std::find(used.begin(), used.end(), b) == used.end()) used.push_back(b);
    SimMsgRelease(id);
  }
  // Released buffers are reused: one for the held message, one for the rest.
  EXPECT_EQ(2u, used.size());
  const int wrapped = SimMsgCreate(1, nullptr, 5, nullptr);
  EXPECT_EQ(1, wrapped);
  SimMsgBuffer* fresh = SimMsgFind(wrapped);
  ASSERT_NE(nullptr, fresh);
  EXPECT_EQ(used.end(), std::find(used.begin(), used.end(), fresh));
  EXPECT_EQ(0, SimMsgFind(wrapped)->refId);
  EXPECT_NE(old, fresh);
}

TEST_F(PsMsgTest, APersistentMessageIsRetiredAndFreeAllStartsAfresh) {
  const int id = SimMsgCreate(32, nullptr, 100, "U1");
  SimMsgAdd(id, kSimMsgFieldText, 0, "stays\n");
  const SimMsgBuffer* kept = SimMsgFind(id);
  Post_Message(id);
  EXPECT_TRUE(Has("(SERIOUS):\nstays\n")) << listing_;
  EXPECT_EQ(nullptr, SimMsgFind(id)) << "a retired buffer is never found";
  EXPECT_STREQ("stays\n", kept->lines.text) << "it keeps its texts";
  // The retired buffer is never handed out again.
  for (int i = 0; i < 8; ++i) {
    const int other = SimMsgCreate(1, nullptr, 5, nullptr);
    EXPECT_NE(kept, SimMsgFind(other));
  }
  SimMsgFreeAll();
  EXPECT_EQ(0, gSimMsgCounts.posted);
  EXPECT_EQ(1, PostOne(1, "again\n")) << "ids start at 1 again";
  EXPECT_EQ(2, Count("SIMULATION ERRORS")) << "a new count gets a new title";
}

// --- the message chunks of the waveform data file --------------------------------------

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The keyword records of each message chunk in file order: from every
// "NUM=" on, the NUL-ended "KEY=value" records with keys of a message.
std::vector<std::vector<std::pair<std::string, std::string>>> MessageRecords(const std::string& b) {
  static const char* const keys[] = {"NUM", "REF", "CLS", "SVR", "TYP", "TTL", "DEV", "MSG",
                                     "NOD", "KEY", "XV",  "X0",  "X1",  "C0",  "C1"};
  std::vector<std::vector<std::pair<std::string, std::string>>> out;
  for (size_t at = b.find(std::string("NUM=")); at != std::string::npos; at = b.find("NUM=", at + 1)) {
    std::vector<std::pair<std::string, std::string>> records;
    size_t p = at;
    while (p < b.size()) {
      const size_t end = b.find('\0', p);
      const size_t eq = b.find('=', p);
      if (end == std::string::npos || eq == std::string::npos || eq > end) break;
      const std::string key = b.substr(p, eq - p);
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known) break;
      records.emplace_back(key, b.substr(eq + 1, end - eq - 1));
      p = end + 1;
    }
    out.push_back(records);
  }
  return out;
}

class PsMsgDataTest : public PsMsgTest {
 protected:
  void OpenData() {
    gOut.zovadSeen = 1;
    gOut.zovadAll = 1;
    PrbioSetDataPaths("m.dat", "m.dat");
    ASSERT_EQ(0, PrbioOpenDataFile());
    ASSERT_EQ(0, PrbioBeginSection(OUTPUT_TRANSIENT, 'A', 0, 0, 1));
  }
  std::string CloseData() {
    PrbioEndSection();
    PrbioCloseDataFile();
    gOut.zovadSeen = 0;
    gOut.zovadAll = 0;
    const std::string path = dir_.host("work/m.dat");
    const std::string check = path + ".check";
    const std::string command =
        std::string("python3 ") + KSTV_DATREAD + " --check '" + path + "' > '" + check + "' 2>&1";
    EXPECT_EQ(0, std::system(command.c_str())) << ReadBytes(check);
    return ReadBytes(path);
  }
  static std::map<std::string, std::string> AsMap(const std::vector<std::pair<std::string, std::string>>& r) {
    return std::map<std::string, std::string>(r.begin(), r.end());
  }
};

TEST_F(PsMsgDataTest, AMessageChunkHoldsTheKeywordRecordsInOrder) {
  OpenData();
  const int cause = PostOne(1, "cause\n");
  const int id = SimMsgCreate(28, nullptr, 100, "U1");
  SimMsgAdd(id, kSimMsgFieldText, 0, "  NET: N1\n");
  SimMsgAdd(id, kSimMsgFieldDevice, 0, "U2");
  SimMsgAdd(id, kSimMsgFieldNode, 0, "N1");
  SimMsgAdd(id, kSimMsgFieldNode, 0, "N2");
  SimMsgAdd(id, kSimMsgFieldKey, 0, "K");
  SimMsgAdd(id, kSimMsgFieldRefId, cause, nullptr);
  Post_Message(id);
  auto messages = MessageRecords(CloseData());
  ASSERT_EQ(2u, messages.size());

  std::vector<std::string> order;
  for (const auto& r : messages[1]) order.push_back(r.first);
  EXPECT_EQ((std::vector<std::string>{"NUM", "REF", "CLS", "SVR", "TYP", "TTL", "DEV", "MSG", "NOD", "KEY", "XV",
                                      "X0", "X1"}),
            order);
  auto m = AsMap(messages[1]);
  EXPECT_EQ("2", m["NUM"]);
  EXPECT_EQ("1", m["REF"]);
  EXPECT_EQ("1", m["CLS"]);
  EXPECT_EQ("2", m["SVR"]);
  EXPECT_EQ("28", m["TYP"]);
  EXPECT_EQ("NET DRIVE CONFLICT Hazard at time 100ns\n  Device: U1\n", m["TTL"]);
  EXPECT_EQ(" U1 U2", m["DEV"]);
  EXPECT_EQ("  NET: N1\n", m["MSG"]);
  EXPECT_EQ(" N1 N2", m["NOD"]);
  EXPECT_EQ("K", m["KEY"]);
  EXPECT_DOUBLE_EQ(1e-7, std::atof(m["XV"].c_str()));
  // The first message names no other and carries no REF record.
  EXPECT_EQ(0u, AsMap(messages[0]).count("REF"));
}

// A message the data file's size limit leaves no room for is not begun:
// the run ends with the limit's reason, as for a row, not with the
// writer's internal error, and the file keeps what it had, whole.
TEST_F(PsMsgDataTest, AMessagePastTheSizeLimitEndsTheRunWithTheLimitsReason) {
  OpenData();
  DatFile* f = PrbioDataFile();
  ASSERT_NE(nullptr, f);
  const DatPos limit = f->logicalLength + 100;  // below the room a message is begun with
  f->sizeLimit = limit;
  EXPECT_FALSE(Try([&] { PostOne(1, "no room\n"); }));
  EXPECT_TRUE(Has("would pass its size limit of " + std::to_string(limit) + " bytes")) << listing_;
  EXPECT_FALSE(Has("Cannot start Message")) << listing_;
  PrbioCloseDataFile();
  gOut.zovadSeen = 0;
  gOut.zovadAll = 0;
  const std::string path = dir_.host("work/m.dat");
  const std::string check = path + ".check";
  const std::string command =
      std::string("python3 ") + KSTV_DATREAD + " --check '" + path + "' > '" + check + "' 2>&1";
  EXPECT_EQ(0, std::system(command.c_str())) << ReadBytes(check);
  EXPECT_TRUE(MessageRecords(ReadBytes(path)).empty());
}

TEST_F(PsMsgDataTest, NoPrbMsgKeepsMessagesOutOfTheDataFile) {
  gOptions.noprbmsg = 1;
  OpenData();
  PostOne(1, "listed only\n");
  EXPECT_TRUE(MessageRecords(CloseData()).empty());
  EXPECT_TRUE(Has("listed only")) << listing_;
}

// The windows written (in seconds: ticks / 1e9) after the consistency
// rules, for a message at t = 100 ticks. Expected values follow the rules
// step by step; "-" = the record is absent.
TEST_F(PsMsgDataTest, WindowsAreMadeConsistentBeforeTheyAreWritten) {
  struct Case {
    const char* what;
    double x0, x1, c0, c1;               // as added; kSimMsgNotSet = not added
    const char *ex0, *ex1, *ec0, *ec1;   // expected records, in ns
  };
  const double u = kSimMsgNotSet;
  const Case cases[] = {
      // Never set: t/2 .. t, then the end grows by t - start.
      {"none", u, u, u, u, "50", "150", "-", "-"},
      // Ambiguity only: the x-axis takes it, its start is halved because it
      // meets the ambiguity start, its end grows because it meets the
      // ambiguity end: 80/2 = 40; 120 + (100 - 40) = 180.
      {"ambiguity", u, u, 80, 120, "40", "180", "80", "120"},
      // 1e15 counts as not set.
      {"ambiguity 1e15", 10, 300, 1e15, 1e15, "10", "300", "-", "-"},
      // Equal x-axis ends become t/2 and end + t/2.
      {"equal", 60, 60, u, u, "50", "110", "-", "-"},
      // A negative start is stored as 0; an end equal to t grows by t - 0.
      {"start -4", -4, 100, u, u, "0", "200", "-", "-"},
      // An ambiguity start before the x-axis start is dropped.
      {"early ambiguity", 90, 200, 50, 95, "90", "200", "-", "95"},
  };
  OpenData();
  for (const Case& c : cases) {
    const int id = SimMsgCreate(31, nullptr, 100, nullptr);
    SimMsgAdd(id, kSimMsgFieldText, 0, c.what);
    if (c.x0 != u) SimMsgAdd(id, kSimMsgFieldXStart, c.x0, nullptr);
    if (c.x1 != u) SimMsgAdd(id, kSimMsgFieldXEnd, c.x1, nullptr);
    if (c.c0 != u) SimMsgAdd(id, kSimMsgFieldAmbStart, c.c0, nullptr);
    if (c.c1 != u) SimMsgAdd(id, kSimMsgFieldAmbEnd, c.c1, nullptr);
    Post_Message(id);
  }
  auto messages = MessageRecords(CloseData());
  ASSERT_EQ(std::size(cases), messages.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    const Case& c = cases[i];
    auto m = AsMap(messages[i]);
    EXPECT_EQ(c.what, m["MSG"]);
    const char* expected[4] = {c.ex0, c.ex1, c.ec0, c.ec1};
    const char* keys[4] = {"X0", "X1", "C0", "C1"};
    for (int k = 0; k < 4; ++k) {
      if (std::string(expected[k]) == "-") {
        EXPECT_EQ(0u, m.count(keys[k])) << c.what << " " << keys[k];
      } else {
        ASSERT_EQ(1u, m.count(keys[k])) << c.what << " " << keys[k];
        EXPECT_NEAR(std::atof(expected[k]) * 1e-9, std::atof(m[keys[k]].c_str()), 1e-18)
            << c.what << " " << keys[k];
      }
    }
  }
}

}  // namespace messages_test
}  // namespace
