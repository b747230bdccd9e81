// The interactive edits of a plot window: while a PWL stimulus's points or
// a digital stimulus's transitions are being edited, an edit object works
// on one analog trace or one digital row of one plot. A window keeps its
// edits as a stack; the one on top gets the mouse and the keys. Whatever
// removes or renumbers the traces and rows of a plot asks the stack's top
// whether it is done and renumbers or ends it, so that no edit is left on
// a trace that went.
#pragma once

#include <memory>
#include <vector>

class stimBase;

// What an edit works on.
constexpr int kStimEditAnalogTrace = 1;
constexpr int kStimEditDigitalRow = 2;

class StimEditObject {
 public:
  virtual ~StimEditObject();
  // The stimulus being edited.
  virtual stimBase* stimulus() const = 0;
  // The trace (or row) the edit works on moved to index.
  virtual void setTraceIndex(int index) { traceIndex = index; }
  // Whether the edit may end now (nothing half done).
  virtual bool isFinished() = 0;
  // Draws the edit's own marks again once its stimulus's traces were
  // drawn anew.
  virtual void refresh() = 0;

  int plotIndex = 0;
  int traceIndex = 0;
  int kind = kStimEditAnalogTrace;
};

class StimEditStack {
 public:
  StimEditStack() = default;
  StimEditStack(const StimEditStack&) = delete;
  StimEditStack& operator=(const StimEditStack&) = delete;

  // edit becomes the top.
  void push(std::unique_ptr<StimEditObject> edit);
  // The top edit, or null.
  StimEditObject* top() const { return m_edits.empty() ? nullptr : m_edits.back().get(); }
  bool empty() const { return m_edits.empty(); }
  int size() const { return static_cast<int>(m_edits.size()); }
  // Destroys top edits for as long as the top one says it is finished.
  void CloseFinished();
  // Destroys the top edit (every edit with all); the next one becomes the
  // top.
  void EndCurrent(bool all);

 private:
  std::vector<std::unique_ptr<StimEditObject>> m_edits;
};
