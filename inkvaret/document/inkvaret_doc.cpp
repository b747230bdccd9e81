// The text editor's document: plain text in the view's rich edit control,
// the file access marks with the application manager, the recorded
// last-write time, the save road with its file dialog, and the file errors
// in the editor's words.
#include "inkvaret/document/inkvaret_doc.h"

#include <cerrno>

#include "common/ipcclient.h"
#include "inkvaret/app/inkvaret_app.h"
#include "inkvaret/app/resource_ids.h"
#include "inkvaret/app/server_item.h"
#include "inkvaret/view/inkvaret_view.h"
#include "inkvaret/view/languages.h"
#include "platform/framework/messages.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(CInkvaretDoc, CRichEditDoc)

BEGIN_MESSAGE_MAP(CInkvaretDoc, CRichEditDoc)
  ON_COMMAND(ID_INKVARET_CANCEL_EDIT_SRVR, OnCancelEditSrvr)
END_MESSAGE_MAP()

namespace {

// The file's holder record with the application manager (the editor does
// not act on the answer).
void RequestPath(const char* path) {
  if (!path || !*path) return;
  int granted = 0;
  IpcRequestFile(path, kInkvaretFileMode, &granted, nullptr);
}

void ReleasePath(const char* path) {
  if (!path || !*path) return;
  IpcReleaseFile(path, kInkvaretFileMode);
}

bool SamePathNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// The system error of a write to a write-protected medium: the host's
// read-only file system.
constexpr long kWriteProtectedError = EROFS;

}  // namespace

CInkvaretDoc::CInkvaretDoc() {
  m_bRTF = FALSE;
  EnableAutomation();
  AfxOleLockApp();
}

CInkvaretDoc::~CInkvaretDoc() {
  ReleasePath(m_strPathName);
  AfxOleUnlockApp();
}

CInkvaretView* CInkvaretDoc::GetView() const {
  POSITION p = GetFirstViewPosition();
  while (p)
    if (auto* view = DYNAMIC_DOWNCAST(CInkvaretView, GetNextView(p))) return view;
  return nullptr;
}

CInkvaretSrvrItem* CInkvaretDoc::GetEmbeddedItem() {
  return static_cast<CInkvaretSrvrItem*>(COleServerDoc::GetEmbeddedItem());
}

COleServerItem* CInkvaretDoc::OnGetEmbeddedItem() { return new CInkvaretSrvrItem(this); }

// Esc while editing in place ends the in-place user interface, without undo.
void CInkvaretDoc::OnCancelEditSrvr() { OnDeactivateUI(FALSE); }

void CInkvaretDoc::RecordFileTime(const char* path) {
  KStat st;
  if (path && *path && kstat(path, &st) == 0) m_timeRecorded = CTime(st.mtime);
  m_bChangedOnDisk = false;
}

BOOL CInkvaretDoc::OnNewDocument() {
  CString previous = m_strPathName;
  CInkvaretView* view = GetView();
  // Clearing the text is not an edit.
  if (view) view->SetFormatting(TRUE);
  if (!CRichEditDoc::OnNewDocument()) {
    if (view) view->SetFormatting(FALSE);
    return FALSE;
  }
  ReleasePath(previous);
  m_timeRecorded = CTime();
  m_bChangedOnDisk = false;
  if (view) {
    view->SetFormatting(FALSE);
    view->SetCaptionMarked(FALSE);
  }
  UpdateLanguageMenus(this, nullptr);
  return TRUE;
}

BOOL CInkvaretDoc::OnOpenDocument(const char* path) {
  // 1. The new path is recorded before it is read.
  CString previous = m_strPathName;
  RequestPath(path);
  // 2. Read through Serialize; the error was told by ReportSaveLoadException.
  if (!CRichEditDoc::OnOpenDocument(path)) {
    if (!SamePathNoCase(previous, path)) ReleasePath(path);
    return FALSE;
  }
  // 3. The previous path is given back unless it is the same file.
  if (!previous.IsEmpty() && !SamePathNoCase(previous, path)) ReleasePath(previous);
  // 4. The caption follows the next change again; the language menus.
  if (CInkvaretView* view = GetView()) view->SetCaptionMarked(FALSE);
  UpdateLanguageMenus(this, path);
  return TRUE;
}

void CInkvaretDoc::Serialize(CArchive& ar) {
  // A long text keeps the program busy while it streams: the busy dialog
  // stays off meanwhile, and comes back as it was also when reading fails.
  struct BusyDialogOff {
    COleMessageFilter* filter = AfxOleGetMessageFilter();
    BOOL was = filter ? filter->IsBusyDialogEnabled() : FALSE;
    BusyDialogOff() {
      if (filter) filter->EnableBusyDialog(FALSE);
    }
    ~BusyDialogOff() {
      if (filter) filter->EnableBusyDialog(was);
    }
  } busyOff;
  // The class library streams the view's whole text as plain text.
  CRichEditDoc::Serialize(ar);
  if (ar.IsLoading() && ar.GetFile() && !IsEmbedded()) RecordFileTime(ar.GetFile()->GetFilePath());
}

BOOL CInkvaretDoc::OnSaveDocument(const char* path) {
  if (CInkvaretView* view = GetView()) view->SetCaptionMarked(FALSE);
  return CRichEditDoc::OnSaveDocument(path);
}

BOOL CInkvaretDoc::DoSave(const char* path, BOOL replace) {
  // 1. What to restore: the control's modified flag for Save Copy As.
  CString previous = m_strPathName;
  BOOL restoreModified = replace ? FALSE : IsModified();
  // 2. The frame's layout.
  POSITION vp = GetFirstViewPosition();
  if (CView* first = vp ? GetNextView(vp) : nullptr)
    if (CFrameWnd* frame = first->GetParentFrame()) frame->RecalcLayout();
  // 3. A name asked for.
  CString name = path ? path : "";
  bool asked = name.IsEmpty();
  if (asked) {
    name = m_strPathName;
    UINT title = replace ? IDS_FW_SAVE_AS_TITLE : IDS_FW_SAVE_COPY_AS_TITLE;
    if (!InkvaretApp().PromptForFileName(name, title, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, FALSE)) return FALSE;
    RequestPath(name);
  }
  // Whether this save is the one that makes the file: only such a file is
  // taken away again when the save fails (the class library writes a new
  // file beside the target and replaces it only when complete, so a file
  // that was there keeps its bytes).
  KStat before;
  const bool existedBefore = kstat(name, &before) == 0;
  // 4. Saved under the wait cursor.
  HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  BOOL saved = OnSaveDocument(name);
  // 5. A failed save.
  if (!saved) {
    if (asked) {
      KStat after;
      if (!existedBefore && kstat(name, &after) == 0) kremove(name);
      if (!SamePathNoCase(name, previous)) ReleasePath(name);
    }
    SetCursor(oldCursor);
    return FALSE;
  }
  // 6. The new name, the holder records, the flag, the time and the menus.
  if (!previous.IsEmpty() && previous != name) ReleasePath(previous);
  SetCursor(oldCursor);
  if (replace) SetPathName(name);
  SetModifiedFlag(restoreModified);
  RecordFileTime(name);
  UpdateLanguageMenus(this, name);
  return TRUE;
}

UINT CInkvaretDoc::SaveLoadMessageId(int cause, LONG osError, BOOL saving, UINT defaultId) {
  switch (cause) {
    case CFileException::genericException:
    case CFileException::invalidFile:
    case CFileException::badSeek:
    case CFileException::hardIO:
    case CFileException::lockViolation:
      return saving ? IDS_FW_WRITE_ERROR : IDS_FW_READ_ERROR;
    case CFileException::fileNotFound:
    case CFileException::badPath:
      return IDS_FW_INVALID_PATH;
    case CFileException::tooManyOpenFiles:
      return IDS_INKVARET_TOO_MANY_FILES;
    case CFileException::accessDenied:
      if (osError == kWriteProtectedError) return IDS_INKVARET_WRITE_PROTECTED;
      return saving ? IDS_FW_WRITE_ACCESS_DENIED : IDS_FW_READ_ACCESS_DENIED;
    case CFileException::directoryFull:
      return IDS_INKVARET_DIRECTORY_FULL;
    case CFileException::sharingViolation:
      return IDS_INKVARET_SHARING;
    case CFileException::diskFull:
      return IDS_FW_DISK_FULL;
    default:
      return defaultId;
  }
}

void CInkvaretDoc::ReportSaveLoadException(const char* path, CException* e, BOOL saving) {
  auto* fe = e ? DYNAMIC_DOWNCAST(CFileException, e) : nullptr;
  // Errors a container defers, and any that is not a file error, are the
  // class library's to tell.
  if (m_bDeferErrors || !fe) {
    CRichEditDoc::ReportSaveLoadException(path, e, saving);
    return;
  }
  // A cause outside the table gets the class library's failed open or
  // save message, which names the file by "%s"; the others name it by "%1".
  const UINT defaultId = saving ? IDS_FW_SAVE_FAILED : IDS_FW_OPEN_FAILED;
  UINT id = SaveLoadMessageId(fe->m_cause, fe->m_lOsError, saving, defaultId);
  CString message;
  if (id == defaultId) {
    message.Format(kstv::framework::FrameworkText(id), path ? path : "");
  } else {
    char text[1024] = "";
    LoadString(nullptr, id, text, sizeof text);
    message = text;
    message.Replace("%1", path ? path : "");
  }
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}
