// File > Print and the quick print of an edit window: the print road of
// print_pages.h with the editor's Print dialog, cursor and repaint.
#include <cstring>

#include "schematic/app/edit_window.h"
#include "schematic/commands/print_pages.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/dialogs/print_dialogs.h"
#include "schematic/render/cursor_set.h"
#include "schematic/view/page_edit_context.h"

namespace {

// Carries an edit window's two print commands into the shared print functions, through an adapter
// that answers their calls for a dialog, cursor, repaint and display units.
class CEditorPrintUi : public CPrintUi {
 public:
  explicit CEditorPrintUi(CPageEditContext* context) : m_context(context) {}
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    // A null or different name counts as Cancel, on which the shared OnPrint returns before
    // changing any setting.
    return templateName && std::strcmp(templateName, "DLGPRINT") == 0 ? RunPrintDialog(record) : IDCANCEL;
  }
  int SetCursorShape(int shape) override { return CCursorSet::SetShape(shape); }
  void RepaintView() override {
    if (m_context->window) m_context->window->Redraw();
  }
  void ToDisplayUnits(const CSchPage* page, const CSchPoint& size, int* x, int* y) override {
    // PrintArea gets here for metric pages; PrintPage measures by the page's own units instead.
    if (m_context->window)
      m_context->window->ToDisplayUnits(size, x, y);
    else
      CPrintUi::ToDisplayUnits(page, size, x, y);
  }

 private:
  // Not owned and used without a null test, so both commands check the context first.
  CPageEditContext* m_context;
};

}  // namespace

int CSchematicCommands::OnPrint(CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CEditorPrintUi ui(context);
  // Without the :: below, lookup would find this class's own OnPrint first.
  const CPrintContext print = PageCommandContextOf(context);
  ::OnPrint(&ui, &print);
  return 0;
}

// Prints the selected area if there is one, else the current page, with the stored settings.
int CSchematicCommands::OnQuickPrint(CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CEditorPrintUi ui(context);
  const CPrintContext print = PageCommandContextOf(context);
  ::OnQuickPrint(&ui, &print);
  return 0;
}
