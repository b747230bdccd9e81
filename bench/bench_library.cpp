// bench-libs: kstv_schematic_model kstv_bench_support
// Library files of the schematic editor.
//
//   BM_OpenLibraryIndex: a library of 20,000 symbols (bodies of about 200
//   bytes, 4 MB in all) opened the way a library is opened: header and index
//   read (two passes over the index lines), every entry made in one block,
//   bodies left unread. Target: under 30 ms.
//   BM_CopyEveryBody: every body of that library copied into one spool file,
//   as writing a library back gathers them; bytes per second reported.
//   BM_OpenLibraryFile: the same opening through the library file class
//   (CSymbolLibrary::Read). Target: under 30 ms.
//   BM_WriteLibraryBack: the whole library written under a new name (spool,
//   header and index, bodies); bytes per second reported.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/work_folder.h"
#include "common/containers.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol_library.h"

namespace {

constexpr int kSymbols = 20000;

// Writes the library and answers its size in bytes.
long WriteLibrary() {
  std::string index, bodies;
  for (int i = 0; i < kSymbols; ++i) {
    std::string body = "*symbol R" + std::to_string(i) + "\nd Resistor " + std::to_string(i) + "\n@type p\n";
    while (body.size() < 200) body += "v 0 0 10 0 20 0 30 0\n";
    index += "symloc R" + std::to_string(i) + ",RES" + std::to_string(i) + " " + std::to_string(bodies.size()) +
             " " + std::to_string(body.size()) + "\n";
    bodies += body;
  }
  const std::string text = "*version 8.0 0\n@index\n" + index + bodies;
  CManagedFile out(CPathName("big.slb"), "wb");
  if (out.Write(text.data(), 1, text.size()) != 0) return -1;
  return static_cast<long>(text.size());
}

void BM_OpenLibraryIndex(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-library");
  if (WriteLibrary() < 0) state.SkipWithError("writing failed");
  for (auto _ : state) {
    CManagedFile file(CPathName("big.slb"), "rb");
    CSymbolIndex index;
    CNameSet* names = nullptr;
    CLibHeader header;
    CLibIndexError error;
    if (ReadLibraryHeaderAndIndex(&file, &index, &names, &header, &error) != 0 || index.GetTotal() != kSymbols)
      state.SkipWithError("reading failed");
    index.Rebase(header.bodyStart, &file);
    index.Clear();
    delete names;
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_OpenLibraryIndex)->Unit(benchmark::kMillisecond);

void BM_CopyEveryBody(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-library");
  if (WriteLibrary() < 0) state.SkipWithError("writing failed");
  CManagedFile file(CPathName("big.slb"), "rb");
  CSymbolIndex index;
  CNameSet* names = nullptr;
  CLibHeader header;
  CLibIndexError error;
  if (ReadLibraryHeaderAndIndex(&file, &index, &names, &header, &error) != 0) state.SkipWithError("reading failed");
  index.Rebase(header.bodyStart, &file);
  int64_t bytes = 0;
  for (auto _ : state) {
    CManagedFile spool(CPathName("spool.tmp"), "w+b");
    CLibIndexPos pos;
    for (CLibEntry* e = index.GetFirst(&pos); e != nullptr; e = index.GetNext(&pos)) {
      if (e->CopyBody(&spool) != 0) state.SkipWithError("copying failed");
      bytes += e->length;
    }
  }
  state.SetBytesProcessed(bytes);
  index.Clear();
  delete names;
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_CopyEveryBody)->Unit(benchmark::kMillisecond);

void BM_OpenLibraryFile(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-library");
  if (WriteLibrary() < 0) state.SkipWithError("writing failed");
  for (auto _ : state) {
    CSymbolLibrary library;
    if (library.Read(CPathName("big.slb")) != 0 || library.index->GetTotal() != kSymbols)
      state.SkipWithError("reading failed");
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_OpenLibraryFile)->Unit(benchmark::kMillisecond);

void BM_WriteLibraryBack(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-library");
  const long size = WriteLibrary();
  if (size < 0) state.SkipWithError("writing failed");
  CSymbolLibrary library;
  if (library.Read(CPathName("big.slb")) != 0) state.SkipWithError("reading failed");
  int64_t bytes = 0;
  int round = 0;
  for (auto _ : state) {
    // Each write moves the library to the file it wrote: two names in turn.
    if (library.Write(++round % 2 ? "copy1.slb" : "copy2.slb") != 0) state.SkipWithError("writing back failed");
    bytes += size;
  }
  state.SetBytesProcessed(bytes);
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_WriteLibraryBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
