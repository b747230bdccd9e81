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

int LoadString(HINSTANCE /*instance: one table set per program*/, UINT id, char* buf, int size) {
  if (!buf || size <= 0) return 0;
  const char* text = nullptr;
  {
    StringTables& t = Tables();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.texts.find(id);
    if (it != t.texts.end()) text = it->second;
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
