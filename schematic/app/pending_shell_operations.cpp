// The smallest definitions of the shell operations that the design saving,
// the save questions, the page window closing, the checkpoint and the part
// library loading provide, so that the program builds before they come:
// nothing is saved, nothing is asked and every window may close.
#include "platform/framework/cmdtarget.h"
#include "schematic/app/app.h"
#include "schematic/commands/save_questions.h"
#include "schematic/view/close_page_window.h"

int CDrevnaApp::SaveDesign(CEditWindow*, CSchematic*, const char*, int) { return 0; }
bool CDrevnaApp::AskDesignFileName(CSchematic*, std::string*) { return false; }
int CDrevnaApp::SaveSubDesigns(CEditWindow*, CSchematic*, int, int) { return 0; }
int CDrevnaApp::SaveDesignForNetlist(CEditWindow*, CSchematic*, CSchematic*, int) { return 0; }
int CDrevnaApp::ConfirmCloseDesign(CSchematic*) { return 1; }
bool CDrevnaApp::DesignHasChanges(CSchematic*) { return false; }
void CDrevnaApp::SetDesignDocumentPath(CSchematic*) {}
void CDrevnaAppBase::OnCheckpoint() {}
void CDrevnaAppBase::OnUpdateCheckpoint(CCmdUI* ui) { ui->Enable(FALSE); }
int CDrevnaApp::CheckpointCallback(const char*, int, char* out) {
  if (out) out[0] = '\0';
  return 0;
}
int CDrevnaApp::LoadPartLibraries() { return 0; }
int CDrevnaApp::UnloadPartLibraries() { return 0; }
int AskSaveDesign(CDrevnaView*, CPageEditContext*, int) { return 0; }
int AskSavePage(CDrevnaView*, CPageEditContext*, int, int* answer) {
  if (answer) *answer = 0;
  return 0;
}
int ClosePageWindow(CPageEditContext*) { return 0; }
int EditInstanceCommand(CDrevnaView*, CPageEditContext*) { return 0; }
int ReportsCommand(CDrevnaView*, CPageEditContext*) { return 0; }
