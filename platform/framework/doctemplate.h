// Document templates: which document, frame and view classes make up one
// document type, with the type's texts, menu and accelerators from the
// resources of its id. The text is the seven fields, separated by "\n":
// window title, document name, name for File New, filter name, filter
// extension (".ext", several separated by ';'), file type id, file type name.
#pragma once

#include "platform/framework/cmdtarget.h"
#include "platform/framework/collections.h"
#include "platform/framework/cstring.h"
#include "platform/window/menu.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative,
                    yesAlreadyOpen };

  CDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
  ~CDocTemplate() override;

  // Reads the type's text and accelerators (the application does this when the template is added).
  virtual void LoadTemplate();
  // FALSE (and an empty text) for a field the text does not have.
  virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
  // yesAlreadyOpen (match set) for a document of this type open under the
  // path, yesAttemptNative for the type's extension, else yesAttemptForeign.
  virtual Confidence MatchDocType(const char* path, CDocument*& match);

  virtual CDocument* CreateNewDocument();
  // A new frame (invisible) with a view of the document; null on failure.
  virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
  // A new document with a new frame (out); null, with nothing left behind,
  // when either cannot be made.
  CDocument* CreateDocumentAndFrame(CFrameWnd*& frame);
  // path null: a new document. Null when the document could not be made or
  // read (the cause was shown; no window is left behind).
  virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;

  virtual void AddDocument(CDocument* doc);
  virtual void RemoveDocument(CDocument* doc);
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& pos) const = 0;
  BOOL SaveAllModified();
  // Closes every document of the template, the first remaining one each time.
  virtual void CloseAllDocuments(BOOL endSession);
  // The menus and accelerators of an embedded or in-place document and the
  // in-place frame's class (kept; no container ever asks for them here).
  void SetServerInfo(UINT idOleEmbedding, UINT idOleInPlaceServer = 0, CRuntimeClass* ipFrameClass = nullptr);
  UINT m_nIDServerResource = 0;
  UINT m_nIDServerInPlaceResource = 0;
  CRuntimeClass* m_pOleIPFrameClass = nullptr;

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  HACCEL m_hAccelTable = nullptr;
};

// A template whose documents each get frames of their own, any number open.
class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  using CDocTemplate::CDocTemplate;
  ~CMultiDocTemplate() override;
  CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
  void AddDocument(CDocument* doc) override;
  void RemoveDocument(CDocument* doc) override;
  POSITION GetFirstDocPosition() const override { return m_docList.GetHeadPosition(); }
  CDocument* GetNextDoc(POSITION& pos) const override { return static_cast<CDocument*>(m_docList.GetNext(pos)); }

  CPtrList m_docList;
  UINT m_nUntitledCount = 0;
};

// A template with one document at a time in one frame (the main window):
// File New and Open reuse them, after the save question for the text
// shown; the first frame becomes the application's main window.
class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  using CDocTemplate::CDocTemplate;
  ~CSingleDocTemplate() override;
  // Null when the save question was cancelled or the file could not be
  // read (a document opened in the frame before stays).
  CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
  void AddDocument(CDocument* doc) override;
  void RemoveDocument(CDocument* doc) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& pos) const override;

  CDocument* m_pOnlyDoc = nullptr;
  UINT m_nUntitledCount = 0;
};
