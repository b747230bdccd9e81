// The bias display options command.
#include "schematic/flow/bias_display_options.h"

#include <cstdlib>

#include "common/fsquery.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/bias_display_dialog.h"
#include "schematic/library/page_index.h"
#include "schematic/sheets/page.h"

int BiasDisplayOptionsCommand(CSchematic* design) {
  if (design == nullptr) return 1;
  CBiasDisplayOptionsDlg dialog;
  dialog.digits = std::abs(design->GetSimDataSigDigits());
  dialog.warn = g_warnSimulationBackAnnotate.m_value ? 1 : 0;
  if (dialog.DoModal() != IDOK) return 0;
  ApplyBiasDisplayOptions(design, dialog);
  return 0;
}

void ApplyBiasDisplayOptions(CSchematic* design, const CBiasDisplayOptionsDlg& dialog) {
  // The design's digits before the default changes: a design without its
  // own digits follows the default.
  const int designDigits = design ? design->GetSimDataSigDigits() : 0;
  // A setting that takes a new value is marked for the ini file. The
  // warning is on or off: a second change brings back the value the file
  // has, so each change inverts its mark.
  const int warn = dialog.warn ? 1 : 0;
  if (g_warnSimulationBackAnnotate.m_value != warn) {
    g_warnSimulationBackAnnotate.m_value = warn;
    g_warnSimulationBackAnnotate.m_changed = !g_warnSimulationBackAnnotate.m_changed;
  }
  if (dialog.saveAsDefault && g_simulationDataSigDigits.m_value != dialog.digits) {
    g_simulationDataSigDigits.m_value = dialog.digits;
    g_simulationDataSigDigits.m_changed = 1;
  }
  if (design == nullptr || dialog.digits == designDigits) return;
  design->SetSimDataSigDigits(dialog.digits);
  // The values already shown are texts made with the old digits.
  CSchematic* top = design->Top();
  char path[1024];
  if (!top->MakePath(".1op", path, sizeof path) || !PathExists(CPathName(path).GetFullPath())) return;
  CBiasPointFile* solution = top->GetBiasPointFile(1);
  if (g_biasBackAnnotate.m_value) {
    CPtrDListIter it(top->pageIndex);
    for (auto* entry = static_cast<CPageLoc*>(it.First()); entry; entry = static_cast<CPageLoc*>(it.Next())) {
      if (entry->page == nullptr) continue;
      entry->page->ClearBiasValues();
      entry->page->ClearViewpointValues();
      if (solution) {
        entry->page->UpdateViewpoints(solution);
        entry->page->ShowBiasValues(solution);
      }
    }
  }
  top->ReleaseBiasPointFile();
}
