// The fuzz entry of the archive reader.
#include "orvath/tests/archive_fuzz.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "orvath/archive/compressed_archive.h"

namespace {

namespace fs = std::filesystem;

// The text is written without its terminating null, and OutsideUntouched compares the bytes read
// back with it.
constexpr char kVictimText[] = "outside the destination";

// root/in.kca, root/dest (with the link dest/up -> root/outside) and
// root/outside/victim.txt.
struct FuzzWorld {
  std::string root;
  FuzzWorld() {
    const char* tmp = getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X characters in
    // place, so the pattern has to be a writable string.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-orvath-fuzz-XXXXXX";
    if (mkdtemp(pattern.data())) root = pattern;
    fs::create_directory(root + "/outside");
    Write(root + "/outside/victim.txt", kVictimText, sizeof kVictimText - 1);
  }
  ~FuzzWorld() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static bool Write(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // The file is closed even after a short write, and the result of fclose counts too, because
    // buffered bytes may fail to reach the disk only at that point.
    return std::fclose(f) == 0 && ok;
  }
  void FreshDestination() {
    std::error_code ec;
    // remove_all deletes the link dest/up itself and does not follow it, so outside and its victim
    // survive from one input to the next.
    fs::remove_all(root + "/dest", ec);
    fs::create_directory(root + "/dest");
    fs::create_directory_symlink(root + "/outside", root + "/dest/up", ec);
  }
  // Only in.kca, dest and outside at the top; outside holds the victim, unchanged.
  bool OutsideUntouched() const {
    std::set<std::string> top, outside;
    for (const auto& e : fs::directory_iterator(root)) top.insert(e.path().filename().string());
    for (const auto& e : fs::recursive_directory_iterator(root + "/outside")) outside.insert(e.path().string());
    // Comparing whole sets catches a missing entry as well as an added one. It also means in.kca
    // and dest must already exist when this runs.
    if (top != std::set<std::string>{"dest", "in.kca", "outside"}) return false;
    if (outside != std::set<std::string>{root + "/outside/victim.txt"}) return false;
    // The buffer is larger than the 23-character text, so bytes appended to the victim raise n and
    // make the comparison fail.
    char text[64] = {};
    std::FILE* f = std::fopen((root + "/outside/victim.txt").c_str(), "rb");
    if (!f) return false;
    const std::size_t n = std::fread(text, 1, sizeof text, f);
    std::fclose(f);
    return std::string(text, n) == kVictimText;
  }
};

FuzzWorld& World() {
  // One tree serves all inputs of the process: it is made on the first call and removed at normal
  // exit. After abort() no destructor runs, so the tree stays on disk.
  static FuzzWorld world;
  return world;
}

}  // namespace

int ArchiveReaderFuzzOne(const std::uint8_t* data, std::size_t size) {
  FuzzWorld& w = World();
  if (w.root.empty()) return 1;
  w.FreshDestination();
  const std::string archive = w.root + "/in.kca";
  if (!FuzzWorld::Write(archive, data, size)) return 1;
  CompressedArchive reader;
  // The result of extract is ignored on purpose: a refused archive is a fine outcome, and only the
  // state outside dest decides the return value.
  reader.extract(archive.c_str(), (w.root + "/dest").c_str());
  if (w.OutsideUntouched()) return 0;
#ifdef KSTV_LIBFUZZER
  abort();  // a finding: the reader wrote outside its destination
#endif
  return 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ArchiveReaderFuzzOne(data, size);
}
#endif
