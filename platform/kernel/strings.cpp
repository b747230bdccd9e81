// String tables registered by the programs, and LoadString over them.
//
// Tables are compiled into the programs and live as long as they do, so only
// the pointers are kept. One map from id to text: a table registered later
// replaces the texts of an earlier one for the ids they share.
#include "platform/kernel/strings.h"

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/kernel/kinternal.h"

namespace {

struct StringTables {
  std::mutex lock;
  std::unordered_map<UINT, const char*> texts;
  std::unordered_map<HINSTANCE, std::unordered_map<UINT, const char*>> moduleTexts;
};

StringTables& Tables() {
  static StringTables tables;
  return tables;
}

// Code points of the bytes 0x80-0xFF in the OEM code page (437).
constexpr std::array<char32_t, 128> kOemHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

}  // namespace

void RegisterStringTable(const StringTableEntry* entries, std::size_t count) {
  if (!entries) return;
  StringTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  for (std::size_t i = 0; i < count; ++i)
    if (entries[i].text) t.texts[entries[i].id] = entries[i].text;
}

void RegisterDefaultStringTable(const StringTableEntry* entries, std::size_t count) {
  if (!entries) return;
  StringTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  for (std::size_t i = 0; i < count; ++i)
    if (entries[i].text) t.texts.try_emplace(entries[i].id, entries[i].text);
}

void RegisterModuleStringTable(HINSTANCE module, const StringTableEntry* entries, std::size_t count) {
  if (!entries || !module) return;
  StringTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  auto& own = t.moduleTexts[module];
  for (std::size_t i = 0; i < count; ++i)
    if (entries[i].text) own[entries[i].id] = entries[i].text;
}

int LoadString(HINSTANCE instance, UINT id, char* buf, int size) {
  if (!buf || size <= 0) return 0;
  const char* text = nullptr;
  {
    StringTables& t = Tables();
    std::lock_guard<std::mutex> guard(t.lock);
    auto own = instance ? t.moduleTexts.find(instance) : t.moduleTexts.end();
    if (own != t.moduleTexts.end()) {
      auto it = own->second.find(id);
      if (it != own->second.end()) text = it->second;
    }
    if (!text) {
      auto it = t.texts.find(id);
      if (it != t.texts.end()) text = it->second;
    }
  }
  if (!text) {
    buf[0] = '\0';
    return 0;
  }
  std::size_t len = std::strlen(text);
  std::size_t room = static_cast<std::size_t>(size) - 1;
  if (len > room) len = room;
  std::memcpy(buf, text, len);
  buf[len] = '\0';
  return static_cast<int>(len);
}

namespace {

// Lower case of a code page 1252 letter: ASCII, the accented capitals
// 0xC0-0xDE but the multiplication sign, and the three capitals whose small
// letters lie elsewhere in the code page.
unsigned char LowerCase1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 0x10);
  if (c == 0x9F) return 0xFF;
  return c;
}

}  // namespace

int lstrcmpi(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    const int cx = LowerCase1252(*x);
    const int cy = LowerCase1252(*y);
    if (cx != cy) return cx < cy ? -1 : 1;
    if (cx == 0) return 0;
  }
}

DWORD CharLowerBuff(char* text, DWORD length) {
  if (!text) return 0;
  for (DWORD i = 0; i < length; ++i) text[i] = static_cast<char>(LowerCase1252(static_cast<unsigned char>(text[i])));
  return length;
}

BOOL OemToCharBuff(const char* oem, char* text, DWORD length) {
  if (!oem || !text) return FALSE;
  for (DWORD i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(oem[i]);
    if (b < 0x80) {
      text[i] = static_cast<char>(b);
      continue;
    }
    const int ansi = kstv::kernel::Cp1252FromCodePoint(kOemHighHalf[b - 0x80]);
    text[i] = ansi < 0 ? '?' : static_cast<char>(ansi);
  }
  return TRUE;
}
