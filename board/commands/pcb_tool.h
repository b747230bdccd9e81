// The base of the board editor's tools. A tool runs in states: a one-shot
// tool does its work in Run when state 1 is run and then ends; an
// interactive tool moves between states as the user places points. The
// tool reaches the window it works in only through its host: the status
// bar text and the dialogs a command opens.
#pragma once

class CCommandDialogs;

// What a tool needs of the window that runs it.
class PCBToolHost {
 public:
  virtual ~PCBToolHost() = default;
  // Sets the status bar's text.
  virtual void SetStatusText(const char* text) = 0;
  // The dialogs the window's commands open.
  virtual CCommandDialogs* GetDialogs() = 0;
  // Sets the application's cursor: 0 the arrow, 1 the wait cursor, 3 the
  // crosshair.
  virtual void SetCursor(int index) = 0;
  // Draws the whole board in the window again.
  virtual void RedrawBoard() = 0;
};

class PCBTool {
 public:
  // The tool of host, in state 1.
  explicit PCBTool(PCBToolHost* host) : m_host(host) {}
  virtual ~PCBTool() = default;
  PCBTool(const PCBTool&) = delete;
  PCBTool& operator=(const PCBTool&) = delete;

  // Runs the handler of the current state: state 1 runs Run once and ends
  // the tool (state -1). Answers the state after it.
  virtual int RunState();
  // Enters state n; -1 ends the tool.
  void EnterState(int n) { m_state = n; }
  int GetState() const { return m_state; }

  // The status bar's text; without a host that is reported ("Internal
  // error - no viewport").
  void SetStatusText(const char* text);
  // Sets the application's cursor (0 arrow, 1 wait, 3 crosshair) and
  // remembers it; a tool of no window only remembers it.
  void SetCursor(int index);
  int GetCursor() const { return m_cursor; }
  // Draws the board again; without a host that is reported.
  void RedrawBoard();

 protected:
  // The work of a one-shot tool.
  virtual void Run() = 0;
  CCommandDialogs* Dialogs() const;
  PCBToolHost* Host() const { return m_host; }

 private:
  PCBToolHost* m_host;
  int m_state = 1;
  int m_cursor = 0;
};
