// The line and word reading of the signal-integrity link's readers.
#include "schematic/signal_integrity/line_words.h"

#include <strings.h>

#include <cstring>

#include "common/managedfile.h"

// Skips separators and takes a word in turn, so "  PIN  3 " split at blanks gives "PIN" and "3";
// separators alone give an empty vector.
std::vector<std::string> LineWords(const char* line, const char* separators) {
  std::vector<std::string> words;
  const char* p = line;
  for (;;) {
    p += std::strspn(p, separators);
    if (*p == '\0') return words;
    // At least 1, since p stands on a non-separator here, so the loop moves on.
    const std::size_t n = std::strcspn(p, separators);
    words.emplace_back(p, n);
    p += n;
  }
}

bool SameWord(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }

bool ReadRawLine(CManagedFile* file, int room, std::string* line, bool* overlong) {
  std::vector<char> buffer(static_cast<std::size_t>(room));
  *overlong = false;
  if (!file->ReadLine(buffer.data(), room, nullptr, true)) return false;
  *line = buffer.data();
  // With room 1024, 1023 characters without a line end count as overlong, even when the file ends
  // right there.
  if (line->size() == static_cast<std::size_t>(room) - 1 && line->back() != '\n') {
    *overlong = true;
    // Uses up the rest of the line, so that the next call starts on a new one.
    while (file->ReadLine(buffer.data(), room, nullptr, true)) {
      const std::size_t length = std::strlen(buffer.data());
      if (length < static_cast<std::size_t>(room) - 1 || buffer[length - 1] == '\n') break;
    }
  }
  return true;
}

bool ReadTextLine(CManagedFile* file, int room, std::string* line, void (*skipped)(const std::string&, void*),
                  void* context) {
  bool overlong = false;
  while (ReadRawLine(file, room, line, &overlong)) {
    if (overlong) {
      if (skipped) skipped(*line, context);
      continue;
    }
    const char first = line->empty() ? '\0' : (*line)[0];
    if (first == '\n' || first == 26 || first == '#') continue;
    const std::size_t cut = line->find_first_of("\r\n");
    if (cut != std::string::npos) line->resize(cut);
    // A line of just "\r\n" gets past the first-character test and is dropped here; one of blanks
    // alone is returned.
    if (!line->empty()) return true;
  }
  return false;
}
