// The fuzz entry of the library index and the writers: any bytes as a
// library; what the writers make is read back and checked.
#include "orvath/tests/library_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "orvath/items/library_file_item.h"
#include "orvath/library_writers/library_writers.h"
#include "orvath/scanning/function_object.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/testing/testdir.h"

namespace {

class Unchanged : public InternalFunctionObject {
 public:
  int resolveReference(pathstring&, int, int) override { return 1; }
};

// A written library begins with its two header lines; every part of a
// symbol library lies inside it and begins with "*symbol ". (A package
// part keeps its source's head line, which may itself look like an index
// line, so its index is not read back.)
bool PartsHold(const kstv::testing::TestDir& t, DesignWorkspace& ws, const std::string& rel, bool symbols) {
  if (t.read(rel).rfind("*version 8.0 0000000000\n@index\n", 0) != 0) return false;
  if (!symbols) return true;
  auto* out = dynamic_cast<LibraryFileItem*>(ws.getOrCreateLibraryItem(t.win(rel).c_str(), nullptr));
  if (!out) return false;
  out->generateIndexList();
  const std::string bytes = t.read(rel);
  for (LibraryIndexEntry* e : out->getIndex()) {
    const long at = static_cast<long>(out->getIndexEnd()) + e->offset;
    if (e->offset < 0 || e->size <= 0 || at + e->size > static_cast<long>(bytes.size())) return false;
    if (bytes.compare(static_cast<size_t>(at), 8, "*symbol ") != 0) return false;
  }
  return true;
}

}  // namespace

int LibraryFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kstv::testing::TestDir t;
  t.write("work/lib/in.slb", bytes);
  t.write("work/out/keep", "");
  DesignWorkspace ws(pathstring(t.win("work/lib").c_str()));
  auto* library = dynamic_cast<LibraryFileItem*>(ws.getOrCreateLibraryItem(t.win("work/lib/in.slb").c_str(), nullptr));
  if (!library) return 1;
  library->generateIndexList();
  if (library->getIndexEnd() < 0 || library->getIndexEnd() > static_cast<int>(size)) return 1;

  // Symbols and packages: every entry, then the result read back.
  Unchanged fo;
  for (const char* target : {"work/out/s.slb", "work/out/p.plb"}) {
    std::unique_ptr<LibraryEntryList> all(getAllLibraryEntries(library));
    const int written = writeLocalizedSymbolLibrary(pathstring(t.win(target).c_str()), *all, &fo);
    deleteLibraryEntries(*all);
    if (written && !PartsHold(t, ws, target, target[9] == 's')) return 1;
    if (!written && t.exists(target)) return 1;
  }

  // Models: each entry's numbers as a place in the file.
  FILE* in = std::fopen(t.host("work/lib/in.slb").c_str(), "rb");
  if (!in) return 1;
  int broken = 0;
  for (LibraryIndexEntry* e : library->getIndex()) {
    long offset = e->offset, size2 = e->size;
    const bool inside = offset >= 0 && size2 > 0 && offset + size2 <= static_cast<long>(size);
    if (findModelTextRange(in, offset, size2) == 0 && inside)
      broken |= offset < 0 || size2 <= 0 || offset + size2 > static_cast<long>(size);
  }
  std::fclose(in);
  std::unique_ptr<LibraryEntryList> all(getAllLibraryEntries(library));
  writeLocalizedModelLibrary(pathstring(t.win("work/out/m.lib").c_str()), *all);
  deleteLibraryEntries(*all);
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LibraryFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
