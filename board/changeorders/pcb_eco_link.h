// Where a board and its schematic stand (also called the change-order
// manager): the forward status committed to the board file's "fcostatus"
// line, a pending forward status with the edit level it was made at, the
// edit level the link last saw (undo and redo move it one down or up), the
// change-order file last read from the schematic's side, and the list and
// position of the forward pass under way.
//
// Forward changes (a layout netlist's differences) are applied here item by
// item through the board window's narrow interface (eco_board.h); the
// board's own changes leave for the schematic from here: the backward
// change-order file gets a "*synchronized" group and the schematic editor
// is asked to back-annotate from it.
//
// One link per board: the board's settings (PCBEnvironment) make it with
// the design, beside the backward-annotation log.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "board/changeorders/layout_netlist.h"
#include "platform/window/wintypes_ui.h"

class BackwardEcoLog;
class BoardEcoList;
class CEcoFile;
class CEcoFileReader;
class CEcoItem;
class CManagedFile;
class CPackageLibraryList;
class PCBDesign;
class PCBEcoBoard;
class PCBEcoList;
class PCBFcoStatus;
struct CPtrDListNode;

class PCBEcoLink {
 public:
  // The link of design's board: a committed forward status saying that no
  // forward change was ever applied (times 0, level 0), nothing pending.
  explicit PCBEcoLink(PCBDesign* design);
  ~PCBEcoLink();
  PCBEcoLink(const PCBEcoLink&) = delete;
  PCBEcoLink& operator=(const PCBEcoLink&) = delete;

  PCBDesign* GetDesign() const { return m_design; }

  // --- the forward status
  // Always present.
  PCBFcoStatus& GetCommitted() { return *m_committed; }
  const PCBFcoStatus& GetCommitted() const { return *m_committed; }
  // Null when none.
  PCBFcoStatus* GetPending() const { return m_pending.get(); }
  // status (null: none) becomes the pending status, made at level.
  void SetPending(std::unique_ptr<PCBFcoStatus> status, std::uint32_t level);
  std::uint32_t GetPendingLevel() const { return m_pendingLevel; }
  // The edit level as the link last saw it.
  std::uint32_t GetCurrentLevel() const { return m_currentLevel; }
  void SetCurrentLevel(std::uint32_t level) { m_currentLevel = level; }
  // After an undo or a redo of the design (at designLevel before it): the
  // level one below, or one above.
  void NoteUndo(std::uint32_t designLevel);
  void NoteRedo(std::uint32_t designLevel);
  // A new edit after an undo: a pending status made above level goes.
  void DiscardAbove(std::uint32_t level);
  // The pending status while it exists and its level is at least the
  // current one, else the committed one.
  const PCBFcoStatus& InForce() const;
  // The netlist time stamp ("p") of the status in force: what every group
  // header written for the schematic carries.
  std::int32_t InForceNetlistTime() const;

  // The board file's "fcostatus" line: a pending netlist stamp newer than
  // the committed one is committed first when the current level lies above
  // the pending level; then the committed record is written. 0, 1 without
  // a file, or the write's code.
  int WriteStatus(CManagedFile* file);
  // An "fcostatus" line of the "*Environment" section: the committed
  // record is made empty (all 0) and takes the line's values; answers the
  // next line (as PCBFcoStatus::Read). Without a file, a line or error the
  // record stays as it was and the line is answered (*error 1 when given).
  char* ReadStatus(CManagedFile* file, char* line, int size, int* error);

  // --- the change-order file last read from the schematic's side
  // (owned; null: none). Its newest stamp read (0 without one) is where
  // the schematic's changes the board already holds end.
  void SetLastRead(std::unique_ptr<CEcoFileReader> file);
  CEcoFileReader* GetLastRead() const { return m_lastRead.get(); }
  std::uint32_t LastReadStamp() const;

  // --- netlists and backward changes
  // The layout netlist of the board: path (null or empty: the board file's
  // path with ".nlf") becomes it; answered as a full path, empty when
  // there is neither a path nor a named board.
  std::string NetlistPath(const char* path);
  // The netlist path as the last NetlistPath left it (empty before).
  const std::string& GetNetlistPath() const { return m_netlistPath; }
  // The two stamps at the head of the layout netlist at path (the netlist's
  // own stamp and its last back-annotation stamp) into the outputs given
  // (null ones skipped; 0 when the header has none). The netlist's reading
  // result: 0 when the header was read whole.
  int ReadNetlistStamps(const char* path, std::int32_t* netlistStamp, std::int32_t* backAnnotationStamp);
  // Fills list with the backward changes the schematic has not taken yet:
  // those of the design's backward change-order file stamped after the
  // last file read, when the log's status is newer than that, then the
  // log's visible entries behind a group header (the forward stamp in
  // force), each record once. 0, or 1 when an argument is missing.
  int CollectBackwardChanges(PCBDesign* document, BackwardEcoLog* log, PCBEcoList* list);
  // Appends a "*synchronized" group (with list's records) to the backward
  // change-order file beside boardPath and asks the schematic editor to
  // back-annotate the design from it. 0 when the request was delivered; 1
  // when an argument, the design or its log is missing; 805 when the file
  // does not open (reported with its path); else the failure reported (the
  // list's write error, or the send's). "*synchronized" is logged only
  // once the request went out.
  int IssueBackwardChanges(PCBDesign* document, const char* boardPath, BoardEcoList* list);

  // --- the comparison of two layout netlists
  // Loads the netlist at firstPath (the side to change) and the one at
  // secondPath (the side to match) into list, each by its full path, under
  // the progress dialog "Netlist Compare" (owner: its window's owner;
  // quiet: the dialog is not shown, as on the command line); each package
  // library the netlists name that exists joins GetLibraries(). When both
  // loaded, list takes the records that bring the first in step with the
  // second, grouped under the second netlist's last back-annotation stamp,
  // or stamp when it has none (counter and makeName as
  // BoardEcoList::CompareNetlists). 0 when compared; 1 without a list or
  // when the user stopped; else the loading's or the comparison's code.
  int CompareNetlists(BoardEcoList* list, std::uint32_t stamp, const char* firstPath, const char* secondPath,
                      int* counter, NetNameFunction makeName, HWND owner, int quiet);
  // The package libraries the compared netlists named (the libraries are
  // the registry's; the list grows with each comparison).
  CPackageLibraryList& GetLibraries();

  // --- the forward pass: every apply operation answers 0 when the change
  // was made, 1 when the board or the item or a field the kind needs is
  // missing (not reported), else the string id of the failure (reported
  // through the board's message list unless said otherwise).
  // "*delcomp": this and the "*delcomp" items after it in the pass, deleted
  // together; *count rises by one for each further item taken.
  int ApplyDelComp(PCBEcoBoard* board, CEcoItem* item, int* count);
  int ApplyDelAttrFromComp(PCBEcoBoard* board, CEcoItem* item);
  // "*delpinfromnet", batched like ApplyDelComp.
  int ApplyDelPinFromNet(PCBEcoBoard* board, CEcoItem* item, int* count);
  int ApplyDelAttrFromNet(PCBEcoBoard* board, CEcoItem* item);
  int ApplyRefRename(PCBEcoBoard* board, CEcoItem* item);
  int ApplyChangeCompAttrVal(PCBEcoBoard* board, CEcoItem* item);
  int ApplyNetRename(PCBEcoBoard* board, CEcoItem* item);
  int ApplyChangeNetAttrVal(PCBEcoBoard* board, CEcoItem* item);
  int ApplyPinSwap(PCBEcoBoard* board, CEcoItem* item);
  int ApplyGateSwap(PCBEcoBoard* board, CEcoItem* item);
  int ApplyFootprintChange(PCBEcoBoard* board, CEcoItem* item);
  int ApplyCompChange(PCBEcoBoard* board, CEcoItem* item);
  int ApplyAddComp(PCBEcoBoard* board, CEcoItem* item);
  int ApplyAddAttrToComp(PCBEcoBoard* board, CEcoItem* item);
  // "*addnet" made with its two "*addpintonet" items.
  int ApplyAddNet(PCBEcoBoard* board, CEcoItem* item, CEcoItem* firstPin, CEcoItem* secondPin);
  int ApplyAddAttrToNet(PCBEcoBoard* board, CEcoItem* item);
  int ApplyAddPinToNet(PCBEcoBoard* board, CEcoItem* item);

  // Every "*addcomp" of list whose reference (compared exactly) a
  // "*delcomp" of list deletes takes the deleted component's placement.
  void CopyDeletedPlacements(PCBEcoBoard* board, CEcoFile* list);
  // Applies list's records in order with the backward log suppressed (the
  // status line counting the records: "Processing change: %6d of %6d"),
  // each filed under the automatic changes (result 0) or the invalid ones (the
  // result kept as the record's code): the number of records applied.
  int ApplyInOrder(PCBEcoBoard* board, CEcoFile* list);
  // Applies a read forward change-order file to the board: on-line rule
  // checking is off while the records are applied (ApplyInOrder) and on
  // again afterwards when it was on, the changed items then checked
  // once (CheckChangedItems); when the file holds a change or the
  // user discarded records, the forward report is appended to reportPath
  // (null: none written) dated now; the committed forward status takes
  // now as "d", netlistStamp (the layout netlist's own stamp, 0 without
  // one) as "p" and level 0. 1 when the board or the file is missing; else
  // the report's result when one was written, otherwise 0.
  int ApplyChangeFile(PCBEcoBoard* board, CEcoFileReader* file, const char* reportPath, std::int32_t netlistStamp,
                      std::time_t now);
  // The rule check of what a pass made or changed: the live items above
  // levelBefore and not above the design's level, their findings taken
  // into the design's errors.
  void CheckChangedItems(PCBEcoBoard* board, std::int32_t levelBefore);
  // The result of the last record the last pass applied: 0 when it was
  // made (or was a failed "*addnet", whose records after it went on), else
  // its failure's string id.
  int GetLastResult() const { return m_lastResult; }
  // The pass's list and the node of the record being applied.
  CEcoFile* GetPassList() const { return m_passList; }
  CPtrDListNode* GetPassPosition() const { return m_passPosition; }

 private:
  PCBDesign* m_design;
  std::unique_ptr<PCBFcoStatus> m_committed;
  std::unique_ptr<PCBFcoStatus> m_pending;
  std::uint32_t m_pendingLevel = 0;
  std::uint32_t m_currentLevel = 0;
  std::unique_ptr<CEcoFileReader> m_lastRead;
  std::string m_netlistPath;
  std::unique_ptr<CPackageLibraryList> m_libraries;
  int m_lastResult = 0;
  CEcoFile* m_passList = nullptr;           // not owned; set while a pass runs
  CPtrDListNode* m_passPosition = nullptr;  // in m_passList's main list
};
