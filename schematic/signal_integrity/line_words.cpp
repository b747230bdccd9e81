// The word splitter of the signal-integrity link's readers.
#include "schematic/signal_integrity/line_words.h"

#include <strings.h>

#include <cstring>

std::vector<std::string> LineWords(const char* line, const char* separators) {
  std::vector<std::string> words;
  const char* p = line;
  for (;;) {
    p += std::strspn(p, separators);
    if (*p == '\0') return words;
    const std::size_t n = std::strcspn(p, separators);
    words.emplace_back(p, n);
    p += n;
  }
}

bool SameWord(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }
