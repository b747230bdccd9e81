// The analysis set-up dialogs in tests: while a test sets a script, each
// dialog runs the script instead; otherwise the dialogs themselves run.
#include "schematic/dialogs/analysis_dialogs.h"
#include "schematic/objects/tests/support/test_objects.h"

std::function<int(const char*, CAnalysis*, CAnalysis*)> g_analysisDialogScript;

namespace {

int ScriptOrDialog(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner) {
  if (g_analysisDialogScript) return g_analysisDialogScript(templateName, record, second);
  return RunBuiltInAnalysisDialog(templateName, record, second, owner);
}

const AnalysisDialogRunner g_previousRunner = SetAnalysisDialogRunner(&ScriptOrDialog);

}  // namespace
