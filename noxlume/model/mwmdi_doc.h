// The messages of one design: the document behind a design window. Its
// title is the design's window key; it holds the programs that use the
// design, the messages in arrival order with their counts, and the column
// widths last dragged in its list. Its messages are kept in a message list
// file (the design's path with ".MVL") when the window closes and read back
// when a window for the design opens again.
#pragma once

#include <memory>
#include <vector>

#include "noxlume/model/message_item.h"
#include "platform/framework/cstring.h"
#include "platform/framework/document.h"

class CArchive;
class CCmdUI;

// String ids of the document's texts.
constexpr UINT IDS_MESSAGE_VIEWER = 61446;    // caption of the viewer's own boxes
constexpr UINT IDS_UNNAMED = 61449;
constexpr UINT IDS_MVL_VERSION_MISMATCH = 61454;
constexpr UINT IDS_SAVE_REASON_GENERIC = 61467;  // 61467..61480: the reasons by file error
constexpr UINT IDS_SAVE_FAILED = 61481;          // the Retry/Cancel question
constexpr UINT IDS_TOO_MANY_MESSAGES = 61482;
constexpr UINT IDS_LISTING_FIRST = 61483;

// The most messages a window takes from a message list file.
constexpr int kMaxLoadedMessages = 500;

// What the design documents need of the viewer around them. The application
// object implements it and hands it to SetMwmdiDocHost at start-up (null
// again at its end). Without a host (documents made outside the program) no
// window is counted, Save writes LastFile to the suite ini file "KSTV.INI",
// and column widths read from a file change no setting.
class CMwmdiDocHost {
 public:
  virtual ~CMwmdiDocHost() = default;
  // The viewer's profile file (the suite ini file, or the one named by -i).
  virtual CString GetViewerIniFile() const = 0;
  // The number of open design windows changes: +1 for a new document, -1
  // for a closed one.
  virtual void CountDesignWindows(int delta) = 0;
  // The four column widths read from a message list file become the
  // viewer's column width settings (col0width..col3width).
  virtual void SetColumnWidthSettings(const LONG widths[4]) = 0;
};
void SetMwmdiDocHost(CMwmdiDocHost* host);
CMwmdiDocHost* GetMwmdiDocHost();

class CMwmdiDoc : public CDocument {
  DECLARE_SERIAL(CMwmdiDoc)
 public:
  CMwmdiDoc();
  ~CMwmdiDoc() override;

  // --- title: the design key ---
  // Sets the title and derives the file stem (drive, directory and base
  // name of the title resolved as a path) and the base name from it.
  void SetTitle(const char* title) override;
  const CString& GetName() const { return m_strName; }
  const CString& GetFileStem() const { return m_strFileStem; }
  const CString& GetBaseName() const { return m_strBaseName; }
  // The message list file: the file stem and ".MVL".
  CString GetMvlName() const { return m_strFileStem + ".MVL"; }

  // --- programs using the design ---
  void AddProgram(const char* name);     // no duplicates
  void RemoveProgram(const char* name);  // when present
  int GetProgramCount() const { return static_cast<int>(m_programs.size()); }
  const CString& GetProgram(int index) const { return m_programs[static_cast<size_t>(index)]; }

  // --- messages ---
  // Takes the item: gives it the next sequence number, appends it, counts
  // it under its severity and tells the views with the total as the hint.
  void AddMessage(CMessageItem* item);
  // Frees every message (those shown and those kept from a file but not
  // shown), takes their pending find requests out and sets the counters to 0.
  void DeleteAllMessages();
  // The shown messages in arrival order (index 0 has sequence number 1).
  int GetMessageCount() const { return static_cast<int>(m_messages.size()); }
  CMessageItem* GetMessage(int index) const { return m_messages[static_cast<size_t>(index)].get(); }
  // Messages of a message list file beyond the ones a window shows: kept to
  // be written back after the shown ones.
  int GetHeldMessageCount() const { return static_cast<int>(m_held.size()); }
  LONG GetTotal() const { return m_nTotal; }
  LONG GetInfoCount() const { return m_nInfo; }
  LONG GetWarningCount() const { return m_nWarning; }
  LONG GetErrorCount() const { return m_nError; }
  LONG GetFatalCount() const { return m_nFatal; }

  // --- column widths of the list (-1: not set) ---
  LONG GetColumnWidth(int column) const { return m_colWidth[column]; }
  void SetColumnWidth(int column, LONG width) { m_colWidth[column] = width; }

  // --- counts line ---
  // "  %d Message:   %d Error, %d Warning, %d Info" ("Messages:" for any
  // total but 1); fatal messages count only in the total.
  CString CountsLine() const;
  // Copies the counts line into buffer (80 characters with the end), or,
  // without a buffer, shows it in a box captioned "showMessageCounts".
  void FormatCounts(char* buffer);

  // --- the message list file ---
  // Writes the messages to GetMvlName() (8.3-shortened on a volume without
  // long names), or deletes that file when there are none. A name with '<'
  // or '>' is never written. A file that cannot be written is reported with
  // a Retry/Cancel box; the file is written beside the target and renamed
  // over it only when complete, so a failure leaves the old file as it was.
  // A file that could not be read into this window is left as it is while
  // the window has no messages to keep (it is not deleted), and replaced by
  // the window's messages when it has some. TRUE when the file now holds
  // the messages (or, for none, no file of the window's is left).
  BOOL SaveMessages();
  // The name SaveMessages writes: the file stem and ".MVL", shortened to
  // the directory, the first 8 characters of the file name and ".MVL" when
  // the volume takes no names longer than 12 characters and the name is.
  CString SaveName() const;
  // Whether reading this window's message list file was refused (damaged,
  // another class, schema or version): the file is then not deleted while
  // the window has no messages of its own. A title of another file stem or
  // a save that writes the file ends it.
  bool IsMvlRefused() const { return m_bMvlRefused; }

  // --- document life ---
  // Name and base name "Unnamed", title "Unnamed", one more design window.
  BOOL OnNewDocument() override;
  // One design window less, the messages saved, then closed as the class
  // library closes a document, without the save question.
  void OnCloseDocument() override;
  BOOL SaveModified() override { return TRUE; }
  void DeleteContents() override { DeleteAllMessages(); }
  // A document saved with Save or Save As also names its file in LastFile
  // (section "Noxlume" of the viewer's ini file).
  BOOL OnSaveDocument(const char* path) override;
  // The body of the message list file (from the format version on):
  // version 1, 2, the name, the four column widths, the programs, then the
  // messages in arrival order (the viewer's notes left out, the held
  // messages of the file after the ones shown before them). Reading another version shows ".MVL file version mismatch" and
  // reads nothing more (IsVersionMismatch); reading adds the messages.
  void Serialize(CArchive& ar) override;
  bool IsVersionMismatch() const { return m_bVersionMismatch; }

  // The Close command (57602): enabled only with at least one message.
  void OnUpdateFileClose(CCmdUI* cmdUI);

  DECLARE_MESSAGE_MAP()

 private:
  friend int MwLoadDesignMessages(CMwmdiDoc& window);
  // Holds an item of the file unshown; it is written where the window's
  // messages stood when it was held (before any that came later).
  void AddHeldMessage(CMessageItem* item) {
    if (m_held.empty()) m_nHeldAt = static_cast<int>(m_messages.size());
    m_held.emplace_back(item);
  }
  void CountSeverity(int severity, int delta);

  CString m_strName;
  CString m_strFileStem;
  CString m_strBaseName;
  std::vector<CString> m_programs;
  std::vector<std::unique_ptr<CMessageItem>> m_messages;
  std::vector<std::unique_ptr<CMessageItem>> m_held;
  int m_nHeldAt = 0;  // how many shown messages precede the held ones in the file
  LONG m_nTotal = 0, m_nInfo = 0, m_nWarning = 0, m_nError = 0, m_nFatal = 0;
  LONG m_colWidth[4] = {-1, -1, -1, -1};
  bool m_bMvlRefused = false;
  bool m_bVersionMismatch = false;
};

// Appends the design's saved messages to its window (the application's
// LoadDesignMessages finds the window by its key and calls this): reads the
// message list file GetMvlName() (no shortening) as one "CMwmdiDoc" object
// record; the window takes its first 500 messages, with two notes when it
// reaches 500, and holds the rest unshown so that a save writes them back.
// The column widths read become the viewer's settings (CMwmdiDocHost). A
// missing file adds nothing; a damaged one, or one of another class, schema
// or version, is reported in a box captioned "Message Viewer", adds nothing
// and is left as it is (SaveMessages replaces it only by messages the window
// gets later). Answers the number of messages shown, -1 when the file was
// refused.
int MwLoadDesignMessages(CMwmdiDoc& window);
