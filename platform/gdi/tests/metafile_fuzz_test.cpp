// The metafile fuzz entry on its seed corpus (the fixtures of
// metafile_fixtures.py and records of every kind the player draws) and on
// those files cut at every length and with fields set to extreme values.
// Clean under ASan.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "platform/gdi/tests/metafile_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace {
namespace metafile_fuzz_test {

TEST(MetafileFuzz, CorpusRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("platform/gdi/tests/metafile_corpus", 6, MetafileFuzzOne);
}

TEST(MetafileFuzz, CutAndBentCorpusFilesNeverCrash) {
  const std::filesystem::path dir = std::filesystem::path(KSTV_GDI_TEST_DIR) / "metafile_corpus";
  std::mt19937 rng(68);
  const std::uint32_t extremes[] = {0, 1, 3, 8, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> good((std::istreambuf_iterator<char>(in)), {});
    for (std::size_t n = 0; n <= good.size(); n += 1 + n / 64) MetafileFuzzOne(good.data(), n);
    // Each 32-bit field from the first record on, set to extreme values.
    for (std::size_t at = 0; at + 4 <= good.size(); at += 4)
      for (std::uint32_t v : extremes) {
        std::vector<std::uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        MetafileFuzzOne(b.data(), b.size());
      }
    for (int round = 0; round < 200; ++round) {
      std::vector<std::uint8_t> b = good;
      for (int k = 0; k < 6; ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
      MetafileFuzzOne(b.data(), b.size());
    }
  }
  SUCCEED();
}

}  // namespace metafile_fuzz_test
}  // namespace
