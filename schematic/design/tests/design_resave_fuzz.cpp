// The fuzz entry of the design file's save after a read (see the header).
#include "schematic/design/tests/design_resave_fuzz.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/design/design_file.h"
#include "schematic/design/local_libraries.h"
#include "schematic/design/schematic.h"

namespace {
namespace design_resave_fuzz {

bool ReadsAsTool(int code) { return code == 0 || code == kLibraryNotFound; }

// The folder holds nothing but the design files, and below it a BACKUP
// folder of their backups (the managed file's backups of a replaced file):
// no temporary is left beside a target or its backup.
bool OnlyTheDesigns(const std::filesystem::path& folder, bool top) {
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = e.path().filename().string();
    if (top && name == "BACKUP" && e.is_directory()) {
      if (!OnlyTheDesigns(e.path(), false)) return false;
    } else if (name != "d.sch" && name != "again.sch") {
      return false;
    }
  }
  return !error;
}

// Reads the design at rel of t: true when it reads, with its page count.
bool ReadDesign(const kstv::testing::TestDir& t, const char* rel, int* pages) {
  CDesignFile design;
  if (!ReadsAsTool(design.Read(CPathName(t.win(rel).c_str())))) return false;
  *pages = design.Design().pageIndex.GetCount();
  return true;
}

}  // namespace design_resave_fuzz
}  // namespace

int DesignResaveFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace design_resave_fuzz;
  if (size > 65536) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  kstv::testing::TestDir t;
  t.write("work/d.sch", input);
  int broken = 0;
  int pages = 0;
  {
    // Under a new name.
    CDesignFile design;
    if (!ReadsAsTool(design.Read(CPathName(t.win("work/d.sch").c_str())))) return 0;
    pages = design.Design().pageIndex.GetCount();
    int back = 0;
    if (design.Save(CPathName(t.win("work/again.sch").c_str())) == 0) {
      if (!ReadDesign(t, "work/again.sch", &back) || back > pages) broken = 1;
    } else if (t.exists("work/again.sch")) {
      broken = 1;
    }
    if (t.read("work/d.sch") != input) broken = 1;  // the file read from is not the target
  }
  {
    // In place, over the file it was read from.
    CDesignFile design;
    if (ReadsAsTool(design.Read(CPathName(t.win("work/d.sch").c_str())))) {
      int back = 0;
      if (design.Save(CPathName(t.win("work/d.sch").c_str())) == 0) {
        if (!ReadDesign(t, "work/d.sch", &back) || back > pages) broken = 1;
      } else if (t.read("work/d.sch") != input) {
        broken = 1;
      }
    }
  }
  if (!OnlyTheDesigns(t.host("work"), true)) broken = 1;
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (DesignResaveFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
