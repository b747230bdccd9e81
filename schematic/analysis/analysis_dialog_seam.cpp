// The analysis dialog seam and its answer without an editor.
#include "schematic/analysis/analysis_dialog_seam.h"

#include "schematic/objects/editor_seams.h"

namespace {
CNoAnalysisDialogs g_noAnalysisDialogs;
IAnalysisDialogs* g_analysisDialogs = nullptr;
}  // namespace

int CNoAnalysisDialogs::EditAnalysis(const char* templateName, CAnalysis*, CAnalysis*, HWND) {
  return ReportNoEditorDialog(templateName);
}

IAnalysisDialogs* SetAnalysisDialogs(IAnalysisDialogs* dialogs) {
  IAnalysisDialogs* previous = g_analysisDialogs;
  g_analysisDialogs = dialogs;
  return previous;
}
IAnalysisDialogs* GetAnalysisDialogs() { return g_analysisDialogs ? g_analysisDialogs : &g_noAnalysisDialogs; }
