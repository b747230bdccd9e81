// Description files, wrapped text and data-file names of a document.
#include "zovad/data/data_file_names.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/kernel/files.h"
#include "zovad/app/viewer_document.h"

namespace {

// fgets keeps one byte for the NUL, so at most 255 characters are read.
constexpr int kDescriptionBuffer = 256;

std::string Normalised(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

bool SameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The part of a path after its last separator.
std::string FileName(const std::string& path) {
  const size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// The path without the extension of its file name.
std::string WithoutExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "a.b\run" comes back unchanged, while
  // "a.b\run.dat" loses ".dat".
  const size_t separator = path.find_last_of("\\/:");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path;
  return path.substr(0, dot);
}

bool Names(const std::string& path, const std::string& name) {
  if (path.empty()) return false;
  const std::string p = Normalised(path), n = Normalised(name);
  // For the path "C:/data/run1.dat" the names "c:\data\run1.dat", "c:\data\run1", "RUN1.DAT" and
  // "run1" all match.
  return SameNoCase(p, n) || SameNoCase(WithoutExtension(p), n) || SameNoCase(FileName(p), n) ||
         SameNoCase(WithoutExtension(FileName(p)), n);
}

bool IsBreak(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

bool ReadDescriptionFile(const char* dataFilePath, std::string* line) {
  const std::string path = WithoutExtension(dataFilePath) + ".dsc";
  std::FILE* f = kfopen(path.c_str(), "r");
  if (!f) return false;
  char buffer[kDescriptionBuffer] = "";
  const bool read = std::fgets(buffer, sizeof buffer, f) != nullptr;
  std::fclose(f);
  // An empty file counts as no description, and *line keeps its old value.
  if (!read) return false;
  *line = buffer;
  return true;
}

void WrapText(std::string* text, int width) {
  if (width <= 0) return;
  std::string& t = *text;
  size_t lineStart = 0;
  // With width 4, "ab cd ef" breaks at index 2, then at 5, giving lines of two characters. Blanks
  // are replaced and nothing is inserted, so the length stays the same.
  while (t.size() - lineStart > static_cast<size_t>(width)) {
    const size_t boundary = lineStart + static_cast<size_t>(width);
    size_t at = std::string::npos;
    // The search includes the boundary itself, so a line may be exactly width characters long.
    for (size_t i = boundary + 1; i-- > lineStart;)
      if (IsBreak(t[i])) {
        at = i;
        break;
      }
    if (at == std::string::npos)
      for (size_t i = boundary + 1; i < t.size(); ++i)
        if (IsBreak(t[i])) {
          at = i;
          break;
        }
    // The rest is one unbroken word and stays longer than width.
    if (at == std::string::npos) return;
    t[at] = '\n';
    lineStart = at + 1;
  }
}

int FindDataFileIndex(const DUzavuZer& document, const char* name) {
  if (!name || !*name) return -1;
  for (size_t i = 0; i < document.dataFiles.size(); ++i) {
    const DataFileEntry* e = document.dataFiles[i];
    // A converted file answers to its text path as well as its binary one. The first matching file
    // wins.
    if (Names(e->textName.empty() ? e->name : e->textName, name) || Names(e->name, name))
      return static_cast<int>(i) + 1;
  }
  return -1;
}
