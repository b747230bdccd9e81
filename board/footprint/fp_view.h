// The window in which a footprint is drawn and edited: a thin view over
// the board window's machinery. It owns the core (the tool stack, the
// status line, the scroll geometry, the timers) and the canvas bound to the
// document's design, and passes every window message to them. Its menu
// commands are the footprint editor's command table.
#pragma once

#include <memory>

#include "board/document/pcb_doc.h"
#include "board/model/document_link.h"
#include "platform/framework/view.h"

class FPDoc;
class PCBViewCore;
class PCBWindowCanvas;

// The main window's Draw Via / Draw Pin button as a footprint window
// swaps it (the main frame implements and installs it; none: nothing).
class FPToolbarButtons {
 public:
  FPToolbarButtons() = default;
  virtual ~FPToolbarButtons() = default;
  FPToolbarButtons(const FPToolbarButtons&) = delete;
  FPToolbarButtons& operator=(const FPToolbarButtons&) = delete;

  // The button of Draw Via (32835) gets Draw Pin (32859).
  virtual void UsePinButton() = 0;
};
// Installs the buttons (not owned; null: none) and answers the ones before.
FPToolbarButtons* SetFootprintToolbarButtons(FPToolbarButtons* buttons);
FPToolbarButtons* GetFootprintToolbarButtons();

// The view is also the document's window as its design asks it (whether to
// save) and as the document asks it before closing.
class FPView : public CView, public PCBDocumentView, public PCBDocumentLink {
  DECLARE_DYNCREATE(FPView)
 public:
  FPView();
  // Ends the tool of a core that was made, then deletes the canvas and
  // the core.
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
  // The scroll bars follow the visible area; the canvas paints.
  void OnDraw(CDC* dc) override;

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
  int RunPadstackSave() override;

  FPDoc* GetFootprintDocument() const;
  PCBDesign* GetDesign() const;
  PCBViewCore* GetCore() const { return core.get(); }
  PCBWindowCanvas* GetCanvas() const { return canvas.get(); }

  // Window messages.
  LRESULT OnLButtonDownMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonUpMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonDblClkMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnRButtonDownMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseMoveMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetCursorMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyDownMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnHScrollMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnVScrollMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnEraseBkgndMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);
  // The tools end while the document still holds the design (the class
  // library closes the document when its last view is destroyed).
  void OnDestroy();

  // --- fields
  std::unique_ptr<PCBViewCore> core;
  std::unique_ptr<PCBWindowCanvas> canvas;
  // 1 from the view's activation until the next mouse message: the
  // activating click does nothing else.
  int activating = 0;

  DECLARE_MESSAGE_MAP()

 private:
  // The running tool ended: 1, or 0 when it objects (a tool still runs).
  int EndToolChecked();
};
