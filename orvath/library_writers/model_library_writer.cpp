// writeLocalizedModelLibrary: a model library reduced to the models in use,
// each with its comment block and continuation lines; findModelTextRange
// finds how far a model's text reaches.
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "orvath/items/library_file_item.h"
#include "orvath/library_writers/library_writers.h"
#include "platform/kernel/files.h"

namespace {

constexpr long kBlock = 1024;

bool StartsModel(const char* line) { return line[0] == '.' || (line[0] == '*' && line[1] == '$'); }

std::string LowerWord(const std::string& text, size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::string word;
  while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text[at] != '(' &&
         text[at] != '=')
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[at++])));
  return word;
}

// What a model's text defines: the keyword and the name of its first
// statement line (".model q1", ".subckt buf"); empty when it has none.
std::string DefinedName(const std::string& text) {
  for (size_t line = 0; line < text.size();) {
    if (text[line] == '.') {
      size_t at = line;
      const std::string keyword = LowerWord(text, at);
      const std::string name = LowerWord(text, at);
      return name.empty() ? std::string() : keyword + " " + name;
    }
    const size_t end = text.find('\n', line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return {};
}

// A record's text as the writer takes it: the model widened to its comment
// block and following lines. False when it cannot be read.
bool RecordText(const libraryEntry* record, std::string& text) {
  text.clear();
  if (!record || !record->libraryItem || !record->indexEntry) return false;
  FILE* in = kfopen(record->libraryItem->getPath(), "rb");
  if (!in) return false;
  long offset = record->indexEntry->offset;
  long size = record->indexEntry->size;
  const bool read = findModelTextRange(in, offset, size) == 0 && readLibraryBytes(in, offset, size, text);
  std::fclose(in);
  return read;
}

struct HeldText {
  long offset;
  long size;  // as the writer widens it
  std::string name;
};

// The library's texts in file order: every statement outside a subcircuit
// body (a subcircuit up to its ".ends") as the writer widens it, and every
// stretch of the file that no statement takes in (a heading comment), so
// that the texts together hold the whole file. False when the file cannot be
// read.
bool HeldTexts(const char* path, std::vector<HeldText>& texts) {
  // Only a regular file is read: a pipe or a device may never end.
  KStat st;
  if (kstat(path, &st) != 0 || (st.mode & K_S_IFMT) != K_S_IFREG) return false;
  FILE* in = kfopen(path, "rb");
  if (!in) return false;
  std::string bytes;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, n);
  if (std::ferror(in)) {
    std::fclose(in);
    return false;
  }
  std::vector<HeldText> statements;
  int depth = 0;
  long open = -1;  // the start of the subcircuit being read
  for (size_t line = 0; line < bytes.size();) {
    size_t end = bytes.find('\n', line);
    end = end == std::string::npos ? bytes.size() : end + 1;
    if (bytes[line] == '.') {
      size_t at = line;
      const std::string keyword = LowerWord(bytes, at);
      if (keyword == ".subckt") {
        if (depth++ == 0) open = static_cast<long>(line);
      } else if (keyword == ".ends") {
        if (depth > 0 && --depth == 0) {
          statements.push_back({open, static_cast<long>(end) - open, {}});
          open = -1;
        }
      } else if (depth == 0) {
        statements.push_back({static_cast<long>(line), static_cast<long>(end - line), {}});
      }
    }
    line = end;
  }
  // A subcircuit without its ".ends" runs to the end of the file.
  if (open >= 0) statements.push_back({open, static_cast<long>(bytes.size()) - open, {}});
  long covered = 0;
  for (HeldText& t : statements) {
    std::string text;
    if (findModelTextRange(in, t.offset, t.size) != 0 || !readLibraryBytes(in, t.offset, t.size, text)) {
      std::fclose(in);
      return false;
    }
    t.name = DefinedName(text);
    if (t.offset > covered) texts.push_back({covered, t.offset - covered, {}});
    if (t.offset + t.size <= covered) continue;  // taken in by the text before
    texts.push_back(t);
    covered = t.offset + t.size;
  }
  if (covered < static_cast<long>(bytes.size()))
    texts.push_back({covered, static_cast<long>(bytes.size()) - covered, {}});
  std::fclose(in);
  return true;
}

}  // namespace

int findModelTextRange(FILE* file, long& offset, long& size) {
  if (!file || offset < 0) return -1;
  // Backward, block by block: the lines before the model from the nearest
  // one. A line begins after a line feed; the file's first line never does.
  long low = offset;
  std::string carry;  // the first two bytes after the block being looked at
  bool done = false;
  while (!done && low > 0) {
    const long from = low > kBlock ? low - kBlock : 0;
    const long n = low - from;
    std::string bytes(static_cast<size_t>(n), '\0');
    if (std::fseek(file, from, SEEK_SET) != 0) return -1;
    if (static_cast<long>(std::fread(&bytes[0], 1, bytes.size(), file)) != n) return -1;
    const std::string seen = bytes + carry;
    for (long i = n - 1; i >= 0 && !done; --i) {
      if (seen[static_cast<size_t>(i)] != '\n') continue;
      const long start = from + i + 1;  // a line begins here
      if (start >= offset) continue;    // the model's own first line
      const size_t at = static_cast<size_t>(i + 1);
      if (seen.compare(at, 2, "*$") == 0) {
        size += offset - start;
        offset = start;
        done = true;
      } else if (seen[at] == '.') {
        done = true;
      }
    }
    carry = seen.substr(0, 2);
    low = from;
  }
  // Forward from the model's last byte: its remaining line, then every line
  // up to one that begins another model or a "*$" block.
  if (std::fseek(file, offset + size - 1, SEEK_SET) != 0) return -1;
  char* line = nullptr;
  size_t capacity = 0;
  ssize_t got;
  while ((got = getline(&line, &capacity, file)) > 0) {
    if (StartsModel(line) && std::ftell(file) - got > offset + size - 1) break;
    size = std::ftell(file) - offset;
  }
  const bool failed = std::ferror(file) != 0;
  std::free(line);
  return failed ? -1 : 0;
}

int writeLocalizedModelLibrary(const pathstring& target, LibraryEntryList& list, InternalFunctionObject* reporter) {
  if (target.getExtNoDot().compareEqualQuickly(pathstring("lib")) == 0 || list.isEmpty()) return 0;
  mergeLibraryEntries(list);
  std::string out;
  int written = 0;
  for (libraryEntry* record : list) {
    if (!record || !record->libraryItem || !record->indexEntry) continue;
    FILE* in = kfopen(record->libraryItem->getPath(), "rb");
    if (!in) continue;
    long offset = record->indexEntry->offset;
    long size = record->indexEntry->size;
    std::string text;
    if (findModelTextRange(in, offset, size) == 0 && readLibraryBytes(in, offset, size, text)) {
      out += text;
      ++written;
    }
    std::fclose(in);
  }
  if (!written) return 0;
  return replaceLibraryFile(target, out, reporter);
}

int mergeHeldModels(LibraryEntryList& list, LibraryFileItem* library) {
  if (!library) return 0;
  std::vector<HeldText> held;
  if (!HeldTexts(library->getPath(), held)) return 0;
  std::set<std::string> brought;
  for (const libraryEntry* record : list) {
    std::string text;
    if (RecordText(record, text)) {
      const std::string name = DefinedName(text);
      if (!name.empty()) brought.insert(name);
    }
  }
  for (const HeldText& t : held) {
    if (!t.name.empty() && brought.count(t.name)) continue;  // the copy's own wins
    auto* entry = new LibraryIndexEntry;
    entry->owner = library;
    entry->offset = static_cast<int>(t.offset);
    entry->size = static_cast<int>(t.size);
    entry->key = "," + (t.name.empty() ? "_" + std::to_string(t.offset) : t.name) + ",";
    library->appendEntry(entry);
    list.append(new libraryEntry(library, entry, entry->key.c_str()));
  }
  return 1;
}
