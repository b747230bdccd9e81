// CDocument: views, the modified flag, the save question, and reading and
// writing through Serialize with the causes of failures shown.
#include "platform/framework/document.h"

#include <algorithm>
#include <cerrno>
#include <vector>
#include <new>

#include "platform/framework/app.h"
#include "platform/framework/archive.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/file.h"
#include "platform/framework/frame.h"
#include "platform/framework/ids.h"
#include "platform/framework/messages.h"
#include "platform/framework/view.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/window/window.h"

using kstv::framework::FrameworkText;

// Holds a document's views, name and modified flag, and moves its data to and from files through
// Serialize. Views join by AddView and leave by RemoveView; both report to OnChangedViewList,
// which renumbers the frames or, when an auto-deleting document has lost its last view, starts
// OnCloseDocument. The flag closing_ keeps that close from starting again while frames are being
// destroyed. The save commands pass through DoSave, which settles the name, then OnSaveDocument,
// then SetPathName. With m_bAutoDelete set, OnCloseDocument deletes the object, so a caller must
// not touch the document afterwards.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument() {
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title) {
  m_strTitle = title;
  for (POSITION p = GetFirstViewPosition(); p;)
    if (CFrameWnd* f = GetNextView(p)->GetParentFrame()) f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const char* path, BOOL addToMRU) {
  char full[1024];
  DWORD n = GetFullPathName(path, sizeof full, full, nullptr);
  m_strPathName = n > 0 && n < sizeof full ? full : path;
  char title[260];
  // GetFileTitle answers 0 on success; otherwise the whole path serves as the title.
  SetTitle(GetFileTitle(m_strPathName, title, sizeof title) == 0 ? title : m_strPathName.c_str());
  if (addToMRU && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* view) {
  m_viewList.AddTail(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  POSITION p = m_viewList.Find(view);
  if (!p) return;
  m_viewList.RemoveAt(p);
  // Has to come before OnChangedViewList, which may delete this document; no member may be used
  // after that call.
  view->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  for (POSITION p = GetFirstViewPosition(); p;) {
    CView* v = GetNextView(p);
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
  }
}

void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete && !closing_) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
  // The frames in view order, each once (a frame may hold several views).
  std::vector<CFrameWnd*> frames;
  for (POSITION p = GetFirstViewPosition(); p;) {
    CView* view = GetNextView(p);
    CFrameWnd* frame = view->m_hWnd && view->IsWindowVisible() ? view->GetParentFrame() : nullptr;
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  int number = 0;
  // Two frames get 1 and 2; when one of them goes, the other drops back to 0. The numbers are all
  // set before the first title is refreshed.
  for (CFrameWnd* frame : frames) frame->m_nWindow = frames.size() == 1 ? 0 : ++number;
  for (CFrameWnd* frame : frames) frame->OnUpdateFrameTitle(TRUE);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

namespace {
// Gives a file or archive exception the document's own name (a save writes
// to a file beside it first).
void NameTheFile(CException* e, const char* path) {
  if (auto* fe = DYNAMIC_DOWNCAST(CFileException, e)) fe->m_strFileName = path;
  if (auto* ae = DYNAMIC_DOWNCAST(CArchiveException, e)) ae->m_strFileName = path;
}

// The directory part of a path ("." for a bare name).
CString DirectoryOf(const char* path) {
  CString p(path);
  int cut = -1;
  for (int i = 0; i < p.GetLength(); ++i)
    if (p[i] == '\\' || p[i] == '/') cut = i;
  // For "docs/a.txt" cut is 4 and the result is "docs". For "/a.txt" cut is 0, and one character
  // is kept so that the root does not become an empty string.
  if (cut < 0) return ".";
  return cut == 0 ? p.Left(1) : p.Left(cut);
}
}  // namespace

BOOL CDocument::OnOpenDocument(const char* path) {
  CFileException fe;
  CFile file;
  // Opening comes before DeleteContents, so a file that cannot be opened leaves the present
  // contents alone.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(path, &fe, FALSE);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(TRUE);  // what is half read is not the file
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    file.Close();
  } catch (CException* e) {
    file.Abort();
    DeleteContents();
    NameTheFile(e, path);
    ReportSaveLoadException(path, e, FALSE);
    // Framework exceptions are thrown as pointers, and the handler that ends their journey must
    // free them. The fe and me objects live on the stack and get no Delete.
    e->Delete();
    return FALSE;
  } catch (std::bad_alloc&) {
    file.Abort();
    DeleteContents();
    CMemoryException me;
    ReportSaveLoadException(path, &me, FALSE);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* path) {
  // A target that exists but may not be written is refused before anything is made.
  if (kaccess(path, 0) == 0 && kaccess(path, 2) != 0) {
    CFileException fe(CFileException::OsErrorToException(errno), errno, path);
    ReportSaveLoadException(path, &fe, TRUE);
    return FALSE;
  }
  char temp[1024];
  // The temporary file goes into the target's own directory, which keeps the rename within one
  // file system. Given 0 as its number, GetTempFileName also creates the file, hence the kremove
  // calls on the failure paths below.
  if (GetTempFileName(DirectoryOf(path), "kst", 0, temp) == 0) {
    CFileException fe(CFileException::OsErrorToException(errno), errno, path);
    ReportSaveLoadException(path, &fe, TRUE);
    return FALSE;
  }
  CFileException fe;
  CFile file;
  if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite, &fe)) {
    kremove(temp);
    fe.m_strFileName = path;
    ReportSaveLoadException(path, &fe, TRUE);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    file.Close();
    // The temporary was made private; the saved document keeps the
    // permissions the file it replaces had.
    if (kreplacemode(temp, path) != 0) {
      // Thrown inside the try so that the handler below removes the temporary file and reports the
      // failure; the target has not been replaced yet.
      AfxThrowFileException(CFileException::OsErrorToException(errno), errno, path);
    }
    CFile::Rename(temp, path);
  } catch (CException* e) {
    file.Abort();
    kremove(temp);
    NameTheFile(e, path);
    ReportSaveLoadException(path, e, TRUE);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::ReportSaveLoadException(const char* path, CException* e, BOOL saving) {
  if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // the user was told already
  CString text;
  if (!e || !e->GetErrorMessage(text)) text.Format(FrameworkText(saving ? IDS_FW_SAVE_FAILED : IDS_FW_OPEN_FAILED), path);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument() {
  closing_ = true;
  // Each frame showing the document goes; its views leave the list as they are destroyed.
  while (!m_viewList.IsEmpty()) {
    CView* v = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* frame = v->GetParentFrame();
    if (frame) frame->DestroyWindow();
    else v->DestroyWindow();
    // A view still at the head after its window went is taken out by hand; otherwise the loop
    // would not end.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == v) RemoveView(v);
  }
  closing_ = false;
  // Called here because a virtual call from ~CDocument would no longer reach a derived class. The
  // delete comes last, as no member may be used after it.
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  // Another frame still shows the document: nothing is lost.
  for (POSITION p = GetFirstViewPosition(); p;) {
    CFrameWnd* f = GetNextView(p)->GetParentFrame();
    // Several views inside the closing frame do not count as another frame.
    if (f && f != frame) return TRUE;
  }
  return SaveModified();
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
  if (name.IsEmpty()) name = FrameworkText(IDS_FW_UNTITLED);
  CString prompt;
  prompt.Format(FrameworkText(IDS_FW_SAVE_CHANGES), name.c_str());
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      // The result of the save is the answer, so a failed save or a cancelled file dialog stops
      // the close just as Cancel does.
      return DoFileSave();
    default:
      return TRUE;
  }
}

BOOL CDocument::DoSave(const char* path, BOOL replace) {
  CString name = path ? path : "";
  if (name.IsEmpty()) {
    name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CString ext;
    // Only a document without a path gets an extension added: the title "Draft" with ".txt;.log"
    // becomes "Draft.txt", while "v1.2" already has a dot and stays as it is.
    if (m_pDocTemplate && m_strPathName.IsEmpty() && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
        !ext.IsEmpty() && name.Find('.') < 0)
      name += ext.SpanExcluding(";");
    if (!AfxGetApp() || !AfxGetApp()->DoPromptFileName(name, 0, FALSE, m_pDocTemplate)) return FALSE;
  }
  // The new name is taken only after the write succeeded, so a failed Save As keeps the old path
  // and title.
  if (!OnSaveDocument(name)) return FALSE;
  if (replace) SetPathName(name);
  return TRUE;
}

// Without a path, null makes DoSave ask for a name, so a first Save acts like Save As.
BOOL CDocument::DoFileSave() { return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.c_str()); }

void CDocument::OnFileClose() {
  // OnCloseDocument itself does not ask about changes, so the question has to come first.
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
