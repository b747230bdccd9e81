// String tables registered by the programs, and LoadString over them.
//
// Tables are compiled into the programs and live as long as they do, so only
// the pointers are kept. One map from id to text: a table registered later
// replaces the texts of an earlier one for the ids they share.
#include "platform/kernel/strings.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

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
