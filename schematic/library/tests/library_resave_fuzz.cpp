// The fuzz entry of the library resave (see the header).
#include "schematic/library/tests/library_resave_fuzz.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol_library.h"

namespace {
namespace library_resave_fuzz {

// The bodies of the entries that read whole, by name; *all false when an
// entry's body does not.
std::map<std::string, std::string> Bodies(CLibraryFile& library, bool* all) {
  std::map<std::string, std::string> bodies;
  *all = true;
  CLibIndexPos pos;
  for (CLibEntry* e = library.index->GetFirst(&pos); e != nullptr; e = library.index->GetNext(&pos)) {
    int length = 0;
    CManagedFile* f = e->OpenBody(&length);
    std::string body(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::size_t got = 0;
    if (f == nullptr || length < 0 || f->Read(body.data(), 1, body.size(), &got) != 0 || got != body.size()) {
      *all = false;
      continue;
    }
    bodies.emplace(e->name != nullptr ? e->name : "", body);
  }
  return bodies;
}

std::unique_ptr<CLibraryFile> Make(bool packages) {
  if (packages) return std::make_unique<CPackageLibrary>();
  return std::make_unique<CSymbolLibrary>();
}

// The library written to target reads back: every entry whole, and every
// body of before under its name.
bool ReadsBack(const kstv::testing::TestDir& t, const std::string& target, bool packages,
               const std::map<std::string, std::string>& before) {
  std::unique_ptr<CLibraryFile> back = Make(packages);
  if (back->Read(CPathName(t.win(target).c_str())) != 0) return false;
  bool all = false;
  const std::map<std::string, std::string> after = Bodies(*back, &all);
  if (!all) return false;
  for (const auto& [name, body] : before) {
    const auto found = after.find(name);
    if (found == after.end() || found->second != body) return false;
  }
  return true;
}

// The folder holds nothing but the library's own file and the copy written
// under the new name (names given without their folder), and below it a
// BACKUP folder of their backups (the managed file's backups of a replaced
// file): no temporary is left beside a target or its backup.
bool OnlyTheLibraries(const std::filesystem::path& folder, const std::string& own, const std::string& copy,
                      bool top) {
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = e.path().filename().string();
    if (top && name == "BACKUP" && e.is_directory()) {
      if (!OnlyTheLibraries(e.path(), own, copy, false)) return false;
    } else if (name != own && name != copy) {
      return false;
    }
  }
  return !error;
}

// One kind of library: 0, or 1 when a promise broke.
int ResaveAs(const std::string& input, bool packages) {
  kstv::testing::TestDir t;
  const std::string ext = packages ? ".plb" : ".slb";
  const std::string own = "work/lib" + ext, copy = "work/again" + ext;
  t.write(own, input);
  int broken = 0;
  std::map<std::string, std::string> before;
  {
    // Under a new name.
    std::unique_ptr<CLibraryFile> library = Make(packages);
    if (library->Read(CPathName(t.win(own).c_str())) != 0) return 0;
    bool all = false;
    before = Bodies(*library, &all);
    if (library->Write(t.win(copy).c_str()) == 0) {
      if (!ReadsBack(t, copy, packages, before)) broken = 1;
    } else if (t.exists(copy)) {
      broken = 1;
    }
  }
  if (t.read(own) != input) broken = 1;  // not the target of that write
  {
    // In place, opened again.
    std::unique_ptr<CLibraryFile> library = Make(packages);
    if (library->Read(CPathName(t.win(own).c_str())) == 0) {
      if (library->Write(nullptr) == 0) {
        library.reset();
        if (!ReadsBack(t, own, packages, before)) broken = 1;
      } else if (t.read(own) != input) {
        broken = 1;
      }
    }
  }
  if (!OnlyTheLibraries(t.host("work"), "lib" + ext, "again" + ext, true)) broken = 1;
  return broken;
}

}  // namespace library_resave_fuzz
}  // namespace

int LibraryResaveFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace library_resave_fuzz;
  if (size > 65536) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  return ResaveAs(input, false) | ResaveAs(input, true);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LibraryResaveFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
