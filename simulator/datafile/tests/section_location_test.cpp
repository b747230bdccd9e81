// The reading side on files of every layout: markers and byte order, hex
// record values, fixed-order files of revisions 3 and 6 and a tagged file of
// revision 7 (all written by make_fixtures.py from the published field
// tables, with values exact in f32), truncated and malformed files, and the
// refresh of a file that grows or disappears.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "simulator/datafile/data_request.h"
#include "simulator/datafile/tests/datfile_testutil.h"
#include "simulator/datafile/tests/reader_testutil.h"

using readtest::Req;

namespace {
namespace section_location_test {

class ReaderFixtures : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  void SetUp() override {
    DatSetPageOptions(-1, -1);
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
    std::string out;
    ASSERT_EQ(0, readtest::Python({readtest::Script("make_fixtures.py"), dir.host("work")}, &out));
    cut = std::stoi(out.substr(out.find(' ') + 1));
  }
  DataFile* Open(const std::string& name) {
    DataFile* f = DatOpen(dir.host("work/" + name).c_str(), DAT_READ | 0x8000);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  int cut = 0;  // length of rev3_cut.dat
};

std::vector<std::pair<std::string, int>> AllNames(DataFile* f, int kind, int section, int count) {
  std::vector<std::pair<std::string, int>> out;
  for (int k = 0; k < count; ++k) {
    NameRecord r;
    if (Req(f, kind, 1, section, 0, &r) != DATA_OK) break;
    out.emplace_back(r.text, r.endOfEntry);
  }
  return out;
}

std::vector<double> ColumnValues(DataFile* f, int section, int column, int count) {
  std::vector<double> re(static_cast<size_t>(count), -99);
  ColumnRecord c = readtest::Column(column, 0, count, re.data());
  EXPECT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, section, 0, &c)) << "column " << column;
  re.resize(static_cast<size_t>(c.rowCount));
  return re;
}

TEST_F(ReaderFixtures, FirstMarkerGivesRevisionAndByteOrder) {
  // The first bytes of a file and what request kind 10 reports (the layout's
  // marker table).
  const struct {
    std::string bytes;
    int revision, swap;
  } cases[] = {
      {"#H\r\nSOURCE=", 100, 0},
      {std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF8", 8), 8, 0},
      {std::string("\xFF\xFF\xFF\xFF\xF8\xFF\xFF\xFF", 8), 8, 1},
      {std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF3", 8), 3, 0},
      {std::string("\xFF\xFF\xFF\xFF\xF6\xFF\xFF\xFF", 8), 6, 1},
      {std::string(8, '\xFF'), 1, 0},
      {std::string(8, '\xFE'), 2, 0},
      {"ABCDEFGH", 99, 0},
      // Revisions the reader does not know: a later one keeps its number
      // (in either byte order), the nibbles 0-2 name none.
      {std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF9", 8), 9, 0},
      {std::string("\xFF\xFF\xFF\xFF\xFE\xFF\xFF\xFF", 8), 14, 0},
      {std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF2", 8), 0, 0},
  };
  for (const auto& c : cases) {
    dir.write("work/m.dat", c.bytes + std::string(16, '\0'));
    DataFile* f = Open("m.dat");
    ASSERT_NE(f, nullptr);
    MarkerInfo info;
    EXPECT_EQ(DATA_OK, Req(f, DATA_FIRST_MARKER, 0, 0, 0, &info));
    EXPECT_EQ(c.revision, info.revision) << c.bytes;
    EXPECT_EQ(c.swap, info.swap) << c.bytes;
    EXPECT_EQ(DATA_BAD, Req(f, DATA_FIRST_MARKER, 0, 1, 0, &info));
    DatClose(f);
  }
}

TEST(HexValues, RecordTextsGiveTheirValue) {
  // Worked by hand: 8 digits are the unsigned 32-bit value, as the writer
  // writes positions in files of up to 4 GiB.
  const struct {
    const char* text;
    DatPos value;
  } cases[] = {
      {"0x80000000", 2147483648LL}, {"1F", 31},         {"FFFFFFFF", 4294967295LL}, {"0x0000008B", 139},
      {"junk0X1f", 31},             {"0x7FFFFFFF", INT_MAX}, {"1 2", 0x12},     {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, ParseHexValue(c.text)) << c.text;
}

TEST_F(ReaderFixtures, Revision3SectionsAreFoundByTheirRows) {
  DataFile* f = Open("rev3.dat");
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  std::int16_t status = -5;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h, &status));
  EXPECT_EQ(0, status);
  EXPECT_EQ(3, h.revision);
  EXPECT_STREQ("RC fixture", h.circuit);
  EXPECT_STREQ("sub", h.subtitle);  // white space around it removed
  EXPECT_STREQ("Transient Analysis", h.analysis);
  EXPECT_EQ(27.0, h.temperature);
  EXPECT_EQ(1234, h.programId);
  EXPECT_EQ(3, h.analogColumns);
  EXPECT_EQ(4, h.analogRows);  // counted up to the next marker
  EXPECT_EQ((std::vector<double>{0, 0.25, 0.5, 0.75}), ColumnValues(f, 0, 0, 4));
  EXPECT_EQ((std::vector<double>{-1, -2, -3, -4}), ColumnValues(f, 0, 2, 10));
  // The names: the third column's entry has two names, and the cursor
  // starts again after the last.
  const std::vector<std::pair<std::string, int>> names = {{"Time", 1}, {"V(1)", 1}, {"n2", 0}, {"V(2)", 1},
                                                          {"Time", 1}};
  EXPECT_EQ(names, AllNames(f, DATA_ANALOG_NAMES, 0, 5));
  NameRecord none;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_DIGITAL_NAMES, 1, 0, 0, &none));

  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 1, 0, &h));
  EXPECT_STREQ("second", h.circuit);
  EXPECT_EQ(2, h.analogRows);
  EXPECT_EQ((std::vector<double>{10, 11}), ColumnValues(f, 1, 1, 2));
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 2, 0, &h));
  SectionSummary s;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SUMMARY, 0, 1, 0, &s));
  EXPECT_EQ(3, s.revision);
  EXPECT_EQ(2, s.analogRows);
  SubsectionRows rows;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SUBSECTION_ROWS, 0, 1, 0, &rows));  // b not below the count 0
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 400, 0, &h));
  MessageRecord m;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_MESSAGE, 1, 0, 0, &m));  // no messages before revision 7
  DatClose(f);
}

TEST_F(ReaderFixtures, Revision3CutInsideItsNamesGivesStatus30AndThePlace) {
  DataFile* f = Open("rev3_cut.dat");
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  std::int16_t status = 0;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 0, 0, &h, &status));
  EXPECT_EQ(30, status);
  EXPECT_EQ(2, h.badColumn);
  EXPECT_EQ(cut, f->position);  // the byte where the file ends
  DatClose(f);
}

TEST_F(ReaderFixtures, Revision6RowsInterleavedWithDigitalBlocks) {
  DataFile* f = Open("rev6.dat");
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
  EXPECT_EQ(6, h.revision);
  EXPECT_EQ(2, h.datatype);
  EXPECT_EQ(2, h.analogColumns);
  EXPECT_EQ(2, h.digitalColumns);
  EXPECT_EQ(3, h.analogRows);
  EXPECT_EQ(2, h.digitalRows);
  EXPECT_EQ(-40.0, h.temperature);
  EXPECT_STREQ("6.0", h.revisionText);
  // 1.1 counts the analog rows only; 3.1 steps over the digital blocks.
  ColumnRecord range = readtest::Column(1, 0, 0, nullptr);
  range.x1 = 1.0;
  range.x2 = 0.1;
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 1, 0, 0, &range));
  EXPECT_EQ(1, range.firstRow);
  EXPECT_EQ(2, range.rowCount);
  std::vector<double> steps;
  for (int k = 0; k < 3; ++k) {
    double v = -1;
    SweepRecord s;
    s.values = &v;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SWEEP, 1, 0, 0, &s));
    steps.push_back(v);
  }
  EXPECT_EQ((std::vector<double>{0, 0.125, 0.25}), steps);
  EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5}), ColumnValues(f, 0, 1, 3));
  // Event 0: '1' at strength 3, and a change whose flag (0x5D) marks an
  // extended value 5 at strength 5 (state then 0). Index -1 goes on with 1.
  readtest::Event e0(0);
  ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL, 2, 0, 0, &e0.r));
  EXPECT_EQ(0.0625, e0.r.time);
  ASSERT_EQ(2, e0.r.changeCount);
  EXPECT_EQ(1, e0.nodes[0]);
  EXPECT_EQ('1', e0.states[0]);
  EXPECT_EQ(3, e0.strengths[0]);
  EXPECT_EQ(0, e0.extended[0]);
  EXPECT_EQ(2, e0.nodes[1]);
  EXPECT_EQ(0, e0.states[1]);
  EXPECT_EQ(5, e0.strengths[1]);
  EXPECT_EQ(5, e0.extended[1]);
  readtest::Event next(-1);
  ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL, 2, 0, 0, &next.r));
  EXPECT_EQ(0.1875, next.r.time);
  ASSERT_EQ(1, next.r.changeCount);
  EXPECT_EQ('0', next.states[0]);
  EXPECT_EQ(4, next.strengths[0]);
  const std::vector<std::pair<std::string, int>> digital = {{"A", 1}, {"B", 0}, {"Bx", 1}};
  EXPECT_EQ(digital, AllNames(f, DATA_DIGITAL_NAMES, 0, 3));
  // The next section lies where the next-section location says.
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 1, 0, &h));
  EXPECT_STREQ("second", h.circuit);
  EXPECT_EQ((std::vector<double>{7.5, 8.5, 9.5}), ColumnValues(f, 1, 1, 3));
  DatClose(f);
}

TEST_F(ReaderFixtures, Revisions4And5SubsectionsOfASecondarySweep) {
  // Both files: a section with subsections at V2 = 0.5 (2 rows) and 1.5
  // (3 rows), then a plain section of 2 rows. Revision 4 counts the rows up
  // to the next marker, revision 5 reads their count.
  for (const char* name : {"rev4.dat", "rev5.dat"}) {
    SCOPED_TRACE(name);
    DataFile* f = Open(name);
    ASSERT_NE(f, nullptr);
    SectionHeader h;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
    EXPECT_STREQ("V2", h.secondaryName);
    SectionSummary sum;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SUMMARY, 0, 0, 0, &sum));
    EXPECT_EQ(2, sum.subsections);
    const struct {
      double value;
      std::vector<double> sweep, b;
    } subs[] = {{0.5, {0, 1}, {2, 4}}, {1.5, {0, 1, 2}, {6, 8, 10}}};
    for (int u = 0; u < 2; ++u) {
      SubsectionHeader sh;
      ASSERT_EQ(DATA_OK, Req(f, DATA_SUBSECTION, 1, 0, u, &sh));
      EXPECT_EQ(subs[u].value, sh.value);
      EXPECT_EQ(static_cast<int>(subs[u].sweep.size()), sh.analogRows);
      std::vector<double> sweep(4), b(4);
      ColumnRecord c0 = readtest::Column(0, 0, 4, sweep.data()), c2 = readtest::Column(2, 0, 4, b.data());
      ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 0, u, &c0));
      ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 0, u, &c2));
      sweep.resize(static_cast<size_t>(c0.rowCount));
      b.resize(static_cast<size_t>(c2.rowCount));
      EXPECT_EQ(subs[u].sweep, sweep);
      EXPECT_EQ(subs[u].b, b);
    }
    SubsectionHeader none;
    EXPECT_EQ(DATA_BAD, Req(f, DATA_SUBSECTION, 1, 0, 2, &none));
    ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 1, 0, &h));
    EXPECT_EQ(2, h.analogRows);
    EXPECT_EQ((std::vector<double>{11, 13}), ColumnValues(f, 1, 1, 5));
    DatClose(f);
  }
}

TEST_F(ReaderFixtures, Revision7HeaderWithALongCommentAndF32Sweeps) {
  DataFile* f = Open("rev7.dat");
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
  EXPECT_EQ(7, h.revision);
  EXPECT_EQ(2, h.analogColumns);  // records after the 500-character comment
  EXPECT_EQ(3, h.analogRows);
  EXPECT_STREQ("rev7", h.circuit);
  EXPECT_EQ((std::vector<double>{0, 0.5, 1}), ColumnValues(f, 0, 0, 3));
  EXPECT_EQ((std::vector<double>{4, 5, 6}), ColumnValues(f, 0, 1, 3));
  NameRecord size;
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG_NAMES, 2, 0, 0, &size));
  EXPECT_EQ(12, size.size);  // "Time\0V(out)\0"
  DatClose(f);

  // The same section declared digital has no analog names to give.
  {
    std::string bytes = dir.read("work/rev7.dat");
    bytes.replace(bytes.find("DataType=0"), 10, "DataType=1");
    dir.write("work/digital.dat", bytes);
    DataFile* d = Open("digital.dat");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(DATA_OK, Req(d, DATA_SECTION, 1, 0, 0, &h));
    NameRecord n;
    EXPECT_EQ(DATA_BAD, Req(d, DATA_ANALOG_NAMES, 1, 0, 0, &n));
    DatClose(d);
  }

  // Header values the rows could not be read with are a format error; a
  // flag or value width outside its set (a value past 16 bits included)
  // names its "must be" status (10 all-columns, 12 real/complex), and a
  // datatype outside 0-2 the datatype's status 13, as in the fixed
  // revisions. So does a count that
  // cannot be one, with its fixed field's status: 17 analog rows, 18
  // column count, 23 digital rows, 24 digital columns (negative, or past
  // the 16 bits of a column count), and 20 a sweep mode past 16 bits. A
  // record with no '=' ends the read with no status. Each record is
  // replaced by one as long (blanks after a value are no part of it), so
  // that the chunk's words stay right: the 27 bytes of the analysis record
  // give room for a record of any key, read after the AnaCols=2 record.
  const std::string good = dir.read("work/rev7.dat");
  const char* const analysis = "Analysis=Transient Analysis";
  const auto padded = [](const char* record) { return (std::string(record) + std::string(27, ' ')).substr(0, 27); };
  const std::string negativeColumns = padded("AnaCols=-2"), wideColumns = padded("AnaCols=40000"),
                    negativeDigital = padded("DigCols=-1"), wideDigital = padded("DigCols=99999"),
                    negativeDigitalRows = padded("DigRows=0xFFFFFFFF"), wideSweepMode = padded("SweepMode=70000"),
                    wideAllColumns = padded("AllCol=70000"), wideComplex = padded("Complex=65538");
  const struct {
    const char *from, *to;
    int status;
  } bad[] = {{"Complex=1", "Complex=3", 12}, {"DataType=0", "DataType=7", 13}, {"DataType=0", "DataType=3", 13}, {"Complex=1", "Complex=0", 12},
             {"AnaRows=0x00000003", "AnaRows=0xF0000003", 17}, {"Temp=27", "Temp 27", 0},
             {"AllCol=0", "AllCol=2", 10}, {"Complex=1", "Complex=x", 12},
             {analysis, negativeColumns.c_str(), 18}, {analysis, wideColumns.c_str(), 18},
             {analysis, negativeDigital.c_str(), 24}, {analysis, wideDigital.c_str(), 24},
             {analysis, negativeDigitalRows.c_str(), 23}, {analysis, wideSweepMode.c_str(), 20},
             {analysis, wideAllColumns.c_str(), 10}, {analysis, wideComplex.c_str(), 12}};
  for (const auto& c : bad) {
    std::string bytes = good;
    const size_t at = bytes.find(c.from);
    ASSERT_EQ(std::strlen(c.from), std::strlen(c.to)) << c.to;
    bytes.replace(at, std::strlen(c.from), c.to);
    dir.write("work/bad.dat", bytes);
    DataFile* b = Open("bad.dat");
    ASSERT_NE(b, nullptr);
    std::int16_t status = -5;
    EXPECT_EQ(DATA_BAD, Req(b, DATA_SECTION, 1, 0, 0, &h, &status)) << c.to;
    EXPECT_EQ(c.status, status) << c.to;
    // The position is just past the record, which the messages name.
    if (c.status) {
      EXPECT_EQ(static_cast<std::int32_t>(at + std::strlen(c.to) + 1), b->position) << c.to;
    }
    DatClose(b);
  }
  // Row counts the section's bytes cannot hold (each row takes at least 4)
  // are found once the whole header is read: analog 17, digital 23.
  const std::string manyDigitalRows = padded("DigRows=0x7FFFFFFF");
  const struct {
    const char *from, *to;
    int status;
  } unheld[] = {{"AnaRows=0x00000003", "AnaRows=0x7FFFFFFF", 17}, {analysis, manyDigitalRows.c_str(), 23}};
  for (const auto& c : unheld) {
    std::string bytes = good;
    bytes.replace(bytes.find(c.from), std::strlen(c.from), c.to);
    dir.write("work/bad.dat", bytes);
    DataFile* b = Open("bad.dat");
    ASSERT_NE(b, nullptr);
    std::int16_t status = -5;
    EXPECT_EQ(DATA_BAD, Req(b, DATA_SECTION, 1, 0, 0, &h, &status)) << c.to;
    EXPECT_EQ(c.status, status) << c.to;
    DatClose(b);
  }
}

TEST_F(ReaderFixtures, DigitalNamesAndEventsOfASeparateDigitalSubsection) {
  // rev5_digital.dat: an analog section whose digital data lie apart, in
  // its second subsection, with the columns "D1" and "D2;clk" and two
  // events (the script's REV5_DIGITAL_EVENTS).
  DataFile* f = Open("rev5_digital.dat");
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
  EXPECT_EQ(1, h.separateDigital);
  SubsectionHeader sub;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SUBSECTION, 1, 0, 1, &sub));
  EXPECT_EQ(1, sub.datatype);
  EXPECT_EQ(2, sub.digitalColumns);
  EXPECT_EQ(2, sub.digitalRows);
  using Names = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ((Names{{"D1", 1}, {"D2", 0}, {"clk", 1}, {"D1", 1}}), AllNames(f, DATA_DIGITAL_NAMES, 0, 4));
  NameRecord size;
  ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL_NAMES, 2, 0, 0, &size));
  EXPECT_EQ(10, size.size);  // "D1\0D2;clk\0"
  EXPECT_EQ((Names{{"V1", 1}, {"a", 1}, {"b", 1}}), AllNames(f, DATA_ANALOG_NAMES, 0, 3));
  readtest::Event e(1);
  ASSERT_EQ(DATA_OK, Req(f, DATA_DIGITAL, 2, 0, 1, &e.r));
  EXPECT_EQ(0.75, e.r.time);
  ASSERT_EQ(1, e.r.changeCount);
  EXPECT_EQ(1, e.nodes[0]);
  EXPECT_EQ('0', e.states[0]);
  EXPECT_EQ(3, e.strengths[0]);
  EXPECT_EQ((std::vector<double>{1, 3}), ColumnValues(f, 0, 1, 2));  // the analog subsection
  DatClose(f);
}

// The position value of index record `key` in a tagged file, and where its
// chunk lies (the index chunk is at 8).
std::int32_t ChunkOf(const std::string& bytes, char key) {
  const std::string rec = std::string(1, key) + "=0x";
  const size_t at = bytes.find(rec, 8);
  return 8 + static_cast<std::int32_t>(std::stoul(bytes.substr(at + 4, 8), nullptr, 16));
}

void PutU32(std::string& bytes, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

TEST_F(ReaderFixtures, MalformedChunkWordsAreRefused) {
  // Each mutation of the revision 7 file: a section that is still located
  // must refuse the values that the broken word would lead to, and nothing
  // is read outside the file.
  const std::string good = dir.read("work/rev7.dat");
  const std::int32_t s = ChunkOf(good, 'S'), a = ChunkOf(good, 'A');
  const struct {
    const char* what;
    size_t at;
    std::uint32_t value;
    bool headerFails;
  } cases[] = {
      {"S last negative", static_cast<size_t>(s + 5), 0xFFFFFFF0u, false},
      {"S last past the section", static_cast<size_t>(s + 5), 0x00100000u, false},
      {"S last below the frame", static_cast<size_t>(s + 5), 4, false},
      {"S next backwards", static_cast<size_t>(s + 1), 0xFFFFFFF6u, false},
      {"S next into its own frame", static_cast<size_t>(s + 1), 3, false},
      {"A next past the end", static_cast<size_t>(a + 1), 0x7FFFFFF0u, false},
      {"A last negative", static_cast<size_t>(a + 5), 0x80000000u, false},
      {"I next past the file", 9, 0x00200000u, true},
      {"I last negative", 13, 0xFFFFFF00u, true},
  };
  for (const auto& c : cases) {
    std::string bytes = good;
    PutU32(bytes, c.at, c.value);
    dir.write("work/bad.dat", bytes);
    DataFile* f = Open("bad.dat");
    ASSERT_NE(f, nullptr);
    SectionHeader h;
    const int header = Req(f, DATA_SECTION, 1, 0, 0, &h);
    if (c.headerFails) {
      EXPECT_EQ(DATA_BAD, header) << c.what;
    } else {
      ASSERT_EQ(DATA_OK, header) << c.what;
      double sweep[3], values[3];
      ColumnRecord c0 = readtest::Column(0, 0, 3, sweep), c1 = readtest::Column(1, 0, 3, values);
      const bool sweepBroken = c.at < static_cast<size_t>(a);
      EXPECT_EQ(DATA_BAD, Req(f, DATA_ANALOG, 3, 0, 0, sweepBroken ? &c0 : &c1)) << c.what;
    }
    DatClose(f);
  }
  // An index record naming a chunk outside the section.
  std::string bytes = good;
  const size_t rec = bytes.find("S=0x");
  bytes.replace(rec + 4, 8, "FFFFFF00");
  dir.write("work/bad.dat", bytes);
  DataFile* f = Open("bad.dat");
  SectionHeader h;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 0, 0, &h));
  DatClose(f);
}

TEST_F(ReaderFixtures, ZeroRowLengthIsAFormatErrorNotAnEndlessScan) {
  // The revision 3 column count (i16 at byte 94 of the first section, by the
  // field table) set to 0: the rows have no length to step by.
  std::string bytes = dir.read("work/rev3.dat");
  bytes[94] = 0;
  bytes[95] = 0;
  dir.write("work/zero.dat", bytes);
  DataFile* f = Open("zero.dat");
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 0, 0, &h));
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 1, 0, &h));
  DatClose(f);
}

// A revision 3 section's data size (i32 at byte 86 of the first section,
// by the field table) and row count (i32 at 90) count only for a digital
// section (datatype, i16 at 84, set to 1): there -1 is refused with the
// field's status, 16 or 17. An analog section takes neither (its rows are
// counted up to the next marker), so whatever they hold, even -1, it reads
// with its 4 rows.
TEST_F(ReaderFixtures, Revision3SizeAndRowCountAreHeldOnlyWhereTheyAreTaken) {
  const std::string rev3 = dir.read("work/rev3.dat");
  ASSERT_EQ(0u, dattest::U32(rev3, 84) & 0xFFFF);  // analog
  ASSERT_EQ(48u, dattest::U32(rev3, 86));          // 4 rows of 3 f32 values
  ASSERT_EQ(0u, dattest::U32(rev3, 90));
  const struct {
    bool digital;
    size_t at;
    std::int16_t status;  // 0: the section reads
  } cases[] = {{false, 86, 0}, {false, 90, 0}, {true, 86, 16}, {true, 90, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.digital ? "digital" : "analog") << " at " << c.at);
    std::string bytes = rev3;
    if (c.digital) bytes[84] = 1;
    bytes.replace(c.at, 4, std::string("\xff\xff\xff\xff", 4));
    dir.write("work/unused.dat", bytes);
    DataFile* f = Open("unused.dat");
    ASSERT_NE(f, nullptr);
    SectionHeader h;
    std::int16_t status = -5;
    EXPECT_EQ(c.status ? DATA_BAD : DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h, &status));
    EXPECT_EQ(c.status, status);
    if (!c.status) {
      EXPECT_EQ(4, h.analogRows);
    }
    DatClose(f);
  }
}

// A data file of two transient sections from the simulator's writer.
void WriteTwoSections(const std::string& path) {
  DatFile* f = DatOpen(path.c_str(), DAT_WRITE);
  ASSERT_NE(f, nullptr);
  for (int s = 0; s < 2; ++s) {
    dattest::Header tran("Transient Analysis", 1, 1, "Time");
    ASSERT_EQ(0, dattest::BeginSection(f, tran));
    ASSERT_EQ(0, dattest::WriteNames(f, DAT_ANALOG_NAMES, {{"Time"}, {"V(1)"}}));
    for (int r = 0; r < 3; ++r) ASSERT_EQ(0, dattest::WriteRow(f, r, {10.0 * s + r}));
    ASSERT_EQ(0, dattest::EndSection(f, tran, 3, 0));
  }
  ASSERT_EQ(0, DatClose(f));
}

TEST_F(ReaderFixtures, RefreshTakesInGrowthAndRefusesALostPath) {
  WriteTwoSections(dir.host("work/full.dat"));
  const std::string full = dir.read("work/full.dat");
  const std::uint32_t extent = dattest::U32(full, 9);
  dir.write("work/grow.dat", full.substr(0, 8 + extent));
  DataFile* f = Open("grow.dat");
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 1, 0, &h));
  dir.write("work/grow.dat", full);
  // Reads never pass the length measured at open, however the file grew.
  EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 1, 0, &h));
  ASSERT_EQ(DATA_OK, DataFileRefresh(f));
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 1, 0, &h));
  EXPECT_EQ((std::vector<double>{10, 11, 12}), ColumnValues(f, 1, 1, 3));
  DatPos size = 0;
  DataRequestBlock control;
  control.kind = CONTROL_SIZE;
  control.data = &size;
  EXPECT_EQ(DATA_OK, DataFileControl(&control, f));
  EXPECT_EQ(static_cast<DatPos>(full.size()), size);

  // The path is gone: the refresh fails and the record is not read again.
  std::filesystem::remove(dir.host("work/grow.dat"));
  EXPECT_EQ(DATA_IO, DataFileRefresh(f));
  EXPECT_EQ(nullptr, f->stream);
  EXPECT_EQ(DATA_IO, Req(f, DATA_SECTION, 1, 0, 0, &h));
  EXPECT_EQ(DAT_OK, DatClose(f));
}

// A transient section of rows x = r, V(1) = 2r + 0.5 (exact in f32).
void WriteRamp(const std::string& path, int rows) {
  DatFile* f = DatOpen(path.c_str(), DAT_WRITE);
  ASSERT_NE(f, nullptr);
  dattest::Header tran("Transient Analysis", 1, 1, "Time");
  ASSERT_EQ(0, dattest::BeginSection(f, tran));
  ASSERT_EQ(0, dattest::WriteNames(f, DAT_ANALOG_NAMES, {{"Time"}, {"V(1)"}}));
  for (int r = 0; r < rows; ++r) ASSERT_EQ(0, dattest::WriteRow(f, r, {2.0 * r + 0.5}));
  ASSERT_EQ(0, dattest::EndSection(f, tran, rows, 0));
  ASSERT_EQ(0, DatClose(f));
}

TEST_F(ReaderFixtures, AfterARefreshTheRowsReadOnGoOnFromTheLastChunkReached) {
  // The file grows from 35 to 70 rows (chunks of 10 rows, the first 35 rows
  // where they were). Reading rows 35..69 after the refresh must not walk
  // the sweep and row chains from their first chunks again: those are made
  // unreadable in the grown file, and the new rows still come.
  WriteRamp(dir.host("work/short.dat"), 35);
  WriteRamp(dir.host("work/long.dat"), 70);
  std::string grown = dir.read("work/long.dat");
  const dattest::Section section = dattest::ReadSection(grown, 0);
  for (char kind : {'S', 'A'}) {
    const std::vector<size_t> chain = dattest::Chain(grown, section.index, section.fileIndex.at(kind));
    ASSERT_EQ(chain.size(), 7u) << kind;
    ASSERT_EQ(grown[chain[0]], kind);
    grown[chain[0]] = '?';
    grown[chain[1]] = '?';
  }
  dir.write("work/live.dat", dir.read("work/short.dat"));
  DataFile* f = Open("live.dat");
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
  ASSERT_EQ(h.analogRows, 35);
  EXPECT_EQ(ColumnValues(f, 0, 1, 35).back(), 68.5);
  std::vector<double> x(35), v(35);
  SweepRecord sweep;
  sweep.count = 35;
  sweep.values = x.data();
  ASSERT_EQ(DATA_OK, Req(f, DATA_SWEEP, 2, 0, 0, &sweep));
  EXPECT_EQ(x.back(), 34);

  dir.write("work/live.dat", grown);
  ASSERT_EQ(DATA_OK, DataFileRefresh(f));
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
  ASSERT_EQ(h.analogRows, 70);
  sweep.first = 35;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SWEEP, 2, 0, 0, &sweep));
  ColumnRecord c = readtest::Column(1, 35, 35, v.data());
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 0, 0, &c));
  for (int r = 35; r < 70; ++r) {
    EXPECT_EQ(x[static_cast<size_t>(r - 35)], r);
    EXPECT_EQ(v[static_cast<size_t>(r - 35)], 2.0 * r + 0.5) << "row " << r;
  }
  // The first rows are where the damage is: asked for, they fail cleanly.
  ColumnRecord first = readtest::Column(1, 0, 5, v.data());
  EXPECT_EQ(DATA_BAD, Req(f, DATA_ANALOG, 3, 0, 0, &first));
  EXPECT_EQ(DAT_OK, DatClose(f));
}

TEST_F(ReaderFixtures, RemovingASectionEntryMovesTheLaterOnesDown) {
  WriteTwoSections(dir.host("work/two.dat"));
  DataFile* f = Open("two.dat");
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 1, 0, &h));
  DataRequestBlock control;
  control.kind = CONTROL_REMOVE;
  control.a = 0;
  ASSERT_EQ(DATA_OK, DataFileControl(&control, f));
  // Entry 0 is now the second section of the file.
  EXPECT_EQ((std::vector<double>{10, 11, 12}), ColumnValues(f, 0, 1, 3));
  control.a = 1;
  EXPECT_EQ(DATA_BAD, DataFileControl(&control, f));
  DatClose(f);
}

// Revision 6 keeps its analog and its digital row counts in fields of their
// own; a count that the bytes after the header cannot hold (every row takes
// at least 4 of them), or any count below 0, is refused with the status of
// its own field (17 rows, 18 column count, 23 digital rows, 24 digital
// columns).
TEST_F(ReaderFixtures, Revision6RowCountsTheFileCannotHoldGiveTheirFieldsStatus) {
  const std::string rev6 = dir.read("work/rev6.dat");
  // After the revision text: three i16 flags and the next-section word,
  // then the analog row count; after it two i16 counts, two f32 sweep
  // values and an empty text, then the digital row count.
  const size_t text = rev6.find(std::string("6.0", 4));
  ASSERT_NE(text, std::string::npos);
  const size_t analogRows = text + 4 + 6 + 4, digitalRows = analogRows + 4 + 2 + 2 + 4 + 4 + 1;
  ASSERT_EQ(3u, dattest::U32(rev6, analogRows));
  ASSERT_EQ(2u, dattest::U32(rev6, digitalRows));
  // The i16 column counts follow each row count: 2 analog columns (the
  // sweep variable and V(1)), 2 digital ones (A and B).
  ASSERT_EQ(2u, dattest::U32(rev6, analogRows + 4) & 0xFFFF);
  ASSERT_EQ(2u, dattest::U32(rev6, digitalRows + 4) & 0xFFFF);
  const std::string most("\xff\xff\xff\x7f", 4), minusOne("\xff\xff\xff\xff", 4), shortMinusOne("\xff\xff", 2);
  const struct {
    size_t at;
    std::string value;
    std::int16_t status;
  } cases[] = {{analogRows, most, 17},       {digitalRows, most, 23},       {analogRows, minusOne, 17},
               {analogRows + 4, shortMinusOne, 18}, {digitalRows, minusOne, 23}, {digitalRows + 4, shortMinusOne, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << " at " << c.at);
    std::string bytes = rev6;
    bytes.replace(c.at, c.value.size(), c.value);
    dir.write("work/claims.dat", bytes);
    DataFile* f = Open("claims.dat");
    ASSERT_NE(f, nullptr);
    SectionHeader h;
    std::int16_t status = 0;
    EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 0, 0, &h, &status));
    EXPECT_EQ(c.status, status);
    DatClose(f);
  }
}

// The section loader drops a first section before it has looked for the
// next one: the entry it removes has no entry before it to take its end,
// and the section located in its place must be the one after it, not the
// removed one found again from the start of the file. With the only section
// of a file removed, none is left to locate.
TEST_F(ReaderFixtures, ARemovedFirstSectionIsNotFoundAgain) {
  WriteTwoSections(dir.host("work/two.dat"));
  const std::string two = dir.read("work/two.dat");
  // The first section alone: its extent word says where it ends.
  dir.write("work/one.dat", two.substr(0, 8 + dattest::U32(two, 9)));
  for (const char* name : {"two.dat", "one.dat"}) {
    SCOPED_TRACE(name);
    DataFile* f = Open(name);
    ASSERT_NE(f, nullptr);
    SectionHeader h;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
    DataRequestBlock control;
    control.kind = CONTROL_REMOVE;
    control.a = 0;
    ASSERT_EQ(DATA_OK, DataFileControl(&control, f));
    if (std::string(name) == "two.dat") {
      ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
      EXPECT_EQ((std::vector<double>{10, 11, 12}), ColumnValues(f, 0, 1, 3));
      ASSERT_EQ(DATA_OK, DataFileControl(&control, f));
    }
    EXPECT_NE(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
    DatClose(f);
  }
}

}  // namespace section_location_test
}  // namespace
