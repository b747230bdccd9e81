// The design's save questions where no document window answers them.
#include "board/model/document_link.h"

#include "board/model/no_board_window.h"
#include "common/msgbox.h"

int PCBDocumentLink::ViewHasUnsavedEdits() { return 0; }

int PCBDocumentLink::RunSave() { return ReportNoBoardWindow(); }

int PCBDocumentLink::RunPadstackSave() { return ReportNoBoardWindow(); }

int PCBDocumentLink::Ask(const char* text, unsigned captionId) {
  return MsgBoxYesNoCancelText(text, captionId, nullptr, 0);
}

int PCBDocumentLink::AskYesNo(const char* text, unsigned captionId) {
  return MsgBoxYesNoText(text, captionId, nullptr, 0);
}

int PCBDocumentLink::AskOkCancel(const char* text, const char* caption) {
  return MsgBoxOkCancel(caption, text, nullptr, 0);
}

int PCBDocumentLink::LoadPadstackLibrary(PCBDesign*) { return ReportNoBoardWindow(); }

// Without a window nothing runs that could be interrupted.
int PCBDocumentLink::IsViewBusy() { return 0; }

int PCBDocumentLink::RunNetlistCompare(int, const char*) { return ReportNoBoardWindow(); }
