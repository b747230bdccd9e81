// The fuzz entry of the footprint library index.
#include "board/model/tests/fp_index_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "board/model/pcb_design.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/footprint_list.h"

namespace fp_index_fuzz {

// Loads every footprint of library twice: 0, or 1 when the two codes differ.
int LoadAll(CFootprintLibrary* library, PCBDesign* design) {
  CLibIndexPos pos;
  for (CLibEntry* e = library->GetIndex()->GetFirst(&pos); e != nullptr; e = library->GetIndex()->GetNext(&pos)) {
    auto* entry = dynamic_cast<FPLibEntry*>(e);
    if (entry == nullptr) return 1;
    PCBFootprint* first = nullptr;
    PCBFootprint* second = nullptr;
    const int code = entry->LoadFootprint(design, entry->name, library, &first);
    if (entry->LoadFootprint(design, entry->name, library, &second) != code || first != second) return 1;
  }
  return 0;
}

}  // namespace fp_index_fuzz

int FPIndexFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.flb", std::string(reinterpret_cast<const char*>(data), size));
  PCBDesign design;
  std::string first;
  {
    CFootprintLibrary library(new FPLibIndex);
    if (library.Read(CPathName(t.win("work/in.flb").c_str())) != 0) return 0;
    if (fp_index_fuzz::LoadAll(&library, &design) != 0) return 1;
    // A line too long for the readers is refused by the writer: nothing to
    // read back then.
    if (library.Write(t.win("work/one.flb").c_str()) != 0) return 0;
    first = t.read("work/one.flb");
  }
  {
    CFootprintLibrary library(new FPLibIndex);
    if (library.Read(CPathName(t.win("work/one.flb").c_str())) != 0) return 1;
    if (fp_index_fuzz::LoadAll(&library, &design) != 0) return 1;
    if (library.Write(t.win("work/two.flb").c_str()) != 0) return 1;
  }
  return t.read("work/two.flb") == first ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (FPIndexFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
