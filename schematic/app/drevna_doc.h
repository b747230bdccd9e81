// The schematic document type: CDrevnaDoc stands for one design shown in
// one or more schematic views (each view shows one page in its edit
// window). The document never reads or writes the design file itself: the
// design is loaded into an edit window, saved by the application and owned
// by the registry of open designs; the document turns each step of its life
// (new, open, close, save question, window numbering) into the design's
// operations. CSchematicDocTemplate closes all documents one by one,
// because closing one can close others (a hierarchy's documents).
#pragma once

#include <vector>

#include "platform/framework/doctemplate.h"
#include "platform/framework/document.h"

class CDrevnaView;
class CSchematic;

class CDrevnaDoc : public CDocument {
  DECLARE_DYNCREATE(CDrevnaDoc)
 public:
  // The document is never serialised.
  void Serialize();
  BOOL IsModified() override { return CDocument::IsModified(); }
  void SetModifiedFlag(BOOL modified = TRUE) override { CDocument::SetModifiedFlag(modified); }
  void OnChangedViewList() override;
  void DeleteContents() override;
  BOOL OnNewDocument() override;
  // True also when loading failed: the document keeps what was read.
  BOOL OnOpenDocument(const char* path) override;
  // A document whose design has no file of its own (the window fell back
  // to an untitled design when the file could not be read) is not listed
  // among the recent files under the name it is given.
  void SetPathName(const char* path, BOOL addToMRU = TRUE) override;
  // Whether the last open named a file that the window could not take.
  bool OpenFailed() const { return m_openFailed; }
  void OnCloseDocument() override;
  // The close question of the design: nonzero to go on closing.
  BOOL SaveModified() override;
  // With several pages, windows are numbered per page.
  void UpdateFrameCounts() override;

  // The first schematic view whose page or design has unsaved changes.
  CDrevnaView* FindChangedView();
  // The document's first view when it is a schematic view.
  CDrevnaView* FirstSchematicView();

  CSchematic* design = nullptr;  // not owned

 private:
  bool m_openFailed = false;
};

// The window numbers of a design's frames, numbered per page: pages[i] is
// the page number shown by frame i (frames in view order, each once), n the
// design's page count. Frames on a page shown by one frame alone, and every
// frame when none could be numbered, get 0 (no number); frames on pages
// outside 1..n get 0 too.
std::vector<int> NumberFramesPerPage(const std::vector<int>& pages, int n);

class CSchematicDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CSchematicDocTemplate)
 public:
  using CMultiDocTemplate::CMultiDocTemplate;
  ~CSchematicDocTemplate() override;
  // Takes the first remaining document and closes it until none is left.
  void CloseAllDocuments(BOOL endSession) override;

  // The document type's menu as the command object keeps it (owned); each
  // window loads its own copy.
  HMENU m_hMenuShared = nullptr;
};

// Sends the design manager one notice through a notifier made for it and
// freed at once (nothing when none can be made).
class CDesignManagerNotifier;
void NotifyDesignManager(void (CDesignManagerNotifier::*notice)(const char*), const char* text);
