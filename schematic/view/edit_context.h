// What any edit window's editing needs, whatever it edits (a schematic page
// or a library symbol): the page point of the last press, the centre of the
// last zoom, the working folder at the context's making and the history of
// views to return to. The switches that snapping, panning and the view
// history read are virtual operations, so that each kind of context answers
// them from its own settings.
#pragma once

#include <vector>

#include "common/pathname.h"
#include "schematic/objects/geometry.h"

class CBoolSetting;
class CIntSetting;

class CEditContext {
 public:
  // One view to return to: the output device's view origin and zoom
  // (percent) and the context's page number at the time.
  struct ViewEntry {
    int x = 0, y = 0;
    int zoom = 0;
    int pageNumber = 0;
  };
  static constexpr int kViewHistorySize = 20;

  // Press point and zoom centre at (0, 0), no views; the working folder is
  // the current directory.
  CEditContext();
  CEditContext(const CEditContext&) = delete;
  CEditContext& operator=(const CEditContext&) = delete;

  // ---- virtual operations, in slot order ----
  virtual ~CEditContext();
  // The editing area in page units; the border margins (may be null) are
  // set by contexts whose area has a border.
  virtual void GetExtent(int* width, int* height, int* marginX, int* marginY) = 0;
  // The switches and pan steps the edit window reads: off, off, off, off,
  // 75 and 10 percent of the view.
  virtual int IsSnapToGrid();
  virtual int IsStayOnGrid();
  virtual int IsTextStayOnGrid();
  virtual int IsAutoPan();
  virtual int GetCoarsePanStep();
  virtual int GetFinePanStep();
  // The undo steps the context's page holds: none here.
  virtual int GetUndoDepth();
  virtual int GetPageNumber();
  // The folder relative names of this context resolve in: the working
  // folder.
  virtual void GetWorkingDirectory(CPathName* out);

  // Records the current output device's view before a command changes it;
  // nothing when the latest entry already holds that view. The oldest entry
  // goes when there are more than kViewHistorySize.
  void PushViewHistory();
  // Goes back to the latest entry that differs from the current output
  // device's view (the equal ones on top are dropped on the way): the
  // device zooms back to the entry's zoom and scrolls to its origin. true
  // when an entry was applied.
  bool PopViewHistory();
  const std::vector<ViewEntry>& GetViewHistory() const { return m_viewHistory; }

  // A context copied from another writes that one's switches back into the
  // program's settings: a value that changes inverts the changed mark, so
  // that a value changed and changed back counts as unchanged.
  static void TakeSetting(CBoolSetting& setting, int value);
  static void TakeSetting(CIntSetting& setting, int value);
  // Brings "viewfitpercent" into 50..100, marking it changed when it moves.
  static void ClampViewFitPercent();
  // The folder of path when path is not empty and that folder exists, else
  // the working folder.
  void FolderOfOrWorking(const char* path, CPathName* out) const;

  CSchPoint cursor;      // page point of the last press (or shift + right press)
  CSchPoint zoomCentre;  // page point the last zoom in or out was about
  CPathName folder;      // working folder

 protected:
  std::vector<ViewEntry> m_viewHistory;  // oldest first
};
