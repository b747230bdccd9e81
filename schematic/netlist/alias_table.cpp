// The alias table: alias lines, lookups and output-variable translation.
#include "schematic/netlist/alias_table.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/managedfile.h"
#include "common/settings.h"
#include "schematic/analysis/analysis_records.h"
#include "schematic/netlist/bus_names.h"

namespace {

constexpr int kNoSuchPin = 2404;
constexpr int kSyntaxError = 2407;
constexpr int kMissingParenthesis = 2414;
// Sizes both the line buffer of ReadFile and the lookup buffer of TranslateOutputVariable; Store
// cuts longer names to 1023 characters there.
constexpr int kLineRoom = 1024;
constexpr char kMissingNode[] = "??";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The parts of an alias line: the two tokens and the argument text.
struct AliasLine {
  std::string first;
  std::string second;
  std::string arguments;
  bool continuation = false;
};

// "R_R1 R1(1=N1 2=N2)" gives first "R_R1", second "R1" and arguments "1=N1 2=N2". A line without
// '(' leaves the arguments empty.
AliasLine Split(const std::string& line) {
  AliasLine parts;
  if (!line.empty() && line[0] == '+') {
    // A continuation carries pairs only: they run from after the '+' to its
    // last ')' (to the end when it has none).
    parts.continuation = true;
    std::size_t start = 1;
    while (start < line.size() && IsBlank(line[start])) ++start;
    const std::size_t close = line.rfind(')');
    parts.arguments = line.substr(start, close == std::string::npos || close < start ? std::string::npos : close - start);
    return parts;
  }
  std::size_t i = 0;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  parts.first = line.substr(0, i);
  while (i < line.size() && IsBlank(line[i])) ++i;
  const std::size_t open = line.find('(', i);
  parts.second = line.substr(i, open == std::string::npos ? std::string::npos : open - i);
  if (open != std::string::npos) {
    // The last ')' closes the list, so a name such as A(0) inside it stays whole. Without one the
    // text runs to the end.
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && close > open)
      parts.arguments = line.substr(open + 1, close - open - 1);
    else
      parts.arguments = line.substr(open + 1);
  }
  return parts;
}

// Calls visit(left, right) for each pair of arguments until it answers true.
template <typename Visit>
bool ForEachPair(const std::string& arguments, Visit visit) {
  std::size_t i = 0;
  while (i < arguments.size() && IsBlank(arguments[i])) ++i;
  while (i < arguments.size()) {
    std::size_t end = i;
    while (end < arguments.size() && !IsBlank(arguments[end])) ++end;
    const std::string pair = arguments.substr(i, end - i);
    // Pairs are parted by blanks and split at their first '='. One without '=' comes through as a
    // left side with an empty right side.
    const std::size_t equals = pair.find('=');
    const std::string left = pair.substr(0, equals);
    const std::string right = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
    if (visit(left, right)) return true;
    i = end;
    while (i < arguments.size() && IsBlank(arguments[i])) ++i;
  }
  return false;
}

// Null for a missing buffer looks to callers just like a failed lookup. Text that is too long is
// cut to size - 1 characters and still terminated.
char* Store(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return nullptr;
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text.c_str());
  return buffer;
}

// A line starting with "_ _(" lists nets instead of the pins of a device, as in "_ _(OUT=N1)".
bool IsNetLine(const AliasLine& l) { return !l.continuation && l.first == "_" && l.second == "_"; }

}  // namespace

bool CAliasTable::NoCaseLess::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

void CAliasTable::Clear() {
  m_lines.clear();
  m_netMap.clear();
}

void CAliasTable::Offer(const std::string& line) {
  const AliasLine parts = Split(line);
  if (!IsNetLine(parts)) return;
  ForEachPair(parts.arguments, [&](const std::string& left, const std::string& right) {
    if (!left.empty() && !right.empty()) m_netMap.emplace(left, right);  // an existing entry stays
    return true;  // only the first pair of a net line
  });
}

void CAliasTable::AddLines(const char* text) {
  if (!text) return;
  // The map is filled only while this setting is on, and FindNetNode looks only in the map when it
  // is on, so the setting has to be on before the lines are added.
  const bool cached = g_biasBackAnnotateCache.m_value != 0;
  for (const char* p = text; *p;) {
    const char* end = std::strchr(p, '\n');
    std::string line(p, end ? static_cast<std::size_t>(end - p) : std::strlen(p));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Has to come before the move below, after which line no longer holds its text.
    if (cached) Offer(line);
    m_lines.push_back(std::move(line));
    if (!end) break;
    p = end + 1;
  }
}

void CAliasTable::ReadFile(CManagedFile* file) {
  // Comes before the check, so a file that failed to open leaves an empty table and not the
  // aliases of the one before.
  Clear();
  if (!file || file->m_state == MF_STATE_FAILED) return;
  char line[kLineRoom];
  while (file->ReadLine(line, sizeof line)) {
    const char* p = line;
    while (IsBlank(*p)) ++p;
    if (strncasecmp(p, ".EN", 3) == 0) break;
    if (strncasecmp(p, ".ALIAS", 6) == 0) continue;
    // Leading blanks are gone by now; Split needs the '+' or the first token in the first column.
    AddLines(p);
  }
}

// Goes from the second token to the first: with "R_R1 R1(1=N1)" the reference r1 gives R_R1. The
// first matching line wins.
char* CAliasTable::FindDeviceName(const char* reference, char* buffer, int size) const {
  if (!reference) return nullptr;
  for (const std::string& line : m_lines) {
    if (line.empty() || line[0] == '+') continue;
    const AliasLine parts = Split(line);
    if (strcasecmp(parts.second.c_str(), reference) == 0) return Store(parts.first, buffer, size);
  }
  return nullptr;
}

char* CAliasTable::FindPinNode(const char* pinName, char* buffer, int size) const {
  const char* colon = pinName ? std::strchr(pinName, ':') : nullptr;
  if (!colon) return nullptr;
  const std::string reference(pinName, static_cast<std::size_t>(colon - pinName));
  const char* pin = colon + 1;
  std::string node;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i].empty() || m_lines[i][0] == '+') continue;
    if (strcasecmp(Split(m_lines[i]).second.c_str(), reference.c_str()) != 0) continue;
    // The line's pairs and those of its continuation lines; the search
    // goes on with the following lines when they hold no match.
    for (std::size_t j = i; j < m_lines.size() && (j == i || (!m_lines[j].empty() && m_lines[j][0] == '+')); ++j) {
      const bool found = ForEachPair(Split(m_lines[j]).arguments, [&](const std::string& left, const std::string& right) {
        if (strcasecmp(left.c_str(), pin) != 0) return false;
        // A pair without '=' yields an empty node, which returns as an empty string and not as
        // null; TranslateOutputVariable treats both as missing.
        node = right;
        return true;
      });
      if (found) return Store(node, buffer, size);
    }
  }
  return nullptr;
}

char* CAliasTable::FindNetNode(const char* netName, char* buffer, int size) const {
  if (!netName) return nullptr;
  if (g_biasBackAnnotateCache.m_value) {
    const auto it = m_netMap.find(netName);
    return it == m_netMap.end() ? nullptr : Store(it->second, buffer, size);
  }
  std::string node;
  bool inNetLine = false;
  for (const std::string& line : m_lines) {
    const AliasLine parts = Split(line);
    // A continuation inherits the kind of the line before it; any other line sets it anew. So "_
    // _(A=N1" followed by "+ B=N2)" is searched in both lines.
    if (!parts.continuation) inNetLine = IsNetLine(parts);
    if (!inNetLine) continue;
    const bool found = ForEachPair(parts.arguments, [&](const std::string& left, const std::string& right) {
      if (CompareSignalNames(left.c_str(), netName) != 0) return false;
      node = right;
      return true;
    });
    if (found) return Store(node, buffer, size);
  }
  return nullptr;
}

char* CAliasTable::FindNode(const char* name, char* buffer, int size) const {
  if (name && std::strchr(name, ':')) return FindPinNode(name, buffer, size);
  return FindNetNode(name, buffer, size);
}

// buffer must have room for kAnalysisTextSize bytes, as its size is not passed.
int CAliasTable::TranslateOutputVariable(const char* expression, char* buffer) const {
  return TranslateOutputVariable(expression, buffer, kAnalysisTextSize);
}

// With the line "R_R1 R1(1=N1)", "I(R1)" becomes "I(R_R1)" and "VDB(R1:1)" becomes "VDB([N1])":
// node names go in brackets, device names do not. A non-zero result can still come with text in
// buffer, where a node was not found or a second part was left out.
int CAliasTable::TranslateOutputVariable(const char* expression, char* buffer, int size) const {
  if (buffer && size > 0) buffer[0] = '\0';
  const char* text = expression ? expression : "";
  while (IsBlank(*text)) ++text;
  const char* open = std::strchr(text, '(');
  const char* close = std::strrchr(text, ')');
  if (!open || !close || close < open) return kMissingParenthesis;
  const std::string function(text, static_cast<std::size_t>(open - text));
  const char* argStart = open + 1;
  while (IsBlank(*argStart)) ++argStart;
  const std::string argument(argStart, close > argStart ? static_cast<std::size_t>(close - argStart) : 0);

  // The base name: the function without its suffix (DB, or one of G I M P R).
  std::string base = function;
  const std::size_t length = base.size();
  if (length >= 3 && std::tolower(static_cast<unsigned char>(base[length - 2])) == 'd' &&
      std::tolower(static_cast<unsigned char>(base[length - 1])) == 'b')
    base.resize(length - 2);
  else if (length >= 2 && std::strchr("gimprGIMPR", base[length - 1]))
    base.resize(length - 1);

  std::string first = argument, second;
  bool hasSecond = false;
  const std::size_t comma = argument.find(',');
  if (comma != std::string::npos) {
    first = argument.substr(0, comma);
    std::size_t s = comma + 1;
    while (s < argument.size() && IsBlank(argument[s])) ++s;
    second = argument.substr(s);
    hasSecond = true;
  }

  // One buffer serves all lookups, so a result is copied into a string before the next call writes
  // over it.
  char found[kLineRoom];
  auto device = [&](const std::string& part) -> std::string {
    return FindDeviceName(part.c_str(), found, sizeof found) ? found : "";
  };
  int result = 0;
  std::string out;
  if (!base.empty() && (base[0] == 'V' || base[0] == 'v')) {
    if (base.size() > 1) {
      // A terminal voltage of a device (VB(Q1)): one part only.
      const std::string name = device(first);
      if (name.empty()) return kNoSuchPin;
      if (hasSecond) result = kSyntaxError;
      out = function + "(" + name + ")";
    } else {
      bool single = false;
      std::string node1;
      if (first.find(':') != std::string::npos) {
        node1 = FindPinNode(first.c_str(), found, sizeof found) ? found : "";
      } else {
        node1 = FindNetNode(first.c_str(), found, sizeof found) ? found : "";
        // A net wins over a device of the same name, and a device is tried only when there is no
        // second part: V(R1) may name a device, V(R1,OUT) takes R1 as a net.
        if (node1.empty() && !hasSecond) {
          node1 = device(first);
          single = !node1.empty();
        }
      }
      if (node1.empty()) {
        node1 = kMissingNode;
        result = kSyntaxError;
      }
      if (single) {
        out = function + "(" + node1 + ")";
      } else if (hasSecond) {
        // No device fallback here: the second part is a pin when it has a colon, otherwise a net.
        std::string node2 = FindNode(second.c_str(), found, sizeof found) ? found : "";
        if (node2.empty()) {
          node2 = kMissingNode;
          result = kSyntaxError;
        }
        out = function + "([" + node1 + "],[" + node2 + "])";
      } else {
        out = function + "([" + node1 + "])";
      }
    }
  } else {
    // Takes the whole argument, comma included, as one device name.
    const std::string name = device(argument);
    if (name.empty()) return kNoSuchPin;
    out = function + "(" + name + ")";
  }
  if (buffer && size > 0) {
    // Text that does not fit is refused whole and not cut; buffer stays empty from the reset at
    // the top.
    if (out.size() >= static_cast<std::size_t>(size)) return kSyntaxError;
    std::memcpy(buffer, out.c_str(), out.size() + 1);
  }
  return result;
}
