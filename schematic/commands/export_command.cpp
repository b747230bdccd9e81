// File > Export: pages of the design, or the selected area, to a DXF file
// through the export dialog and the file chooser.
#include <cstring>
#include <string>
#include <vector>

#include "common/file_kinds.h"
#include "common/msgbox.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/export_dxf.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/dialogs/import_export_dialogs.h"
#include "schematic/render/cursor_set.h"
#include "schematic/view/page_edit_context.h"

namespace {

// The export as the editor runs it: the "Schematics Export" dialog, the
// file selection dialog, warning boxes over the edit window, its prompt
// line and the program's cursor; pages load through the design.
class CEditorExportUi : public CDxfExportUi {
 public:
  explicit CEditorExportUi(CPageEditContext* context) : m_context(context) {}

  int RunDialog(const char* templateName, CDialogRecord* dialogRecord) override {
    auto* record = dynamic_cast<CDxfExportRecord*>(dialogRecord);
    if (!record || !templateName || std::strcmp(templateName, "DLGSCHEXPORT") != 0) return IDCANCEL;
    CSchExportDlg dialog(record->design, record->currentPage, record->areaAvailable ? 1 : 0);
    if (dialog.Run(Owner()) != IDOK) return IDCANCEL;
    record->areaOnly = dialog.GetOnly() != 0;
    std::vector<std::int32_t> flags;
    dialog.GetSelection(&flags);
    record->pageFlags.assign(flags.begin(), flags.end());
    return IDOK;
  }
  int ChooseFile(const char* title, unsigned filterId, const char* defaultExtension, const char* proposedName,
                 unsigned flags, std::string* path) override {
    return ChooseFilePath(title, filterId, defaultExtension, proposedName, static_cast<int>(flags), Owner(), path);
  }
  void Warn(int, const char* text) override { MsgBoxWarning(text, Owner()); }
  void Prompt(const char* text) override {
    if (m_context->window) m_context->window->ShowPrompt(text);
  }
  int SetCursorShape(int shape) override { return CCursorSet::SetShape(shape); }

 private:
  HWND Owner() const { return m_context->window ? m_context->window->hwnd : nullptr; }

  CPageEditContext* m_context;
};

}  // namespace

int CSchematicCommands::OnExport(CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CEditorExportUi ui(context);
  const CDxfExportContext exportContext = PageCommandContextOf(context);
  ExportDxf(&ui, &exportContext);
  return 0;
}
