// bench-libs: kstv_orvath kstv_bench_support
// The design manager's compressed archive.
//
//   BM_ArchiveDesignTree: archiving a tree of 50 MB of circuit files and
//   simulator listings (200 files of each kind in 20 folders). Target: under
//   3 s.
//   BM_ExtractAgainstDynamite: extracting an archive of one 50 MB circuit
//   listing against Debian's dynamite expanding the same stream, each in a
//   child of this program, alternately. Target: ratio ours / dynamite
//   under 2. dynamite missing makes the case fail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/work_folder.h"
#include "orvath/archive/archive_format.h"
#include "orvath/archive/compressed_archive.h"

namespace {

namespace fs = std::filesystem;

// 50u << 20 is 52,428,800 bytes. The tree case splits this between its files, and the extract case
// puts it all in one listing.
constexpr std::size_t kTreeBytes = 50u << 20;
constexpr int kFolders = 20;
constexpr int kFilesPerKind = 200;

// A circuit file: element lines with varied nodes and values.
std::string CircuitText(std::mt19937& gen, std::size_t bytes) {
  // Each format takes at most four unsigned numbers, and the call below passes four whichever is
  // picked. The C line uses only three, so its value comes from the third argument (0 to 499) and
  // the fourth is ignored. A new format must keep to four or fewer, all %u.
  static const char* const kLines[] = {"R%u n%u n%u %uk\n", "C%u n%u 0 %up\n", "M%u n%u n%u 0 0 NMOS L=%uu W=4u\n",
                                       "Q%u n%u n%u n%u QNPN\n", "XU%u n%u n%u OPAMP GAIN=%u\n"};
  std::string text = "* generated design\n.model NMOS NMOS (VTO=0.7 KP=110u)\n";
  char line[128];
  while (text.size() < bytes) {
    std::snprintf(line, sizeof line, kLines[gen() % 5], static_cast<unsigned>(gen() % 10000),
                  static_cast<unsigned>(gen() % 500), static_cast<unsigned>(gen() % 500),
                  static_cast<unsigned>(gen() % 1000));
    text += line;
  }
  // The loop stops at the first line that reaches the size, so the text can run over by part of a
  // line. The cut makes the size exact and may leave the last line incomplete.
  text.resize(bytes);
  return text;
}

// A simulator listing: columns of numbers.
std::string ListingText(std::mt19937& gen, std::size_t bytes) {
  std::string text = " Index   time            v(out)          i(vdd)\n";
  std::uniform_real_distribution<double> value(-5.0, 5.0);
  char line[128];
  for (unsigned i = 0; text.size() < bytes; ++i) {
    std::snprintf(line, sizeof line, "%6u\t%.9e\t%.9e\t%.9e\n", i, i * 1e-9, value(gen), value(gen) * 1e-3);
    text += line;
  }
  text.resize(bytes);
  return text;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, closed at the end of this statement, so the bytes are handed over
  // before a caller goes on to read the file. The folder must already exist.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BM_ArchiveDesignTree(benchmark::State& state) {
  const fs::path work = EnterBenchWorkFolder("kstv-bench-archive");
  std::mt19937 gen(7);
  // 52,428,800 / 400 gives 131,072 bytes for each file.
  const std::size_t each = kTreeBytes / (2 * kFilesPerKind);
  for (int i = 0; i < kFilesPerKind; ++i) {
    // The remainder deals the files out in turn: cell0, cell20 and cell40 all go to block0, which
    // ends up with ten of each kind.
    const fs::path folder = work / "design" / ("block" + std::to_string(i % kFolders));
    fs::create_directories(folder);
    WriteFile(folder / ("cell" + std::to_string(i) + ".cir"), CircuitText(gen, each));
    WriteFile(folder / ("cell" + std::to_string(i) + ".out"), ListingText(gen, each));
  }
  // The archive lies beside the design folder, not in it, so a later iteration doesn't pack the
  // result of an earlier one.
  const std::string source = (work / "design").string(), archive = (work / "design.kca").string();
  for (auto _ : state) {
    CompressedArchive a;
    if (a.create(source.c_str(), archive.c_str(), nullptr) != 0) state.SkipWithError("archiving failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTreeBytes));
  // A value of 0.25 would mean the archive takes a quarter of the input. The size has to be read
  // before the work folder is removed.
  state.counters["ratio_kept"] = static_cast<double>(fs::file_size(archive)) / kTreeBytes;
  RemoveBenchWorkFolder(work);
}
BENCHMARK(BM_ArchiveDesignTree)->Unit(benchmark::kMillisecond)->Iterations(3);

// Takes a copy, so sorting leaves the caller's samples in run order. The list must not be empty;
// five samples give the third smallest, and an even count gives the upper of the middle two.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ExtractAgainstDynamite(benchmark::State& state) {
  const fs::path work = EnterBenchWorkFolder("kstv-bench-extract");
  std::mt19937 gen(11);
  fs::create_directories(work / "one");
  // With a single file in the folder, entry 0 is the listing and its stream is the first in the
  // archive.
  WriteFile(work / "one" / "listing.out", ListingText(gen, kTreeBytes));
  const std::string archive = (work / "one.kca").string();
  CompressedArchive writer;
  if (writer.create((work / "one").string().c_str(), archive.c_str(), nullptr) != 0) {
    state.SkipWithError("archiving failed");
    return;
  }
  // The stream alone, cut out after the header, the record and the name.
  std::vector<ArchiveListing> entries;
  writer.list(archive.c_str(), entries);
  {
    std::ifstream in(archive, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t start = kArchiveHeaderSize + kEntryRecordSize + entries[0].record.nameLength;
    WriteFile(work / "stream.bin", bytes.substr(start, entries[0].record.compressedSize));
  }
  std::vector<double> ours, peer;
  for (auto _ : state) {
    // Each run extracts into an empty folder. This clearing falls outside the child's own seconds,
    // from which the ratio is made.
    fs::remove_all(work / "out");
    fs::create_directory(work / "out");
    ChildJob extract;
    extract.inProcess = [&] {
      CompressedArchive reader;
      return reader.extract(archive.c_str(), (work / "out").string().c_str());
    };
    const ChildSample a = RunChild(extract);
    ChildJob dynamite;
    dynamite.argv = {"dynamite", (work / "stream.bin").string(), (work / "peer.out").string()};
    const ChildSample b = RunChild(dynamite);
    // Leaving before either time is stored keeps the two lists paired and equally long.
    if (!a.ok || !b.ok) {
      state.SkipWithError(!a.ok ? "extraction failed" : "dynamite failed or is missing");
      break;
    }
    ours.push_back(a.seconds);
    peer.push_back(b.seconds);
  }
  // A failure in the first run leaves both lists empty, and Median can't take an empty list.
  if (!ours.empty()) {
    state.counters["ours_s"] = Median(ours);
    state.counters["dynamite_s"] = Median(peer);
    // This divides the two medians rather than taking the median of paired ratios: 0.30 s against
    // 0.20 s gives 1.5, inside the target.
    state.counters["ratio"] = Median(ours) / Median(peer);
  }
  RemoveBenchWorkFolder(work);
}
BENCHMARK(BM_ExtractAgainstDynamite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
