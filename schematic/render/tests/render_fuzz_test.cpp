// The drawing model's fuzz entry on a fixed set of broken inputs: bitmap
// headers with every field pushed to its limits, truncated at every length,
// and key lists and d_info records of odd shapes. Clean under ASan.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "schematic/render/tests/render_fuzz.h"

namespace {
namespace render_fuzz_test {

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(RenderFuzz, BrokenBitmapsAndTextsNeverCrash) {
  // A valid 2 x 2, 8-bit file with a 2-colour table: "BM", sizes, header.
  std::vector<std::uint8_t> good(14 + 40 + 8 + 8, 0);
  good[0] = 'B';
  good[1] = 'M';
  Put32(good, 2, static_cast<std::uint32_t>(good.size()));
  Put32(good, 14, 40);
  Put32(good, 18, 2);
  Put32(good, 22, 2);
  good[26] = 1;
  good[28] = 8;
  Put32(good, 46, 2);
  for (std::size_t n = 0; n <= good.size(); ++n) RenderFuzzOne(good.data(), n);
  // Every header field set to extreme values.
  const std::uint32_t extremes[] = {0, 1, 2, 12, 40, 255, 256, 257, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  for (std::size_t field = 14; field + 4 <= 54; field += 2)
    for (std::uint32_t v : extremes) {
      std::vector<std::uint8_t> b = good;
      Put32(b, field, v);
      RenderFuzzOne(b.data(), b.size());
    }
  // Random mutations of the good file.
  std::mt19937 rng(55);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> b = good;
    for (int k = 0; k < 4; ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
    RenderFuzzOne(b.data(), b.size());
  }
  const char* texts[] = {"", ",,,,", ":::", "LineColor:", "LineColor:1/2", "ArrowHead:1/2/3",
                         "FontName:,FontHeight:99999999999", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
                         ",x/y/z,,,a/b/c/d,,q r s,,,,,,,", "LineOn:ON:OFF,Fill"};
  for (const char* t : texts) RenderFuzzOne(reinterpret_cast<const std::uint8_t*>(t), std::strlen(t));
  SUCCEED();
}

TEST(RenderFuzz, BrokenMetafilePicturesNeverCrash) {
  // The drawing layer's metafile corpus: each file whole, cut short, and
  // with random bytes changed, as a picture file.
  const std::filesystem::path dir =
      std::filesystem::path(KSTV_SCH_TEST_DIR) / ".." / "platform" / "gdi" / "tests" / "metafile_corpus";
  std::mt19937 rng(126);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> good((std::istreambuf_iterator<char>(in)), {});
    ++files;
    RenderFuzzOne(good.data(), good.size());
    for (std::size_t n = 0; n < good.size(); n += 7) RenderFuzzOne(good.data(), n);
    for (int round = 0; round < 40; ++round) {
      std::vector<std::uint8_t> b = good;
      for (int k = 0; k < 4; ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
      RenderFuzzOne(b.data(), b.size());
    }
  }
  EXPECT_GE(files, 6);
}

}  // namespace render_fuzz_test
}  // namespace
