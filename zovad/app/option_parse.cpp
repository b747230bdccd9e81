// The option parse shared by the suite's programs.
#include "zovad/app/option_parse.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/kernel/files.h"

namespace {

constexpr char kUnknownOption[] = "Unknown option \"%s\"\n";
constexpr char kOptionTwice[] = "Option \"%s\" used more than once\n";
constexpr char kNotEnoughArguments[] = "Not enough arguments for option \"%s\"\n";
constexpr char kTextFollowing[] = "Text following option \"%s\"\n";

// The name is a prefix of text, letter case ignored.
bool NameStarts(const char* text, const char* name) {
  // The loop ends with the name, so whatever follows it in text is left for the caller to treat as
  // an attached value.
  for (; *name; ++name, ++text)
    if (*text == '\0' || std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*name)))
      return false;
  return true;
}

// The message of format with the word put in; a word of any length fits.
std::string Message(const char* format, const char* word) {
  // The first call only measures. The second may write size() + 1 bytes because the string's
  // buffer has room for the terminator.
  const int n = std::snprintf(nullptr, 0, format, word);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format, word);
  return text;
}

}  // namespace

int FindOption(const std::vector<ZovadOption>& table, const char* text) {
  // Table order decides between overlapping names: with "C" before "Cmd", the text "Cmdx" gives
  // "C" with "mdx" attached, so the longer name must come first.
  for (std::size_t i = 0; i < table.size(); ++i)
    if (NameStarts(text, table[i].name)) return static_cast<int>(i);
  return -1;
}

// An option's value may be any path, attached ("/Cdir\run.cmd",
// "/C/home/u/run.cmd") or as the next word.
bool IsOptionWord(const std::string& word, const std::vector<ZovadOption>& table) {
  if (word.empty()) return false;
  if (word[0] == '-') return true;
  if (word[0] != '/') return false;
  if (FindOption(table, word.c_str() + 1) < 0) return false;
  // The whole word is looked up as a path. An existing directory does not stop it from being an
  // option, only an existing non-directory does.
  const DWORD attributes = GetFileAttributes(word.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int ParseOptionWords(std::vector<std::string>* words, std::vector<ZovadOption>* table,
                     std::vector<std::string>* messages) {
  for (ZovadOption& o : *table) {
    o.given = false;
    o.arguments.clear();
  }
  int result = 0;
  auto fail = [&](const char* format, const char* word) {
    messages->push_back(Message(format, word));
    result = -1;
  };
  std::size_t i = 0;
  while (i < words->size()) {
    // A copy, since text points into it and is still read after words has been changed by erase.
    const std::string word = (*words)[i];
    if (!IsOptionWord(word, *table)) {
      ++i;
      continue;
    }
    const char* text = word.c_str() + 1;
    const int index = FindOption(*table, text);
    if (index < 0) {
      fail(kUnknownOption, text);
      // The rejected word stays in words and the scan goes on, so one pass can report several
      // problems.
      ++i;
      continue;
    }
    ZovadOption& o = (*table)[static_cast<std::size_t>(index)];
    if (o.given) {
      fail(kOptionTwice, o.name);
      ++i;
      continue;
    }
    o.given = true;
    const std::string attached = text + std::strlen(o.name);
    // After the erase, i already indexes the following word, so this path never advances it.
    words->erase(words->begin() + static_cast<std::ptrdiff_t>(i));
    if (o.argumentCount > 0) {
      // With argumentCount 2, "-Rab" "5" and the name "R", "ab" is attached, needed drops to 1 and
      // "5" is taken.
      int needed = o.argumentCount;
      if (!attached.empty()) {
        o.arguments.push_back(attached);
        --needed;
      }
      for (; needed > 0; --needed) {
        if (i >= words->size()) {
          fail(kNotEnoughArguments, o.name);
          break;
        }
        // Taken unchecked, even when the word itself begins with '-'.
        o.arguments.push_back((*words)[i]);
        words->erase(words->begin() + static_cast<std::ptrdiff_t>(i));
      }
    } else if (o.argumentCount < 0) {
      // Only attached text counts here; without it the single argument is an empty string and the
      // next word stays.
      o.arguments.push_back(attached);
    } else if (!attached.empty()) {
      fail(kTextFollowing, o.name);
    }
  }
  return result;
}
