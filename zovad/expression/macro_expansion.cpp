// Macro calls and trace references of trace texts (see the header).
#include "zovad/expression/macro_expansion.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <vector>

#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/definition_texts.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Expands macro calls and the trace references "#n" and "##n" in a trace text until neither is
// left. ExpandMacros works on a copy: it replaces one macro call at a time through FindCall and
// ExpandCall, and only when no call remains does ExpandTraceRefs put in trace texts, which may
// bring in new calls. Macros come from the viewer context's list, traces from the current plot. A
// failure shows its message before the negative code is returned, and the caller's text is then
// unchanged.
const Plot* CurrentPlot() {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

// The text of the n-th analog trace (1-based) with a non-empty text on the
// current y axis; false when there is none.
bool AnalogTraceText(int n, std::string* out) {
  const Plot* plot = CurrentPlot();
  if (!plot || plot->digitalMode == 1 || n < 1) return false;
  const PlotAxis* axis = plot->yAxes[plot->currentYAxis];
  if (!axis) return false;
  int seen = 0;
  for (int k = 0; k < axis->traceCount; ++k) {
    const PlotTrace* t = axis->traces[k];
    // Traces without a text take no number: with the texts "V(1)", "" and "V(2)", n = 2 gives
    // "V(2)".
    if (!t || !t->text || !*t->text) continue;
    if (++seen == n) {
      *out = t->text;
      return true;
    }
  }
  return false;
}

bool DigitalTraceText(int n, std::string* out) {
  const Plot* plot = CurrentPlot();
  // Unlike analog traces, digital ones are numbered by their place in the array, so one without a
  // definition keeps its number and makes the reference fail.
  if (!plot || !plot->digital || n < 1 || n > plot->digital->traceCount) return false;
  const DigitalTrace* t = plot->digital->traces[n - 1];
  if (!t || !t->definition) return false;
  *out = t->definition;
  return true;
}

int ExpansionLimit() {
  const PlotWindowData* w = CurrentPlotData();
  return w ? w->macroExpansionLimit : 10000;
}

void Show(const char* format, const char* word) {
  char text[600];
  std::snprintf(text, sizeof text, format, word);
  ShowMessage(text);
}

void ShowNumber(const char* format, int n) {
  char text[200];
  std::snprintf(text, sizeof text, format, n);
  ShowMessage(text);
}

// The first whole-word call of macro in text at or after from: its start,
// or npos.
std::size_t FindCall(const std::string& text, const MacroDefinition& macro) {
  const std::size_t length = std::strlen(macro.name);
  for (std::size_t i = 0; length && i + length <= text.size(); ++i) {
    if (strncasecmp(text.c_str() + i, macro.name, length) != 0) continue;
    if (i > 0 && IsNameChar(text[i - 1])) continue;
    const std::size_t after = i + length;
    // A macro with parameters counts as called only when "(" follows its name directly; one
    // without must not run on into a longer name. The test of length above keeps an empty name
    // from matching everywhere.
    if (macro.paramCount > 0) {
      if (after < text.size() && text[after] == '(') return i;
    } else if (after >= text.size() || !IsNameChar(text[after])) {
      return i;
    }
  }
  return std::string::npos;
}

// The body of macro with every whole-word parameter replaced by its
// argument in one pass (an argument's own words are never replaced again).
std::string Substitute(const MacroDefinition& macro, const std::vector<std::string>& args) {
  // With parameters a and b and arguments b and a, the body "a-b" becomes "b-a"; replacing one
  // parameter after the other over the whole text would turn the new b back into a.
  const std::string body = macro.definition ? macro.definition : "";
  std::string out;
  for (std::size_t i = 0; i < body.size();) {
    if (!IsNameChar(body[i])) {
      out += body[i++];
      continue;
    }
    std::size_t end = i;
    while (end < body.size() && IsNameChar(body[end])) ++end;
    const std::string word = body.substr(i, end - i);
    bool replaced = false;
    for (int p = 0; p < macro.paramCount && !replaced; ++p) {
      if (strcasecmp(word.c_str(), macro.paramNames[p]) == 0) {
        out += args[static_cast<std::size_t>(p)];
        replaced = true;
      }
    }
    if (!replaced) out += word;
    i = end;
  }
  return out;
}

// Expands the call of macro at start: 0, or a negative code after its
// message.
int ExpandCall(std::string* text, std::size_t start, const MacroDefinition& macro, int limit) {
  std::size_t end = start + std::strlen(macro.name);
  std::vector<std::string> args;
  if (macro.paramCount > 0) {
    int depth = 0;
    std::size_t k = end;
    std::string current;
    for (; k < text->size(); ++k) {
      const char c = (*text)[k];
      // The outermost parentheses only raise and lower depth and are not copied; inner ones are
      // kept, and a comma separates arguments at depth 1 alone. M(p, (q,r)) therefore gives "p"
      // and "(q,r)", with blanks dropped. Leaving the loop by break means the call was closed,
      // running to the end of the text means it was not.
      if (c == '(' && depth++ == 0) continue;
      if (c == ')' && --depth == 0) break;
      if (c == ',' && depth == 1) {
        args.push_back(current);
        current.clear();
      } else if (!IsBlank(c)) {
        current += c;
      }
    }
    if (k >= text->size()) {
      Show(deftext::kExpandIncomplete, macro.name);
      return -1;
    }
    args.push_back(current);
    end = k + 1;
    if (static_cast<int>(args.size()) != macro.paramCount) {
      Show(deftext::kExpandArgumentCount, macro.name);
      return -2;
    }
    for (const std::string& a : args) {
      if (a.empty()) {
        Show(deftext::kExpandMissingArguments, macro.name);
        return -3;
      }
    }
  }
  const std::string expanded = "(" + Substitute(macro, args) + ")";
  // The length is worked out before the text is touched. This limit also stops a macro that calls
  // itself: A defined as "A" turns into "(A)", then "((A))", two characters longer each time,
  // until -4 is returned.
  if (static_cast<int>(text->size() - (end - start) + expanded.size()) > limit) {
    ShowNumber(deftext::kExpandTooLong, limit);
    return -4;
  }
  text->replace(start, end - start, expanded);
  return 0;
}

}  // namespace

int ExpandTraceRefs(std::string* text, int convertOnly) {
  std::string out;
  int replaced = 0;
  for (std::size_t i = 0; i < text->size();) {
    const char c = (*text)[i];
    if (c != '#' || (i > 0 && IsNameChar((*text)[i - 1]))) {
      out += c;
      ++i;
      continue;
    }
    const bool digital = i + 1 < text->size() && (*text)[i + 1] == '#';
    const std::size_t digits = i + (digital ? 2 : 1);
    std::size_t end = digits;
    while (end < text->size() && std::isdigit(static_cast<unsigned char>((*text)[end]))) ++end;
    if (end == digits) {
      ShowMessage(deftext::kInvalidTraceNumber);
      return -1;
    }
    const std::string number = text->substr(digits, end - digits);
    std::string replacement;
    // Here the number itself becomes the operand and no trace is looked up: both "#3" and "##3"
    // turn into "(3)".
    if (convertOnly) {
      replacement = "(" + number + ")";
    } else {
      // No plot holds a billion traces: a longer number is beyond them all
      // and is named as written, without its leading zeros.
      const std::size_t significant = std::min(number.find_first_not_of('0'), number.size());
      // "#007" is looked up as 7; when there are only zeros, significant equals the length and
      // value is "0", which fails the test for n >= 1.
      const std::string value = significant == number.size() ? "0" : number.substr(significant);
      const int n = value.size() > 9 ? -1 : std::atoi(value.c_str());
      const bool ok = n >= 1 && (digital ? DigitalTraceText(n, &replacement) : AnalogTraceText(n, &replacement));
      if (!ok) {
        std::string message = deftext::kInvalidTraceNumberN;
        // The message text has to contain "%d", since replace throws when find returns npos. The
        // number goes in as text because it may be too long for an int.
        message.replace(message.find("%d"), 2, value);
        ShowMessage(message.c_str());
        return -1;
      }
      if (!digital) replacement = "(" + replacement + ")";
    }
    out += replacement;
    i = end;
    ++replaced;
  }
  *text = out;
  return replaced;
}

int ExpandMacros(std::string* text, int convertReferences) {
  const int limit = ExpansionLimit();
  const ViewerContext* context = g_viewerContextSlot;
  std::string work = *text;
  bool expandedSinceReferences = false;
  for (;;) {
    const MacroDefinition* found = nullptr;
    std::size_t at = std::string::npos;
    for (const MacroDefinition* m = context ? context->macros : nullptr; m && !found; m = m->next) {
      if (!m->name) continue;
      at = FindCall(work, *m);
      if (at != std::string::npos) found = m;
    }
    if (found) {
      if (const int code = ExpandCall(&work, at, *found, limit); code != 0) return code;
      expandedSinceReferences = true;
      continue;
    }
    const int replaced = ExpandTraceRefs(&work, convertReferences);
    // ExpandTraceRefs reports failure as -1, which already stands for an incomplete macro call
    // here, so it gets a code of its own.
    if (replaced < 0) return -5;
    if (static_cast<int>(work.size()) > limit) {
      ShowNumber(deftext::kExpandTooLong, limit);
      return -4;
    }
    // Ends only after a round that changed nothing: an inserted trace text may hold macro calls or
    // further references, so each replacement leads to another search through the macros.
    if (replaced == 0 && !expandedSinceReferences) break;
    expandedSinceReferences = false;
  }
  *text = work;
  return 0;
}
