// The window of one board document in the main frame. It owns the core
// (the tool stack, the status line, the scroll geometry, the timers) and
// the canvas (the drawing surface of the document's design), and only
// routes: window messages go to the core and the canvas, mouse buttons and
// keys become events of the top tool, menu commands go through the board
// view's command table.
#pragma once

#include <memory>

#include "board/document/pcb_doc.h"
#include "board/model/document_link.h"
#include "platform/framework/view.h"

class PCBViewCore;
class PCBWindowCanvas;

// The view is also the document's window as its design asks it (whether
// to save) and as the document asks it before closing.
class PCBView : public CView, public PCBDocumentView, public PCBDocumentLink {
  DECLARE_DYNCREATE(PCBView)
 public:
  PCBView();
  // Ends every tool, then deletes the core and the canvas.
  ~PCBView() override;

  // Makes the core and the canvas for the document's design, sets the
  // frame's scroll bars to the middle, shows the frame maximised and opens
  // the document's file (a netlist file is loaded into an empty board).
  void OnInitialUpdate() override;
  // Activating makes this window's design current (the core's Activate),
  // then runs its pending netlist check and a requested comparison.
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  // The design's pending netlist check (after the open, on activation, on
  // mouse moves in the active window): nothing unless one is pending.
  void CheckNetlistIfPending();
  // The scroll bars follow the visible centre; the canvas paints.
  void OnDraw(CDC* dc) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // The menu commands and their states go through the command table
  // first.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;

  // Asked by the document before it closes: ends the tools, then the
  // design's question whether to save its changes. 1 when the window may
  // close.
  int QueryClose() override;

  PCBDoc* GetBoardDocument() const;
  PCBViewCore* GetCore() const { return core.get(); }
  // A tool on the stack is work under way; the comparison is the menu's
  // Compare to Netlist command, posted so that it runs after what posts it.
  int IsViewBusy() override;
  int RunNetlistCompare() override;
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
  // 1 while this is the active board window: only its mouse moves run the
  // design's pending netlist check, so that the check never brings another
  // board forward.
  int activeView = 0;

  DECLARE_MESSAGE_MAP()
};
