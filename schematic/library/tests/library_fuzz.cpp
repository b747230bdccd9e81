// The fuzz entry of the library file reader.
#include "schematic/library/tests/library_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

namespace {

// Name and body of every entry the library can reach; false when a body
// cannot be read whole.
bool Contents(CLibraryFile& library, std::vector<std::pair<std::string, std::string>>* out) {
  CLibIndexPos pos;
  for (CLibEntry* e = library.index->GetFirst(&pos); e != nullptr; e = library.index->GetNext(&pos)) {
    int length = 0;
    CManagedFile* f = e->OpenBody(&length);
    if (f == nullptr || length < 0) return false;
    std::string body(static_cast<size_t>(length), '\0');
    size_t got = 0;
    if (f->Read(body.data(), 1, body.size(), &got) != 0 || got != body.size()) return false;
    out->emplace_back(e->name != nullptr ? e->name : "", body);
  }
  return true;
}

}  // namespace

int LibraryFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/lib.plb", std::string(reinterpret_cast<const char*>(data), size));
  const CPathName path(t.win("work/lib.plb").c_str());
  int broken = 0;
  {
    // Every body loaded as a package: refused or read, never a crash.
    CPackageLibrary packages;
    if (packages.Read(path) == 0) {
      std::vector<std::string> names;
      CLibIndexPos pos;
      for (CLibEntry* e = packages.index->GetFirst(&pos); e != nullptr; e = packages.index->GetNext(&pos))
        names.emplace_back(e->name != nullptr ? e->name : "");
      for (const std::string& name : names) {
        CPackageDef* package = nullptr;
        int loadedNow = 0;
        packages.GetPackage(name.c_str(), &package, &loadedNow);
      }
    }
  }
  {
    // Written under a new name: what was written reads back the same.
    CLibraryFile library;
    std::vector<std::pair<std::string, std::string>> before, after;
    if (library.Read(path) == 0 && Contents(library, &before) &&
        library.Write(t.win("work/again.slb").c_str()) == 0) {
      CLibraryFile back;
      if (back.Read(CPathName(t.win("work/again.slb").c_str())) != 0 || !Contents(back, &after) || after != before)
        broken = 1;
    }
  }
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LibraryFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
