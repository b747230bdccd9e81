// The value readers on files from the simulator's writer: analog columns in
// pieces and several at once, complex values, subsections (DC sweep
// blocks), digital events and their times, names and messages; and the same
// file in the other byte order (made by swap_copy.py with Python's struct)
// reading identically. Expected values are the ones the test writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "simulator/datafile/data_request.h"
#include "simulator/datafile/tests/datfile_testutil.h"
#include "simulator/datafile/tests/reader_testutil.h"

using readtest::Req;

namespace {
namespace value_readers_test {

constexpr int kRows = 25;      // three "A" chunks of ten rows and a part
constexpr int kColumns = 37;   // rows of 148 bytes cross the cache blocks
constexpr int kEvents = 7;

double Value(int row, int column) { return row * 100 + column + 0.25; }  // exact in f32

// A mixed section with messages, a DC sweep in four blocks, an AC section.
void WriteFile(const std::string& path) {
  DatSetPageOptions(-1, -1);
  DatFile* f = DatOpen(path.c_str(), DAT_WRITE);
  ASSERT_NE(f, nullptr);
  dattest::Header tran("Transient Analysis", kColumns, 1, "Time");
  tran.h.dataType = 2;
  tran.h.digitalColumns = 2;
  ASSERT_EQ(0, dattest::BeginSection(f, tran));
  std::vector<std::vector<std::string>> names = {{"Time"}};
  for (int v = 1; v <= kColumns; ++v) names.push_back({"V(" + std::to_string(v) + ")"});
  names[2] = {"n2", "V(2)"};
  ASSERT_EQ(0, dattest::WriteNames(f, DAT_ANALOG_NAMES, names));
  ASSERT_EQ(0, dattest::WriteNames(f, DAT_DIGITAL_NAMES, {{"A"}, {"U1:Y", "B"}}));
  int events = 0;
  for (int r = 0; r < kRows; ++r) {
    std::vector<double> values;
    for (int v = 1; v <= kColumns; ++v) values.push_back(Value(r, v));
    ASSERT_EQ(0, dattest::WriteRow(f, r * 1e-6, values));
    if (r % 4 == 0) {
      ASSERT_EQ(0, dattest::WriteDigitalRow(f, r * 1e-6, {{1, 63, static_cast<std::uint8_t>(r % 5), 0},
                                                          {2, 0, 5, static_cast<std::int16_t>(r == 8 ? 9 : 0)}}));
      ++events;
    }
    if (r % 9 == 0) {
      const std::int16_t flag = 1;
      const double t = r * 1e-6;
      DatMessageRecord rec;
      rec.type = DAT_VALUE_REAL;
      rec.key = "Time";
      rec.value = &t;
      ASSERT_EQ(0, dattest::Req(f, DAT_MESSAGE, 1, &flag));
      ASSERT_EQ(0, dattest::Req(f, DAT_MESSAGE, 2, &rec));
      ASSERT_EQ(0, dattest::Req(f, DAT_MESSAGE, 3, nullptr));
    }
  }
  ASSERT_EQ(kEvents, events);
  ASSERT_EQ(0, dattest::EndSection(f, tran, kRows, kEvents));

  dattest::Header dc("DC Sweep", 2, 1, "V1");
  std::strcpy(dc.texts.outerName, "V2");
  ASSERT_EQ(0, dattest::BeginSection(f, dc));
  ASSERT_EQ(0, dattest::WriteNames(f, DAT_ANALOG_NAMES, {{"V1"}, {"a"}, {"b"}}));
  for (int blk = 0; blk < 4; ++blk) {
    double outer = 0.5 * blk;
    ASSERT_EQ(0, dattest::Req(f, DAT_BLOCK, 1, &outer));
    for (int r = 0; r < 13; ++r) ASSERT_EQ(0, dattest::WriteRow(f, r, {1.0 * blk, 2.0 * r}));
    DatBlockEnd end;
    end.analogRows = 13;
    ASSERT_EQ(0, dattest::Req(f, DAT_BLOCK, 2, &end));
  }
  ASSERT_EQ(0, dattest::EndSection(f, dc, 0, 0));

  dattest::Header ac("AC Sweep", 1, 2, "Frequency");
  ASSERT_EQ(0, dattest::BeginSection(f, ac));
  ASSERT_EQ(0, dattest::WriteNames(f, DAT_ANALOG_NAMES, {{"Frequency"}, {"V(out)"}}));
  for (int r = 0; r < 3; ++r) {
    double x = 10.0 * (r + 1), re = r + 0.5, im = -r - 0.75;
    DatSweepValue s;
    s.count = 1;
    s.value = &x;
    ASSERT_EQ(0, dattest::Req(f, DAT_ANALOG_SWEEP, 1, &s));
    DatAnalogValue v;
    v.type = 2;
    v.column = 1;
    v.re = &re;
    v.im = &im;
    ASSERT_EQ(0, dattest::Req(f, DAT_ANALOG_VALUE, 1, &v));
  }
  ASSERT_EQ(0, dattest::EndSection(f, ac, 3, 0));
  ASSERT_EQ(0, DatClose(f));
}

class ValueReaders : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  DataFile* f = nullptr;
  void SetUp() override {
    WriteFile(dir.host("work/w.dat"));
    f = DatOpen(dir.host("work/w.dat").c_str(), DAT_READ);
    ASSERT_NE(f, nullptr);
  }
  void TearDown() override {
    if (f) DatClose(f);
  }
};

TEST_F(ValueReaders, AnalogColumnsInPiecesAndTogether) {
  SectionHeader h;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
  EXPECT_EQ(8, h.revision);
  EXPECT_EQ(kColumns + 1, h.analogColumns);
  EXPECT_EQ(kRows, h.analogRows);
  EXPECT_EQ(kEvents, h.digitalRows);
  // Column 30 read backwards in pieces of 7 rows (each piece starts before
  // the memo of the previous one) and forwards across chunk ends.
  for (int first : {18, 11, 4, 0, 9, 19}) {
    double re[7];
    ColumnRecord c = readtest::Column(30, first, 7, re);
    ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 0, 0, &c));
    ASSERT_EQ(std::min(7, kRows - first), c.rowCount);
    for (int k = 0; k < c.rowCount; ++k) EXPECT_EQ(Value(first + k, 30), re[k]) << first + k;
  }
  // Three columns at once, and the sweep variable as column 0.
  double a[kRows], b[kRows], z[kRows], t[kRows];
  ColumnRecord list[] = {readtest::Column(1, 0, kRows, a), readtest::Column(kColumns, 0, kRows, b),
                         readtest::Column(0, 0, kRows, t), readtest::Column(17, 5, 3, z),
                         readtest::Column(-1, 0, 0, nullptr)};
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 4, 0, 0, list));
  for (int r = 0; r < kRows; ++r) {
    EXPECT_EQ(Value(r, 1), a[r]);
    EXPECT_EQ(Value(r, kColumns), b[r]);
    EXPECT_DOUBLE_EQ(r * 1e-6, t[r]);
  }
  EXPECT_EQ(Value(7, 17), z[2]);
  // Out of range: a column past the last, a negative first row.
  double x[1];
  ColumnRecord bad = readtest::Column(kColumns + 1, 0, 1, x);
  EXPECT_EQ(DATA_BAD, Req(f, DATA_ANALOG, 3, 0, 0, &bad));
  bad = readtest::Column(1, -1, 1, x);
  EXPECT_EQ(DATA_BAD, Req(f, DATA_ANALOG, 3, 0, 0, &bad));
  // Rows by sweep range (count 0) and the sweep ends of a piece.
  ColumnRecord range = readtest::Column(2, 0, 0, a);
  range.x1 = 12.5e-6;
  range.x2 = 3.5e-6;
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 0, 0, &range));
  EXPECT_EQ(4, range.firstRow);
  EXPECT_EQ(9, range.rowCount);
  EXPECT_EQ(Value(4, 2), a[0]);
  ColumnRecord ends = readtest::Column(0, 3, 10, nullptr);
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 2, 0, 0, &ends));
  EXPECT_DOUBLE_EQ(3e-6, ends.x1);
  EXPECT_DOUBLE_EQ(13e-6, ends.x2);
}

TEST_F(ValueReaders, SweepValuesStepByStepAndFromAnIndex) {
  std::vector<double> step;
  for (int k = 0; k < kRows; ++k) {
    double v = -1;
    SweepRecord s;
    s.values = &v;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SWEEP, 1, 0, 0, &s));
    step.push_back(v);
  }
  double from[5];
  SweepRecord s;
  s.first = 20;
  s.count = 5;
  s.values = from;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SWEEP, 2, 0, 0, &s));
  for (int k = 0; k < 5; ++k) EXPECT_EQ(step[20 + k], from[k]);
  // From inside the first "S" chunk across the ends of the next two in one
  // request: the values the steps gave.
  std::vector<double> across(kRows - 3, -1);
  s.first = 3;
  s.count = kRows - 3;
  s.values = across.data();
  ASSERT_EQ(DATA_OK, Req(f, DATA_SWEEP, 2, 0, 0, &s));
  EXPECT_EQ(std::vector<double>(step.begin() + 3, step.end()), across);
  s.values = from;
  s.count = 5;
  s.first = 21;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SWEEP, 2, 0, 0, &s));  // row 25 does not exist
  for (int k = 0; k < kRows; ++k) EXPECT_DOUBLE_EQ(k * 1e-6, step[k]);
}

TEST_F(ValueReaders, DigitalEventsTimesAndChanges) {
  // Event k was written at row 4k: node 1 at strength 63, level (4k) % 5;
  // node 2 high-impedance (level 5, strength 0), at event 2 with message 9.
  for (int k = 0; k < kEvents; ++k) {
    readtest::Event e(k);
    ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL, 2, 0, 0, &e.r)) << k;
    EXPECT_DOUBLE_EQ(4 * k * 1e-6, e.r.time);
    ASSERT_EQ(2, e.r.changeCount);
    EXPECT_EQ(1, e.nodes[0]);
    EXPECT_EQ(63, e.states[0]);
    EXPECT_EQ((4 * k) % 5, e.strengths[0]);
    EXPECT_EQ(2, e.nodes[1]);
    EXPECT_EQ(5, e.strengths[1]);
    EXPECT_EQ(k == 2 ? 9 : 0, e.extended[1]);
    double t = -1;
    SweepRecord s;
    s.first = k;
    s.values = &t;
    ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL_TIME, 2, 0, 0, &s));
    EXPECT_EQ(e.r.time, t);
  }
  readtest::Event e4(4), next(-1), past(kEvents);
  ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL, 2, 0, 0, &e4.r));
  ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL, 2, 0, 0, &next.r));
  EXPECT_DOUBLE_EQ(20e-6, next.r.time);  // event 5
  EXPECT_EQ(DATA_BAD, Req(f, DATA_DIGITAL, 2, 0, 0, &past.r));
  // One change at a time: both changes of event 0, then event 1's first.
  std::vector<int> nodes;
  for (int k = 0; k < 3; ++k) {
    readtest::Event one(0);
    ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL, 1, 0, 0, &one.r));
    nodes.push_back(one.nodes[0] * 10 + one.r.index);
  }
  EXPECT_EQ((std::vector<int>{10, 20, 11}), nodes);
  // A record too small for the event is refused, not overrun.
  readtest::Event small(0);
  small.r.capacity = 1;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_DIGITAL, 2, 0, 0, &small.r));
}

TEST_F(ValueReaders, NamesAndMessages) {
  NameRecord n;
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG_NAMES, 1, 0, 0, &n));
  EXPECT_EQ("Time", n.text);
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG_NAMES, 1, 0, 0, &n));
  EXPECT_EQ("V(1)", n.text);
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG_NAMES, 1, 0, 0, &n));
  EXPECT_EQ("n2", n.text);
  EXPECT_EQ(0, n.endOfEntry);
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG_NAMES, 1, 0, 0, &n));
  EXPECT_EQ("V(2)", n.text);
  EXPECT_EQ(1, n.endOfEntry);
  ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL_NAMES, 3, 0, 0, &n));
  EXPECT_EQ(std::string("A\0U1:Y;B\0", 9), n.text);
  ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL_NAMES, 2, 0, 0, &n));
  EXPECT_EQ(9, n.size);
  EXPECT_EQ(DATA_BAD, Req(f, DATA_DIGITAL_NAMES, 1, 1, 0, &n));  // the DC sweep has none

  // Messages at rows 0, 9 and 18.
  MessageRecord count;
  count.sections = {0, 1, 2};
  ASSERT_EQ(DATA_OK, Req(f, DATA_MESSAGE, 2, 0, 0, &count));
  EXPECT_EQ(3, count.index);
  MessageRecord m;
  m.index = 1;
  ASSERT_EQ(DATA_OK, Req(f, DATA_MESSAGE, 1, 0, 0, &m));
  EXPECT_EQ(std::string("Time=9e-06\0", 11), m.text);
  m.index = 3;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_MESSAGE, 1, 0, 0, &m));
}

TEST_F(ValueReaders, SubsectionsAndComplexSections) {
  SectionHeader h;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 1, 0, &h));
  EXPECT_STREQ("V2", h.secondaryName);
  SectionSummary s;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SUMMARY, 0, 1, 0, &s));
  EXPECT_EQ(4, s.subsections);
  for (int u = 0; u < 4; ++u) {
    SubsectionHeader sh;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SUBSECTION, 1, 1, u, &sh));
    EXPECT_EQ(0.5 * u, sh.value);
    EXPECT_EQ(13, sh.analogRows);
    double a[13], b[13];
    ColumnRecord list[] = {readtest::Column(1, 0, 13, a), readtest::Column(2, 0, 13, b),
                           readtest::Column(-1, 0, 0, nullptr)};
    ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 4, 1, u, list));
    for (int r = 0; r < 13; ++r) {
      EXPECT_EQ(1.0 * u, a[r]);
      EXPECT_EQ(2.0 * r, b[r]);
    }
    SubsectionRows rows;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SUBSECTION_ROWS, 0, 1, u, &rows));
    EXPECT_EQ(13, rows.analogRows);
  }
  SubsectionHeader none;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SUBSECTION, 1, 1, 4, &none));
  SubsectionRows rows;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SUBSECTION_ROWS, 0, 1, 4, &rows));

  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 2, 0, &h));
  EXPECT_EQ(2, h.valueWidth);
  double re[3], im[3];
  ColumnRecord c = readtest::Column(1, 0, 3, re, im);
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 2, 0, &c));
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(r + 0.5, re[r]);
    EXPECT_EQ(-r - 0.75, im[r]);
  }
}

TEST_F(ValueReaders, RequestsThatDoNotApply) {
  // Unknown kinds and sub-operations, a section index outside the table.
  const struct {
    int kind, sub, a;
  } cases[] = {{0, 1, 0}, {13, 1, 0}, {DATA_SECTION, 2, 0}, {DATA_SWEEP, 3, 0}, {DATA_ANALOG_NAMES, 4, 0},
               {DATA_SECTION, 1, 400}, {DATA_SECTION, 1, -1}, {DATA_SECTION, 1, 3}};
  for (const auto& c : cases) {
    SectionHeader h;
    NameRecord n;
    double v = 0;
    SweepRecord s;
    s.values = &v;
    void* data = c.kind == DATA_ANALOG_NAMES ? static_cast<void*>(&n)
                 : c.kind == DATA_SWEEP      ? static_cast<void*>(&s)
                                             : static_cast<void*>(&h);
    EXPECT_EQ(DATA_BAD, Req(f, c.kind, c.sub, c.a, 0, data)) << c.kind << "." << c.sub << " a " << c.a;
  }
  DataRequestBlock r;
  r.kind = DATA_SECTION;
  EXPECT_EQ(DATA_BAD, DataRequest(&r, nullptr));
}

// Everything the readers give for a file, as text.
std::string ReadAll(DataFile* f) {
  std::ostringstream out;
  out.precision(17);
  for (int s = 0;; ++s) {
    SectionHeader h;
    if (Req(f, DATA_SECTION, 1, s, 0, &h) != DATA_OK) break;
    out << "section " << s << " rev " << h.revision << " swap " << h.swap << " " << h.analysis << "\n";
    SectionSummary sum;
    Req(f, DATA_SUMMARY, 0, s, 0, &sum);
    const int parts = sum.subsections ? sum.subsections : 1;
    for (int u = 0; u < parts; ++u) {
      std::int32_t rows = h.analogRows, events = h.digitalRows;
      if (sum.subsections) {
        SubsectionHeader sh;
        Req(f, DATA_SUBSECTION, 1, s, u, &sh);
        rows = sh.analogRows;
        events = sh.digitalRows;
        out << "sub " << u << " " << sh.value << "\n";
      }
      for (int c = 0; c < h.analogColumns; ++c) {
        std::vector<double> re(static_cast<size_t>(rows) + 1), im(static_cast<size_t>(rows) + 1);
        ColumnRecord col = readtest::Column(c, 0, rows, re.data(), im.data());
        out << "col " << c << " " << Req(f, DATA_ANALOG, 3, s, u, &col) << ":";
        for (int r = 0; r < col.rowCount; ++r) out << " " << re[r] << "/" << (h.valueWidth == 2 ? im[r] : 0);
        out << "\n";
      }
      std::vector<double> sweep(static_cast<size_t>(rows) + 1);
      SweepRecord whole;
      whole.count = rows;
      whole.values = sweep.data();
      out << "sweep " << Req(f, DATA_SWEEP, 2, s, u, &whole) << ":";
      for (int r = 0; r < rows; ++r) out << " " << sweep[r];
      out << "\n";
      for (int k = 0; k < events; ++k) {
        readtest::Event e(k);
        out << "event " << Req(f, DATA_DIGITAL, 2, s, u, &e.r) << " " << e.r.time;
        for (int j = 0; j < e.r.changeCount; ++j)
          out << " " << e.nodes[j] << "=" << int(e.states[j]) << "/" << int(e.strengths[j]) << "/" << e.extended[j];
        out << "\n";
      }
    }
    NameRecord names;
    if (Req(f, DATA_ANALOG_NAMES, 3, s, 0, &names) == DATA_OK) out << "names " << names.text.size() << "\n";
  }
  return out.str();
}

TEST_F(ValueReaders, ASwappedCopyReadsIdentically) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  ASSERT_EQ(0, readtest::Python({readtest::Script("swap_copy.py"), dir.host("work/w.dat"), dir.host("work/s.dat")}));
  DataFile* swapped = DatOpen(dir.host("work/s.dat").c_str(), DAT_READ);
  ASSERT_NE(swapped, nullptr);
  const std::string plain = ReadAll(f);
  std::string other = ReadAll(swapped);
  DatClose(swapped);
  ASSERT_NE(std::string::npos, plain.find("section 2 rev 8 swap 0 AC Sweep"));
  ASSERT_NE(std::string::npos, other.find("section 2 rev 8 swap 1 AC Sweep"));
  for (size_t at; (at = other.find("swap 1")) != std::string::npos;) other.replace(at, 6, "swap 0");
  EXPECT_EQ(plain, other);
}

// A sweep that turns back (1, 5, 2, 3): the rows in a sweep range are the
// rows whose own sweep value lies in it, not the stretch from the first to
// the last of them. V(1) of row r is 10 r + 1; expected rows read off the
// sweep values.
TEST(ValueReadersRange, RowsInASweepRangeAreTheRowsWhoseValueLiesInIt) {
  kstv::testing::TestDir dir;
  const std::string path = dir.host("back.dat");
  DatSetPageOptions(-1, -1);
  DatFile* w = DatOpen(path.c_str(), DAT_WRITE);
  ASSERT_NE(w, nullptr);
  dattest::Header dc("DC Sweep", 1, 1, "V1");
  ASSERT_EQ(0, dattest::BeginSection(w, dc));
  ASSERT_EQ(0, dattest::WriteNames(w, DAT_ANALOG_NAMES, {{"V1"}, {"V(1)"}}));
  const double sweep[] = {1, 5, 2, 3};
  for (int r = 0; r < 4; ++r) ASSERT_EQ(0, dattest::WriteRow(w, sweep[r], {10.0 * r + 1}));
  ASSERT_EQ(0, dattest::EndSection(w, dc, 4, 0));
  ASSERT_EQ(0, DatClose(w));

  DataFile* f = DatOpen(path.c_str(), DAT_READ);
  ASSERT_NE(f, nullptr);
  const struct {
    double x1, x2;
    int first, count;
    std::vector<double> values;
  } cases[] = {
      {1, 2, 0, 2, {1, 21}},       // rows 0 and 2; row 1 (5) lies between them
      {2, 1, 0, 2, {1, 21}},       // the ends in either order
      {3, 5, 1, 2, {11, 31}},      // rows 1 and 3
      {4, 6, 1, 1, {11}},          // row 1 alone
      {1.5, 5, 1, 3, {11, 21, 31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << " .. " << c.x2);
    ColumnRecord count = readtest::Column(1, -1, -1, nullptr);
    count.x1 = c.x1;
    count.x2 = c.x2;
    ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 1, 0, 0, &count));
    EXPECT_EQ(c.first, count.firstRow);
    EXPECT_EQ(c.count, count.rowCount);
    double one[4] = {}, two[4] = {};
    ColumnRecord single = readtest::Column(1, 0, 0, one);
    single.x1 = c.x1;
    single.x2 = c.x2;
    ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 0, 0, &single));
    EXPECT_EQ(c.count, single.rowCount);
    EXPECT_EQ(c.values, std::vector<double>(one, one + single.rowCount));
    // The same through the list reader, beside a record of rows 0 .. 3.
    double all[4] = {};
    ColumnRecord list[] = {readtest::Column(1, 0, 0, two), readtest::Column(1, 0, 4, all),
                           readtest::Column(-1, 0, 0, nullptr)};
    list[0].x1 = c.x1;
    list[0].x2 = c.x2;
    ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 4, 0, 0, list));
    EXPECT_EQ(c.values, std::vector<double>(two, two + list[0].rowCount));
    EXPECT_EQ((std::vector<double>{1, 11, 21, 31}), std::vector<double>(all, all + 4));
  }
  DatClose(f);
}


// The bytes a reader's stream hands over, counted (the stream unbuffered,
// so each page the reader loads is one read of its own).
std::size_t gBytesRead = 0;
ssize_t CountedRead(void* c, char* buf, size_t size) {
  const size_t n = std::fread(buf, 1, size, static_cast<FILE*>(c));
  gBytesRead += n;
  return static_cast<ssize_t>(n);
}
ssize_t CountedWrite(void* c, const char* buf, size_t size) {
  return static_cast<ssize_t>(std::fwrite(buf, 1, size, static_cast<FILE*>(c)));
}
int CountedSeek(void* c, off64_t* offset, int whence) {
  FILE* real = static_cast<FILE*>(c);
  if (fseeko(real, *offset, whence) != 0) return -1;
  *offset = ftello(real);
  return 0;
}
int CountedClose(void* c) { return std::fclose(static_cast<FILE*>(c)); }
FILE* CountedOpen(const char* path, const char* mode, int) {
  FILE* real = std::fopen(path, mode);
  if (!real) return nullptr;
  FILE* f = fopencookie(real, mode, cookie_io_functions_t{CountedRead, CountedWrite, CountedSeek, CountedClose});
  if (f) setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

// A column of a long section read whole after its sweep values (the pages
// the sweep read last, at the section's end, stay in the reader's table):
// the walk along the "A" chunks loads each page of the file once, and the
// values are the ones written.
TEST(ValueReadersWalk, AColumnReadAfterItsSweepLoadsEachPageOnce) {
  kstv::testing::TestDir dir;
  const std::string path = dir.host("work/long.dat");
  constexpr int kLongRows = 3000;  // 300 "A" chunks between their "S" chunks
  {
    DatSetPageOptions(-1, -1);
    DatFile* w = DatOpen(path.c_str(), DAT_WRITE);
    ASSERT_NE(w, nullptr);
    dattest::Header tran("Transient Analysis", 1, 1, "Time");
    ASSERT_EQ(0, dattest::BeginSection(w, tran));
    ASSERT_EQ(0, dattest::WriteNames(w, DAT_ANALOG_NAMES, {{"Time"}, {"V(1)"}}));
    for (int r = 0; r < kLongRows; ++r) ASSERT_EQ(0, dattest::WriteRow(w, r * 1e-6, {Value(r, 1)}));
    ASSERT_EQ(0, dattest::EndSection(w, tran, kLongRows, 0));
    ASSERT_EQ(0, DatClose(w));
  }
  DatSetStreamHooks(DatStreamHooks{CountedOpen, nullptr});
  DataFile* r = DatOpen(path.c_str(), DAT_READ);
  ASSERT_NE(r, nullptr);
  const std::size_t fileBytes = static_cast<std::size_t>(r->logicalLength);
  ASSERT_GT(fileBytes, 10u * r->pageSize);
  std::vector<double> x(kLongRows), v(kLongRows, -1);
  SweepRecord s;
  s.count = kLongRows;
  s.values = x.data();
  EXPECT_EQ(DATA_OK, Req(r, DATA_SWEEP, 2, 0, 0, &s));
  gBytesRead = 0;
  ColumnRecord c = readtest::Column(1, 0, kLongRows, v.data());
  EXPECT_EQ(DATA_OK, Req(r, DATA_ANALOG, 3, 0, 0, &c));
  EXPECT_LE(gBytesRead, fileBytes);
  for (int k = 0; k < kLongRows; ++k) ASSERT_EQ(Value(k, 1), v[k]) << k;
  DatClose(r);
  DatSetStreamHooks(DatStreamHooks{});
}

}  // namespace value_readers_test
}  // namespace
