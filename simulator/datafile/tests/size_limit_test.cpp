// The size limit of a data file being written, and positions past 2 GiB:
// an append the limit cannot take is refused whole, so the file ends on
// complete rows that its row counts describe; a file whose chunks lie past
// 2^31 (a sparse file: the room before them is reserved, never written)
// reads back through the reading side and the independent reader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/datafile/data_request.h"
#include "simulator/datafile/datfile.h"
#include "simulator/datafile/tests/datfile_testutil.h"
#include "simulator/datafile/tests/reader_testutil.h"

namespace {
namespace size_limit_test {

// Layout sizes (the chunk table): an "S" chunk is 9 + 10 x 8 = 89 bytes, an
// "A" chunk of 3 slots a row 9 + 10 x 3 x 4 = 129; a "D" chunk of one entry
// 9 + 2 + 4 = 15, an "s" chunk 89.
constexpr DatPos kSweepChunk = 89;
constexpr DatPos kRowChunk3 = 129;
constexpr DatPos kDigitalChunk1 = 15;

class DatSizeLimit : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  void SetUp() override { DatSetPageOptions(-1, -1); }
  void TearDown() override { DatSetSizeLimit(0); }

  // The independent reader's summary of the file, and its exit status.
  int Summary(const std::string& path, std::string* out) {
    return readtest::Python({readtest::Script("datread.py"), "--summary", path}, out);
  }
};

TEST_F(DatSizeLimit, DefaultIsWhatTheFilesWordsAddress) {
  DatSetSizeLimit(0);
  DatFile* f = DatOpen("a.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->sizeLimit, DatPos{0xFFFFFFFF});
  EXPECT_FALSE(f->full);
  EXPECT_EQ(DatClose(f), 0);
}

// Rows of three values until one is refused. The limit leaves room for k
// pairs of "S" and "A" chunks behind the names and a spare of some bytes:
// a pair is begun only when both chunks fit, so rows stop at a multiple of
// ten unless the spare holds a whole pair.
TEST_F(DatSizeLimit, AppendsStopWholeAndTheCountsSayWhatIsThere) {
  const struct {
    int pairs;
    DatPos spare;
    int rowsWhole;
  } cases[] = {
      {1, 0, 10},                                   // exactly one pair
      {2, kSweepChunk, 20},                         // room for an "S" alone: not begun
      {2, kSweepChunk + kRowChunk3 - 1, 20},        // a byte short of a pair
      {2, kSweepChunk + kRowChunk3, 30},            // a third pair
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("pairs " + std::to_string(c.pairs) + ", spare " + std::to_string(c.spare));
    DatSetSizeLimit(0);
    DatFile* f = DatOpen("a.dat", DAT_WRITE);
    ASSERT_NE(f, nullptr);
    dattest::Header hd("Transient Analysis", 3, 1, "Time");
    ASSERT_EQ(dattest::BeginSection(f, hd), 0);
    ASSERT_EQ(dattest::WriteNames(f, DAT_ANALOG_NAMES, {{"Time"}, {"V(1)"}, {"V(2)"}, {"I(R1)"}}), 0);
    const DatPos limit = f->logicalLength + c.pairs * (kSweepChunk + kRowChunk3) + c.spare;
    f->sizeLimit = limit;  // as DatSetSizeLimit before the open gives it
    int rows = 0;
    int status = DAT_OK;
    for (; rows < 100; ++rows) {
      status = dattest::WriteRow(f, rows * 1e-6, {rows + 0.5, -rows - 0.25, rows * 2.0});
      if (status != DAT_OK) break;
    }
    EXPECT_EQ(rows, c.rowsWhole);
    EXPECT_EQ(status, DAT_REFUSED);
    EXPECT_TRUE(f->full);
    EXPECT_LE(f->logicalLength, limit);
    // The counts are rewritten in place: the file at its limit takes them.
    EXPECT_EQ(dattest::EndSection(f, hd, rows, 0), 0);
    ASSERT_EQ(DatClose(f), 0);
    struct stat st {};
    ASSERT_EQ(stat("a.dat", &st), 0);
    EXPECT_LE(st.st_size, limit);
    std::string out;
    ASSERT_EQ(Summary("a.dat", &out), 0) << out;
    const std::string rowsText = std::to_string(c.rowsWhole);
    EXPECT_NE(out.find("AnaRows " + rowsText + ", DigRows 0, " + rowsText + " analog rows read"), std::string::npos)
        << out;
  }
}

// A digital row the limit cannot take gets no chunk, and its entries are
// refused rather than written over the previous row's.
TEST_F(DatSizeLimit, ADigitalRowWithoutRoomTakesNoEntries) {
  DatFile* f = DatOpen("d.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  dattest::Header hd("Transient Analysis", 0, 1, "Time");
  hd.h.analogColumns = 1;
  hd.h.dataType = 1;
  hd.h.digitalColumns = 1;
  ASSERT_EQ(dattest::BeginSection(f, hd), 0);
  ASSERT_EQ(dattest::WriteNames(f, DAT_DIGITAL_NAMES, {{"CLK"}}), 0);
  // Three rows: "s" and "D" of the first, a "D" each for the next two.
  f->sizeLimit = f->logicalLength + kSweepChunk + 3 * kDigitalChunk1;
  for (int r = 0; r < 3; ++r)
    ASSERT_EQ(dattest::WriteDigitalRow(f, r * 1e-9, {{1, 63, static_cast<std::uint8_t>(r % 2), 0}}), 0) << r;
  EXPECT_EQ(dattest::WriteDigitalRow(f, 3e-9, {{1, 63, 1, 0}}), DAT_REFUSED);
  EXPECT_TRUE(f->full);
  ASSERT_EQ(dattest::EndSection(f, hd, 0, 3), 0);
  ASSERT_EQ(DatClose(f), 0);
  std::string out;
  ASSERT_EQ(readtest::Python({readtest::Script("datread.py"), "d.dat"}, &out), 0) << out;
  // Node 1 at strength 63, levels 0, 1, 0 as written: the third row keeps
  // its own state, untouched by the refused fourth (level 1).
  EXPECT_NE(out.find("DigRows=3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("digital rows 3\n  0: 0 1=63/0\n  1: 1e-09 1=63/1\n  2: 2e-09 1=63/0\n"), std::string::npos)
      << out;
  std::string summary;
  ASSERT_EQ(Summary("d.dat", &summary), 0) << summary;
  EXPECT_NE(summary.find("DigRows 3"), std::string::npos) << summary;
}

// Chunks past 2 GiB: the section's rows follow 3 GiB of room reserved and
// never written, so the file is sparse. The link, extent and index words
// then hold values past 2^31; both readers must follow them.
TEST_F(DatSizeLimit, ChunksPast2GiBReadBack) {
  DatFile* f = DatOpen("big.dat", DAT_WRITE);
  ASSERT_NE(f, nullptr);
  dattest::Header hd("Transient Analysis", 3, 1, "Time");
  ASSERT_EQ(dattest::BeginSection(f, hd), 0);
  ASSERT_EQ(dattest::WriteNames(f, DAT_ANALOG_NAMES, {{"Time"}, {"V(1)"}, {"V(2)"}, {"I(R1)"}}), 0);
  const DatPos gap = DatPos{3} << 30;
  for (DatPos left = gap; left > 0;) {
    const int n = static_cast<int>(std::min<DatPos>(left, 1 << 30));
    ASSERT_EQ(DatWrite(f, nullptr, n, 0), 0);
    left -= n;
  }
  ASSERT_GT(f->logicalLength, DatPos{1} << 31);
  for (int r = 0; r < 15; ++r) ASSERT_EQ(dattest::WriteRow(f, r * 1e-6, {r + 0.5, -r - 0.25, r * 2.0}), 0);
  ASSERT_EQ(dattest::EndSection(f, hd, 15, 0), 0);
  const DatPos end = f->logicalLength;
  ASSERT_EQ(DatClose(f), 0);

  std::string out;
  ASSERT_EQ(Summary("big.dat", &out), 0) << out;
  EXPECT_NE(out.find("AnaRows 15, DigRows 0, 15 analog rows read sweep 0 to 1.4e-05"), std::string::npos) << out;
  EXPECT_NE(out.find("file " + std::to_string(end) + " bytes"), std::string::npos) << out;

  DataFile* r = DatOpen("big.dat", DAT_READ);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->logicalLength, end);
  SectionHeader h;
  ASSERT_EQ(readtest::Req(r, DATA_SECTION, 1, 0, 0, &h), DATA_OK);
  EXPECT_EQ(h.analogRows, 15);
  std::vector<double> v2(15);
  ColumnRecord col = readtest::Column(2, 0, 15, v2.data());
  ASSERT_EQ(readtest::Req(r, DATA_ANALOG, 3, 0, 0, &col), DATA_OK);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(v2[static_cast<size_t>(k)], -k - 0.25) << k;
  EXPECT_EQ(DatClose(r), 0);
}

}  // namespace size_limit_test
}  // namespace
