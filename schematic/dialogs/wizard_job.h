// The job of a wizard: an owning collection of work objects with a window
// and three settings. The wizard's driver runs the job's per-item step, then
// its Finish or Abort.
//
// Only what the jobs of the library side need is declared here so far; the
// wizard machinery comes with the editor's dialog code.
#pragma once

#include "common/ptrlist.h"
#include "platform/window/wintypes_ui.h"

// A work object a job holds until it finishes.
class CWizardWork {
 public:
  virtual ~CWizardWork() = default;
};

class CWizardJob {
 public:
  CWizardJob(HWND window, int setting1, int setting2, int setting3)
      : m_window(window), m_settings{setting1, setting2, setting3} {}
  virtual ~CWizardJob() { DestroyWork(); }
  CWizardJob(const CWizardJob&) = delete;
  CWizardJob& operator=(const CWizardJob&) = delete;

  // The per-item step: the concrete wizard's job supplies it.
  virtual int Step() = 0;
  virtual int Finish() = 0;
  virtual int Abort() = 0;

  // Takes a work object over.
  void AddWork(CWizardWork* work) { m_work.AddTail(work); }
  int GetWorkCount() const { return m_work.GetCount(); }
  HWND GetWindow() const { return m_window; }

 protected:
  // Destroys every work object still held.
  void DestroyWork() {
    for (CPtrDListNode* n = m_work.GetHead(); n; n = n->next) delete static_cast<CWizardWork*>(n->data);
    m_work.RemoveAll();
  }

 private:
  CPtrDList m_work;  // CWizardWork*, owned
  HWND m_window;
  int m_settings[3];
};
