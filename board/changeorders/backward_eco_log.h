// The backward-annotation log: every board edit the schematic has to learn
// of (a new reference designator or net name, a component added or deleted,
// a pin joining or leaving a net, a footprint changed, a value or tolerance
// attribute added, changed or removed, a net added) is kept here as one
// change-order item with the edit level (undo step) of the edit that made
// it. The log follows undo and redo: entries above the design's current
// level are hidden, and a new edit after an undo deletes them
// (DiscardAbove). Saving the board appends the visible entries as one group
// to the backward change-order file beside the board (".bco") and empties
// the log; the board file's "*Environment" section carries the "bcostatus"
// line that says when backward changes were last left pending.
//
// One log per board: the board's settings (PCBEnvironment) make it with the
// design and install it there (PCBDesign::GetBackAnnotationLog).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEcoFile;
class CEcoItem;
class CManagedFile;
class PCBBcoStatus;
class PCBComponent;
class PCBDesign;
class PCBEcoList;
class PCBItem;
class PCBNet;
class PCBNetTerminal;

// What the save reports of the backward file beyond "Cannot open file: "
// (kEcoCannotOpen, 805) with its path.
enum BackwardEcoLogMessage : int {
  // "%d board change(s) could not be recorded for the schematic and are not in the backward change-order file."
  BACKWARD_ECO_UNRECORDED = 26603,
};

// One logged change: its item (owned; null when it could not be built or
// after it went to a list) and the edit level at which it counts.
class EcoLogEntry {
 public:
  EcoLogEntry(CEcoItem* item, std::uint32_t level);
  virtual ~EcoLogEntry();
  EcoLogEntry(const EcoLogEntry&) = delete;
  EcoLogEntry& operator=(const EcoLogEntry&) = delete;

  // A footprint change whose new footprint is *name (case ignored) puts
  // the footprint it replaced into *name; other entries leave it.
  virtual void TraceFootprint(std::string* name);
  // An entry tied to a board item takes that item's edit level now (its
  // item's number with it) and lets the item go.
  virtual void ResolveLevel();
  // An entry whose board item was still to be made takes it from the slot
  // it was promised in.
  virtual void BindAnchor();

  // The item goes to the end of list's records and the entry keeps none: 0
  // (also for an entry without item), 1 without a list.
  int HandOver(CEcoFile* list);
  // A copy of the item at the end of list's records: 0 (nothing for an
  // entry without item), 1 without a list or when the copy fails.
  int CopyInto(CEcoFile* list) const;

  CEcoItem* GetItem() const { return m_item; }
  std::uint32_t GetLevel() const { return m_level; }

 protected:
  // The entry's level, and the item's number while it is logged.
  void SetLevel(std::uint32_t level);

 private:
  CEcoItem* m_item;
  std::uint32_t m_level;
};

// An entry whose level is the edit level its board item was last stamped
// with (ResolveLevel): the item given at once, or taken later from a slot
// the caller fills (BindAnchor).
class AnchoredEcoLogEntry : public EcoLogEntry {
 public:
  AnchoredEcoLogEntry(CEcoItem* item, std::uint32_t level, PCBItem* anchor, PCBItem** anchorSlot);
  void ResolveLevel() override;
  void BindAnchor() override;

 private:
  PCBItem* m_anchor;
  PCBItem** m_anchorSlot;
};

// A footprint change remembers the footprint the component had before
// (empty when it had none or "NONE"), so that a footprint reached through
// several changes is traced back to the first.
class FootprintChangeLogEntry : public AnchoredEcoLogEntry {
 public:
  FootprintChangeLogEntry(CEcoItem* item, std::uint32_t level, PCBItem* anchor, std::string previousFootprint) noexcept;
  void TraceFootprint(std::string* name) override;

 private:
  std::string m_previous;
};

class BackwardEcoLog {
 public:
  // An empty log of design's edits: not logging, not suppressed, no status.
  explicit BackwardEcoLog(PCBDesign* design);
  ~BackwardEcoLog();
  BackwardEcoLog(const BackwardEcoLog&) = delete;
  BackwardEcoLog& operator=(const BackwardEcoLog&) = delete;

  // --- the logging window
  // Edits are logged from Begin to End; the design given is the one whose
  // nets the pin lists are built from (null: the log's own).
  void Begin(PCBDesign* document);
  // Logging again, bound to the design of the last Begin.
  void Resume();
  // Logging stops: 1 when it was on and not suppressed, else 0. Without
  // keepDocument the bound design is let go. The entries take their board
  // items' levels when the tool ends (ResolveLevels), once the edit's
  // versions are stamped. A step that must not be
  // logged calls End(1) and, when that answered 1, Resume afterwards.
  int End(int keepDocument);
  // While a forward change order is applied nothing but LogSynchronized
  // is recorded.
  void SetSuppressed(int suppressed) { m_suppressed = suppressed != 0 ? 1 : 0; }
  int IsSuppressed() const { return m_suppressed; }
  // 1 while edits are logged (between Begin and End, not suppressed).
  int IsLogging() const { return m_logging != 0 && m_suppressed == 0 ? 1 : 0; }

  // --- logging: 1 when a required argument is missing or the entry could
  // not be kept, else 0 (also when nothing was recorded because logging is
  // off or suppressed). An item that cannot be built (a designator of 1024
  // characters or more, a missing name or pin list) leaves an entry
  // without item; the save reports those.
  int LogRefdesRename(PCBComponent* component, const char* newRefdes);
  // 1, recording nothing, for a net without pins.
  int LogNetRename(PCBNet* net, const char* newName);
  int LogComponentAdded(PCBComponent* component);
  // marker: the board item the deletion step made, whose level the entry
  // takes.
  int LogComponentDeleted(PCBComponent* component, PCBItem* marker);
  int LogPinAdded(PCBNet* net, PCBComponent* component, PCBNetTerminal* pin);
  // anchor: the item whose level the removal takes (the net that now holds
  // the net's other pins).
  int LogPinRemoved(PCBNet* net, PCBComponent* component, PCBNetTerminal* pin, PCBItem* anchor);
  // The same when that item is still to be made: slot receives it, and
  // EndNetCopy (BindAnchors) takes it from there.
  int LogPinRemovedLater(PCBNet* net, PCBComponent* component, PCBNetTerminal* pin, PCBItem** slot);
  int LogFootprintChange(PCBComponent* component, const char* previousFootprint);
  int LogComponentAttrAdded(PCBComponent* component, const char* name, const char* value);
  int LogComponentAttrDeleted(PCBComponent* component, const char* name);
  int LogComponentAttrChanged(PCBComponent* component, const char* name, const char* value);
  int LogNetAdded(PCBNet* net);
  // Board and schematic are in step here; recorded even while suppressed
  // or not logging.
  int LogSynchronized();

  // --- a connection joining two nets: keptNet survives as mergedNet and
  // absorbedNet goes into it. Each component with pins on the absorbed net
  // is noted with the version that takes them, then each pin that moves;
  // EndNetMerge logs the additions. The removals are logged for at most as
  // many pins as the absorbed net had.
  int BeginNetMerge(PCBNet* mergedNet, PCBNet* keptNet, PCBNet* absorbedNet);
  // (null, null) forgets the component noted.
  int NoteComponent(PCBComponent* component, PCBComponent* componentCopy);
  int NotePinMoved(PCBNetTerminal* pin);
  int EndNetMerge();

  // --- an edited net replaced by a new version: the pins it drops are
  // logged as removals anchored on the version still to be made (newNetSlot
  // receives it before EndNetCopy).
  int BeginNetCopy(PCBNet* net, PCBItem** newNetSlot);
  int NotePinDropped(PCBComponent* component, PCBNetTerminal* pin);
  int EndNetCopy();

  // --- levels and undo
  void ResolveLevels();
  void BindAnchors();
  // 1 when an entry lies exactly at level (levels resolved first).
  int HasEntryAtLevel(std::uint32_t level);
  // 1 when an entry lies at level + 1.
  int HasEntryAtNextLevel(std::uint32_t level);
  // Deletes every entry above level.
  void DiscardAbove(std::uint32_t level);
  // Deletes every entry: 0.
  int Clear();

  // --- queries over the visible entries (at most the current level)
  EcoLogEntry* First();
  EcoLogEntry* Next();
  // Entries without item or whose item is not a group header.
  int CountPending();
  // Entries without item or whose item is neither a group header nor a
  // synchronized mark.
  int CountChanges();
  // 1 when the newest visible entry (the newer of equal levels) is a
  // synchronized mark.
  int IsInStep();
  // The footprint a component had before the logged changes: name traced
  // from the newest entry to the oldest into *out.
  void TraceFootprintBack(const char* name, std::string* out);
  // The backward status time, when there is a status, goes to 0.
  void ResetStatusTime();
  // All entries, hidden ones too, oldest first.
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  PCBBcoStatus* GetStatus() const { return m_status.get(); }

  // --- the backward file and the "bcostatus" line
  // The backward file is the board file with the extension ".bco": 0.
  int SetFilePath(const char* boardPath);
  std::string GetFilePath() const { return m_path; }
  // Appends the visible entries as one group to file (left open), or with
  // a null file to the backward file (opened for appending and closed). 0
  // when written or there was nothing to write; 1 without a document or a
  // path; kEcoCannotOpen (805) when the file does not open (the log is
  // kept); else the list's write error. Entries that went are let go of
  // only once written; what is written is kept out of a second write.
  int WriteBackwardFile(PCBDesign* document, CManagedFile* file);
  // Entries without item among the visible ones (what the last write
  // could not carry).
  int CountUnrecorded();
  // The "bcostatus" line into the board file when backward changes are
  // pending: 0 or the write error; 1 when an argument is missing.
  int WriteStatus(PCBDesign* document, CManagedFile* file);
  // A "bcostatus" line read from the board file's "*Environment" section
  // replaces the status: the next line of the file. *error := 1 when an
  // argument is missing or the status cannot be made; a null error leaves
  // everything as it was.
  char* ReadStatus(PCBDesign* document, CManagedFile* file, char* line, int size, int* error);

 private:
  std::uint32_t CurrentLevel() const;
  PCBDesign* PinListDesign() const;
  int Append(std::unique_ptr<EcoLogEntry> entry);
  bool Records() const { return m_logging != 0 && m_suppressed == 0; }
  void ClearMerge();

  PCBDesign* m_design;
  std::vector<std::unique_ptr<EcoLogEntry>> m_entries;  // oldest first
  std::size_t m_cursor = 0;                             // the next entry Next answers
  std::unique_ptr<PCBBcoStatus> m_status;
  std::string m_path;
  int m_logging = 0;
  int m_suppressed = 0;
  PCBDesign* m_document = nullptr;

  // A net merge or a net copy under way.
  PCBNet* m_mergedNet = nullptr;
  PCBItem** m_copySlot = nullptr;
  PCBNet* m_keptNet = nullptr;
  PCBNet* m_absorbedNet = nullptr;
  int m_movedPins = 0;
  int m_absorbedPins = 0;
  PCBComponent* m_component = nullptr;
  PCBComponent* m_componentCopy = nullptr;
  struct QueuedPin {
    PCBNet* net;
    PCBComponent* component;
    PCBNetTerminal* pin;
  };
  std::vector<QueuedPin> m_queued;
};
