// Test code: for the life of a ScopedAnalysisDialogScript the analysis
// records' set-up dialogs are answered by a script instead of running. It
// goes through the seam SetAnalysisDialogRunner (analysis_dialogs.h), whose
// default is the dialogs themselves, and puts the runner it found back when
// it ends; scopes may nest.
#pragma once

#include <functional>
#include <utility>

#include "schematic/dialogs/analysis_dialogs.h"

class ScopedAnalysisDialogScript {
 public:
  // The script gets the template name, the record copy and (for the digital
  // set-up) the implementation record copy, may change the copies, and
  // answers as the dialog would (1 OK, kAnalysisDialogSwitch, else cancel).
  using Script = std::function<int(const char* templateName, CAnalysis* record, CAnalysis* second)>;

  explicit ScopedAnalysisDialogScript(Script script) : m_outer(std::move(Current())) {
    Current() = std::move(script);
    m_previousRunner = SetAnalysisDialogRunner(&Answer);
  }
  ~ScopedAnalysisDialogScript() {
    SetAnalysisDialogRunner(m_previousRunner);
    Current() = std::move(m_outer);
  }
  ScopedAnalysisDialogScript(const ScopedAnalysisDialogScript&) = delete;
  ScopedAnalysisDialogScript& operator=(const ScopedAnalysisDialogScript&) = delete;

 private:
  static Script& Current() {
    static Script script;
    return script;
  }
  static int Answer(const char* templateName, CAnalysis* record, CAnalysis* second, HWND) {
    return Current()(templateName, record, second);
  }

  Script m_outer;
  AnalysisDialogRunner m_previousRunner = nullptr;
};
