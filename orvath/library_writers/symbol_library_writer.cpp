// writeLocalizedSymbolLibrary: a symbol or package library reduced to the
// parts in use, with its "symloc" index and the symbols' view references
// rewritten for the copy.
#include <string>

#include "orvath/files/find_file.h"
#include "orvath/items/library_file_item.h"
#include "orvath/library/library_state.h"
#include "orvath/library_writers/library_writers.h"
#include "orvath/scanning/function_object.h"
#include "orvath/workspace/ini_file_context.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"

namespace {

// Where a line that begins at `from` ends (at its CR or LF, or the end).
size_t LineEnd(const std::string& text, size_t from) {
  const size_t at = text.find_first_of("\r\n", from);
  return at == std::string::npos ? text.size() : at;
}

// One line end: CR LF, CR or LF.
size_t AfterLineEnd(const std::string& text, size_t end) {
  if (end >= text.size()) return text.size();
  if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') return end + 2;
  return end + 1;
}

// The view lines of a symbol's "@views" section (up to the next line that
// begins with '@') name schematics: each found one is passed to fo and the
// path it leaves written after the '='. A view that is not found stays as
// written.
void RewriteViews(std::string& rest, const LibraryFileItem* library, InternalFunctionObject* fo) {
  size_t at = rest.find("@views");
  if (at == std::string::npos) return;
  const IniFileContext* settings = OrvathSettingsReader();
  const std::string searchPath = settings ? settings->getLibPath() : std::string();
  at = AfterLineEnd(rest, LineEnd(rest, at));
  while (at < rest.size() && rest[at] != '@') {
    const size_t end = LineEnd(rest, at);
    const size_t eq = rest.find('=', at);
    if (eq != std::string::npos && eq < end && eq + 1 < end) {
      std::string found;
      if (findFile(library->directoryString().c_str(), searchPath.c_str(), rest.substr(eq + 1, end - eq - 1).c_str(),
                   ".sch", found)) {
        pathstring view(found.c_str());
        view.tidyUp(0);
        if (fo) fo->resolveReference(view, 0, 0);
        rest.replace(eq + 1, end - eq - 1, view);
        at = AfterLineEnd(rest, LineEnd(rest, eq + 1));
        continue;
      }
    }
    at = AfterLineEnd(rest, end);
  }
}

std::string Unbracketed(std::string names) {
  if (!names.empty() && names.front() == ',') names.erase(0, 1);
  if (!names.empty() && names.back() == ',') names.pop_back();
  return names;
}

}  // namespace

int writeLocalizedSymbolLibrary(const pathstring& target, LibraryEntryList& list, InternalFunctionObject* fo) {
  const pathstring ext = target.getExtNoDot();
  const bool symbols = ext.compareEqualQuickly(pathstring("slb")) != 0;
  const bool packages = ext.compareEqualQuickly(pathstring("plb")) != 0;
  if ((!symbols && !packages) || list.isEmpty()) return 0;

  mergeLibraryEntries(list);
  std::string index = "*version 8.0 0000000000\n@index\n";
  std::string body;
  int written = 0;
  for (libraryEntry* record : list) {
    if (!record || !record->libraryItem || !record->indexEntry) continue;
    LibraryFileItem* library = record->libraryItem;
    // Where a part lies counts from the end of the index: never before it.
    if (record->indexEntry->offset < 0 || record->indexEntry->size < 0) continue;
    FILE* in = kfopen(library->getPath(), "rb");
    if (!in) continue;
    if (library->getIndex().empty()) library->generateIndexList();
    const LibraryIndexEntry& entry = *record->indexEntry;
    std::string part;
    const int read = readLibraryBytes(in, static_cast<long>(library->getIndexEnd()) + entry.offset, entry.size, part);
    std::fclose(in);
    if (!read) continue;

    const std::string name = Unbracketed(record->names);
    const size_t headEnd = LineEnd(part, 0);
    std::string rest = part.substr(AfterLineEnd(part, headEnd));
    RewriteViews(rest, library, fo);
    if (!rest.empty() && rest.back() != '\n') rest += '\n';

    const bool hasBase = entry.hasBase != 0;
    const bool block = symbols && entry.blockFlag;
    std::string head;
    if (symbols) {
      head = "*symbol " + name;
      if (hasBase) head += " ako " + entry.baseName;
      if (block) head += " b";
    } else {
      head = part.substr(0, headEnd);
    }
    const size_t size = head.size() + 1 + rest.size();
    index += "symloc " + name + (hasBase ? ":" + entry.baseName + " " : std::string(" ")) +
             std::to_string(body.size()) + " " + std::to_string(size) + " " + (block ? "b" : " ") + "\n";
    body += head + "\n" + rest;
    ++written;
  }
  if (!written) return 0;
  return replaceLibraryFile(target, index + body, fo);
}
