// The fuzz entry of the connectivity import (see cnl_import_fuzz.h). With
// KSTV_LIBFUZZER it is libFuzzer's entry: build/bin/schematic_cnl_import_fuzz
// schematic/flow/tests/cnl_import_corpus.
#include "schematic/flow/tests/cnl_import_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/flow/back_annotator.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/design_text.h"

// Writes a one-page design, its symbol library and its signatures into a test directory, imports
// the given bytes into that design and compares the result code with the page count. A failed
// check returns 1; input above 16384 bytes returns 0 without being imported. The design list and
// symbol registry are torn down at the end, because a fuzzer calls this many times in one process.
int CnlImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  kstv::testing::TestDir t;
  t.write("work/cnl.slb",
          LibraryText({{"GATE",
                        "*symbol GATE\nd gate\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=U?\n@pins\n"
                        "p 2 2 -2 hln 100 A i 0 0 h\np 2 30 -2 hln 100 Y o 40 10 u\n@graphics 40 20 0 0 10\n"},
                       {"global", "*symbol global\nd g\n@type g\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 10 10 0 0 12\n"},
                       {"offpage", "*symbol offpage\nd o\n@type o\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 10 10 0 0 12\n"}}));
  t.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n"},
                                       100, {"\"cnl\" [.slb]"}));
  t.write("work/d.cnl", "@signatures\nCLK** x\nRST* RESET\n");
  // The explicit size keeps zero bytes in the text; without it the string would end at the first
  // one.
  t.write("work/in.txt", std::string(reinterpret_cast<const char*>(data), size));
  CSchematic* design = nullptr;
  int broken = 0;
  if (GetSchematicList()->Open(t.win("work/d.sch").c_str(), nullptr, nullptr, nullptr, &design, 0) == 0 && design) {
    CManagedFile input(CPathName(t.win("work/in.txt").c_str()), "rt");
    // Declared after input, so it is destroyed first, and both are gone before the design is
    // released below.
    std::unique_ptr<CBackAnnotator> reader = MakeCnlBackAnnotator(design, &input, "KAVRO");
    const int result = reader->Run(nullptr);
    const int pages = design->GetPageCount();
    if (result == 0 && pages < 2) broken = 1;
    // A failed import must leave the one page of d.sch: 2007 with 2 pages is broken, and so is any
    // other nonzero code.
    if (result != 0 && (result != 2007 || pages != 1)) broken = 1;
  }
  if (design) GetSchematicList()->Release(&design, 1);
  DestroySchematicList();
  DestroySymbolLibraryRegistry();
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a finding when the process dies, not from a return of 1.
  if (CnlImportFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
