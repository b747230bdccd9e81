// The add-trace dialog, its lists and its replay.
#include "zovad/dialogs/add_trace_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/textops.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/wait_pointer.h"
#include "zovad/context/viewer_context.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Texts of trace_dialogs.kres.
constexpr unsigned kTextBuildingList = 5460;   // "Building node name list"
constexpr unsigned kTextFullList = 5461;       // "Full List"
constexpr unsigned kTextPartialList = 5462;    // "Partial List - "
constexpr unsigned kTextVariablesListed = 5463;  // "%d variable%s listed"
constexpr unsigned kTextCategoryFirst = 5464;  // the four category names, 5464..5467
constexpr unsigned kTextConvertedTooLong = 5468;

// CategoryEntries returns these in the order written here, without sorting them.
constexpr const char* kDigitalEntries[] = {"+", "-", "*", "/", "~", "&", "|", "^",
                                           "{}", "()", "'0", "'1", "'F", "'R", "'X", "'Z"};

// Kept for the program's run: the name filter and the category line chosen last.
std::string g_filterPattern = "*";
// This is a line of the category box, not a category code, so the same number can mean another
// category when the available ones change.
int g_lastCategoryLine = 0;
// One record serves every instance of the dialog, which lets a new one take up the place of the
// last.
DlgPosition g_place;

// Returns a string by value, so Text(id).c_str() is good only within the statement that calls it.
std::string Text(unsigned id) { return GetErrorText(id); }

int Upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }

// The character's place in the natural order: letters without case, '$'
// after every letter.
int OrderOf(char c) {
  // 0x100 lies above every value an unsigned char can give, which puts '$' last.
  if (c == '$') return 0x100;
  return std::tolower(static_cast<unsigned char>(c));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An empty prefix matches every name, so an empty search text stops at the place where the search
// starts.
bool StartsNoCase(const std::string& name, const std::string& prefix) {
  if (prefix.size() > name.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && StartsNoCase(a, b);
}

// The index and each pointer are checked on the way, so a window without a valid current plot
// simply counts as not in performance analysis.
bool CurrentPlotInPerformance() {
  const PlotWindowData* data = CurrentPlotData();
  if (!data || data->currentPlot < 0 || data->currentPlot >= data->plotCount) return false;
  const Plot* plot = data->plots[data->currentPlot];
  return plot && plot->xAxis && plot->xAxis->performance;
}

bool DataHasAnalog(const DUzavuZer* doc) {
  if (!doc) return false;
  // A section needs more than one analog entry to count. ListOutputNames uses the same limit, so
  // the category and the variable list agree.
  for (const DataSection* s : doc->sections)
    if (s->analogNames.size() > 1) return true;
  return false;
}

bool DataHasDigital(const DUzavuZer* doc) { return doc && !doc->digitalTable.empty(); }

// Whether a word names a digital signal of the document (a main name or an
// alias), compared without case.
bool NamesDigitalSignal(const std::string& word) {
  const DUzavuZer* doc = CurrentDocument();
  if (!doc || word.empty()) return false;
  for (const DigitalVariable& v : doc->digitalTable) {
    if (!v.names) continue;
    for (const std::string& n : *v.names)
      if (EqualNoCase(n, word)) return true;
  }
  return false;
}

// One word of a received expression converted.
std::string ConvertWord(const std::string& word) {
  // A word with any of these characters is already a call, a list or a digital expression, and is
  // left alone: "V(OUT)" stays "V(OUT)".
  if (word.find_first_of(",(){}|&~^") != std::string::npos) return word;
  const std::size_t at = word.find('@');
  const std::size_t semi = word.find(';');
  // The name proper ends at "@" or, when there is none, at ";".
  const std::size_t head = at != std::string::npos ? at : semi;
  // The part before the mark is tried first and then the whole word, so a signal whose own name
  // contains "@" or ";" is recognised too.
  const bool digital = (head != std::string::npos && NamesDigitalSignal(word.substr(0, head))) ||
                       NamesDigitalSignal(word);
  if (digital) {
    std::string kept = word;
    // Everything from ";" on is overwritten with blanks, so the word keeps its length: "D1;ab"
    // becomes "D1" and three blanks.
    if (semi != std::string::npos) std::fill(kept.begin() + static_cast<std::ptrdiff_t>(semi), kept.end(), ' ');
    return kept;
  }
  const std::size_t suffix = word.find_first_of("@;");
  // A word that is not digital is taken as a node and wrapped as a voltage. "OUT" becomes
  // "V(OUT)", and "OUT@2" becomes "V(OUT)@2" with the suffix outside the parentheses.
  if (suffix == std::string::npos) return "V(" + word + ")";
  return "V(" + word.substr(0, suffix) + ")" + word.substr(suffix);
}

}  // namespace

// --- names -------------------------------------------------------------------------------

int OutputNameKinds(const std::string& name) {
  // Classifies by spelling alone, and the bits can combine: "V(X1.OUT)" is a voltage by its first
  // letter and subcircuit-internal because a "." follows "(X". A name that fits no pattern gives
  // 0.
  int kinds = 0;
  // The position of "(" tells how many letters precede it, so "V(", "VM(" and "VDB(" are all
  // voltages. The size test makes short names safe to ask about.
  const auto paren = [&](std::size_t i) { return name.size() > i && name[i] == '('; };
  const char first = name.empty() ? '\0' : static_cast<char>(Upper(name[0]));
  if (first == 'V' && (paren(1) || paren(2) || paren(3))) kinds |= kTraceKindVoltages;
  if (first == 'I' && (paren(1) || paren(2))) kinds |= kTraceKindCurrents;
  if (first == 'N' && (paren(3) || paren(4))) kinds |= kTraceKindNoise;
  // Subcircuit-internal: "X..." or "(X" with a '.' after that point.
  std::size_t from = std::string::npos;
  if (first == 'X') {
    from = 0;
  } else {
    // Writing the bound as i + 1 < size avoids an unsigned underflow for an empty name.
    for (std::size_t i = 0; i + 1 < name.size(); ++i)
      if (name[i] == '(' && Upper(name[i + 1]) == 'X') {
        from = i;
        break;
      }
  }
  if (from != std::string::npos && name.find('.', from) != std::string::npos) kinds |= kTraceKindSubcircuit;
  return kinds;
}

// Collects names in document order with repeats between sections left in; GatherVariables sorts
// them and merges the repeats.
std::vector<std::string> ListOutputNames(int flags) {
  std::vector<std::string> names;
  const DUzavuZer* doc = CurrentDocument();
  if (!doc) return names;
  // These are the kinds the user has switched off. A name is dropped when any of its kinds is
  // among them, so "V(X1.OUT)" needs both the voltage and the subcircuit bit, while a name of no
  // kind passes.
  const int left = (kTraceKindVoltages | kTraceKindCurrents | kTraceKindNoise | kTraceKindSubcircuit) & ~flags;
  const auto take = [&](const VariableNames& list) {
    // The first name of each variable is its main name and the rest are aliases. An empty list
    // gives a count of 0.
    const std::size_t count = (flags & kTraceKindAliases) ? list.size() : std::min<std::size_t>(1, list.size());
    for (std::size_t i = 0; i < count; ++i)
      if (!(OutputNameKinds(list[i]) & left)) names.push_back(list[i]);
  };
  for (const DataSection* s : doc->sections) {
    if ((flags & kTraceKindAnalog) && s->analogNames.size() > 1)
      for (const VariableNames& list : s->analogNames) take(list);
    if (flags & kTraceKindDigital)
      for (const VariableNames& list : s->digitalNames) take(list);
  }
  return names;
}

// Reduces a list entry to what is typed into an expression, with its argument places left open:
// "LIM(x,lo,hi) = body" becomes "LIM(,,)". Entries without parentheses, such as "+" or "{}", come
// back unchanged.
std::string TraceFunctionForm(const char* name) {
  std::string text = name ? name : "";
  const std::size_t equals = text.find('=');
  // For a macro, everything from "=" on is its definition, which must not be inserted. "TWO = 2"
  // gives "TWO" once the trailing blanks are removed.
  if (equals != std::string::npos) {
    text.erase(equals);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  }
  const std::size_t open = text.find('(');
  if (open == std::string::npos) return text;
  std::string form = text.substr(0, open + 1);
  // Keeps the commas and the first ")" and ignores the rest, so argument names do not reach the
  // expression.
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == ',') form += ',';
    if (text[i] == ')') {
      form += ')';
      break;
    }
  }
  return form;
}

// Orders names as a reader expects, with N2 before N10. A result of 0 does not mean equal text:
// "n1", "N1" and "N01" all compare as the same.
int NaturalCompare(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Runs of digits by value: leading zeros skipped, then the longer run
      // is the larger number, else the first differing digit decides.
      std::size_t ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      // Zeros are skipped only while another digit follows, so "0" and "000" both keep one digit
      // and compare equal.
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Comparing lengths and then digits avoids converting to a number, so a run of any length
      // cannot overflow. For 9 and 10 the lengths 1 and 2 decide.
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      for (std::size_t k = 0; k < ei - si; ++k)
        if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    const int ca = OrderOf(a[i]), cb = OrderOf(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // One name is used up first and counts as the smaller: "N1" comes before "N1A".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Splits the text at blanks, tabs and "!" and converts each word with ConvertWord, keeping the
// separators as they are: "OUT V(1)" becomes "V(OUT) V(1)". On false, *out is not touched.
bool ConvertReceivedExpression(const char* text, std::string* out) {
  std::string result;
  std::string word;
  bool quoted = false;
  const auto flush = [&]() {
    if (!word.empty()) result += ConvertWord(word);
    word.clear();
  };
  for (const char* p = text ? text : ""; *p; ++p) {
    // The quote itself stays part of the word, and separators inside quotes do not split it.
    if (*p == '"') quoted = !quoted;
    if (!quoted && (*p == ' ' || *p == '\t' || *p == '!')) {
      flush();
      result += *p;
      continue;
    }
    word += *p;
  }
  // The last word has no separator after it, so it is converted here.
  flush();
  // The buffer must also hold the closing zero, so a text of exactly kTraceExpressionRoom
  // characters is already too long.
  if (result.size() >= static_cast<std::size_t>(kTraceExpressionRoom)) return false;
  *out = result;
  return true;
}

// Works on plain strings, without the window. The selection from start to end is replaced by text,
// and the caret is put where the next entry is most likely wanted, so that a function's arguments
// can be filled one after another.
TraceInsertion TraceInsertText(const std::string& expression, int start, int end, const std::string& text,
                               bool fromFunctions, bool previousWasVariable) {
  TraceInsertion r;
  r.expression = expression;
  const int length = static_cast<int>(expression.size());
  // Offsets outside the expression are brought into range, and end is never before start, which
  // keeps the substr calls below valid.
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  std::string piece = text;
  // The first entry of an empty expression counts as not at the end, so it gets no leading blank.
  const bool atEnd = end == length && length > 0;
  // A blank separates the new text from what stands before it. Text that begins with "@" is a
  // suffix and must touch the name at the end of the expression. Two variables in a row are
  // separated in the middle of an expression too.
  if ((atEnd && (piece.empty() || piece[0] != '@')) || (previousWasVariable && !fromFunctions)) piece = " " + piece;
  if (length + static_cast<int>(piece.size()) >= kTraceExpressionRoom) {
    // The text does not fit: the result keeps the old expression and returns before made is set.
    r.caret = end;
    return r;
  }
  r.made = true;
  r.expression = expression.substr(0, static_cast<std::size_t>(start)) + piece +
                 expression.substr(static_cast<std::size_t>(end));
  const std::size_t after = static_cast<std::size_t>(start) + piece.size();
  r.caret = static_cast<int>(after);
  const std::string& e = r.expression;
  if (fromFunctions) {
    const char mark = piece.find('{') != std::string::npos ? '{' : '(';
    // The caret goes just inside the first bracket of the inserted piece: "MAX(,)" put into an
    // empty expression gives caret 4. A bracket at or beyond after belongs to older text and is
    // not used.
    const std::size_t at = e.find(mark, static_cast<std::size_t>(start));
    if (at != std::string::npos && at < after) r.caret = static_cast<int>(at + 1);
  } else {
    const std::size_t close = e.find(')', after);
    const std::size_t comma = e.find(',', after);
    // The next argument place comes first. With "MAX(,)" and the caret at 4, inserting "V(1)"
    // gives "MAX(V(1),)" and after is 8; the comma at 8 comes before the ")" at 9, so the caret
    // becomes 9.
    if (comma != std::string::npos && (close == std::string::npos || comma < close)) {
      r.caret = static_cast<int>(comma + 1);
    } else if (close != std::string::npos) {
      const std::size_t open = e.find('(', after);
      // With no comma left the argument list is full, so the caret steps over its ")". Continuing
      // the example, " V(2)" gives "MAX(V(1), V(2))" and caret 15. If a "(" opens before that ")",
      // the ")" closes another group and the caret stays after the inserted text.
      if (open == std::string::npos || open > close) r.caret = static_cast<int>(close + 1);
    }
  }
  return r;
}

// --- the dialog -----------------------------------------------------------------------------

CAddTraceDlg::CAddTraceDlg(int* kindFilter, int disabled, const char* initial, const char* title)
    : CCmdDialog(0), m_kindFilter(kindFilter), m_disabled(disabled), m_title(title ? title : "") {
  SetTemplate("DLGADDTR");
  m_helpId = 49164;
  std::snprintf(expression, sizeof expression, "%s", initial ? initial : "");
}

CAddTraceDlg::~CAddTraceDlg() = default;

DlgPosition* CAddTraceDlg::GetPositionRecord() { return &g_place; }

// The caller can force performance mode with treatAsPerformance; otherwise the current plot
// decides.
bool CAddTraceDlg::InPerformance() const { return treatAsPerformance || CurrentPlotInPerformance(); }

// The buffer must hold kTraceExpressionRoom characters. Apart from copying, the call logs the
// expression and the button's word on two lines, which is the order Replay reads them in. A null
// buffer returns before anything is logged.
char* CAddTraceDlg::GetExpression(char* buffer) {
  if (!buffer) return buffer;
  std::snprintf(buffer, kTraceExpressionRoom, "%s", expression);
  const char* word = CmdButtonWord(m_result);
  CommandLogPrintf("%s\n%s\n", expression, word ? word : "");
  return buffer;
}

// Takes the dialog's answers from the command input: at most one expression line, then a line with
// a button's word that ends the loop and sets m_result.
void CAddTraceDlg::Replay() {
  char line[kCommandLineRoom];
  bool read = false;
  while (ReadArgumentLine(line, sizeof line)) {
    char word[kCommandLineRoom];
    // The button lookup works on a copy, so line is still as read when it is used as the
    // expression or in the out-of-sync report.
    std::snprintf(word, sizeof word, "%s", line);
    const int code = CmdButtonCode(word);
    if (code == IDOK || code == IDCANCEL) {
      m_result = code;
      return;
    }
    // A second line that is not a button means that the input no longer matches this dialog.
    if (read) {
      CmdDialogOutOfSync(line);
      return;
    }
    // Set before the conversion, so an expression that is refused still counts as the one allowed.
    read = true;
    if (PlayingReceivedText()) {
      std::string converted;
      if (!ConvertReceivedExpression(line, &converted)) {
        // The converted text would not fit: refused, the expression kept.
        Host().MessageBoxWarning(Text(kTextConvertedTooLong).c_str(), nullptr);
        continue;
      }
      std::snprintf(expression, sizeof expression, "%s", converted.c_str());
    } else {
      std::snprintf(expression, sizeof expression, "%s", line);
    }
  }
}

int CAddTraceDlg::Record() {
  // Only a cancel is logged here; an accepted expression and its button are logged by
  // GetExpression.
  if (m_result == IDCANCEL) CommandLogPrintf("Cancel\n");
  return 1;
}

void CAddTraceDlg::GatherVariables() {
  // Disabled kinds are masked out even if their bits are set in the caller's filter, which is not
  // changed by this.
  const int kinds = (m_kindFilter ? *m_kindFilter : 0) & ~m_disabled;
  variables = ListOutputNames(kinds);
  // Sorting must come before the merge below, because std::unique compares neighbours only.
  std::stable_sort(variables.begin(), variables.end(),
                   [](const std::string& a, const std::string& b) { return NaturalCompare(a, b) < 0; });
  // Neighbours equal without regard to case are one name.
  variables.erase(std::unique(variables.begin(), variables.end(), EqualNoCase), variables.end());
  // shownVariables holds indexes into variables, so the pattern is applied after the list has its
  // final order and size.
  ApplyPattern(g_filterPattern.c_str());
  // With a new list, the next text typed in the filter counts as longer than the last one.
  m_typed.clear();
}

// Refills shownVariables and leaves variables whole, so another pattern can be applied without
// gathering again. A null pattern means "*", which skips the matching.
void CAddTraceDlg::ApplyPattern(const char* pattern) {
  m_pattern = pattern ? pattern : "*";
  shownVariables.clear();
  shownVariables.reserve(variables.size());
  const bool all = m_pattern == "*";
  for (std::size_t i = 0; i < variables.size(); ++i)
    if (all || WildcardMatch(m_pattern.c_str(), variables[i].c_str()) != 0) shownVariables.push_back(static_cast<int>(i));
}

std::string CAddTraceDlg::ListStateText() const {
  // The sizes decide, not the pattern: a pattern that matches every name is also shown as the full
  // list.
  if (shownVariables.size() == variables.size()) return Text(kTextFullList);
  return Text(kTextPartialList) + m_pattern;
}

std::string CAddTraceDlg::ListCountText() const {
  char text[64];
  const int n = static_cast<int>(shownVariables.size());
  // The second argument is the plural ending, so 1 gives "1 variable listed" and 0 or 2 give
  // "variables".
  std::snprintf(text, sizeof text, Text(kTextVariablesListed).c_str(), n, n == 1 ? "" : "s");
  return text;
}

// Positions are lines of the shown list, not indexes into variables. The search wraps round: from
// 3 in a list of 5 it tries 3, 4, 0, 1, 2. It returns -1 for an empty list or when no name starts
// with text.
int CAddTraceDlg::IncrementalFind(const std::string& text, int from) const {
  const int n = static_cast<int>(shownVariables.size());
  if (n == 0) return -1;
  from = std::clamp(from, 0, n - 1);
  for (int k = 0; k < n; ++k) {
    const int i = (from + k) % n;
    if (StartsNoCase(variables[static_cast<std::size_t>(shownVariables[static_cast<std::size_t>(i)])], text))
      return i;
  }
  return -1;
}

std::vector<std::string> CAddTraceDlg::CategoryEntries(int code) {
  std::vector<std::string> entries;
  switch (code) {
    case 0:
      entries = {"+", "-", "*", "/", "()", "@", "#"};
      for (const std::string& f : FunctionListTexts()) entries.push_back(f);
      break;
    case 1:
      for (const char* e : kDigitalEntries) entries.push_back(e);
      // Returns here to skip the sort at the end, so the digital operators keep the order of their
      // table.
      return entries;
    case 2:
      // The whole definition is shown in the list, as in "A(x,y) = body"; TraceFunctionForm cuts
      // it down when the entry is inserted.
      if (g_viewerContextSlot)
        for (const MacroDefinition* m = g_viewerContextSlot->macros; m; m = m->next) {
          std::string text = m->name ? m->name : "";
          if (m->paramCount > 0) {
            text += '(';
            for (int i = 0; i < m->paramCount; ++i) {
              if (i) text += ',';
              text += m->paramNames && m->paramNames[i] ? m->paramNames[i] : "";
            }
            text += ')';
          }
          text += " = ";
          text += m->definition ? m->definition : "";
          entries.push_back(text);
        }
      break;
    case 3:
      if (g_viewerContextSlot)
        for (const GoalFunction* g = g_viewerContextSlot->goalHead; g; g = g->next) {
          std::string text = std::string(g->name ? g->name : "") + "(";
          // One flag serves both loops, so the comma is right even if the goal function has no
          // trace arguments. Traces 1 and 2 with a named argument x give "NAME(1,2,x)".
          bool first = true;
          for (int i = 0; i < g->traceArgCount; ++i) {
            text += (first ? "" : ",") + std::to_string(g->traceArgs[i].number);
            first = false;
          }
          for (int i = 0; i < g->namedArgCount; ++i) {
            text += (first ? "" : ",") + std::string(g->namedArgs[i].name ? g->namedArgs[i].name : "");
            first = false;
          }
          entries.push_back(text + ")");
        }
      break;
    default:
      break;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const std::string& a, const std::string& b) { return NaturalCompare(a, b) < 0; });
  return entries;
}

// --- the window -----------------------------------------------------------------------------

namespace {

// The width of the widest text in the dialog's font, and a character more.
int WidestText(HWND dialog, const std::vector<DlgListEntry>& entries) {
  // Without a device context there is nothing to measure with, and the width is 0.
  HDC dc = GetDC(dialog);
  if (!dc) return 0;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(dialog, WM_GETFONT, 0, 0));
  // A null font means that the dialog uses the system font; the context then keeps the font it
  // has.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  // Every name is measured: in a proportional font a short name of wide
  // letters can be wider than the longest one.
  int widest = 0;
  for (const DlgListEntry& e : entries) {
    const std::size_t n = std::strlen(e.text);
    SIZE size{};
    GetTextExtentPoint32(dc, e.text, static_cast<int>(n), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The context's own font goes back before the release, so the dialog's font is not left selected
  // in it.
  if (old) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return widest + tm.tmAveCharWidth;
}

}  // namespace

void CAddTraceDlg::ShowVariableLabels() {
  SetItemText(kAddTraceListState, ListStateText().c_str());
  SetItemText(kAddTraceListCount, ListCountText().c_str());
}

// Gathers, filters and loads the variable list again. It runs at the start, after a new filter
// pattern and after a click on a kind box.
void CAddTraceDlg::BuildVariableList() {
  // While m_busy is set, OnControl ignores selection changes, so selecting the first line below
  // does not insert it into the expression.
  m_busy = true;
  // This text stays visible while the names are gathered; ShowVariableLabels replaces it at the
  // end.
  SetItemText(kAddTraceListState, Text(kTextBuildingList).c_str());
  const WaitPointer wait;
  GatherVariables();
  m_variableEntries.clear();
  m_variableEntries.reserve(shownVariables.size());
  // Each entry points into a string of variables and carries its index there. The pointers are
  // good until GatherVariables replaces that vector, so the entries must be rebuilt after every
  // call of it.
  for (int i : shownVariables) m_variableEntries.push_back({variables[static_cast<std::size_t>(i)].c_str(), i, 1});
  LoadVListStrings(kAddTraceVariables, m_variableEntries.data(), static_cast<int>(m_variableEntries.size()), 1);
  SendDlgItemMessage(m_hWnd, kAddTraceVariables, kVListSetHorzExtent,
                     static_cast<WPARAM>(WidestText(m_hWnd, m_variableEntries)), 0);
  if (!m_variableEntries.empty()) SetVListCurSel(kAddTraceVariables, 0);
  ShowVariableLabels();
  m_busy = false;
}

void CAddTraceDlg::FillCategories() {
  const DUzavuZer* doc = CurrentDocument();
  const bool performance = InPerformance();
  m_categoryMap.clear();
  if (DataHasAnalog(doc)) m_categoryMap.push_back(0);
  // Digital entries need digital data and are left out in performance analysis or when the caller
  // disabled that kind.
  if (DataHasDigital(doc) && !performance && !(m_disabled & kTraceKindDigital)) m_categoryMap.push_back(1);
  if (g_viewerContextSlot && g_viewerContextSlot->macros) m_categoryMap.push_back(2);
  if (g_viewerContextSlot && g_viewerContextSlot->goalFunctionCount > 0 && performance &&
      !(m_disabled & kTraceKindNoGoals))
    m_categoryMap.push_back(3);
  for (int code : m_categoryMap) AddComboString(kAddTraceCategory, Text(kTextCategoryFirst + code).c_str());
  int line = 0;
  const auto goals = std::find(m_categoryMap.begin(), m_categoryMap.end(), 3);
  if (performance && goals != m_categoryMap.end())
    line = static_cast<int>(goals - m_categoryMap.begin());
  else if (g_lastCategoryLine < static_cast<int>(m_categoryMap.size()))
    line = g_lastCategoryLine;
  // With no category at all, the category and the function list stay as they were.
  if (!m_categoryMap.empty()) {
    SetComboCurSel(kAddTraceCategory, line);
    category = m_categoryMap[static_cast<std::size_t>(line)];
    FillFunctions();
  }
}

void CAddTraceDlg::FillFunctions() {
  m_busy = true;
  // The entries below point into these strings, so functions must not change again until the
  // entries are rebuilt.
  functions = CategoryEntries(category);
  m_functionEntries.clear();
  for (std::size_t i = 0; i < functions.size(); ++i)
    m_functionEntries.push_back({functions[i].c_str(), static_cast<std::int32_t>(i), 1});
  LoadVListStrings(kAddTraceFunctions, m_functionEntries.data(), static_cast<int>(m_functionEntries.size()), 1);
  SendDlgItemMessage(m_hWnd, kAddTraceFunctions, kVListSetHorzExtent,
                     static_cast<WPARAM>(WidestText(m_hWnd, m_functionEntries)), 0);
  if (!m_functionEntries.empty()) SetVListCurSel(kAddTraceFunctions, 0);
  m_busy = false;
}

int CAddTraceDlg::OnInitDialog() {
  BuildVariableList();
  // BuildVariableList cleared the flag on its way out. It is needed again because setting the two
  // texts would otherwise be handled as typing by the user.
  m_busy = true;
  SetItemText(kAddTraceFilter, g_filterPattern.c_str());
  // Otherwise the first Enter could be taken as a request to apply the filter instead of accepting
  // the expression.
  m_filterEdited = false;
  const int filter = m_kindFilter ? *m_kindFilter : 0;
  // The order must match the seven consecutive box ids from kAddTraceFirstKindBox and the table of
  // the same name in OnControl.
  static const int kBits[] = {kTraceKindAnalog, kTraceKindDigital, kTraceKindVoltages, kTraceKindCurrents,
                              kTraceKindNoise,  kTraceKindAliases, kTraceKindSubcircuit};
  for (int i = 0; i < 7; ++i) {
    const int id = kAddTraceFirstKindBox + i;
    // A disabled kind is shown unchecked even if the caller's filter has its bit, which matches
    // the mask in GatherVariables.
    if (m_disabled & kBits[i]) {
      DisableItem(id);
      UncheckItem(id);
    } else if (filter & kBits[i]) {
      CheckItem(id);
    } else {
      UncheckItem(id);
    }
  }
  LimitItemText(kAddTraceExpression, kTraceExpressionRoom);
  SetItemText(kAddTraceExpression, expression);
  m_busy = false;
  FillCategories();
  if (!m_title.empty()) SetTitle(m_title.c_str());
  // The expression is what the user types: it has the focus, the caret at
  // its end, and Enter takes it as it stands.
  FocusItem(kAddTraceExpression);
  // In a Windows dialog, zero from the initialisation says that the focus has been set already and
  // must not be moved to the first control.
  return 0;
}

// Plain text moves the selection to the first name that starts with it, and the list itself stays
// as it is. Text with wildcards does nothing here; it is applied when OK is pressed.
void CAddTraceDlg::FilterChanged() {
  m_filterEdited = true;
  char text[kTraceExpressionRoom];
  GetItemText(kAddTraceFilter, text, sizeof text);
  const std::string typed(text);
  if (HasWildcards(typed.c_str()) || EqualNoCase(typed, m_typed)) return;
  // Shortened text can match names above the current one, so the search restarts at the top.
  // Longer text goes on from the current line, which keeps the selection in place while it still
  // matches.
  const bool shorter = typed.size() < m_typed.size();
  m_typed = typed;
  int from = 0;
  if (!shorter) {
    const int current = GetVListCount(kAddTraceVariables) > 0 ? static_cast<int>(SendDlgItemMessage(
                                                                   m_hWnd, kAddTraceVariables, kVListGetCurSel, 0, 0))
                                                             : -1;
    // With nothing selected the search begins at the first visible line.
    from = current >= 0 ? current
                        : static_cast<int>(SendDlgItemMessage(m_hWnd, kAddTraceVariables, kVListGetTopItem, 0, 0));
  }
  const int found = IncrementalFind(m_typed, std::max(from, 0));
  if (found >= 0) {
    // The selection is moved by the program here, so it must not be taken for a click that inserts
    // the entry.
    m_busy = true;
    SetVListCurSel(kAddTraceVariables, found);
    m_busy = false;
  }
  ShowVariableLabels();
}

// Puts the current entry of either list into the expression at the edit's selection.
// TraceInsertText does the work on strings; this method moves text and caret between it and the
// controls.
void CAddTraceDlg::InsertEntry(int listId) {
  char entry[kTraceExpressionRoom] = "";
  if (GetVListCurText(listId, entry) < 0 || !entry[0]) return;
  const bool fromFunctions = listId == kAddTraceFunctions;
  const std::string text = fromFunctions ? TraceFunctionForm(entry) : std::string(entry);
  char current[kTraceExpressionRoom];
  GetItemText(kAddTraceExpression, current, sizeof current);
  int start = 0, end = 0;
  GetEditSel(kAddTraceExpression, &start, &end);
  const TraceInsertion r = TraceInsertText(current, start, end, text, fromFunctions, m_lastWasVariable);
  if (r.made) {
    // Setting the text raises a change notice, which would clear m_lastWasVariable as if the user
    // had typed. The flag is updated only after the text and caret are in place.
    m_busy = true;
    SetItemText(kAddTraceExpression, r.expression.c_str());
    SetEditSel(kAddTraceExpression, r.caret, r.caret);
    m_busy = false;
    m_lastWasVariable = !fromFunctions;
  }
  // Must come before the focus moves: the focus handler in OnControl would otherwise put the caret
  // at the end and lose the place just chosen.
  caretToEnd = false;
  FocusItem(kAddTraceExpression);
}

int CAddTraceDlg::OnVKeyToItem(int key, HWND) {
  // Marks the selection change that may follow as made by a key, so OnControl lets the user browse
  // without inserting.
  m_keyPressed = true;
  if (key == VK_SPACE) {
    // The space inserts the current entry and the focus stays in the list.
    HWND focus = GetFocus();
    InsertEntry(GetFocus() == GetDlgItem(m_hWnd, kAddTraceFunctions) ? kAddTraceFunctions : kAddTraceVariables);
    // InsertEntry has moved the focus to the expression, so it is given back to the list.
    SetFocus(focus);
    // The space causes no selection change, so the mark is taken back; it would otherwise swallow
    // the next mouse click.
    m_keyPressed = false;
    // For WM_VKEYTOITEM, -2 tells the list box that the key has been dealt with, and -1 below asks
    // for its usual action.
    return -2;
  }
  return -1;
}

int CAddTraceDlg::OnControl(int id, int code, LPARAM lParam) {
  switch (id) {
    case IDOK: {
      // If the filter was edited and holds wildcards, OK applies it as the new pattern. The flag
      // is cleared first, so pressing OK again accepts the expression. A filter without wildcards
      // does not hold up the accept.
      if (m_filterEdited) {
        m_filterEdited = false;
        char text[kTraceExpressionRoom];
        GetItemText(kAddTraceFilter, text, sizeof text);
        if (HasWildcards(text)) {
          // A new pattern is applied and the dialog stays open.
          g_filterPattern = text;
          BuildVariableList();
          FocusItem(kAddTraceFilter);
          return 0;
        }
      }
      GetItemText(kAddTraceExpression, expression, kTraceExpressionRoom);
      return CCmdDialog::OnControl(id, code, lParam);
    }
    case IDCANCEL:
      // Set before Record, which logs the cancel only when it finds this result. The edit's text
      // is not read back, so expression keeps its earlier value.
      m_result = IDCANCEL;
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    case kAddTraceExpression:
      // The caret is moved to the end once, on the first focus; later it stays where the user or
      // InsertEntry left it.
      if (code == EN_SETFOCUS && caretToEnd) {
        caretToEnd = false;
        const int n = static_cast<int>(GetWindowTextLength(GetDlgItem(m_hWnd, kAddTraceExpression)));
        SetEditSel(kAddTraceExpression, n, n);
      } else if (code == EN_CHANGE && !m_busy) {
        // Typing by the user ends the run of variables, so the next one inserted in the middle
        // gets no blank of its own.
        m_lastWasVariable = false;
      }
      return 1;
    case kAddTraceFilter:
      if (code == EN_CHANGE && !m_busy) FilterChanged();
      return 1;
    case kAddTraceVariables:
    case kAddTraceFunctions:
      if (code == LBN_SELCHANGE && !m_busy) {
        // A key caused this change: the mark is used up and nothing is inserted.
        if (m_keyPressed) {
          m_keyPressed = false;  // arrow keys browse
          m_clickInserted = 0;
        } else if (m_insertOnSelection) {
          InsertEntry(id);
          // Remembers that the first click of a possible double click has already inserted the
          // entry of this list.
          m_clickInserted = id;
        }
      } else if (code == LBN_DBLCLK) {
        // A double click inserts and accepts. The entry is inserted here only if the first click
        // did not do it, so it does not appear twice.
        if (m_clickInserted != id) InsertEntry(id);
        m_clickInserted = 0;
        // Read back after the insertion, so the accepted expression includes the new entry.
        GetItemText(kAddTraceExpression, expression, kTraceExpressionRoom);
        return CCmdDialog::OnControl(IDOK, BN_CLICKED, 0);
      }
      return 1;
    case kAddTraceCategory:
      if (code == CBN_SELCHANGE) {
        const int line = static_cast<int>(GetComboCurSel(kAddTraceCategory));
        if (line >= 0 && line < static_cast<int>(m_categoryMap.size())) {
          // Kept beyond this dialog, so the next one can open on the same line.
          g_lastCategoryLine = line;
          category = m_categoryMap[static_cast<std::size_t>(line)];
          FillFunctions();
        }
      }
      return 1;
    default:
      break;
  }
  if (id >= kAddTraceFirstKindBox && id < kAddTraceFirstKindBox + 7) {
    // Each click flips the kind's bit in the caller's filter, so the choice lasts after the dialog
    // closes. The list is then built again with the filter pattern in force. Without a filter to
    // change, the click has no effect on the list.
    if (code == BN_CLICKED && m_kindFilter) {
      static const int kBits[] = {kTraceKindAnalog, kTraceKindDigital, kTraceKindVoltages, kTraceKindCurrents,
                                  kTraceKindNoise,  kTraceKindAliases, kTraceKindSubcircuit};
      *m_kindFilter ^= kBits[id - kAddTraceFirstKindBox];
      BuildVariableList();
    }
    return 1;
  }
  return CCmdDialog::OnControl(id, code, lParam);
}
