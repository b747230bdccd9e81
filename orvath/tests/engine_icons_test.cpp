// The engine's file-kind icons: every icon id the category and type tables
// name (a row's 0 standing for 134, respectively 102) is found in 16, 32 and
// 48 pixels, in this program's copy of the engine and in liborvath.so's
// own registered resources; the images are told apart by their pixels.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "orvath/enums/file_kind_enums.h"
#include "platform/resources/resources.h"

namespace {
namespace engine_icons_test {

using LoadPixels = bool (*)(HINSTANCE, ImageKind, const char*, ImagePixels*);

const int kSizes[] = {16, 32, 48};

std::string IconName(int id, int size) { return std::to_string(id) + "@" + std::to_string(size); }

// Every icon id the two tables name, end marks included.
std::set<int> NamedIconIDs() {
  std::set<int> ids;
  for (int v = 0; v <= DME_fileCategoryEnum::invalid; ++v) ids.insert(DME_fileCategoryEnum(v).getIconID());
  for (int v = 0; v <= DME_fileTypeEnum::invalid; ++v) ids.insert(DME_fileTypeEnum(v).getIconID());
  return ids;
}

void ExpectAllSizes(LoadPixels load, int id) {
  for (int size : kSizes) {
    ImagePixels image;
    ASSERT_TRUE(load(nullptr, ImageKind::Icon, IconName(id, size).c_str(), &image)) << IconName(id, size);
    EXPECT_EQ(image.width, size) << IconName(id, size);
    EXPECT_EQ(image.height, size) << IconName(id, size);
  }
}

TEST(EngineIcons, DefaultsStandForAZeroRow) {
  // Rows read by hand from the tables: "ASC", "AVL" and the type end mark
  // hold 0, "ADF" 138, "Tornvik" 126, the category end mark 134.
  EXPECT_EQ(DME_fileTypeEnum(DME_fileTypeEnum::ASC).getIconID(), 102);
  EXPECT_EQ(DME_fileTypeEnum(DME_fileTypeEnum::AVL).getIconID(), 102);
  EXPECT_EQ(DME_fileTypeEnum(DME_fileTypeEnum::ADF).getIconID(), 138);
  EXPECT_EQ(DME_fileTypeEnum(-1).getIconID(), 102);
  EXPECT_EQ(DME_fileCategoryEnum(DME_fileCategoryEnum::Tornvik).getIconID(), 126);
  EXPECT_EQ(DME_fileCategoryEnum(500).getIconID(), 134);
}

TEST(EngineIcons, EveryNamedIdInEverySize) {
  const std::set<int> ids = NamedIconIDs();
  for (int id : ids) {
    EXPECT_TRUE(id == 102 || (id >= 107 && id <= 145)) << id;
    ExpectAllSizes(&LoadImagePixels, id);
    // The integer id gives the normal, 32-pixel image.
    ImagePixels normal;
    ASSERT_TRUE(LoadImagePixels(nullptr, ImageKind::Icon, MAKEINTRESOURCE(id), &normal)) << id;
    EXPECT_EQ(normal.width, 32);
  }
}

TEST(EngineIcons, AllFortyIconsDrawnAndDistinct) {
  std::map<std::vector<std::uint32_t>, int> seen;
  std::vector<int> all = {102};
  for (int id = 107; id <= 145; ++id) all.push_back(id);
  for (int id : all) {
    ExpectAllSizes(&LoadImagePixels, id);
    ImagePixels image;
    ASSERT_TRUE(LoadImagePixels(nullptr, ImageKind::Icon, IconName(id, 16).c_str(), &image));
    auto [at, fresh] = seen.emplace(image.pixels, id);
    EXPECT_TRUE(fresh) << id << " looks like " << at->second;
  }
  ImagePixels none;
  EXPECT_FALSE(LoadImagePixels(nullptr, ImageKind::Icon, IconName(103, 16).c_str(), &none));
  EXPECT_FALSE(LoadImagePixels(nullptr, ImageKind::Icon, IconName(102, 24).c_str(), &none));
}

TEST(EngineIcons, TheSharedLibraryCarriesThem) {
  void* library = dlopen(KSTV_LIBORVATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The library's own resource registry, filled as it loaded.
  auto load = reinterpret_cast<LoadPixels>(dlsym(library, "_Z15LoadImagePixelsPv9ImageKindPKcP11ImagePixels"));
  ASSERT_NE(load, nullptr);
  EXPECT_NE(reinterpret_cast<void*>(load), reinterpret_cast<void*>(&LoadImagePixels));
  for (int id : NamedIconIDs()) ExpectAllSizes(load, id);
  EXPECT_EQ(dlclose(library), 0);
}

}  // namespace engine_icons_test
}  // namespace
