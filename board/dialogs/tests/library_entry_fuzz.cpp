// The fuzz entry of the package library entries: the loader and the
// library set-up's dialogs agree on each.
#include "board/dialogs/tests/library_entry_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/dialogs/library_setup_dialogs.h"
#include "board/model/library_lists.h"
#include "common/settings.h"
#include "platform/testing/fuzz_corpus.h"

namespace library_entry_fuzz {

bool SameParts(const LibraryEntryParts& a, const LibraryEntryParts& b) {
  return a.name == b.name && a.symbol == b.symbol && a.package == b.package;
}

// 0 when the library that loads from entry is the one its list editor's
// fields name.
int CheckLoaded(const std::string& entry, const LibraryEntryParts& parts) {
  const std::string loaded = PackageLibraryOfEntry(entry);
  if (loaded.find('"') != std::string::npos) return 1;
  const bool named = parts.wellFormed && !parts.name.empty() && !parts.package.empty();
  return loaded == (named ? parts.name + parts.package : std::string()) ? 0 : 1;
}

// 0 when entry keeps the promises of the header.
int CheckOne(const std::string& entry) {
  const LibraryEntryParts parts = SplitLibraryEntry(entry);
  for (const std::string* piece : {&parts.name, &parts.symbol, &parts.package})
    if (piece->size() > entry.size()) return 1;
  if (!SameLibraryEntry(entry, entry)) return 1;
  if (CheckLoaded(entry, parts) != 0) return 1;
  // Change without edits: the fields the entry showed, written again. An
  // entry with an extension is written in quotes and must read back as
  // the same library; the name alone is written as typed.
  if (parts.name.empty() || (parts.symbol.empty() && parts.package.empty())) return 0;
  const std::string again = FormatLibraryEntry(parts.name, parts.symbol, parts.package);
  const LibraryEntryParts reread = SplitLibraryEntry(again);
  if (!SameParts(reread, parts) || !SameLibraryEntry(entry, again)) return 1;
  if (CheckLoaded(again, reread) != 0) return 1;
  const bool fits = again.size() <= static_cast<std::size_t>(CStringSetting::kMaxLength);
  if (parts.wellFormed && fits && PackageLibraryOfEntry(again) != PackageLibraryOfEntry(entry)) return 1;
  return 0;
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
