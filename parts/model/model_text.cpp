/*
 * Writes a part as model text, reads such text back, and finds out which kind of part a text
 * holds. The writer puts the spec data first, then the parameter block, then the device and .MODEL
 * lines. The reader depends on that order: a parameter block already seen makes it pass over the
 * .MODEL values, and a device line already seen keeps the name from being replaced. Lines come
 * from nextLine in upper case and without leading blanks, and nextToken cuts words out of that
 * buffer in place. Detection takes its lines the same way but stops at the first one that settles
 * the kind.
 */
#include "parts/model/model_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "common/msgbox.h"
#include "parts/fit/numeric.h"
#include "parts/model/device.h"
#include "parts/model/model_texts.h"
#include "parts/model/small_utils.h"
#include "parts/model/spec.h"
#include "zovad/data/value_format.h"

const char* const kModelTextRelease = "8.0";

namespace {

modelTextClock g_clock = nullptr;

// Room of the reader's line at least: a spec line joined with its
// continuation may reach 1024 characters; a longer text gives more room.
constexpr size_t kLineRoom = 1024;

bool startsWith(const char* text, const char* word) {
  return std::strncmp(text, word, std::strlen(word)) == 0;
}

bool isTokenChar(char c) {
  // strchr also finds the terminating zero, so that character is ruled out first; otherwise
  // nextToken would run past the end of its line.
  return std::isalnum(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("+-._/$%*", c) != nullptr);
}

// The first word behind a keyword: blanks and tabs skipped, up to the next
// blank, tab or "(".
std::string wordAfter(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  const char* end = p;
  while (*end && *end != ' ' && *end != '\t' && *end != '(') ++end;
  // For ".SUBCKT AMP 1 2", read from behind the keyword, this is "AMP"; when nothing but blanks
  // follows, it is an empty string.
  return std::string(p, end);
}

// The comma-separated fields of a device line behind "*DEVICE=".
int splitFields(const char* text, std::string* fields, int room) {
  int n = 0;
  const char* p = text;
  // At most room fields are kept and the text behind the last one is dropped: "A,B,C,D,E" with
  // room for 4 gives A, B, C and D. A text without a comma is one field, even when empty, so the
  // first field is there for any room above zero.
  while (n < room) {
    const char* comma = std::strchr(p, ',');
    if (!comma) {
      fields[n++] = p;
      break;
    }
    fields[n++] = std::string(p, comma);
    p = comma + 1;
  }
  // Blanks around each field are removed, so "Q1 , NPN" compares like "Q1,NPN"; a field of nothing
  // but blanks becomes empty.
  for (int i = 0; i < n; ++i) {
    std::string& f = fields[i];
    size_t a = f.find_first_not_of(" \t");
    size_t b = f.find_last_not_of(" \t\r\n");
    f = a == std::string::npos ? std::string() : f.substr(a, b - a + 1);
  }
  return n;
}

// Where a spec line continued on the next line is cut (its trailing "+"),
// 0 when it is not continued.
size_t continuationAt(const char* line) {
  // "A 1+" and "A 1+ " are both cut at 3. Since 0 stands for no continuation, a line that is a
  // lone "+" counts as complete.
  size_t n = std::strlen(line);
  if (n >= 1 && line[n - 1] == '+') return n - 1;
  if (n >= 2 && line[n - 2] == '+' && line[n - 1] == ' ') return n - 2;
  return 0;
}

}  // namespace

void setModelTextClock(modelTextClock clock) { g_clock = clock; }

std::string modelTextStamp(const char* releaseWord) {
  // A clock set through setModelTextClock replaces the system time, which makes the stamp
  // repeatable; either way it is written as local time.
  std::time_t now = g_clock ? g_clock() : std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  char stamp[128];
  // The date's year has two digits, as the field is laid out for: the C
  // library's years since 1900 alone would write 2027 as "127".
  std::snprintf(stamp, sizeof stamp, "* created using Varad %s %s on %02d/%02d/%02d at %02d:%02d\n",
                releaseWord, kModelTextRelease, when.tm_mon + 1, when.tm_mday, when.tm_year % 100, when.tm_hour, when.tm_min);
  return stamp;
}

std::string formatModelNumber(double value, int digits) {
  // A P part's mirrored zero (-0) is a zero too.
  if (value == 0) return "0";
  char text[kValueTextRoom];
  FormatEngineering(text, digits, value);
  // An exponent form keeps its mantissa's zeros ("10.000E-15").
  stripTrailingZeros(text);
  // An empty text or a bare sign would leave a parameter without a number behind its "=", so both
  // become "0".
  if (text[0] == '\0' || std::strcmp(text, "-") == 0) return "0";
  return text;
}

// Steps through the text one line at a time: the result is where the next call goes on, null when
// no line is left. Empty lines are skipped, but a line holding just blanks comes back as an empty
// string. "  .model q1 npn" arrives as ".MODEL Q1 NPN", which is why the keywords here are
// compared in upper case.
const char* nextLine(const char* position, char* line, size_t room) {
  if (!position) return nullptr;
  while (*position == '\r' || *position == '\n') ++position;
  if (*position == '\0') return nullptr;
  size_t n = 0;
  while (*position && *position != '\r' && *position != '\n') {
    // Characters that do not fit are dropped but still passed over, so the next call starts on a
    // new line and not in the rest of this one.
    if (n + 1 < room)
      line[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*position)));
    ++position;
  }
  line[n] = '\0';
  if (*position == '\r') ++position;
  if (*position == '\n') ++position;
  size_t lead = std::strspn(line, " \t");
  // The ranges overlap, hence memmove; the extra 1 takes the terminator along.
  if (lead) std::memmove(line, line + lead, n - lead + 1);
  return position;
}

// Returns a pointer into the caller's buffer and overwrites the character behind the token with a
// terminator, so that separator is gone afterwards. "IS=1E-14 BF=100" yields IS, 1E-14, BF and 100
// in four calls. A line feed ends the search like the end of the text does, and the cursor stays
// on it.
char* nextToken(char** cursor) {
  char* p = *cursor;
  while (*p && *p != '\n' && !isTokenChar(*p)) ++p;
  if (*p == '\0' || *p == '\n') {
    *cursor = p;
    return nullptr;
  }
  char* start = p;
  while (isTokenChar(*p)) ++p;
  if (*p) {
    *p = '\0';
    ++p;
  }
  *cursor = p;
  return start;
}

std::string macromodelHeadText(const device& part, int digits) {
  std::string text;
  if (part.specs) part.specs->writeSpecText(text);
  text += "\n*BeginParam\n";
  for (int i = 0; i < part.paramCount; ++i) {
    const modelParam& p = part.params[i];
    char line[256];
    // The layout is the one writeModel uses for its block, but the numbers are in printf's g form
    // with the caller's count of significant digits.
    std::snprintf(line, sizeof line, "*%s=%.*lg (%.*lg,%.*lg,%d)\n", p.name, digits, p.value, digits, p.lowerBound,
                  digits, p.upperBound, p.fixed);
    text += line;
  }
  text += "*EndParam\n\n";
  return text;
}

std::string device::writeModel(const char* saveName) {
  try {
    std::string partName = saveName ? saveName : name;
    for (char& c : partName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string text;
    if (specs) specs->writeSpecText(text);
    text += "\n*BeginParam\n";
    for (int i = 0; i < paramCount; ++i) {
      const modelParam& p = params[i];
      text += "*";
      text += p.name;
      text += "=" + formatModelNumber(p.value) + " (" + formatModelNumber(p.lowerBound) + "," +
              formatModelNumber(p.upperBound) + "," + std::to_string(p.fixed) + ")\n";
    }
    text += "*EndParam\n\n";
    // The macromodel kinds have no type word, so for them this function writes no device or .MODEL
    // line, just the blocks and the closing mark.
    if (kind >= kKindDiode && kind <= kKindIgbt) {
      std::string type = typeText();
      text += "*DEVICE=" + partName + "," + type + "\n\n";
      text += "* " + partName + " " + type + " model\n";
      text += modelTextStamp();
      text += ".MODEL " + partName + " " + type;
      for (int i = 0; i < paramCount; ++i) {
        const modelParam& p = params[i];
        // The comparison is exact: a value of 100 with a default of 100 is left out, while one
        // differing in the last bit is written. The full list is in the parameter block above.
        if (p.value != p.defaultValue) {
          text += "\n+ ";
          text += p.name;
          text += "=" + formatModelNumber(p.value);
        }
      }
      text += "\n";
    }
    text += "*$\n";
    return text;
  } catch (const std::bad_alloc&) {
    MsgBoxWarningOwnedId(kTextWriteModelMemory, nullptr);
    // An empty string tells the caller of the failure, since a text that was made has at least its
    // block lines.
    return std::string();
  }
}

void device::parseParam(const char* line) {
  const char* eq = std::strchr(line, '=');
  if (!eq) {
    MsgBoxWarningOwnedId(kTextParseParam, nullptr);
    return;
  }
  // "*BF=100 (1,1000,0)" gives the name BF, value 100, bounds 1 and 1000 and fixed flag 0. The
  // leading asterisk is optional.
  const char* start = line[0] == '*' ? line + 1 : line;
  std::string paramName(start, eq);
  int i = findParam(paramName.c_str());
  // A name the part does not have is passed over without a warning.
  if (i < 0) return;
  modelParam& p = params[i];
  p.value = std::strtod(eq + 1, nullptr);
  // Bounds and flag are optional from the right: whatever the line does not give keeps the value
  // from the part's table.
  if (const char* open = std::strchr(eq, '(')) {
    p.lowerBound = std::strtod(open + 1, nullptr);
    if (const char* c1 = std::strchr(open, ',')) {
      p.upperBound = std::strtod(c1 + 1, nullptr);
      if (const char* c2 = std::strchr(c1 + 1, ',')) p.fixed = std::atoi(c2 + 1);
    }
  }
  modified = 1;
}

void device::parseDeviceLine(const char* line) {
  const char* p = std::strchr(line, '=');
  if (!p) return;
  std::string fields[4];
  int n = splitFields(p + 1, fields, 4);
  setName(fields[0].c_str());
  // A line with a name alone renames the part and leaves kind, code and polarity as they were.
  if (n < 2) return;
  const std::string& type = fields[1];
  // Tests how the type begins, so text behind the word does not matter. A type that matches no
  // word leaves kind and code unchanged, and the types without a P form leave polarity alone. The
  // fields are set directly and not by setKind, so no spec data is mirrored here; readModel
  // reports the polarity to the spec object once the whole text is read.
  auto is = [&](const char* word) { return type.compare(0, std::strlen(word), word) == 0; };
  // The macromodels' variants live in the field behind the input type:
  // external compensation of an amplifier, a floating output emitter of a
  // comparator.
  auto variant = [&](const char* word) { return n >= 4 && fields[3].compare(0, 3, word) == 0; };
  if (is("OPAMP")) { kind = 7; deviceCode = variant("EXT") ? 11 : 10; }
  else if (is("VCOMP")) { kind = 8; deviceCode = variant("FLT") ? 22 : 12; }
  else if (is("VREG")) { kind = 9; deviceCode = 13; }
  else if (is("VREF")) { kind = 10; deviceCode = 14; }
  else if (is("NPN")) { kind = 2; deviceCode = 2; polarity = 1; }
  else if (is("PNP")) { kind = 2; deviceCode = 3; polarity = -1; }
  else if (is("NJF")) { kind = 3; deviceCode = 4; polarity = 1; }
  else if (is("PJF")) { kind = 3; deviceCode = 5; polarity = -1; }
  else if (is("NMOS")) { kind = 4; deviceCode = 6; polarity = 1; }
  else if (is("PMOS")) { kind = 4; deviceCode = 7; polarity = -1; }
  else if (is("NIGBT")) { kind = 6; deviceCode = 9; polarity = 1; }
  else if (is("PIGBT")) { kind = 6; deviceCode = 9; polarity = -1; }
  else if (is("CORE")) { kind = 5; deviceCode = 8; }
  else if (is("D")) { kind = 1; deviceCode = 1; }
}

void device::parseValuePairs(char* cursor) {
  while (char* token = nextToken(&cursor)) {
    int i = -1;
    // Table names are matched without regard to case. An unknown name leaves i at -1, but its
    // value is still consumed below, so the following pairs stay in step.
    for (int k = 0; k < paramCount && i < 0; ++k)
      if (strcasecmp(params[k].name, token) == 0) i = k;
    // The value token: an expression ("{...}") is not a value.
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '=' || *cursor == '(' || *cursor == ')') ++cursor;
    // In "RS={R1} BF=100" the braces are skipped, RS keeps its value and reading goes on at BF.
    // Without a closing brace the rest of the line is given up.
    if (*cursor == '{') {
      char* close = std::strchr(cursor, '}');
      cursor = close ? close + 1 : cursor + std::strlen(cursor);
      continue;
    }
    char* value = nextToken(&cursor);
    if (!value) break;
    if (i >= 0) params[i].value = parseValue(value);
  }
}

const char* device::readModel(const char* text) {
  // No line of the text is longer than the text, nor is a joined one: a
  // line as long as that is never cut (a cut value would read as another).
  const size_t room = std::max(kLineRoom, (text ? std::strlen(text) : 0) + 1);
  std::vector<char> lineBuffer(room), moreBuffer(room);
  char* line = lineBuffer.data();
  bool paramBlock = false;
  bool deviceLine = false;
  const char* pos = text;
  // Kept because the device line and the .MODEL line may both change polarity before the spec
  // object is told at the end.
  const int polarityBefore = polarity;
  if (specs) specs->beginTextRead();
  while ((pos = nextLine(pos, line, room)) != nullptr) {
    if (line[0] == '*') {
      if (startsWith(line + 1, "BEGINSPEC")) {
        if (specs) specs->beginSpecBlock();
        while ((pos = nextLine(pos, line, room)) != nullptr) {
          if (std::strncmp(line + 1, "ENDSPEC", 7) == 0) break;
          // A trailing "+" (a blank may follow it) continues the line on
          // the next one, from its third character on.
          size_t cut;
          // Repeats until a line has no trailing "+". "*A 1+" followed by "* 2" is cut to "*A 1"
          // and becomes "*A 12", as the first two characters of the second line are left out.
          while ((cut = continuationAt(line)) != 0 && pos) {
            line[cut] = '\0';
            char* more = moreBuffer.data();
            const char* after = nextLine(pos, more, room);
            // With no line left, the part read so far is still parsed, already without its "+";
            // pos is kept, and the loop around this one meets the end of the text itself.
            if (!after) break;
            pos = after;
            size_t have = std::strlen(line);
            size_t add = std::strlen(more) > 2 ? std::strlen(more) - 2 : 0;
            // Keeps the joined line and its terminator inside the buffer.
            if (have + add + 1 > room) add = room - 1 - have;
            std::memcpy(line + have, more + (std::strlen(more) > 2 ? 2 : std::strlen(more)), add);
            line[have + add] = '\0';
          }
          if (specs) specs->parseSpec(line);
        }
        // An unended block ends with the text.
        if (specs) specs->endSpecBlock();
        if (!pos) break;
      } else if (startsWith(line + 1, "BEGINPARAM")) {
        // From here on the values of .MODEL and "+" lines are passed over, so the block's values
        // stand.
        paramBlock = true;
        while ((pos = nextLine(pos, line, room)) != nullptr) {
          if (startsWith(line + 1, "ENDPARAM")) break;
          parseParam(line);
        }
        if (!pos) break;
      } else if (startsWith(line + 1, "BEGINTRACE")) {
        while ((pos = nextLine(pos, line, room)) != nullptr) {
          if (startsWith(line + 1, "ENDTRACE")) break;
          if (specs) specs->parseTrc(line);
        }
        if (!pos) break;
      } else if (startsWith(line + 1, "DEVICE=")) {
        parseDeviceLine(line);
        deviceLine = true;
      }
    } else if (line[0] == '+') {
      if (!paramBlock) parseValuePairs(line + 1);
    } else if (startsWith(line, ".MODEL")) {
      char* cursor = line + 6;
      char* modelName = nextToken(&cursor);
      if (!modelName) continue;
      // The name on the device line takes precedence over the model's own.
      if (!deviceLine) setName(modelName);
      char* type = nextToken(&cursor);
      if (!type) continue;
      // The IGBT's two types give their polarity as its device line does,
      // so a plain p-channel model stays p-channel when it is written back.
      if (!std::strcmp(type, "NPN") || !std::strcmp(type, "NJF") || !std::strcmp(type, "NMOS") ||
          !std::strcmp(type, "NIGBT"))
        polarity = 1;
      else if (!std::strcmp(type, "PNP") || !std::strcmp(type, "PJF") || !std::strcmp(type, "PMOS") ||
               !std::strcmp(type, "PIGBT"))
        polarity = -1;
      if (!paramBlock) parseValuePairs(cursor);
    } else if (startsWith(line, ".SUBCKT")) {
      std::string subName = wordAfter(line + 7);
      if (!deviceLine && !subName.empty()) setName(subName.c_str());
      int depth = 1;
      // The lines of the subcircuit are passed over, so a .MODEL line among them touches neither
      // the part's name nor its parameters.
      while (depth > 0 && (pos = nextLine(pos, line, room)) != nullptr) {
        if (startsWith(line, ".END")) --depth;
        else if (startsWith(line, ".SUBCKTS")) ++depth;
      }
      if (!pos) break;
    }
  }
  // Gives the spec object both polarities, the one before reading and the one the text led to, now
  // that all spec lines are in.
  if (specs) specs->polarityReadAs(polarityBefore, polarity);
  return pos;
}

namespace {
// Returns -2 when no line tells the kind and -1 when one does but its type is unknown. The first
// such line decides: in a text from writeModel that is the device line, which comes before .MODEL.
int detectKind(const char* text, detectedKindOptions* options, bool file) {
  detectedKindOptions found;
  char line[512];
  const char* pos = text;
  int kind = -2;
  while (kind == -2 && (pos = nextLine(pos, line, sizeof line)) != nullptr) {
    if (startsWith(line, ".MODEL ")) {
      char* cursor = line + 7;
      // A .MODEL line without a name or type settles nothing, and the search goes on with the next
      // line.
      if (!nextToken(&cursor)) continue;
      std::string type = wordAfter(cursor);
      size_t open = type.find('(');
      if (open != std::string::npos) type.resize(open);
      if (type.empty()) continue;
      found.modelFound = 1;
      found.modelType = type;
      // Types are compared whole here, unlike on the device line. Codes 12 to 19 lie beyond the
      // deviceKind values.
      static const struct { const char* type; int kind; } kTypes[] = {
          {"D", 1},        {"NPN", 2},   {"PNP", 2},  {"NJF", 3},      {"PJF", 3},   {"NMOS", 4},
          {"PMOS", 4},     {"CORE", 5},  {"NIGBT", 6}, {"PIGBT", 6},   {"GASFET", 12}, {"CAP", 13},
          {"IND", 14},     {"RES", 15},  {"VSWITCH", 16}, {"TRN", 17}, {"ISWITCH", 18}, {"LPNP", 19},
      };
      // Ends the search even for a type not in the table; the caller can still see it in
      // modelType.
      kind = -1;
      for (const auto& t : kTypes)
        if (type == t.type) kind = t.kind;
    } else if (startsWith(line, "*DEVICE=")) {
      std::string fields[4];
      int n = splitFields(line + 8, fields, 4);
      std::string type = n >= 2 ? fields[1] : std::string();
      auto is = [&](const char* word) { return type.compare(0, std::strlen(word), word) == 0; };
      if (is("OPAMP")) {
        kind = 7;
        // A missing or different input type counts as NPN, and a missing compensation field as
        // INT. "*DEVICE=U1,OPAMP,PJF,EXT" gives family 1, input type 5 and compensation 7;
        // "*DEVICE=U1,OPAMP" gives 0, 2 and 6.
        const std::string input = n >= 3 ? fields[2] : std::string();
        if (input.compare(0, 3, "PNP") == 0) { found.inputFamily = 0; found.inputType = 3; }
        else if (input.compare(0, 3, "NJF") == 0) { found.inputFamily = 1; found.inputType = 4; }
        else if (input.compare(0, 3, "PJF") == 0) { found.inputFamily = 1; found.inputType = 5; }
        else { found.inputFamily = 0; found.inputType = 2; }
        found.compensation = (n < 4 || fields[3].compare(0, 3, "INT") == 0) ? 6 : 7;
      } else if (is("VCOMP")) {
        kind = 8;
        // Missing fields count as NPN and GND, giving 0 and 2; "*DEVICE=U2,VCOMP,NPN,FLT" gives 0
        // and 3.
        found.outputType = (n < 3 || fields[2].compare(0, 3, "NPN") == 0) ? 0 : 1;
        found.reference = (n < 4 || fields[3].compare(0, 3, "GND") == 0) ? 2 : 3;
      } else if (is("VREG")) kind = 9;
      else if (file && is("VREF")) kind = 10;
      else if (is("NPN") || is("PNP")) kind = 2;
      else if (is("NJF") || is("PJF")) kind = 3;
      else if (is("NMOS") || is("PMOS")) kind = 4;
      else if (is("NIGBT") || is("PIGBT")) kind = 6;
      else if (is("CORE")) kind = 5;
      else if (is("D")) kind = 1;
      else kind = -1;
    }
  }
  // Written whatever the result, so a caller's earlier contents do not survive an unsuccessful
  // search; a null pointer means the details are not wanted.
  if (options) *options = found;
  return kind;
}
}  // namespace

// Differs from detectKindOfFile in one case: a VREF device line gives -1 here and 10 there.
int detectKindOfText(const char* text, detectedKindOptions* options) { return detectKind(text, options, false); }

int detectKindOfFile(const char* text, detectedKindOptions* options) { return detectKind(text, options, true); }
