// Signal-name helpers. Every expected value below was worked out by hand
// from the notation: a part base[list] stands for base[i] for each index of
// each item in order, a range running from its first bound to its second.
#include "schematic/netlist/bus_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/filecodes.h"
#include "platform/kernel/strings.h"
#include "platform/window/testdriver.h"
#include "schematic/netlist/netlist_files.h"

namespace {

std::string Signal(const char* name, int n, int size = 100) {
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
  const char* got = GetSignalInName(name, n, buffer.data(), size);
  return got ? std::string(got) : std::string("<none>");
}

TEST(BusNames, CountsSignals) {
  struct Case {
    const char* name;
    int count;
  };
  const Case cases[] = {
      {nullptr, 0},        {"", 0},
      {"A", 1},            {"A,B", 2},
      {"D[7:0]", 8},       {"D[0-3,8]", 5},
      {"D[0..1],CLK", 3},  {"A[3]", 1},
      {"A[3", 1},          // unclosed, but no range mark: one signal by the shortcut
      {"A[3],B", 2},       {"A[200],B[200]", 2},  // each part has its own set of indexes
      {"A[1],A[1]", 2},    {"A[1.2]", 0},
      {"A[1-]", 0},        {"A[]", 0},
      {"A[],B", 1},        // empty brackets add nothing
      {"A[0:3", 0},        // a range without its closing bracket
      {"A[x:3]", 0},       {"D[4-11]", 8},
      {"A[0-3]", 4},       {"A[0:3]X", 0},  // text after the list
      {"A[0:99999999999]", 0},                // an index no int can count
      {"X[1000000:0]", 1000001},
      {"A,", 0},           {",A", 0},  // an empty part names no signal
      {"A,,B", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountSignalsInName(c.name), c.count) << (c.name ? c.name : "(null)");
  }
}

// Random well-formed names whose signals are all distinct: the count, the
// enumeration and the position lookup must agree with the list the
// generator wrote down while building the name.
TEST(BusNames, CountEnumerateAndFindAgreeOnGeneratedNames) {
  unsigned state = 12345;
  auto next = [&state](unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  const char* bases[] = {"CLK", "D", "addr", "Q_", "RESET", "x"};
  const char* marks[] = {"-", ":", ".."};
  for (int round = 0; round < 300; ++round) {
    std::string name;
    std::vector<std::string> expected;
    const unsigned parts = 1 + next(3);
    const unsigned first = next(6);
    for (unsigned p = 0; p < parts; ++p) {
      const std::string base = bases[(first + p) % 6];
      if (!name.empty()) name += ",";
      if (next(3) == 0) {  // a plain name
        name += base;
        expected.push_back(base);
        continue;
      }
      name += base + "[";
      long low = static_cast<long>(next(5));
      const unsigned items = 1 + next(3);
      for (unsigned i = 0; i < items; ++i) {
        if (i) name += ",";
        const long high = low + static_cast<long>(next(4));
        if (high == low && next(2)) {
          name += std::to_string(low);
          expected.push_back(base + "[" + std::to_string(low) + "]");
        } else if (next(2)) {  // upwards
          name += std::to_string(low) + marks[next(3)] + std::to_string(high);
          for (long k = low; k <= high; ++k) expected.push_back(base + "[" + std::to_string(k) + "]");
        } else {  // downwards
          name += std::to_string(high) + marks[next(3)] + std::to_string(low);
          for (long k = high; k >= low; --k) expected.push_back(base + "[" + std::to_string(k) + "]");
        }
        low = high + 1 + static_cast<long>(next(3));
      }
      name += "]";
    }
    SCOPED_TRACE(name);
    const int n = static_cast<int>(expected.size());
    // A name that stands for one signal is its own signal 0 (D[3:3] too).
    if (n == 1) expected[0] = name;
    ASSERT_EQ(CountSignalsInName(name.c_str()), n);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(Signal(name.c_str(), i), expected[static_cast<size_t>(i)]) << i;
      ASSERT_EQ(FindSignalInName(name.c_str(), expected[static_cast<size_t>(i)].c_str()), i) << i;
    }
    EXPECT_EQ(BusContainsAll(name.c_str(), expected.back().c_str()), 1);
  }
}

TEST(BusNames, RepeatedIndexWithinOnePartWarnsAndCountsZero) {
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(CountSignalsInName("A[1,1]"), 0);
  EXPECT_EQ(CountSignalsInName("A[0:3,2]"), 0);  // 2 lies inside the range
  EXPECT_EQ(CountSignalsInName("A[0:3],A[2]"), 5);
  const auto& log = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "Error|signal multiply specified in name: A[1,1]");
  EXPECT_EQ(log[1], "Error|signal multiply specified in name: A[0:3,2]");
}

TEST(BusNames, EnumeratesSignalsInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> signals;
  };
  const Case cases[] = {
      {"CLK", {"CLK"}},
      {"A[3", {"A[3"}},
      {"D[7:0]", {"D[7]", "D[6]", "D[5]", "D[4]", "D[3]", "D[2]", "D[1]", "D[0]"}},
      {"D[0-3,8]", {"D[0]", "D[1]", "D[2]", "D[3]", "D[8]"}},
      {"D[0..1],CLK", {"D[0]", "D[1]", "CLK"}},
      {"CLK,A[2:1],B", {"CLK", "A[2]", "A[1]", "B"}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.signals.size());
    for (int i = 0; i < n; ++i) EXPECT_EQ(Signal(c.name, i), c.signals[i]) << c.name << " " << i;
    EXPECT_EQ(Signal(c.name, n), "<none>") << c.name;
    EXPECT_EQ(Signal(c.name, -1), "<none>") << c.name;
  }
  EXPECT_EQ(Signal("A[1-]", 0), "<none>");
  EXPECT_EQ(Signal("", 0), "<none>");
}

TEST(BusNames, SignalThatDoesNotFitWarnsAndGivesNone) {
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(Signal("DATA[10:12]", 1, 8), "<none>");  // "DATA[11]" needs 9 bytes
  EXPECT_EQ(Signal("DATA[10:12]", 1, 9), "DATA[11]");
  EXPECT_EQ(Signal("LONGNAME", 0, 8), "<none>");
  const auto& log = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "Error|Name too long: DATA[11");
  EXPECT_EQ(log[1], "Error|Name too long: LONGNAM");
}

TEST(BusNames, FindsSignalPositions) {
  struct Case {
    const char* bus;
    const char* signal;
    int position;
  };
  const Case cases[] = {
      {"D[7:0]", "D3", 4},      {"D[7:0]", "D[3]", 4},   {"d[7:0]", "D7", 0},
      {"D[7:0]", "D8", -1},     {"D[0-3,8]", "D8", 4},   {"D[0..1],CLK", "clk", 2},
      {"CLK,A[2:1],B", "B", 3}, {"CLK,A[2:1],B", "A1", 2},
      {"A,B", "A[0:1]", -1},    // the signal stands for two
      {"CLK", "clk", 0},        {"D3", "D[3]", 0},       {"CLK", "CLKA", -1},
      {"12", "12", 0},          {"X[0:3],12", "12", 4},  // digits only: no index
      {"D[0:3]", "D", -1},      {"D[0:3", "D1", -1},     {"", "A", -1},
      {"A", "", -1},            {nullptr, "A", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindSignalInName(c.bus, c.signal), c.position)
        << (c.bus ? c.bus : "(null)") << " / " << c.signal;
  }
}

TEST(BusNames, BusContainsAllSignalsOfAnother) {
  struct Case {
    const char* bus;
    const char* other;
    int contains;
  };
  const Case cases[] = {
      {"D[0:7]", "D[0:3]", 1},   {"D[0:7]", "d[7:4]", 1},  {"D[0:7]", "D[6:9]", 0},
      {"D[0:3]", "D[0:7]", 0},   {"D[0:7]", "D3", 1},      {"A,B,C", "C,A", 1},
      {"A[0:3]", "B[0:3]", 0},   {"", "A", 0},             {"A", nullptr, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BusContainsAll(c.bus, c.other), c.contains)
        << c.bus << " / " << (c.other ? c.other : "(null)");
  }
}

TEST(BusNames, ComparesSingleSignalNames) {
  EXPECT_EQ(CompareSignalNames("a[12]", "A12"), 0);
  EXPECT_EQ(CompareSignalNames("A12", "a[12]"), 0);
  EXPECT_EQ(CompareSignalNames("A[x]", "a[X]"), 0);  // compared as texts
  EXPECT_NE(CompareSignalNames("A[x]", "A[y]"), 0);
  EXPECT_NE(CompareSignalNames("Ax", "A[x]"), 0);    // only the second is not digits
  EXPECT_NE(CompareSignalNames("A1", "A[2]"), 0);

  char base[8];
  EXPECT_STREQ(CopyBaseName("D[0:7]", base, 7), "D");
  EXPECT_STREQ(CopyBaseName("LONGNAME[1]", base, 4), "LONG");  // four characters and the end
  EXPECT_EQ(CopyBaseName(nullptr, base, 4), nullptr);
}

TEST(BusNames, ChecksNetNames) {
  struct Case {
    const char* name;
    int result;
  };
  const Case cases[] = {
      {"A\\B\\", 0},       {"A\\B", 1210},  {"A]B[", 1209},     {"A[0:3", 1209},
      {"D[0:7]", 0},       {"A B", 1208},   {"A\tB[", 1208},   {"A[[1]]", 0},
      {"A[1]]", 1209},     {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckNetName(c.name), c.result) << c.name;
}

TEST(BusNames, GlobalPinNames) {
  EXPECT_TRUE(IsStarName("*CLK"));
  EXPECT_FALSE(IsStarName("CLK"));
  EXPECT_FALSE(IsStarNameSafe(nullptr));
  EXPECT_TRUE(IsStarNameSafe("*A"));

  struct Case {
    const char* pattern;
    int count;
    const char* name;
  };
  const Case cases[] = {
      {"*CLK", 0, "CLK0"}, {"*D4", 0, "D4"}, {"*A", 0, "A0"},
      {"*N", 3, "N3"},     {"*R9", 2, "R11"}, {"CLK", 0, nullptr},
  };
  for (const Case& c : cases) {
    char buffer[32];
    const char* got = MakeIndexedName(c.pattern, c.count, buffer, sizeof buffer);
    if (c.name == nullptr) {
      EXPECT_EQ(got, nullptr) << c.pattern;
    } else {
      ASSERT_NE(got, nullptr) << c.pattern;
      EXPECT_STREQ(got, c.name) << c.pattern;
    }
  }
  char small[4];
  EXPECT_EQ(MakeIndexedName("*R99", 1, small, sizeof small), nullptr);  // R100 needs 5 bytes
  EXPECT_STREQ(MakeIndexedName("*R98", 1, small, sizeof small), "R99");
  // The widths a global pin takes: *D4 meeting eight signals stands for
  // D[4-11], *A meeting four for A[0-3]; both read back as those signals.
  EXPECT_EQ(CountSignalsInName("D[4-11]"), 8);
  EXPECT_EQ(Signal("D[4-11]", 7), "D[11]");
  EXPECT_EQ(FindSignalInName("A[0-3]", "A3"), 3);
}

TEST(BusNames, SymbolAndFileNameTests) {
  EXPECT_EQ(CheckSymbolName(""), 1213);
  EXPECT_EQ(CheckSymbolName(nullptr), 1213);
  EXPECT_EQ(CheckSymbolName("74LS 00"), 1212);
  EXPECT_EQ(CheckSymbolName("74LS00"), 0);
  struct Case {
    const char* name;
    bool schematic;
    bool xnf;
  };
  const Case cases[] = {
      {"top", true, false},        {"TOP.SCH", true, false},   {"c:\\d.x\\top", true, false},
      {"top.slb", false, false},   {"*top.sch", false, false}, {"", false, false},
      {"core.xnf", false, true},   {"core.XFF", false, true},  {"core.xtf", false, true},
      {"*core.xnf", false, false}, {"core.xnfx", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSchematicFileName(c.name), c.schematic) << c.name;
    EXPECT_EQ(IsXnfFileName(c.name), c.xnf) << c.name;
  }
  EXPECT_FALSE(IsSchematicFileName(nullptr));
  EXPECT_FALSE(IsXnfFileName(nullptr));
}

TEST(BusNames, IdentifiersAndDesignatorTemplates) {
  char buffer[16];
  EXPECT_STREQ(MakeIdentifier("U1:A-B", buffer, sizeof buffer), "U1_A_B");
  EXPECT_STREQ(MakeIdentifier("NAME_LONGER_THAN_IT_FITS", buffer, 5), "NAME");
  EXPECT_EQ(MakeIdentifier("", buffer, sizeof buffer), nullptr);
  EXPECT_EQ(MakeIdentifier(nullptr, buffer, sizeof buffer), nullptr);

  struct Case {
    const char* prefix;
    const char* templ;
    const char* refdes;
    int size;
    const char* result;
  };
  const Case cases[] = {
      {"X", "^_@REFDES", "U1", 32, "X_U1"},
      {"X", "@refdes.^", "U1", 32, "U1.X"},
      {"X", "A@B@RefDesC rest", "R7", 32, "ABR7C"},  // a lone '@' is dropped, white space ends it
      {"X", "^@REFDES", "U12", 4, "XU1"},             // cut to the buffer
      {"X", nullptr, "U1", 32, "??"},
      {"X", "^", nullptr, 32, "??"},
  };
  for (const Case& c : cases) {
    char out[32];
    EXPECT_STREQ(ExpandRefdesTemplate(c.prefix, c.templ, c.refdes, out, c.size), c.result)
        << (c.templ ? c.templ : "(null)");
  }
}

// Inches are kept in hundredths, millimetres in quarter millimetres (a
// hundredth of a millimetre times 25); each expected value is the text's
// number converted by hand.
TEST(BusNames, SizesInHundredthsAndQuarterMillimetres) {
  struct Case {
    const char* text;
    char unit;
    int value;
    int code;
  };
  const Case cases[] = {
      {"1.5", 'i', 150, 0},     {"1.255", 'i', 125, 1206}, {"1.30", 'm', 5, 1207},
      {"1.25", 'm', 5, 0},      {"10", 'm', 40, 0},        {"-0.5", 'i', -50, 0},
      {"-2.75", 'm', -11, 0},   {"0.125", 'm', 0, 1207},   {"3.07", 'i', 307, 0},
      {"12", 'i', 1200, 0},     {"1.25", 'i', 125, 0},     {" 2.5 ", 'i', 250, 0},
      {".5", 'i', 50, 0},       {"21474836.47", 'i', 2147483647, 0},
      // Not one decimal number, or none that fits: 13006 "Improper number",
      // the value left as it was (-999).
      {"", 'i', -999, 13006},   {"   ", 'i', -999, 13006},  {"1e99", 'i', -999, 13006},
      {"12abc", 'i', -999, 13006}, {"12abc", 'm', -999, 13006}, {"-", 'i', -999, 13006},
      {".", 'i', -999, 13006},  {"1.2.3", 'i', -999, 13006}, {"1,5", 'i', -999, 13006},
      {"21474836.48", 'i', -999, 13006}, {"99999999999999999999", 'm', -999, 13006},
  };
  for (const Case& c : cases) {
    int value = -999;
    EXPECT_EQ(ParseHundredths(c.text, c.unit, &value), c.code) << c.text << " " << c.unit;
    EXPECT_EQ(value, c.value) << c.text << " " << c.unit;
  }
  char text[16];
  EXPECT_STREQ(FormatHundredths(150, 'i', text), "01.50");
  EXPECT_STREQ(FormatHundredths(-150, 'i', text), "-01.50");
  EXPECT_STREQ(FormatHundredths(5, 'm', text), "01.25");

  int x = 150, y = 25;
  ScaleByUnits(5, 'i', &x, &y);  // times 10 over 5
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 50);
  x = 3, y = 4;
  ScaleByUnits(10, 'm', &x, &y);  // times 40 over 10
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 16);
  ScaleByUnits(0, 'm', &x, &y);  // no scale: unchanged, no division by it
  EXPECT_EQ(x, 12);
  x = 12, y = 16;
  UnitsToDevice(10, 'm', &x, &y);  // times 10 times 25 over 10
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 400);
  x = 150, y = 70;
  UnitsToDevice(20, 'i', &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 140);
  UnitsToDevice(10, 'i', &x, &y);  // scale 10 keeps inches as they are
  EXPECT_EQ(x, 300);
}

TEST(BusNames, DialogMessages) {
  // 1404 "Incorrect number format " is the file layer's text.
  RegisterDefaultStringTable(kFileCodeStrings, kFileCodeStringCount);
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(WarnRequiredField("&Print Step:", nullptr), 1);
  EXPECT_EQ(WarnRequiredField("Start &Value: (V)", nullptr), 1);  // cut at the last ':'
  kstv::testdriver::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(ConfirmLeaveDialog(1404, "abc", nullptr), 0);
  kstv::testdriver::QueueMessageBoxAnswer(IDNO);
  EXPECT_NE(ConfirmLeaveDialog(1404, nullptr, nullptr), 0);
  kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_NE(ConfirmLeaveDialog(1404, "x", nullptr), 0);
  const auto& log = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_NE(log[0].find("|Warning: data is required for field 'Print Step'."), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("|Warning: data is required for field 'Start Value'."), std::string::npos) << log[1];
  EXPECT_NE(log[2].find("|Incorrect number format  'abc'. Continue exiting dialog?"), std::string::npos) << log[2];
  EXPECT_NE(log[3].find("|Incorrect number format  ' '. Continue exiting dialog?"), std::string::npos) << log[3];
}

// The parts of a name are read left to right: a repeat met before a fault
// still warns (the count is 0 either way); a fault met first ends the
// reading silently. An index counts once its item ends at ',' or ']', and a
// part with '[' but no ']' is malformed before its list is read.
TEST(BusNames, ARepeatBeforeAMalformedPartStillWarns) {
  struct Case {
    const char* name;
    bool warns;
  };
  const Case cases[] = {
      {"A[1,1],B[", true},  {"A[1,1],B[x]", true}, {"A[1,1,x]", true},
      {"B[x],A[1,1]", false}, {"A[1,1x]", false},  {"A[1,1,x", false},
  };
  for (const Case& c : cases) {
    kstv::testdriver::ClearMessageBoxLog();
    EXPECT_EQ(CountSignalsInName(c.name), 0) << c.name;
    const auto& log = kstv::testdriver::MessageBoxLog();
    if (c.warns) {
      ASSERT_EQ(log.size(), 1u) << c.name;
      EXPECT_EQ(log[0], std::string("Error|signal multiply specified in name: ") + c.name);
    } else {
      EXPECT_TRUE(log.empty()) << c.name;
    }
  }
}

}  // namespace
