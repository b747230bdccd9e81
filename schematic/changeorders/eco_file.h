// Change-order files: the forward file carries schematic changes to the
// board, the backward file the board's changes back. A file is its first
// line ("*Kestrava forwardECO" or "*Kestrava backwardECO") and the records
// (eco_item.h) as their Write makes them. CEcoFileReader reads one file into
// its main list (records above a stamp threshold, in file order; group
// headers apart), reduces it (eco_reduce.cpp), sorts the records the caller
// applies into the manual, automatic and discarded lists, and appends the
// report of what was done to a ".blg" file.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "common/ptrlist.h"

class CDiagReporter;
class CManagedFile;
class CMessageViewerClient;
class CEcoItem;

// The first lines of the two change-order files, with the line end a
// writer puts after them (a reader compares the text before it).
inline constexpr char kEcoForwardFirstLine[] = "*Kestrava forwardECO\n";
inline constexpr char kEcoBackwardFirstLine[] = "*Kestrava backwardECO\n";

// The report texts the schematic editor writes with.
inline constexpr int kEcoBackwardReportTitle = 31253;    // "*Kestrava Backward ECO Report\n"
inline constexpr int kEcoBackwardReportTime = 31254;     // "\nBackward ECO's incorporated: %s\n"
inline constexpr int kEcoBackwardManualNote = 31255;     // "Please make these changes, ..."
inline constexpr int kEcoCannotOpen = 805;               // "Cannot open file: "

// The lines a text takes in a report at indent level (eight blanks a level):
// a text longer than 80 - 8 x level characters is broken after the last
// comma, blank, tab or line end among its first width + 1 characters (after
// the width + 1st when there is none); the lines after the first are
// indented eight blanks more and are eight characters narrower. A line end
// that breaks a line is not kept.
std::vector<std::string> WrapEcoReportText(const std::string& text, int level = 0);

// The file and the record lists.
class CEcoFile {
 public:
  CEcoFile();
  virtual ~CEcoFile();
  CEcoFile(const CEcoFile&) = delete;
  CEcoFile& operator=(const CEcoFile&) = delete;

  // Suspends the file, and destroys it when owned: the suspend's result.
  int Close();
  // The caller's own open file; owned: the reader destroys it.
  void SetFile(CManagedFile* file, bool owned);
  // Every record of other's main list that this main list does not hold
  // yet (same kind and key fields, Compare, and the same stamp) moves to
  // the end of this one; the others are destroyed (and taken out of
  // other's manual, automatic and invalid lists): other's main list is
  // left empty. The number of records moved.
  int MergeFrom(CEcoFile& other);
  // Opens path in mode and owns the file: 0, or 805 when it does not open.
  int Open(const char* path, const char* mode);
  CManagedFile* GetFile() const { return m_file; }
  // Puts the main list in the order its records are shown and applied:
  // group headers (and records of no kind) stay in front, then deletions of
  // components and pins, deletions of attributes, the other kinds as they
  // stood, renames, value and footprint changes, additions; each group keeps
  // its records' order. Records applied before the renames name the old
  // reference designators and nets, those after them the new ones.
  void SortForApply();

  // The records, in file order (owned: the destructor destroys them).
  CPtrDList mainList;
  // Records the user carries out by hand, records applied automatically,
  // records that cannot be applied: they refer to records of the main list.
  CPtrDList manualList;
  CPtrDList automaticList;
  CPtrDList invalidList;
  // Records taken out of the main list as handled or refused (owned).
  CPtrDList discardedList;

 protected:
  CManagedFile* m_file = nullptr;
  int m_fileNotOwned = 0;
};

class CEcoFileReader : public CEcoFile {
 public:
  CEcoFileReader();
  ~CEcoFileReader() override;

  // The first line: 1 when there is no file, it does not read, direction is
  // neither "forwardECO" nor "backwardECO" or the line does not begin with
  // the direction's first-line text; else the next line's read error.
  int ReadHeader(const char* direction);
  // Reads the whole file: records with a stamp above threshold (group
  // headers always). 0, 1 for a wrong first line or no file, or the first
  // record's error (reported with the file's path and the line).
  int Read(const char* direction, std::uint32_t threshold);
  // Records of the main list other than group headers and synchronization
  // marks.
  int CountChanges() const;
  // Every record of the main list with a stamp up to stamp to the discarded
  // list (a synchronization mark is destroyed).
  void DiscardUpTo(std::uint32_t stamp);
  // Every record of list that is in the main list to the discarded list.
  void DiscardItems(CPtrDList* list);
  // Resolves deletions, collapses and reorders the main list. 0.
  int Reduce();
  // The three passes of Reduce. Collapse answers the number of records
  // whose own reduction did something.
  void ResolveDeletes();
  int Collapse();
  void Reorder();
  // Removes item from the main list (node: its node there, when known) and
  // destroys it.
  void RemoveItem(CEcoItem* item, CPtrDListNode* node = nullptr);

  // Appends the report to path: 0, 1 when it cannot be opened, else the
  // first write error.
  int WriteReport(const char* path, int titleId, int timeLineId, int manualNoteId, std::time_t time);
  // The text wrapped at level: 1 when file or text is null, else the last
  // write's result.
  static int WriteWrapped(CManagedFile* file, const char* text, int level);

  // Where a record that does not read is reported (none: not reported).
  void SetReporter(CDiagReporter* reporter, CMessageViewerClient* client);

  std::uint32_t GetHighestStamp() const { return m_highestStamp; }
  std::uint32_t GetHighestGroupNumber() const { return m_highestGroup; }
  int GetLineCount() const { return m_lineCount; }
  int GetPreviewNote() const { return m_previewNote; }
  void SetPreviewNote(int textId) { m_previewNote = textId; }
  CPtrDList& GroupHeaders() { return m_groupHeaders; }

 private:
  void ReportError(int code);
  int WriteList(CManagedFile* file, CPtrDList& list, int beginId, int noteId, int endId);

  char m_line[1024] = {};
  char* m_current = nullptr;
  std::uint32_t m_highestStamp = 0;
  std::uint32_t m_highestGroup = 0;
  int m_lineCount = 0;
  int m_previewNote = 0;
  CPtrDList m_groupHeaders;  // owned
  CDiagReporter* m_reporter = nullptr;
  CMessageViewerClient* m_client = nullptr;
};
