// The viewer's document in the class library: one plot window's document
// over the data layer's record of its files, sections and variable tables
// (DUzavuZer). It is opened from a data file, copied for a second window on
// the same data, and closed by File Close, giving its files back to the
// application manager when no other document uses them. Its document type
// opens a file that is already open once more, in a new window.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/doctemplate.h"
#include "platform/framework/document.h"
#include "platform/framework/ole_standins.h"
#include "zovad/app/viewer_document.h"

class ZovadDocument : public COleServerDoc, public DUzavuZer {
  DECLARE_DYNCREATE(ZovadDocument)
 public:
  // Compound-file storage and automation enabled, the program's OLE lock
  // taken (released by the destructor).
  ZovadDocument();
  ~ZovadDocument() override;

  // Never stored through the class library.
  void Serialize(CArchive&) override {}
  // The data layer's open: the flags from the text that asks for it, then
  // the file, its sections and variable tables. FALSE when it failed (the
  // messages were shown).
  BOOL OnOpenDocument(const char* path) override;
  // ClearSections, then each data file's count lowered; a file no document
  // uses any more is given back to the manager and freed.
  void OnCloseDocument() override;

  // Copies other's data into this new document for a second window: the
  // same section and data-file records (their counts raised), variable
  // tables of their own, a copy of the merged x values.
  void CopyState(const ZovadDocument& other);
  // Frees the variable tables and the section list (the data files stay).
  void ClearSections();
  // True when a data file of the document is still being written; its
  // completion percentage in *percent.
  bool HasLiveDataFile(int* percent = nullptr) const;
  // The paths of the document's data files as the user named them (the
  // text file of a converted one).
  std::vector<std::string> DataFileDisplayPaths() const;

  // File Close (57602).
  void OnFileClose();

  DECLARE_MESSAGE_MAP()

 protected:
  // A new server item on this document (server_item.h).
  COleServerItem* OnGetEmbeddedItem() override;
};

// The document of the active MDI child when it is the viewer's, else null.
ZovadDocument* ActiveZovadDoc();

// The viewer's document type: a file already open opens again in a new
// window instead of activating the old one.
class ZovadDocTemplate : public CMultiDocTemplate {
 public:
  using CMultiDocTemplate::CMultiDocTemplate;
  Confidence MatchDocType(const char* path, CDocument*& match) override;
};
