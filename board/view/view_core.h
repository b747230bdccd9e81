// The part of a board window (and of a footprint window) that binds the
// window to its design's canvas: the tool stack, the status-line object,
// the scroll-bar geometry, the timer countdowns, and the translation of
// mouse buttons, keys and scroll codes into events for the tool on top of
// the stack.
//
// The tools reach the window through the core, which is their host. The
// core never owns the canvas (the view does); it owns its tools and its
// status-line object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "platform/window/wintypes_ui.h"

class CFrameWnd;
class PCBDesign;
class PCBDocumentLink;
class PCBStatusBar;
class PCBWindowCanvas;

// Modifier flags of the canvas, read from the keyboard at a button event.
constexpr int kPCBShiftFlag = 1;
constexpr int kPCBControlFlag = 2;
constexpr int kPCBAltFlag = 4;

// Scroll codes of OnHScroll and OnVScroll.
enum PCBScrollCode : int {
  PCB_SCROLL_LINE_BACK = 0,  // line left / up
  PCB_SCROLL_LINE_ON = 1,    // line right / down
  PCB_SCROLL_PAGE_BACK = 2,  // page left / up
  PCB_SCROLL_PAGE_ON = 3,    // page right / down
  PCB_SCROLL_THUMB = 4,      // thumb position
};

// The string whose leading number is the view timer's period ("250 ms").
constexpr unsigned kPCBTimerPeriodText = 61449;
// Shown while the design is auto-saved ("Autosaving...").
constexpr unsigned kPCBAutosavingText = 61450;

class PCBViewCore : public PCBToolHost {
 public:
  // The core of window inside the program's main frame (null: no status
  // line is written): empty stack, no command recorded, the fixed scroll
  // extents, the timer period of string 61449 and both countdowns started.
  PCBViewCore(HWND window, CFrameWnd* mainFrame);
  // Makes the program's settings current again; deletes the tools still
  // stacked and the status-line object.
  ~PCBViewCore() override;
  PCBViewCore(const PCBViewCore&) = delete;
  PCBViewCore& operator=(const PCBViewCore&) = delete;

  // --- binding
  // Binds canvas (not owned). With a canvas its design's settings become
  // the current settings and the diagnostic reporter takes the design's
  // link; with null the program's settings become current.
  void SetCanvas(PCBWindowCanvas* canvas);
  PCBWindowCanvas* GetCanvas() const { return canvas; }
  HWND GetWindow() const { return window; }
  PCBStatusBar* GetStatusBar() const { return statusBar.get(); }
  // The canvas's design (null without a canvas).
  PCBDesign* GetDesign() const;
  // The file name of the design's path ("" without one).
  std::string GetDesignTitle() const;
  // Makes this window's design the current one: its settings, the
  // reporter's link, the command name again, the main window's boxes,
  // the top tool's prompt, the design's directory as the current
  // directory, the titles.
  void Activate();
  // Rewrites the main window's title and the board or footprint
  // document's title from the design's path.
  void UpdateTitle() override;

  // --- mouse and keys (client coordinates of the message)
  void OnLButtonDown(int x, int y, UINT keyFlags = 0);
  void OnLButtonUp(int x, int y, UINT keyFlags = 0);
  // Over the selection tool, with rule-check errors picked: the first
  // one's objects become the selection and the error is explained.
  // With a selection: the footprint problem of a single selected
  // component is resolved, else the Attributes command runs for it.
  void OnLButtonDblClk(int x, int y, UINT keyFlags = 0);
  // The double click's first step: with exactly one item selected that
  // has footprint problems, the resolution tool of the first kind that
  // lists a name runs on that name (none when no list names one): true.
  // Otherwise false.
  bool ResolveFootprintProblemAtSelection();
  // The resolution tool of kind (1 .. 4) run once on name: false for any
  // other kind.
  bool RunFootprintProblemTool(int kind, const char* name);
  void OnRButtonDown(int x, int y, UINT keyFlags = 0);
  void OnMouseMove(int x, int y, UINT keyFlags = 0);
  void OnKeyDown(UINT key);
  // 1 when the core chose the cursor (an edge arrow, or the top tool's
  // own), 0 when the window's default cursor should show.
  int OnSetCursor();

  // --- scrolling
  void OnHScroll(int code, int position, int redraw);
  void OnVScroll(int code, int position, int redraw);
  // Puts the centre of the visible area back on the active child
  // window's scroll bars.
  void UpdateScrollBars();
  // The scroll-bar positions (0..100) the centre (cx, cy) gives.
  int HorizontalPosition(double cx) const;
  int VerticalPosition(double cy) const;

  // --- the repeatable command
  // Records id for Repeat and shows its short name in the command pane.
  void RecordCommand(std::uint16_t id);
  // Records the command of the WM_COMMAND message being handled.
  void RecordCurrentCommand();
  std::uint16_t GetLastCommand() const { return lastCommand; }

  // --- queries
  // 1 when the top tool is the selection tool and something is selected.
  int HasSelection() const;
  // 1 when the current settings hold items to paste.
  int HasPasteData() const;
  // Repaints the active child window at once.
  void RedrawActiveWindow();

  // --- the tool stack
  // Hides the top tool's track, then puts tool on top (null is ignored).
  void PushTool(PCBTool* tool);
  // Pushes tool when CanPush finds no conflict: 1. Otherwise deletes it,
  // re-prompts the top tool and answers 0.
  int PushToolChecked(PCBTool* tool);
  // 1 when a stacked tool and tool are both edit tools, both of the spare
  // kind, both settings commands or both view tools.
  int CanPush(PCBTool* tool) const;
  // Runs the top tool's state; a tool that ends is taken off and deleted
  // and the tool below it is re-prompted.
  void RunTop();
  // Ends every stacked tool: 0.
  int EndTool();
  // Runs tool (not stacked) once between hiding and resuming the track.
  void StartTool(PCBTool* tool);
  // Runs tool over the selection only when the top tool is the selection
  // tool: 1, else 0.
  int RunOverSelection(PCBTool* tool);
  // Re-enters the top tool's current state (its prompt comes back).
  void ResumeTool();
  void RedrawTrack() override;
  void HideTrack() override;
  int HasTool() const { return tools.empty() ? 0 : 1; }
  // The top tool (null when the stack is empty), and the count.
  PCBTool* TopTool() const { return tools.empty() ? nullptr : tools.back().get(); }
  int ToolCount() const { return static_cast<int>(tools.size()); }

  // --- the view timer: auto-pan, auto-save, the top tool's timer call
  // One tick with the cursor at (x, y) in client coordinates; focused: the
  // window holds the keyboard focus.
  void OnTimerTick(int x, int y, int focused);
  void AutoPanTick(int x, int y, int focused);
  void AutoSaveTick(int focused);
  // Whether (x, y) lies in the client rectangle's edge band; *inner gets
  // the rectangle inside the band (may be null).
  bool InAutoPanBand(int x, int y, RECT* inner) const;
  void ResetAutoPanDelay();
  void ResetAutoSaveTimer();

  // --- the host of the tools
  HWND GetCanvasWindow() override;
  // Empties the prompt for an empty or null text (the library's texts
  // come back), else shows text as the prompt.
  void SetStatusText(const char* text) override;
  CCommandDialogs* GetDialogs() override;
  // The application's cursor of index.
  void SetCursor(int index) override;
  // Repaints the active child window at once.
  void RedrawBoard() override;
  PCBDocumentLink* GetDocumentLink() override;

  // The dialogs the window's commands open (not owned; null: none).
  void SetDialogs(CCommandDialogs* dialogs) { m_dialogs = dialogs; }
  // The document the window shows, for its design's questions and Save
  // (not owned; null: none).
  void SetDocumentLink(PCBDocumentLink* link) { m_documentLink = link; }

  // --- fields, in the order of the window's record
  // The board area the scroll bars span, in board units.
  int xmin = -2;
  int ymax = 6;
  int xmax = 6;
  int ymin = -2;
  std::int32_t autoPanDelay = 0;       // ms before the next auto-pan step
  std::int32_t autoSaveCountdown = 0;  // ms before the next auto-save
  std::unique_ptr<PCBStatusBar> statusBar;
  HWND window = nullptr;
  int moveCount = 0;     // moves since the left press, up to 2
  int dragTracking = 0;  // the top tool follows the press
  PCBWindowCanvas* canvas = nullptr;
  // The tool stack, bottom first: the last is the top.
  std::vector<std::unique_ptr<PCBTool>> tools;
  std::uint16_t lastCommand = 0;
  std::uint32_t timerPeriod = 250;

 private:
  // Event code, null picked item and the current point of (x, y); with
  // readKeys the modifier flags from the keyboard.
  void SetEventPoint(int code, int x, int y, bool readKeys);
  // Chooses the hover cursor of the selection tool at the current point.
  void ChooseHoverCursor();
  CFrameWnd* m_mainFrame = nullptr;
  CCommandDialogs* m_dialogs = nullptr;
  PCBDocumentLink* m_documentLink = nullptr;
};
