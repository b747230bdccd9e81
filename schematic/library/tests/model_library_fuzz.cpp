// The fuzz entry of the model library readers and of its save: a part
// replaced and a save must keep every other part's name in order, and a
// second save must find nothing more to add.
#include "schematic/library/tests/model_library_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/modelfiles/model_library.h"
#include "schematic/library/subcircuit_headers.h"
#include "schematic/library/symbol_generator.h"

int ModelLibraryFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  const std::string input(reinterpret_cast<const char*>(data), size);
  t.write("work/fuzz.lib", input);
  const CPathName path(t.win("work/fuzz.lib").c_str());
  int broken = 0;

  modLib lib(path);
  std::int64_t end = 0;
  int generated = 0;
  for (const modLibNode* n = lib.firstNode(); n && !broken; n = n->next) {
    if (n->offset < end || n->length <= 0 || static_cast<std::size_t>(n->offset) + n->length > size) {
      broken = 1;
      break;
    }
    end = static_cast<std::int64_t>(n->offset) + n->length;
    // The first entry of a name (any case) answers for it.
    const modLibNode* first = lib.firstNode();
    while (strcasecmp(first->name.c_str(), n->name.c_str()) != 0) first = first->next;
    char* text = lib.getPart(n->name.c_str());
    if (!text || std::memcmp(text, input.data() + first->offset, static_cast<std::size_t>(first->length)) != 0)
      broken = 1;
    std::free(text);
    if (generated < 3) {
      ++generated;
      if (GenerateSymbol(path.GetFullPath(), t.win("work/fuzz.slb").c_str(), n->name.c_str()) != GENERATE_SYMBOL_DONE)
        broken = 1;
    }
  }

  // Every header is visited once by the walk over the groups.
  subcktLib headers(path);
  subcktIter it(headers.headers);
  const int total = headers.headers.GetCount();
  int visited = 0;
  for (int count = it.firstGroup(); count && visited <= total; count = it.nextGroup(count)) {
    ++visited;
    while (visited <= total && it.nextSamePins()) ++visited;
  }
  if (visited > total) broken = 1;
  CPtrDList none;
  if (headers.selectWithout(none).GetCount() != total) broken = 1;
  if (broken || lib.partCount() == 0) return broken;

  // The first part replaced by a text the model editor writes.
  std::vector<std::string> names;
  const std::string replaced = lib.firstNode()->name;
  bool skipped = false;
  for (const modLibNode* n = lib.firstNode(); n; n = n->next) {
    if (!skipped && n->name == replaced) {
      skipped = true;
      continue;
    }
    names.push_back(n->name);
  }
  names.push_back(replaced);
  lib.deletePart(replaced.c_str());
  const std::string added = "*DEVICE=" + replaced + ",D\n.MODEL " + replaced + " D(IS=1n)\n*$\n";
  lib.addPart(replaced.c_str(), added.c_str(), 1, 1);
  if (lib.save(nullptr) != 0) return 1;
  std::vector<std::string> saved;
  const modLibNode* last = nullptr;
  for (const modLibNode* n = lib.firstNode(); n; n = n->next) {
    saved.push_back(n->name);
    last = n;
  }
  if (saved != names || last->kind != 1 || last->deviceCode != 1) return 1;
  const std::string once = t.read("work/fuzz.lib");
  if (lib.save(nullptr) != 0 || t.read("work/fuzz.lib") != once) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ModelLibraryFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
