// One symbol from one model of a model library, into a symbol index file.
#include "schematic/library/symbol_generator.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/pathname.h"
#include "schematic/modelfiles/model_library.h"
#include "schematic/modelfiles/symbol_index_file.h"
#include "schematic/modelfiles/symbol_templates.h"

namespace {

// Turns one model of a library into symbol text and stores that text in an index file.
// GenerateSymbol asks the library for the kind of the model: a positive kind gets its text from a
// template, while kind zero is a subcircuit whose definition is walked line by line.
// NextLogicalLine delivers joined statements, ParseSubcktHeader splits the first ".SUBCKT"
// statement into lists, and SubcircuitBoxSymbolText lays those lists out as a box with pins. The
// index is changed last, when there is text to store, so a run that finds none leaves it alone.
bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// strchr also finds the terminating null of its set, so '\0' is excluded by hand; otherwise the
// scanning loops in ParseSubcktHeader would run past the end of the line.
bool IsNameChar(char c) { return IsAsciiAlnum(c) || (c != '\0' && std::strchr("_/.$-+*%", c) != nullptr); }

// The colon has to be in this set because ParseSubcktHeader collects "OPTIONAL:", "PARAMS:" and
// "TEXT:" as ordinary words before it compares them.
bool IsTerminalChar(char c) { return IsAsciiAlnum(c) || (c != '\0' && std::strchr("_.=$:+-/()\\*%", c) != nullptr); }

bool EndsHeader(char c) { return c == '\0' || c == '\n' || c == '\r' || c == ';'; }

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Passes over blanks, line ends and whole "*" lines.
const char* SkipToStatement(const char* p) {
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (*p != '*') return p;
    while (*p && *p != '\n') ++p;
  }
}

// A word without '=' comes back whole, since find then yields npos and substr takes everything.
std::string NameBeforeEquals(const std::string& word) { return word.substr(0, word.find('=')); }

// The match is on any part of the name, so "AVCC1" counts as a supply. Names from
// ParseSubcktHeader are in upper case already; the other spellings matter for headers filled in
// some other way.
bool IsSupplyName(const std::string& name) {
  for (const char* s : {"VCC", "Vcc", "vcc", "PWR", "Pwr", "pwr", "VDD", "Vdd", "vdd"})
    if (name.find(s) != std::string::npos) return true;
  return false;
}

// One pin line "p <element> <x> <y> <placement> 100 <name> n <px> <py> <side>".
std::string PinLine(int element, int x, int y, const char* placement, const std::string& name, int px, int py,
                    char side) {
  // The fixed buffers hold just numbers and short codes. The name is joined on as a std::string,
  // so its length cannot cut the line short.
  char head[64];
  std::snprintf(head, sizeof head, "p %d %d %d %s 100 ", element, x, y, placement);
  char tail[48];
  std::snprintf(tail, sizeof tail, " n %d %d %c\n", px, py, side);
  return head + name + tail;
}

std::string PinNumberLine(int x, int y, const char* placement, int number) {
  char line[64];
  std::snprintf(line, sizeof line, "a 0 u 1 0 %d %d %s 100 PIN=%d\n", x, y, placement, number);
  return line;
}

}  // namespace

// The result is both the end of this statement and the start for the next call. It points at the
// terminating null after the last statement, which is still not null, so a caller handles that
// line before the following call returns null.
const char* NextLogicalLine(const char* text, std::string* line) {
  line->clear();
  if (!text) return nullptr;
  const char* p = SkipToStatement(text);
  if (!*p) return nullptr;
  for (;;) {
    while (!EndsHeader(*p)) line->push_back(*p++);
    while (*p && *p != '\n') ++p;
    if (*p == '\n') ++p;
    // Looking ahead with SkipToStatement lets blank and "*" lines stand between a statement and
    // its "+" line. For "A B", "* note", "+ C" the line becomes "A B", a blank, and then " C".
    const char* next = SkipToStatement(p);
    // Returns p rather than next; the next call passes over the same blanks again.
    if (*next != '+') return p;
    line->push_back(' ');
    p = next + 1;
  }
}

// Works as a small state machine: words are terminals until a keyword switches the list, after
// which NAME=VALUE pairs are expected. ".SUBCKT AMP IN+ IN- OUT PARAMS: GAIN=10" gives the
// terminals IN+, IN-, OUT and the parameter GAIN=10. Whatever was collected before an unreadable
// word is kept.
SubcktHeader ParseSubcktHeader(const char* headerLine) {
  SubcktHeader header;
  if (!headerLine || std::strlen(headerLine) < 8) return header;
  // Steps over the seven characters of ".SUBCKT" and the one after them. A shorter line was turned
  // away above, so this stays inside the string.
  const char* p = headerLine + 8;
  while (*p == ' ' || *p == '\t') ++p;
  while (IsNameChar(*p)) ++p;
  enum { kTerminals, kOptional, kParameters, kTexts } state = kTerminals;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (EndsHeader(*p)) break;
    if (state == kTerminals) {
      const char* start = p;
      while (IsTerminalChar(*p)) ++p;
      // A character that belongs to no word ends the header.
      if (p == start) break;
      const std::string word(start, p);
      if (strcasecmp(word.c_str(), "OPTIONAL:") == 0) {
        state = kOptional;
      } else if (strcasecmp(word.c_str(), "PARAMS:") == 0) {
        state = kParameters;
      } else if (strcasecmp(word.c_str(), "TEXT:") == 0) {
        state = kTexts;
      } else {
        header.terminals.push_back(Upper(word));
      }
      continue;
    }
    // NAME [blanks] = [blanks] VALUE; anything else ends the header.
    const char* start = p;
    while (!EndsHeader(*p) && *p != ' ' && *p != '\t' && *p != '=') ++p;
    const std::string name(start, p);
    while (*p == ' ' || *p == '\t') ++p;
    if (name.empty() || *p != '=') break;
    ++p;
    while (*p == ' ' || *p == '\t') ++p;
    const char* valueStart = p;
    while (!EndsHeader(*p) && *p != ' ' && *p != '\t') ++p;
    // "GAIN=" with nothing after it ends the header, and the pair is not stored.
    if (p == valueStart) break;
    const std::string word = Upper(name + "=" + std::string(valueStart, p));
    if (state == kOptional) {
      header.optionalTerminals.push_back(word);
    } else if (state == kParameters) {
      header.parameters.push_back(word);
    } else {
      header.texts.push_back(word);
    }
  }
  return header;
}

std::string SubcircuitBoxSymbolText(const char* modelName, const SubcktHeader& header) {
  const std::string model = modelName ? modelName : "";
  const int n = static_cast<int>(header.terminals.size());
  // The left side takes the extra pin of an odd count: five terminals give m = 3, so three pins on
  // the left and two on the right.
  const int m = (n + 1) / 2;
  int leftWidth = 35;
  int rightWidth = 35;
  for (int i = 0; i < n; ++i) {
    int& side = i < m ? leftWidth : rightWidth;
    // Each side needs 11 units per character of its longest name but at least 35, so names of up
    // to three characters (33) leave the minimum in place.
    const int needed = 11 * static_cast<int>(header.terminals[static_cast<std::size_t>(i)].size());
    if (needed > side) side = needed;
  }
  int w = leftWidth + rightWidth;
  // Rounds the width up to a multiple of 10, the pin spacing. A longest left name of four
  // characters gives 44 + 35 = 79, which becomes 80.
  if (w % 10) w += 10 - w % 10;
  // Leaves one step below the lowest pin: with m = 3 the pins lie at y = 10, 20 and 30, and t is
  // 40.
  const int t = 10 * m + 10;

  char line[160];
  std::string text = "*symbol " + model + "\n";
  std::snprintf(line, sizeof line, "d %d-connection subckt symbol\n@type p\n@attributes\n", n);
  text += line;
  text += "a 0 sp 9 0 10 -2 hln 100 REFDES=U?\n";
  std::snprintf(line, sizeof line, "a 0 sp 11 0 %d %d hrn 100 PART=", w - 10, t + 10);
  text += line + model + "\n";
  text += "a 0 sp 0 0 0 0 hln 100 MODEL=" + model + "\n";
  text += "a 0 sp 0 0 0 0 hln 100 TEMPLATE=X^@REFDES";
  // The template lists terminals first and optional terminals second, the same order in which the
  // pins are numbered below. Both orders must change together.
  for (const std::string& terminal : header.terminals) text += " %" + terminal;
  for (const std::string& optional : header.optionalTerminals) text += " %" + NameBeforeEquals(optional);
  text += " @MODEL\n@pins\n";

  const char* kErcB = "a 0 u 0 0 0 10 hln 100 ERC=b\n";
  const char* kFloatE = "a 0 u 0 0 0 10 hln 100 FLOAT=e\n";
  for (int i = 1; i <= m; ++i) {
    const int y = 10 * i;
    text += PinLine(2, 13, y + 2, "hln", header.terminals[static_cast<std::size_t>(i - 1)], 0, y, 'h');
    text += PinNumberLine(5, y - 2, "hrn", i);
    text += kErcB;
    text += kFloatE;
  }
  for (int j = m + 1; j <= n; ++j) {
    // The right side starts again at the top, so with m = 3 pin 4 lies at y = 10, level with pin
    // 1.
    const int y = 10 * (j - m);
    text += PinLine(2, w - 13, y + 2, "hrn", header.terminals[static_cast<std::size_t>(j - 1)], w, y, 'u');
    text += PinNumberLine(w - 5, y - 2, "hln", j);
    text += kErcB;
    text += kFloatE;
  }
  // Optional pins carry on the numbering after the last terminal. The two x positions advance
  // separately, so supply pins above leave no gaps among the pins below.
  int number = n;
  int topX = 20;
  int bottomX = 20;
  for (const std::string& optional : header.optionalTerminals) {
    const std::string name = NameBeforeEquals(optional);
    ++number;
    if (IsSupplyName(name)) {
      text += PinLine(16, topX - 2, -10, "vln", name, topX, -10, 'd');
      text += PinNumberLine(topX - 5, 0, "hln", number);
      topX += 10;
    } else {
      text += PinLine(16, bottomX - 2, t + 10, "dln", name, bottomX, t + 10, 'v');
      text += PinNumberLine(bottomX - 5, t + 10, "hln", number);
      bottomX += 10;
    }
    text += "a 0 u 0 0 0 10 hln 100 ERC=x\n";
  }
  std::snprintf(line, sizeof line, "@graphics %d %d 0 10 10\nr 0 10 0 %d %d\n", w, t, w - 10, t);
  text += line;
  return text;
}

int GenerateSymbol(const char* modelLibraryPath, const char* indexFilePath, const char* modelName) {
  modLib models(CPathName(modelLibraryPath ? modelLibraryPath : ""));
  if (!models.isValid()) return GENERATE_SYMBOL_MODEL_LIBRARY_FAILED;
  ptSymLib index(CPathName(indexFilePath ? indexFilePath : ""));
  if (index.GetState() == -1) return GENERATE_SYMBOL_INDEX_FILE_FAILED;

  const int kind = models.devCodeOf(modelName);
  if (kind < 0) return GENERATE_SYMBOL_NO_SUCH_MODEL;
  std::string text;
  if (kind >= 1) {
    // The template text is released with free, not delete, hence the explicit deleter. A null
    // result leaves text empty, and the function ends below without touching the index.
    std::unique_ptr<char, decltype(&std::free)> made(TemplateSymbolText(kind, modelName, modelName), &std::free);
    if (made) text = made.get();
  } else {
    std::unique_ptr<char, decltype(&std::free)> definition(models.getPart(modelName), &std::free);
    if (!definition) return GENERATE_SYMBOL_NO_SUCH_MODEL;
    std::string line;
    for (const char* p = NextLogicalLine(definition.get(), &line); p; p = NextLogicalLine(p, &line)) {
      // Upper case comes before the comparison, so ".subckt" is found too. The first match ends
      // the loop, and later definitions inside the same text are not looked at.
      line = Upper(line);
      const std::size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos) continue;
      line.erase(0, first);
      if (line[0] == '*') continue;
      if (line.rfind(".SUBCKT", 0) == 0) {
        text = SubcircuitBoxSymbolText(modelName, ParseSubcktHeader(line.c_str()));
        break;
      }
    }
  }
  if (text.empty()) return GENERATE_SYMBOL_DONE;
  if (index.Contains(modelName)) index.Remove(modelName);
  if (index.Add(modelName, nullptr, text.c_str()) != 0 || index.Save() != 0) return GENERATE_SYMBOL_INDEX_FILE_FAILED;
  return GENERATE_SYMBOL_DONE;
}
