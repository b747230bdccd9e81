// bench-libs: kstv_schematic_model kstv_bench_support
// Attribute records of the schematic editor.
//
//   BM_WriteAttributeRecords / BM_ReadAttributeRecords: 200,000 attributes
//   (well-known and user names, shown and hidden values) written as "a"
//   records into one file through a managed file, and read back as runs of
//   records into a list. Target: under 300 ms for writing and reading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"

namespace {

constexpr int kAttributes = 200000;

std::vector<std::unique_ptr<CAttribute>> MakeAttributes() {
  static const char* const kNames[] = {"REFDES", "PART", "MODEL", "COST", "Tolerance", "PKGTYPE", "VENDOR"};
  std::vector<std::unique_ptr<CAttribute>> attrs;
  attrs.reserve(kAttributes);
  for (int i = 0; i < kAttributes; ++i) {
    const std::string value = "V" + std::to_string(i);
    auto a = std::make_unique<CAttribute>(kNames[i % 7], value.c_str());
    a->SetDisplayProps(i % 3 == 0 ? 0 : 13, i % 5 == 0 ? 27 : 0, 'h', 'l', 'n', 100);
    a->MoveTo(CSchPoint(i % 997, i % 499));
    attrs.push_back(std::move(a));
  }
  return attrs;
}

int WriteAll(const std::vector<std::unique_ptr<CAttribute>>& attrs) {
  CManagedFile out(CPathName("attrs.txt"), "wb");
  for (const auto& a : attrs) {
    if (const int code = a->Write(&out)) return code;
  }
  return out.Printf("END\n");
}

void BM_WriteAttributeRecords(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-sch-attrs");
  const auto attrs = MakeAttributes();
  for (auto _ : state) {
    if (WriteAll(attrs) != 0) state.SkipWithError("writing failed");
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_WriteAttributeRecords)->Unit(benchmark::kMillisecond);

void BM_ReadAttributeRecords(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-sch-attrs");
  if (WriteAll(MakeAttributes()) != 0) state.SkipWithError("writing failed");
  int read = 0;
  for (auto _ : state) {
    CPtrDList list;
    CManagedFile in(CPathName("attrs.txt"), "rb");
    char line[1024];
    int err = 0;
    char* next = in.ReadLine(line, sizeof line) ? ReadAttributeRecords(&list, &in, line, sizeof line, &err, 0) : nullptr;
    if (!next || err) state.SkipWithError("bad record");
    read = list.GetCount();
    DeleteObjects(&list);
  }
  if (read != kAttributes) state.SkipWithError("records lost");
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_ReadAttributeRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
