// The desktop's atom table: names that every process of the desktop turns
// into the same 16-bit number. Registered window messages and global string
// atoms share it (0xC000..0xFFFF); "#<number>" names integer atoms below
// 0xC000, which need no table.
//
// The table is a shared file (SharedTable) changed under its lock. A global
// string atom counts its GlobalAddAtom calls and goes when GlobalDeleteAtom
// has taken them all back (its number may then name a later atom); a
// registered message is never deleted, so its number stays valid for the
// desktop's lifetime.

#include <cstdint>
#include <cstring>

#include "platform/desktop/desktop.h"
#include "platform/desktop/dinternal.h"
#include "platform/kernel/handles.h"

namespace {

constexpr ATOM kFirstStringAtom = 0xC000;
constexpr int kCapacity = 4096;
constexpr std::size_t kMaxName = 254;  // 255 bytes and more are refused
constexpr std::uint32_t kAtomMagic = 0x3254414Bu;  // "KAT2"

struct AtomEntry {
  std::uint8_t length;  // 0: a free entry
  std::uint8_t pinned;  // a registered message: never deleted
  std::uint16_t uses;   // GlobalAddAtom calls not taken back by GlobalDeleteAtom
  char name[255];
};

struct AtomTable {
  std::uint32_t magic;
  std::uint32_t count;  // entries [0, count) are in use; entry i is atom 0xC000 + i
  std::uint32_t reserved[2];
  AtomEntry entries[kCapacity];
};

kstv::desktop::SharedTable g_table("atoms.tbl", sizeof(AtomTable), kAtomMagic);

void Reset() { g_table.Forget(); }
const bool g_resetAdded = (kstv::desktop::AddResetHook(&Reset), true);

// Letter case as the programs ignore it: code page 1252 letters to capitals.
unsigned char Fold(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
  if (c == 0xFF) return 0x9F;
  return c;
}

bool SameName(const AtomEntry& e, const char* name, std::size_t length) {
  if (e.length != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (Fold(static_cast<unsigned char>(e.name[i])) != Fold(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Checks a name; false (last error set) for an empty or too long one.
bool ValidName(const char* name, std::size_t* length) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *length = std::strlen(name);
  if (*length > kMaxName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// "#<decimal>": 1 with *value set for an integer atom name, -1 for a bad
// number (0 or too large), 0 for an ordinary name.
int IntegerAtom(const char* name, ATOM* value) {
  if (name[0] != '#' || name[1] == '\0') return 0;
  unsigned long n = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    n = n * 10 + static_cast<unsigned long>(*p - '0');
    if (n >= kFirstStringAtom) return -1;
  }
  if (n == 0) return -1;
  *value = static_cast<ATOM>(n);
  return 1;
}

// Looks the name up in the string table, adding it when asked. 0 with the
// last error set when absent (and not added) or the table is unusable/full.
// How an atom is asked for: found only, added by GlobalAddAtom (one use
// more), or registered as a message (kept for good).
enum class Want { Find, Add, Register };

ATOM StringAtom(const char* name, std::size_t length, Want want) {
  auto* table = static_cast<AtomTable*>(g_table.Lock());
  if (!table) return 0;
  ATOM result = 0;
  std::uint32_t count = table->count < kCapacity ? table->count : kCapacity;
  std::uint32_t freeEntry = count;
  for (std::uint32_t i = 0; i < count && !result; ++i) {
    if (table->entries[i].length == 0 && freeEntry == count) freeEntry = i;
    if (SameName(table->entries[i], name, length)) result = static_cast<ATOM>(kFirstStringAtom + i);
  }
  if (!result && want != Want::Find) {
    if (freeEntry < kCapacity) {
      AtomEntry& e = table->entries[freeEntry];
      std::memcpy(e.name, name, length);
      e.length = static_cast<std::uint8_t>(length);
      e.pinned = 0;
      e.uses = 0;
      if (freeEntry == count) table->count = count + 1;
      result = static_cast<ATOM>(kFirstStringAtom + freeEntry);
    } else {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
  } else if (!result) {
    SetLastError(ERROR_FILE_NOT_FOUND);
  }
  if (result) {
    AtomEntry& e = table->entries[result - kFirstStringAtom];
    if (want == Want::Register) e.pinned = 1;
    if (want == Want::Add && e.uses < 0xFFFF) ++e.uses;
  }
  g_table.Unlock();
  return result;
}

ATOM AddOrFind(const char* name, bool add) {
  std::size_t length = 0;
  if (!ValidName(name, &length)) return 0;
  ATOM value = 0;
  switch (IntegerAtom(name, &value)) {
    case 1:
      return value;
    case -1:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    default:
      return StringAtom(name, length, add ? Want::Add : Want::Find);
  }
}

}  // namespace

UINT RegisterWindowMessage(const char* name) {
  // Always a string atom, so the number is in the registered-message range.
  std::size_t length = 0;
  if (!ValidName(name, &length)) return 0;
  return StringAtom(name, length, Want::Register);
}

ATOM GlobalAddAtom(const char* name) { return AddOrFind(name, true); }

ATOM GlobalFindAtom(const char* name) { return AddOrFind(name, false); }

ATOM GlobalDeleteAtom(ATOM atom) {
  if (atom == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return atom;
  }
  if (atom < kFirstStringAtom) return 0;  // integer atoms are in no table
  auto* table = static_cast<AtomTable*>(g_table.Lock());
  if (!table) return atom;
  ATOM result = atom;
  std::uint32_t index = atom - kFirstStringAtom;
  if (index < table->count && index < static_cast<std::uint32_t>(kCapacity) && table->entries[index].length) {
    AtomEntry& e = table->entries[index];
    if (e.uses > 0) --e.uses;
    if (e.uses == 0 && !e.pinned) e.length = 0;
    result = 0;
  } else {
    SetLastError(ERROR_INVALID_HANDLE);
  }
  g_table.Unlock();
  return result;
}

UINT GlobalGetAtomName(ATOM atom, char* buf, int size) {
  if (!buf || size <= 0 || atom == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name;
  if (atom < kFirstStringAtom) {
    name = "#" + std::to_string(atom);
  } else {
    auto* table = static_cast<AtomTable*>(g_table.Lock());
    if (!table) return 0;
    std::uint32_t index = atom - kFirstStringAtom;
    if (index < table->count && index < static_cast<std::uint32_t>(kCapacity))
      name.assign(table->entries[index].name, table->entries[index].length);
    g_table.Unlock();
    if (name.empty()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
  }
  std::size_t n = name.size() < static_cast<std::size_t>(size - 1) ? name.size() : static_cast<std::size_t>(size - 1);
  std::memcpy(buf, name.data(), n);
  buf[n] = '\0';
  return static_cast<UINT>(n);
}
