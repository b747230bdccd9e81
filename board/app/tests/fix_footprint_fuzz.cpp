// The fuzz entry of the fix-footprint action text.
#include "board/app/tests/fix_footprint_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/model/suite_links.h"
#include "common/pathname.h"

int FixFootprintFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::string text(bytes, strnlen(bytes, size));

  // A guard band after the 1024 bytes the reader may fill.
  char name[1024 + 16];
  std::memset(name, 0x5A, sizeof name);
  std::string path;
  int kind = 0;
  if (ParseFixFootprint(text.c_str(), &path, &kind, name) == 1) {
    if (kind < 1 || kind > 5) return 1;
    if (std::strlen(name) > 1023) return 1;
  }
  for (std::size_t i = 1024; i < sizeof name; ++i)
    if (name[i] != 0x5A) return 1;

  const std::size_t first = text.find('\n');
  const std::size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
  if (second == std::string::npos || second != first + 2) return 0;
  const std::string design = text.substr(0, first);
  const int wanted = text[first + 1] - '0';
  const std::string footprint = text.substr(second + 1);
  char action[1024];
  if (FormatFixFootprint(design.c_str(), wanted, footprint.c_str(), action, sizeof action) != 1) return 0;
  if (std::strncmp(action, "fixFP ", 6) != 0) return 1;
  const int read = ParseFixFootprint(action + 6, &path, &kind, name);
  // The kind travels as a number and is read back by its first character:
  // 10 to 19 come back as 1, a negative one not at all.
  const char lead = std::to_string(wanted)[0];
  if (lead < '1' || lead > '5') return read == 0 ? 0 : 1;
  if (read != 1 || kind != lead - '0' || footprint != name) return 1;
  return path == std::string(static_cast<const char*>(PathRemoveExt(design.c_str()))) + ".tza" ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (FixFootprintFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
