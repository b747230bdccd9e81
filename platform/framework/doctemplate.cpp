// Document templates: the type's texts, matching a file to a type, and
// making a document with its frame and view.
#include "platform/framework/doctemplate.h"

#include <cstdint>

#include "platform/framework/app.h"
#include "platform/framework/document.h"
#include "platform/framework/frame.h"
#include "platform/framework/messages.h"
#include "platform/framework/view.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"

// Matches files to a document type and builds a document with its frame and view. In both concrete
// templates OpenDocumentFile gets a new pair from CreateDocumentAndFrame, fills the document
// through OnNewDocument or OnOpenDocument, and calls InitialUpdateFrame last. AddDocument sets the
// document's m_pDocTemplate; RemoveDocument, which the document's destructor also calls, clears
// it. Shared loops reach the documents only through GetFirstDocPosition and GetNextDoc, so a list
// and a single pointer both serve. LoadTemplate must run before GetDocString can find any text.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(idResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() {
  if (m_hAccelTable) DestroyAcceleratorTable(m_hAccelTable);
}

void CDocTemplate::LoadTemplate() {
  // A text or table already held is not read again. A missing string leaves m_strDocStrings empty,
  // and a later call tries once more.
  if (m_strDocStrings.IsEmpty()) {
    char buf[1024];
    if (LoadString(nullptr, m_nIDResource, buf, sizeof buf) > 0) m_strDocStrings = buf;
  }
  if (!m_hAccelTable) m_hAccelTable = LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
  text.Empty();
  int start = 0;
  // Each pass steps over one newline. With "Win\nDoc\nNew", index 1 starts at 4, finds the next
  // newline at 7 and takes 3 characters, "Doc"; index 3 finds no third newline and gives FALSE. A
  // field that is present but empty gives TRUE, so callers test the text as well.
  for (int field = 0; field < static_cast<int>(index); ++field) {
    int nl = m_strDocStrings.Find('\n', start);
    if (nl < 0) return FALSE;
    start = nl + 1;
  }
  int end = m_strDocStrings.Find('\n', start);
  text = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return TRUE;
}

namespace {
CString FullPath(const char* path) {
  char full[1024];
  DWORD n = GetFullPathName(path, sizeof full, full, nullptr);
  // A buffer too small makes n the size needed, so n is then not below sizeof full; 0 means
  // failure. Both fall back to the path as given.
  return n > 0 && n < sizeof full ? CString(full) : CString(path);
}

// The extension of the last name in the path, with its dot ("" when none).
CString ExtensionOf(const CString& path) {
  int dot = path.ReverseFind('.');
  int sep = -1;
  for (int i = 0; i < path.GetLength(); ++i)
    if (path[i] == '\\' || path[i] == '/') sep = i;
  // A dot in a directory name does not count: in "C:\v1.2\notes" the dot is at 5 and the last
  // separator at 7, so the result is empty. With neither present, -1 > -1 is false and the result
  // is empty too.
  return dot > sep ? path.Mid(dot) : CString();
}
}  // namespace

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* path, CDocument*& match) {
  match = nullptr;
  CString full = FullPath(path);
  full.Replace('/', '\\');
  for (POSITION p = GetFirstDocPosition(); p;) {
    CDocument* doc = GetNextDoc(p);
    CString open = doc->GetPathName();
    open.Replace('/', '\\');
    if (!open.IsEmpty() && open.CompareNoCase(full) == 0) {
      match = doc;
      return yesAlreadyOpen;
    }
  }
  CString exts, ext = ExtensionOf(full);
  if (GetDocString(exts, filterExt) && !ext.IsEmpty()) {
    // With "*.txt;.log" the first pass drops the star and compares ".txt"; the next starts at 6
    // and compares ".log". A trailing semicolon yields an empty piece, which matches nothing.
    for (int start = 0; start <= exts.GetLength();) {
      int semi = exts.Find(';', start);
      CString one = semi < 0 ? exts.Mid(start) : exts.Mid(start, semi - start);
      one.TrimLeft('*');
      if (!one.IsEmpty() && one.CompareNoCase(ext) == 0) return yesAttemptNative;
      if (semi < 0) break;
      start = semi + 1;
    }
  }
  return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
  auto* doc = DYNAMIC_DOWNCAST(CDocument, m_pDocClass ? m_pDocClass->CreateObject() : nullptr);
  if (!doc) return nullptr;
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = doc;
  context.m_pNewDocTemplate = this;
  context.m_pCurrentFrame = other;
  CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, made);
  if (!frame) {
    delete made;
    return nullptr;
  }
  CWnd* owner = AfxGetMainWnd();
  // A frame that fails has deleted itself.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, owner, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::AddDocument(CDocument* doc) { doc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* doc) { doc->m_pDocTemplate = nullptr; }

BOOL CDocTemplate::SaveAllModified() {
  for (POSITION p = GetFirstDocPosition(); p;)
    if (!GetNextDoc(p)->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // The walk starts again at the head each time, because OnCloseDocument may delete the document,
  // whose destructor takes it out of the list and would leave a kept position stale.
  while (POSITION p = GetFirstDocPosition()) {
    CDocument* doc = GetNextDoc(p);
    doc->OnCloseDocument();
    // A document that stays (no auto-delete) leaves the list here.
    if (GetFirstDocPosition() && GetNextDoc(p = GetFirstDocPosition()) == doc) RemoveDocument(doc);
  }
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents are detached here, not deleted. Clearing the back pointer keeps a document that
  // outlives the template from calling RemoveDocument on it later. RemoveDocument also shortens
  // the list, which ends the loop.
  while (!m_docList.IsEmpty()) {
    auto* doc = static_cast<CDocument*>(m_docList.GetHead());
    RemoveDocument(doc);
  }
}

void CMultiDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  m_docList.AddTail(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc) {
  if (POSITION p = m_docList.Find(doc)) m_docList.RemoveAt(p);
  CDocTemplate::RemoveDocument(doc);
}

CDocument* CDocTemplate::CreateDocumentAndFrame(CFrameWnd*& frame) {
  frame = nullptr;
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  // The frame's failure must not delete the document before we do.
  BOOL autoDelete = doc->m_bAutoDelete;
  // Losing its last view makes an auto-deleting document close itself through OnChangedViewList.
  // With the flag off that path ends in UpdateFrameCounts instead, and the delete below is the
  // only one.
  doc->m_bAutoDelete = FALSE;
  frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    delete doc;
    return nullptr;
  }
  return doc;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  CFrameWnd* frame = nullptr;
  CDocument* doc = CreateDocumentAndFrame(frame);
  if (!doc) return nullptr;
  bool ok;
  if (!path) {
    CString name;
    GetDocString(name, fileNewName);
    if (name.IsEmpty()) name = kstv::framework::FrameworkText(IDS_FW_UNTITLED);
    CString title;
    // With the name "Sheet" the first new documents are "Sheet1" and "Sheet2". The count goes up
    // before OnNewDocument runs, so a failed attempt still uses up its number.
    title.Format("%s%u", name.c_str(), ++m_nUntitledCount);
    doc->SetTitle(title);
    ok = doc->OnNewDocument();
  } else {
    ok = doc->OnOpenDocument(path);
    if (ok) doc->SetPathName(path);
  }
  if (!ok) {
    // Destroying the frame takes the view and with it the document.
    frame->DestroyWindow();
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) RemoveDocument(m_pOnlyDoc);
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
  if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
  CDocTemplate::RemoveDocument(doc);
}

// The one document stands at the position 1 (none: null).
POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  return m_pOnlyDoc ? reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& pos) const {
  CDocument* doc = pos ? m_pOnlyDoc : nullptr;
  // Clearing pos ends the caller's loop after the one document.
  pos = nullptr;
  return doc;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    // The question comes before anything is changed, so Cancel leaves document and frame as they
    // were.
    if (!doc->SaveModified()) return nullptr;
    POSITION p = doc->GetFirstViewPosition();
    // A document without views gives no frame; frame then stays null and the update at the end is
    // left out.
    if (CView* view = p ? doc->GetNextView(p) : nullptr) frame = view->GetParentFrame();
  } else {
    doc = CreateDocumentAndFrame(frame);
    if (!doc) return nullptr;
    created = true;
  }
  bool ok;
  if (!path) {
    CString name;
    GetDocString(name, docName);
    if (name.IsEmpty()) name = kstv::framework::FrameworkText(IDS_FW_UNTITLED);
    doc->SetTitle(name);
    ok = doc->OnNewDocument();
  } else {
    ok = doc->OnOpenDocument(path);
    if (ok) doc->SetPathName(path);
  }
  if (!ok) {
    // A new frame goes with its view and document; the frame shown before
    // stays with what its document holds.
    if (created) frame->DestroyWindow();
    return nullptr;
  }
  if (created && AfxGetApp() && !AfxGetApp()->m_pMainWnd) AfxGetApp()->m_pMainWnd = frame;
  if (frame) InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}
