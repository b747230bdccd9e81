// The icon handles of file categories and file types: for a few rows, each
// size's handle holds the image drawn for the row's icon id at that size.
// The expected size and pixels come from the PNG files themselves, read by
// png_pixels.py (Python's zlib and struct), in this program and through
// liborvath.so's own copy of the engine.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "orvath/enums/file_kind_enums.h"
#include "platform/resources/resgdi.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace file_kind_icon_handles_test {

struct Case {
  bool isType;  // a file type, else a file category
  int value;
  int size;     // 16 small, 32 normal, 48 large
  int iconId;   // read by hand from the tables (a row's 0 gives 102 or 134)
};

const Case kCases[] = {
    {true, DME_fileTypeEnum::ASC, 16, 102},                  // row holds 0
    {true, DME_fileTypeEnum::ADF, 32, 138},
    {true, DME_fileTypeEnum::ADF, 48, 138},
    {false, DME_fileCategoryEnum::Tornvik, 48, 126},
    {false, DME_fileCategoryEnum::Tornvik, 16, 126},
    {false, 500, 32, 134},                                   // end mark, row holds 0
};

HICON OwnIcon(const Case& c) {
  if (c.isType) {
    DME_fileTypeEnum t(c.value);
    return c.size == 16 ? t.getSmallIcon() : c.size == 32 ? t.getNormalIcon() : t.getLargeIcon();
  }
  DME_fileCategoryEnum k(c.value);
  return c.size == 16 ? k.getSmallIcon() : c.size == 32 ? k.getNormalIcon() : k.getLargeIcon();
}

// What Python reads from the PNG: width, height and the pixels at points
// spread over the image (both corners, the centre, off-axis points).
struct Expected {
  int width = 0, height = 0;
  std::vector<std::pair<int, int>> points;
  std::vector<std::uint32_t> argb;
};

Expected ReadPng(int id, int size) {
  Expected e;
  e.points = {{0, 0}, {size / 2, size / 2}, {size / 4, size * 3 / 4}, {size - 3, 2}, {size / 3, size / 5}};
  const std::string python = kstv::testing::FindTool("python3");
  EXPECT_FALSE(python.empty()) << "python3 is needed to read the icons";
  std::vector<std::string> argv = {python, KSTV_PNG_PIXELS,
                                   std::string(KSTV_ORVATH_ICONS) + "/" + std::to_string(id) + "_" +
                                       std::to_string(size) + ".png"};
  for (auto [x, y] : e.points) {
    argv.push_back(std::to_string(x));
    argv.push_back(std::to_string(y));
  }
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture(argv, &out), 0) << out;
  std::istringstream in(out);
  in >> e.width >> e.height;
  for (std::string hex; in >> hex;) e.argb.push_back(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
  EXPECT_EQ(e.argb.size(), e.points.size()) << out;
  return e;
}

void ExpectImage(const ImagePixels* image, const Case& c, const Expected& e) {
  const std::string what = (c.isType ? "type " : "category ") + std::to_string(c.value) + " @" + std::to_string(c.size);
  ASSERT_NE(image, nullptr) << what;
  EXPECT_EQ(image->width, e.width) << what;
  EXPECT_EQ(image->height, e.height) << what;
  EXPECT_EQ(e.width, c.size) << what;
  ASSERT_EQ(image->pixels.size(), static_cast<size_t>(e.width) * e.height) << what;
  for (size_t i = 0; i < e.points.size() && i < e.argb.size(); ++i) {
    auto [x, y] = e.points[i];
    EXPECT_EQ(image->pixels[static_cast<size_t>(y) * e.width + x], e.argb[i]) << what << " at " << x << "," << y;
  }
}

TEST(FileKindIconHandles, EachSizeHoldsTheDrawnImage) {
  for (const Case& c : kCases) {
    const Expected e = ReadPng(c.iconId, c.size);
    HICON icon = OwnIcon(c);
    ExpectImage(GetIconPixels(icon), c, e);
  }
  // The three sizes of one row are three images.
  DME_fileTypeEnum adf(DME_fileTypeEnum::ADF);
  EXPECT_NE(adf.getSmallIcon(), adf.getNormalIcon());
  EXPECT_NE(adf.getNormalIcon(), adf.getLargeIcon());
}

TEST(FileKindIconHandles, TheSharedLibraryMakesThemToo) {
  void* library = dlopen(KSTV_LIBORVATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The library's own icon registry answers for the handles it made.
  using Pixels = const ImagePixels* (*)(HICON);
  using Load = HICON (*)(const void*);
  auto pixels = reinterpret_cast<Pixels>(dlsym(library, "_Z13GetIconPixelsPv"));
  ASSERT_NE(pixels, nullptr);
  EXPECT_NE(reinterpret_cast<void*>(pixels), reinterpret_cast<void*>(&GetIconPixels));
  for (const Case& c : kCases) {
    const char* sizeName = c.size == 16 ? "12getSmallIcon" : c.size == 32 ? "13getNormalIcon" : "12getLargeIcon";
    const std::string symbol =
        std::string("_ZNK") + (c.isType ? "16DME_fileTypeEnum" : "20DME_fileCategoryEnum") + sizeName + "Ev";
    auto load = reinterpret_cast<Load>(dlsym(library, symbol.c_str()));
    ASSERT_NE(load, nullptr) << symbol;
    // The member functions read only the value, which both copies lay out alike.
    const DME_fileTypeEnum type(c.value);
    const DME_fileCategoryEnum category(c.value);
    HICON icon = c.isType ? load(&type) : load(&category);
    ExpectImage(pixels(icon), c, ReadPng(c.iconId, c.size));
    EXPECT_EQ(GetIconPixels(icon), nullptr) << "made by the library, not by this program";
  }
  EXPECT_EQ(dlclose(library), 0);
}

}  // namespace file_kind_icon_handles_test
}  // namespace
