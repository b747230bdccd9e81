// The fuzz entry of the library setup's entry splitters.
#include "board/dialogs/tests/library_entry_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/dialogs/library_setup_dialogs.h"
#include "common/settings.h"
#include "platform/testing/fuzz_corpus.h"

namespace library_entry_fuzz {

bool SameParts(const LibraryEntryParts& a, const LibraryEntryParts& b) {
  return a.name == b.name && a.symbol == b.symbol && a.package == b.package;
}

bool WellFormed(const std::string& entry) {
  if (entry.size() > static_cast<std::size_t>(CStringSetting::kMaxLength)) return false;
  if (std::count(entry.begin(), entry.end(), '"') % 2 != 0) return false;
  const std::size_t open = entry.find('[');
  return open == std::string::npos || entry.find(']', open) != std::string::npos;
}

// 0 when entry keeps the promises of the header.
int CheckOne(const std::string& entry) {
  const LibraryEntryParts parts = SplitLibraryEntry(entry);
  for (const std::string* piece : {&parts.name, &parts.symbol, &parts.package})
    if (piece->size() > entry.size()) return 1;
  if (!SameLibraryEntry(entry, entry)) return 1;
  // Change without edits: the fields the entry showed, written again. An
  // entry with an extension is written in quotes and must read back as
  // the same library; the name alone is written as typed, and names no
  // library file to load.
  if (!parts.name.empty() && (!parts.symbol.empty() || !parts.package.empty())) {
    const std::string again = FormatLibraryEntry(parts.name, parts.symbol, parts.package);
    if (!SameParts(SplitLibraryEntry(again), parts)) return 1;
    if (!SameLibraryEntry(entry, again)) return 1;
  }
  const std::string line = PackageLineOfEntry(entry);
  if (line.empty()) return 0;
  // A line only for an entry the libraries are loaded from, and one file
  // name: no quote of the entry left in it.
  if (!WellFormed(entry)) return 1;
  return line.find('"') == std::string::npos ? 0 : 1;
}

}  // namespace library_entry_fuzz

int LibraryEntryFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  // An ini value, which the set-up reads whole however long.
  for (const std::string& entry : kstv::testing::FuzzInputValues(data, size))
    if (library_entry_fuzz::CheckOne(entry) != 0) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LibraryEntryFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
