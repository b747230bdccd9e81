// Test definition of the analysis set-up dialogs: each runs the script a
// test sets (cancel when none).
#include "schematic/dialogs/analysis_dialogs.h"
#include "schematic/objects/tests/support/test_objects.h"

std::function<int(const char*, CAnalysis*, CAnalysis*)> g_analysisDialogScript;

int RunAnalysisDialog(const char* templateName, CAnalysis* record, CAnalysis* second, HWND) {
  return g_analysisDialogScript ? g_analysisDialogScript(templateName, record, second) : 2;
}
