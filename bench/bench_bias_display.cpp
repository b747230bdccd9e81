// bench-libs: kstv_schematic_standins kstv_schematic_objects
// Reading a bias-point result file of 100,000 records into its table: node
// voltages "N1".."N80000", pin currents "X<i>.R1:1" and digital levels, the
// bytes made here little-endian field by field, as the simulator writes
// them.
// Target: one read under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "schematic/flow/bias_point_results.h"

namespace {

constexpr int kRecords = 100000;

void U32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void Name(std::vector<unsigned char>& out, const std::string& name) {
  U32(out, static_cast<std::uint32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
}

void F64(std::vector<unsigned char>& out, double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

std::vector<unsigned char> MakeFile() {
  std::vector<unsigned char> out;
  U32(out, 80);
  U32(out, 0);
  U32(out, kRecords);
  Name(out, "");
  for (int i = 0; i < kRecords; ++i) {
    if (i % 5 < 4) {
      out.push_back('n');
      Name(out, "N" + std::to_string(i));
      F64(out, 0.001 * i);
    } else if (i % 10 == 4) {
      out.push_back('p');
      Name(out, "X" + std::to_string(i) + ".R1:1");
      F64(out, 1e-6 * i);
    } else {
      out.push_back('s');
      Name(out, "D" + std::to_string(i));
      out.push_back('1');
    }
  }
  return out;
}

void BM_ReadBiasPointFile(benchmark::State& state) {
  const std::vector<unsigned char> file = MakeFile();
  for (auto _ : state) {
    CBiasPointResults table(4);
    table.read = table.Read(file.data(), file.size());
    if (table.read != 1 || table.GetCount() != static_cast<std::size_t>(kRecords)) state.SkipWithError("not read whole");
    benchmark::DoNotOptimize(table.GetCount());
  }
}
BENCHMARK(BM_ReadBiasPointFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
