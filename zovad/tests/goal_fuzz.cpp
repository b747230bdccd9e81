// The fuzz entry of the goal-function reader (see the header).
#include "zovad/tests/goal_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/model/plot_records.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/goal_expression.h"
#include "zovad/expression/goal_reader.h"

namespace {
namespace goal_fuzz {

// Longer inputs are cut: a longer text says nothing new.
constexpr std::size_t kMaxInput = 2000;

// Swallows the reader's message boxes and keeps a count of them, so that a -1 result can be held
// against whether an error was reported at all.
class CountingHost : public ViewerPlotHost {
 public:
  // Answers 1 at once, so no input can leave the run waiting on a dialog.
  int MessageBoxInfo(const char*, const char*, HWND) override {
    ++boxes;
    return 1;
  }
  int boxes = 0;
};

// Follows the next links and checks them against the prev links, the tail and the stored count. An
// empty list passes only with a null tail and a count of 0.
bool ListConsistent(const ViewerContext& c) {
  int count = 0;
  const GoalFunction* previous = nullptr;
  for (const GoalFunction* g = c.goalHead; g; g = g->next) {
    // The length is tested before the last code word is indexed. An accepted record's code has to
    // end in -1.
    if (g->prev != previous || !g->name || !g->code || g->codeLength < 1 || g->code[g->codeLength - 1] != -1)
      return false;
    previous = g;
    if (++count > 100000) return false;
  }
  return previous == c.goalTail && count == c.goalFunctionCount;
}

// A one-section document whose V(1) rises from 0 to 1 over 1 ms.
void RampDocument(DUzavuZer* doc, DataFileEntry* entry, DataSection* section) {
  entry->name = "ramp.dat";
  doc->dataFiles.push_back(entry);
  section->entry = entry;
  section->analysisName = "Transient Analysis";
  section->valueWidth = 1;
  section->sweepName = "TIME";
  section->analogRows = 21;
  section->analogColumns = 2;
  section->analogNames = {{"TIME"}, {"V(1)"}};
  AnalogColumnValues x, v;
  x.loaded = v.loaded = true;
  for (int i = 0; i <= 20; ++i) {
    x.re.push_back(i * 1e-4);
    // At i = 10 both 1 ms and 1.0 are reached; the min then holds V(1) at 1 up to the last row at
    // 2 ms.
    v.re.push_back(std::min(i * 0.1, 1.0));
  }
  section->analogValues = {x, v};
  doc->sections.push_back(section);
  entry->sections.push_back(section);
  doc->firstAnalogIndex.push_back(0);
  for (int c = 0; c < 2; ++c) {
    AnalogVariable variable;
    // The table keeps addresses into the section, so its names and values are filled in before
    // this loop and must not be reassigned or grow while the document is in use.
    variable.names = &section->analogNames[static_cast<std::size_t>(c)];
    variable.values = &section->analogValues[static_cast<std::size_t>(c)];
    variable.section = 0;
    variable.column = c;
    doc->analogTable.push_back(variable);
  }
  doc->analysisLetter = 'T';
  doc->mergedX.values = x.re.Vector();
}

// Every goal function evaluated on V(1) for each trace parameter and 0.5
// for each named one; the values are not judged, only that it ends.
void EvaluateAll(const ViewerContext& c) {
  DUzavuZer doc;
  DataFileEntry entry;
  auto* section = new DataSection;
  RampDocument(&doc, &entry, section);
  PlotWindowData data;
  CursorState cursors;
  SetCurrentDocument(&doc);
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  Plot* plot = PlotWindowAttachData(doc, 0, false);
  for (const GoalFunction* g = c.goalHead; plot && g; g = g->next) {
    std::string text = std::string(g->name) + "(";
    // A function of two trace parameters and one named one becomes "name(V(1),V(1),0.5)".
    for (int i = 0; i < g->traceArgCount + g->namedArgCount; ++i)
      text += std::string(i ? "," : "") + (i < g->traceArgCount ? "V(1)" : "0.5");
    std::string display;
    GoalExprEvaluate((text + ")").c_str(), &display, 1);
  }
  // Results and plot are freed while the globals still reach the window data and document. The
  // globals are cleared afterwards because they point to locals that end with this function.
  GoalResultTracesFree();
  if (plot) PlotFree(plot);
  data.plots[0] = nullptr;
  data.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  SetCurrentDocument(nullptr);
  entry.sections.clear();
  delete section;
}

}  // namespace goal_fuzz
}  // namespace

int GoalReaderFuzzOne(const std::uint8_t* data, std::size_t size) {
  goal_fuzz::CountingHost host;
  SetPlotHost(&host);
  ViewerContext* saved = g_viewerContextSlot;
  ViewerContext* context = ViewerContextCreate();
  g_viewerContextSlot = context;
  std::string text(reinterpret_cast<const char*>(data), std::min(size, goal_fuzz::kMaxInput));
  // The reader gets a C string, which ends at the first zero byte; cutting there makes the string
  // hold just what is read.
  text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
  int lines = 0, replaced = 0;
  const int result = GoalFunctionsRead(nullptr, "fuzz", text.c_str(), &lines, &replaced);
  int broken = 0;
  if (result != 0 && result != -1) broken = 1;
  if (result == -1 && host.boxes == 0) broken = 1;
  if (!goal_fuzz::ListConsistent(*context)) broken = 1;
  // Skipped for a broken list, since evaluation walks the same links. A -1 result does not skip
  // it: definitions read before the error stay in the list and are evaluated too.
  if (!broken) goal_fuzz::EvaluateAll(*context);
  // The slot gets its former context back before this one is deleted, so it is not left pointing
  // to freed memory.
  g_viewerContextSlot = saved;
  ViewerContextDelete(context);
  SetPlotHost(nullptr);
  return broken;
}

#ifdef KSTV_LIBFUZZER
// libFuzzer takes the abort as a crash and saves the input that caused it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (GoalReaderFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
