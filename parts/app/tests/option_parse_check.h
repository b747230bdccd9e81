// The promises of the suite's option parse (zovad/app/option_parse.h) over an
// argument vector, checked by the programs' fuzz entries of their option
// tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zovad/app/option_parse.h"

namespace option_parse_check {

inline std::vector<std::string> Words(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n' || c == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// left is what remains of given when some words are taken out.
inline bool IsSubsequence(const std::vector<std::string>& left, const std::vector<std::string>& given) {
  std::size_t at = 0;
  for (const std::string& w : given)
    if (at < left.size() && left[at] == w) ++at;
  return at == left.size();
}

inline bool KnownMessage(const std::string& m) {
  struct Form {
    const char* start;
    const char* end;
  };
  const Form forms[] = {{"Unknown option \"", "\"\n"},
                        {"Option \"", "\" used more than once\n"},
                        {"Not enough arguments for option \"", "\"\n"},
                        {"Text following option \"", "\"\n"}};
  for (const Form& f : forms) {
    const std::string start = f.start, end = f.end;
    if (m.size() >= start.size() + end.size() && m.compare(0, start.size(), start) == 0 &&
        m.compare(m.size() - end.size(), end.size(), end) == 0)
      return true;
  }
  return false;
}

}  // namespace option_parse_check

// The bytes as an argument vector (words split at line ends and NULs) parsed
// with table: 0 when the parse held its promises (see the fuzz entries'
// headers), else the number of the promise broken.
inline int CheckOptionParse(const std::uint8_t* data, std::size_t size, std::vector<ZovadOption> table) {
  using namespace option_parse_check;
  const std::vector<std::string> given = Words(data, size);
  std::vector<std::string> words = given;
  std::vector<std::string> messages;
  const int result = ParseOptionWords(&words, &table, &messages);
  if (result != 0 && result != -1) return 1;
  if ((result == -1) != !messages.empty()) return 2;
  for (const std::string& m : messages)
    if (!KnownMessage(m)) return 3;
  if (!IsSubsequence(words, given) || words.size() > given.size()) return 4;
  if (result == 0) {
    std::size_t taken = 0;
    for (const ZovadOption& o : table) {
      if (!o.given) continue;
      if (o.argumentCount == 1 && o.arguments.size() != 1) return 5;
      if (o.argumentCount == 0 && !o.arguments.empty()) return 6;
      ++taken;
    }
    for (const std::string& w : words)
      if (IsOptionWord(w, table)) return 7;
    // Each given option took its word and at most one argument word.
    if (given.size() - words.size() < taken || given.size() - words.size() > 2 * taken) return 8;
  }
  return 0;
}
