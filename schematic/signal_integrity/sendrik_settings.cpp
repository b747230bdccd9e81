// The "@sendrik" section of a design file: one "key=value" line per option
// that is off its default, then the extract-signal and simulate-signal
// lists. The options are one table, in the order they are written; the
// defaults are the member initialisers of CSendrikSettings, and a
// default-made object is the reference every option is compared with.
#include "schematic/signal_integrity/sendrik_settings.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/managedfile.h"

namespace {

// How an option's value is read and written.
enum class OptionKind {
  kFlagOrDefault,  // a digit 0 or 1; a bad value gives the default
  kFlagOrZero,     // a digit 0 or 1; a bad value gives 0
  kPath,           // a path made full; an empty value empties it
  kMarkedPath,     // the same, and an empty value marks the section
  kText,           // a text; an empty value gives the default
  kCount,          // a decimal number above 0; else the default
  kYesNo,          // "yes" gives 1, anything else 0; written YES or NO
};

struct OptionRow {
  const char* key;
  OptionKind kind;
  int CSendrikSettings::*number;
  std::string CSendrikSettings::*text;
};

using S = CSendrikSettings;
constexpr OptionRow kOptions[] = {
    {"autowith", OptionKind::kFlagOrDefault, &S::autowith, nullptr},
    {"autowithout", OptionKind::kFlagOrDefault, &S::autowithout, nullptr},
    {"opmode", OptionKind::kFlagOrZero, &S::opmode, nullptr},
    {"sigselmode", OptionKind::kFlagOrZero, &S::sigselmode, nullptr},
    {"boardstack", OptionKind::kPath, nullptr, &S::boardstack},
    {"pcbfile", OptionKind::kMarkedPath, nullptr, &S::pcbfile},
    {"mindelay", OptionKind::kText, nullptr, &S::mindelay},
    {"mode", OptionKind::kText, nullptr, &S::mode},
    {"maxcond", OptionKind::kCount, &S::maxcond, nullptr},
    {"maxradius", OptionKind::kText, nullptr, &S::maxradius},
    {"minparlength", OptionKind::kText, nullptr, &S::minparlength},
    {"sendriksetup", OptionKind::kFlagOrZero, &S::sendriksetup, nullptr},
    {"combinedata", OptionKind::kYesNo, &S::combinedata, nullptr},
    {"coupled", OptionKind::kYesNo, &S::coupled, nullptr},
};
constexpr char kExtractKey[] = "extractsig";
constexpr char kSimulateKey[] = "simulatesig";
// Every key begins with one of these (compared as they stand).
constexpr char kKeyLetters[] = "abcemops";

const CSendrikSettings& Reference() {
  static const CSendrikSettings reference;
  return reference;
}

bool Differs(const OptionRow& row, const CSendrikSettings& settings) {
  if (row.number != nullptr) return settings.*row.number != Reference().*row.number;
  return strcasecmp((settings.*row.text).c_str(), (Reference().*row.text).c_str()) != 0;
}

bool KeyMatches(const char* line, const char* key) { return strncasecmp(line, key, std::strlen(key)) == 0; }

bool OnlyBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

// A digit 0 or 1 standing alone.
bool ReadBit(const char* value, int* out) {
  if ((value[0] != '0' && value[0] != '1') || !OnlyBlanks(value + 1)) return false;
  *out = value[0] - '0';
  return true;
}

// A decimal number above 0 that fits an int.
bool ReadCount(const char* value, int* out) {
  if (value[0] < '0' || value[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  if (errno != 0 || n <= 0 || n > INT_MAX || !OnlyBlanks(end)) return false;
  *out = static_cast<int>(n);
  return true;
}

// Appends the names of a comma-separated list, each without surrounding
// blanks; empty names are left out.
template <typename Add>
void ReadNames(const char* value, Add add) {
  const char* p = value;
  for (;;) {
    const char* end = std::strchr(p, ',');
    const char* stop = end != nullptr ? end : p + std::strlen(p);
    const char* first = p;
    while (first < stop && (*first == ' ' || *first == '\t')) ++first;
    const char* last = stop;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
    if (last > first) add(std::string(first, static_cast<size_t>(last - first)));
    if (end == nullptr) break;
    p = end + 1;
  }
}

// Writes "key=" and the names separated by ","; nothing for no names. A
// list too long for the design file's lines (which a reader takes in
// pieces of at most 1023 characters) goes on as further "key=" lines,
// which the reader appends.
int WriteNames(CManagedFile* file, const char* key, const std::vector<std::string>& names) {
  constexpr size_t kLineLength = 1000;
  std::string line;
  for (const std::string& name : names) {
    if (!line.empty() && line.size() + 1 + name.size() > kLineLength) {
      if (const int rc = file->Printf("%s\n", line.c_str())) return rc;
      line.clear();
    }
    line += line.empty() ? std::string(key) + "=" + name : "," + name;
  }
  return line.empty() ? 0 : file->Printf("%s\n", line.c_str());
}

}  // namespace

bool CSendrikSettings::ReadLine(const char* line) {
  if (line[0] == '\0' || std::strchr(kKeyLetters, line[0]) == nullptr) return false;
  // The longest key the line begins with ("autowithout" before "autowith").
  const OptionRow* option = nullptr;
  const char* key = nullptr;
  for (const OptionRow& row : kOptions)
    if (KeyMatches(line, row.key) && (key == nullptr || std::strlen(row.key) > std::strlen(key))) {
      option = &row;
      key = row.key;
    }
  for (const char* listKey : {kExtractKey, kSimulateKey})
    if (KeyMatches(line, listKey) && (key == nullptr || std::strlen(listKey) > std::strlen(key))) {
      option = nullptr;
      key = listKey;
    }
  if (key == nullptr) return true;  // a line of a key this program does not know

  // The value starts one character after the key, past blanks and '='.
  const char* value = line + std::strlen(key);
  if (*value != '\0') ++value;
  while (*value == ' ' || *value == '=') ++value;

  if (key == kExtractKey) {
    ReadNames(value, [this](std::string name) { m_extractSignals.push_back(std::move(name)); });
    return true;
  }
  if (key == kSimulateKey) {
    ReadNames(value, [this](std::string name) { m_simulateSignals.push_back({std::move(name), 1}); });
    return true;
  }
  switch (option->kind) {
    case OptionKind::kFlagOrDefault:
    case OptionKind::kFlagOrZero:
      if (ReadBit(value, &(this->*option->number))) return true;
      this->*option->number = option->kind == OptionKind::kFlagOrZero ? 0 : Reference().*option->number;
      return false;
    case OptionKind::kPath:
    case OptionKind::kMarkedPath:
      if (*value == '\0') {
        (this->*option->text).clear();
        return option->kind == OptionKind::kPath;
      }
      this->*option->text = static_cast<const char*>(CPathName(value).GetFullPath());
      return true;
    case OptionKind::kText:
      if (*value == '\0') {
        this->*option->text = Reference().*option->text;
        return false;
      }
      this->*option->text = std::string(value).substr(0, kTextLength);
      return true;
    case OptionKind::kCount:
      if (ReadCount(value, &(this->*option->number))) return true;
      this->*option->number = Reference().*option->number;
      return false;
    case OptionKind::kYesNo:
      this->*option->number = strncasecmp(value, "yes", 3) == 0 ? 1 : 0;
      return true;
  }
  return true;
}

char* CSendrikSettings::Read(CManagedFile* file, char* line, int size, int* badLine, std::string* badText) {
  if (badLine != nullptr) *badLine = 0;
  bool bad = false;
  char* next = nullptr;
  while ((next = file->ReadLine(line, size)) != nullptr && line[0] != '@') {
    if (ReadLine(line)) continue;
    if (!bad && badText != nullptr) *badText = line;
    bad = true;
  }
  if (bad && badLine != nullptr) *badLine = 1;
  m_changed = false;
  return next;
}

int CSendrikSettings::Write(CManagedFile* file) {
  bool holdsAny = m_changed;
  for (const OptionRow& row : kOptions) holdsAny = holdsAny || Differs(row, *this);
  if (!holdsAny) return 0;

  int rc = file->Printf("@sendrik\n");
  for (const OptionRow& row : kOptions) {
    if (rc != 0) break;
    if (!Differs(row, *this)) continue;
    if (row.kind == OptionKind::kYesNo) rc = file->Printf("%s=%s\n", row.key, this->*row.number ? "YES" : "NO");
    else if (row.number != nullptr) rc = file->Printf("%s=%d\n", row.key, this->*row.number);
    else rc = file->Printf("%s=%s\n", row.key, (this->*row.text).c_str());
  }
  // The extract-signal list belongs to the external mode alone.
  if (rc == 0 && opmode == 1) rc = WriteNames(file, kExtractKey, m_extractSignals);
  if (rc == 0) {
    std::vector<std::string> chosen;
    for (const SimulateSignal& signal : m_simulateSignals)
      if (signal.selected) chosen.push_back(signal.name);
    rc = WriteNames(file, kSimulateKey, chosen);
  }
  // A section that did not reach the file is still to be written.
  if (rc == 0) m_changed = false;
  return rc;
}

void CSendrikSettings::SetPcbFile(const CPathName& path) {
  m_simulateSignals.clear();
  pcbfile = static_cast<const char*>(path.GetFullPath());
  m_changed = true;
}

int CSendrikSettings::GetExtractSignals(std::vector<std::string>* out) const {
  if (out != nullptr) *out = m_extractSignals;
  return static_cast<int>(m_extractSignals.size());
}

void CSendrikSettings::SetExtractSignals(const std::vector<std::string>* names) {
  if (names != nullptr) m_extractSignals = *names;
  else m_extractSignals.clear();
  m_changed = true;
}

void CSendrikSettings::SetSimulateSignals(int count, const SignalChoice* entries) {
  m_simulateSignals.clear();
  for (int i = 0; i < count && entries != nullptr; ++i) {
    if (!entries[i].selected) continue;
    const std::string& text = entries[i].text;
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    const size_t end = text.find_first_of(" \t", start);
    m_simulateSignals.push_back({text.substr(start, end == std::string::npos ? end : end - start), 1});
  }
  m_changed = true;
}
