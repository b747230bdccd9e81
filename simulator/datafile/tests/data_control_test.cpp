// The loader's housekeeping through DataFileControl and the limits of the
// reader's tables: row cursors put at a row (kind 3), subsections past the
// hundredth passed over (kind 4), the text import run through the control
// (kind 5), and the 400-section table; the clearing of page marks. The
// files come from make_fixtures.py (Python's struct, values exact in f32),
// so every expected value is the one the script writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "simulator/datafile/csdf_import.h"
#include "simulator/datafile/data_request.h"
#include "simulator/datafile/tests/reader_testutil.h"

using readtest::Req;

namespace {
namespace data_control_test {

class DataControl : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  void SetUp() override {
    DatSetPageOptions(-1, -1);
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
    ASSERT_EQ(0, readtest::Python({readtest::Script("make_fixtures.py"), dir.host("work")}));
  }
  DataFile* Open(const std::string& name) {
    DataFile* f = DatOpen(dir.host("work/" + name).c_str(), DAT_READ | 0x8000);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
};

int Control(DataFile* f, int kind, int a, void* data) {
  DataRequestBlock r;
  r.kind = static_cast<std::int16_t>(kind);
  r.a = static_cast<std::int16_t>(a);
  r.data = data;
  return DataFileControl(&r, f);
}

double NextSweep(DataFile* f, int section, int subsection) {
  double v = -99;
  SweepRecord s;
  s.values = &v;
  EXPECT_EQ(DATA_OK, Req(f, DATA_SWEEP, 1, section, subsection, &s));
  return v;
}

TEST_F(DataControl, RowCursorsStandWhereTheRecordSays) {
  // rev5.dat: section 0 has subsections of 2 and 3 rows (sweep 0, 1 and
  // 0, 1, 2), section 1 two rows at 0 and 1. rev7.dat: 3 rows at 0, 0.5, 1
  // in "S" and "A" chunks.
  const struct {
    const char* file;
    int section, mode, limit;
    double x1, x2;
    int subsection, row, limitOut;
    std::vector<double> next;  // sweep values that 3.1 then gives
  } cases[] = {
      {"rev5.dat", 0, 0, 9, 0, 0, 0, 0, 9, {0, 1}},
      {"rev5.dat", 0, 1, 4, 0, 0, 0, 1, 4, {1}},           // one of subsection 0, all 3 of subsection 1
      {"rev5.dat", 0, 1, 2, 0, 0, 1, 1, 2, {1, 2}},        // the last two rows
      {"rev5.dat", 0, 1, 10, 0, 0, 0, 0, 5, {0, 1}},       // cut to the 5 rows present
      {"rev5.dat", 1, 0, 9, 0.5, 2.5, 0, 1, 1, {1}},       // only the row at 1 lies in [0.5, 2.5]
      {"rev5.dat", 1, 0, 9, 2.5, 0.5, 0, 1, 1, {1}},       // the range either way round
      {"rev5.dat", 1, 0, 9, 5, 6, 0, 0, 0, {0}},           // no row in range
      {"rev7.dat", 0, 1, 2, 0, 0, 0, 1, 2, {0.5, 1}},
      {"rev7.dat", 0, 0, 3, 0.25, 1, 0, 1, 2, {0.5, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " section " + std::to_string(c.section) + " mode " +
                 std::to_string(c.mode) + " limit " + std::to_string(c.limit));
    DataFile* f = Open(c.file);
    ASSERT_NE(f, nullptr);
    RowCursorRecord r;
    r.mode = static_cast<std::int16_t>(c.mode);
    r.rowLimit = c.limit;
    r.x1 = c.x1;
    r.x2 = c.x2;
    ASSERT_EQ(DATA_OK, Control(f, CONTROL_CURSORS, c.section, &r));
    EXPECT_EQ(c.subsection, r.subsection);
    EXPECT_EQ(c.row, r.row);
    EXPECT_EQ(c.limitOut, r.rowLimit);
    for (double v : c.next) EXPECT_EQ(v, NextSweep(f, c.section, r.subsection));
    DatClose(f);
  }
  DataFile* f = Open("rev5.dat");
  RowCursorRecord r;
  r.mode = 2;
  EXPECT_EQ(DATA_BAD, Control(f, CONTROL_CURSORS, 0, &r));  // no such mode
  EXPECT_EQ(DATA_BAD, Control(f, CONTROL_CURSORS, 0, nullptr));
  r.mode = 0;
  EXPECT_EQ(DATA_BAD, Control(f, CONTROL_CURSORS, 5, &r));  // no such section
  DatClose(f);
}

TEST_F(DataControl, SubsectionsPastTheHundredthArePassedOver) {
  // Subsection k holds the row (0, k, 2k) at V2 = k; a plain section with
  // the row (0, 11, 12) follows the subsections.
  const struct {
    const char* file;
    int count, passedOver;
  } cases[] = {{"subsections120.dat", 120, 20}, {"subsections100.dat", 100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    DataFile* f = Open(c.file);
    ASSERT_NE(f, nullptr);
    std::int32_t passedOver = -1;
    ASSERT_EQ(DATA_OK, Control(f, CONTROL_SKIP_EXTRA, 0, &passedOver));
    EXPECT_EQ(c.passedOver, passedOver);
    SectionSummary sum;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SUMMARY, 0, 0, 0, &sum));
    EXPECT_EQ(100, sum.subsections);  // the table's limit
    SubsectionHeader h;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SUBSECTION, 1, 0, 99, &h));
    EXPECT_EQ(99.0, h.value);
    double b = 0;
    ColumnRecord col = readtest::Column(2, 0, 1, &b);
    ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 0, 99, &col));
    EXPECT_EQ(198.0, b);
    EXPECT_EQ(DATA_BAD, Req(f, DATA_SUBSECTION, 1, 0, 100, &h));
    // The section after them is found where the passed-over ones end.
    SectionHeader next;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 1, 0, &next));
    EXPECT_STREQ("", next.secondaryName);
    ColumnRecord one = readtest::Column(1, 0, 1, &b);
    ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 1, 0, &one));
    EXPECT_EQ(11.0, b);
    DatClose(f);
  }
  DataFile* f = Open("subsections120.dat");
  EXPECT_EQ(DATA_OK, Control(f, CONTROL_SKIP_EXTRA, 0, nullptr));  // the count is optional
  EXPECT_EQ(DATA_BAD, Control(f, CONTROL_SKIP_EXTRA, 2, nullptr));  // no third section
  DatClose(f);
}

TEST_F(DataControl, TheSectionTableHoldsFourHundred) {
  // Section k holds the row (0, k, -k).
  for (const char* name : {"sections401.dat", "sections400.dat"}) {
    SCOPED_TRACE(name);
    DataFile* f = Open(name);
    ASSERT_NE(f, nullptr);
    SectionHeader h;
    ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 399, 0, &h));
    double a = 0;
    ColumnRecord col = readtest::Column(1, 0, 1, &a);
    ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 399, 0, &col));
    EXPECT_EQ(399.0, a);
    EXPECT_EQ(DATA_BAD, Req(f, DATA_SECTION, 1, 400, 0, &h));  // beyond the table
    DatPos marker = 0, end = 0, size = 0;
    ASSERT_EQ(DATA_OK, DataSectionPlace(f, 399, &marker, &end));
    ASSERT_EQ(DATA_OK, Control(f, CONTROL_SIZE, 0, &size));
    // Only the file with a 401st section has bytes after the 400th.
    EXPECT_EQ(std::string(name) == "sections401.dat", end < size) << end << " of " << size;
    DatClose(f);
  }
}

TEST_F(DataControl, TheTextImportRunsThroughTheControl) {
  const std::string text =
      "#H\nSOURCE='SORVAN' VERSION='Sorvan 8.0'\nTITLE='control'\nSUBTITLE=''\n"
      "TIME='04:40:00' DATE='12/17/26' TEMPERATURE='2.7000E01'\nANALYSIS='Transient Analysis' SERIALNO='1'\n"
      "ALLVALUES='NO' COMPLEXVALUES='NO' NODES='1'\nSWEEPVAR='Time' SWEEPMODE='VAR_STEP'\n"
      "XBEGIN='0.000E00' XEND='1.000E-03'\nFORMAT='0 VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  '\n"
      "DGTLDATA='NO'\n#N \n'V(2)'\n#C 0.0000000000E00 1\n1.500E00:1\n#C 1.0000000000E-03 1\n-2.500E00:1\n#;\n";
  dir.write("work/in.csd", text);
  const std::string out = dir.host("work/out.dat");
  DatFile* binary = DatOpen(out.c_str(), DAT_WRITE);
  ASSERT_NE(binary, nullptr);
  {  // A record naming another binary file is refused before anything is read.
    DatFile* other = DatOpen(dir.host("work/other.dat").c_str(), DAT_WRITE);
    ASSERT_NE(other, nullptr);
    CsdfImportRecord wrong;
    wrong.binary = other;
    EXPECT_EQ(DATA_BAD, Control(binary, CONTROL_IMPORT, 0, &wrong));
    EXPECT_EQ(DATA_BAD, Control(binary, CONTROL_IMPORT, 0, nullptr));
    DatClose(other);
  }
  CsdfImportRecord record;
  record.text = std::fopen(dir.host("work/in.csd").c_str(), "rb");
  ASSERT_NE(record.text, nullptr);
  EXPECT_EQ(0, Control(binary, CONTROL_IMPORT, 0, &record));
  EXPECT_EQ(CSDF_OK, record.status);
  EXPECT_EQ(binary, record.binary);
  EXPECT_EQ(nullptr, record.text);  // closed by the import
  ASSERT_EQ(DAT_OK, DatClose(binary));

  DataFile* f = DatOpen(out.c_str(), DAT_READ);
  ASSERT_NE(f, nullptr);
  SectionHeader h;
  ASSERT_EQ(DATA_OK, Req(f, DATA_SECTION, 1, 0, 0, &h));
  EXPECT_STREQ("control", h.circuit);
  double x[2] = {}, v[2] = {};
  ColumnRecord sweep = readtest::Column(0, 0, 2, x), column = readtest::Column(1, 0, 2, v);
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 0, 0, &sweep));
  ASSERT_EQ(DATA_OK, Req(f, DATA_ANALOG, 3, 0, 0, &column));
  EXPECT_EQ(0.0, x[0]);
  EXPECT_EQ(1e-3, x[1]);  // revision 8 keeps sweep values as f64
  EXPECT_EQ(1.5, v[0]);
  EXPECT_EQ(-2.5, v[1]);
  DatClose(f);
}

TEST_F(DataControl, ClearingMarksKeepsWrittenBytes) {
  const std::string path = dir.host("work/marks.dat");
  DatFile* f = DatOpen(path.c_str(), DAT_WRITE);
  ASSERT_NE(f, nullptr);
  ASSERT_GT(f->pageCount, 0);
  const char bytes[] = "marked";
  ASSERT_EQ(DAT_OK, DatWrite(f, bytes, 6, DAT_HINT_SWEEP | DAT_HINT_TIME));
  auto flagsOfAll = [f] {
    unsigned all = 0;
    for (int i = 0; i < f->pageCount; ++i) all |= f->pages[i].flags;
    return all;
  };
  ASSERT_EQ(DAT_PAGE_SWEEP | DAT_PAGE_TIME | DAT_PAGE_DIRTY, flagsOfAll());
  EXPECT_EQ(DATA_OK, DataFileClearMarks(f, DAT_PAGE_SWEEP | DAT_PAGE_DIRTY));
  EXPECT_EQ(DAT_PAGE_TIME | DAT_PAGE_DIRTY, flagsOfAll());  // the dirty page stays dirty
  EXPECT_EQ(DATA_BAD, DataFileClearMarks(nullptr, DAT_PAGE_TIME));
  ASSERT_EQ(DAT_OK, DatClose(f));
  EXPECT_EQ("marked", dir.read("work/marks.dat"));
}

}  // namespace data_control_test
}  // namespace
