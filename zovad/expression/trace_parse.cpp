// Trace texts into trace records (see the header).
#include "zovad/expression/trace_parse.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "plot/model/digital_definition.h"
#include "plot/model/digital_evaluate.h"
#include "plot/model/digital_trace.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_window.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/macro_expansion.h"
#include "plot/model/range_expansion.h"
#include "zovad/expression/text_helpers.h"
#include "zovad/expression/trace_compile.h"

namespace {

constexpr char kInvalidCharacter[] = "Invalid character '%c' in\n\n%s";
constexpr char kMismatchedParenthesis[] = "Mismatched parenthesis in\n\n%s";
constexpr char kInvalidExpressions[] = "Invalid Expression(s)\n\n%s";
constexpr char kUnknownColor[] = "Zovad not configured for this color (%s). Using a default color\n";
constexpr char kNoMemoryForTraces[] = "There is not enough memory for more traces.";
constexpr char kNoMemoryForAllTraces[] = "There is not enough memory for all traces.";
// The other characters a trace text may hold besides letters and digits.
constexpr std::string_view kTextCharacters = "-+*()/., @$_#:%[];'{}&~|^\"\\=!";

// The message with its "%c" and "%s" filled in, shown in an information box.
void Show(const char* format, const std::string& text, char c = 0) {
  std::string message = format;
  if (std::size_t at = message.find("%c"); at != std::string::npos) message.replace(at, 2, 1, c);
  if (std::size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, text);
  ShowMessage(message.c_str());
}

// Counting open up and close down never goes below 0 and ends at 0.
bool PairsBalance(const std::string& text, char open, char close) {
  int depth = 0;
  for (char c : text) {
    if (c == open) ++depth;
    if (c == close && --depth < 0) return false;
  }
  return depth == 0;
}

void FreeTraces(std::vector<PlotTrace*>* traces, std::size_t from = 0) {
  for (std::size_t i = from; i < traces->size(); ++i) TraceFree((*traces)[i]);
  traces->resize(std::min(from, traces->size()));
}

void FreeDigitalTraces(std::vector<DigitalTrace*>* traces, std::size_t from = 0) {
  if (!traces) return;
  for (std::size_t i = from; i < traces->size(); ++i) DigitalTraceFree((*traces)[i]);
  traces->resize(std::min(from, traces->size()));
}

const Plot* CurrentPlot() {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

// The trace colour of a name in the window's colour table, -1 after the
// message when it has none.
int ColorIndexOf(const std::string& name) {
  const Plot* plot = CurrentPlot();
  const CDisplayOptions* options = plot && plot->window ? plot->window->options : nullptr;
  const int index = options ? options->FindTraceColor(name.c_str(), 0) : -1;
  if (index < 0) Show(kUnknownColor, name);
  return index;
}

// The code list of section-group position k: every group replaced by its
// k-th column.
std::vector<std::int32_t> ExpandGroups(const std::vector<std::int32_t>& code, int k) {
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const std::int32_t w = code[i];
    if (w == kOpConstant || w == kOpTemporary) {
      out.push_back(w);
      out.push_back(code[++i]);
    } else if (w == kOpSectionGroup) {
      out.push_back(code[i + 2 + static_cast<std::size_t>(k)]);
      i += 1 + static_cast<std::size_t>(code[i + 1]);
    } else {
      out.push_back(w);
    }
  }
  return out;
}

// The count word of the first section group, 0 when there is none.
int FirstGroupCount(const std::vector<std::int32_t>& code) {
  for (std::size_t i = 0; i < code.size() && code[i] != kCodeEnd; ++i) {
    if (code[i] == kOpConstant || code[i] == kOpTemporary) ++i;
    else if (code[i] == kOpSectionGroup) return code[i + 1];
  }
  return 0;
}

// The first count columns of the code's first section group cut into runs
// of consecutive columns from one data file (a column whose file is not
// known continues the run): the length of each run.
std::vector<int> FileRuns(const ExprEnvironment& env, const std::vector<std::int32_t>& code, int count) {
  std::size_t at = 0;
  while (at < code.size() && code[at] != kCodeEnd && code[at] != kOpSectionGroup)
    at += (code[at] == kOpConstant || code[at] == kOpTemporary) ? 2 : 1;
  if (at >= code.size() || code[at] != kOpSectionGroup) return std::vector<int>(static_cast<std::size_t>(count), 1);
  const DUzavuZer& doc = *env.document;
  std::vector<int> runs;
  const DataFileEntry* current = nullptr;
  for (int k = 0; k < count; ++k) {
    const std::int32_t c = code[at + 2 + static_cast<std::size_t>(k)];
    const int section = c >= 0 && c < static_cast<int>(doc.analogTable.size()) ? doc.analogTable[c].section : -1;
    const DataFileEntry* file =
        section >= 0 && section < static_cast<int>(doc.sections.size()) ? doc.sections[section]->entry : nullptr;
    if (runs.empty() || (file && current && file != current)) runs.push_back(0);
    if (file) current = file;
    ++runs.back();
  }
  return runs;
}

struct XData {
  std::int32_t count = 0;
  std::int16_t direction = 1;
  bool fourier = false;
};

XData CurrentXData() {
  const Plot* plot = CurrentPlot();
  const XAxisData* x = plot ? AxisXData(plot->xAxis) : nullptr;
  XData d;
  if (x && x->xInUse) {
    d.count = x->xInUse->Count();
    d.direction = static_cast<std::int16_t>(x->xInUse->direction);
  }
  d.fourier = plot && plot->xAxis && plot->xAxis->xMode == kXModeFourier;
  return d;
}

// A new trace over one code list, or null (message shown).
// The goal-function arguments of the compile, as the trace's records;
// false when storage ran out.
bool GoalArgsCopy(const CompiledCode& compiled, PlotTrace* t) {
  if (compiled.goalArgs.empty()) return true;
  const std::size_t n = compiled.goalArgs.size();
  t->goalArgs = static_cast<GoalArgRecord*>(PlotAlloc(sizeof(GoalArgRecord) * n));
  if (!t->goalArgs) return false;
  std::memset(t->goalArgs, 0, sizeof(GoalArgRecord) * n);
  t->goalArgCount = static_cast<std::int32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    t->goalArgs[i].argIndex = compiled.goalArgs[i].argIndex;
    t->goalArgs[i].dbFlag = compiled.goalArgs[i].dbFlag;
    t->goalArgs[i].expression = PlotStrDup(compiled.goalArgs[i].text.c_str());
    if (!t->goalArgs[i].expression) return false;
  }
  return true;
}

PlotTrace* MakeTrace(const CompiledCode& compiled, const std::vector<std::vector<std::int32_t>>& codes,
                     const std::string& text, const std::string& label, int colorIndex, int traceLimit,
                     bool performance) {
  PlotTrace* t = TraceNew();
  bool ok = t != nullptr;
  if (ok) {
    t->kind = performance ? 3 : 1;
    t->text = PlotStrDup(text.c_str());
    t->label = label.empty() ? nullptr : PlotStrDup(label.c_str());
    t->codeLists = static_cast<std::int32_t**>(PlotAlloc(sizeof(std::int32_t*) * codes.size()));
    ok = t->text && (label.empty() || t->label) && t->codeLists;
  }
  if (ok) {
    t->codeListCount = static_cast<std::int32_t>(codes.size());
    for (std::size_t k = 0; k < codes.size(); ++k) {
      t->codeLists[k] = static_cast<std::int32_t*>(PlotAlloc(codes[k].size() * sizeof(std::int32_t)));
      ok = ok && t->codeLists[k];
    }
    const std::size_t constants = std::max<std::size_t>(compiled.constants.size(), 1);
    t->constants = static_cast<double*>(PlotAlloc(constants * sizeof(double)));
    ok = ok && t->constants && GoalArgsCopy(compiled, t);
  }
  if (!ok) {
    TraceFree(t);
    ShowMessage(kNoMemoryForTraces);
    return nullptr;
  }
  for (std::size_t k = 0; k < codes.size(); ++k)
    std::memcpy(t->codeLists[k], codes[k].data(), codes[k].size() * sizeof(std::int32_t));
  std::copy(compiled.constants.begin(), compiled.constants.end(), t->constants);
  t->constCount = static_cast<std::int32_t>(compiled.constants.size());
  t->selected = 0;
  t->colorIndex = colorIndex;
  t->traceLimit = traceLimit;
  t->unitLetter = compiled.unit;
  const XData x = CurrentXData();
  t->pointCount = x.count;
  t->dataWord = x.direction;
  const DUzavuZer* doc = CurrentDocument();
  // On a Fourier axis the values come from the x data's grid, not from
  // the rows of the file.
  t->sourceRowCount = x.fourier ? x.count : doc && !doc->sections.empty() ? doc->sections[0]->analogRows : 0;
  t->goalArgIndex = -1;
  return t;
}

// Splitting one text: a part that holds "!" is cut at "!" (its last
// expression first), any other part is first tried whole and then cut at
// blanks and commas (its first expression first). The parts found not to
// split are remembered, so that every part is tried once.
struct Splitter {
  std::string text;
  int traceLimit;
  std::vector<DigitalTrace*>* digital;  // null: analog expressions only
  std::set<std::pair<std::size_t, std::size_t>> failed, notOne;
  CompileFailureMemo memo;

  // The part [begin, end) as one expression; parts found invalid are not
  // compiled again.
  bool One(std::size_t begin, std::size_t end, std::vector<PlotTrace*>* out) {
    if (notOne.count({begin, end})) return false;
    if (TraceExprParseOne(text.substr(begin, end - begin).c_str(), out, digital, 0, traceLimit, &memo) == 1)
      return true;
    notOne.insert({begin, end});
    return false;
  }

  // Splits the part [begin, end): true with its traces appended.
  bool Split(std::size_t begin, std::size_t end, std::vector<PlotTrace*>* out) {
    if (end <= begin || failed.count({begin, end})) return false;
    const bool bang = text.find('!', begin) < end;
    if (!bang && One(begin, end, out)) return true;
    auto separator = [&](char c) { return bang ? c == '!' : (c == ' ' || c == ','); };
    for (std::size_t i = end >= begin + 2 ? end - 2 : begin; i > begin; --i) {
      if (!separator(text[i])) continue;
      std::size_t runStart = i;
      while (runStart > begin && separator(text[runStart - 1])) --runStart;
      if (runStart == begin) continue;
      const std::size_t mark = out->size(), digitalMark = digital ? digital->size() : 0;
      const bool ok = bang ? One(i + 1, end, out) && Split(begin, runStart, out)
                           : One(begin, runStart, out) && Split(i + 1, end, out);
      if (ok) return true;
      FreeTraces(out, mark);
      FreeDigitalTraces(digital, digitalMark);
    }
    failed.insert({begin, end});
    return false;
  }
};

void ShowTooMany(const char* kind, int allowed) {
  MessageBufferPrintf("Error: Too many traces on one command line.");
  MessageBufferPrintf("\nOnly %d %s traces allowed.  This command line", allowed, kind);
  MessageBufferPrintf("\nwould create more than %d traces on the plot.", allowed);
  MessageBufferPrintf("\n\nYou may have multiple sections in your data file,");
  MessageBufferPrintf("\nthus each trace specified may create multiple traces");
  MessageBufferPrintf("\non the display.");
  MessageBufferShow();
}

// Reads the columns of all new traces. A trace of one column alone may
// show the column's values as they are held, so those columns come first.
void LoadColumnsOfTraces(const std::vector<PlotTrace*>& traces) {
  DUzavuZer* doc = CurrentDocument();
  if (!doc) return;
  std::vector<int> plain, columns;
  std::set<int> seen;
  auto take = [&](int c, std::vector<int>* into) {
    if (c < 0 || c >= static_cast<int>(doc->analogTable.size()) || !seen.insert(c).second) return;
    const int section = doc->analogTable[c].section;
    const int first = section >= 0 && section < static_cast<int>(doc->firstAnalogIndex.size())
                          ? doc->firstAnalogIndex[section] : -1;
    if (first >= 0 && first != c && seen.insert(first).second) into->push_back(first);
    into->push_back(c);
  };
  for (const PlotTrace* t : traces)
    if (t->kind != 3 && t->codeListCount == 1 && t->codeLists[0][0] >= 0 && t->codeLists[0][1] == kCodeEnd)
      take(t->codeLists[0][0], &plain);
  for (const PlotTrace* t : traces)
    for (int k = 0; k < t->codeListCount; ++k)
      for (const std::int32_t* w = t->codeLists[k]; *w != kCodeEnd; ++w) {
        if (*w == kOpConstant || *w == kOpTemporary) ++w;
        else take(*w, &columns);
      }
  if (!plain.empty()) doc->ColumnsLoad(static_cast<int>(plain.size()), plain.data());
  if (!columns.empty()) doc->ColumnsLoad(static_cast<int>(columns.size()), columns.data());
}

// The digital traces of one text evaluated once more, after the signals
// of them all were read in one request (when there are several): the
// first that cannot be evaluated goes with every one behind it, and the
// box says so (showErrors). Their evaluation as each was defined may have
// read the signals one trace at a time; this one tells which traces the
// loaded data can hold.
void EvaluateDigitalTraces(std::vector<DigitalTrace*>* traces, int showErrors) {
  if (traces->size() > 1) {
    std::vector<std::int32_t> sources;
    for (const DigitalTrace* t : *traces) {
      std::vector<std::int32_t> own;
      DigitalProgramLocalize(t->program, &own);
      for (std::int32_t s : own)
        if (std::find(sources.begin(), sources.end(), s) == sources.end()) sources.push_back(s);
    }
    // A load that fails shows in the evaluations below.
    if (!sources.empty()) Host().DigitalColumnsLoad(sources.data(), static_cast<int>(sources.size()));
  }
  for (std::size_t i = 0; i < traces->size(); ++i) {
    if (DigitalTraceEvaluate((*traces)[i]) == 0) continue;
    FreeDigitalTraces(traces, i);
    if (showErrors) ShowMessage(kNoMemoryForAllTraces);
    return;
  }
}

}  // namespace

int MaxTracesPerAxis() {
  const PlotWindowData* w = CurrentPlotData();
  const DUzavuZer* doc = CurrentDocument();
  const int sections = doc ? static_cast<int>(doc->sections.size()) : 0;
  const int fromWindow = w ? w->maxTracesPerAxis : 0;
  return std::max({fromWindow, kMinTracesPerAxis, 2 * sections});
}

int MaxDigitalTraces() {
  const PlotWindowData* w = CurrentPlotData();
  return std::max(w ? static_cast<int>(w->maxDigitalTraces) : 0, kMinDigitalTraces);
}

int TraceExprParse(int* analogCount, PlotTrace** analog, int* digitalCount, DigitalTrace** digital,
                   const char* text, int traceLimit, int checkMemory, int showErrors) {
  *analogCount = 0;
  if (digitalCount) *digitalCount = 0;
  TakeStoredCompileError();
  std::string work = text ? text : "";
  TrimWhitespace(&work);
  if (work.empty()) return 0;
  for (char c : work) {
    if (std::isalnum(static_cast<unsigned char>(c)) || kTextCharacters.find(c) != std::string_view::npos) continue;
    if (showErrors) Show(kInvalidCharacter, work, c);
    return 0;
  }
  if (!PairsBalance(work, '(', ')')) {
    if (showErrors) Show(kMismatchedParenthesis, work);
    return 0;
  }
  if (std::count(work.begin(), work.end(), '"') % 2 != 0) {
    if (showErrors) Show(kMismatchedQuotes, work);
    return 0;
  }
  ExpandRanges(&work, false);
  std::vector<PlotTrace*> traces;
  std::vector<DigitalTrace*> digitalTraces;
  const bool wantDigital = digital && digitalCount;
  const int split = TraceExprSplit(work.c_str(), &traces, wantDigital ? &digitalTraces : nullptr, traceLimit);
  if (split == 2 && showErrors) {
    const std::string stored = TakeStoredCompileError();
    if (!stored.empty()) ShowMessage(stored.c_str());
    else Show(kInvalidExpressions, work);
  }
  if (split != 1) return 0;
  if (checkMemory && !digitalTraces.empty()) EvaluateDigitalTraces(&digitalTraces, showErrors);
  if (checkMemory && traces.size() > 1) {
    const Plot* plot = CurrentPlot();
    if (!plot || !plot->xAxis || !plot->xAxis->performance) LoadColumnsOfTraces(traces);
  }
  std::copy(traces.begin(), traces.end(), analog);
  *analogCount = static_cast<int>(traces.size());
  if (wantDigital) {
    std::copy(digitalTraces.begin(), digitalTraces.end(), digital);
    *digitalCount = static_cast<int>(digitalTraces.size());
  }
  return 1;
}

int TraceExprSplit(const char* text, std::vector<PlotTrace*>* analog, std::vector<DigitalTrace*>* digital,
                   int traceLimit) {
  const std::size_t mark = analog->size(), digitalMark = digital ? digital->size() : 0;
  Splitter splitter{text, traceLimit, digital, {}, {}, {}};
  if (!splitter.Split(0, splitter.text.size(), analog)) return 2;
  const int allowed = MaxTracesPerAxis(), allowedDigital = MaxDigitalTraces();
  const bool tooManyDigital = digital && static_cast<int>(digital->size()) > allowedDigital;
  if (static_cast<int>(analog->size()) > allowed || tooManyDigital) {
    if (tooManyDigital) ShowTooMany("digital", allowedDigital);
    else ShowTooMany("analog", allowed);
    FreeTraces(analog, mark);
    FreeDigitalTraces(digital, digitalMark);
    return 0;
  }
  return 1;
}

int TraceExprParseOne(const char* text, std::vector<PlotTrace*>* analog, std::vector<DigitalTrace*>* digital,
                      int mode, int traceLimit, CompileFailureMemo* memo) {
  if (std::strchr(text, '!')) return 0;
  const ExprEnvironment env = CurrentExprEnvironment(mode);
  std::string work = text;
  if (ExpandMacros(&work, 0) != 0 || !DataFileRefsResolve(env, &work)) return 0;
  if (!PairsBalance(work, '(', ')') || !PairsBalance(work, '{', '}')) return 0;
  if (!env.document) return 0;
  if (digital && !env.document->digitalTable.empty()) {
    int made = 0;
    if (DefineDigitalTraces(work.c_str(), &made, digital) == 1 && made > 0) return 1;
  }
  if (env.document->analogTable.empty()) return 0;
  std::string label, colorName;
  if (!TraceAnnotationSplit(text, &label, &colorName)) return 0;
  if (label.empty()) {
    label = text;
    if (!DataFileRefsResolve(env, &label)) return 0;
    TraceAnnotationStrip(&label);
  }
  TraceAnnotationStrip(&work);
  CompiledCode compiled;
  if (!TraceExprCompile(work.c_str(), env, &compiled, memo)) return 0;
  const int colorIndex = colorName.empty() ? -1 : ColorIndexOf(colorName);
  if (env.performance && !env.oneValuePerSection &&
      std::find(compiled.code.begin(), compiled.code.end(), kOpGoalCall) == compiled.code.end())
    return 0;
  const int sections = static_cast<int>(env.document->sections.size());
  int count = FirstGroupCount(compiled.code);
  if (count == 0) count = 1;
  count = std::min(count, std::max(sections, 1));
  if (traceLimit > 0) count = std::min(count, traceLimit);
  // One trace per column of the first section group; in performance mode
  // one trace per run of its columns from one data file, with one code
  // list per column.
  const std::vector<int> runs = env.performance ? FileRuns(env, compiled.code, count) : std::vector<int>(count, 1);
  int k = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const bool last = r + 1 == runs.size();
    std::vector<std::vector<std::int32_t>> codes;
    for (int end = k + runs[r]; k < end; ++k) codes.push_back(ExpandGroups(compiled.code, k));
    PlotTrace* t = MakeTrace(compiled, codes, last ? std::string(text) : std::string(), last ? label : std::string(),
                             colorIndex, traceLimit, env.performance);
    if (t) analog->push_back(t);
  }
  return 1;
}
