// The fuzz entry of the package library entry splitter ("PART LIBS").
//
// An entry without double quotes is checked against a second reading of
// the rule written here with plain string searches (no tokenizer): the
// first piece at blanks, tabs and "[" (it must begin before the first
// "["), followed by the one piece after the last comma (which must come
// after that first piece and after the "["), split at commas, blanks, tabs
// and "]"; nothing
// for an entry longer than a setting holds or with a "[" never closed. An
// entry with double quotes must read as the same entry without them when
// no quoted stretch is empty or holds a separator, and never gives a file with a quote
// in it.
#include "board/model/tests/part_libs_entry_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/model/library_lists.h"
#include "common/settings.h"
#include "platform/testing/fuzz_corpus.h"

namespace part_libs_entry_fuzz {

// The package library file of an entry without double quotes.
std::string PlainReading(const std::string& entry) {
  if (entry.size() > static_cast<std::size_t>(CStringSetting::kMaxLength)) return "";
  const std::size_t open = entry.find('[');
  if (open != std::string::npos && entry.find(']', open) == std::string::npos) return "";
  const std::size_t nameStart = entry.find_first_not_of(" \t[");
  if (nameStart == std::string::npos || (open != std::string::npos && nameStart > open)) return "";
  std::size_t nameEnd = entry.find_first_of(" \t[", nameStart);
  if (nameEnd == std::string::npos) nameEnd = entry.size();
  const std::size_t comma = entry.rfind(',');
  if (comma == std::string::npos || comma < nameEnd || (open != std::string::npos && comma < open)) return "";
  const std::string after = entry.substr(comma);
  const std::size_t pieceStart = after.find_first_not_of(", \t]");
  if (pieceStart == std::string::npos) return "";
  std::size_t pieceEnd = after.find_first_of(", \t]", pieceStart);
  if (pieceEnd == std::string::npos) pieceEnd = after.size();
  if (after.find_first_not_of(", \t]", pieceEnd) != std::string::npos) return "";
  return entry.substr(nameStart, nameEnd - nameStart) + after.substr(pieceStart, pieceEnd - pieceStart);
}

// Whether some quoted stretch of entry is empty (a piece of its own) or
// holds a separator of the entry's pieces.
bool QuotesHoldSeparators(const std::string& entry) {
  if (entry.find("\"\"") != std::string::npos) return true;
  bool quoted = false;
  for (const char ch : entry) {
    if (ch == '"')
      quoted = !quoted;
    else if (quoted && std::strchr(" \t[],", ch) != nullptr)
      return true;
  }
  return false;
}

// 0 when entry splits as the header says.
int CheckOne(const std::string& entry) {
  const std::string file = PackageLibraryOfEntry(entry);
  if (file.size() > entry.size() || file.find('"') != std::string::npos) return 1;
  const LibraryEntryParts parts = SplitLibraryEntry(entry);
  if (!file.empty() && (!parts.wellFormed || file != parts.name + parts.package)) return 1;
  const std::size_t quotes = static_cast<std::size_t>(std::count(entry.begin(), entry.end(), '"'));
  if (quotes == 0) return file == PlainReading(entry) ? 0 : 1;
  if (quotes % 2 != 0) return file.empty() ? 0 : 1;
  if (QuotesHoldSeparators(entry)) return 0;
  std::string plain = entry;
  plain.erase(std::remove(plain.begin(), plain.end(), '"'), plain.end());
  // Dropping the quotes makes the entry shorter: compare only what a
  // setting holds either way.
  if (entry.size() > static_cast<std::size_t>(CStringSetting::kMaxLength)) return file.empty() ? 0 : 1;
  return file == PackageLibraryOfEntry(plain) ? 0 : 1;
}

}  // namespace part_libs_entry_fuzz

int PartLibsEntryFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  // An ini value; longer ones are read too, and must name no library.
  for (const std::string& entry : kstv::testing::FuzzInputValues(data, size))
    if (part_libs_entry_fuzz::CheckOne(entry) != 0) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PartLibsEntryFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
