#include "parts/ibis/ibis_checker.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "common/appenv.h"
#include "parts/ibis/ibis_texts.h"
#include "parts/ibis/ibis_translator.h"

namespace {

// The primary keywords by id.
constexpr const char* kKeywords[] = {
    "IBIS VER", "COMMENT CHAR", "FILE NAME", "FILE REV",      "DATE",     "SOURCE", "NOTES",
    "DISCLAIMER", "COMPONENT", "MANUFACTURER", "PACKAGE",     "PIN",      "MODEL",  "VOLTAGE RANGE",
    "PULLDOWN", "PULLUP",     "GND_CLAMP",    "POWER_CLAMP",  "RAMP",     "END",
};
enum keywordId {
  kKwIbisVer, kKwCommentChar, kKwFileName, kKwFileRev, kKwDate, kKwSource, kKwNotes, kKwDisclaimer,
  kKwComponent, kKwManufacturer, kKwPackage, kKwPin, kKwModel, kKwVoltageRange, kKwPulldown, kKwPullup,
  kKwGndClamp, kKwPowerClamp, kKwRamp, kKwEnd,
};
constexpr size_t kKeywordLimit = 13;
constexpr size_t kLineLimit = 1022;
constexpr size_t kReportedWidth = 80;
constexpr size_t kItemLimit = 41;
constexpr size_t kItemsKept = 6;
constexpr size_t kPinLimit = 1000;
constexpr size_t kRowLimit = 100;

bool EqualNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t k = 0; k < n; ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  return true;
}

bool StartsNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  return a.size() >= n && EqualNoCase(a.substr(0, n), b);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Lower-case letters and digits only: how a near miss of a word is found.
std::string Folded(const std::string& s) {
  std::string out;
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A text of the string table's format with its arguments: each conversion
// ("%s", "%1.1s", "%4ld", "%d") takes the next argument, a number's from
// its text.
std::string Format(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (size_t k = 0; k < format.size(); ++k) {
    if (format[k] != '%') {
      out += format[k];
      continue;
    }
    if (k + 1 < format.size() && format[k + 1] == '%') {
      out += '%';
      ++k;
      continue;
    }
    size_t end = k + 1;
    while (end < format.size() && std::strchr("-+ #0123456789.l", format[end])) ++end;
    if (end >= format.size()) break;
    std::string spec = format.substr(k, end - k);
    const char conv = format[end];
    const std::string arg = next < args.size() ? args[next] : std::string();
    ++next;
    // Sized to the argument: a path in a message is never cut.
    char buf[64];
    if (conv == 's') {
      const std::string f = spec + "s";
      const int n = std::snprintf(buf, sizeof buf, f.c_str(), arg.c_str());
      if (n >= static_cast<int>(sizeof buf)) {
        std::string whole(static_cast<size_t>(n) + 1, '\0');
        std::snprintf(whole.data(), whole.size(), f.c_str(), arg.c_str());
        whole.resize(static_cast<size_t>(n));
        out += whole;
      } else if (n > 0) {
        out += buf;
      }
    } else if (conv == 'd') {
      if (spec.find('l') == std::string::npos) spec += 'l';
      std::snprintf(buf, sizeof buf, (spec + "d").c_str(), std::strtol(arg.c_str(), nullptr, 10));
      out += buf;
    }
    k = end;
  }
  return out;
}

int EntryKind(int entry) {
  if (entry <= kIbmUnhandledSubparam) return kIbisKindBug;
  if (entry <= kIbmCurveTypicalNa) return kIbisKindError;
  if (entry == kIbmSuspiciousScale) return kIbisKindWarning;
  if (entry == kIbmOutputIsInput) return kIbisKindError;
  return kIbisKindLineError;
}

bool IsReservedModelName(const std::string& name) {
  return EqualNoCase(name, "GND") || EqualNoCase(name, "NC") || EqualNoCase(name, "POWER");
}

std::string Number(size_t n) { return std::to_string(n); }

}  // namespace

std::string ibisMessageLine(int kind, const std::string& text, long line) {
  switch (kind) {
    case kIbisKindBug: return "PROGRAM BUG - " + text;
    case kIbisKindError: return "ERROR - " + text;
    case kIbisKindLineError: {
      char buf[48];
      std::snprintf(buf, sizeof buf, "ERROR (line %4ld) - ", line);
      return buf + text;
    }
    default: return "WARNING - " + text;
  }
}

ibisRun::ibisRun(std::string text, std::string fileName, ibisMessageSink& sink)
    : m_text(std::move(text)), m_fileName(std::move(fileName)), m_sink(sink),
      m_templates(std::make_unique<ibisTemplates>()) {
  auto load = [this](unsigned id) {
    char buf[512] = "";
    AppLoadText(id, buf, sizeof buf);
    m_texts.emplace_back(buf);
  };
  for (int e = 0; e < kIbisMessageCount; ++e)
    load(e < 20 ? kIbisMessageFirst + e : kIbisMessageSecond + (e - 20));
  load(kIbisTextOutputIsInput);
  load(kIbisTextBinaryByte);
}

ibisRun::~ibisRun() = default;

void ibisRun::report(int entry, const std::vector<std::string>& args) {
  const int kind = EntryKind(entry);
  if (kind == kIbisKindBug)
    ++m_counts.bugs;
  else if (kind == kIbisKindWarning)
    ++m_counts.warnings;
  else
    ++m_counts.errors;
  m_sink.message(kind, Format(m_texts[entry], args), m_lineNo);
}

void ibisRun::itemCount(const std::string& what, const std::string& expecting) {
  report(kIbmItemCount, {Number(m_itemTotal), what, expecting});
}

bool ibisRun::readRawLine() {
  if (m_pos >= m_text.size()) return false;
  size_t end = m_text.find('\n', m_pos);
  if (end == std::string::npos) end = m_text.size();
  m_line = m_text.substr(m_pos, end - m_pos);
  m_pos = end + 1;
  if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
  ++m_lineNo;
  if (m_line.size() > kLineLimit) {
    report(kIbmTooLong, {"Line", Number(kLineLimit)});
    m_line.resize(kLineLimit);
  }
  if (m_reportLong && m_line.size() > kReportedWidth) report(kIbmOver80);
  // A control byte means the file is no text: the line is not read.
  for (char c : m_line) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", u);
      report(kIbmBinaryByte, {hex});
      m_line.clear();
      break;
    }
  }
  return true;
}

int ibisRun::nextLine() {
  for (;;) {
    if (!readRawLine()) return kEof;
    size_t p = 0;
    while (p < m_line.size() && IsBlank(m_line[p])) ++p;
    if (p == m_line.size()) continue;
    if (m_line[p] == '[') {
      if (p > 0) report(kIbmKeywordColumn);
      const size_t close = m_line.find(']', p);
      if (close == std::string::npos) {
        report(kIbmNoEndingBracket);
        m_skipping = true;
        continue;
      }
      const std::string name = m_line.substr(p + 1, close - p - 1);
      int id = -1;
      if (!name.empty() && name.size() <= kKeywordLimit)
        for (int k = 0; k <= kKwEnd; ++k)
          if (EqualNoCase(name, kKeywords[k])) id = k;
      if (id < 0) {
        report(kIbmInvalidKeyword);
        m_skipping = true;
        continue;
      }
      m_skipping = false;
      ++m_keywordsSeen;
      m_keywordText = name;
      m_args = m_line.substr(close + 1);
      if (id == kKwCommentChar) {
        commentChar(m_args);
        continue;
      }
      return id;
    }
    if (m_line[p] == m_comment || m_skipping) continue;
    return kData;
  }
}

int ibisRun::skipData() {
  int kw = nextLine();
  while (kw == kData) kw = nextLine();
  return kw;
}

void ibisRun::splitItems(const std::string& text, bool stopAtComment) {
  m_items.clear();
  m_itemTotal = 0;
  bool tooLong = false;
  size_t k = 0;
  const size_t end = stopAtComment ? std::min(text.find(m_comment), text.size()) : text.size();
  while (k < end) {
    while (k < end && IsBlank(text[k])) ++k;
    if (k >= end) break;
    size_t b = k;
    while (b < end && !IsBlank(text[b])) ++b;
    std::string item = text.substr(k, b - k);
    if (item.size() > kItemLimit) {
      tooLong = true;
      item.resize(kItemLimit);
    }
    ++m_itemTotal;
    // The items past the kept ones count, for the messages that say how
    // many a line had.
    if (m_items.size() < kItemsKept) m_items.push_back(std::move(item));
    k = b;
  }
  if (tooLong) report(kIbmItemTooLong);
}

void ibisRun::commentChar(const std::string& args) {
  splitItems(args, false);
  if (m_items.empty() || m_items[0].size() < 6 || m_items[0].compare(1, 5, "_char") != 0) {
    report(kIbmInvalidCommentDefinition);
    return;
  }
  const char c = m_items[0][0];
  if (std::isalnum(static_cast<unsigned char>(c)) || c == '[')
    report(kIbmInvalidCommentChar, {std::string(1, c)});
  else
    m_comment = c;
  if (m_items.size() > 1 && m_items[1][0] != c) report(kIbmTooManyItems, {"COMMENT CHAR"});
}

bool ibisRun::number(const std::string& text, bool allowNa, const std::string& field, ibisNumber* out) {
  if (EqualNoCase(text, "NA")) {
    if (!allowNa) {
      report(kIbmInvalidValue, {field, text});
      return false;
    }
    *out = ibisNumber{0, 'N'};
    return true;
  }
  const char* s = text.c_str();
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  const bool sign = s[0] == '+' || s[0] == '-';
  if (!(digit(s[0]) || ((sign || s[0] == '.') && digit(s[1])) || (sign && s[1] == '.' && digit(s[2])))) {
    report(kIbmInvalidValue, {field, text});
    return false;
  }
  // The float itself: sign, digits, fraction and exponent, read here so
  // that no other form (a hexadecimal one) is taken for a number.
  size_t k = sign ? 1 : 0;
  while (digit(s[k])) ++k;
  if (s[k] == '.')
    for (++k; digit(s[k]);) ++k;
  if (s[k] == 'e' || s[k] == 'E') {
    size_t e = k + 1;
    if (s[e] == '+' || s[e] == '-') ++e;
    if (digit(s[e])) {
      while (digit(s[e])) ++e;
      k = e;
    }
  }
  const double v = std::strtod(text.substr(0, k).c_str(), nullptr);
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
    report(kIbmInvalidValue, {field, text});
    return false;
  }
  const std::string suffix = text.substr(k);
  for (char c : suffix)
    if (digit(c)) {
      report(kIbmSuspiciousScale, {field, text});
      break;
    }
  out->value = static_cast<float>(v);
  out->scale = !suffix.empty() && std::strchr("Mkmunp", suffix[0]) ? suffix[0] : ' ';
  return true;
}

bool ibisRun::triple(size_t first, const std::string& field, ibisTriple* out) {
  ibisTriple t;
  bool ok = number(m_items[first], false, field, &t.typ);
  ok = number(m_items[first + 1], true, field, &t.min) && ok;
  ok = number(m_items[first + 2], true, field, &t.max) && ok;
  if (!ok) return false;
  // A minimum or maximum given as "NA" is the typical value.
  if (t.min.isNa()) t.min = t.typ;
  if (t.max.isNa()) t.max = t.typ;
  *out = t;
  return true;
}

void ibisRun::ibisVer() {
  if (m_header.hasVersion) {
    report(kIbmKeywordAlreadyDefined, {m_keywordText});
    return;
  }
  if (m_keywordsSeen > 1) report(kIbmVersionNotFirst);
  splitItems(m_args, true);
  if (m_itemTotal == 0) {
    itemCount("Keyword '" + m_keywordText + "'", "1");
    report(kIbmVersionUnknownAbort);
    m_counts.aborted = true;
    return;
  }
  if (m_items[0] != "1.0" && m_items[0] != "1.1") {
    report(kIbmVersionInvalidAbort, {m_items[0]});
    m_counts.aborted = true;
    return;
  }
  if (m_itemTotal > 1) itemCount("Keyword '" + m_keywordText + "'", "1");
  m_header.version = m_items[0];
  m_header.hasVersion = true;
}

void ibisRun::fileName() {
  if (m_header.hasFileName) {
    report(kIbmKeywordAlreadyDefined, {m_keywordText});
    return;
  }
  splitItems(m_args, true);
  if (m_itemTotal != 1) {
    if (m_itemTotal == 0) {
      report(kIbmKeywordMissing, {m_keywordText, "file_name"});
      return;
    }
    itemCount("Keyword '" + m_keywordText + "'", "1");
  }
  m_header.hasFileName = true;
  const std::string name = m_items[0];
  if (!EqualNoCase(name, m_fileName.c_str())) report(kIbmFileNameMismatch, {name, m_fileName});
  const size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (dot == std::string::npos) report(kIbmFileNameNeedsIbs);
  if (base.size() > 8) report(kIbmFileNameTooLong);
  for (char c : base) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(std::islower(u) || std::isdigit(u) || std::strchr("_^$~!#%&-{}()@'`", c))) {
      report(kIbmFileNameBadChar, {std::string(1, c)});
      break;
    }
  }
  if (dot != std::string::npos && ext != "ibs") report(kIbmFileNameNeedsIbs);
  m_header.fileName = dot == std::string::npos ? base : base + "." + ext;
}

void ibisRun::oneItemKeyword(const char* what, bool* seen, std::string* value) {
  if (*seen) {
    report(kIbmKeywordAlreadyDefined, {m_keywordText});
    return;
  }
  splitItems(m_args, true);
  if (m_itemTotal == 0) {
    report(kIbmKeywordMissing, {m_keywordText, what});
    return;
  }
  if (m_itemTotal != 1) itemCount("Keyword '" + m_keywordText + "'", "1");
  *seen = true;
  *value = m_items[0];
}

std::string ibisRun::restOfLine() const {
  const size_t c = m_args.find(m_comment);
  return Trim(c == std::string::npos ? m_args : m_args.substr(0, c));
}

void ibisRun::date() {
  if (m_header.hasDate) {
    report(kIbmKeywordAlreadyDefined, {m_keywordText});
    return;
  }
  std::string text = restOfLine();
  if (text.empty()) {
    report(kIbmKeywordMissing, {m_keywordText, "date"});
    return;
  }
  if (text.size() > 40) {
    report(kIbmTooLong, {"Date", "40"});
    text.resize(40);
  }
  m_header.hasDate = true;
  m_header.date = text;
}

int ibisRun::textKeyword(bool* seen, std::string* value) {
  if (seen && *seen) {
    report(kIbmKeywordAlreadyDefined, {m_keywordText});
    return skipData();
  }
  // Continuation lines join with a line end and a comment start, so the
  // text stays a comment of the model file.
  std::string text = restOfLine();
  int kw = nextLine();
  for (; kw == kData; kw = nextLine()) {
    const size_t c = m_line.find(m_comment);
    const std::string more = Trim(c == std::string::npos ? m_line : m_line.substr(0, c));
    text += "\n*  \t\t" + more;
  }
  if (seen) {
    *seen = true;
    *value = text;
  }
  return kw;
}

int ibisRun::component() {
  m_component = ibisComponent{};
  m_seenComponent = true;
  std::string name = restOfLine();
  if (name.empty()) {
    report(kIbmKeywordMissingName, {"Component"});
  } else if (name.size() > 40) {
    report(kIbmTooLong, {"Component", "40"});
    name.resize(40);
  }
  m_component.name = name;
  int kw = nextLine();
  for (;;) {
    if (kw == kData) {
      kw = nextLine();
    } else if (kw == kKwManufacturer) {
      if (m_component.hasManufacturer) {
        report(kIbmKeywordAlreadyForComponent, {m_keywordText, m_component.name});
      } else {
        std::string maker = restOfLine();
        if (maker.empty()) {
          report(kIbmKeywordMissingName, {m_keywordText});
        } else {
          if (maker.size() > 40) {
            report(kIbmTooLong, {"Manufacturer's Name", "40"});
            maker.resize(40);
          }
          m_component.hasManufacturer = true;
          m_component.manufacturer = maker;
        }
      }
      kw = nextLine();
    } else if (kw == kKwPackage) {
      kw = package();
    } else if (kw == kKwPin) {
      kw = pins();
    } else {
      break;
    }
  }
  endComponent();
  return kw;
}

int ibisRun::package() {
  if (m_component.hasPackage) {
    report(kIbmKeywordAlreadyForComponent, {m_keywordText, m_component.name});
    return skipData();
  }
  m_component.hasPackage = true;
  splitItems(m_args, true);
  if (m_itemTotal > 0) itemCount("Keyword '" + m_keywordText + "'", "0");
  int kw = nextLine();
  for (; kw == kData; kw = nextLine()) {
    splitItems(m_line, true);
    const std::string word = m_items[0];
    ibisTriple* value = nullptr;
    bool* has = nullptr;
    if (EqualNoCase(word, "R_pkg")) value = &m_component.rPkg, has = &m_component.hasRPkg;
    if (EqualNoCase(word, "L_pkg")) value = &m_component.lPkg, has = &m_component.hasLPkg;
    if (EqualNoCase(word, "C_pkg")) value = &m_component.cPkg, has = &m_component.hasCPkg;
    if (!value)
      report(kIbmUnknownLine, {"Package"});
    else if (*has)
      report(kIbmPackageSubparamAgain, {word, m_component.name});
    else if (m_itemTotal > 4)
      itemCount(word + " Data", "4");
    else if (m_itemTotal < 4)
      report(kIbmDefinitionMissingData,
             {word, m_itemTotal < 2 ? "Typical" : m_itemTotal < 3 ? "Minimum" : "Maximum"});
    else if (triple(1, word, value))
      *has = true;
  }
  return kw;
}

int ibisRun::pins() {
  if (m_component.hasPin) {
    report(kIbmKeywordAlreadyForComponent, {m_keywordText, m_component.name});
    return skipData();
  }
  m_component.hasPin = true;
  splitItems(m_args, true);
  const std::vector<std::string> header = m_items;
  const size_t words = m_itemTotal + 1;
  if (header.empty())
    report(kIbmKeywordMissing, {m_keywordText, "signal_name"});
  else if (!EqualNoCase(header[0], "signal_name"))
    report(kIbmPinSubparamMustBe, {"Second", "signal_name"});
  if (header.size() == 1)
    report(kIbmKeywordMissing, {m_keywordText, "model_name"});
  else if (header.size() >= 2 && !EqualNoCase(header[1], "model_name"))
    report(kIbmPinSubparamMustBe, {"Third", "model_name"});
  // Where R_pin, L_pin and C_pin stand among a pin line's items (the pin's
  // own name comes first, so a header item k is a pin line's item k + 1).
  int column[3] = {-1, -1, -1};
  bool sixColumns = false;
  if (words == 6) {
    constexpr const char* kNames[] = {"R_pin", "L_pin", "C_pin"};
    for (size_t k = 2; k < 5; ++k) {
      int which = -1;
      for (int n = 0; n < 3; ++n)
        if (EqualNoCase(header[k], kNames[n])) which = n;
      if (which < 0)
        report(kIbmInvalidPinSubparam, {header[k]});
      else if (column[which] >= 0)
        report(kIbmPinSubparamMultiple, {header[k]});
      else
        column[which] = static_cast<int>(k + 1);
    }
    sixColumns = true;
    for (int n = 0; n < 3; ++n)
      if (column[n] < 0) {
        report(kIbmPinSubparamMissing, {kNames[n]});
        sixColumns = false;
      }
  } else if (words != 3 && header.size() >= 2) {
    m_itemTotal = words;  // the message counts the keyword as an item
    itemCount("Keyword '" + m_keywordText + "'", "3 or 6");
  }
  std::unordered_set<std::string> names;
  for (const ibisPin& p : m_component.pins) names.insert(p.name);
  bool full = false;
  size_t rows = 0;
  int kw = nextLine();
  for (; kw == kData; kw = nextLine()) {
    ++rows;
    splitItems(m_line, true);
    if (m_itemTotal == 6 && !sixColumns) {
      report(kIbmSixItemsNotAllowed);
      continue;
    }
    if (m_itemTotal != 3 && m_itemTotal != 6) {
      itemCount("Pin Data", sixColumns ? "3 or 6" : "3");
      continue;
    }
    ibisPin pin;
    pin.name = m_items[0];
    if (pin.name.size() > 5) {
      report(kIbmTooLong, {"Pin Name", "5"});
      pin.name.resize(5);
    }
    pin.signal = m_items[1];
    if (pin.signal.size() > 20) {
      report(kIbmPinFieldTooLong, {pin.name, "Signal Name"});
      pin.signal.resize(20);
    }
    pin.model = m_items[2];
    if (pin.model.size() > 20) {
      report(kIbmPinFieldTooLong, {pin.name, "Model Name"});
      pin.model.resize(20);
    }
    if (m_itemTotal == 6) {
      constexpr const char* kNames[] = {"R_pin", "L_pin", "C_pin"};
      std::string* fields[] = {&pin.rPin, &pin.lPin, &pin.cPin};
      for (int n = 0; n < 3; ++n) {
        *fields[n] = m_items[column[n]];
        if (fields[n]->size() > 9) {
          report(kIbmTooLong, {kNames[n], "9"});
          fields[n]->resize(9);
        }
      }
    }
    if (!names.insert(pin.name).second) {
      report(kIbmPinAlreadyDefined, {pin.name});
      continue;
    }
    if (m_component.pins.size() >= kPinLimit) {
      if (!full) report(kIbmMaxPins, {m_component.name});
      full = true;
      continue;
    }
    m_pinModels.emplace_back(pin.name, pin.model);
    m_component.pins.push_back(std::move(pin));
  }
  if (rows == 0) report(kIbmPinNoData, {m_component.name});
  return kw;
}

void ibisRun::endComponent() {
  const std::string& name = m_component.name;
  if (!m_component.hasManufacturer) report(kIbmKeywordUndefinedForComponent, {"Manufacturer", name});
  if (!m_component.hasPackage) {
    report(kIbmKeywordUndefinedForComponent, {"Package", name});
  } else {
    if (!m_component.hasRPkg) report(kIbmPackageSubparamUndefined, {"R_pkg", name});
    if (!m_component.hasLPkg) report(kIbmPackageSubparamUndefined, {"L_pkg", name});
    if (!m_component.hasCPkg) report(kIbmPackageSubparamUndefined, {"C_pkg", name});
  }
  if (!m_component.hasPin) report(kIbmKeywordUndefinedForComponent, {"Pin", name});
  ibisWriteComponentHeader(m_out, *m_templates, m_header, m_component);
}

int ibisRun::model() {
  splitItems(m_args, true);
  bool usable = false;
  if (m_itemTotal == 0) {
    report(kIbmKeywordMissing, {"Model", "model_name"});
  } else if (m_items[0].size() > 20) {
    report(kIbmTooLong, {"Model Name", "20"});
  } else if (IsReservedModelName(m_items[0]) || EqualNoCase(m_items[0], "NA")) {
    report(kIbmReservedName, {"Model", m_items[0]});
  } else {
    usable = true;
    for (const std::string& seen : m_modelNames)
      if (EqualNoCase(seen, m_items[0].c_str())) usable = false;
    if (!usable) report(kIbmModelAgain, {m_items[0]});
  }
  if (!usable) {
    // The model's sections are passed over with it.
    int kw = skipData();
    while (kw >= kKwVoltageRange && kw <= kKwRamp) kw = skipData();
    return kw;
  }
  m_model = ibisModel{};
  m_model.name = m_items[0];
  m_modelNames.push_back(m_model.name);
  int kw = nextLine();
  for (;;) {
    if (kw == kData) {
      modelSubparam();
      kw = nextLine();
    } else if (kw == kKwVoltageRange) {
      if (m_model.hasVoltageRange) {
        report(kIbmAlreadyForModel, {"Voltage Range", m_model.name});
      } else {
        splitItems(m_args, true);
        if (m_itemTotal != 3)
          itemCount("Keyword '" + m_keywordText + "'", "3");
        else if (triple(0, "Voltage Range", &m_model.voltageRange))
          m_model.hasVoltageRange = true;
      }
      kw = nextLine();
    } else if (kw == kKwPulldown) {
      kw = viTable(&m_model.pulldown, "Pulldown");
    } else if (kw == kKwPullup) {
      kw = viTable(&m_model.pullup, "Pullup");
    } else if (kw == kKwGndClamp) {
      kw = viTable(&m_model.gndClamp, "GND_clamp");
    } else if (kw == kKwPowerClamp) {
      kw = viTable(&m_model.powerClamp, "POWER_clamp");
    } else if (kw == kKwRamp) {
      kw = ramp();
    } else {
      break;
    }
  }
  endModel();
  return kw;
}

void ibisRun::modelSubparam() {
  splitItems(m_line, true);
  const std::string word = m_items[0];
  const std::string& name = m_model.name;
  // A word among its allowed values (any case), or the value a near miss
  // was meant to be; -1 for neither.
  auto choose = [&](const char* field, const std::vector<const char*>& allowed, bool* seen) -> int {
    if (*seen) {
      report(kIbmAlreadyForModel, {field, name});
      return -1;
    }
    if (m_itemTotal != 2) {
      itemCount(std::string(field) + " Data", "2");
      return -1;
    }
    const std::string& value = m_items[1];
    for (size_t k = 0; k < allowed.size(); ++k)
      if (EqualNoCase(value, allowed[k])) {
        *seen = true;
        return static_cast<int>(k);
      }
    for (const char* a : allowed)
      if (Folded(value) == Folded(a)) {
        report(kIbmInvalidForModelTry, {field, value, name, a});
        return -1;
      }
    report(kIbmInvalidForModel, {field, value, name});
    return -1;
  };
  if (EqualNoCase(word, "Model_type")) {
    bool seen = m_model.type != 0;
    const int k = choose("Model_type", {"Input", "Output", "I/O", "3-state", "Open_drain"}, &seen);
    if (k >= 0) m_model.type = "ioI3D"[k];
  } else if (EqualNoCase(word, "Polarity")) {
    bool seen = m_model.polarity != 0;
    const int k = choose("Polarity", {"Non-Inverting", "Inverting"}, &seen);
    if (k >= 0) m_model.polarity = k + 1;
  } else if (EqualNoCase(word, "Enable")) {
    bool seen = m_model.enable != 0;
    const int k = choose("Enable", {"Active-High", "Active-Low"}, &seen);
    if (k >= 0) m_model.enable = k + 1;
  } else if (EqualNoCase(word, "C_comp")) {
    if (m_model.hasCComp)
      report(kIbmAlreadyForModel, {"C_comp", name});
    else if (m_itemTotal != 4)
      itemCount("C_comp Data", "4");
    else if (triple(1, "C_comp", &m_model.cComp))
      m_model.hasCComp = true;
  } else if (StartsNoCase(word, "Vinl") || StartsNoCase(word, "Vinh")) {
    const bool low = StartsNoCase(word, "Vinl");
    const char* field = low ? "Vinl" : "Vinh";
    bool& has = low ? m_model.hasVinl : m_model.hasVinh;
    // "Vinl = 0.8V", "Vinl=0.8V" and "Vinl 0.8V" all give the value.
    std::string rest = m_line.substr(m_line.find(word) + 4);
    const size_t c = rest.find(m_comment);
    if (c != std::string::npos) rest.resize(c);
    rest = Trim(rest);
    if (!rest.empty() && rest[0] == '=') rest = Trim(rest.substr(1));
    splitItems(rest, false);
    if (has)
      report(kIbmAlreadyForModel, {field, name});
    else if (m_itemTotal != 1)
      report(kIbmSubparamMissing, {field, "Value"});
    else if (number(m_items[0], false, field, low ? &m_model.vinl : &m_model.vinh))
      has = true;
  } else {
    report(kIbmUnknownLine, {"Model"});
  }
}

int ibisRun::viTable(ibisVITable* table, const char* name) {
  if (table->given) {
    report(kIbmAlreadyForModel, {name, m_model.name});
    return skipData();
  }
  table->given = true;
  bool full = false;
  int kw = nextLine();
  for (; kw == kData; kw = nextLine()) {
    splitItems(m_line, true);
    if (m_itemTotal != 4) {
      report(kIbmInvalidLineForModel, {name, m_model.name});
      continue;
    }
    ibisVIRow row;
    bool ok = number(m_items[0], false, std::string(name) + " Voltage", &row.v);
    ok = number(m_items[1], true, std::string(name) + " I(typ)", &row.typ) && ok;
    ok = number(m_items[2], true, std::string(name) + " I(min)", &row.min) && ok;
    ok = number(m_items[3], true, std::string(name) + " I(max)", &row.max) && ok;
    if (!ok) continue;
    if (table->rows.size() >= kRowLimit) {
      if (!full) report(kIbmTooManyPoints, {Number(kRowLimit), name});
      full = true;
      continue;
    }
    table->rows.push_back(row);
  }
  if (!table->rows.empty()) {
    if (table->rows.front().typ.isNa()) report(kIbmCurveTypicalNa, {m_model.name, name, "Starts"});
    if (table->rows.back().typ.isNa()) report(kIbmCurveTypicalNa, {m_model.name, name, "Ends"});
  }
  return kw;
}

int ibisRun::ramp() {
  if (m_model.hasRamp) {
    report(kIbmAlreadyForModel, {"Ramp", m_model.name});
    return skipData();
  }
  m_model.hasRamp = true;
  splitItems(m_args, true);
  if (m_itemTotal > 0) itemCount("Keyword '" + m_keywordText + "'", "0");
  int kw = nextLine();
  for (; kw == kData; kw = nextLine()) {
    splitItems(m_line, true);
    const std::string word = m_items[0];
    ibisRamp* r = EqualNoCase(word, "dV/dt_r") ? &m_model.rise : EqualNoCase(word, "dV/dt_f") ? &m_model.fall : nullptr;
    if (!r) {
      report(kIbmUnknownLine, {"Ramp"});
      continue;
    }
    if (r->given) {
      report(kIbmRampSubparamAgain, {word, m_model.name});
      continue;
    }
    if (m_itemTotal != 4) {
      itemCount(word + " Data", "4");
      continue;
    }
    // Each entry is a voltage step over a time: "dV/dt".
    auto entry = [&](const std::string& text, bool allowNa, ibisRampEntry* e) {
      if (allowNa && EqualNoCase(text, "NA")) {
        e->dv = e->dt = ibisNumber{0, 'N'};
        return true;
      }
      const size_t slash = text.find('/');
      if (slash == std::string::npos) {
        report(kIbmInvalidValue, {word, text});
        return false;
      }
      bool ok = number(text.substr(0, slash), false, word, &e->dv);
      return number(text.substr(slash + 1), false, word, &e->dt) && ok;
    };
    ibisRamp value;
    bool ok = entry(m_items[1], false, &value.typ);
    ok = entry(m_items[2], true, &value.min) && ok;
    ok = entry(m_items[3], true, &value.max) && ok;
    if (!ok) continue;
    if (value.min.dt.isNa()) value.min = value.typ;
    if (value.max.dt.isNa()) value.max = value.typ;
    value.given = true;
    *r = value;
  }
  return kw;
}

void ibisRun::endModel() {
  const ibisModel& m = m_model;
  if (!m.type) report(kIbmSubparamUndefinedForModel, {"Model_type", m.name});
  if (!m.hasCComp) report(kIbmSubparamUndefinedForModel, {"C_comp", m.name});
  if (!m.hasVoltageRange) report(kIbmNoVoltageRange, {m.name});
  if (m.hasRamp) {
    if (!m.rise.given) report(kIbmRampSubparamUndefined, {"dV/dt_r", m.name});
    if (!m.fall.given) report(kIbmRampSubparamUndefined, {"dV/dt_f", m.name});
  } else if (m.type != 'i') {
    report(kIbmNoRamp, {m.name});
  }
  struct named {
    const ibisVITable& table;
    const char* name;
    const char* curve;
  };
  const named tables[] = {{m.pulldown, "Pulldown", "Pulldown"},
                          {m.pullup, "Pullup", "Pullup"},
                          {m.gndClamp, "GND_clamp", "GND_clamp"},
                          {m.powerClamp, "POWER_clamp", "Power_clamp"}};
  for (const named& t : tables) {
    if (!t.table.given) continue;
    if (t.table.rows.empty())
      report(kIbmKeywordNoDataForModel, {t.name, m.name});
    else if (t.table.rows.size() == 1)
      report(kIbmCurveOneEntry, {m.name, t.curve});
  }
  ibisWriteModel(m_out, *m_templates, m_component, m_model);
}

void ibisRun::afterEnd() {
  // Only comments and empty lines may follow; the first other line is told.
  while (readRawLine()) {
    const std::string t = Trim(m_line);
    if (!t.empty() && t[0] != m_comment) {
      report(kIbmLineAfterEnd);
      return;
    }
  }
}

void ibisRun::summary() {
  for (const auto& [pin, model] : m_pinModels) {
    if (IsReservedModelName(model)) continue;
    bool known = false;
    for (const std::string& seen : m_modelNames)
      if (EqualNoCase(seen, model.c_str())) known = true;
    if (!known) report(kIbmModelUndefinedForPin, {model, pin});
  }
  if (!m_header.hasVersion) {
    report(kIbmMissingKeyword, {"IBIS VER"});
    return;
  }
  if (!m_header.hasFileName) report(kIbmMissingKeyword, {"FILE NAME"});
  if (!m_header.hasFileRev) report(kIbmMissingKeyword, {"FILE REV"});
  if (!m_seenComponent) report(kIbmMissingKeyword, {"COMPONENT"});
  if (!m_seenEnd) report(kIbmMissingKeyword, {"END"});
}

void ibisRun::check() {
  int kw = nextLine();
  while (kw != kEof && !m_counts.aborted) {
    switch (kw) {
      case kData:
        report(kIbmExpectingKeyword);
        kw = skipData();
        break;
      case kKwIbisVer:
        ibisVer();
        kw = m_counts.aborted ? kEof : nextLine();
        break;
      case kKwFileName:
        fileName();
        kw = nextLine();
        break;
      case kKwFileRev:
        oneItemKeyword("revision", &m_header.hasFileRev, &m_header.fileRev);
        kw = nextLine();
        break;
      case kKwDate:
        date();
        kw = nextLine();
        break;
      case kKwSource:
        kw = textKeyword(&m_header.hasSource, &m_header.source);
        break;
      case kKwNotes:
        kw = textKeyword(&m_header.hasNotes, &m_header.notes);
        break;
      case kKwDisclaimer:
        kw = textKeyword(nullptr, nullptr);
        break;
      case kKwComponent:
        kw = component();
        break;
      case kKwManufacturer:
      case kKwPackage:
      case kKwPin:
        report(kIbmOrphanedKeyword, {m_keywordText, "Component"});
        kw = skipData();
        break;
      case kKwModel:
        kw = model();
        break;
      case kKwVoltageRange:
      case kKwPulldown:
      case kKwPullup:
      case kKwGndClamp:
      case kKwPowerClamp:
      case kKwRamp:
        report(kIbmOrphanedKeyword, {m_keywordText, "Model"});
        kw = skipData();
        break;
      case kKwEnd:
        m_seenEnd = true;
        afterEnd();
        kw = kEof;
        break;
      default:
        report(kIbmUnhandledKeyword, {m_keywordText});
        kw = skipData();
        break;
    }
  }
  summary();
}
