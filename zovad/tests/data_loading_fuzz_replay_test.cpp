// The seed corpora of the data-file loading's fuzz entries, replayed: every
// file loads or is refused, keeping the loader's promises, and the columns
// a trace loads hold their section's rows and no more than the file can.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "zovad/tests/data_loading_fuzz.h"

namespace {
namespace data_loading_fuzz_replay_test {

class DataLoadingFuzzCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
  }
  void TearDown() override { DesktopReset(); }
  kstv::testing::TestDir dir_;
};

TEST_F(DataLoadingFuzzCorpus, SectionsOfEveryInput) {
  kstv::testing::ReplayFuzzCorpus("zovad/tests/data_sections_corpus", 10, DataSectionsFuzzOne);
}

TEST_F(DataLoadingFuzzCorpus, ColumnsOfEveryInput) {
  kstv::testing::ReplayFuzzCorpus("zovad/tests/data_columns_corpus", 10, DataColumnsFuzzOne);
}

TEST_F(DataLoadingFuzzCorpus, ColumnsOfASimulatedRunLoadWhole) {
  // The seeds as a user meets them: the simulator's own transient of the RC
  // example loads its x values and both variables, 128 rows each (the
  // header's counts, read by simulator/datafile/tests/datread.py: AnaCols=3,
  // AnaRows=128); the transient that stopped at its bias point is refused
  // whole and loads nothing.
  const struct {
    const char* seed;
    int columns;
    std::int64_t values;
  } cases[] = {{"tran-rc", 3, 3 * 128}, {"tran-no-rows", 0, 0}};
  for (const auto& c : cases) {
    std::ifstream in(std::filesystem::path(kstv::testing::SourceDir()) / "zovad/tests/data_columns_corpus" / c.seed,
                     std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << c.seed;
    EXPECT_EQ(DataColumnsFuzzOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << c.seed;
    EXPECT_EQ(DataColumnsFuzzLastLoad().columns, c.columns) << c.seed;
    EXPECT_EQ(DataColumnsFuzzLastLoad().values, c.values) << c.seed;
  }
}

}  // namespace data_loading_fuzz_replay_test
}  // namespace
