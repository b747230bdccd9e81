#include "board/app/program_dialogs.h"

#include <cstring>

#include "board/commands/move_commands.h"
#include "board/dialogs/move_delta_dialog.h"
#include "board/document/file_choice.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/file_choice_record.h"
#include "platform/framework/app.h"
#include "platform/framework/document.h"
#include "platform/window/window.h"

namespace {

PCBProgramDialogs& ProgramDialogs() {
  static PCBProgramDialogs dialogs;
  return dialogs;
}

}  // namespace

int PCBProgramDialogs::RunDialog(const char* templateName, CDialogRecord* record) {
  if (templateName && std::strcmp(templateName, CFileChoiceRecord::kTemplate) == 0)
    if (auto* choice = dynamic_cast<CFileChoiceRecord*>(record)) return RunFileChoice(*choice, nullptr);
  if (templateName && std::strcmp(templateName, kPCBMoveDeltaTemplate) == 0)
    if (auto* delta = dynamic_cast<PCBMoveDeltaRecord*>(record)) {
      PCBMoveDeltaDialog dialog(delta->deltaX, delta->deltaY);
      CWnd* main = AfxGetMainWnd();
      if (dialog.DoModal(main != nullptr ? main->m_hWnd : nullptr) != IDOK) return IDCANCEL;
      delta->deltaX = dialog.deltaX;
      delta->deltaY = dialog.deltaY;
      return IDOK;
    }
  return IDCANCEL;
}

CDocument* GiveBoardDialogs(CDocument* document) {
  if (!document) return document;
  for (POSITION p = document->GetFirstViewPosition(); p;)
    if (auto* view = dynamic_cast<PCBView*>(document->GetNextView(p)))
      if (PCBViewCore* core = view->GetCore()) core->SetDialogs(&ProgramDialogs());
  return document;
}
