// The text editor's document: one plain text file, its text held by the
// view's rich edit control and streamed in and out as plain text. It tells
// the application manager which file it uses (mode 1), remembers the
// file's last-write time to see changes made by other programs, says file
// errors in the editor's own words, and serves the text to containers
// (server item) where OLE embedding exists.
#pragma once

#include "platform/framework/framework.h"

class CLanguageInfo;
class CInkvaretView;
class CInkvaretSrvrItem;

// The access mode in which the editor holds the files it shows.
constexpr int kInkvaretFileMode = 1;

class CInkvaretDoc : public CRichEditDoc {
  DECLARE_DYNCREATE(CInkvaretDoc)
 public:
  CInkvaretDoc();
  ~CInkvaretDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* path) override;
  void Serialize(CArchive& ar) override;
  BOOL OnSaveDocument(const char* path) override;
  // path null or empty: asks for a name (Save As when replace, else Save
  // Copy As). A failed save deletes only a file that this save created.
  BOOL DoSave(const char* path, BOOL replace = TRUE) override;
  // File errors in the editor's words (the table of causes; a cause outside
  // it gets the failed open or save message); other errors and deferred
  // ones go to the class library.
  void ReportSaveLoadException(const char* path, CException* e, BOOL saving) override;
  // The message id ReportSaveLoadException shows for a file exception's
  // cause (defaultId for causes outside the table).
  static UINT SaveLoadMessageId(int cause, LONG osError, BOOL saving, UINT defaultId);

  // The document's first view (null while it has none).
  CInkvaretView* GetView() const;
  CInkvaretSrvrItem* GetEmbeddedItem();
  // Esc while editing in place: ends the in-place user interface.
  void OnCancelEditSrvr();

  // Reads the file's last-write time into the recorded time and clears the
  // changed-on-disk flag (after every load and save).
  void RecordFileTime(const char* path);

  // --- the editor's own state ---
  const CLanguageInfo* m_pLanguage = nullptr;  // from the file's extension, or none
  CTime m_timeRecorded;                         // last-write time after the last load or save; 0 when new
  bool m_bChangedOnDisk = false;                // set by the frame on activation, cleared when asked

  DECLARE_MESSAGE_MAP()

 protected:
  COleServerItem* OnGetEmbeddedItem() override;
};
