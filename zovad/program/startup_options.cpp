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

bool Opens(const std::string& path) {
  HANDLE h = CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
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
  std::vector<std::string> messages;
  const int result = ParseOptionWords(words, table, &messages);
  for (const std::string& m : messages) MessageBufferPrintf("%s", m.c_str());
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
