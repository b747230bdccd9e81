// The viewer's command-line options: parse, file names and values.
#include "zovad/program/startup_options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/file_times.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "simulator/datafile/datfile.h"

namespace {

constexpr char kUnknownOption[] = "Unknown option \"%s\"\n";
constexpr char kOptionTwice[] = "Option \"%s\" used more than once\n";
constexpr char kNotEnoughArguments[] = "Not enough arguments for option \"%s\"\n";
constexpr char kTextFollowing[] = "Text following option \"%s\"\n";

// The name is a prefix of text, letter case ignored.
bool NameStarts(const char* text, const char* name) {
  for (; *name; ++name, ++text)
    if (*text == '\0' || std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*name)))
      return false;
  return true;
}

// The first option of the table whose name starts text; -1 when none.
int FindOption(const std::vector<ZovadOption>& table, const char* text) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (NameStarts(text, table[i].name)) return static_cast<int>(i);
  return -1;
}

bool Opens(const std::string& path) {
  HANDLE h = CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// A word that starts with '-' is an option word. One that starts with '/'
// is one only when it names an option and no file of that name exists: on
// this host such a word may be a rooted path ("/home/u/x.dat"). An option's
// value may be any path, attached ("/Cdir\run.cmd", "/PC:\x\e.prb",
// "/C/home/u/run.cmd") or as the next word.
bool IsOptionWord(const std::string& word, const std::vector<ZovadOption>& table) {
  if (word.empty()) return false;
  if (word[0] == '-') return true;
  if (word[0] != '/') return false;
  if (FindOption(table, word.c_str() + 1) < 0) return false;
  const DWORD attributes = GetFileAttributes(word.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A decimal integer filling the whole text.
bool ReadInteger(const std::string& text, long* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

}  // namespace

std::vector<ZovadOption> ZovadOptionTable() {
  return {{"bn", 1, false, {}}, {"bs", 1, false, {}}, {"c", 1, false, {}}, {"i", 1, false, {}},
          {"n", 0, false, {}},  {"p", 1, false, {}},  {"l", 1, false, {}}};
}

int ParseOptions(std::vector<std::string>* words, std::vector<ZovadOption>* table) {
  for (ZovadOption& o : *table) {
    o.given = false;
    o.arguments.clear();
  }
  int result = 0;
  std::size_t i = 0;
  while (i < words->size()) {
    const std::string word = (*words)[i];
    if (!IsOptionWord(word, *table)) {
      ++i;
      continue;
    }
    const char* text = word.c_str() + 1;
    const int index = FindOption(*table, text);
    if (index < 0) {
      MessageBufferPrintf(kUnknownOption, text);
      result = -1;
      ++i;
      continue;
    }
    ZovadOption& o = (*table)[static_cast<std::size_t>(index)];
    if (o.given) {
      MessageBufferPrintf(kOptionTwice, o.name);
      result = -1;
      ++i;
      continue;
    }
    o.given = true;
    const std::string attached = text + std::strlen(o.name);
    words->erase(words->begin() + static_cast<std::ptrdiff_t>(i));
    if (o.argumentCount > 0) {
      int needed = o.argumentCount;
      if (!attached.empty()) {
        o.arguments.push_back(attached);
        --needed;
      }
      for (; needed > 0; --needed) {
        if (i >= words->size()) {
          MessageBufferPrintf(kNotEnoughArguments, o.name);
          result = -1;
          break;
        }
        o.arguments.push_back((*words)[i]);
        words->erase(words->begin() + static_cast<std::ptrdiff_t>(i));
      }
    } else if (o.argumentCount < 0) {
      o.arguments.push_back(attached);
    } else if (!attached.empty()) {
      MessageBufferPrintf(kTextFollowing, o.name);
      result = -1;
    }
  }
  // The messages in one box; the caller shows the usage text after it.
  if (result != 0) MessageBufferShow();
  return result;
}

std::string ResolveOptionFile(const char* path, const char* ext, int missingResult, int* found) {
  char full[MAX_PATH + 1] = {};
  const DWORD n = GetFullPathName(path, sizeof full, full, nullptr);
  std::string absolute = (n > 0 && n < sizeof full) ? std::string(full) : std::string(path);
  if (Opens(absolute)) {
    *found = 1;
    return absolute;
  }
  *found = missingResult;
  // An extension is a dot in the last component.
  const std::size_t lastSeparator = absolute.find_last_of("\\/:");
  const std::size_t dot = absolute.rfind('.');
  if (dot != std::string::npos && (lastSeparator == std::string::npos || dot > lastSeparator)) return absolute;
  std::string lower = ext, upper = ext;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool upperFirst = !absolute.empty() && std::isupper(static_cast<unsigned char>(absolute.back()));
  const std::string first = absolute + "." + (upperFirst ? upper : lower);
  const std::string second = absolute + "." + (upperFirst ? lower : upper);
  if (Opens(first)) {
    *found = 1;
    return first;
  }
  if (Opens(second)) {
    *found = 1;
    return second;
  }
  return first;
}

void UseReadInBuffers(const ReadInBuffers& buffers) { DatSetPageOptions(buffers.sizeShift, buffers.count); }

void ApplyBufferOptions(const std::vector<ZovadOption>& table, ReadInBuffers* buffers) {
  long value = 0;
  const ZovadOption& bn = table[kOptionBn];
  if (bn.given && !bn.arguments.empty() && ReadInteger(bn.arguments[0], &value) && value >= 0 && value <= 127)
    buffers->count = static_cast<int>(value);
  const ZovadOption& bs = table[kOptionBs];
  if (bs.given && !bs.arguments.empty() && ReadInteger(bs.arguments[0], &value) && value >= 0 && value <= 6)
    buffers->sizeShift = static_cast<int>(value);
}

void ZovadCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
  // A dropped last word still ends the line: a data file named before it
  // is to be opened.
  auto dropped = [&] {
    if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
  };
  // The class library's parser tells a '/' switch from a path by the
  // separators in the word alone; the viewer reads the word as its own
  // parse did, so that an option's word never opens as a file and a file
  // never goes for a switch. A word an option took as its value is a
  // value, whatever it looks like ("-c -x.cmd data.dat" opens data.dat).
  const std::string* word = words_ && next_ < words_->size() ? &(*words_)[next_] : nullptr;
  ++next_;
  if (word && skip_ > 0) {
    flag = FALSE;
    param = word->c_str();
  } else if (word && !word->empty() && (*word)[0] == '/') {
    flag = IsOptionWord(*word, *table_) ? TRUE : FALSE;
    param = flag ? word->c_str() + 1 : word->c_str();
  }
  if (!flag && skip_ > 0) {
    --skip_;
    dropped();
    return;
  }
  if (flag) {
    const int index = FindOption(*table_, param);
    if (index >= 0) {
      const ZovadOption& o = (*table_)[static_cast<std::size_t>(index)];
      if (o.given) {
        skip_ = o.argumentCount > 0 ? o.argumentCount : 0;
        if (skip_ > 0 && std::strlen(param) > std::strlen(o.name)) --skip_;
      }
      dropped();
      return;
    }
  }
  CCommandLineInfo::ParseParam(param, flag, last);
}

void TakeUnitSignsFromOem() {
  char signs[2] = {static_cast<char>(248), static_cast<char>(234)};
  OemToCharBuff(signs, signs, 2);
  SetPlotUnitSigns(signs[0], signs[1]);
}
