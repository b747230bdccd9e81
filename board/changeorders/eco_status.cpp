// The "bcostatus" and "fcostatus" lines of the board file.
#include "board/changeorders/eco_status.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/model/environment.h"
#include "common/managedfile.h"

namespace {

// The longest time field a line's reader takes; the scan goes on right
// after it, so a longer field leaves the rest of the line unmatched and the
// line is passed over as malformed (or, for the forward line's second
// field, its level is not found).
constexpr std::size_t kTokenRoom = 99;

std::int32_t ClampToInt32(long long value) {
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void SkipBlanks(const char*& at) {
  while (*at != '\0' && IsBlank(*at)) ++at;
}

// A word of the line: blanks skipped, at most kTokenRoom characters taken.
bool ScanToken(const char*& at, std::string& token) {
  SkipBlanks(at);
  if (*at == '\0') return false;
  const char* start = at;
  while (*at != '\0' && !IsBlank(*at) && static_cast<std::size_t>(at - start) < kTokenRoom) ++at;
  token.assign(start, at);
  return true;
}

// The separating letter with any blanks around it.
bool ScanLetter(const char*& at, char letter) {
  SkipBlanks(at);
  if (*at != letter) return false;
  ++at;
  SkipBlanks(at);
  return true;
}

bool ScanInteger(const char*& at, std::int32_t& value) {
  SkipBlanks(at);
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(at, &end, 10);
  if (end == at) return false;
  at = end;
  value = errno == ERANGE ? (parsed < 0 ? INT32_MIN : INT32_MAX) : ClampToInt32(parsed);
  return true;
}

// Where the line's fields begin when it is a line of keyword: three
// characters past the keyword (" d "), or the line's end when it is shorter.
const char* FieldsOf(const char* line, const char* keyword) {
  const std::size_t length = std::strlen(keyword);
  if (strncasecmp(line, keyword, length) != 0) return nullptr;
  const std::size_t total = std::strlen(line);
  return line + std::min(total, length + 3);
}

// What both readers do with a line: take its fields (take, from where they
// begin) when it is a line of keyword, then answer the next line. A caller
// that asks for no error gets its line back untouched, as the log's own
// status reader does.
template <class Take>
char* ReadStatusLine(CManagedFile* file, char* line, int size, int* error, const char* keyword, Take take) {
  if (file == nullptr || line == nullptr) {
    if (error != nullptr) *error = 1;
    return line;
  }
  if (error == nullptr) return line;
  if (const char* at = FieldsOf(line, keyword)) take(at);
  return file->ReadLine(line, size, error);
}

}  // namespace

std::int32_t ParseStatusSeconds(const char* token) {
  if (token == nullptr) return 0;
  const char* semicolon = std::strchr(token, ';');
  if (semicolon == nullptr) return 0;
  const char* at = semicolon + 1;
  std::int32_t value = 0;
  return ScanInteger(at, value) ? value : 0;
}

PCBEcoStatus::PCBEcoStatus(std::int32_t time, std::int32_t level) : m_time(std::max(time, 0)), m_level(level) {}

PCBEcoStatus::~PCBEcoStatus() = default;

void PCBEcoStatus::SetTime(std::int32_t time) { m_time = std::max(time, 0); }

PCBBcoStatus::PCBBcoStatus(std::int32_t time, std::int32_t level) : PCBEcoStatus(time, level) {}

int PCBBcoStatus::Write(CManagedFile* file) {
  if (file == nullptr) return 1;
  return file->Printf("%s d %s;%ld e %d\n", kKeyword, ChangeOrderDateText(m_time).c_str(),
                      static_cast<long>(m_time), m_level);
}

char* PCBBcoStatus::Read(CManagedFile* file, char* line, int size, int* error) {
  return ReadStatusLine(file, line, size, error, kKeyword, [this](const char* at) {
    std::string token;
    std::int32_t level = 0;
    if (ScanToken(at, token) && ScanLetter(at, 'e') && ScanInteger(at, level)) {
      m_time = ParseStatusSeconds(token.c_str());
      m_level = level;
    }
  });
}

PCBFcoStatus::PCBFcoStatus(std::int32_t time, std::int32_t netlistTime, std::int32_t level)
    : PCBEcoStatus(time, level), m_netlistTime(std::max(netlistTime, 0)) {}

void PCBFcoStatus::SetNetlistTime(std::int32_t time) { m_netlistTime = std::max(time, 0); }

int PCBFcoStatus::Write(CManagedFile* file) {
  if (file == nullptr) return 1;
  return file->Printf("%s d %s;%ld p %s;%ld e %d\n", kKeyword, ChangeOrderDateText(m_time).c_str(),
                      static_cast<long>(m_time), ChangeOrderDateText(m_netlistTime).c_str(),
                      static_cast<long>(m_netlistTime), m_level);
}

char* PCBFcoStatus::Read(CManagedFile* file, char* line, int size, int* error) {
  return ReadStatusLine(file, line, size, error, kKeyword, [this](const char* at) {
    std::string applied, netlist;
    if (ScanToken(at, applied) && ScanLetter(at, 'p') && ScanToken(at, netlist)) {
      m_time = ParseStatusSeconds(applied.c_str());
      m_netlistTime = ParseStatusSeconds(netlist.c_str());
      std::int32_t level = 0;
      if (ScanLetter(at, 'e') && ScanInteger(at, level)) m_level = level;
    }
  });
}
