// writeLocalizedModelLibrary: a model library reduced to the models in use,
// each with its comment block and continuation lines; findModelTextRange
// finds how far a model's text reaches.
#include <cstdlib>
#include <string>

#include "orvath/items/library_file_item.h"
#include "orvath/library_writers/library_writers.h"
#include "platform/kernel/files.h"

namespace {

constexpr long kBlock = 1024;

bool StartsModel(const char* line) { return line[0] == '.' || (line[0] == '*' && line[1] == '$'); }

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
