/*
 * Keeps the settings of one tool as heap texts and converts them from and to KEY:VALUE text. Parse
 * cuts the caller's buffer into keys and values and stores copies through Replace; Format writes
 * the set members back under the same keys. Parse leaves changed alone, while SetExt raises it.
 * The destructor and Free share one release path.
 */
#include "schematic/objects/tool_output.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/textops.h"

namespace {

// The position in this table is the digit that Parse reads and Format writes, so reordering it
// changes the meaning of stored texts. REFPINSEP points into it, which is why copying takes the
// bare pointer and Free does not release it.
const char* const kSeparators[4] = {".", "/", "-", " "};

// Copies before freeing, so value may point into the text being replaced.
void Replace(char*& member, const char* value) {
  char* copy = StrDup(value);
  std::free(member);
  member = copy;
}

void Release(char*& member) {
  std::free(member);
  member = nullptr;
}

bool IsKeyEnd(char c) { return c == '\0' || c == ' ' || c == '\t' || c == ':'; }

}  // namespace

CToolOutput::CToolOutput(const char* toolName) : name(StrDup(toolName)) {}

CToolOutput::CToolOutput(const CToolOutput& other)
    : name(StrDup(other.name)),
      EXT(StrDup(other.EXT)),
      ECOEXT(StrDup(other.ECOEXT)),
      PAREX(StrDup(other.PAREX)),
      REFPINSEP(other.REFPINSEP),
      MAPFILE(StrDup(other.MAPFILE)),
      MAPFILE1(StrDup(other.MAPFILE1)),
      MAPFILE2(StrDup(other.MAPFILE2)),
      kind(other.kind),
      RDBEXT(StrDup(other.RDBEXT)) {}

CToolOutput::~CToolOutput() { Free(); }

void CToolOutput::Free() {
  Release(name);
  Release(EXT);
  Release(ECOEXT);
  Release(RDBEXT);
  Release(MAPFILE);
  Release(MAPFILE1);
  Release(MAPFILE2);
  Release(PAREX);
  changed = 0;
}

int CToolOutput::Parse(char* text) {
  if (!text) return 0;
  char* s = text;
  while (*s) {
    while (*s == ' ' || *s == '\t') ++s;
    if (!*s) break;
    char* key = s;
    while (!IsKeyEnd(*s)) ++s;
    // A blank before the colon also ends the key: in "EXT :net" EXT is dropped, then an empty key
    // with the value net matches nothing.
    if (*s != ':') {
      // A key without a value: skip it.
      if (*s) *s++ = '\0';
      continue;
    }
    *s++ = '\0';
    char* value = s;
    while (!IsKeyEnd(*s)) ++s;
    if (*s) *s++ = '\0';
    if (strcasecmp(key, "EXT") == 0) {
      Replace(EXT, value);
    } else if (strcasecmp(key, "ECOEXT") == 0) {
      Replace(ECOEXT, value);
    } else if (strcasecmp(key, "MAPFILE") == 0) {
      Replace(MAPFILE, value);
    } else if (strcasecmp(key, "MAPFILE1") == 0) {
      Replace(MAPFILE1, value);
    } else if (strcasecmp(key, "MAPFILE2") == 0) {
      Replace(MAPFILE2, value);
    } else if (strcasecmp(key, "PAREX") == 0) {
      Replace(PAREX, value);
    } else if (strcasecmp(key, "RDBEXT") == 0) {
      Replace(RDBEXT, value);
    } else if (strcasecmp(key, "REFPINSEP") == 0) {
      // A single digit 0..3; anything else leaves the separator unset.
      if (value[0] >= '0' && value[0] <= '3' && value[1] == '\0') REFPINSEP = kSeparators[value[0] - '0'];
    }
  }
  return 0;
}

int CToolOutput::Format(char* buffer, unsigned size) const {
  if (!buffer || size == 0) return 0;
  std::memset(buffer, 0, size);
  std::size_t used = 0;
  auto add = [&](const char* key, const char* value) {
    if (used + 1 >= size) return;
    const int n = std::snprintf(buffer + used, size - used, "%s:%s ", key, value);
    // snprintf answers the length it wanted, so a cut pair moves used only up to the terminator.
    // With size 10, "EXT:net " makes used 8; a 9-character pair then finds 2 bytes left, used
    // becomes 9 and later calls return at once.
    if (n > 0) used += static_cast<std::size_t>(n) < size - used ? static_cast<std::size_t>(n) : size - used - 1;
  };
  const struct {
    const char* key;
    const char* value;
  } texts[] = {{"EXT", EXT},         {"ECOEXT", ECOEXT},     {"MAPFILE", MAPFILE},
               {"MAPFILE1", MAPFILE1}, {"MAPFILE2", MAPFILE2}, {"PAREX", PAREX}};
  for (const auto& t : texts)
    if (t.value && *t.value) add(t.key, t.value);
  for (int i = 0; i < 4; ++i) {
    if (REFPINSEP && std::strcmp(REFPINSEP, kSeparators[i]) == 0) {
      const char digit[2] = {static_cast<char>('0' + i), '\0'};
      add("REFPINSEP", digit);
      break;
    }
  }
  if (RDBEXT && *RDBEXT) add("RDBEXT", RDBEXT);
  return 0;
}

// Two nulls, or texts differing only in case, count as no change; a null over a set text does
// count.
void CToolOutput::SetExt(const char* ext) {
  if (EXT && ext && strcasecmp(EXT, ext) == 0) return;
  if (!EXT && !ext) return;
  Replace(EXT, ext);
  changed = 1;
}
