// What the board window and the footprint window share: a view that owns
// the core (the tool stack, the status line, the scroll geometry, the
// timers) and the canvas (the drawing surface of the document's design),
// and passes every window message to them. The mouse buttons and keys
// become events of the top tool; the click that activates the window is
// eaten.
#pragma once

#include <memory>

#include "platform/framework/mdi_frame.h"
#include "platform/framework/view.h"

class PCBDesign;
class PCBDocumentLink;
class PCBViewCore;
class PCBWindowCanvas;

class PCBCoreView : public CView {
  DECLARE_DYNAMIC(PCBCoreView)
 public:
  PCBCoreView();
  // Ends every tool of a core that was made, then deletes the core and the
  // canvas.
  ~PCBCoreView() override;

  // The scroll bars follow the visible centre; the canvas paints.
  void OnDraw(CDC* dc) override;

  PCBViewCore* GetCore() const { return core.get(); }
  PCBWindowCanvas* GetCanvas() const { return canvas.get(); }
  // 1 when the canvas holds edit steps since the design was last read or
  // saved: a save flattens the history, so these are the unsaved edits.
  int HasPendingEditSteps() const;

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
  // The tools end while the document still holds the design: the library
  // closes the document as soon as its last view is destroyed, before this
  // object goes, and the selection tool draws over the design's items as
  // it clears the selection.
  void OnDestroy();

  // --- fields
  std::unique_ptr<PCBViewCore> core;
  std::unique_ptr<PCBWindowCanvas> canvas;
  // Set when the view is activated, cleared by the next mouse message:
  // the activating click does nothing else.
  int mouseActivated = 0;

 protected:
  // The first update's common part: the core for this window and the main
  // frame, answering the design's questions through link, the canvas of
  // design bound to it; the frame's scroll bars to the middle (0..100 at
  // 50) and the frame shown maximised.
  void MakeCoreAndCanvas(PCBDesign* design, PCBDocumentLink* link);
  // A mouse move reached the core.
  virtual void AfterMouseMove() {}

  DECLARE_MESSAGE_MAP()
};

// The frame around each board or footprint window inside the main frame.
// The frame itself carries the scroll bars, and a click anywhere in it
// gives the keyboard focus to the window, so keyboard commands reach it at
// once.
class PCBCoreFrame : public CMDIChildWnd {
  DECLARE_DYNAMIC(PCBCoreFrame)
 public:
  PCBCoreFrame() = default;
  ~PCBCoreFrame() override = default;

  // Adds both scroll bars to the frame's style.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The class library's handling, then the focus to this frame (which
  // hands it to its active view); the library's answer unchanged.
  LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
