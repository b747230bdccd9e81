// The fuzz entry of the symbol index file's reader.
#include "schematic/library/tests/symbol_index_fuzz.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/modelfiles/symbol_index_file.h"

namespace {

// Names in order with the text each name gives.
std::vector<std::pair<std::string, std::string>> Contents(ptSymLib& lib, bool* complete) {
  std::vector<std::string> names;
  // The walk over the names ends before the first GetText call, so loading a text cannot disturb
  // it.
  for (const char* n = lib.FirstName(); n; n = lib.NextName()) names.emplace_back(n);
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& n : names) {
    const char* text = lib.GetText(n.c_str());
    // The flag is only ever cleared here, so the caller must set it to true first.
    if (!text) *complete = false;
    out.emplace_back(n, text ? text : "");
  }
  return out;
}

}  // namespace

int SymbolIndexFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/fuzz.slb", std::string(reinterpret_cast<const char*>(data), size));
  const CPathName path(t.win("work/fuzz.slb").c_str());
  ptSymLib lib(path);
  // An input that does not read as an index still passes, provided the file on disk keeps its
  // length.
  if (lib.GetState() != 0) return t.read("work/fuzz.slb").size() == size ? 0 : 1;
  bool complete = true;
  auto before = Contents(lib, &complete);
  if (!complete) return 1;
  const char* added = "*symbol FUZZ_ADDED\nd added\n";
  // An input may already hold this name; it is then saved with nothing added.
  if (!lib.Contains("FUZZ_ADDED")) {
    if (lib.Add("FUZZ_ADDED", nullptr, added) != 0) return 1;
    // The comparison below is ordered, so the new name must read back last.
    before.emplace_back("FUZZ_ADDED", added);
  }
  if (lib.Save() != 0 || lib.GetState() != 0) return 1;
  ptSymLib again(path);
  auto after = Contents(again, &complete);
  return complete && after == before ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a failure when the process crashes, so a result of 1 becomes an abort.
  if (SymbolIndexFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
