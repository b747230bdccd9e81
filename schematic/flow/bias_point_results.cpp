// The bias-point result file and its table.
#include "schematic/flow/bias_point_results.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/engformat.h"
#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "common/pathname.h"

namespace {

// The application manager's access mode for reading the file.
constexpr int kBiasFileAccess = 3;

// Makes the table key: Add, Lookup and FindEntry all fold names here, so "VCC" and "vcc" reach the
// same entry. The cast to unsigned char matters because tolower is undefined for negative char
// values.
std::string Folded(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads the little-endian fields of a byte range; every read fails past the
// end without moving.
struct ByteReader {
  // The bytes are borrowed and must outlive the reader. at never passes size, which keeps the
  // unsigned subtraction in Left from wrapping.
  const unsigned char* data;
  std::size_t size;
  std::size_t at = 0;

  std::size_t Left() const { return size - at; }
  bool U32(std::uint32_t* v) {
    if (Left() < 4) return false;
    *v = 0;
    // Starts at the highest byte, so the result does not depend on the host's byte order: 01 02 00
    // 00 gives 0x0201, or 513.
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
    // An unnamed item is stored under the text "NULL", so all such items share one entry.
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
  // Appends to bytes and may leave a partial content there when it fails; the caller must use them
  // only after true.
  int code = 0;
  CManagedFile file(path, "rb", &code);
  if (code != 0 || file.m_access == MF_ACCESS_OPEN_FAILED) return false;
  unsigned char chunk[65536];
  for (;;) {
    std::size_t got = 0;
    if (file.Read(chunk, 1, sizeof chunk, &got) != 0) return false;
    bytes->insert(bytes->end(), chunk, chunk + got);
    // A short chunk marks the end. A file of exactly 65536 bytes takes a second read, which gets 0
    // bytes.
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

// The file is read only while the application manager grants access, and the grant is given back
// whether or not reading succeeded.
CBiasPointResults::CBiasPointResults(const char* path, int digits) : CBiasPointFile(path, digits) {
  if (path == nullptr || *path == '\0') return;
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path, kBiasFileAccess, &granted, &holder);
  if (!granted) return;
  std::vector<unsigned char> bytes;
  if (ReadFileBytes(CPathName(path), &bytes)) read = Read(bytes.data(), bytes.size());
  IpcReleaseFile(path, kBiasFileAccess);
}

// Returns 1 only when the data ends exactly between two records. On 0, the records added before
// the bad one stay in the table. Null data counts as empty and fails at the first header word.
int CBiasPointResults::Read(const unsigned char* data, std::size_t size) {
  ByteReader in{data, data ? size : 0};
  std::uint32_t word = 0;
  // The three header words and the title are only stepped over to reach the records.
  for (int i = 0; i < 3; ++i)
    if (!in.U32(&word)) return 0;
  std::string title;
  if (!in.Name(&title)) return 0;
  unsigned char kind = 0;
  while (in.Byte(&kind)) {
    std::string name;
    if (!in.Name(&name)) return 0;
    BiasPointValue value;
    switch (std::tolower(kind)) {
      case 'n':
      case 'p': {
        double number = 0;
        if (!in.F64(&number)) return 0;
        const bool voltage = std::tolower(kind) == 'n';
        value.kind = voltage ? kBiasVoltage : kBiasCurrent;
        value.unit = voltage ? "V" : "I";
        value.text = FormatBiasValue(number, voltage ? 'V' : 'A', digits);
        break;
      }
      // A logic level is one character kept as text, not a number. It is filed as a voltage, so
      // FindEntry finds it under the same kind as a node's voltage.
      case 's': {
        unsigned char level = 0;
        if (!in.Byte(&level)) return 0;
        value.kind = kBiasVoltage;
        value.unit = "LVL";
        value.text = std::string(1, static_cast<char>(level));
        break;
      }
      // The length of an unknown record cannot be told, so reading cannot go on behind it.
      default:
        return 0;
    }
    Add(name, std::move(value));
  }
  return 1;
}

// The first spelling is kept for display and later values are appended: "Out" followed by "OUT"
// gives one entry named "Out" with two values.
void CBiasPointResults::Add(const std::string& name, BiasPointValue value) {
  auto [it, added] = m_entries.try_emplace(Folded(name));
  if (added) it->second.name = name;
  it->second.values.push_back(std::move(value));
}

int CBiasPointResults::Lookup(const char* name, BiasPointEntry* entry) const {
  if (name == nullptr) return 0;
  const auto it = m_entries.find(Folded(name));
  if (it == m_entries.end()) return 0;
  if (entry) *entry = it->second;
  return 1;
}

void CBiasPointResults::Clear() { m_entries.clear(); }

// The pointers lead into the table itself and are invalid after Clear or once this object is gone.
std::vector<const BiasPointEntry*> CBiasPointResults::Entries() const {
  std::vector<const BiasPointEntry*> out;
  out.reserve(m_entries.size());
  for (const auto& [key, entry] : m_entries) out.push_back(&entry);
  return out;
}

// With several values of one kind, the first one added wins. text may be null to test for
// presence, and is left alone when nothing matches.
int CBiasPointResults::FindEntry(const char* key, int kind, std::string* text) const {
  if (key == nullptr) return 0;
  const auto it = m_entries.find(Folded(key));
  if (it == m_entries.end()) return 0;
  for (const BiasPointValue& v : it->second.values) {
    if (v.kind != kind) continue;
    if (text) *text = v.text;
    return 1;
  }
  return 0;
}
