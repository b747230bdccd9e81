// Macro definitions (see the header).
#include "zovad/definitions/macro_definitions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/definitions/definition_texts.h"
#include "zovad/expression/text_helpers.h"

namespace {

constexpr int kListLineRoom = 505;
constexpr int kListWidth = 508;

// Names are upper-cased before they are compared with these two tables, so an entry must be in
// capitals to match.
const char* const kReservedFunctions[] = {"ABS", "SGN", "M",     "P",    "R",    "IMG", "DB",  "G",   "EXP",
                                          "LOG", "LOG10", "PWR", "SQRT", "SIN", "COS", "TAN", "ATAN", "ARCTAN"};
const char* const kReservedExtra[] = {"V1", "V2", "VA1", "VA2", "VB1", "VB2", "VC1", "VC2", "VB",
                                      "VC", "VD", "VE",  "VG",  "VH",  "VL",  "VR",  "VS"};

std::string Upper(std::string s) {
  // The cast to unsigned char keeps toupper defined for characters above 127, which are negative
  // where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Character 26 counts as blank here, so a line that holds nothing else is ignored instead of being
// reported as a bad name. An empty line is blank too.
bool IsBlankLine(const std::string& line) {
  for (char c : line)
    if (!IsBlank(c) && c != 26) return false;
  return true;
}

// The format must take a string, an int and a string, in that order. Text beyond the buffer is cut
// off.
std::string Format(const char* format, const char* name, int line, const char* path) {
  char text[1200];
  std::snprintf(text, sizeof text, format, name, line, path);
  return text;
}

// Whether word occurs in text as a whole word, ignoring case.
bool HasWholeWord(const std::string& text, const std::string& word) {
  // An empty word would match at every position, so it is answered before the search.
  if (word.empty()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (strncasecmp(text.c_str() + i, word.c_str(), word.size()) != 0) continue;
    // A hit that touches a name character on either side is part of a longer word: x is not found
    // in "xy" but is found in "2*(x)". The search then goes on, because a later occurrence may
    // stand alone.
    const bool before = i > 0 && IsNameChar(text[i - 1]);
    const bool after = i + word.size() < text.size() && IsNameChar(text[i + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// Builds a record that is not yet in any list and belongs to the caller. The result is all or
// nothing: when any allocation fails, the partly filled record is freed and null is returned.
MacroDefinition* NewMacro(const std::string& name, const std::vector<std::string>& params, const std::string& body) {
  auto* m = static_cast<MacroDefinition*>(PlotAlloc(sizeof(MacroDefinition)));
  if (!m) return nullptr;
  m->name = PlotStrDup(name.c_str());
  m->definition = PlotStrDup(body.c_str());
  m->paramCount = static_cast<std::int32_t>(params.size());
  m->flag = 1;
  bool ok = m->name && m->definition;
  if (ok && !params.empty()) {
    m->paramNames = static_cast<char**>(PlotAlloc(sizeof(char*) * (params.size() + 1)));
    ok = m->paramNames != nullptr;
    // Stops at the first name that cannot be allocated, because ok is tested before each round.
    for (std::size_t i = 0; ok && i < params.size(); ++i) ok = (m->paramNames[i] = PlotStrDup(params[i].c_str())) != nullptr;
  }
  if (!ok) {
    MacroFree(m);
    return nullptr;
  }
  return m;
}

// The parse proper; the message is made by the caller from the code.
int Parse(int allowExisting, const std::string& line, std::string* name, std::vector<std::string>* params,
          std::string* body, std::string* unused) {
  // The index i moves through the line once: name, optional parameter list, "=", body. The checks
  // run in a fixed order, so a line with several errors gets the code of the first check that
  // fails.
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  const std::size_t nameStart = i;
  while (i < line.size() && IsNameChar(line[i])) ++i;
  *name = line.substr(nameStart, i - nameStart);
  if (name->empty()) return kMacroNameSyntax;
  if (static_cast<int>(name->size()) > kMacroMaxLength) return kMacroTooLong;
  // The duplicate test comes before the reserved-name test and is skipped for callers that mean to
  // replace an existing macro.
  if (!allowExisting && MacroFind(name->c_str())) return kMacroDuplicate;
  if (MacroNameReserved(name->c_str())) return kMacroIllegalName;
  // A ")" without its "(" anywhere in the line is a mismatch, whatever else.
  int depth = 0;
  // The scan stops at ";" because the rest of the line is a comment. An unclosed "(" passes here
  // and is caught later, either in the parameter list or by the balance count of the body.
  for (std::size_t k = i; k < line.size() && line[k] != ';'; ++k) {
    if (line[k] == '(') ++depth;
    if (line[k] == ')' && --depth < 0) return kMacroMismatched;
  }
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '(') {
    // The parameter list, up to its closing ")" before "=" or the end.
    std::size_t close = i + 1;
    // Depth starts at 1 for the "(" at i, so nested parentheses inside a parameter do not end the
    // list.
    depth = 1;
    for (; close < line.size(); ++close) {
      // A list must be closed before "=" or ";", so "A(x = 1" leaves the loop on "=" and is a
      // parameter syntax error.
      if (line[close] == '=' || line[close] == ';') break;
      if (line[close] == '(') ++depth;
      if (line[close] == ')' && --depth == 0) break;
    }
    if (close >= line.size() || line[close] != ')') return kMacroParameterSyntax;
    const std::string list = line.substr(i + 1, close - i - 1);
    // "A() = 1" is accepted as a macro without parameters, since an empty or blank list adds none.
    if (!IsBlankLine(list)) {
      std::string current;
      depth = 0;
      // Runs one step past the end and supplies a comma there, so the last parameter is stored by
      // the same branch as the others. "a, b" gives a and b, while "a,,b" and "a," each meet a
      // comma with nothing collected and give kMacroMissingArgument.
      for (std::size_t k = 0; k <= list.size(); ++k) {
        const char c = k < list.size() ? list[k] : ',';
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // Commas inside nested parentheses belong to the parameter and do not split it.
        if (c == ',' && depth == 0) {
          if (current.empty()) return kMacroMissingArgument;
          params->push_back(current);
          current.clear();
        } else if (!IsBlank(c)) {
          current += c;
        }
      }
    }
    i = close + 1;
    while (i < line.size() && IsBlank(line[i])) ++i;
  } else if (line.find('=', i) == std::string::npos && line.find('(', i) == std::string::npos) {
    // Neither "=" nor "(" follows the name, as in "A B", so this is not taken as a definition cut
    // short.
    return kMacroNameSyntax;
  }
  // The name, with or without a list, is well formed but nothing follows it, as in "A(x)" or "A(x)
  // ; note".
  if (i >= line.size() || line[i] == ';') return kMacroIncompleteLine;
  // Something other than "=" stands here. "A B = 1" has no parameters and no "(", so the name is
  // blamed; "A(x) y = 1" has a parameter, so the list is blamed.
  if (line[i] != '=') return params->empty() && line.find('(', i) == std::string::npos ? kMacroNameSyntax
                                                                                         : kMacroParameterSyntax;
  ++i;
  while (i < line.size() && IsBlank(line[i])) ++i;
  // The body ends at the first ";", and trailing blanks are then removed so that they do not count
  // towards the length.
  std::size_t end = line.find(';', i);
  if (end == std::string::npos) end = line.size();
  *body = line.substr(i, end - i);
  while (!body->empty() && IsBlank(body->back())) body->pop_back();
  if (body->empty()) return kMacroNoDefinition;
  depth = 0;
  for (char c : *body) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
  }
  // A surplus ")" was already refused above, so a nonzero depth here means an unclosed "(", as in
  // "A = (b+c".
  if (depth != 0) return kMacroNoDefinition;
  std::size_t length = name->size() + body->size();
  // Each parameter after the first adds 2 for its ", " separator. Name A, parameters x and yy and
  // a body of 10 characters count 1 + 10 + 1 + (2 + 2) = 16. Definitions that reach 496 by this
  // count are refused.
  for (std::size_t k = 0; k < params->size(); ++k) length += (*params)[k].size() + (k ? 2 : 0);
  if (length >= static_cast<std::size_t>(kMacroMaxLength - 4)) return kMacroTooLong;
  for (const std::string& p : *params) {
    // The first unused parameter ends the check, so one warning names one parameter even if
    // several are unused. The macro is still made.
    if (!HasWholeWord(*body, p)) {
      *unused = p;
      return kMacroMadeWithWarning;
    }
  }
  return kMacroMade;
}

// Gives the text for a definition file's reader, with line and path. kMacroMade and kMacroIgnored
// fall to the default and give an empty string, which ReadMacroSection takes as nothing to show.
std::string FileMessage(int code, const std::string& name, const std::string& unused, int line, const char* path) {
  switch (code) {
    case kMacroMadeWithWarning: {
      char text[1400];
      std::snprintf(text, sizeof text, deftext::kMacroUnusedArgument, unused.c_str(), name.c_str(), line, path);
      return text;
    }
    case kMacroNoMemory: {
      char text[1200];
      // This text takes the path first and then the number of lines before the current one, unlike
      // the formats that go through Format.
      std::snprintf(text, sizeof text, deftext::kMacroNoMemory, path, line - 1);
      return text;
    }
    case kMacroMissingArgument: return Format(deftext::kMacroMissingArgument, name.c_str(), line, path);
    case kMacroIncompleteLine: return Format(deftext::kMacroIncompleteLine, name.c_str(), line, path);
    case kMacroNoDefinition: return Format(deftext::kMacroNoDefinition, name.c_str(), line, path);
    case kMacroParameterSyntax:
    case kMacroNameSyntax: return Format(deftext::kMacroSyntaxError, name.c_str(), line, path);
    case kMacroDuplicate: return Format(deftext::kMacroDuplicate, name.c_str(), line, path);
    case kMacroIllegalName: return Format(deftext::kMacroIllegalName, name.c_str(), line, path);
    case kMacroTooLong: {
      char text[1200];
      // The limit itself is printed here in place of the name.
      std::snprintf(text, sizeof text, deftext::kMacroTooLong, kMacroMaxLength, line, path);
      return text;
    }
    case kMacroMismatched: return Format(deftext::kMacroMismatched, name.c_str(), line, path);
    default: return "";
  }
}

// The dialog's text of a code (modify: the Modify column); null for none.
const char* DialogMessage(int code, bool modify) {
  switch (code) {
    case kMacroMadeWithWarning: return modify ? deftext::kModifyUnused : deftext::kAddUnused;
    case kMacroNoMemory: return deftext::kDialogNoMemory;
    case kMacroMissingArgument: return deftext::kDialogMissingArgument;
    case kMacroIncompleteLine: return deftext::kDialogIncompleteLine;
    case kMacroNoDefinition: return deftext::kDialogNoDefinition;
    case kMacroParameterSyntax:
    case kMacroNameSyntax: return deftext::kDialogSyntaxError;
    // ModifyMacro parses with allowExisting set, so Parse cannot return this code to it and no
    // text is needed in that column.
    case kMacroDuplicate: return modify ? nullptr : deftext::kDialogExistingName;
    case kMacroIllegalName: return modify ? nullptr : deftext::kDialogIllegalName;
    case kMacroTooLong: return modify ? deftext::kModifyTooLong : deftext::kAddTooLong;
    case kMacroMismatched: return deftext::kDialogMismatched;
    default: return nullptr;
  }
}

void Show(const std::string& text) {
  // Without a host there is nowhere to show a box and the text is dropped.
  if (PlotHost* host = GetPlotHost()) host->MessageBoxInfo("Zovad", text.c_str(), nullptr);
}

// Unlinks macro from the current context's list (not freed).
void Unlink(MacroDefinition* macro) {
  ViewerContext* c = g_viewerContextSlot;
  if (!c) return;
  // Walking the links instead of the records lets the head of the list be removed in the same way
  // as any other entry. A macro that is not in the list leaves everything unchanged.
  for (MacroDefinition** link = &c->macros; *link; link = &(*link)->next) {
    if (*link == macro) {
      *link = macro->next;
      // The detached record must not keep a pointer into the list it has left.
      macro->next = nullptr;
      return;
    }
  }
}

}  // namespace

// Two tables are searched first, then a pattern is tried. "dvm" becomes "DVM": D is skipped, V is
// accepted, and the rest "M" is in the suffix list, so it is reserved. "VX" leaves "X", which is
// not, so it is free. A null or empty name is not reserved.
int MacroNameReserved(const char* name) {
  const std::string n = Upper(name ? name : "");
  for (const char* f : kReservedFunctions)
    if (n == f) return 1;
  for (const char* f : kReservedExtra)
    if (n == f) return 1;
  // (empty, D or S) then V or I then (empty, M, P, R, IMG, DB or G).
  std::size_t i = 0;
  if (i < n.size() && (n[i] == 'D' || n[i] == 'S')) ++i;
  if (i >= n.size() || (n[i] != 'V' && n[i] != 'I')) return 0;
  const std::string rest = n.substr(i + 1);
  // The empty suffix is what reserves the bare names V, I, DV, DI, SV and SI.
  for (const char* s : {"", "M", "P", "R", "IMG", "DB", "G"})
    if (rest == s) return 1;
  return 0;
}

// Skips and collects characters by the same tests as Parse, so both see the same name in the same
// text. Null gives an empty name.
std::string MacroDefName(const char* text) {
  std::string name;
  const char* p = text ? text : "";
  while (IsBlank(*p)) ++p;
  while (IsNameChar(*p)) name += *p++;
  return name;
}

// Returns a record the list still owns. The name must not be null, since it goes straight to
// strcasecmp; without a current context the answer is null.
MacroDefinition* MacroFind(const char* name) {
  const ViewerContext* c = g_viewerContextSlot;
  for (MacroDefinition* m = c ? c->macros : nullptr; m; m = m->next)
    if (strcasecmp(m->name, name) == 0) return m;
  return nullptr;
}

// Relies on the list being sorted already: it passes every smaller name, so an equal one can only
// be at the place where it stops. With no context or no macro it links nothing and answers 0 as
// well.
int MacroInsertSorted(MacroDefinition* macro) {
  ViewerContext* c = g_viewerContextSlot;
  if (!c || !macro) return 0;
  MacroDefinition** link = &c->macros;
  while (*link && strcasecmp((*link)->name, macro->name) < 0) link = &(*link)->next;
  if (*link && strcasecmp((*link)->name, macro->name) == 0) {
    MacroDefinition* old = *link;
    // The new record takes over the old one's successor before the old one is freed. Pointers to
    // the old record held elsewhere are invalid after this.
    macro->next = old->next;
    *link = macro;
    MacroFree(old);
    return 1;
  }
  macro->next = *link;
  *link = macro;
  return 0;
}

int ParseMacroDef(int allowExisting, const char* path, int lineNumber, const char* text, std::string* messageOut,
                  MacroDefinition** macroOut) {
  // Both outputs are reset first, so an ignored or refused line cannot leave a result from an
  // earlier call in them.
  if (macroOut) *macroOut = nullptr;
  if (messageOut) messageOut->clear();
  std::string line = text ? text : "";
  const std::size_t stop = line.find_first_of("\r\n");
  if (stop != std::string::npos) line.resize(stop);
  // A comment mark counts only in the first column. With a blank before it the line goes to Parse,
  // which finds no name and reports a syntax error.
  if (line.empty() || line[0] == '*' || line[0] == ';' || IsBlankLine(line)) return kMacroIgnored;
  std::string name, body, unused;
  std::vector<std::string> params;
  int code = Parse(allowExisting, line, &name, &params, &body, &unused);
  if (code == kMacroMade || code == kMacroMadeWithWarning) {
    MacroDefinition* made = NewMacro(name, params, body);
    // Running out of memory replaces both success codes, so kMacroMade and kMacroMadeWithWarning
    // imply that a record was built.
    if (!made) code = kMacroNoMemory;
    if (macroOut) *macroOut = made;
    else MacroFree(made);
  }
  if (messageOut) *messageOut = FileMessage(code, name, unused, lineNumber, path ? path : "");
  return code;
}

// Each line is parsed with replacement allowed, so when the section defines a name twice the later
// definition remains. A faulty line is reported and skipped, and reading goes on.
int ReadMacroSection(std::FILE* file, const char* path, int* lineCounter, int* replacedCount) {
  std::string line;
  for (;;) {
    // The position before each line is kept so that the next section's tag can be given back. That
    // line is not counted.
    const long start = std::ftell(file);
    if (!ReadWholeLine(file, &line)) return 0;
    if (!line.empty() && line[0] == '[') {
      std::fseek(file, start, SEEK_SET);
      return 0;
    }
    const int number = lineCounter ? ++*lineCounter : 0;
    // An overlong line is reported and skipped without being parsed, but it has been counted, so
    // later messages still name the right line.
    if (static_cast<int>(line.size()) >= kMacroLineLimit) {
      char text[1200];
      std::snprintf(text, sizeof text, deftext::kMacroLineTooLong, number, path ? path : "");
      Show(text);
      continue;
    }
    std::string message;
    MacroDefinition* macro = nullptr;
    const int code = ParseMacroDef(1, path, number, line.c_str(), &message, &macro);
    if (code == kMacroNoMemory) {
      // The file is closed here, so after -1 the caller must neither use nor close it.
      std::fclose(file);
      Show(message);
      return -1;
    }
    if (!message.empty()) Show(message);
    // The insertion stands before the test of replacedCount, so the macro is linked even when no
    // count is wanted.
    if (macro && MacroInsertSorted(macro) && replacedCount) ++*replacedCount;
  }
}

int AddMacro(const char* text, const char* path) {
  std::string message;
  MacroDefinition* macro = nullptr;
  // Replacement is not allowed here: a name already in the list gives kMacroDuplicate and no
  // record, and both list and file stay as they are.
  const int code = ParseMacroDef(0, path, 1, text, &message, &macro);
  if (const char* shown = DialogMessage(code, false)) Show(shown);
  if (!macro) return code;
  MacroInsertSorted(macro);
  if (path && *path) UpdatePrbFile(path, kPrbMacros, text, kPrbSave);
  return code;
}

int ModifyMacro(MacroDefinition** record, const char* text, const char* path) {
  std::string message;
  MacroDefinition* macro = nullptr;
  // Parsing comes before any change, so a refused text leaves the old macro, the list and the file
  // untouched.
  const int code = ParseMacroDef(1, path, 1, text, &message, &macro);
  if (const char* shown = DialogMessage(code, true)) Show(shown);
  if (!macro) return code;
  MacroDefinition* old = record ? *record : nullptr;
  // With an unchanged name, ignoring case, the old record is left for MacroInsertSorted to replace
  // and free. Freeing it here as well would free it twice.
  if (old && strcasecmp(old->name, macro->name) != 0) {
    // Renamed: the old name leaves the list and the file.
    if (path && *path) UpdatePrbFile(path, kPrbMacros, old->name, kPrbDelete);
    Unlink(old);
    MacroFree(old);
  }
  MacroInsertSorted(macro);  // frees an old record of the same name
  if (path && *path) UpdatePrbFile(path, kPrbMacros, text, kPrbSave);
  // The record that the caller pointed to has been freed by now, so its pointer has to move to the
  // new one.
  if (record) *record = macro;
  return code;
}

int DeleteMacro(MacroDefinition** record, const char* path) {
  if (!record || !*record) return -1;
  MacroDefinition* old = *record;
  // The file is updated first because it needs the old name, which is gone once the record is
  // freed. The macro leaves the list whatever the file's result; without a path the result is 1.
  const int result = path && *path ? UpdatePrbFile(path, kPrbMacros, old->name, kPrbDelete) : 1;
  Unlink(old);
  MacroFree(old);
  *record = nullptr;
  return result;
}

std::vector<std::string> ListMacros(int* countOut, int* rowsInOut, int windowTextRows) {
  std::vector<std::string> lines;
  const ViewerContext* c = g_viewerContextSlot;
  std::size_t longest = 0;
  for (const MacroDefinition* m = c ? c->macros : nullptr; m; m = m->next) {
    std::string line = m->name;
    if (m->paramCount > 0) {
      line += "(";
      for (int i = 0; i < m->paramCount; ++i) line += std::string(i ? ", " : "") + m->paramNames[i];
      line += ") = ";
    } else {
      line += " = ";
    }
    line += m->definition ? m->definition : "";
    // A line of 600 characters becomes its first 502 and "...", 505 in all.
    if (line.size() > static_cast<std::size_t>(kListLineRoom)) line = line.substr(0, kListLineRoom - 3) + "...";
    longest = std::max(longest, line.size());
    lines.push_back(line);
  }
  const int count = static_cast<int>(lines.size());
  if (countOut) *countOut = count;
  if (rowsInOut) {
    // Adding 4 separates the columns and also keeps the divisor above zero for an empty list. With
    // a longest line of 20 there are 508 / 24 = 21 columns; with 505 the division gives 0 and is
    // raised to 1.
    const int columns = std::max(1, kListWidth / static_cast<int>(longest + 4));
    // Rounds up: 50 macros in 21 columns need (50 + 20) / 21 = 3 rows, and 2 more make 5.
    int rows = (count + columns - 1) / columns + 2;
    // The cap is applied before the comparison with the caller's value, so a larger earlier
    // suggestion still wins.
    if (windowTextRows > 0) rows = std::min(rows, windowTextRows - 5);
    *rowsInOut = std::max(rows, *rowsInOut);
  }
  return lines;
}

void FreeMacros() {
  ViewerContext* c = g_viewerContextSlot;
  if (c) MacrosFreeAll(c);
}
