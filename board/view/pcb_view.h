// The window of one board document in the main frame: a core view (its
// core and canvas, core_view.h) whose menu commands go through the board
// view's command table.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "board/document/pcb_doc.h"
#include "board/model/document_link.h"
#include "board/view/core_view.h"

// The view is also the document's window as its design asks it (whether
// to save) and as the document asks it before closing.
class PCBView : public PCBCoreView, public PCBDocumentView, public PCBDocumentLink {
  DECLARE_DYNCREATE(PCBView)
 public:
  PCBView();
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
  // A tool on the stack is work under way; the comparison is the menu's
  // Compare to Netlist command (32925), posted so that it runs after what
  // asks for it, and run with the mode and netlist asked for.
  int IsViewBusy() override;
  int ViewHasUnsavedEdits() override { return HasPendingEditSteps(); }
  int RunNetlistCompare(int mode, const char* path) override;

  // --- fields
  // 1 while this is the active board window: only its mouse moves run the
  // design's pending netlist check, so that the check never brings another
  // board forward.
  int activeView = 0;

 private:
  // The comparison asked for through the document link, until its posted
  // command arrives (the menu's own command asks for the netlist).
  struct CompareRequest {
    int mode;
    std::string path;
  };
  std::optional<CompareRequest> m_compareRequest;

 protected:
  // The active window's mouse moves run the pending netlist check.
  void AfterMouseMove() override;

  DECLARE_MESSAGE_MAP()
};
