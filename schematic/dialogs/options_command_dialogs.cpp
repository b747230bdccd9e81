/*
 * Picks a dialog class by template name and record type, runs it, and writes its results into the
 * record after IDOK. RunDialog does the matching and hands over to one helper per dialog; the
 * helper for the editor configuration also needs the services pointer.
 */
#include "schematic/dialogs/options_command_dialogs.h"

#include <strings.h>

#include "platform/controls/controls.h"
#include "schematic/commands/options_commands.h"
#include "schematic/dialogs/editor_config_dialogs.h"
#include "schematic/dialogs/page_dialogs.h"

namespace {

int RunPageSize(CPageSizeRecord* record) {
  CPageSizeDlg dialog(record->sizeLetter, record->unitLetter, record->width, record->height);
  if (dialog.Run(nullptr) != IDOK) return IDCANCEL;
  record->sizeLetter = dialog.Letter();
  record->unitLetter = dialog.Unit();
  record->width = dialog.Width();
  record->height = dialog.Height();
  return IDOK;
}

int RunEditorConfig(CEditorConfigRecord* record, CEditorConfigServices* services) {
  if (services == nullptr) return IDCANCEL;
  CEditorConfigDlg dialog(record->design, record->page, services);
  if (dialog.Run(nullptr) != IDOK) return IDCANCEL;
  record->librariesChanged = dialog.librariesChanged;
  record->pageSettingsChanged = dialog.PageSettingsApplied() ? 1 : 0;
  return IDOK;
}

}  // namespace

int COptionsCommandDialogs::RunDialog(const char* templateName, CDialogRecord* record) {
  if (templateName == nullptr || record == nullptr) return IDCANCEL;
  // The record's class must fit the template as well: DLGSIZE with another kind of record falls
  // through to IDCANCEL.
  if (strcasecmp(templateName, "DLGSIZE") == 0)
    if (auto* size = dynamic_cast<CPageSizeRecord*>(record)) return RunPageSize(size);
  if (strcasecmp(templateName, "DLGCONFG") == 0)
    if (auto* config = dynamic_cast<CEditorConfigRecord*>(record)) return RunEditorConfig(config, m_services);
  return IDCANCEL;
}
