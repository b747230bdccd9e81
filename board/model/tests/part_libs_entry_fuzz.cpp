// The fuzz entry of the package library entry splitter ("PART LIBS").
#include "board/model/tests/part_libs_entry_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/model/library_lists.h"
#include "common/settings.h"
#include "platform/testing/fuzz_corpus.h"

namespace part_libs_entry_fuzz {

// 0 when entry splits as the header says.
int CheckOne(const std::string& entry) {
  CString file("x");
  const int result = PackageLibraryOfEntry(entry.c_str(), &file);
  const std::string name = static_cast<const char*>(file);
  if (result != (name.empty() ? 0 : 1)) return 1;
  if (name.size() > entry.size()) return 1;
  if (result == 1 && entry.find(',') == std::string::npos) return 1;
  CString again;
  if (PackageLibraryOfEntry(entry.c_str(), &again) != result || name != static_cast<const char*>(again)) return 1;
  return 0;
}

}  // namespace part_libs_entry_fuzz

int PartLibsEntryFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  for (std::string entry : kstv::testing::FuzzInputValues(data, size)) {
    // An ini value: at most a setting's length.
    if (entry.size() > static_cast<std::size_t>(CStringSetting::kMaxLength))
      entry.resize(static_cast<std::size_t>(CStringSetting::kMaxLength));
    if (part_libs_entry_fuzz::CheckOne(entry) != 0) return 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PartLibsEntryFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
