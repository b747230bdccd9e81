// LibraryFileItem: the library index read from the file's "symloc" lines,
// and lookups in it.
#include "orvath/items/library_file_item.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orvath/scanning/function_object.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"

namespace {

std::string Lower(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// One index line after its keyword and separator: name field, offset,
// size and an optional marker letter; missing numbers read as 0.
LibraryIndexEntry* ParseIndexLine(const char* fields, LibraryFileItem* owner) {
  while (*fields == ' ' || *fields == '\t') ++fields;
  const char* end = fields;
  while (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') ++end;
  const std::string nameField(fields, end);
  if (nameField.empty()) return nullptr;
  auto* e = new LibraryIndexEntry;
  e->owner = owner;
  const size_t colon = nameField.find(':');
  std::string names = nameField.substr(0, colon);
  if (colon != std::string::npos) {
    e->hasBase = 1;
    e->baseName = nameField.substr(colon + 1);
  }
  e->key = "," + Lower(names) + ",";
  // "%d %d %c": a number that is missing ends the fields and reads 0; one
  // beyond the range of an int is held at its end (the writers check every
  // part against its file before reading).
  long long numbers[2] = {0, 0};
  const char* at = end;
  int i = 0;
  for (; i < 2; ++i) {
    char* after = nullptr;
    const long long v = std::strtoll(at, &after, 10);
    if (after == at) break;
    numbers[i] = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
    at = after;
  }
  char marker = 0;
  if (i == 2) {
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n') ++at;
    marker = *at;
  }
  e->offset = static_cast<int>(numbers[0]);
  e->size = static_cast<int>(numbers[1]);
  e->blockFlag = marker == 'b' ? 1 : 0;
  return e;
}

}  // namespace

bool LibraryReference::sameAs(const LibraryReference& other) const {
  return library == other.library && lstrcmpi(name.c_str(), other.name.c_str()) == 0;
}

LibraryFileItem::~LibraryFileItem() { clearIndex(); }

int LibraryFileItem::isSystemLibrary() { return isInSystemDirectory(); }

void LibraryFileItem::clearIndex() {
  for (LibraryIndexEntry* e : index) delete e;
  index.clear();
}

void LibraryFileItem::appendEntry(LibraryIndexEntry* entry) {
  if (entry) index.push_back(entry);
}

void LibraryFileItem::generateIndexList() {
  FILE* f = kfopen(getPath(), "rb");
  // The trace goes to the diagnostic stream, apart from what tools print.
  std::fprintf(stderr, "LibraryFileItem::generateIndexList() for %s\n", getPath());
  if (!f) return;
  char* buffer = nullptr;
  size_t capacity = 0;
  bool started = false;
  long position = 0;
  ssize_t n;
  while ((n = getline(&buffer, &capacity, f)) > 0) {
    const bool isIndexLine = n >= 6 && strncasecmp(buffer, "symloc", 6) == 0;
    if (!isIndexLine) {
      if (started) break;  // the index ends before this line
      position += n;
      continue;
    }
    started = true;
    position += n;
    if (n > 7)
      if (LibraryIndexEntry* e = ParseIndexLine(buffer + 7, this)) index.push_back(e);
  }
  indexEnd = static_cast<int>(position);
  std::free(buffer);
  std::fclose(f);
}

LibraryIndexEntry* LibraryFileItem::findEntry(const char* name, InternalFunctionObject* reporter) {
  if (!name) return nullptr;
  if (index.empty()) {
    if (reporter) reporter->issueReport(DME_callBackAction::SearchingLibrary, "", this);
    generateIndexList();
  }
  const std::string key = "," + Lower(name) + ",";
  for (LibraryIndexEntry* e : index)
    if (e->key.find(key) != std::string::npos) return e;
  return nullptr;
}
