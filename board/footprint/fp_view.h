// The window in which a footprint is drawn and edited: a core view over
// the board window's machinery (its core and canvas bound to the
// document's design, core_view.h) whose menu commands are the footprint
// editor's command table.
#pragma once

#include <memory>

#include "board/document/pcb_doc.h"
#include "board/model/document_link.h"
#include "board/view/core_view.h"

class FPDoc;

// The view is also the document's window as its design asks it (whether to
// save) and as the document asks it before closing.
class FPView : public PCBCoreView, public PCBDocumentView, public PCBDocumentLink {
  DECLARE_DYNCREATE(FPView)
 public:
  FPView();
  ~FPView() override;

  // Makes the core and the canvas for the document's design, sets the
  // frame's scroll bars to the middle and shows it maximised, makes the
  // silkscreen top the current layer, then reads the document's library
  // (or gives a document without a path a new empty library) and sets the
  // title.
  void OnInitialUpdate() override;
  // Activated: the core makes this window's design current and the main
  // window's Draw Via button becomes Draw Pin; the click that activates it
  // reaches no tool.
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;

  // 1 when the window may close: it has its core and canvas, the running
  // tool ended, the footprint's save question did not cancel, and the
  // changed padstacks were saved or let go ("Save padstack changes?"). 0
  // leaves the document open with its changes.
  int CanClose();
  int QueryClose() override { return CanClose(); }
  // 1 when another footprint may replace the one under edit: core and
  // canvas, the running tool ended and the footprint's save question did
  // not cancel.
  int CanSwitchFootprint();
  // The prompt of the command being handled (its string's text before the
  // line break) in the status bar; nothing outside a command.
  void ShowCommandPrompt();

  // The document's window as its design asks it.
  int IsViewBusy() override;
  int ViewHasUnsavedEdits() override { return HasPendingEditSteps(); }
  int RunSave() override;
  int RunPadstackSave() override;
  // The menu commands and their states go through the footprint view's
  // command table first.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;

  FPDoc* GetFootprintDocument() const;
  PCBDesign* GetDesign() const;

  DECLARE_MESSAGE_MAP()

 private:
  // The running tool ended: 1, or 0 when it objects (a tool still runs).
  int EndToolChecked();
};
