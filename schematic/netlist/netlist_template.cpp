// The netlist template language of a part.
//
// Attribute stage: a template is copied pass after pass; each pass replaces
// the escapes
//   @name   the attribute's expanded value (an error when it has none)
//   &name   the value, or nothing
//   ?name|then| and ?name|then||else|   text by the attribute's presence
//   ~name|then| and ~name|then||else|   the reverse test
//   #name|text|   text when present, else the rest of the template is dropped
//   ^       '!' and the part's hierarchical path
//   \c      c, and \n a line break (outside quotes and pin words)
// and another pass runs while a pass replaced an attribute escape. A
// backquote after the escape character maps the value through the caller's
// name map. Pin words (%pin) are left for the pin stage.
//
// Pin stage: each line's first word becomes the device name, every %pin
// the netlist name of the net on that pin, and a first word that came from
// '^' also gives the line an alias entry; the names inside V(...) and I(...)
// of brace expressions become netlist names.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "schematic/netlist/bus_names.h"
#include "common/name_map.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_run_state.h"

namespace {

constexpr int kNoSuchPin = 2404;
constexpr int kSyntaxError = 2407;
constexpr int kBufferOverflow = 2408;
constexpr int kAttributeError = 2409;
constexpr int kSelfReference = 2462;
constexpr int kEndAfterBackslash = 2496;
constexpr int kIllegalNetName = 2527;
constexpr int kIllegalPinName = 2528;

constexpr std::size_t kTemplateRoom = 4095;    // characters of a template and of a pass output
constexpr int kValueRoom = 1023;               // characters of one attribute's expansion
constexpr std::size_t kNameRoom = 99;          // characters of an attribute name
constexpr std::size_t kExpressionRoom = 1023;  // characters of a translated brace expression
constexpr int kPassLimit = 256;                // passes of one expansion
constexpr int kDeviceNameWidth = 7;
// The characters a pass of the attribute stage acts on.
constexpr char kEscapeCharacters[] = "@&?~#^\\\"";

// The detail texts of the template messages.
constexpr char kDetailEndOfString[] = "End of string";
constexpr char kDetailBadSeparator[] = "Bad separator '%c' (0x%02x)";
constexpr char kDetailExpression[] = "expression";
constexpr char kDetailNoAttribute[] = "Part %s has no \"%s\" attribute";
constexpr char kDetailNoSuchPin[] = "Part %s: no such pin \"%s\"";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '$'; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The length of the attribute name at text[at]: a letter, then letters,
// digits, '_' or '$'; 0 when there is none or it is longer than allowed.
std::size_t NameLength(const std::string& text, std::size_t at) {
  if (at >= text.size() || !IsAsciiLetter(text[at])) return 0;
  std::size_t end = at + 1;
  while (end < text.size() && IsNameChar(text[end])) ++end;
  return end - at <= kNameRoom ? end - at : 0;
}

std::string Converted(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '[' || c == ']') continue;
    out += c == '.' ? '_' : c;
  }
  return out;
}

std::string Dotless(std::string text) {
  std::replace(text.begin(), text.end(), '.', '_');
  return text;
}

std::string NetNodeText(const CNetlistNet* net) {
  if (net->flags & CNetlistNet::kTiedHigh) return "$D_HI";
  if (net->flags & CNetlistNet::kTiedLow) return "$D_LO";
  return net->nodeName.empty() ? std::string("???") : net->nodeName;
}

// ---- the brace automaton ----

// Input classes of the characters of a brace expression.
enum ExpressionClass { kEnd, kVoltOrCurrent, kOpen, kClose, kNameChar, kComma, kDoubleQuote, kQuote, kOther, kAny };
enum ExpressionAction { kCopy, kCollect, kTranslate, kStop, kFail };

struct ExpressionRow {
  int state;
  ExpressionClass input;
  ExpressionAction action;
  int next;
};

// In each state the first row whose class matches applies. States: 0 text,
// 1 after V or I, 2 after "V(" or "I(", 3 after a leading quote, 4 in a
// name, 5 nested text, 6 in a string.
const ExpressionRow kExpressionAutomaton[] = {
    {0, kVoltOrCurrent, kCopy, 1},     {0, kEnd, kStop, 0},           {0, kDoubleQuote, kCopy, 6},
    {0, kAny, kCopy, 0},               {1, kOpen, kCopy, 2},          {1, kEnd, kStop, 0},
    {1, kAny, kCopy, 0},               {2, kQuote, kCollect, 3},      {2, kNameChar, kCollect, 4},
    {2, kVoltOrCurrent, kCollect, 4},  {2, kEnd, kFail, 0},           {2, kOpen, kCopy, 5},
    {2, kClose, kCopy, 0},             {2, kComma, kFail, 0},         {2, kAny, kCopy, 2},
    {3, kQuote, kCollect, 4},          {3, kNameChar, kCollect, 4},   {3, kVoltOrCurrent, kCollect, 4},
    {3, kComma, kTranslate, 2},        {3, kClose, kTranslate, 0},    {3, kEnd, kFail, 0},
    {3, kAny, kTranslate, 5},          {4, kNameChar, kCollect, 4},   {4, kVoltOrCurrent, kCollect, 4},
    {4, kComma, kTranslate, 2},        {4, kClose, kTranslate, 0},    {4, kEnd, kFail, 0},
    {4, kAny, kTranslate, 5},          {5, kClose, kCopy, 0},         {5, kEnd, kFail, 0},
    {5, kAny, kCopy, 5},               {6, kDoubleQuote, kCopy, 0},   {6, kEnd, kFail, 0},
    {6, kAny, kCopy, 6},
};

ExpressionClass ClassOf(char c) {
  switch (c) {
    case '\0': return kEnd;
    case 'V': case 'v': case 'I': case 'i': return kVoltOrCurrent;
    case '(': return kOpen;
    case ')': return kClose;
    case ',': return kComma;
    case '"': return kDoubleQuote;
    case '\'': return kQuote;
    case '_': case '$': case '#': case '[': case ']': return kNameChar;
    default: return IsAsciiLetter(c) || IsAsciiDigit(c) ? kNameChar : kOther;
  }
}

const ExpressionRow& RowFor(int state, ExpressionClass input) {
  for (const ExpressionRow& row : kExpressionAutomaton)
    if (row.state == state && (row.input == input || row.input == kAny)) return row;
  // Every state ends with an "any" row.
  return kExpressionAutomaton[0];
}

const CHierPath& TopLevelPath() {
  static const CHierPath top;
  return top;
}

std::string PathTextOf(const CHierPath& path) {
  CString text;
  path.Format(&text);
  return static_cast<const char*>(text);
}

// The device name a part's TEMPLATE gives it: the first word as written,
// '^' as '_' and the path, "@REFDES" as the part's REFDES, other '@'
// dropped; "??" without TEMPLATE or REFDES.
std::string DeviceNameOf(const CNetlistPart& part) {
  const char* text = part.FindAttribute("TEMPLATE");
  const char* refdes = part.FindAttribute("REFDES");
  if (!text || !refdes) return "??";
  std::string out;
  for (const char* p = text; *p && !IsWhite(*p); ++p) {
    if (*p == '^') {
      out += '_';
      out += part.PathText();
    } else if (*p == '@') {
      if (strncasecmp(p + 1, "REFDES", 6) == 0) {
        out += refdes;
        p += 6;
      }
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

// ---- the attribute stage ----

char* CNetlistPart::ExpandAttribute(const char* name, char* out, int outSize, CNameMap* valueMap, int* error,
                                    bool* inQuotes) {
  int ignored = 0;
  int* code = error ? error : &ignored;
  *code = 0;
  if (out && outSize > 0) out[0] = '\0';
  if (!name) return nullptr;
  std::vector<std::string>& stack = NetlistRunState().expansionStack;
  for (const std::string& n : stack) {
    if (strcasecmp(n.c_str(), name) == 0) {
      *code = kSelfReference;
      return nullptr;
    }
  }
  const char* value = FindAttribute(name);
  if (!value) return parent ? parent->ExpandAttribute(name, out, outSize, valueMap, error, inQuotes) : nullptr;
  const int room = std::min(outSize, kValueRoom + 1);
  if (!std::strpbrk(value, kEscapeCharacters)) {
    // Plain text: one pass would copy it unchanged.
    const std::size_t length = std::strlen(value);
    if (out && static_cast<int>(length) < room) {
      std::memcpy(out, value, length + 1);
      return out;
    }
  }
  stack.emplace_back(name);
  *code = ExpandTemplate(value, out, room, valueMap, inQuotes);
  stack.pop_back();
  // Only a value that refers to itself yields nothing; any other error of
  // its expansion keeps the text expanded so far.
  if (*code != kSelfReference) return out;
  if (stack.empty()) {
    *code = kAttributeError;
    ReportError(kAttributeError, name, true);
  }
  if (out && outSize > 0) out[0] = '\0';
  return nullptr;
}

int CNetlistPart::ExpandTemplate(const char* text, char* out, int outSize, CNameMap* valueMap, bool* inQuotes) {
  if (out && outSize > 0) out[0] = '\0';
  const char* source = text ? text : "";
  if (std::strlen(source) > kTemplateRoom) {
    // Refused before any work: nothing of it reaches the caller's buffer.
    ReportError(kBufferOverflow, nullptr, true);
    return kBufferOverflow;
  }
  bool ownQuotes = false;
  bool* quotes = inQuotes ? inQuotes : &ownQuotes;
  std::string work = source;
  int result = 0;
  for (int pass = 0;; ++pass) {
    if (pass == kPassLimit) {
      // Values that keep handing escapes back to each other never settle.
      ReportError(kBufferOverflow, nullptr, true);
      result = kBufferOverflow;
      break;
    }
    std::string next;
    int replaced = 0;
    bool stop = false;
    if (const int code = ExpandPass(work, &next, valueMap, quotes, &replaced, &stop)) result = code;
    if (outSize <= 0 || next.size() >= static_cast<std::size_t>(outSize)) {
      ReportError(kBufferOverflow, nullptr, true);
      result = kBufferOverflow;
      work.clear();
      break;
    }
    // A pass that gives back its own text would do so for ever.
    const bool settled = next == work;
    work.swap(next);
    if (stop || replaced == 0 || settled) break;
  }
  if (out && outSize > 0) std::memcpy(out, work.c_str(), work.size() + 1);
  return result;
}

int CNetlistPart::ExpandPass(const std::string& s, std::string* out, CNameMap* valueMap, bool* quotes, int* replaced,
                             bool* stop) {
  int result = 0;
  bool pinWord = false;
  bool overflowReported = false;
  // The text that does not fit is dropped; the rest of the pass goes on.
  auto overflow = [&](const char* argument) {
    result = kBufferOverflow;
    if (overflowReported) return;
    overflowReported = true;
    ReportError(kBufferOverflow, argument, true);
  };
  auto syntax = [&](const std::string& detail) {
    result = kSyntaxError;
    ReportError(kSyntaxError, detail.c_str(), true);
  };
  // Texts that would make the output reach the limit are dropped.
  auto putText = [&](const std::string& text) {
    if (out->size() + text.size() >= kTemplateRoom)
      overflow(nullptr);
    else
      out->append(text);
  };
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = s[i];
    if (pinWord && IsWhite(c)) pinWord = false;
    if (out->size() + 1 >= kTemplateRoom) {
      // Not even one more character fits: the pass and the passes end here.
      overflow(out->c_str());
      *stop = true;
      break;
    }
    switch (c) {
      case '@':
      case '&':
      case '?':
      case '~':
      case '#': {
        if (pinWord && c == '#') {
          out->push_back(c);
          ++i;
          break;
        }
        std::size_t j = i + 1;
        const bool mapped = j < n && s[j] == '`';
        if (mapped) ++j;
        const std::size_t length = NameLength(s, j);
        if (length == 0) {
          out->push_back(c);
          ++i;
          break;
        }
        const std::string name = s.substr(j, length);
        j += length;
        ++*replaced;
        // The attribute's expanded value, mapped when marked; false when
        // a self-reference ends the passes.
        std::string text;
        int error = 0;
        // A value that referred to itself has been told about once, by the
        // outermost lookup; it is not also missing.
        bool toldSelfReference = false;
        auto valueOf = [&]() {
          char value[kValueRoom + 1];
          const char* expanded = ExpandAttribute(name.c_str(), value, sizeof value, valueMap, &error, quotes);
          if (error == kSelfReference) {
            result = kSelfReference;
            *stop = true;
            return false;
          }
          toldSelfReference = !expanded && error == kAttributeError;
          text = expanded ? expanded : "";
          if (mapped && valueMap && !text.empty()) text = valueMap->Map(text.c_str());
          return true;
        };
        if (c == '@' || c == '&') {
          if (!valueOf()) return result;
          if (error) result = error;
          if (!text.empty()) {
            putText(text);
          } else if (c == '@' && !toldSelfReference) {
            // Absent, or expanded to nothing (an error inside its value
            // included): the part has no such value to give.
            const std::string detail = FillText(kDetailNoAttribute, {MessageName().c_str(), name.c_str()});
            ReportError(kAttributeError, detail.c_str(), true);
            result = kAttributeError;
          }
          i = j;
          break;
        }
        // ?, ~ and #: a separator character and the texts between them.
        if (j >= n) {
          syntax(kDetailEndOfString);
          i = n;
          break;
        }
        const char separator = s[j];
        if (separator == ' ' || separator == '\t') {
          char detail[64];
          std::snprintf(detail, sizeof detail, kDetailBadSeparator, separator, static_cast<unsigned char>(separator));
          syntax(detail);
          i = j + 1;
          break;
        }
        const std::size_t close = s.find(separator, j + 1);
        if (close == std::string::npos) {
          syntax(kDetailEndOfString);
          i = j + 1;
          break;
        }
        const std::string thenText = s.substr(j + 1, close - j - 1);
        std::size_t after = close + 1;
        std::string elseText;
        if (c != '#' && after < n && s[after] == separator) {
          const std::size_t elseClose = s.find(separator, after + 1);
          if (elseClose == std::string::npos) {
            syntax(kDetailEndOfString);
            i = after + 1;
            break;
          }
          elseText = s.substr(after + 1, elseClose - after - 1);
          after = elseClose + 1;
        }
        bool present = false;
        if (mapped && valueMap) {
          // A value that maps to an empty text counts as absent.
          if (!valueOf()) return result;
          if (error) result = error;
          present = !text.empty();
        } else {
          for (const CNetlistPart* holder = this; holder && !present; holder = holder->parent)
            present = holder->FindAttribute(name.c_str()) != nullptr;
        }
        if (c == '#') {
          if (!present) {
            i = n;  // the rest of the template goes with the missing attribute
            break;
          }
          putText(thenText);
        } else {
          putText((c == '?') == present ? thenText : elseText);
        }
        i = after;
        break;
      }
      case '%':
        pinWord = true;
        out->push_back(c);
        ++i;
        break;
      case '^': {
        const std::string pathText = PathText();
        if (out->size() + 1 + pathText.size() >= kTemplateRoom)
          overflow(pathText.c_str());
        else
          out->append("!" + pathText);
        ++i;
        break;
      }
      case '\\':
        if (*quotes || pinWord) {
          out->push_back(c);
          ++i;
        } else if (i + 1 >= n) {
          ReportError(kEndAfterBackslash, nullptr, true);
          result = kSyntaxError;
          ++i;
        } else {
          out->push_back(s[i + 1] == 'n' ? '\n' : s[i + 1]);
          i += 2;
        }
        break;
      case '"':
        out->push_back(c);
        *quotes = !*quotes;
        ++i;
        break;
      default:
        out->push_back(c);
        ++i;
        break;
    }
  }
  return result;
}

// ---- the pin stage ----

std::string CNetlistPart::PinNetName(const CNetlistPin& pin) const {
  return Converted(pin.connection ? pin.connection->NetName() : std::string("???"));
}

int CNetlistPart::ResolvePins(const char* text, std::string* device, std::string* alias, const CNetlistPartList* parts,
                              const CNetlistNetList* nets) {
  std::string ownDevice, ownAlias;
  std::string* aliasText = alias ? alias : &ownAlias;
  if (device) device->clear();
  aliasText->clear();
  const std::string s = text ? text : "";
  const char* refdesValue = FindAttribute("REFDES");
  const std::string refdes = refdesValue ? refdesValue : "";
  std::string lines;
  const std::size_t n = s.size();
  std::size_t i = 0;
  int depth = 0;

  // One pin reference (the name after '%'); false when it failed.
  auto resolve = [&](const std::string& reference, bool count, bool aliasMode, int* code) {
    char stripped[1024];
    StripBrackets(reference.c_str(), stripped, sizeof stripped);
    NormalizePinName(stripped, sizeof stripped);
    const CNetlistPinGroup* group = nullptr;
    const CNetlistPin* match = nullptr;
    for (const auto& g : pinGroups) {
      for (const auto& m : g->members) {
        if (strcasecmp(m->name.c_str(), stripped) == 0) {
          group = g.get();
          match = m.get();
          break;
        }
      }
      if (match) break;
    }
    if (!match) {
      const std::string detail = FillText(kDetailNoSuchPin, {refdes.c_str(), reference.c_str()});
      ReportError(kNoSuchPin, detail.c_str(), true);
      *code = kNoSuchPin;
      return false;
    }
    if (count) {
      lines += std::to_string(group->members.size());
      return true;
    }
    const bool bus = stripped[0] == '*';
    std::vector<const CNetlistPin*> members;
    if (bus)
      for (const auto& m : group->members) members.push_back(m.get());
    else
      members.push_back(match);
    for (std::size_t m = 0; m < members.size(); ++m) {
      const CNetlistPin* pin = members[m];
      std::string net = PinNetName(*pin);
      if (CheckNameCharacters(net.c_str())) {
        ReportWarning(kIllegalNetName, NetlistText(kIllegalNetName, {refdes.c_str(), net.c_str()}).c_str());
        *code = kIllegalNetName;
        return false;
      }
      const CNetlistNet* owner = pin->connection ? pin->connection->net : nullptr;
      if (owner && (owner->flags & CNetlistNet::kLogicPin) && !owner->LeavesDevice()) net = "X$UPL." + net;
      if (aliasMode) {
        char aliasName[1024];
        if (!bus || !MakeIndexedName(stripped, static_cast<int>(m), aliasName, sizeof aliasName))
          std::snprintf(aliasName, sizeof aliasName, "%s", stripped);
        if (CheckNameCharacters(aliasName)) {
          ReportWarning(kIllegalPinName, NetlistText(kIllegalPinName, {refdes.c_str(), reference.c_str()}).c_str());
          *code = kIllegalPinName;
          return false;
        }
        *aliasText += aliasName;
        *aliasText += '=';
        *aliasText += net;
        *aliasText += ' ';
      }
      if (m) lines += ' ';
      lines += net;
    }
    return true;
  };

  while (i < n) {
    // The first word is the device name.
    const std::size_t start = i;
    while (i < n && s[i] != '%' && !IsWhite(s[i])) ++i;
    const std::string word = s.substr(start, i - start);
    std::string cleaned = word;
    FixDeviceName(cleaned.data());
    std::string field = cleaned;
    if (field.size() < static_cast<std::size_t>(kDeviceNameWidth)) field.resize(kDeviceNameWidth, ' ');
    lines += field;
    lines += ' ';
    const std::size_t bang = word.find('!');
    const bool aliasMode = bang != std::string::npos;
    if (aliasMode) {
      // "%4s  %4s(": each name right-aligned in at least four places.
      const std::string schematicName = word.substr(bang + 1);
      if (cleaned.size() < 4) aliasText->append(4 - cleaned.size(), ' ');
      *aliasText += cleaned;
      aliasText->append(2, ' ');
      if (schematicName.size() < 4) aliasText->append(4 - schematicName.size(), ' ');
      *aliasText += schematicName;
      *aliasText += '(';
    }
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;

    bool run = false;  // in a hierarchical name after '!'
    while (i < n) {
      const char c = s[i];
      if (c == '\n' && !(i + 1 < n && s[i + 1] == '+')) break;
      if (run) {
        const bool alnum = IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.';
        const bool inRun = depth > 0 ? alnum || c == '_' || c == '$' : alnum || std::strchr("$_*/%-+", c) != nullptr;
        if (inRun && c != '\0') {
          lines += c == '.' ? '_' : c;
          ++i;
          continue;
        }
        run = false;
      }
      if (c == '%') {
        if (i + 1 < n && s[i + 1] == '%') {
          lines += '%';
          i += 2;
          continue;
        }
        std::size_t j = i + 1;
        const bool count = j < n && s[j] == '#';
        if (count) ++j;
        std::size_t k = j;
        while (k < n && !std::strchr(" \t\n%,)]", s[k])) ++k;
        int code = 0;
        if (!resolve(s.substr(j, k - j), count, aliasMode, &code)) {
          if (device) device->clear();
          return code;
        }
        i = k;
        continue;
      }
      if (c == '{') ++depth;
      if (c == '}' && depth > 0) --depth;
      if (c == '!') {
        lines += '_';
        run = true;
        ++i;
        continue;
      }
      lines += c;
      ++i;
    }
    if (aliasMode) *aliasText += i < n ? ")\n" : ")";
    if (i < n) {
      lines += '\n';
      ++i;
    }
  }

  // Brace expressions: from each '{' to the last '}' of the text.
  int result = 0;
  std::string final;
  for (std::size_t p = 0; p < lines.size();) {
    const std::size_t open = lines.find('{', p);
    if (open == std::string::npos) {
      final.append(lines, p, std::string::npos);
      break;
    }
    final.append(lines, p, open - p);
    p = open;
    const std::size_t close = lines.rfind('}');
    std::string translated;
    if (close == std::string::npos || close < p ||
        TranslateExpression(lines.substr(p + 1, close - p - 1), &translated, parts, nets) != 0) {
      ReportError(kSyntaxError, kDetailExpression, true);
      result = kSyntaxError;
      break;
    }
    final += '{';
    final += translated;
    final += '}';
    p = close + 1;
  }
  if (device) *device = final;
  return result;
}

int CNetlistPart::TranslateExpression(const std::string& text, std::string* out, const CNetlistPartList* parts,
                                      const CNetlistNetList* nets) {
  out->clear();
  std::string name;
  char letter = 'V';
  int state = 0;
  for (std::size_t i = 0;; ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    const ExpressionClass input = c == '\0' && i < text.size() ? kOther : ClassOf(c);
    const ExpressionRow& row = RowFor(state, input);
    switch (row.action) {
      case kCopy:
        if (state == 0 && row.next == 1) letter = c;
        *out += c;
        break;
      case kCollect:
        name += c;
        break;
      case kTranslate:
        *out += TranslateZovadName(letter, name, parts, nets);
        name.clear();
        *out += c;
        break;
      case kStop:
        return out->size() > kExpressionRoom ? kSyntaxError : 0;
      case kFail:
        return kSyntaxError;
    }
    state = row.next;
    if (out->size() > kExpressionRoom) return kSyntaxError;
  }
}

std::string CNetlistPart::TranslateZovadName(char letter, const std::string& name, const CNetlistPartList* parts,
                                             const CNetlistNetList* nets) {
  const bool absolute = !name.empty() && name[0] == '\'';
  const std::string bare = absolute ? name.substr(1) : name;
  std::vector<const CHierPath*> paths;
  if (!absolute) paths.push_back(&path);
  paths.push_back(&TopLevelPath());
  const bool voltage = letter == 'V' || letter == 'v';
  for (const CHierPath* p : paths) {
    if (voltage) {
      if (const CNetlistNet* net = nets ? FindNetByName(nets, PathTextOf(*p).c_str(), bare.c_str()) : nullptr)
        return Dotless(NetNodeText(net));
    } else if (parts) {
      if (const CNetlistPart* part = FindPartByRefDes(*parts, p, bare.c_str())) return Dotless(DeviceNameOf(*part));
    }
  }
  return name;
}

// ---- calls and alias entries ----

int CNetlistPart::MakeSubcircuitCall(std::string* out, const CNetlistPartList* parts, const CNetlistNetList* nets,
                                     const char* subcircuitName) {
  std::vector<const CNetlistPin*> pins;
  for (const auto& g : pinGroups)
    for (const auto& m : g->members) pins.push_back(m.get());
  std::stable_sort(pins.begin(), pins.end(), [](const CNetlistPin* a, const CNetlistPin* b) {
    return strcasecmp(a->name.c_str(), b->name.c_str()) < 0;
  });
  std::string call = "X^@REFDES ";
  for (const CNetlistPin* p : pins) call += " %" + p->name;
  if (subcircuitName && *subcircuitName) {
    call += ' ';
    call += subcircuitName;
  }
  char expanded[kTemplateRoom + 1];
  bool quotes = false;
  const int code = ExpandTemplate(call.c_str(), expanded, sizeof expanded, nullptr, &quotes);
  std::string device, alias;
  ResolvePins(expanded, &device, &alias, parts, nets);
  if (out) *out = device;
  return code;
}

int CNetlistPart::MakeAliasEntry(std::string* alias, bool flatNames) {
  const char* refdesValue = FindAttribute("REFDES");
  const std::string refdes = refdesValue ? refdesValue : "";
  std::string entry = ((flags & kLogicPart) ? std::string("_UPL") : std::string("_")) + "   " + PathText() + refdes + "(";
  int result = 0;
  for (const auto& g : pinGroups) {
    for (const auto& m : g->members) {
      std::string net = PinNetName(*m);
      const CNetlistNet* owner = m->connection ? m->connection->net : nullptr;
      if (owner && !owner->LeavesDevice()) {
        if (flags & kFpgaPart) {
          if (owner->flags & CNetlistNet::kFloatingPin) {
            net = "$D_NC";
          } else {
            const std::string fallback = m->connection->FallbackName();
            net = flatNames ? fallback : FpgaInternalName(fallback);
          }
        } else if ((flags & kLogicPart) && !(owner->flags & (CNetlistNet::kTiedHigh | CNetlistNet::kTiedLow))) {
          net = "X$UPL." + net;
        }
      }
      if (CheckNameCharacters(m->name.c_str())) {
        ReportWarning(kIllegalPinName, NetlistText(kIllegalPinName, {refdes.c_str(), m->name.c_str()}).c_str());
        result = kIllegalPinName;
      }
      entry += m->name + "=" + net + " ";
    }
  }
  entry += ")";
  if (alias) *alias = entry;
  return result;
}
