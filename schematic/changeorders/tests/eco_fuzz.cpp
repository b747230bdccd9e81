// The fuzz entry of the change-order file reader (see eco_fuzz.h).
#include "schematic/changeorders/tests/eco_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

int EcoFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  // The test replay gives each input a folder of its own; a fuzzing run
  // keeps one folder for all of them.
#ifdef KSTV_LIBFUZZER
  static kstv::testing::TestDir dir;
#else
  kstv::testing::TestDir dir;
#endif
  dir.write("work/fuzz.bco", std::string(reinterpret_cast<const char*>(data), size));
  CEcoFileReader reader;
  if (reader.Open(dir.win("work/fuzz.bco").c_str(), "rt") != 0) std::abort();
  const int result = reader.Read("backwardECO", 0);
  const int before = reader.mainList.GetCount();
  if (reader.Reduce() != 0 || reader.mainList.GetCount() > before) std::abort();
  std::vector<char> text(4096);
  for (CPtrDList* list : {&reader.mainList, &reader.discardedList}) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      auto* item = static_cast<CEcoItem*>(n->data);
      if (item->kind < kEcoSynchronized || item->kind > kEcoAddPinToNet) std::abort();
      item->Describe(text.data(), static_cast<int>(text.size()));
      if (item->Describe(text.data(), 17) && std::string(text.data()).size() > 16) std::abort();
    }
  }
  // Every record read counts at least a keyword line and a payload line.
  if (reader.mainList.GetCount() + reader.discardedList.GetCount() > reader.GetLineCount()) std::abort();
  (void)result;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EcoFileFuzzOne(data, size);
  return 0;
}
#endif
