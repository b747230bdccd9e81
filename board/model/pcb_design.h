// The board database's core: the one list of every item of a board, in
// edit-level order, the current edit level, the compound-step record, the
// item id counter and the layer table.
//
// An edit never changes an item in place: it clones a new version, links
// it to the old one, marks the old one superseded and stamps the new one
// with the new edit level, then appends it. Undo and redo only move the
// current level; every walk of the list (PCBLiveWalk) stops at the first
// item above it, even when later items have lower levels. A new edit first
// discards the undone steps (items above the current level), then begins
// its step.
//
// The design owns the items of its list and its own layer table (with
// history), made with it; SetLayerTable lets a caller put a table of its
// own in its place, which the design then does not free.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/drc_rules.h"
#include "board/model/drill_tools.h"
#include "board/model/edit_steps.h"
#include "board/model/footprint_binding.h"
#include "board/model/net_rules.h"
#include "board/model/padstack.h"
#include "board/model/pending_footprints.h"
#include "board/model/pcb_file.h"
#include "board/model/pcb_item_list.h"

class CCommandDialogs;
class CLibraryFile;
class CManagedFile;
class CMessageViewerClient;
class FPLibIndex;
class CPackageDef;
class CPackageLibrary;
class CPackageLibraryList;
class PCBFootprint;
class PCBItem;
class PCBItemContext;
class PCBRemovalCollector;
class PCBLayer;
class BackwardEcoLog;
class PCBCamSettings;
class PCBJobList;
class PCBCanvas;
class PCBComponent;
class PCBContact;
class PCBContactList;
class PCBDocumentLink;
class CCommandDialogs;
class PCBEnvironment;
class PCBOptions;
class PCBFindCriteria;
class PCBItemQuery;
class PCBLayerTable;
class PCBNet;
class PCBNetTerminal;
class PCBPickFilter;
class PCBShapeList;
struct PCBPoint;
class PinIndex;
class PCBNetPinTable;
struct PCBRect;
class PCBReportList;
struct PCBReportCounts;
class CManagedFile;
struct PCBOverlapRecord;
struct PCBBoardFileState;
struct PCBTestPointRecord;
struct PCBPinIdIndex;

// The bits of the design's flag word.
enum PCBDesignFlag : std::uint32_t {
  PCB_DESIGN_LIBRARIES_CHANGED = 0x1,
  PCB_DESIGN_CHECKS_SUSPENDED = 0x2,
};

// The pins block entries of the nets by net id: ("refdes-pin", PIN_TYPE).
using PCBDsnPinTable = std::unordered_map<std::int32_t, std::vector<std::pair<std::string, std::string>>>;

class PCBDesign {
 public:
  // A design of the board file path (null: none yet), empty: its own layer
  // table with the default layers (layerMode 1: a footprint library's)
  // whose history starts afresh, so the layers' orders run 1..n; both
  // padstack tables empty; the working directory of the process when it
  // can be read.
  explicit PCBDesign(const char* path = nullptr, int layerMode = 0);
  // The same design, told whether it reports: with reporter set it keeps a
  // message viewer connection of its own (the suite ini file "kstv.ini",
  // the help file "drevnaer.hlp", the path as the design's name), which its
  // readers report to; without it they report nothing. The form above
  // leaves its readers' messages to the program's reporter.
  PCBDesign(const char* path, int reporter, int layerMode);
  // Deletes every item of the list.
  ~PCBDesign();
  PCBDesign(const PCBDesign&) = delete;
  PCBDesign& operator=(const PCBDesign&) = delete;

  // The item list, in edit-level order; walk it with PCBLiveWalk. Change it
  // through the list's own operations only, never by replacing a node's
  // data in place: the look-ups tell a changed list by its change count.
  PCBItemList& GetItems() { return m_items; }

  // The current edit level (kept by the compound-step record, which the
  // undo and redo code reads and sets).
  std::int32_t GetEditLevel() const { return m_history.GetLevel(); }
  // Moving the level (undo, redo) also hands every pin that was handed over
  // with its component to the component version current at the new level.
  void SetEditLevel(std::int32_t level);
  // The design's history data: the compound-step record. Never null.
  EditStepGroup* GetHistory() { return &m_history; }
  // 1 when there is an edit step to undo: the current level holds items, or
  // the layer settings have a snapshot before it. After a read or a save
  // the history is flattened, so these are the edits not in the file yet.
  int HasUndoableStep();

  // Takes item into the list in level order: after the last item whose
  // level is not above the item's (at the tail for a new step's items and
  // for items read from a file). 0, or -1 for a null item.
  int AddToHistory(PCBItem* item);
  // Flattens the history after a save: the undone steps are discarded,
  // the superseded versions deleted (newest first), every other item
  // given its own copies of what it shared with older versions (Unshare)
  // and stamped with the current level; then a new step begins and the
  // backward-annotation log is emptied. With a canvas the rule-check
  // errors are unbound from the items first (the inactive ones deleted)
  // and bound to the survivors after. A canvas of this design's own makes
  // the steps (DiscardNewerSteps, BeginEditStep) with the window's part,
  // forgets what waits on the window before the walk (CancelPending) and
  // has the window drawn afresh at the end (RedrawAll).
  void CompactHistory(PCBCanvas* canvas = nullptr);
  // Deletes every item of the list, live or not, newest first, and the
  // rule-check errors before them (they point at items): the board is
  // empty, its history still to be reset by the caller.
  void DeleteAllItems();
  // 1 when the item list holds no item at all.
  int IsEmpty() { return m_items.GetCount() == 0 ? 1 : 0; }

  // The first live, not superseded item whose REFDES (FindComponentByRefdes)
  // or NETNAME (FindNetByName) value equals text without regard to case (an
  // attribute without a value has none to match); null when none or for a
  // null text. The answer is always the walk's; an index from folded value
  // to the plain nets that answer it, made by one walk and kept while the
  // list, the nets' names, attribute lists and levels and the character
  // folding stay as they were, spares asking every net each time. Other
  // items are asked every time. A look-up may make or drop the index, so
  // unlike a plain walk it is not safe alongside another look-up of the
  // same design from another thread.
  PCBItem* FindComponentByRefdes(const char* text);
  PCBItem* FindNetByName(const char* text);
  // The pins of net as "refdes.pin" pieces joined by commas, in item and
  // pin order, into *out: 0; 1 (out untouched) for a missing net or out or
  // a net without an id. A net without pins gives "" and 0.
  int NetPinList(PCBItem* net, std::string* out);
  // The rule check of every live, not superseded item (CheckRulesIn): 0
  // after the last one; -1 as soon as the Shift key is found held down
  // before an item (the user's abort; the rest is not checked).
  int CheckAllItems(PCBItemContext* ctx);

  // The span of the live, not superseded items' extents (GrowExtent on a
  // scratch copy of ctx, or of an empty context for the design when ctx is
  // null): width := largest right - smallest left, height := largest top -
  // smallest bottom, from left and bottom 1e6 and right and top -1e6 (so a
  // design without extents gives -2e6 for both).
  void GetExtents(const PCBItemContext* ctx, double* width, double* height);

  // The modified state: 0 unchanged, 1 changed, 2 changed for good (a
  // later MarkModified leaves it at 2). IsModified is 1 for state 1 only.
  void MarkModified() {
    if (m_modified != 2) m_modified = 1;
  }
  void MarkModifiedSticky() { m_modified = 2; }
  void ClearModified() { m_modified = 0; }
  int IsModified() const { return m_modified == 1 ? 1 : 0; }
  int GetModifiedState() const { return m_modified; }

  // Takes out of selection every item that is fixed (flag PCB_FIXED),
  // unmarks it and has canvas draw it unselected, counting them into
  // *fixedCount (may be null). The number of items that stay; 0 with a
  // null selection.
  int KeepMovableSelection(PCBCanvas* canvas, PCBItemList* selection, int* fixedCount);
  // After moved (the new versions a move of the selection made) entered
  // the design in canvas's open step: every current net whose connection
  // lines end on a moved component's pins gets a version in that step
  // whose ends follow the pins; those and the moved nets work out again
  // which of their items touch and which lines are routed. The number of
  // nets brought up to date; -1 when canvas or moved is null.
  int FinishMove(PCBCanvas* canvas, PCBItemList* moved);
  // Brings every current net's connection records up to date with the
  // copper and pins as they stand (node numbers, which lines are routed),
  // the nets' solid fills poured again, since the numbering discards their
  // copper: before and after a rotation, before a removal, after an undo
  // or redo. With items, only the current nets among them, each once (an
  // edit that knows which nets it changed). The number of lines whose routed
  // state changed; -1 without a canvas.
  int RefreshConnections(PCBCanvas* canvas, PCBItemList* items = nullptr);
  // After an attribute change of canvas's selection: the selection's nets
  // (the versions the change made) take their connection records and
  // their fills' copper from the members as they now stand. The number of
  // lines whose routed state changed; -1 without a canvas.
  int RefreshAfterAttributes(PCBCanvas* canvas);
  // The connection lines that end on a pin of a selected component (of a
  // net not itself selected), as outlines for a drag from origin into
  // shapes (may be null: only counted): an end on a selected component
  // follows the cursor, the other end stays. The number of lines.
  int SelectionConnectionLines(PCBItemList* selection, const PCBPoint* origin, PCBShapeList* shapes);
  // The same lines attached for rubber-band drawing: their number, also
  // added to the dragged-connection count (the pending-redraw count), so
  // that the move repaints the window instead of redrawing the selection
  // marks.
  int AttachSelectionConnections(PCBItemList* selection, const PCBPoint* origin, PCBShapeList* shapes);

  // Drops from selection (each dropped item unmarked and drawn again) the
  // items that make no clipboard copy of their own; how many stay, -1
  // without a selection.
  int FilterSelection(PCBCanvas* canvas, PCBItemList* selection);
  // A delete or cut of selection gathered into collector: the picked
  // marks of every live item cleared, one record per selected item that is
  // not fixed (a component's record with its pins on nets), the fixed ones
  // counted into *fixedCount (may be null); with changeOrder set the fixed
  // ones are taken too. The number of records, -1 when an argument is
  // missing.
  int PrepareRemoval(PCBCanvas* canvas, PCBItemList* selection, PCBRemovalCollector* collector, int* fixedCount,
                     int changeOrder);
  // The same for a disconnect: one record per selected component with the
  // pins that leave their nets (the selected ones, all of them when none
  // is selected).
  int PrepareDisconnect(PCBCanvas* canvas, PCBItemList* selection, PCBRemovalCollector* collector,
                        int changeOrder);
  // After the step: each item of selection (the revised versions) is
  // unmarked and told its edit is done, and selection is emptied. The
  // number told, -1 without a selection.
  int FinishRemoval(PCBCanvas* canvas, PCBItemList* selection);
  int FinishDisconnect(PCBCanvas* canvas, PCBItemList* selection);

  // How many edits wait for a whole-window repaint instead of drawing
  // their items one by one (0: each edit draws its own items).
  int GetPendingRedrawCount() const { return m_pendingRedraws; }
  void SetPendingRedrawCount(int count) { m_pendingRedraws = count; }

  // The board file the design was made for ("" when none) and the
  // process's working directory when the design was made ("" when it could
  // not be read).
  const std::string& GetPath() const { return m_path; }
  // Gives the design its own name (the board file's path; null: none): a
  // design so named is no longer new (IsNewDesign), so closing it asks to
  // save the changes to that name rather than to save a new layout.
  void SetName(const char* path);
  const std::string& GetWorkingDirectory() const { return m_workingDirectory; }
  // The working directory becomes directory (the host's form, as the
  // process's working directory is read).
  void SetWorkingDirectory(const std::string& directory) { m_workingDirectory = directory; }
  // The footprints to be replaced (the board file's "*pendingNewFPs").
  PendingFootprintList& GetPendingFootprints() { return m_pendingFootprints; }
  // After a read: every pending replacement's new footprint fetched from
  // the design or its footprint libraries (a library that cannot be read
  // is shown with the name, 10191); the pairs stay until a replacement is
  // carried out. The number of new footprints at hand.
  int ProcessPendingFootprints(PCBItemContext* ctx);
  // Raises the edit level by one; items made afterwards are stamped with
  // the new level. Items above the level stay: redo steps up through it
  // too. A new edit calls DiscardNewerSteps first.
  void BeginEditStep();
  // Lowers the edit level by one (nothing at level 0): the step below is
  // current again. Undo calls it.
  void StepBackEditLevel();
  // A count raised by every step begun and every step taken back, never
  // lowered: an undo followed by a new edit leaves the level where it was
  // but the count moved, so whatever asks "changed since?" (the auto-save)
  // asks the count, not the level.
  std::uint64_t GetChangeCount() const { return m_changeCount; }
  // SetEditLevel of item with the current level.
  void StampItem(PCBItem* item);
  // Deletes every item whose level is above the current level, wherever it
  // stands, the layer table's snapshots above it and the compound runs that
  // begin above it; the list stays in level order. The rule-check errors
  // naming a deleted item go too (UnpickError first).
  void DiscardNewerSteps();

  // The size of the board's signal keep-in: the larger side of the box
  // around the keep-in areas on the board keep-in layer, 0 when the board
  // has none (then the rule check warns that the board is unbounded).
  double BoardKeepinExtent(PCBCanvas* canvas);

  // The item id counter plus one, stored back (a net or via read from the
  // board file takes its id from it).
  std::int32_t NewItemId() { return ++m_itemIdCounter; }
  // The counter as the board file's "*maxNameId" writes and reads it.
  std::int32_t GetItemIdCounter() const { return m_itemIdCounter; }
  void SetItemIdCounter(std::int32_t counter) { m_itemIdCounter = counter; }

  // The obstacle walk of area fill generation: CollectObstacles(ctx, layer,
  // clearance, out) of every live item that is not superseded. 0, or -1 as
  // soon as the Shift key is found held down before an item (the user's
  // abort; the rest is skipped).
  int CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out);
  // CollectByKind(list, kind) of every live item that is not superseded:
  // the sum of their answers, the number of items that joined the list (a
  // net answers for each of its fills).
  int CollectByKind(PCBItemList* list, int kind);

  PCBLayerTable* GetLayerTable() const { return m_layers; }
  void SetLayerTable(PCBLayerTable* layers);
  // The context an item keeps once it is bound to the design
  // (BindToDesign): the design, its layer table and its units. Callers
  // bind with contexts of their own that end when they return; this one
  // lives as long as the design. Never null.
  PCBItemContext* GetBindingContext();
  // Makes the layer table's first layer current, which shows it in the
  // main window's layer box (a footprint editor's start).
  void SetCurrentLayerToFirst();

  // The netlist check state: 0 idle, 1 pending (the program was activated
  // since the last check), 2 off. MarkActivated, asked of every open board
  // when the program becomes active, sets 1 unless the checks are off.
  int GetActivation() const { return m_activation; }
  void SetActivation(int state) { m_activation = state; }
  void MarkActivated() {
    if (m_activation != 2) m_activation = 1;
  }
  // The design's flag word: PCB_DESIGN_LIBRARIES_CHANGED (the libraries
  // changed since the last new-footprint check), PCB_DESIGN_CHECKS_SUSPENDED
  // (set between SuspendAutoChecks and ResumeAutoChecks).
  std::uint32_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint32_t flags) { m_flags = flags; }
  // A request from another program that mends the board brackets its work
  // with these, so that no automatic netlist check starts in between:
  // the program's settings (the application's environment) are copied into
  // *saved and their automatic netlist check turned off, and the design is
  // marked; ResumeAutoChecks puts saved back and clears the mark.
  void SuspendAutoChecks(PCBOptions* saved);
  void ResumeAutoChecks(const PCBOptions& saved);
  // Run by the board view for its events (after the open, on activation,
  // on mouse moves), so it returns at once unless the check is pending: with
  // the document's view not busy, the check goes back to idle and, with the
  // program's automatic netlist check on, for a named board that is no
  // footprint library and no comparison already requested, this program is
  // sent "CheckNetlists" for the board, so that the comparison runs once
  // the view's event is over. The modified mark is left alone.
  void RequestCheckOnOpen(PCBDocumentLink* document);
  // "CheckNetlists" received for this board raises the comparison requests
  // by one before its view runs CheckOnActivate.
  void RequestComparison() { ++m_comparisonRequests; }
  // A comparison's own request ends with it (never below zero).
  void EndComparison() {
    if (m_comparisonRequests > 0) --m_comparisonRequests;
  }
  int GetComparisonRequests() const { return m_comparisonRequests; }
  // With a comparison requested: for a named board that is not new, with
  // the automatic check on, the design's netlist name (else the netlist
  // beside the board), with the extension ".nlf", is compared with it
  // through document (automatic mode) when the netlist's stamp is later
  // than the "p" stamp of the forward status in force and the view is not
  // busy. A board without a layout netlist has nothing to compare and is
  // skipped without a word. The requests are lowered by one whatever came
  // of it, so a request that could not run does not hold off the next.
  void CheckOnActivate(PCBDocumentLink* document);

  // The design rules' default clearance (inches): what segments, texts and
  // errors use when their own is smaller.
  double GetDefaultClearance() const { return m_defaultClearance; }
  void SetDefaultClearance(double clearance) { m_defaultClearance = clearance; }
  // What pads and holes keep a copper pour and its drawn clearance at, at
  // the least: the default clearance, raised to the minimum rules'
  // copper-to-copper clearance for pads and drill clearance for holes.
  double GetPadPourClearance() const {
    return std::max(m_defaultClearance, m_ruleCheck.rules.Get(PCB_MIN_COPPER_CLEARANCE));
  }
  double GetHolePourClearance() const {
    return std::max(m_defaultClearance, m_ruleCheck.rules.Get(PCB_MIN_DRILL_CLEARANCE));
  }

  // The design's settings (environment.h), made with it: its board file's
  // "*Environment" record, styles, grids and units.
  PCBEnvironment& GetEnvironment() { return *m_environment; }
  // The flag word of the settings' options (bit 0x400, the letter "o":
  // the connections of a net are re-optimised after each edit).
  std::uint32_t GetEnvironmentOptions() const;
  void SetEnvironmentOptions(std::uint32_t options);

  // The backward-annotation log the board's changes for the schematic go
  // to: the one the board's settings made with the design (not owned
  // here). Set aside (null) nothing is recorded.
  BackwardEcoLog* GetBackAnnotationLog() const { return m_backAnnotationLog; }
  void SetBackAnnotationLog(BackwardEcoLog* log) { m_backAnnotationLog = log; }

  // The rule check's error list (PCBDrcError, owned; walk it with
  // DRCErrorIter) and the check with its six minimums.
  CPtrDList& GetErrors() { return m_errors; }
  PCBRuleCheck& GetRuleCheck() { return m_ruleCheck; }
  // The autorouter rule set, made with the design and gone with it.
  PCBNetRules& GetNetRules() { return m_netRules; }
  // The manufacturing output settings (the board file's "*CAM" record),
  // made with the design from the ini keys.
  PCBCamSettings& GetCamSettings() { return *m_camSettings; }
  // The print, photoplot and drill jobs (the board file's "*job"
  // records), made empty with the design.
  PCBJobList& GetJobList() { return *m_jobs; }
  // The job set-up's edited copy takes the list's place (null: an empty
  // list).
  void SetJobList(std::unique_ptr<PCBJobList> jobs);

  // The padstack name registry: the (name, id) entries pins and vias name
  // their padstack by; the other fields of an entry keep the defaults.
  PCBPadstackTable& GetPadstackTable() { return m_padstackNames; }
  // The padstack definitions (the board file's "*padStacks"), found by id.
  PCBPadstackTable& GetPadstackDefinitions() { return m_padstacks; }
  // The id of the registry entry named name (without regard to case). A
  // name the registry lacks (a null name is the empty one) becomes a new
  // entry with the default values under the registry's counter plus one,
  // which is its id; so every name has an entry.
  std::int32_t PadstackIdByName(const char* name);
  // Keeps the two tables in step (pcb_design_padstacks.cpp): the
  // registry's counter rises to its highest id, then each definition in
  // order takes the id of its name's entry, a name the registry lacks
  // becoming a new entry under the counter plus one. 0, or -1 at a
  // definition without a name (it and those after it keep their ids).
  int ResyncPadstacks();
  // 1 when the design holds padstack definitions (at least count of them).
  int HasPadstacks() const { return m_padstacks.Count() > 0 ? 1 : 0; }
  int HasPadstackCount(int count) const { return m_padstacks.Count() >= count ? 1 : 0; }
  // The registry names that have no definition (the padstacks pins ask for
  // that the board does not define), appended to *missing in registry
  // order: 1 when both tables hold as many entries (nothing is appended),
  // else 0 (also for a null list).
  int ListMissingPadstacks(std::vector<std::string>* missing);
  // Empties what the design took from its libraries before a board or
  // netlist is loaded into it again: both padstack tables (the registry's
  // counter stays, so an id once given out is never given to another
  // name), the footprints, the bindings and the packages, with a new empty
  // footprint index. The items are the caller's to remove first: none may
  // still use a footprint or binding.
  void Reset();
  // Every item of the list, live or not (an undone step may come back),
  // finds the definitions of its padstack ids again: after definitions
  // were replaced, none keeps one that was deleted.
  void BindPadstacks(PCBItemContext* view);
  // After padstack definitions changed: each area fill that holds copper
  // has it discarded and is marked for generation, since its copper was
  // cut around the pads and clearances as they were. The number marked.
  int MarkFillsForPadstackChange();

  // Pins (pcb_design_pins.cpp). The component items are the live, not
  // superseded items with a pin list; their pins answer GetPinId.
  // The component and pin whose pin id is id: 0, else -1 (the outputs
  // untouched). Id 0 is no pin. While the board file is written the pins
  // are found by a table of the ids made when the writing began.
  int FindPinById(std::int32_t id, PCBItem** component, PCBItem** pin);
  // Appends to text the "refdes.pin" name of the pin whose pin id is id,
  // within length bytes of text in all (terminated): 1, or 0 when there is
  // no such pin (text untouched).
  int PinName(std::int32_t id, char* text, int length);
  // The pin of the component whose REFDES is refdes with the pin number
  // pinNumber (both compared whole, without regard to case); its component
  // into *component when given. Null when none. While a board file is read
  // from its first net on, the pins are looked up in the pin index of the
  // components read before it.
  PCBNetTerminal* FindPin(const char* refdes, const char* pinNumber, PCBItem** component);
  // Appends to list every component pin that carries net's id: 0, or -1
  // when the net has no id (or an argument is missing). While a board file
  // is read from its first net on, the pins come from a table of pins by
  // net id that gives the walk's answers.
  int CollectNetPins(PCBItem* net, PCBItemList* list);
  // Gives pin the net id id, keeping the read's table of pins by net id
  // current while a board file is read.
  void SetPinNet(PCBItem* pin, std::int32_t id);
  // The net an item belongs to: the item itself when it is a net, else the
  // first live, not superseded net whose id the item carries; null for a
  // null item, an item without a net id, or when none.
  PCBNet* FindOwnerNet(PCBItem* pin);
  // The design's connection search (connection_search.cpp): every live
  // item's copper that item's copper touches on a layer both have (pads and
  // vias layer by layer, segments with their widths, fills by their
  // outlines; touching counts), one record per touched copper item in the
  // design's order, inserted into out: its partner the touched item (a
  // pin, via, segment or fill), its reporter the item holding it (a net or
  // a component), its caller data item. item itself and, for an item the
  // design holds, its own copper are not searched. How many were found.
  int FindContacts(PCBCanvas* canvas, PCBItem* item, PCBContactList* out);
  // The net of a contact's touched item: the net holding it, or for a pin
  // the net its id names; null when none.
  PCBNet* ContactNet(PCBContact* contact);
  // The autorouter design file's "(pins" block of net (dsn_net_pins.cpp):
  // "refdes-pin" for each pin on the net of every component with a
  // reference designator, in item order, then the sorted "(source" and
  // "(terminator" lists of the pins whose PIN_TYPE says so. 0, 10263
  // without a file, 10262 without a net or net id, or the file's error.
  int WriteDsnNetPins(CManagedFile* file, PCBItem* net, const PCBDsnPinTable* table = nullptr);
  // The pins blocks' entries of every net in one walk (the design file
  // writer's, so that its nets do not each walk the board): by net id, each
  // pin's "refdes-pin" with its PIN_TYPE, in the order WriteDsnNetPins
  // gives them.
  void CollectDsnPins(PCBDsnPinTable* table);
  // The autorouter's design file of the board (board/autorouter): the rule
  // set's export lists refreshed (their error answered, nothing written),
  // then PCBNetRules::WriteDesignFile's answer.
  int WriteDesignFile(CManagedFile* file);
  // Reports the pin "refdes.pinNumber" of a connection line that the
  // design does not hold, with the message status, and answers status.
  static int ReportMissingPin(int status, const char* refdes, const char* pinNumber);
  // The text under which the design shows net (its name): 1 and the text,
  // or 0 when the net has no name.
  int NetDisplayText(PCBItem* net, std::string* text);

  // Automatic net names: the counter plus one, stored back, and "NET_"
  // with the counter, at least four digits ("NET_0001").
  std::string NewNetName();
  // The same name made from a counter of the caller's (raised by one) into
  // name (100 characters), as the netlist comparison names the nets it adds.
  static void NextNetName(int* counter, char* name);
  // Counts one name given out without making it.
  void IncrementNetNameCounter() { ++m_netNameCounter; }
  std::int32_t GetNetNameCounter() const { return m_netNameCounter; }
  void SetNetNameCounter(std::int32_t counter) { m_netNameCounter = counter; }
  // Shows text in the main window's status line.
  void ShowStatusText(const char* text);

  // Broadcasts (pcb_design_broadcasts.cpp): one item operation for every
  // live, not superseded item, in list order.
  // The pin pinNumber of the first component whose REFDES equals refdes
  // (case ignored); null when that component has no such pin, or none has
  // the REFDES.
  PCBNetTerminal* FindComponentPin(const char* refdes, const char* pinNumber);
  // The first net whose fill list holds fill, null when none.
  PCBNet* FindNetOfFill(PCBItem* fill);
  // Appends every net to list.
  void CollectNets(PCBItemList* list);
  // Asks every item for its outline on layer, null: the layer table's
  // current layer (GetVertices with bounds and vertices): -1 as soon as an
  // item answers -1 (it gave its outline), else the last answer (0 for no
  // item). The design file writer finds the board's keep-in so, naming the
  // keep-in layer, so that the user's current layer is left alone.
  int LayerPass(PCBRect* bounds, PCBShapeList* vertices, PCBLayer* layer = nullptr);
  // The first non-zero area (ComputeArea) of an item on layer (null: the
  // layer table's current layer), else 0.0. The design file writer takes
  // the board's area so, from the keep-in on that layer.
  double FirstLayerValue(PCBLayer* layer = nullptr);
  // Selects the items for the document that ctx, filter and selection
  // stand for. With byParts: each item is deselected; one the pick filter
  // passes (PassesFilterIn) selects its parts inside a rectangle of 1e6
  // about the origin (PickInRect, SelectPicked) when it has any, else is
  // selected whole; the others stay deselected. Without byParts every item
  // is selected. Then every shown item (IsShown) is appended to selection:
  // how many (0 without a selection list).
  int SelectItems(PCBItemContext* ctx, const PCBPickFilter* filter, PCBItemList* selection, int byParts);
  // Every item draws itself on the printer's canvas with the print's draw
  // filter (Draw).
  void PrintAll(PCBCanvas* canvas, const PCBPickFilter* filter);
  // Adds every item that has an attribute of key to list: how many.
  int CollectItemsWithAttribute(PCBItemList* list, int key);
  // For each item of items, every other item runs its clearance check
  // against it (conflicts into result): 0, or -1 for a missing argument.
  int CheckPairs(PCBItemContext* ctx, PCBItemList* items, std::vector<PCBOverlapRecord>* result);
  int CheckPairsOne(PCBItemContext* ctx, PCBItem* item, std::vector<PCBOverlapRecord>* result);
  // The report lines of every item: its placement record (".loc"), its
  // counts (".sta"), its user attributes (".atr") and its unrouted
  // connections (".ucr").
  void WriteLocationReport(PCBReportList* list);
  void WriteStatisticsReport(PCBReportCounts* counts);
  void WriteAttributeReport(PCBReportList* list);
  void WriteUnroutedReport(PCBItemContext* ctx, PCBReportList* list);
  // Appends each item the criteria match to list: the sum of the match
  // answers (0 without criteria or list).
  int CollectMatches(PCBItemQuery* query, PCBItemList* list, PCBFindCriteria* criteria);
  // The next item the criteria match, from the item after start round to
  // start itself (from the first when start is null or gone); null when
  // none matches.
  PCBItem* FindNextMatch(PCBItemQuery* query, PCBItem* start, PCBFindCriteria* criteria);

  // The autorouter's snapshot (pcb_design_export.cpp).
  // Empties query's three lists, then every item files itself: a net into
  // the first and the third, a component into the second and the third,
  // another item as its own AddToLists decides (into the third).
  void FillExportLists(PCBItemQuery* query);

  // The autorouter's route file read back (board/autorouter/route_file.cpp):
  // every net the file names that the board has gets a new version holding
  // exactly the file's wires and vias, the test points go to the nets and
  // components, all in one edit step made through canvas (null: the
  // design's own steps); coordinates in QDTResolution units per inch.
  // Faults are reported and the rest read. 0; the last fault's message
  // (10258, 10267) or 0 into *error.
  int ReadRouteFile(PCBCanvas* canvas, CManagedFile* file, int* error);

  // The gathering every whole-board output starts from
  // (pcb_design_gathering.cpp): empties query's three lists, then every
  // item up to the current edit level that is drawn files itself: a net
  // into the first list (kMatches) and the third (kSecondScratch), a
  // component into the second (kFirstScratch) and the third; other items
  // add nothing. The cursors stand at the end of their lists.
  void GatherItems(PCBItemQuery* query);
  // The gathered components (the second list) after out's first entry,
  // each right after the one put in before it, so that an empty list gets
  // them in design order. The cursor ends past the last component.
  void CopyGatheredComponents(PCBItemQuery* query, std::vector<PCBComponent*>* out);
  // The pins of all gathered components.
  int CountGatheredPins(PCBItemQuery* query);
  // Each gathered component, in order to the end, files itself by side
  // (PCBComponent::AddToSideList appends it to top or bottom). The cursor
  // ends past the last component.
  void SplitGatheredBySide(PCBItemQuery* query, PCBItemList* top, PCBItemList* bottom);
  // Each gathered component's pins add their padstacks; of those a
  // padstack that padstacks holds already is not added again. The bitwise
  // or of the components' answers (0 when every pin had one, else
  // BOARD_MSG_PADSTACK_NOT_FOUND). A failure does not stop the walk.
  int AddGatheredPadstacks(PCBItemQuery* query, CPtrDList* padstacks);
  // Each gathered component takes its records of the autorouter's
  // test-point list (PCBComponent::ApplyTestpointList); the versions made
  // are appended to versions for the caller to put in place. 1 when any
  // component made a version, else 0.
  int TakeGatheredTestpoints(PCBItemQuery* query, const std::vector<PCBTestPointRecord>& records,
                             std::vector<PCBItem*>* versions);
  // The testpoint report's lines: gathers, then one line per via of every
  // net marked on a side (" net %s  \tvia %.6f %.6f %s\n"), then one per
  // marked pin of every component (" net %s  \tpin ..."; an empty name for
  // a pin of no net), the side "both", "front" or "back". Appended to
  // lines.
  void ListTestpoints(std::vector<std::string>* lines);
  // The layers the autorouter start counts as sparse, from 1: one more for
  // each routable layer after the top one down to the bottom one, shown or
  // not, whose gathered nets' fill comes below the board keep-in size times
  // "QDTPlanePercent" %.
  int CountSparseLayers(PCBCanvas* canvas);
  // The padstack definitions the exported items use, each once: into
  // vias the rule set's default via (when defined) and the exported nets'
  // vias; into pins the padstacks of the exported components' pins
  // (AddGatheredPadstacks), then those of the pins of every footprint of
  // the board; last the nets' NET_PADSTACK names into vias (a name the
  // definitions lack shows "Padstack requested, but not found: " with
  // "<name>, for net <net>"). 0, or 10165 for a pin without a padstack or a
  // name the definitions lack (its text into *missing when given); on an
  // error both lists are emptied.
  int CollectPadstacks(PCBItemQuery* query, std::vector<PCBPadstack*>* pins, std::vector<PCBPadstack*>* vias,
                       std::string* missing);
  // The largest clearance of the padstacks of both lists, not less than
  // the copper-to-copper minimum.
  double MaxPadstackClearance(const std::vector<PCBPadstack*>& pins, const std::vector<PCBPadstack*>& vias);

  // The design's footprints (PCBFootprint, owned; walk and keep them with
  // FootprintList, footprint.h) and the footprint index that holds their
  // entries (owned by the design, made empty with it).
  CPtrDList& GetFootprints() { return m_footprints; }
  FPLibIndex& GetFootprintIndex() { return *m_footprintIndex; }
  // The footprint made up for a component whose footprint no library holds
  // or whose pins it does not fit (board_file_companions.cpp): named name, one
  // pin per name of *pinNames in order ("1" alone when there is none), each
  // with the padstack named by DEFAULTPADSTACK (registered when new),
  // marked synthesized; appended to the footprint list, with a fresh entry
  // of the footprint index in place of the one it was made with. *pinNames
  // is emptied. The footprint, also into *out when given.
  PCBFootprint* AddSynthesizedFootprint(PCBItemContext* ctx, std::vector<std::string>* pinNames, const char* name,
                                        PCBFootprint** out);

  // The board's own netlist, for the comparison with the schematic's
  // (netlist_extraction.cpp): the line "*Trazelon netlist extracted from
  // -- path --  by Kestrava Trazelon on " with the local time as asctime
  // gives it, the "*component" record of every exported component, the
  // "*net" record of every exported net that has connections, and "*end".
  // 0, or the first non-zero answer of the writers (the file's code for a
  // line of its own, 1 for a connection line that cannot be written): the
  // file keeps what was written.
  int ExtractNetlist(PCBItemContext* ctx, CManagedFile* file);

  // The board file's companions (board_file_companions.cpp).
  // A copy of the design's file (the open footprint library's file in a
  // footprint editor design that holds one, else the board file) in the
  // BACKUP directory when that is set and usable, else in the temporary
  // directory: 1 when neither is usable, 0 when there is no file, else
  // the copy's result.
  int BackupFile();
  // 1 when the board file exists and nothing is left unsaved; else asks
  // "Layout must be saved before continuing.  Save now?" through view (the
  // suite's box and no save without one) and, on Yes, runs the view's save:
  // 1 when the file exists afterwards. 0 after No, when the file is still
  // missing, and at once, asking nothing, in a footprint editor design that
  // holds an open footprint library.
  int EnsureSaved(PCBDocumentLink* view);
  // The footprint library a footprint editor design holds open (not owned;
  // null in a board's design, or before a library is opened).
  CLibraryFile* GetOpenFootprintLibrary() const { return m_openFootprintLibrary; }
  // 1 in a footprint editor design that holds its library open.
  int IsFootprintLibrary() const { return m_openFootprintLibrary != nullptr ? 1 : 0; }
  void SetOpenFootprintLibrary(CLibraryFile* library) { m_openFootprintLibrary = library; }
  // A footprint editor design takes its library: a new one (the design's
  // own, deleted with it) becomes the open footprint library, read from the
  // design's file when that exists, else empty, to be written there first.
  // 1; 0 when a library is open already, or when it cannot be made or the
  // existing file cannot be read as one (reported; nothing is attached, so
  // no save can write an empty library over the file). With from, the
  // library is read from that file instead (a newer auto-save copy, which
  // then is the library's file).
  int OpenFootprintLibrary(const char* from = nullptr);
  // How many footprints the open footprint library's index holds: 0
  // without a library or without an index (pcb_design_messages.cpp).
  std::int32_t LibraryFootprintCount() const;
  // The footprint under edit in a footprint editor design
  // (footprint_save.cpp): its name (empty until the user names it), the
  // footprint its live items make, their check and their store into the
  // open footprint library.
  const std::string& GetFootprintName() const { return m_footprintName; }
  void SetFootprintName(const char* name) { m_footprintName = name != nullptr ? name : ""; }
  // A new footprint (the caller's) named after the footprint name, holding
  // the footprint form of every live, not superseded item: the pins, the
  // graphics, the holes, the centroid and the template texts.
  std::unique_ptr<PCBFootprint> MakeFootprint(PCBCanvas* canvas);
  // Checks the live items as a footprint: errors 10175, 10176, 10177 per
  // pin, then 10159, 10156 or 10174, 10160, 10162, 10163 to the board
  // reporter; the message list is brought up when anything was reported.
  // How many errors and warnings were counted (a footprint with errors is
  // still stored).
  int CheckFootprint(PCBCanvas* canvas);
  // Stores the footprint under edit into the open footprint library when
  // the design holds changes (an undoable step, or the changed flag): a
  // footprint without a name (or a design
  // without a path) first asks for one ("Footprint Name", "Enter name", at
  // most 80 characters) through dialogs; then the check, the store (an
  // entry of the name takes the new record, which is read again when next
  // asked for; the library is marked changed for the window's Save to
  // write), and every open board told that its libraries changed. 0 when
  // done or when there was nothing to do; 1 when the user cancelled (the
  // library untouched); otherwise the store's code (reported). The caller
  // rewrites the window titles afterwards.
  int SaveFootprint(PCBCanvas* canvas, CCommandDialogs* dialogs);
  // The features a footprint has once (footprint_features.cpp): kind 1
  // the machine placement centre, 2 the REFDES template, 3 the TYPE_NAME
  // template, as each live item's footprint check (GetPinNumber, with a
  // fresh record per item) reports them. The first item with the feature,
  // when it is not selected yet, is marked selected, appended to selection
  // (when given) and answered in *newlySelected (when given; null when it
  // was selected already), for the window to show it. False when no live
  // item has the feature (also for another kind).
  bool SelectFootprintFeature(PCBItemContext* ctx, int kind, PCBItemList* selection,
                              PCBItem** newlySelected = nullptr);
  // Asks the footprint's name ("Footprint Name", "Enter name", the name
  // shown, at most 80 characters): 0 with the name set, 1 after Cancel or
  // an empty name (the name stays).
  int AskFootprintName(CCommandDialogs* dialogs);
  // Stores footprint's record into library under its name: the library's
  // entry of the name takes it (a footprint loaded from that entry is
  // dropped, to be read again), else the footprint's own entry joins the
  // index; the entry's pin count and mounting type follow and the library
  // is marked changed. The footprint stays the caller's. 0, -1 without a
  // footprint or library, or the store's code (the library unchanged).
  int StoreFootprint(PCBFootprint* footprint, CLibraryFile* library);
  // The design's connection to the message viewer (owned, deleted with
  // the design; null: none) and the request to show the viewer's next
  // message of any severity for the board editor ("Trazelon"), which sends
  // nothing without a connection.
  CMessageViewerClient* GetMessageViewerClient() const { return m_messageViewerClient.get(); }
  // 1 for a design made without the reporter: its readers report nothing.
  int IsQuiet() const { return m_quiet ? 1 : 0; }
  void SetMessageViewerClient(std::unique_ptr<CMessageViewerClient> client);
  // The message viewer told of the design, each only when the design has
  // a viewer client: name becomes the design, with text (may be null) and
  // the raise flag; renamed to name, the old name as the text; ended
  // (the viewer told only when it runs).
  void SetViewerDesign(const char* name, const char* text, BOOL autoRaise);
  void RenameViewerDesign(const char* name, BOOL autoRaise);
  void EndViewerDesign();
  void LocateNextMessage();
  // Components' packages and footprints (pcb_design_components.cpp).
  // The bindings, loaded packages and footprints, generated package names
  // and the libraries searched.
  PCBComponentSources& GetComponentSources() { return m_componentSources; }
  // A loaded package of that name (ignoring case), else one loaded from
  // library when given, else from the default package libraries; one that
  // offers no package type is not taken. A load error goes to *error
  // (reported as a warning with the name) and gives null.
  CPackageDef* FindPackage(const char* name, CPackageLibrary* library, int* error);
  // A footprint of the design's list of that name (ignoring case; the
  // newest of a name), else one its entry loads from the footprint
  // libraries (the library's). A read error goes to *error and gives null.
  PCBFootprint* FindFootprint(const char* name, int* error);
  // Takes footprint into the footprint list (owned) with a fresh entry of
  // the footprint index, in front of an older one of the name in the
  // look-up.
  PCBFootprint* AdoptFootprint(std::unique_ptr<PCBFootprint> footprint);
  // Takes package into the list (owned).
  CPackageDef* AdoptPackage(std::unique_ptr<CPackageDef> package);
  // The footprint's own package (PCBFootprint::MakePackage) taken into the
  // package list and named in the generated ones (the one made before for
  // the footprint, when there is one); null when no such footprint can be
  // found.
  CPackageDef* MakePackageFromFootprint(const char* name);
  // The footprint diagnosis of every live component: when any has a
  // letter, the box 10187 and one message-viewer entry per name, the names
  // of kind 1 (27028, package), 2 (27029, footprint), 3 (27030, package)
  // and 4 (27031, package) in that order, each kind's sorted ignoring case
  // and named once. The number of components with a letter.
  int DiagnoseFootprints();
  // Sends the message viewer the footprint problem of text id with name
  // (PCBComponent::ReportFootprintProblem) and remembers it, so that the
  // closing diagnosis of the same read sends it no second time.
  void SendFootprintProblem(unsigned id, const char* name);
  // A reference designator made from templ ("U1" when null or empty) into buffer
  // (size bytes with the terminator): templ's prefix (the characters before
  // its first digit) and one above the highest number any live component
  // with that prefix (case ignored) has, when a component already holds
  // templ or templ has no number; else templ itself. false for a null
  // buffer, a size not positive, or a name that does not fit (buffer
  // untouched): a cut name would repeat another.
  bool NewReferenceDesignator(const char* templ, char* buffer, int size);

  // The netlist pin checks (netlist_pin_checks.cpp). The scans read the
  // netlist file from its start and leave it where it stood; false when it
  // cannot be positioned, and nothing changes then.
  // The design's own footprint of that name (without case; the newest),
  // never a library's; null for a null or empty name.
  PCBFootprint* FindBoardFootprint(const char* name);
  // The reference designators of the netlist's components that use the
  // footprint (their footprint field equals it with case; or it is "NONE"
  // and their package is of the footprint's name, or a package of the
  // design of that name lists it first; both without case) merged into
  // *refdes (sorted, once each; a list of its own when null). With check
  // only those whose pins the design's footprint of that name lacks stay
  // (false when the design has none). The pins of those left into *pins
  // (CollectNetlistPins).
  bool CollectNetlistComponents(CManagedFile* file, const char* footprint, std::vector<std::string>* pins,
                                std::vector<std::string>* refdes, bool check);
  // The pins the netlist connects on the components whose package field
  // is name (with case).
  bool NetlistPinsOfName(CManagedFile* file, const char* name, std::vector<std::string>* pins);
  // The name under which the netlist knows the footprint: name as the
  // backward-annotation log's footprint changes rewrite it (unchanged
  // without a log).
  std::string NetlistFootprintName(const char* name) const;
  // A netlist connects a pin that the footprint of the component refdes
  // lacks: its footprint F leaves the design, and a footprint of every pin
  // the netlist gives F's components, named "F_pin_numbers_different_N"
  // (the smallest N free), takes its place for all of them (a package that
  // lists another footprint of the design gets a package of its own,
  // "P_FP_pin_numbers_different_N"); the message viewer is told. 10269
  // (the reader reports it); 10184 for an unknown component, 10196 when F
  // was made up itself (both reported, nothing changed).
  int FixPinNumberMismatch(PCBItemContext* ctx, const char* refdes, CManagedFile* file);
  // Before the netlist's first net is read: every component read so far
  // that a connection line gives a pin its footprint lacks gets its
  // footprint made up (FixPinNumberMismatch, once per component; 10269
  // reported with the reference designator). No net holds a pin yet, so
  // none is left pointing at a pin that was rebuilt. How many were made up.
  int FixNetlistPinMismatches(PCBItemContext* ctx, CManagedFile* file);
  // A footprint that replaced a made-up one joins package's lists: the
  // pin-out whose pin numbers are footprint's pins names it too (appended
  // after ","), or a pin-out made from footprint is added; then oldName
  // leaves the list of the pin-out that names it, unless it is that
  // pin-out's only name.
  void AddFootprintToPackage(CPackageDef* package, const char* oldName, PCBFootprint* footprint);

  // The board report's footprint lines: every footprint of the list, in
  // list order, appends its report (PCBFootprint::Report) to out.
  void ForEachFootprintReport(PCBItemContext* ctx, std::vector<std::string>* out);

  // Footprint and package replacement (footprint_replacement.cpp). A
  // snapshot is the board's live, not superseded components, taken before
  // a replacement; a REFDES filter (compared with case) limits it.
  std::vector<PCBComponent*> ComponentSnapshot();
  // The bindings whose footprint is old into *links, and the snapshot's
  // components bound by one of them (only those of the filter when given)
  // into *components. With a filter that no live component of old's
  // matches: nothing.
  void CollectComponentsUsingFootprint(PCBFootprint* old, const std::vector<PCBComponent*>& snapshot,
                                       std::vector<PCBComponent*>* components,
                                       std::vector<PCBFootprintBinding*>* links,
                                       const std::vector<std::string>* filter);
  // Collects as above, then 10277 when a collected component has a pin
  // whose number replacement lacks; else 0.
  int CheckReplacementFootprint(PCBFootprint* old, PCBFootprint* replacement,
                                const std::vector<PCBComponent*>& snapshot, std::vector<PCBComponent*>* components,
                                std::vector<PCBFootprintBinding*>* links, const std::vector<std::string>* filter);
  // The footprint of that name from the footprint libraries only (not
  // added to the design); null for a null or empty name, without libraries
  // or when none holds it. A read error goes to *error, and a footprint
  // made by this read is dropped.
  PCBFootprint* LoadLibraryFootprint(const char* name, int* error);
  // The libraries' footprint of old's name into *replacement: 10153 when
  // none is found (a read error is shown with the name first), else
  // CheckReplacementFootprint's answer.
  int LoadReplacementFootprint(PCBFootprint* old, PCBFootprint** replacement,
                               const std::vector<PCBComponent*>& snapshot, std::vector<PCBComponent*>* components,
                               std::vector<PCBFootprintBinding*>* links);
  // old -> replacement for the collected components: each is bound to
  // (its package, replacement) and its pins are rebuilt, the nets keeping
  // the pins whose numbers stay. A binding of old goes once no component
  // item of the design uses it; old itself, when synthesized or of
  // replacement's name, goes once no binding uses it, replacement taking
  // its place in the footprint list. replacement joins the list when it is
  // not there. 0.
  int ReplaceFootprint(PCBItemContext* ctx, PCBFootprint* old, PCBFootprint* replacement,
                       const std::vector<PCBFootprintBinding*>& links, const std::vector<PCBComponent*>& components);
  // The package libraries' package of old's name, as a copy of the
  // design's own, into *replacement, and the bindings of old into *links:
  // 0; 10151 when no library holds it (a read error is shown first);
  // 10169 (shown with old's name) when a binding's footprint is not one the
  // library's package lists, nothing kept.
  int LoadReplacementPackage(CPackageDef* old, std::unique_ptr<CPackageDef>* replacement,
                             std::vector<PCBFootprintBinding*>* links);
  // Every link binds replacement (taken) instead of old, which replacement
  // replaces in the package list (appended when old is not there); old is
  // freed when the design owns it. 0.
  int ReplacePackage(CPackageDef* old, std::unique_ptr<CPackageDef> replacement,
                     const std::vector<PCBFootprintBinding*>& links);
  // The assignment table: pairs (the name of the footprint components
  // show now, the name of the footprint the user chose for them), in
  // order; keys compare without case. A pair goes once its key's
  // footprint is replaced.
  using FootprintAssignments = std::vector<std::pair<std::string, std::string>>;
  FootprintAssignments& GetAssignments() { return m_assignments; }
  // Removes every pair whose key is key (without case): how many went.
  int RemoveAssignments(const char* key);
  // The footprint named oldName (null: the footprint of the component
  // whose REFDES is refdes' first) replaced by replacement for the
  // components of refdes (compared with case). A replacement lacking a
  // pin a component's nets use is refused in a warning box (10189) and
  // nothing changes; so is a list that names none of the footprint's
  // components. A made-up footprint's packages take the replacement's
  // name in its place and are stored in the user package library, and a
  // translated netlist's mapping file learns the choice (asker asks; the
  // suite's box when null). A change of name goes to the
  // backward-annotation log; the components count as updated, the first
  // one's padstacks that cannot be found are named (10190), and the
  // assignments of the old name go. false when nothing was replaced.
  bool ReplaceFootprintOfComponents(PCBItemContext* ctx, const std::vector<std::string>& refdes,
                                    PCBFootprint* replacement, const char* oldName, PCBDocumentLink* asker = nullptr);
  // The live items whose REFDES is in refdes (compared with case) count as
  // updated; the assignments of the first one's FOOTPRINT go and, for a
  // translated netlist, pads.ymp learns its TYPE_NAME and FOOTPRINT.
  // Whether any item matched.
  bool MarkComponentsByRefdes(const std::vector<std::string>& refdes, PCBDocumentLink* asker = nullptr);

  // Footprint problems and new footprints (footprint_problems.cpp).
  // The problems of every live component in four lists (kinds 1 .. 4: a
  // package without footprint whose name a footprint has, a footprint not
  // found, a package without footprint, a package's default footprint
  // used). With any and not quiet the box 10187; with any and sendRecords
  // one message-viewer record per name, kind 1 to 4 and in list order, each
  // carrying the request that resolves it. Whether there was any.
  bool ReportFootprintProblems(int sendRecords, int quiet);
  // The live components that have the problem (kind 1 .. 5, name) appended
  // to *out, in list order: whether *out is not empty.
  bool CollectItemsWithProblem(int kind, const char* name, std::vector<PCBItem*>* out);
  // The pair (the footprint name of the component whose REFDES is refdes'
  // first, replacement): the value of the pair of that key replaced, else
  // a pair appended. false, nothing changed, when no such component or
  // footprint is there.
  bool SetAssignment(const std::vector<std::string>& refdes, const char* replacement);
  // The replacement chosen for key (without case); null when none.
  const char* GetAssignment(const char* key) const;
  // The footprint name the user entered to be created for the problem of
  // kind with package (without case); null when none was entered.
  const char* PendingNewFootprintName(int kind, const char* package) const;
  // name becomes the footprint to be created for the problem of kind with
  // package and its components refdes (replacing one entered before).
  // false, nothing kept, for an empty name or package.
  bool RecordNewFootprint(int kind, const char* package, const std::vector<std::string>& refdes, const char* name);
  // footprint (named name) for the components of every key whose pair's
  // value is name (without case); with none and force, for the components
  // showing name itself. Stops at the first replacement refused. How many
  // keys were replaced.
  int UpdateComponentsToFootprint(PCBItemContext* ctx, const char* name, PCBFootprint* footprint, int force,
                                  PCBDocumentLink* document = nullptr);
  // Run on activation (force 0), after a board read and by "Check
  // Component Footprints" (force 1): once the libraries changed (or with
  // force), every pair's value that now loads is offered in
  // "DLG_YES_NO_ACCEPT_ALL" (27034), then the synthesized footprints that
  // appeared (CheckSynthesizedFootprints). Nothing without a canvas, for a
  // footprint library, without dialogs to ask in, while document's view is
  // busy, while the automatic checks are suspended, or while the check
  // runs already.
  void CheckNewFootprints(PCBItemContext* ctx, int force, CCommandDialogs* dialogs, PCBDocumentLink* document);
  // Every synthesized footprint whose name now loads from the libraries
  // and is no pair's value is offered (27035); an update drops the undo
  // history. How many were updated (none without dialogs).
  int CheckSynthesizedFootprints(PCBItemContext* ctx, CCommandDialogs* dialogs, PCBDocumentLink* document);
  // Every pair's value that loads, then every synthesized footprint that
  // loads, put on the board without a question. How many keys were
  // replaced.
  int UpdateAllAvailableFootprints(PCBItemContext* ctx, PCBDocumentLink* document);
  // The side lists (pcb_design_side_lists.cpp).
  // The aperture definitions, null until the first one is added.
  PCBApertureList* GetApertureList() const { return m_apertures.get(); }
  // A new list of copies of the definitions (the caller's); null when the
  // design has none.
  PCBApertureList* GetApertureListCopy() const;
  // The definitions become copies of list's (none for a null list).
  void SetApertureList(const PCBApertureList* list);
  // Takes aperture into the list in D code order (InsertSorted), making
  // the list when it is missing: 1. An aperture with D code 0 or a D code
  // the list holds already is deleted: 0.
  int AddAperture(PCBAperture* aperture);
  // The drill tool table, made empty when missing.
  PCBDrillToolTable* GetDrillList();
  // A new table of copies of the tools (the caller's).
  PCBDrillToolTable* GetDrillListCopy();
  // The tools become copies of list's (none for a null list).
  void SetDrillList(const PCBDrillToolTable* list);
  // Takes tool into the table (PCBDrillToolTable::AddTool): 0; a refused
  // tool is deleted: 1.
  int AddDrillTool(PCBDrillTool* tool);
  // Deletes tool from the table: 1, or 0 when it is not there.
  int RemoveDrillTool(PCBDrillTool* tool);
  // Counts a hole of diameter, plated when kind is non-zero, over the
  // layer table's first to last signal layer into the tool of the
  // diameter, which is made when missing. The tool, or null for a
  // diameter of 0 or less.
  PCBDrillTool* RegisterDrillHit(PCBItemContext* ctx, double x, double y, double diameter, int kind);
  // Drops the tools without a T code or a diameter and forgets the counted
  // holes (PCBDrillToolTable::Purge), then every item counts its holes.
  void RebuildDrillList();

  // The save questions (pcb_design_side_lists.cpp). A design is new until
  // it was first saved under a name; its padstacks changed flag is set by
  // padstack edits and cleared by their save.
  int IsNewDesign() const { return m_newDesign; }
  void SetNewDesign(int on) { m_newDesign = on ? 1 : 0; }
  int ArePadstacksChanged() const { return m_padstacksChanged; }
  void SetPadstacksChanged(int on) { m_padstacksChanged = on ? 1 : 0; }
  // 1 when the document's view or the design holds changes not saved; 0
  // for a null document.
  int NeedsSave(PCBDocumentLink* document);
  // Asks whether to save the layout (footprint) when it needs saving: 0
  // to go on (No, nothing to save, or saved), 1 when the user cancelled
  // or the changes are still not saved after Yes.
  int AskSaveLayout(PCBDocumentLink* document);
  int AskSaveFootprint(PCBDocumentLink* document);
  // The same for changed padstacks and the padstack save command.
  int AskSavePadstacks(PCBDocumentLink* document);

  // The board file (board_file.cpp, board_file.h).
  // Reads a whole board file into the design from file's next line: 0, or
  // the file's code combined with 1 when a record failed (each failure is
  // reported and its item left out).
  int ReadBoardFile(PCBItemContext* ctx, CManagedFile* file);
  // Loads a native netlist into the design from file's first line
  // (netlist_loading.cpp): 0; 1 for a wrong header (nothing loaded), a file
  // error or a package library that could not be read; 10269 when a
  // component got a made-up footprint for a pin its own lacks (the nets are
  // read all the same, and this answer comes before the others); 10316 when
  // a record failed; 10284 when a single-pin net was dropped.
  int ReadNetlist(PCBItemContext* ctx, CManagedFile* file);
  // Makes every footprint the component records from file's position to
  // its end name present in the design (footprint_resolution.cpp): found
  // in the design or the footprint libraries, taken from the package's own
  // list or default, or synthesized from the pins the file's nets give the
  // components that use it, each problem reported to the message viewer.
  // mode: the component reader's (board: any footprint; netlist: one the
  // package lists); source: further package libraries, whose packages are
  // copied into the design; held: a line the caller has read already, the
  // one just before the position (a component head counts like the rest).
  // The position is restored. 1 done, 0 stopped by a library read error.
  int ResolveFootprints(PCBItemContext* ctx, CManagedFile* file, int mode, const std::vector<CPackageLibrary*>& source,
                        const char* held = nullptr);
  // The time stamp of the netlist last loaded (0: none).
  long long GetNetlistTimestamp() const { return m_netlistTimestamp; }
  // The error list of the last board file or netlist read: each failed
  // component or hole record's, or footprint graphic line's, code and the
  // text of its current line (no position), in the order they failed.
  // Emptied when a read begins.
  struct ReadError {
    int code;
    std::string line;
  };
  const std::vector<ReadError>& GetReadErrors() const { return m_readErrors; }
  void AddReadError(int code, const char* line) { m_readErrors.push_back({code, line != nullptr ? line : ""}); }
  // Writes the whole file in its record order: 0, or the first non-zero
  // answer of a record's writer or of the file's flush.
  int WriteBoardFile(PCBItemContext* ctx, CManagedFile* file);
  // When the design changed since the last auto-save (its change count
  // moved): the safety copy at AutoSavePath, written beside it and renamed
  // over it; the count is recorded only when that succeeded. A board
  // writes its board file; a footprint editor design its open library
  // (CLibraryFile::WriteCopy, the library's file, name and changed state
  // untouched), nothing when the library's own file is that copy. 0 (also
  // when there was nothing to save), else the write's code.
  int AutoSave(PCBItemContext* ctx);
  // Reads *item's record (ReadRecord): the line after it. A single-pin
  // net's 10284 comes back as it is (the caller deletes the net), and so
  // does a status keepsDamaged accepts for the item read; after any other
  // status the item is deleted (*item null) and the lines up to one whose
  // first character is in resync are passed over.
  char* ReadItem(PCBItemContext* ctx, PCBItem** item, CManagedFile* file, char* line, int size, const char* resync,
                 int* status, bool (*keepsDamaged)(PCBItem*) = nullptr);
  // Takes an item read into the list: the first of a load (*counter 0)
  // discards the undone steps and begins a step; each is stamped with the
  // current level and appended; *counter counts them.
  void AddReadItem(int* counter, PCBItem* item);
  // Deletes the auto-save file when there is one: 0, or -1.
  int RemoveAutoSaveFile();
  // Where the auto-save writes: a footprint editor design's open library's
  // path with the extension ".flv", else the board's path with ".tzv" (""
  // without a path).
  std::string AutoSavePath() const;
  // What the design keeps of its board file (made on first use).
  PCBBoardFileState& GetBoardFileState();
  // The board file holder the open, save and load commands read and write
  // the design's files through (pcb_file.h).
  PCBFile& GetBoardFile() { return m_boardFileHolder; }

 private:
  struct LookUpIndex;
  PCBItem* FindByAttribute(int key, const char* text, std::unique_ptr<LookUpIndex>& index);
  // Appends footprint (taken) to the footprint list with a fresh entry of
  // the footprint index in place of the one it was made with.
  void EnterFootprint(PCBFootprint* footprint);
  // CollectPadstacks' steps; the lists as far as they got.
  int CollectPadstacksInto(PCBItemQuery* query, std::vector<PCBPadstack*>* pins, std::vector<PCBPadstack*>* vias,
                           std::string* missing);

  PCBItemList m_items;
  std::unique_ptr<PCBItemContext> m_bindingContext;
  EditStepGroup m_history;
  std::uint64_t m_changeCount = 0;
  int m_modified = 0;
  int m_pendingRedraws = 0;
  std::unique_ptr<PCBLayerTable> m_ownLayers;
  std::int32_t m_itemIdCounter = 0;
  std::int32_t m_netNameCounter = 0;
  PCBLayerTable* m_layers = nullptr;
  double m_defaultClearance = 0.0;
  std::unique_ptr<PCBEnvironment> m_environment;
  BackwardEcoLog* m_backAnnotationLog = nullptr;
  CPtrDList m_errors;
  PCBRuleCheck m_ruleCheck;
  PCBNetRules m_netRules{this};
  std::unique_ptr<PCBCamSettings> m_camSettings;
  std::unique_ptr<PCBJobList> m_jobs;
  PCBPadstackTable m_padstackNames;
  PCBPadstackTable m_padstacks;
  PendingFootprintList m_pendingFootprints;
  std::unique_ptr<PCBApertureList> m_apertures;
  std::unique_ptr<PCBDrillToolTable> m_drills;
  int m_newDesign = 0;
  int m_activation = 0;
  int m_comparisonRequests = 0;
  std::uint32_t m_flags = 0;
  int m_padstacksChanged = 0;
  CLibraryFile* m_openFootprintLibrary = nullptr;
  std::string m_footprintName;
  // The library OpenFootprintLibrary made (the open one then).
  std::unique_ptr<CLibraryFile> m_ownFootprintLibrary;
  std::unique_ptr<CMessageViewerClient> m_messageViewerClient;
  bool m_quiet = false;
  CPtrDList m_footprints;
  // Footprints a replacement of the same name took off the board while
  // versions of the edit history still show them (PCBFootprint*, owned).
  CPtrDList m_retiredFootprints;
  std::unique_ptr<FPLibIndex> m_footprintIndex;
  std::string m_path;
  std::string m_workingDirectory;
  std::unique_ptr<LookUpIndex> m_refdesIndex;
  std::unique_ptr<LookUpIndex> m_netNameIndex;
  // The design's own package library list (empty unless a caller fills
  // it), through which its look-ups reach the program's package libraries.
  std::unique_ptr<CPackageLibraryList> m_packageLibraries;
  PCBComponentSources m_componentSources;
  FootprintAssignments m_assignments;
  // The footprints the user entered to be created, one per problem.
  struct NewFootprintEntry {
    int kind = 0;
    std::string package;
    std::vector<std::string> refdes;
    std::string name;
  };
  std::vector<NewFootprintEntry> m_newFootprints;
  // Set while CheckNewFootprints runs: its dialogs' message loops may see
  // another activation.
  bool m_footprintCheckBusy = false;
  std::unique_ptr<PCBBoardFileState> m_boardFile;
  PCBFile m_boardFileHolder;
  PinIndex* m_readPinIndex = nullptr;
  PCBNetPinTable* m_readNetPins = nullptr;
  long long m_netlistTimestamp = 0;
  std::vector<ReadError> m_readErrors;
  // The footprint problems (text id, name) sent since the last diagnosis.
  std::vector<std::pair<unsigned, std::string>> m_sentFootprintProblems;
  PCBPinIdIndex* m_writePinIds = nullptr;
};

// A walk of the design's live items from the head: it ends at the first
// item whose edit level is above the design's current level. Superseded
// items are not skipped here; writers and counters skip them themselves.
// The walk is of the list as it stands; an item must not be taken out of
// the list while a walk stands on it.
class PCBLiveWalk {
 public:
  explicit PCBLiveWalk(PCBDesign& design) : m_design(&design) {}

  // The first live item, null when there is none.
  PCBItem* First();
  // The following live item, null at the end of the walk (and after it).
  PCBItem* Next();

 private:
  PCBItem* Stop(CPtrDListNode* node);

  PCBDesign* m_design;
  CPtrDListNode* m_node = nullptr;
};

// While it lives, the program's board reporter sends where design's
// readers report: to the design's own viewer connection when it has one,
// nowhere for a quiet design, else to the reporter's own connection as
// before. The previous connection comes back when it goes.
class PCBDesignReportRoute {
 public:
  explicit PCBDesignReportRoute(const PCBDesign* design);
  ~PCBDesignReportRoute();
  PCBDesignReportRoute(const PCBDesignReportRoute&) = delete;
  PCBDesignReportRoute& operator=(const PCBDesignReportRoute&) = delete;

 private:
  bool m_routed = false;
  CMessageViewerClient* m_previous = nullptr;
};
