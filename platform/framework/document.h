// CDocument: a program's data apart from its windows. Its views show it;
// its template made it. The framework reads and writes it through
// Serialize over a CArchive: reading fails with the cause shown and nothing
// kept, writing goes to a new file beside the target that replaces the
// target only when complete, so a failed save never leaves half a file.
#pragma once

#include "platform/framework/cmdtarget.h"
#include "platform/framework/collections.h"
#include "platform/framework/cstring.h"

class CView;
class CFrameWnd;
class CDocTemplate;
class CException;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument() = default;
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const char* title);
  const CString& GetPathName() const { return m_strPathName; }
  // Takes the full form of the path; the title becomes its file name; with
  // addToMRU the application's recent file list gets it.
  virtual void SetPathName(const char* path, BOOL addToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

  // --- views ---
  void AddView(CView* view);
  void RemoveView(CView* view);
  POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  CView* GetNextView(POSITION& pos) const { return static_cast<CView*>(m_viewList.GetNext(pos)); }
  // Calls OnUpdate of every view but the sender.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
  // A view came or went: a document left without views closes; otherwise
  // its windows are numbered again.
  virtual void OnChangedViewList();
  // Numbers the frames of the document's visible views 1, 2, ... in view
  // order (a single frame gets no number) and shows each frame's title
  // again (CFrameWnd::m_nWindow).
  virtual void UpdateFrameCounts();

  // --- life ---
  virtual void DeleteContents() {}
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(const char* path);
  virtual BOOL OnSaveDocument(const char* path);
  // Destroys the frames of the views, empties the document and, with
  // m_bAutoDelete, deletes it.
  virtual void OnCloseDocument();
  // Shows the cause of a failed read or write in an error box.
  virtual void ReportSaveLoadException(const char* path, CException* e, BOOL saving);
  // FALSE when the frame must stay open (the save question was cancelled).
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  // Asks "Save changes to ...?" when modified: Yes saves (FALSE when that
  // fails), No goes on, Cancel answers FALSE.
  virtual BOOL SaveModified();
  // Saves to path, or to a name asked for with the save dialog when path is
  // null or empty; with replace the document takes the new name.
  virtual BOOL DoSave(const char* path, BOOL replace = TRUE);
  virtual BOOL DoFileSave();

  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  BOOL m_bAutoDelete = TRUE;
  CDocTemplate* m_pDocTemplate = nullptr;

  DECLARE_MESSAGE_MAP()

 protected:
  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
  CPtrList m_viewList;

 private:
  bool closing_ = false;
};
