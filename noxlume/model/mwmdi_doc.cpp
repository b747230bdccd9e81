// The design document: its messages, programs and counts, and its message
// list file (written beside the old one and renamed over it, read as one
// object record of the class "CMwmdiDoc").
#include "noxlume/model/mwmdi_doc.h"
#include "noxlume/model/viewer_text.h"

#include <cerrno>
#include <memory>
#include <new>

#include "common/fsquery.h"
#include "common/pathname.h"
#include "noxlume/model/pending_finds.h"
#include "platform/framework/app.h"
#include "platform/framework/archive.h"
#include "platform/framework/cmdtarget.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"
#include "platform/framework/ids.h"
#include "platform/framework/wnd.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"

// Keeps a design's messages, programs and severity counts, and stores them in a message list file.
// New messages enter through AddMessage, which numbers and counts them and tells the views.
// SaveMessages writes the document through Serialize into a temporary file that then takes the old
// one's place. MwLoadDesignMessages reads such a file into a second, short-lived document and
// moves its messages into the window. Messages beyond the window's limit are held aside and still
// saved, while the viewer's own notes are shown but not saved.
IMPLEMENT_SERIAL(CMwmdiDoc, CDocument, 1)

BEGIN_MESSAGE_MAP(CMwmdiDoc, CDocument)
  ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateFileClose)
END_MESSAGE_MAP()

namespace {

// May be null: the counting and column width calls are then skipped, and OnSaveDocument uses a
// default ini name.
CMwmdiDocHost* g_docHost = nullptr;

// The format version of the message list file's body.
constexpr LONG kMvlVersion = 1;

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  // With no main window the message boxes simply have no owner.
  return main ? main->m_hWnd : nullptr;
}

// The reason of a failed save, by the file error's cause.
struct ReasonRow {
  int cause;
  UINT text;
};
constexpr ReasonRow kSaveReasons[] = {
    {CFileException::genericException, 61467}, {CFileException::fileNotFound, 61468},
    {CFileException::badPath, 61469},          {CFileException::tooManyOpenFiles, 61470},
    {CFileException::accessDenied, 61471},     {CFileException::invalidFile, 61472},
    {CFileException::removeCurrentDir, 61473}, {CFileException::directoryFull, 61474},
    {CFileException::badSeek, 61475},          {CFileException::hardIO, 61476},
    {CFileException::sharingViolation, 61477}, {CFileException::lockViolation, 61478},
    {CFileException::diskFull, 61479},         {CFileException::endOfFile, 61480},
};

CString SaveReason(int cause) {
  for (const ReasonRow& r : kSaveReasons)
    if (r.cause == cause) return ViewerText(r.text);
  // A cause without a row gives a blank, so the question still has text for its second argument.
  return " ";
}

// Asks whether to try the save again: TRUE for Retry. Cancel is the
// default button, so a run that nobody watches does not retry for ever.
bool AskRetry(const char* name, int cause) {
  CString question;
  question.Format(ViewerText(IDS_SAVE_FAILED), name, SaveReason(cause).c_str());
  return AfxMessageBox(question, MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDRETRY;
}

// An errno of 0 says nothing about the failure, so it maps to the general cause.
int CauseOfErrno(int err) { return err ? CFileException::OsErrorToException(err) : CFileException::genericException; }

// The directory of a Windows-form path ("." for a bare name).
CString DirectoryOf(const CString& path) {
  int cut = path.ReverseFind('\\');
  if (cut < 0) return ".";
  // A file in the root keeps its backslash, since cutting at 0 would leave an empty name: \a.mvl
  // gives \, while C:\work\amp.mvl gives C:\work.
  return cut == 0 ? path.Left(1) : path.Left(cut);
}

}  // namespace

void SetMwmdiDocHost(CMwmdiDocHost* host) { g_docHost = host; }
CMwmdiDocHost* GetMwmdiDocHost() { return g_docHost; }

CMwmdiDoc::CMwmdiDoc() = default;

CMwmdiDoc::~CMwmdiDoc() {
  // The pending list refers to documents, so this one must be taken out before it is gone. The
  // list itself may not exist.
  if (CPendingFindList* pending = GetPendingFindList()) pending->RemoveDocument(this);
}

// --- title -------------------------------------------------------------------

void CMwmdiDoc::SetTitle(const char* title) {
  CString key(title);  // the title may be one of this document's own fields
  CDocument::SetTitle(key);
  CString stem = PathRemoveExt(PathResolveFull(key));
  // Another design's file has not been refused.
  if (stem.CompareNoCase(m_strFileStem) != 0) m_bMvlRefused = false;
  // Stored only after the comparison above, which needs the old stem. Setting the same design's
  // title again, in whatever case, therefore keeps the refusal.
  m_strFileStem = stem;
  m_strBaseName = PathGetBaseName(key);
}

// --- programs ----------------------------------------------------------------

void CMwmdiDoc::AddProgram(const char* name) {
  // Names are compared exactly, so a known program is not added again and keeps its place.
  for (const CString& p : m_programs)
    if (p == name) return;
  m_programs.emplace_back(name);
}

void CMwmdiDoc::RemoveProgram(const char* name) {
  for (auto it = m_programs.begin(); it != m_programs.end(); ++it)
    if (*it == name) {
      m_programs.erase(it);
      // The erase invalidates the iterator, so the loop must not go on.
      return;
    }
}

// --- messages ----------------------------------------------------------------

void CMwmdiDoc::CountSeverity(int severity, int delta) {
  switch (severity) {
    case 1: m_nWarning += delta; break;
    case 2: m_nError += delta; break;
    case 3: m_nFatal += delta; break;
    // Severity 0 and any number outside 1 to 3 count as information.
    default: m_nInfo += delta; break;
  }
}

void CMwmdiDoc::AddMessage(CMessageItem* item) {
  // The document takes ownership of item. Its severity must be set before the call, because it is
  // counted here and a later SetSeverity does not correct the counts. Views are told last, when
  // number, list and counts agree; the hint they get is the new message's 1-based number.
  m_nTotal += 1;
  item->m_nSequence = m_nTotal;
  m_messages.emplace_back(item);
  CountSeverity(item->m_nSeverity, 1);
  UpdateAllViews(nullptr, m_nTotal);
}

void CMwmdiDoc::DeleteAllMessages() {
  // Waiting find requests name these messages: they go first.
  if (CPendingFindList* pending = GetPendingFindList()) pending->RemoveDocument(this);
  // The programs and the title stay. The views are not told here, and numbering starts again at 1
  // with the next AddMessage.
  m_messages.clear();
  m_held.clear();
  m_nHeldAt = 0;
  m_nTotal = m_nInfo = m_nWarning = m_nError = m_nFatal = 0;
}

// --- counts line -------------------------------------------------------------

CString CMwmdiDoc::CountsLine() const {
  CString format;
  // Formatting runs twice: the first pass picks the word's ending and turns each %%d into %d, the
  // second fills in the numbers. One error alone gives "  1 Message:   1 Error, 0 Warning, 0
  // Info". Fatal messages show only in the total.
  format.Format("  %%d Message%s   %%d Error, %%d Warning, %%d Info", m_nTotal == 1 ? ":" : "s:");
  CString line;
  line.Format(format, static_cast<int>(m_nTotal), static_cast<int>(m_nError), static_cast<int>(m_nWarning),
              static_cast<int>(m_nInfo));
  return line;
}

void CMwmdiDoc::FormatCounts(char* buffer) {
  CString line = CountsLine();
  if (!buffer) {
    MessageBox(MainWindow(), line, "showMessageCounts", MB_OK);
    return;
  }
  // The caller's buffer must hold 80 characters: at most 79 of the line and the terminating zero.
  constexpr int kRoom = 80;
  int n = line.GetLength() < kRoom - 1 ? line.GetLength() : kRoom - 1;
  for (int i = 0; i < n; ++i) buffer[i] = line[i];
  buffer[n] = '\0';
}

void CMwmdiDoc::OnUpdateFileClose(CCmdUI* cmdUI) { cmdUI->Enable(GetMessageCount() > 0); }

// --- the message list file ---------------------------------------------------

CString CMwmdiDoc::SaveName() const {
  CString name = GetMvlName();
  CString full = PathResolveFull(name);
  CString file = PathGetFileName(full);
  // 12 characters are a full 8.3 name. Where long names are not supported, amplifier.mvl (13)
  // becomes amplifie.mvl, the first eight characters and the last four.
  if (file.GetLength() > 12 && PathSupportsLongNames(full) == 0)
    name = PathGetDriveDir(full) + file.Left(8) + file.Right(4);
  return name;
}

BOOL CMwmdiDoc::SaveMessages() {
  CString name = GetMvlName();
  // Windows allows neither character in a file name, so such a window is not saved, and no
  // question is asked.
  if (name.FindOneOf("<>") >= 0) return FALSE;
  name = SaveName();
  // Held messages count as content even though the list does not show them; a window with nothing
  // but notes counts as empty.
  bool any = !m_held.empty();
  for (const auto& m : m_messages) any = any || !m->m_bNote;
  // A file that could not be read into this window is not deleted for a
  // window with nothing to keep; the window's own messages are written over
  // it (its refusal was shown when it was read).
  if (!any && m_bMvlRefused) return TRUE;

  // Each round is a complete new attempt. The loop ends when the file is written or removed, or
  // when the user declines to retry.
  for (;;) {
    if (!any) {
      // An empty window leaves no file behind.
      if (kaccess(name, 0) != 0 || kremove(name) == 0) return TRUE;
      if (!AskRetry(name, CauseOfErrno(errno))) return FALSE;
      continue;
    }
    int cause = CFileException::none;
    // Mode 0 asks whether the file exists, mode 2 whether it may be written. The old file is not
    // opened for writing below, so its write protection has to be noticed here.
    if (kaccess(name, 0) == 0 && kaccess(name, 2) != 0) {
      cause = CauseOfErrno(errno);
    } else {
      char temp[1024];
      // The temporary file goes into the target's own folder, so the final rename stays on one
      // volume.
      const CString folder = DirectoryOf(PathResolveFull(name));
      // With 0 as its number the call also creates the file, which is why every failure after it
      // has to reach the kremove below.
      if (GetTempFileName(folder, "mvl", 0, temp) == 0) {
        cause = PathIsDirectory(folder) ? CauseOfErrno(errno) : CFileException::badPath;
      } else {
        CFile file;
        CFileException fe;
        if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite, &fe)) {
          cause = fe.m_cause;
        } else {
          try {
            CArchive ar(&file, CArchive::store);
            ar.m_pDocument = this;
            ar.WriteObject(this);
            // Closing the archive flushes its buffer, so it comes before closing the file. A full
            // disk then shows up as an exception while the old list file is still untouched.
            ar.Close();
            file.Close();
            // The new file keeps the permissions of the one it replaces.
            if (kreplacemode(temp, name) != 0) AfxThrowFileException(CauseOfErrno(errno), errno, name);
            CFile::Rename(temp, name);
            // The file now holds this window's own messages, so a later save of an empty window
            // may delete it again.
            m_bMvlRefused = false;
            return TRUE;
          } catch (CException* e) {
            auto* fileError = DYNAMIC_DOWNCAST(CFileException, e);
            cause = fileError ? fileError->m_cause : CFileException::genericException;
            e->Delete();
            // Abort closes the file without throwing, so the removal and the question below are
            // still reached.
            file.Abort();
          }
        }
        kremove(temp);
      }
    }
    if (!AskRetry(name, cause)) return FALSE;
  }
}

void CMwmdiDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The order of fields here is the file format, and the reading half below must match it. The
    // second number is read back but not used.
    ar << kMvlVersion << LONG(2) << m_strName;
    for (LONG w : m_colWidth) ar << w;
    ar << static_cast<LONG>(m_programs.size());
    for (const CString& p : m_programs) ar << p;
    // The viewer's own notes are not messages of the design.
    LONG count = static_cast<LONG>(m_held.size());
    for (const auto& m : m_messages)
      if (!m->m_bNote) ++count;
    // The count must equal the records written below, because reading takes exactly that many.
    // Held messages are included and notes left out in both places.
    ar << count;
    // The loop goes one step past the last message so that held messages placed at the end are
    // written too. With three messages and m_nHeldAt 3 they follow at i = 3; with m_nHeldAt 1 they
    // stand between the first and the second.
    for (std::size_t i = 0; i <= m_messages.size(); ++i) {
      if (static_cast<int>(i) == m_nHeldAt)
        for (const auto& m : m_held) m->Serialize(ar);
      if (i < m_messages.size() && !m_messages[i]->m_bNote) m_messages[i]->Serialize(ar);
    }
    return;
  }
  LONG version = 0;
  ar >> version;
  if (version != kMvlVersion) {
    // Reading stops here without an exception; this mark is how the loader learns that the
    // document was not filled.
    m_bVersionMismatch = true;
    MessageBox(MainWindow(), ViewerText(IDS_MVL_VERSION_MISMATCH), ViewerText(IDS_MESSAGE_VIEWER), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  LONG skipped = 0;
  ar >> skipped >> m_strName;
  for (LONG& w : m_colWidth) ar >> w;
  const CString& fileName = ar.GetFile()->GetFilePath();
  LONG programs = 0;
  ar >> programs;
  // A negative count would make the loop read nothing and the fields after it be misread, so it is
  // reported as a damaged file.
  if (programs < 0) AfxThrowArchiveException(CArchiveException::badSchema, fileName);
  for (LONG i = 0; i < programs; ++i) {
    CString p;
    ar >> p;
    m_programs.push_back(p);
  }
  LONG messages = 0;
  ar >> messages;
  if (messages < 0) AfxThrowArchiveException(CArchiveException::badSchema, fileName);
  for (LONG i = 0; i < messages; ++i) {
    // The pointer owns the item until it is completely read, so an exception from the archive
    // frees it.
    auto item = std::make_unique<CMessageItem>();
    item->Serialize(ar);
    // AddMessage replaces the stored sequence number with the place in this list and rebuilds the
    // counts, which the file does not hold.
    AddMessage(item.release());
  }
}

// --- document life -----------------------------------------------------------

BOOL CMwmdiDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  CString unnamed = ViewerText(IDS_UNNAMED);
  m_strName = unnamed;
  SetTitle(unnamed);
  // Set again after SetTitle, which has just derived a base name from the title as if it were a
  // path.
  m_strBaseName = unnamed;
  if (g_docHost) g_docHost->CountDesignWindows(+1);
  return TRUE;
}

void CMwmdiDoc::OnCloseDocument() {
  if (g_docHost) g_docHost->CountDesignWindows(-1);
  // Saving must come before the base call, which may delete this document. A FALSE does not stop
  // the closing.
  SaveMessages();
  CDocument::OnCloseDocument();
}

BOOL CMwmdiDoc::OnSaveDocument(const char* path) {
  // The name is remembered as the last file only once the base class has saved it.
  if (!CDocument::OnSaveDocument(path)) return FALSE;
  CString ini = g_docHost ? g_docHost->GetViewerIniFile() : CString("KSTV.INI");
  WritePrivateProfileString("Noxlume", "LastFile", path, ini);
  return TRUE;
}

// --- reading a design's saved messages ----------------------------------------

int MwLoadDesignMessages(CMwmdiDoc& window) {
  // Returns 0 when the file cannot be opened, -1 when it was refused, otherwise by how much the
  // window's message count grew.
  const CString name = window.GetMvlName();
  CFile file;
  if (!file.Open(name, CFile::modeRead | CFile::shareDenyWrite)) return 0;  // none saved
  std::unique_ptr<CMwmdiDoc> saved;
  CString problem;
  try {
    CArchive ar(&file, CArchive::load);
    // ReadObject creates the document from the class name in the file and runs Serialize on it. If
    // that throws, saved stays null, which the test below treats as a refusal.
    saved.reset(static_cast<CMwmdiDoc*>(ar.ReadObject(RUNTIME_CLASS(CMwmdiDoc))));
    file.Close();
  } catch (CException* e) {
    file.Abort();
    // The name is filled in before the text is made, so the message can tell which file failed.
    if (auto* ae = DYNAMIC_DOWNCAST(CArchiveException, e)) ae->m_strFileName = name;
    if (auto* fe = DYNAMIC_DOWNCAST(CFileException, e)) fe->m_strFileName = name;
    if (!e->GetErrorMessage(problem)) CArchiveException(CArchiveException::genericException, name).GetErrorMessage(problem);
    e->Delete();
  } catch (std::bad_alloc&) {
    // bad_alloc is not a CException and would pass the handler above, so it is turned into the
    // framework's out-of-memory text here.
    file.Abort();
    CMemoryException().GetErrorMessage(problem);
  }
  if (!saved || saved->IsVersionMismatch()) {
    // Reported (the version box was shown while reading); the window takes
    // none of it, and does not delete it while it has nothing to keep.
    if (!problem.IsEmpty()) MessageBox(MainWindow(), problem, ViewerText(IDS_MESSAGE_VIEWER), MB_OK | MB_ICONEXCLAMATION);
    window.m_bMvlRefused = true;
    return -1;
  }
  if (g_docHost) g_docHost->SetColumnWidthSettings(saved->m_colWidth);

  bool alreadyNoted = false;
  // A note from an earlier load keeps the two notes from being added again.
  for (const auto& m : window.m_messages) alreadyNoted = alreadyNoted || m->m_bNote;
  const int before = window.GetMessageCount();
  const bool any = !saved->m_messages.empty();
  for (auto& m : saved->m_messages) {
    // Tested anew for each message, because AddMessage raises the count: with one place left the
    // first message is listed and the rest are held. Either way the window takes ownership.
    if (window.GetMessageCount() >= kMaxLoadedMessages)
      window.AddHeldMessage(m.release());
    else
      window.AddMessage(m.release());
  }
  // Only null pointers are left after the releases; they are dropped before the temporary document
  // goes.
  saved->m_messages.clear();
  if (any && !alreadyNoted && window.GetMessageCount() >= kMaxLoadedMessages) {
    CString texts[2];
    texts[0].Format(ViewerText(IDS_TOO_MANY_MESSAGES), name.c_str());
    texts[1].Format(ViewerText(IDS_LISTING_FIRST), kMaxLoadedMessages);
    for (const CString& t : texts) {
      auto note = std::make_unique<CMessageItem>();
      note->m_strText = t;
      // Marked before it is added, so that saving skips it. Through AddMessage a note still gets a
      // number and counts as information.
      note->m_bNote = true;
      note->StampTime(CTime::GetCurrentTime());
      note->SetSeverity(0);
      window.AddMessage(note.release());
    }
  }
  return window.GetMessageCount() - before;
}
