// The editor behind the model's seams for the life of the object, as
// drevna's start-up installs it: the real dialogs, the application's
// active edit window, the current window's outlines switch, the cursor
// set's busy pointer, the application's simulation runs and the
// application's box for the netlister's read warning. Tests that
// drive the editor's dialogs and windows through model code make one; what
// was installed before comes back at the end.
#pragma once

#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/dialogs/editor_dialogs_install.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/objects/busy_indicator.h"
#include "schematic/objects/view_options.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/selection_window.h"
#include "schematic/signal_integrity/simulation_runner.h"

namespace schematic_test {

class CEditorSeams {
 public:
  CEditorSeams()
      : m_source(SetActiveSelectionWindowSource(ActiveWindow)),
        m_view(SetViewOptions(&CEditWindow::CurrentWindowViewOptions())),
        m_busy(SetBusyIndicator(&CursorSetBusyIndicator())),
        m_runner(SetSimulationRunner(&CDrevnaApp::SimulationRunner())),
        m_box(SetNetlistWarningBox(ApplicationBox)) {
    InstallEditorDialogs(true);
  }
  ~CEditorSeams() {
    InstallEditorDialogs(false);
    SetNetlistWarningBox(m_box);
    SetSimulationRunner(m_runner);
    SetBusyIndicator(m_busy);
    SetViewOptions(m_view);
    SetActiveSelectionWindowSource(m_source);
  }
  CEditorSeams(const CEditorSeams&) = delete;
  CEditorSeams& operator=(const CEditorSeams&) = delete;

 private:
  static int ApplicationBox(const char* text, unsigned type) { return AfxMessageBox(text, type); }
  static ISelectionWindow* ActiveWindow() {
    CDrevnaApp* app = CDrevnaApp::Get();
    return app ? app->GetActiveEditWindow() : nullptr;
  }

  ActiveSelectionWindowSource m_source;
  IViewOptions* m_view;
  IBusyIndicator* m_busy;
  ISimulationRunner* m_runner;
  NetlistWarningBox m_box;
};

}  // namespace schematic_test
