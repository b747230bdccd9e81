// The binary form: layout sizes, chained chunks, blocks, row counts, digital
// codes and messages, read back byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/datafile/datfile.h"
#include "simulator/datafile/tests/datfile_testutil.h"

using namespace dattest;

namespace {
namespace datbin_test {

class DatBinaryTest : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  void SetUp() override { DatSetPageOptions(-1, -1); }
};

// The sizes follow from the layout: an index record is the key letter, "=",
// 10 characters and a zero byte (13); "I" = 9-byte frame + 10 records = 139;
// "H" follows at 8 + 139 = 147 and the index's "H" record holds 139 = 0x8B;
// "S" = letter + link + size + 10 f64 = 89 with the size word 88.
TEST_F(DatBinaryTest, FixedLayoutOfASection) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 2, 1, "Time");
  ASSERT_EQ(BeginSection(f, hd), 0);
  ASSERT_EQ(DatFlush(f, 0), 0);
  {
    // A section just begun: extent 0.
    const std::string b = ReadFile("a.dat");
    EXPECT_EQ(b.substr(0, 8), std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF8", 8));
    EXPECT_EQ(b[8], 'I');
    EXPECT_EQ(U32(b, 9), 0u);
    EXPECT_EQ(U32(b, 13), 139u);
    EXPECT_EQ(b[147], 'H');
    EXPECT_EQ(U32(b, 148), 0u);
    EXPECT_EQ(U32(b, 152), b.size() - 147);
    const std::vector<std::string> index = Records(b, 17, 147);
    const std::vector<std::string> want = {"i=0x00000000", "H=0x0000008B", "h=0x00000000", "N=0x00000000",
                                           "n=0x00000000", "S=0x00000000", "s=0x00000000", "A=0x00000000",
                                           "D=0x00000000", "M=0x00000000"};
    EXPECT_EQ(index, want);
    Section s = ReadSection(b, 0);
    const std::vector<std::string> keys = {"AllCol", "AnaCols", "Analysis", "AnaRows", "CirName", "CirSub",
                                           "Complex", "DataType", "Date", "DigCols", "DigRows", "EndSweep",
                                           "Param1", "Param2", "ProgID", "RevNo", "StartSweep", "SweepMode",
                                           "Temp", "Time"};
    EXPECT_EQ(s.headerOrder, keys);
    EXPECT_EQ(s.header["AnaCols"], "3");
    EXPECT_EQ(s.header["Analysis"], "Transient Analysis");
    EXPECT_EQ(s.header["AnaRows"], "0x00000000");
    EXPECT_EQ(s.header["EndSweep"], "0.001");
    EXPECT_EQ(s.header["ProgID"], "1234");
    EXPECT_EQ(s.header["RevNo"], "8.0");
    EXPECT_EQ(s.header["Temp"], "27");
    EXPECT_EQ(s.header["SweepMode"], "4");
    // "AnaRows" and "DigRows" records: 7 + 1 + 10 + 1 = 19 bytes.
    EXPECT_EQ(std::string("AnaRows=0x00000000").size() + 1, 19u);
  }
  ASSERT_EQ(WriteRow(f, 0.0, {1.0, 2.0}), 0);
  ASSERT_EQ(DatClose(f), 0);
  const std::string b = ReadFile("a.dat");
  Section s = ReadSection(b, 0);
  const size_t sChunk = s.index + s.fileIndex['S'];
  EXPECT_EQ(b[sChunk], 'S');
  EXPECT_EQ(U32(b, sChunk + 5), 88u);
  const size_t aChunk = s.index + s.fileIndex['A'];
  EXPECT_EQ(aChunk, sChunk + 89);  // the "A" chunk follows the 89-byte "S"
  EXPECT_EQ(U32(b, aChunk + 5), 40u * 2 + 8);
  EXPECT_EQ(s.extent, b.size() - s.index);
}

TEST_F(DatBinaryTest, TenRowsFillOnePairTheEleventhLinksASecond) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 3, 1, "Time");
  ASSERT_EQ(BeginSection(f, hd), 0);
  ASSERT_EQ(WriteNames(f, DAT_ANALOG_NAMES, {{"Time"}, {"V(1)"}, {"V(2)"}, {"I(R1)"}}), 0);
  for (int r = 0; r < 10; ++r) ASSERT_EQ(WriteRow(f, r * 1e-4, {r + 0.5, -r - 0.25, r * 2.0}), 0);
  ASSERT_EQ(DatFlush(f, 0), 0);
  {
    const std::string b = ReadFile("a.dat");
    Section s = ReadSection(b, 0);
    EXPECT_EQ(Chain(b, s.index, s.fileIndex['S']).size(), 1u);
    EXPECT_EQ(Chain(b, s.index, s.fileIndex['A']).size(), 1u);
    EXPECT_EQ(s.extent, b.size() - s.index);
  }
  ASSERT_EQ(WriteRow(f, 10e-4, {10.5, -10.25, 20.0}), 0);
  ASSERT_EQ(EndSection(f, hd, 11, 0), 0);
  ASSERT_EQ(DatClose(f), 0);

  const std::string b = ReadFile("a.dat");
  Section s = ReadSection(b, 0);
  std::vector<size_t> sChain = Chain(b, s.index, s.fileIndex['S']);
  std::vector<size_t> aChain = Chain(b, s.index, s.fileIndex['A']);
  ASSERT_EQ(sChain.size(), 2u);
  ASSERT_EQ(aChain.size(), 2u);
  EXPECT_EQ(U32(b, sChain[0] + 1), sChain[1] - sChain[0]);
  EXPECT_EQ(U32(b, aChain[0] + 1), aChain[1] - aChain[0]);
  EXPECT_EQ(s.header["AnaRows"], "0x0000000B");
  EXPECT_EQ(s.header["DigRows"], "0x00000000");
  const std::vector<Row> rows = ReadRows(b, s.index, s.fileIndex['S'], s.fileIndex['A'], 3, 11);
  for (int r = 0; r < 11; ++r) {
    EXPECT_DOUBLE_EQ(rows[r].x, r * 1e-4);
    EXPECT_EQ(rows[r].slots, (std::vector<float>{r + 0.5f, -r - 0.25f, r * 2.0f}));
  }
  // The slots behind the last row keep their zeros.
  EXPECT_EQ(F32(b, aChain[1] + 9 + 4 * 3), 0.0f);
  // Names: one entry per column, aliases before the own name.
  const size_t n = s.index + s.fileIndex['N'];
  EXPECT_EQ(Records(b, n + 9, n + U32(b, n + 5)),
            (std::vector<std::string>{"Time", "V(1)", "V(2)", "I(R1)"}));
}

// A row of 1,000 variables makes an "A" chunk of 40,000 bytes, more than the
// seven 4,096-byte pages of the cache: its empty body must still reach the
// disk as zeros wherever no value went, also across a flush in the middle
// of a chunk and at the end of a section that leaves its last chunk part
// empty, and every value written must read back.
// A file of many megabytes, whose written part goes to the disk in steps
// while it is written, and across a save and reopen halfway: every row
// reads back as written, by this reader and by the independent one.
TEST_F(DatBinaryTest, AFileOfManyMegabytesReadsBackWhole) {
  constexpr int kVars = 2000;
  constexpr int kRows = 3000;  // 24 MB of values
  auto value = [](int r, int k) { return r * 0.5 + k; };
  DatFile* f = DatOpen("large.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", kVars, 1, "Time");
  ASSERT_EQ(BeginSection(f, hd), 0);
  std::vector<std::vector<std::string>> names{{"Time"}};
  for (int k = 1; k <= kVars; ++k) names.push_back({"V(" + std::to_string(k) + ")"});
  ASSERT_EQ(WriteNames(f, DAT_ANALOG_NAMES, names), 0);
  std::vector<double> values(kVars);
  for (int r = 0; r < kRows; ++r) {
    for (int k = 0; k < kVars; ++k) values[static_cast<size_t>(k)] = value(r, k);
    double x = r * 1e-6;
    DatSweepValue sv;
    sv.value = &x;
    ASSERT_EQ(Req(f, DAT_ANALOG_SWEEP, 1, &sv), 0);
    DatAnalogValue v;
    v.column = 1;
    v.re = values.data();
    v.count = kVars;
    ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
    if (r == kRows / 2) {
      DatFile snapshot;
      DatCopyState take{f, &snapshot}, back{&snapshot, f};
      ASSERT_EQ(Req(f, DAT_COPY_STATE, 1, &take), 0);
      ASSERT_EQ(DatReopen(0, f), 0);
      ASSERT_EQ(Req(f, DAT_COPY_STATE, 1, &back), 0);
    }
  }
  ASSERT_EQ(EndSection(f, hd, kRows, 0), 0);
  ASSERT_EQ(DatClose(f), 0);

  const std::string b = ReadFile("large.dat");
  ASSERT_GT(b.size(), 24000000u);  // three steps of the write-out and more
  Section s = ReadSection(b, 0);
  const std::vector<Row> rows = ReadRows(b, s.index, s.fileIndex['S'], s.fileIndex['A'], kVars, kRows);
  int wrong = 0;
  for (int r = 0; r < kRows; ++r) {
    if (rows[static_cast<size_t>(r)].x != r * 1e-6) ++wrong;
    for (int k = 0; k < kVars; ++k)
      if (rows[static_cast<size_t>(r)].slots[static_cast<size_t>(k)] != static_cast<float>(value(r, k))) ++wrong;
  }
  EXPECT_EQ(0, wrong);
  std::string summary;
  EXPECT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", KSTV_DATREAD, "--summary", "large.dat"}, &summary, true))
      << summary;
  EXPECT_NE(std::string::npos, summary.find("3000 analog rows read")) << summary;
}

TEST_F(DatBinaryTest, ChunksLargerThanTheCacheKeepValuesAndZeros) {
  constexpr int kVars = 1000;
  constexpr int kRows = 13;  // the second pair of chunks holds 3 rows of 10
  auto value = [](int r, int k) { return r * 1000.0 + k + 0.5; };
  DatFile* f = DatOpen("wide.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", kVars, 1, "Time");
  ASSERT_EQ(BeginSection(f, hd), 0);
  for (int r = 0; r < kRows; ++r) {
    std::vector<double> values(kVars);
    for (int k = 0; k < kVars; ++k) values[static_cast<size_t>(k)] = value(r, k);
    ASSERT_EQ(WriteRow(f, r * 1e-6, values), 0);
    if (r == 4) {
      // A flush halfway through the first chunk: the file on disk is
      // complete up to its extent, the rest of the chunk zeros.
      ASSERT_EQ(DatFlush(f, 0), 0);
      const std::string b = ReadFile("wide.dat");
      Section s = ReadSection(b, 0);
      EXPECT_EQ(s.extent, b.size() - s.index);
      const size_t a = Chain(b, s.index, s.fileIndex['A']).at(0);
      EXPECT_EQ(F32(b, a + 9 + 4 * (4 * kVars + kVars - 1)), static_cast<float>(value(4, kVars - 1)));
      EXPECT_EQ(b.find_first_not_of('\0', a + 9 + 4 * 5 * kVars), std::string::npos);
    }
  }
  ASSERT_EQ(EndSection(f, hd, kRows, 0), 0);
  ASSERT_EQ(DatClose(f), 0);

  const std::string b = ReadFile("wide.dat");
  Section s = ReadSection(b, 0);
  EXPECT_EQ(s.extent, b.size() - s.index);
  const std::vector<size_t> aChain = Chain(b, s.index, s.fileIndex['A']);
  ASSERT_EQ(aChain.size(), 2u);
  // The second chunk is the last one: the file ends with its 10-row body.
  EXPECT_EQ(b.size(), aChain[1] + 9 + 10 * 4 * kVars);
  const std::vector<Row> rows = ReadRows(b, s.index, s.fileIndex['S'], s.fileIndex['A'], kVars, kRows);
  for (int r = 0; r < kRows; ++r) {
    EXPECT_DOUBLE_EQ(rows[static_cast<size_t>(r)].x, r * 1e-6);
    for (int k = 0; k < kVars; ++k)
      ASSERT_EQ(rows[static_cast<size_t>(r)].slots[static_cast<size_t>(k)], static_cast<float>(value(r, k)))
          << "row " << r << " slot " << k;
  }
  EXPECT_EQ(b.find_first_not_of('\0', aChain[1] + 9 + 3 * 4 * kVars), std::string::npos);
}

TEST_F(DatBinaryTest, NameListsJoinAliasesAndTidyBlanks) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 2, 1, "Time");
  hd.h.dataType = 2;
  hd.h.digitalColumns = 1;
  ASSERT_EQ(BeginSection(f, hd), 0);
  ASSERT_EQ(WriteNames(f, DAT_ANALOG_NAMES, {{"V1"}, {"V(IN)", "V1(R1)", "  V(1)"}, {"I(R  1)"}}), 0);
  ASSERT_EQ(WriteNames(f, DAT_DIGITAL_NAMES, {{"U1:Y", "D1"}}), 0);
  ASSERT_EQ(DatClose(f), 0);
  const std::string b = ReadFile("a.dat");
  Section s = ReadSection(b, 0);
  const size_t n = s.index + s.fileIndex['N'];
  EXPECT_EQ(Records(b, n + 9, n + U32(b, n + 5)),
            (std::vector<std::string>{"V1", "V(IN);V1(R1);V(1)", "I(R 1)"}));
  const size_t d = s.index + s.fileIndex['n'];
  EXPECT_EQ(b[d], 'n');
  EXPECT_EQ(Records(b, d + 9, d + U32(b, d + 5)), (std::vector<std::string>{"U1:Y;D1"}));
  EXPECT_EQ(s.extent, b.size() - s.index);  // closing a list updates the extent
}

TEST_F(DatBinaryTest, ComplexValuesTakeTwoSlotsAndAnalogFreeSectionsMakeNoA) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header ac("AC Sweep", 1, 2, "Frequency");
  ASSERT_EQ(BeginSection(f, ac), 0);
  double x = 10, re = 0.5, im = -0.125;
  DatSweepValue sv;
  sv.value = &x;
  ASSERT_EQ(Req(f, DAT_ANALOG_SWEEP, 1, &sv), 0);
  DatAnalogValue v;
  v.type = 2;
  v.re = &re;
  v.im = &im;
  ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
  EXPECT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), DAT_REFUSED);  // the row holds one complex value
  ASSERT_EQ(EndSection(f, ac, 1, 0), 0);

  Header none("Transient Analysis", 0, 1, "Time");
  ASSERT_EQ(BeginSection(f, none), 0);
  ASSERT_EQ(WriteRow(f, 0.0, {}), 0);
  v.type = 1;
  EXPECT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), DAT_REFUSED);
  ASSERT_EQ(EndSection(f, none, 1, 0), 0);
  ASSERT_EQ(DatClose(f), 0);

  const std::string b = ReadFile("a.dat");
  Section s1 = ReadSection(b, 0);
  EXPECT_EQ(s1.header["Complex"], "2");
  const std::vector<Row> rows = ReadRows(b, s1.index, s1.fileIndex['S'], s1.fileIndex['A'], 2, 1);
  EXPECT_EQ(rows[0].slots, (std::vector<float>{0.5f, -0.125f}));
  EXPECT_EQ(U32(b, s1.index + s1.fileIndex['A'] + 5), 40u * 2 + 8);
  // The second section starts at the first one's "I" plus its extent.
  Section s2 = ReadSection(b, s1.index + s1.extent);
  EXPECT_EQ(s2.header["AnaCols"], "1");
  EXPECT_NE(s2.fileIndex['S'], 0u);
  EXPECT_EQ(s2.fileIndex['A'], 0u);
  EXPECT_EQ(s2.index + s2.extent, b.size());
}

// A row's values given as runs (the whole row, or pieces of it) make the
// same bytes as the values given one by one, over chunk pairs and over the
// edges of small pages, for rows shorter and longer than the eight values
// converted at a time (values that single precision rounds included); a
// run longer than the row writes what fits and is refused.
TEST_F(DatBinaryTest, RunsOfValuesWriteTheBytesOfSingleValues) {
  struct Case {
    const char* name;
    int complexSlots;
    std::vector<int> pieces;  // run lengths that make up each row
  };
  const Case cases[] = {
      {"real, whole rows", 1, {7}},
      {"real, pieces", 1, {1, 4, 2}},
      {"complex, whole rows", 2, {7}},
      {"complex, pieces", 2, {3, 3, 1}},
      {"real, whole rows of 19", 1, {19}},
      {"real, pieces of 19", 1, {9, 8, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int columns = 0;
    for (int piece : c.pieces) columns += piece;
    std::string files[2];
    for (int byRun = 0; byRun < 2; ++byRun) {
      DatSetPageOptions(0, 7);  // 256-byte pages: runs cross page edges
      const std::string name = byRun ? "runs.dat" : "single.dat";
      DatFile* f = DatOpen(name.c_str(), DAT_WRITE);
      ASSERT_NE(f, nullptr);
      Header hd("AC Sweep", columns, c.complexSlots, "Frequency");
      ASSERT_EQ(BeginSection(f, hd), 0);
      for (int r = 0; r < 23; ++r) {
        double x = 10.0 * (r + 1);
        DatSweepValue sv;
        sv.value = &x;
        ASSERT_EQ(Req(f, DAT_ANALOG_SWEEP, 1, &sv), 0);
        std::vector<double> re, im;
        for (int i = 0; i < columns; ++i) {
          re.push_back(i < 7 ? r * 100 + i + 0.5 : (r * 100 + i) / 3.0);
          im.push_back(-r - i * 0.25);
        }
        int first = 0;
        for (int piece : c.pieces) {
          const int runs = byRun ? 1 : piece;
          const int length = byRun ? piece : 1;
          for (int k = 0; k < runs; ++k, first += length) {
            DatAnalogValue v;
            v.type = static_cast<std::int16_t>(c.complexSlots);
            v.column = first + 1;
            v.re = &re[first];
            v.im = &im[first];
            v.count = length;
            ASSERT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), 0);
          }
        }
      }
      ASSERT_EQ(EndSection(f, hd, 23, 0), 0);
      ASSERT_EQ(DatClose(f), 0);
      files[byRun] = ReadFile(name);
    }
    EXPECT_EQ(files[0], files[1]);
    Section s = ReadSection(files[1], 0);
    const std::vector<Row> rows =
        ReadRows(files[1], s.index, s.fileIndex['S'], s.fileIndex['A'], columns * c.complexSlots, 23);
    EXPECT_EQ(rows[22].slots[0], 2200.5f);
    if (columns == 7) {
      EXPECT_EQ(rows[22].slots.back(), c.complexSlots == 2 ? -23.5f : 2206.5f);
    }
    // 2218 / 3 = 739.333..., rounded to the nearest single: 739.33331298828125.
    if (columns == 19) {
      EXPECT_EQ(rows[22].slots.back(), 739.33331298828125f);
    }
  }
  DatSetPageOptions(-1, -1);

  // Three values for a row of two: the two are written, the run refused.
  DatFile* f = DatOpen("long.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 2, 1, "Time");
  ASSERT_EQ(BeginSection(f, hd), 0);
  ASSERT_EQ(WriteRow(f, 0.0, {}), 0);
  const double values[3] = {1.5, 2.5, 3.5};
  DatAnalogValue v;
  v.re = values;
  v.count = 3;
  EXPECT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), DAT_REFUSED);
  v.count = 0;
  EXPECT_EQ(Req(f, DAT_ANALOG_VALUE, 1, &v), DAT_REFUSED) << "an empty run";
  ASSERT_EQ(EndSection(f, hd, 1, 0), 0);
  ASSERT_EQ(DatClose(f), 0);
  const std::string b = ReadFile("long.dat");
  Section s = ReadSection(b, 0);
  const std::vector<Row> rows = ReadRows(b, s.index, s.fileIndex['S'], s.fileIndex['A'], 2, 1);
  EXPECT_EQ(rows[0].slots, (std::vector<float>{1.5f, 2.5f}));
}

// Nested DC sweep: one block per outer value, "i" and "h" chained, each
// block's chunks in its own index, counts in its own "h".
TEST_F(DatBinaryTest, BlocksOfANestedSweep) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("DC Sweep", 1, 1, "V1");
  std::strcpy(hd.texts.outerName, "V2");
  ASSERT_EQ(BeginSection(f, hd), 0);
  ASSERT_EQ(WriteNames(f, DAT_ANALOG_NAMES, {{"V1"}, {"V(2)"}}), 0);
  const int rowsPerBlock[3] = {12, 3, 0};
  for (int blk = 0; blk < 3; ++blk) {
    double outer = 1.5 * blk;
    ASSERT_EQ(Req(f, DAT_BLOCK, 1, &outer), 0);
    for (int r = 0; r < rowsPerBlock[blk]; ++r) ASSERT_EQ(WriteRow(f, r, {100.0 * blk + r}), 0);
    DatBlockEnd end;
    end.analogRows = rowsPerBlock[blk];
    ASSERT_EQ(Req(f, DAT_BLOCK, 2, &end), 0);
  }
  ASSERT_EQ(EndSection(f, hd, 0, 0), 0);
  ASSERT_EQ(DatClose(f), 0);

  const std::string b = ReadFile("a.dat");
  Section s = ReadSection(b, 0);
  EXPECT_EQ(s.header["Param2"], "V2");
  EXPECT_EQ(s.header["AnaRows"], "0x00000000");  // stays 0 with blocks
  EXPECT_EQ(s.fileIndex['S'], 0u);
  std::vector<size_t> idx = Chain(b, s.index, s.fileIndex['i']);
  std::vector<size_t> hdr = Chain(b, s.index, s.fileIndex['h']);
  ASSERT_EQ(idx.size(), 3u);
  ASSERT_EQ(hdr.size(), 3u);
  for (int blk = 0; blk < 3; ++blk) {
    EXPECT_EQ(b[idx[blk]], 'i');
    EXPECT_EQ(U32(b, idx[blk] + 5), 87u);
    std::map<char, std::uint32_t> bi;
    for (const std::string& r : Records(b, idx[blk] + 9, idx[blk] + 87)) bi[r[0]] = PositionValue(r);
    EXPECT_EQ(idx[blk] + bi['h'], hdr[blk]);
    const std::vector<std::string> h = Records(b, hdr[blk] + 9, hdr[blk] + U32(b, hdr[blk] + 5));
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(PositionValue(h[0]), static_cast<std::uint32_t>(rowsPerBlock[blk]));
    EXPECT_EQ(h[1], "DigRows=0x00000000");
    EXPECT_EQ(h[2], std::string("Param2Val=") + (blk == 0 ? "0" : blk == 1 ? "1.5" : "3"));
    if (rowsPerBlock[blk] == 0) {
      EXPECT_EQ(bi['S'], 0u);
      continue;
    }
    EXPECT_EQ(Chain(b, idx[blk], bi['S']).size(), static_cast<size_t>((rowsPerBlock[blk] + 9) / 10));
    const std::vector<Row> rows = ReadRows(b, idx[blk], bi['S'], bi['A'], 1, rowsPerBlock[blk]);
    for (int r = 0; r < rowsPerBlock[blk]; ++r) EXPECT_EQ(rows[r].slots[0], 100.0f * blk + r);
  }
  // The empty last block is still inside the extent.
  EXPECT_EQ(s.index + s.extent, b.size());
}

// Row counts are rewritten in place: same length, nothing moves.
TEST_F(DatBinaryTest, RowCountsRewrittenInPlace) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 1, 1, "Time");
  hd.h.dataType = 2;
  hd.h.digitalColumns = 1;
  ASSERT_EQ(BeginSection(f, hd), 0);
  for (int r = 0; r < 3; ++r) ASSERT_EQ(WriteRow(f, r, {1.0 * r}), 0);
  ASSERT_EQ(DatFlush(f, 0), 0);
  const std::string before = ReadFile("a.dat");
  ASSERT_EQ(EndSection(f, hd, 70000, 0), 0);  // digital count 0: left alone
  ASSERT_EQ(DatClose(f), 0);
  const std::string after = ReadFile("a.dat");
  ASSERT_EQ(after.size(), before.size());
  size_t diff = 0;
  for (size_t i = 0; i < after.size(); ++i) diff += after[i] != before[i];
  Section s = ReadSection(after, 0);
  EXPECT_EQ(s.header["AnaRows"], "0x00011170");  // 70000
  EXPECT_EQ(s.header["DigRows"], "0x00000000");
  EXPECT_EQ(diff, 4u);  // "00000000" -> "00011170": four characters differ
}

// State codes (high byte first): message id 5, level 1, strength 63 gives
// (5 << 4) | 8 | 1 = 0x0059; without id (63 << 8) | 1 = 0x3F01; strength 0
// (Z) is level 5 whatever the level bits.
TEST_F(DatBinaryTest, DigitalRowsAndStateCodes) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 0, 1, "Time");
  hd.h.dataType = 1;
  hd.h.digitalColumns = 3;
  ASSERT_EQ(BeginSection(f, hd), 0);
  ASSERT_EQ(WriteDigitalRow(f, 1e-9, {{1, 63, 1, 5}, {2, 63, 1, 0}, {3, 0, 1, 0}, {258, 0, 0, 0}}), 0);
  for (int r = 1; r < 11; ++r) ASSERT_EQ(WriteDigitalRow(f, r * 1e-9, {{1, 4, 4, 0}}), 0);
  // An entry beyond the announced count is refused.
  DigitalEntry extra{1, 1, 1, 0};
  DatDigitalEntry e;
  e.node = &extra.node;
  e.strength = &extra.strength;
  e.level = &extra.level;
  EXPECT_EQ(Req(f, DAT_DIGITAL_VALUE, 2, &e), DAT_REFUSED);
  ASSERT_EQ(EndSection(f, hd, 0, 11), 0);
  ASSERT_EQ(DatClose(f), 0);

  const std::string b = ReadFile("a.dat");
  Section s = ReadSection(b, 0);
  EXPECT_EQ(s.header["DigRows"], "0x0000000B");
  std::vector<size_t> d = Chain(b, s.index, s.fileIndex['D']);
  std::vector<size_t> t = Chain(b, s.index, s.fileIndex['s']);
  ASSERT_EQ(d.size(), 11u);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(U32(b, t[0] + 5), 88u);
  EXPECT_DOUBLE_EQ(F64(b, t[0] + 9), 1e-9);
  EXPECT_DOUBLE_EQ(F64(b, t[1] + 9), 10e-9);
  EXPECT_EQ(U32(b, d[0] + 5), 11u + 4 * 4);
  EXPECT_EQ(U16(b, d[0] + 9), 4u);
  const std::string entries = b.substr(d[0] + 11, 16);
  EXPECT_EQ(entries, std::string("\x00\x59\x01\x00"
                                 "\x3F\x01\x02\x00"
                                 "\x00\x05\x03\x00"
                                 "\x00\x05\x02\x01",
                                 16));
  EXPECT_EQ(b.substr(d[1] + 11, 4), std::string("\x04\x04\x01\x00", 4));
}

TEST_F(DatBinaryTest, MessageChunks) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 0, 1, "Time");
  hd.h.dataType = 1;
  ASSERT_EQ(BeginSection(f, hd), 0);
  const char letter = 'W';
  const std::int16_t shortValue = -7;
  const std::int32_t longValue = 123456;
  const float single = 0.5f;
  const double real = 1e-9;
  const char* text = "U1 setup violation";
  const std::uint32_t position = 0xABC;
  struct {
    std::int16_t type;
    const char* key;
    const void* value;
  } records[] = {{DAT_VALUE_CHAR, "Sev", &letter},  {DAT_VALUE_SHORT, "Kind", &shortValue},
                 {DAT_VALUE_LONG, "Id", &longValue}, {DAT_VALUE_SINGLE, "Single", &single},
                 {DAT_VALUE_REAL, "Time", &real},    {DAT_VALUE_TEXT, "Text", text},
                 {DAT_VALUE_POSITION, "Pos", &position}};
  for (int m = 0; m < 2; ++m) {
    const std::int16_t flag = 1;
    ASSERT_EQ(Req(f, DAT_MESSAGE, 1, &flag), 0);
    EXPECT_EQ(Req(f, DAT_MESSAGE, 1, &flag), DAT_REFUSED);  // one message at a time
    for (const auto& r : records) {
      DatMessageRecord rec;
      rec.type = r.type;
      rec.key = r.key;
      rec.value = r.value;
      ASSERT_EQ(Req(f, DAT_MESSAGE, 2, &rec), 0);
    }
    ASSERT_EQ(Req(f, DAT_MESSAGE, 3, nullptr), 0);
  }
  DatMessageRecord rec;
  rec.type = DAT_VALUE_TEXT;
  rec.key = "Text";
  rec.value = text;
  EXPECT_EQ(Req(f, DAT_MESSAGE, 2, &rec), DAT_REFUSED);  // no message open
  ASSERT_EQ(DatClose(f), 0);

  const std::string b = ReadFile("a.dat");
  Section s = ReadSection(b, 0);
  std::vector<size_t> m = Chain(b, s.index, s.fileIndex['M']);
  ASSERT_EQ(m.size(), 2u);
  const std::vector<std::string> want = {"Sev=W",    "Kind=-7",   "Id=123456",          "Single=0.5",
                                         "Time=1e-09", "Text=U1 setup violation", "Pos=0x00000ABC"};
  for (size_t at : m) {
    EXPECT_EQ(b[at], 'M');
    EXPECT_EQ(Records(b, at + 9, at + U32(b, at + 5)), want);
  }
  EXPECT_EQ(m[1], m[0] + U32(b, m[0] + 5));
  EXPECT_EQ(s.index + s.extent, b.size());
}

// A title or subtitle the viewer would reject (a record over 132 characters
// with key and "=") is cut to fit: "CirName=" leaves 124, "CirSub=" 125.
TEST_F(DatBinaryTest, LongTitlesAreCutToWhatTheReaderAccepts) {
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  Header hd("Transient Analysis", 1, 1, "Time");
  std::memset(hd.texts.title, 'T', 132);
  hd.texts.title[132] = '\0';
  std::memset(hd.texts.subtitle, 'S', 132);
  hd.texts.subtitle[132] = '\0';
  ASSERT_EQ(BeginSection(f, hd), 0);
  Header shortOne("Transient Analysis", 1, 1, "Time");
  std::memset(shortOne.texts.title, 'T', 124);
  shortOne.texts.title[124] = '\0';
  ASSERT_EQ(BeginSection(f, shortOne), 0);
  ASSERT_EQ(DatClose(f), 0);
  const std::string b = ReadFile("a.dat");
  Section s = ReadSection(b, 0);
  EXPECT_EQ(s.header["CirName"], std::string(124, 'T'));
  EXPECT_EQ(s.header["CirSub"], std::string(125, 'S'));
  for (const auto& [key, value] : s.header) EXPECT_LE(key.size() + 1 + value.size(), 132u) << key;
  // The section that fits keeps its title whole.
  const size_t second = s.index + U32(b, s.index + 5) + U32(b, s.index + s.fileIndex['H'] + 5);
  Section s2 = ReadSection(b, second);
  EXPECT_EQ(s2.header["CirName"], std::string(124, 'T'));
}

}  // namespace datbin_test
}  // namespace
