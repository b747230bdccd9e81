// The bias-point result file and its table.
#include "schematic/analysis/bias_point_results.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/engformat.h"
#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "common/pathname.h"

namespace {

// The application manager's access mode for reading the file.
constexpr int kBiasFileAccess = 3;

// Letters folded as std::tolower folds them, looked up rather than called.
struct FoldTable {
  // The table is filled once, at the first call of Fold, with the C locale then in force. A later
  // setlocale does not change how names compare, so hashes already stored still match new lookups.
  unsigned char to[256];
  FoldTable() {
    for (int c = 0; c < 256; ++c) to[c] = static_cast<unsigned char>(std::tolower(c));
  }
};
const FoldTable& Fold() {
  static const FoldTable table;
  return table;
}

// A hash of the folded name (FNV-1a).
std::size_t FoldedHash(const char* s, std::size_t n) {
  // Names that SameFolded calls equal must hash alike, because Find compares hashes first: OUT and
  // out both feed the bytes of out. The cast to unsigned char keeps bytes above 127 from becoming
  // negative indexes where char is signed.
  const FoldTable& f = Fold();
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= f.to[static_cast<unsigned char>(s[i])];
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>(h);
}

bool SameFolded(const std::string& a, const char* b, std::size_t n) {
  if (a.size() != n) return false;
  const FoldTable& f = Fold();
  for (std::size_t i = 0; i < n; ++i)
    if (f.to[static_cast<unsigned char>(a[i])] != f.to[static_cast<unsigned char>(b[i])]) return false;
  return true;
}

// The order of folded names, byte by byte as std::string compares them.
bool FoldedBefore(const std::string& a, const std::string& b) {
  const FoldTable& f = Fold();
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = f.to[static_cast<unsigned char>(a[i])], y = f.to[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y;
  }
  // When one name is a prefix of the other the shorter goes first: N1 before n10. Names that fold
  // alike answer false both ways, as std::sort requires.
  return a.size() < b.size();
}

// Reads the little-endian fields of a byte range; every read fails past the
// end without moving.
struct ByteReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t at = 0;

  std::size_t Left() const { return size - at; }
  bool U32(std::uint32_t* v) {
    if (Left() < 4) return false;
    *v = 0;
    // Built from the highest byte down, so the result does not depend on the machine's byte order:
    // the bytes 10 27 00 00 (hex) become 0x2710, which is 10000.
    for (int i = 3; i >= 0; --i) *v = (*v << 8) | data[at + static_cast<std::size_t>(i)];
    at += 4;
    return true;
  }
  bool F64(double* v) {
    if (Left() < 8) return false;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | data[at + static_cast<std::size_t>(i)];
    std::memcpy(v, &bits, sizeof *v);
    at += 8;
    return true;
  }
  bool Byte(unsigned char* c) {
    if (Left() < 1) return false;
    *c = data[at++];
    return true;
  }
  // A counted name: the length bounded by the bytes left.
  bool Name(std::string* name) {
    std::uint32_t length = 0;
    if (!U32(&length)) return false;
    if (length == 0) {
      *name = "NULL";
      return true;
    }
    if (length > Left()) return false;
    name->assign(reinterpret_cast<const char*>(data + at), length);
    at += length;
    return true;
  }
};

// Reads a whole file through a managed file: false on a read error.
bool ReadFileBytes(const CPathName& path, std::vector<unsigned char>* bytes) {
  int code = 0;
  CManagedFile file(path, "rb", &code);
  if (code != 0 || file.m_access == MF_ACCESS_OPEN_FAILED) return false;
  unsigned char chunk[65536];
  for (;;) {
    std::size_t got = 0;
    if (file.Read(chunk, 1, sizeof chunk, &got) != 0) return false;
    bytes->insert(bytes->end(), chunk, chunk + got);
    // A short chunk marks the end. A file of exactly 65536 bytes takes a second round that reads 0
    // bytes and stops.
    if (got < sizeof chunk) break;
  }
  return file.Close() == 0;
}

}  // namespace

std::string FormatBiasValue(double value, char unit, int digits) {
  char buffer[ENG_FORMAT_BUFFER_SIZE];
  // A negative precision drops trailing zeros.
  const int precision = -std::abs(digits);
  return FormatEngineering(value, std::fabs(value), unit, precision, buffer);
}

CBiasPointResults::CBiasPointResults(int digits) : CBiasPointFile("", digits) {}

CBiasPointResults::CBiasPointResults(const char* path, int digits) : CBiasPointFile(path, digits) {
  if (path == nullptr || *path == '\0') return;
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path, kBiasFileAccess, &granted, &holder);
  // Without a grant the constructor leaves read at 0 and must not release what it never got. Once
  // granted, the release below runs whether or not the file could be read.
  if (!granted) return;
  std::vector<unsigned char> bytes;
  if (ReadFileBytes(CPathName(path), &bytes)) read = Read(bytes.data(), bytes.size());
  IpcReleaseFile(path, kBiasFileAccess);
}

// Adds to what the table already holds; for a fresh table call Clear first. Null data counts as
// empty and fails at the first header word.
int CBiasPointResults::Read(const unsigned char* data, std::size_t size) {
  m_sortedValid = false;
  ByteReader in{data, data ? size : 0};
  std::uint32_t word = 0;
  // Only the third word, the record count, survives the loop. It serves as a hint for reserve and
  // is not checked against the records found: a count of 4000000000 with 600 bytes left reserves
  // room for 100.
  for (int i = 0; i < 3; ++i)
    if (!in.U32(&word)) return 0;
  std::string title;
  if (!in.Name(&title)) return 0;
  // The records are gathered first and added only once the whole body has
  // read: a file cut or broken half-way leaves the table as it was.
  std::vector<std::pair<std::string, StoredValue>> records;
  // Room for the records the header counts, as far as the bytes left could
  // hold them (the shortest record takes six bytes).
  records.reserve(std::min<std::size_t>(word, in.Left() / 6));
  unsigned char kind = 0;
  // The one good end is running out of bytes exactly between two records; a cut inside a record
  // fails below.
  while (in.Byte(&kind)) {
    std::string name;
    if (!in.Name(&name)) return 0;
    // A name with a NUL is kept: no lookup key (it ends at its first NUL)
    // reaches it, and the file's other values still show.
    StoredValue value;
    switch (std::tolower(kind)) {
      case 'n':
      case 'p': {
        double number = 0;
        if (!in.F64(&number)) return 0;
        const bool voltage = std::tolower(kind) == 'n';
        value.kind = voltage ? kBiasVoltage : kBiasCurrent;
        value.unit = voltage ? 'V' : 'I';
        value.pending = true;
        value.number = number;
        value.digits = digits;
        break;
      }
      case 's': {
        unsigned char level = 0;
        if (!in.Byte(&level)) return 0;
        // A level is filed as a voltage, so FindEntry with kBiasVoltage finds it too. Its text is
        // ready at once and pending stays false.
        value.kind = kBiasVoltage;
        value.unit = 'L';
        value.text = std::string(1, static_cast<char>(level));
        break;
      }
      default:
        return 0;
    }
    records.emplace_back(std::move(name), std::move(value));
  }
  m_values.reserve(m_values.size() + records.size());
  m_entries.reserve(m_entries.size() + records.size());
  for (auto& record : records) Add(std::move(record.first), std::move(record.second));
  return 1;
}

std::uint32_t CBiasPointResults::Find(const char* name, std::size_t length, std::size_t hash) const {
  if (m_slots.empty()) return kNone;
  const std::size_t mask = m_slots.size() - 1;
  // Linear probing from the low bits of the hash: in 64 slots a hash of 130 starts at slot 2 (130
  // & 63), goes on to 3 if that is taken, and wraps from 63 to 0. An empty slot proves the name
  // absent, which holds because single entries are never removed.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t e = m_slots[at];
    if (e == kNone) return kNone;
    if (m_entries[e].hash == hash && SameFolded(m_entries[e].name, name, length)) return e;
  }
}

void CBiasPointResults::Grow() {
  // Doubling keeps the length a power of two, which the masks need. Add calls this after appending
  // the new entry, so the loop below places that one too; the 33rd entry turns 64 slots into 128.
  std::size_t size = m_slots.empty() ? 64 : m_slots.size() * 2;
  while (size < 2 * m_entries.size()) size *= 2;
  m_slots.assign(size, kNone);
  const std::size_t mask = size - 1;
  for (std::uint32_t e = 0; e < m_entries.size(); ++e) {
    std::size_t at = m_entries[e].hash & mask;
    while (m_slots[at] != kNone) at = (at + 1) & mask;
    m_slots[at] = e;
  }
}

// A repeated name keeps one entry with the first spelling and chains its values: in an empty
// table, an 'n' record OUT followed by a 'p' record out gives first 0, last 1, and 1 as the next
// of value 0. Indexes are used, not pointers, so growing m_values does not break the chain.
void CBiasPointResults::Add(std::string&& name, StoredValue value) {
  const std::size_t hash = FoldedHash(name.data(), name.size());
  std::uint32_t e = Find(name.data(), name.size(), hash);
  const auto v = static_cast<std::uint32_t>(m_values.size());
  m_values.push_back(std::move(value));
  if (e == kNone) {
    e = static_cast<std::uint32_t>(m_entries.size());
    m_entries.push_back(StoredEntry{std::move(name), v, v, hash});
    // At most half the slots are taken, so every probe ends.
    if (2 * m_entries.size() > m_slots.size()) {
      Grow();
    } else {
      const std::size_t mask = m_slots.size() - 1;
      std::size_t at = hash & mask;
      while (m_slots[at] != kNone) at = (at + 1) & mask;
      m_slots[at] = e;
    }
    return;
  }
  m_values[m_entries[e].last].next = v;
  m_entries[e].last = v;
}

const std::string& CBiasPointResults::TextOf(const StoredValue& value) const {
  // A current is written with 'A' although its unit is reported as "I". The result is kept in
  // mutable fields, so this const method does write to the table.
  if (value.pending) {
    value.text = FormatBiasValue(value.number, value.kind == kBiasVoltage ? 'V' : 'A', value.digits);
    value.pending = false;
  }
  return value.text;
}

BiasPointEntry CBiasPointResults::Public(const StoredEntry& entry) const {
  BiasPointEntry out;
  out.name = entry.name;
  for (std::uint32_t v = entry.first; v != kNone; v = m_values[v].next) {
    const StoredValue& stored = m_values[v];
    BiasPointValue value;
    value.kind = stored.kind;
    value.unit = stored.unit == 'L' ? "LVL" : std::string(1, stored.unit);
    value.text = TextOf(stored);
    out.values.push_back(std::move(value));
  }
  return out;
}

int CBiasPointResults::Lookup(const char* name, BiasPointEntry* entry) const {
  if (name == nullptr) return 0;
  const std::size_t length = std::strlen(name);
  const std::uint32_t e = Find(name, length, FoldedHash(name, length));
  if (e == kNone) return 0;
  if (entry) *entry = Public(m_entries[e]);
  return 1;
}

void CBiasPointResults::Clear() {
  m_entries.clear();
  m_values.clear();
  // The slots hold indexes into m_entries and must be emptied together with it.
  m_slots.clear();
  m_sorted.clear();
  m_sortedValid = false;
}

std::vector<const BiasPointEntry*> CBiasPointResults::Entries() const {
  if (!m_sortedValid) {
    // Pointers are sorted to spare moving the entries. Add leaves no two names that fold alike, so
    // the order is fully determined.
    std::vector<const StoredEntry*> order;
    order.reserve(m_entries.size());
    for (const StoredEntry& e : m_entries) order.push_back(&e);
    std::sort(order.begin(), order.end(),
              [](const StoredEntry* a, const StoredEntry* b) { return FoldedBefore(a->name, b->name); });
    m_sorted.clear();
    m_sorted.reserve(order.size());
    for (const StoredEntry* e : order) m_sorted.push_back(Public(*e));
    m_sortedValid = true;
  }
  std::vector<const BiasPointEntry*> out;
  out.reserve(m_sorted.size());
  for (const BiasPointEntry& e : m_sorted) out.push_back(&e);
  return out;
}

int CBiasPointResults::FindValues(const char* key, std::vector<std::pair<std::string, std::string>>* values) const {
  BiasPointEntry entry;
  if (!Lookup(key, &entry)) return 0;
  if (values) {
    values->clear();
    for (const BiasPointValue& value : entry.values) values->emplace_back(value.unit, value.text);
  }
  return 1;
}

int CBiasPointResults::FindEntry(const char* key, int kind, std::string* text) const {
  if (key == nullptr) return 0;
  const std::size_t length = std::strlen(key);
  const std::uint32_t e = Find(key, length, FoldedHash(key, length));
  if (e == kNone) return 0;
  // The first value of the wanted kind wins, and only its text is formatted.
  for (std::uint32_t v = m_entries[e].first; v != kNone; v = m_values[v].next) {
    if (m_values[v].kind != kind) continue;
    if (text) *text = TextOf(m_values[v]);
    return 1;
  }
  return 0;
}
