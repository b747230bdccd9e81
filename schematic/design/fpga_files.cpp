// The FPGA file helpers: the external pins of an XNF netlist and the
// newest copy of a file in a directory tree.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/kernel/find.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/objects/snapshots.h"

namespace {

constexpr int kXnfLineRoom = 2048;

std::vector<std::string> XnfWords(const char* line) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = line;; ++p) {
    const char c = *p;
    if (c == '\0' || c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (c == '\0') break;
    } else {
      word += c;
    }
  }
  return words;
}

// The name in upper case with a bus written "A<0-7>" turned into "A[0:7]".
std::string PinName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t open = name.find('<');
  if (open == std::string::npos) return name;
  name[open] = '[';
  const size_t dash = name.find('-', open);
  if (dash != std::string::npos) name[dash] = ':';
  const size_t close = name.find('>', open);
  if (close != std::string::npos) name[close] = ']';
  return name;
}

// "base[n:m]": the base and the two numbers.
bool ReadBusRange(const std::string& name, std::string* base, long* first, long* last) {
  const size_t open = name.find('[');
  if (open == std::string::npos) return false;
  const char* p = name.c_str() + open + 1;
  char* end = nullptr;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  *first = std::strtol(p, &end, 10);
  if (*end != ':' || !std::isdigit(static_cast<unsigned char>(end[1]))) return false;
  *last = std::strtol(end + 1, &end, 10);
  if (std::strcmp(end, "]") != 0) return false;
  *base = name.substr(0, open);
  return true;
}

// A name that is base (without case) followed by an index written in
// decimal as a number prints it (no sign, no leading zero): the index.
bool BitIndex(const std::string& name, const std::string& base, long* index) {
  if (name.size() <= base.size() || strncasecmp(name.c_str(), base.c_str(), base.size()) != 0) return false;
  const std::string digits = name.substr(base.size());
  if (digits.size() > 18 || (digits.size() > 1 && digits[0] == '0')) return false;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *index = std::strtol(digits.c_str(), nullptr, 10);
  return true;
}

}  // namespace

CPtrDList* ReadXnfExternalPins(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  CManagedFile file(CPathName(path), "rt");
  std::vector<std::pair<std::string, int>> pins;
  char line[kXnfLineRoom];
  while (file.ReadLine(line, sizeof line, nullptr, true) != nullptr) {
    const std::vector<std::string> words = XnfWords(line);
    if (words.size() < 3 || strcasecmp(words[0].c_str(), "EXT") != 0) continue;
    int type = 0;
    if (strcasecmp(words[2].c_str(), "I") == 0) type = 'i';
    if (strcasecmp(words[2].c_str(), "O") == 0) type = 'o';
    if (strcasecmp(words[2].c_str(), "B") == 0) type = 'b';
    if (type == 0) continue;
    pins.emplace_back(PinName(words[1]), type);
  }
  // The single-bit pins a bus pin covers go: for each index of its range
  // the first pin named base and index. The pins are walked rather than the
  // range, which a file may make as large as a long.
  std::vector<std::string> buses;
  for (const auto& pin : pins) buses.push_back(pin.first);
  for (const std::string& bus : buses) {
    std::string base;
    long first = 0, last = 0;
    if (!ReadBusRange(bus, &base, &first, &last)) continue;
    if (first > last) std::swap(first, last);
    std::set<long> removed;
    for (auto it = pins.begin(); it != pins.end();) {
      long index = 0;
      if (BitIndex(it->first, base, &index) && index >= first && index <= last && removed.insert(index).second)
        it = pins.erase(it);
      else
        ++it;
    }
  }
  if (pins.empty()) return nullptr;
  CPtrDList* list = new CPtrDList;
  for (const auto& pin : pins) list->AddTail(new CPinSpec(pin.first.c_str(), pin.second));
  return list;
}

// ---------------------------------------------------------------------------
// The newest copy of a file in a directory tree

namespace {

bool Later(const FILETIME& a, const FILETIME& b) {
  return a.dwHighDateTime != b.dwHighDateTime ? a.dwHighDateTime > b.dwHighDateTime : a.dwLowDateTime > b.dwLowDateTime;
}

void SearchTree(const std::string& name, const std::string& directory, bool* found, FILETIME* newest, std::string* path) {
  WIN32_FIND_DATA data{};
  const std::string candidate = directory + "\\" + name;
  HANDLE h = FindFirstFile(candidate.c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (!*found || Later(data.ftLastWriteTime, *newest))) {
      *found = true;
      *newest = data.ftLastWriteTime;
      *path = directory + "\\" + data.cFileName;
    }
    FindClose(h);
  }
  std::vector<std::string> subdirectories;
  h = FindFirstFile((directory + "\\*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
    subdirectories.push_back(directory + "\\" + data.cFileName);
  } while (FindNextFile(h, &data));
  FindClose(h);
  for (const std::string& sub : subdirectories) SearchTree(name, sub, found, newest, path);
}

}  // namespace

int FindNewestFile(const char* name, const char* directory, std::string* path) {
  if (name == nullptr || *name == '\0' || directory == nullptr || *directory == '\0') return 0;
  std::string top = directory;
  while (!top.empty() && (top.back() == '\\' || top.back() == '/')) top.pop_back();
  bool found = false;
  FILETIME newest{};
  std::string best;
  SearchTree(name, top, &found, &newest, &best);
  if (found && path != nullptr) *path = best;
  return found ? 1 : 0;
}
