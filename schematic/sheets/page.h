// One sheet of a schematic: the nine object lists (junctions, parts, ports,
// wires, graphics, buses, viewpoints, title blocks, markers), the page
// attributes, the sheet size, the edit level and the page index entry it
// belongs to.
//
// Objects enter and leave the page through the add and remove operations
// (each object's own AttachToPage and DetachFromPage call them). Adding a
// part, port, viewpoint or marker joins its pins to what touches it. Removing
// only unlinks: the caller owns the object afterwards.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "schematic/sheets/page_lists.h"

class CAttribute;
class COutputDevice;
class CString;
class CJunction;
class CHierPath;
class CManagedFile;
class CNetBoxIndex;
class CNetObject;
class CPageHitIndex;
class CPageLoc;
class CPathName;
class CPtrDList;
class CSchematic;
class CSchObject;
class CSymbol;
class CTarget;
class CBiasPointFile;
class CViewpoint;
struct CSchPoint;
struct CSchRect;
struct SchHitRecord;

// Page state bits (GetFlags).
enum : std::uint32_t {
  PAGE_NEW = 0x01,          // never read from or written to the design file
  PAGE_READING = 0x02,      // being read, or not written (hierarchy instance view)
  PAGE_SPOOLED = 0x04,      // block written to the page file
  PAGE_MODIFIED = 0x08,     // modified since the last save
  PAGE_HAS_ERRORS = 0x20,   // read with errors or placeholder symbols
  PAGE_VIEWS_STALE = 0x40,  // changed since the views last refreshed
};

// Results of the add operations that the caller shows as messages; the
// object stays on the page.
enum : int {
  PAGE_VIEWPOINT_UNCONNECTED = 2736,  // "Viewpoint will be ignored.  It must be connected to a wire or a pin"
  PAGE_MARKER_UNCONNECTED = 2845,     // "Marker will be ignored.  It must be connected to a wire or a pin"
  PAGE_CURRENT_MARKER_IGNORED = 2846,
  PAGE_DEVICE_MARKER_NO_PIN = 2895,   // "Device markers must connect to a pin on a part"
};

class CSchPage {
  friend class CPageEditScope;

 public:
  // An empty page of schematic (may be null) on its page index entry
  // (may be null; when given, its page pointer is set to this page). Size
  // letter and user size come from the sheet size settings.
  explicit CSchPage(CSchematic* schematic = nullptr, CPageLoc* entry = nullptr);
  ~CSchPage();
  CSchPage(const CSchPage&) = delete;
  CSchPage& operator=(const CSchPage&) = delete;

  // Deletes the page attributes, then every object of the nine lists and of
  // the removed junctions, emptying each list.
  void Clear();

  // The program-wide switch that lets searches include selected objects
  // (off normally); setting it answers the previous value.
  static int GetSearchSelected();
  static int SetSearchSelected(int on);

  CSchematic* GetSchematic() const { return m_schematic; }
  CPageLoc* GetPageLoc() const { return m_pageLoc; }
  // The index entry's page number; 0 when the page has no entry.
  int GetPageNumber() const;
  // Takes schematic and entry (the old entry forgets the page; the caller
  // sets the new entry's back-link). 0.
  int AttachToSchematic(CSchematic* schematic, CPageLoc* entry);

  // ---- state ----
  std::uint32_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint32_t flags) { m_flags = flags; }
  // After the views refreshed.
  void ClearViewsStale() { m_flags &= ~std::uint32_t(PAGE_VIEWS_STALE); }
  // Sets modified and views-stale, the schematic's autosave switch, and with
  // alsoSchematic the schematic's modified state.
  void SetModified(int alsoSchematic);
  int IsModified() const { return (m_flags & PAGE_MODIFIED) ? 1 : 0; }
  int GetHeaderWord() const { return m_headerWord; }
  void SetHeaderWord(int word) { m_headerWord = word; }

  // ---- attributes ----
  CPtrDList* GetAttributes() { return m_attributes; }
  // Sets the value of the page attribute of a well-known index and hands it
  // to every title block carrying that attribute: 1 when any did; 0 (and
  // nothing changed) when the page does not carry the attribute.
  int SetAttrById(int index, const char* value);
  // Sets the page attribute of that name, or appends a new one. 0.
  int SetAttrByName(const char* name, const char* value);

  // ---- sheet size ----
  int GetSizeLetter() const { return m_sizeLetter; }
  int GetUnits() const { return m_units; }
  int GetUserWidth() const { return m_userWidth; }
  int GetUserHeight() const { return m_userHeight; }
  // The page's letter and units; the extent from the size settings, or the
  // page's own user size for 'X' and 'x'. Null outputs are skipped.
  void GetSizeExtent(int* width, int* height, int* letter, int* units) const;
  // Stores all four; a user size also goes into its settings; PAGESIZE
  // becomes the size's name, the letter becomes the default for new pages,
  // and the page is marked modified.
  void SetSize(int width, int height, int letter, int units);
  // The low byte of value when it is a size letter, else 'A' with bit 1 set
  // in *status.
  static int ValidateSizeLetter(int value, int* status);
  // Name (room for 5 characters) and paper size of a letter: 0, or 1 with
  // nothing written for a letter outside the table. The user sizes answer
  // "User" and the page's own size.
  int GetPaperSize(int letter, char* name, int* width, int* height) const;

  // ---- the output device set up for the page (page_device.cpp) ----
  // Gives the current output device the page's units and pin-to-pin scale,
  // and its border margins (drawing units; 0, 0 unless the page boundary is
  // shown and the size's border style is on).
  void SetupView();
  // SetupView, then the border margins as the device's drawing origin
  // (0, 0 without a frame), as a page does before it draws for printing or
  // export.
  void PrepareDevice();
  // The border margins of the page's size in drawing units: 0, 0 unless the
  // page boundary is shown and the size's border style is on.
  void GetBorderMargins(int* hMargin, int* vMargin) const;
  // The page's width and height in drawing units (its size in its units at
  // the size's pin-to-pin spacing).
  void GetDrawingSize(int* width, int* height) const;

  // ---- ids ----
  // The owning schematic's next object id, incremented (a page not yet in a
  // schematic counts on its own).
  unsigned long NextObjectId();
  // The first object with that id: parts, graphics, wires and their
  // segments, buses and their segments, ports, title blocks, viewpoints,
  // markers; junctions are not searched. Null when none.
  CSchObject* FindObjectById(unsigned long id);

  // ---- object lists ----
  CPageObjList* GetJunctionList() { return &m_junctions; }
  CPageObjList* GetPartList() { return &m_parts; }       // parts and hierarchical blocks
  CPageObjList* GetPortList() { return &m_ports; }
  CPageObjList* GetWireList() { return &m_wires; }
  CPageObjList* GetGraphicList() { return &m_graphics; }
  CPageObjList* GetBusList() { return &m_buses; }
  CPageObjList* GetViewpointList() { return &m_viewpoints; }
  CPageObjList* GetAnnotationList() { return &m_titleBlocks; }  // title blocks and borders
  CPageObjList* GetTitleBlockList() { return &m_titleBlocks; }
  CPageObjList* GetMarkerList() { return &m_markers; }  // simulation markers
  // Junctions taken off the page and kept for undo (no owner: unfiltered).
  CPageObjList* GetRemovedList() { return &m_removedJunctions; }
  // Objects made or touched by the open edit.
  CPtrDList* GetEditCopyList() { return &m_workSet; }
  CPtrDList* GetPendingTargets() { return m_pendingTargets; }
  CPtrDList* GetPendingTargetsAux() { return m_pendingTargetsAux; }
  CPtrDList* GetWithdrawnTargets() { return m_withdrawnTargets; }

  // Add operations: appended at the tail. Parts, ports, viewpoints and
  // markers are joined to what touches them first (noAppend: the caller
  // appends); wireArg is handed to the nets' attach operation.
  int AddJunction(CJunction* j);
  int AddPart(CSchObject* part, CPtrDList* wireArg, int noAppend);
  int AddPort(CSchObject* port, CPtrDList* wireArg, int noAppend);
  CSchObject* AddWire(CSchObject* wire);
  CNetObject* AddBus(CNetObject* bus);
  int AddGraphic(CSchObject* graphic);
  int AddTitleBlock(CSchObject* titleBlock);
  int AddViewpoint(CSchObject* viewpoint, CPtrDList* wireArg, int noAppend);
  int AddMarker(CSchObject* marker, CPtrDList* wireArg, int noAppend);
  // Bias values (sheets/viewpoint_bias.cpp). 1 when a visible viewpoint or
  // current probe is listed, else 0.
  int HasViewpoints();
  // Clears the viewpoint's shown value, then fills it from the bias-point
  // results (file, or the design's ".1op" opened here and dropped after):
  // a viewpoint ('v') shows the voltage of the node of the net at its pin
  // (NODE set to the node name; "0" for ground without a lookup), a current
  // probe ('j') with a REFDES the current of its last pin that has one. 1
  // when there is nothing to do (no viewpoint, alias map, symbol or usable
  // file), else 0.
  int ShowBiasValue(CViewpoint* viewpoint, CBiasPointFile* file);
  // Remove operations: 0 removed, 1 not on the page (wires and buses answer
  // the object either way).
  int RemoveJunction(CJunction* j);
  int RemovePart(CSchObject* part);
  int RemovePort(CSchObject* port);
  CSchObject* RemoveWire(CSchObject* wire);
  CNetObject* RemoveBus(CNetObject* bus);
  int RemoveGraphic(CSchObject* graphic);
  int RemoveTitleBlock(CSchObject* titleBlock);
  int RemoveViewpoint(CSchObject* viewpoint);
  int RemoveMarker(CSchObject* marker);

  // The title block operations under the names the annotation instances
  // use: AddAnnotation is AddTitleBlock; AppendAnnotation only appends.
  int AddAnnotation(CSchObject* object, int mode);
  void* AppendAnnotation(CSchObject* object);

  // Consistency check of the lists, the object ids and the junctions (each
  // where two or more objects meet, its dot drawn exactly where more than
  // two do; at a segment end one junction per pair of the different
  // objects there): 1 when consistent, else 0 or a list check's own
  // result. Nothing is reported or repaired.
  int Verify(int query);

  // ---- edit level ----
  int GetEditLevel() const { return m_level; }
  int GetMaxLevel() const { return m_maxLevel; }
  // Moves the current level (undo and redo); the highest redoable level
  // follows when the new level is above it.
  void SetEditLevel(int level);
  // Stamps object (and its companion: the net owning a segment) with the
  // current edit level.
  void SetCurrentLevel(CSchObject* object);
  // Enters object in the work set of the open edit unless it is there.
  void AddEditCopy(CSchObject* object);
  // 1 when object was added to the removed junctions (0 for null or one
  // already there); ForgetRemoved: 1 when it was there and has been taken
  // out.
  int KeepRemoved(CSchObject* object);
  int ForgetRemoved(CSchObject* object);

  // ---- edit levels, undo and redo (edit_levels.cpp) ----
  // Whether an edit scope is open on the page, and whether it has started
  // its level yet.
  int IsEditOpen() const { return m_editOpen; }
  int IsLevelStarted() const { return m_levelStarted; }
  // Raises the current level by one (the highest redoable level follows).
  void NextLevel();
  // Takes object out of the work set; 1 when it was there.
  int RemoveFromWorkSet(CSchObject* object);
  // mode 1: old disconnects first; when that succeeded (0) old hands its
  // connections over to the replacement (the junction ends name the
  // replacement). The disconnect result (0 when it did not run).
  int TransferConnections(CSchObject* old, CSchObject* replacement, int mode);
  // Accepts the open edit: destroys what it discarded and empties the work
  // set. 0.
  int ReleaseWorkSet();
  // Abandons the open edit: withdraws and destroys what it made, makes the
  // replaced versions visible again and steps the level back.
  void CancelEdit();
  // Refreshes the work set's objects after an undo, redo or edit: each
  // reconnects (when reconnect is nonzero) and is invalidated; then, when
  // no level above can be redone, pins left unjoined where the shown ones
  // meet others are joined and their nets check their junctions. 0.
  int Reconnect(int reconnect);
  // Undo and redo by one level: 1 when something was undone or redone,
  // else 0. path: the hierarchy path of the view, may be null; with one,
  // each marker that leaves the view first takes its probe text for it.
  int Undo(const CHierPath* path);
  int Redo(const CHierPath* path);
  // Destroys everything above the current level. 0.
  int DiscardRedo();
  // Drops the superseded versions and the redo history, forgets every
  // previous-version link and stamps everything 1. 0.
  int FlattenHistory();
  // What FlattenHistory calls first, while every version is still there:
  // whatever outside the page holds its objects lets go of the versions
  // about to be freed. The editor's windows hold them in their selections
  // (a window not yet brought in step after an edit or an undo), so drevna
  // installs at start-up a notice that has every window's selection on the
  // page follow the page's live versions or drop them; every caller of
  // FlattenHistory gets it. SetVersionsFreedNotice answers the notice
  // installed before; null puts the default back, which does nothing: the
  // model alone keeps no pointer to a page's objects outside the page.
  using VersionsFreedNotice = void (*)(CSchPage* page);
  static VersionsFreedNotice SetVersionsFreedNotice(VersionsFreedNotice notice);
  // The withdrawn occurrence records: Add 0 when added or already there, 1
  // when the record or the list is missing; Remove 1 when removed or the
  // record or list is missing, 0 when absent.
  // A committed drag of a net end: the segment the drag left (a bus segment
  // with the end's label, or a wire segment) is made, numbered, put in the
  // work set and in list and shown; an end that is no net line is connected
  // by its owner instead. The level of the open edit starts here when it
  // has not yet. The new segment, or null.
  CSchObject* MakeNetEndSegment(class CDraggedNetEnd* end, CPtrDList* list);
  // Points the selection's records at the edit copies of their owners (an
  // owner that is a net's segment keeps its record): each owner found on
  // the page by id gets its copy in the open edit, and the record
  // designates the same-named item there; a record whose item the copy
  // lacks is dropped. The records are filed again in their order. 0.
  int RetargetSelection(class CSelection* selection);
  int AddWithdrawnTarget(CTarget* record);
  int RemoveWithdrawnTarget(CTarget* record);
  // Page flags and the schematic's modification state, saved around work
  // that must not count as a change.
  struct SavedState {
    std::uint32_t pageFlags = 0;
    int hasDesignState = 0;  // the page had a schematic when saved
    std::int32_t netlistStale = 0;
    std::time_t changeTime = 0;
    std::uint32_t fileState = 0;
    std::int32_t autosaveDirty = 0;
  };
  void SaveState(SavedState* record) const;
  void RestoreState(const SavedState& record);

  // ---- page attributes and occurrence records (page_attributes.cpp) ----
  // The page attribute of that name (and, when value is given, that value),
  // both without regard to case; null when absent.
  CAttribute* FindPageAttribute(const char* name, const char* value);
  // Appends PAGETITLE, PAGENO, PAGESIZE and PAGECOUNT from the index entry,
  // the sheet size and the schematic. 0.
  int UpdatePageAttributes();
  int IsSimulationOnly();
  void SetSimulationOnly(int on);
  // The title in the page's index entry ("" without an entry).
  const char* GetTitle() const;
  void SetTitle(const char* text);
  // The page's schematic is opened as an occurrence of a hierarchical block.
  bool IsInstanceView() const;
  // Gives every matching occurrence record of records (CTarget*) to its
  // object. 0.
  int ApplyTargetRecords(CPtrDList* records);
  int AddTargetRecord(CTarget* record);
  int DisplaceTargetRecord(CTarget* record);
  int HandOverTargetRecords();
  int DropTargetRecords();
  int RemoveOccurrenceValues();
  // The objects' own operations on occurrence records: a record given to
  // its object (the record's shown attribute through the object's add
  // operation), and an object's occurrence attributes taken off (a part
  // also composes its reference designator again).
  static int GiveTargetRecord(CSchObject* object, CTarget* record, CSchPage* page);
  static void TakeOccurrenceAttributesOff(CSchObject* object, CSchPage* page);
  // The operations the page runs for them: the objects' own unless a test
  // puts a double in their place (SetOccurrenceHooks answers what was in
  // place; a default-made set puts the objects' own back).
  struct OccurrenceHooks {
    int (*applyRecord)(CSchObject* object, CTarget* record, CSchPage* page) = &CSchPage::GiveTargetRecord;
    void (*removeOccurrenceAttributes)(CSchObject* object, CSchPage* page) = &CSchPage::TakeOccurrenceAttributesOff;
  };
  static OccurrenceHooks SetOccurrenceHooks(const OccurrenceHooks& hooks);

  // ---- interface ports and default stimuli (interface_ports.cpp) ----
  // Places one port per pin of a block symbol, so that a block's schematic
  // starts with its interface drawn: "IF_IN", "IF_OUT" or "interface" for
  // the visible pins (by their ERC letter), "global" for the hidden ones,
  // each labelled with its pin's name. A missing or wrong port symbol is
  // shown in a warning box and ends the placing (ports placed stay). 0.
  int AddInterfacePorts(CSymbol* symbol);
  // Writes a default digital stimulus into file for each input or
  // bidirectional interface port (or for port alone) whose stimulus name
  // is not in defined (names compared without regard to case), and gives
  // the name to a port without a STIMULUS value once it is in the file.
  // written (may be null) collects the names of the pages seen so far: a
  // name on it is skipped. changed (may be null) receives a copy of each
  // port written or set. 0, 2932 (an unlabelled port, reported), the file
  // layer's code of a failed write (nothing more is set or written), or -1
  // without file or defined.
  int WriteDefaultStimuli(CManagedFile* file, const std::vector<std::string>* defined, CPtrDList* changed,
                          class CPortInstance* port, std::vector<std::string>* written);

  // ---- connectivity (page_connectivity.cpp) ----
  // The add operations under the names the objects' attach operations use:
  // a part, port, marker or wire joins the page with its connection pass
  // (only the pass when it is listed already); a snapshot, or a part with
  // skipChecks, is only listed. level is not used. 0.
  int InsertPart(CSchObject* part, int level, int skipChecks);
  int InsertPort(CSchObject* port, int level);
  int InsertMarker(CSchObject* marker, int level);
  int InsertWire(CSchObject* wire, int level);
  // Takes an object off the part, viewpoint or title block list: 0, 1 when
  // it is on none of them.
  int RemoveObject(CSchObject* object, int mode);
  // Joins net with the nets of the page that touch it: MergeWires for a
  // wire, MergeBuses for a bus. The resulting net, or null.
  CNetObject* MergeTouchingNets(CNetObject* net, CPtrDList* undo);
  // Merges every wire touching wire into one: the surviving wire (the first
  // touching one in page order), or null when nothing touches it or an
  // older wire has no editable copy. Merged-away wires leave the page
  // flagged discarded and go to edits (null: the page's work set).
  CNetObject* MergeWires(CNetObject* wire, CPtrDList* edits);
  // The same for buses, unlabelled ones merged into labelled ones: the
  // surviving bus when it is another than bus, else null.
  CNetObject* MergeBuses(CNetObject* bus, CPtrDList* edits);
  // The merges find the nets whose box meets a net's through an index of
  // the boxes of the wire and bus lists (sheets/net_box_index.*), which
  // follows the page as it changes, edits open or not. A net leaves those
  // lists only through RemoveWire, RemoveBus, the merges, Clear, or just
  // before it is destroyed; anything else has the index built again. Tests
  // comparing the merges with the plain walk of the lists switch it off.
  // The previous value.
  static int SetNetBoxIndexUse(int on);
  // Connects object to every object of the page that touches it (parts,
  // ports, viewpoints, markers, then the nets, which get list); flag 0 also
  // appends it to the page's list of its kind. 1 when anything joined.
  int ConnectObject(CSchObject* object, CPtrDList* list, int flag);
  // A port, bus or wire of the page other than object (by id) has a name
  // of which name is a member.
  bool IsNameUsed(CSchObject* object, const char* name);
  // n 1: from first unregisters its junctions (nothing more when that
  // fails); then from's junctions are re-pointed to to.
  void TransferJunctions(CSchObject* from, CSchObject* to, int n);
  // The names that reach beyond the page: global port names and the nets
  // of hidden pins (ipin(...) attributes of component parts) into globals,
  // copies of the interface ports into interfacePorts (the one with a
  // stimulus wins among ports of one name), or without that list their
  // names into hierNames; any list may be null. includeUnnamed keeps
  // unnamed interface ports. 0, or 2937 after a hidden pin without a net
  // (each reported).
  int CollectPortNames(std::vector<std::string>* globals, CPtrDList* interfacePorts,
                       std::vector<std::string>* hierNames, int includeUnnamed);

  // ---- hierarchical parts (hierarchy_interface.cpp) ----
  // Every part checks its pins against its implementing schematic for view
  // (CPartInstance::CheckInterface), each asked whatever the others
  // answered: the first nonzero answer, else 0.
  int ResolvePartImplementations(const char* view);

  // ---- connectivity checks (connectivity_checks.cpp) ----
  // Each check reports its findings and answers 0, 2912 (warnings only) or
  // 2911 (errors); CheckParts may answer a part's own check result.
  // CheckConnectivity runs the four in this order: 2911 when any gave 2911,
  // else the first nonzero result. Nothing on the page changes.
  int CheckConnectivity();
  int CheckBuses();
  int CheckPorts();
  int CheckParts();
  int CheckWires();

  // ---- other operations of the edit journal and page blocks ----
  // (defined with those parts of the editor)
  // The live edit copy of object, made (and the edit level opened) when
  // there is none.
  CSchObject* GetEditCopy(CSchObject* object);
  // The snapshot of object, made when there is none.
  CSchObject* GetSnapshot(CSchObject* object);
  // Keeps a path attribute that an instance gave up (marked inactive) for
  // as long as the page lives, each once: one a target record owns stays
  // the record's, any other is freed with the page. 0.
  int TakeOverPathAttribute(CAttribute* a);
  // The file path of the design at the top of the page's schematic; empty
  // when the page has no schematic or that design no file.
  void GetDesignPath(CPathName* out);
  // The instance class a symbol type requires (CreateInstance), with id,
  // rotation (tenths of a degree), mirror and position; not on any page
  // yet. Null for a type letter no class takes.
  CSchObject* NewInstanceForType(CSymbol* symbol, const char* name, unsigned long id, int rotation, int mirror,
                                 const CSchPoint& position);

  // ---- page block (page_block.cpp) ----
  // Reads the page's block from its index entry's stream: 0, 2839 (read
  // with placeholder symbols), 2809 (a junction dropped) or the error that
  // stopped the read (the page is then empty, flags 0x20).
  int ReadBlock();
  // The same from a stream positioned at the block's header line.
  int ReadBlockFrom(CManagedFile* file);
  // Reads only the @ports and @parts sections into the empty page: 0, 2839,
  // 2821, or the error of a section (the page is then empty).
  int ReadPartsAndPorts();
  int ReadPartsAndPortsFrom(CManagedFile* file);
  // The error that emptied the page when its block was last read (0 when it
  // read); such a page is not written over its block until read again.
  int GetBlockReadError() const { return m_blockReadError; }
  // The header's user size, units and size letter, as read (nothing marked).
  void SetStoredSize(int width, int height, int units, int letter) {
    m_userWidth = width;
    m_userHeight = height;
    m_units = units;
    m_sizeLetter = letter;
  }
  // Writes the block at file's position; *bytes (when given) gets its
  // length. 0, 2899, 2858, 2805, 2860 or the file layer's code.
  int WriteBlock(CManagedFile* file, long* bytes);
  // Writes the page's block: with a file, at its position as WriteBlock;
  // without, into a new page file of the page's own ("pg<number>"), which
  // the schematic then holds as the page's block (the page flags become 4,
  // the occurrence records changed on the page go to the schematic first).
  // A page of a schematic shown as a hierarchy occurrence is not written
  // (flags 2, 0). 0, 2821 (no schematic to hold the page file), 822 or a
  // code of WriteBlock.
  int Write(CManagedFile* file, long* bytes);
  // Ties the junctions read to their objects (instances to reconnect are
  // added to reconnect, may be null): 0 or 2809.
  int ResolveJunctions(CPtrDList* reconnect);
  // Gives every marker the colour of its COLOR attribute.
  void ApplyMarkerColours();
  // A new instance of the class that symbol's type letter selects, not on
  // any page; null for a letter outside the table.
  CSchObject* CreateInstance(const char* name, CSymbol* symbol, CSchematic* design);

  // ---- drawing (page_drawing.cpp) ----
  // Draws the whole page on device (null: the current output device) in
  // layer order: border, parts, ports, buses, title blocks, viewpoints,
  // markers, the simulation-only mark, wires, junctions, the bias values of
  // wires and of part pins, graphics. With clip only what meets the
  // rectangle is drawn (an area export). 0.
  int Draw(COutputDevice* device, const CSchRect* clip = nullptr);

  // ---- searches (page_searches.cpp) ----
  // Matches the attribute filter query (CAttribute*) against parts, ports,
  // wires, title blocks, viewpoints and markers. countAll: the number of
  // matches. Otherwise the first match after *current (cycling through
  // stacked objects): 1 (a wire: its match count) with *current set, 0 when
  // *current was the last match or none matched. The matched items go to
  // details (may be null).
  int FindMatches(CPtrDList* query, CPtrDList* details, CSchObject** current, int countAll);
  // The first marker whose LABEL and NODE equal label and node (no regard
  // to case); null.
  CSchObject* FindMarker(const char* label, const char* node);
  // The net on the pin numbered pinNumber of the first part whose PKGREF is
  // packageReference; null.
  CNetObject* FindPartPin(const char* packageReference, const char* pinNumber);
  // Adds to names (CPathName*) each file that a part implements view with,
  // once (no regard to case); with titles (char*, malloc'ed) and paths
  // (CHierPath*) given, the part's occurrence title and hierarchy path too.
  // 0, or the last problem met: 2924 (no such view; reported when report is
  // set) or 2803 (the file cannot be resolved).
  int CollectViewFiles(const char* view, CPtrDList* names, int report, int useDefault, CPtrDList* titles,
                       CPtrDList* paths, int allParts);
  // Runs the design-wide search (CSchematic::FindMatches) in the child
  // schematic of every part that has one for view, when descending with a
  // view, with withAll, or when the child has no IMPL attribute; *count
  // gets the sum of their matches. A primitive ('*') is never opened. The
  // first nonzero code.
  int SearchChildren(const char* view, CPtrDList* query, CPtrDList* results, int* count, int withAll,
                     int descend);
  // Empties the shown value of every viewpoint when one is visible.
  void ClearViewpointValues();
  // Clears, then every visible viewpoint shows its value from solution
  // (null: the design's bias-point file). 0.
  int UpdateViewpoints(CBiasPointFile* solution);
  // Every visible bus hands its LABEL to its segments (all: every segment,
  // else those meeting the labelled ones); Refresh drops them again and
  // picks the label segment anew.
  void PropagateBusLabels(int all);
  void RefreshBusLabels();
  // Every visible junction is drawn again by the normal drawing.
  void ShowJunctions();
  // "" or the schematic's title text and "<page number>;". buffer.
  char* GetTitleText(char* buffer, int size);
  // Empties both outputs; the file path of the schematic's parent (or of
  // the schematic), "" when it has none yet; null without a schematic.
  const char* GetSchematicPath(CString* first, CString* second);

  // ---- hit testing and selection (page_hit_testing.cpp) ----
  // Tolerances from the GRIDSIZE setting: objects half the grid, wires and
  // buses a quarter of it (at most 3).
  static int ObjectTolerance();
  static int NetTolerance();
  // The object under point (a net answers its hit segment) and its hit
  // record; null.
  CSchObject* HitTest(const CSchPoint& point, SchHitRecord* record);
  // The attribute text under point, its object and owner and hit record.
  // among: which objects' texts are searched (the nets' are their labels).
  enum AttributeSearch { kTextsOfAll = 0, kLabelsOfNets = 1, kTextsOfAllButNets = 2 };
  CAttribute* HitTestAttribute(const CSchPoint& point, CSchObject** object, CSchObject** owner, int hit[7],
                               int among = kTextsOfAll);
  // The first part with a pin under point: the part, the pin in *pin.
  CSchObject* FindPartPinAt(const CSchPoint& point, int tolerance, void** pin, CPtrDList* hits);
  // Kinds: bits of ConnectionKind. 1 when exactly one nearest connection
  // point lies within tolerance; *object and *pin (0 for nets) the nearest
  // (the first of equally near ones).
  enum ConnectionKind : int { kPartPins = 1, kNetEnds = 2, kBusSegments = 4, kMarkerPins = 8 };
  int HitTestConnection(const CSchPoint& point, int tolerance, int kinds, CSchObject** object, int* pin,
                        CPtrDList* hits);
  // The wire or bus segment strictly nearest to point within half the grid
  // and the nearest point on it; null.
  CSchObject* FindNetNear(const CSchPoint& point, CSchPoint* snapped);
  // Selects (edit state 1) what lies in rect and adds it to selection
  // (CSchObject*) once; nets select their segments inside. 0.
  int SelectInRect(const CSchRect& rect, CPtrDList* selection);
  // Selects everything but title blocks and borders: the list's count.
  int SelectAll(CPtrDList* selection);
  // The box of everything drawn (32767, 32767, 0, 0 when nothing): 1 when
  // the page holds nothing with an extent, else 0.
  int GetExtent(int* left, int* top, int* right, int* bottom);
  // The first title block instance whose symbol is of type 'k'; null.
  CSchObject* FindTitleBlock();
  void RecomputeTextExtents();
  // The searches above consult a grid of the objects' boxes
  // (page_hit_index.*), rebuilt when the page's contents change. The page's
  // own operations, and every edit when it closes, tell it so; code that
  // changes an object on the page in place outside an open edit calls
  // ContentsChanged itself.
  void ContentsChanged() { ++m_contentsGeneration; }
  // Whether the searches may use the grid (on normally); tests comparing
  // them with the plain walk of the lists switch it off. The previous value.
  static int SetHitIndexUse(int on);

  // ---- symbol replacement (symbol_replacement.cpp) ----
  // Replaces the symbol of every instance whose symbol name is oldName (no
  // regard to case; with selectedOnly the selected instances instead) by
  // newName's: 0 and *count, or 3220 when newName has no symbol. An oldName
  // holding '?' or '*' goes to the pattern form. With numbering, an
  // instance that takes the new symbol's attributes gets its next reference
  // designator from the design's numbering.
  int ReplaceSymbol(int* count, const char* oldName, const char* newName, int keepPackage, CPtrDList* editList,
                    int selectedOnly, int numbering = 0);
  int ReplaceSymbolPattern(int* count, const char* oldPattern, const char* newName, int keepPackage,
                           CPtrDList* editList, int selectedOnly, int numbering = 0);
  // Every instance binds its symbol again after the libraries changed;
  // instances that became another class go to moved. The first nonzero
  // result.
  int RelinkSymbols(CPtrDList* moved, int mode);
  // Every instance places its attribute texts again: *count changed; the
  // first nonzero error.
  int RefreshAttributePlacement(int* count);
  // Every part answers QueryImplementation for view: the first nonzero
  // answer, -1 without view or buffer.
  int QueryPartImplementations(const char* view, char* buffer, int size);

  // ---- generated placement and bias values (generated_placement.cpp) ----
  // Places instance at *position, or at the start of a new row, and moves
  // *position past it: 0, or 2900 when the sheet is full.
  int PlaceInRow(CSchObject* instance, CSchPoint* position, int horizontalGap, int verticalGap);
  // Places port on the pin of the part designated refdes, labelled net: 0,
  // 2901, 2854 or the pin position's error.
  int PlacePortAtPin(CSchObject* port, const char* net, const char* refdes, const char* pin);
  void ClearBiasValues();
  // Clears, then shows the values of solution on wires (node voltages) and
  // part pins (pin currents). 0.
  int ShowBiasValues(CBiasPointFile* solution);

 private:
  // Starts the open edit's level: the redo history goes, the level rises
  // and the junctions of the page are remembered as they are, so that a
  // cancel can name in them again the objects they named before the edit.
  void StartEditLevel();
  // Every junction of the page (shown or kept for undo) with the objects
  // its two ends named when the open edit started its level.
  struct KeptJunctionEnds {
    CJunction* junction;
    CSchObject* ends[2];
  };
  std::vector<KeptJunctionEnds> m_junctionsAtLevelStart;
  // An end of a junction made before a level that the level's accepted edit
  // changed: undo names the object of before again, redo that of after.
  struct JunctionEndChange {
    int level;
    CJunction* junction;
    int end;
    CSchObject* before;
    CSchObject* after;
  };
  std::vector<JunctionEndChange> m_junctionEndChanges;
  // Sets the ends the changes of level made back (undo) or again (redo):
  // only an end that still names what the step found there, taken before
  // the step's own hand-overs (from).
  void ReplayJunctionEnds(int level, bool undo, const std::vector<CSchObject*>& from);
  std::vector<CSchObject*> JunctionEndsOfLevel(int level) const;
  // The join of Reconnect at a point: where a pin of the shown objects
  // that meet there has no junction to another of them yet, the first of
  // them joins the others' pins, as placing joins them: a marker's pin
  // joins parts, ports and nets, never another marker or a viewpoint (one
  // the first may not join joins those after it itself). Only versions of
  // the page's level are joined, those of an earlier level are passed
  // over, and no edit copy is made. index: as for ObjectsMeetingAt.
  void JoinAtConnectionPoint(const CSchPoint& at, CPageHitIndex* index);
  // The shown objects that meet at a point: those with a pin there
  // (parts, ports, viewpoints, markers), then the nets through it, each
  // list in its order. The candidates come from index, a grid built from
  // the page's lists as they stand (page_hit_testing.cpp); without one
  // every list is walked.
  std::vector<CSchObject*> ObjectsMeetingAt(const CSchPoint& at, CPageHitIndex* index);
  // Set while Reconnect joins the versions that undo or redo show: no edit
  // copy is made then (GetEditCopy answers none), as the step opens no
  // level and the history keeps what it holds.
  bool m_joiningShownVersions = false;
  // When a version of a level above the current one names a retired
  // version the work set is to destroy as the one it replaced: the highest
  // level that can stay (0: every one). The levels above it go.
  int LevelKeepingRetiredVersions();
  int DiscardLevelsAbove(int level);
  // Marks page (0x48) and the schematic's autosave switch; alsoSchematic:
  // the schematic's modified state too.
  void MarkPage(bool alsoSchematic);
  // Whether the waveform viewer's settings are active for the design: the
  // analysis set of the schematic two parent steps up (or the last one that
  // way) holds viewer settings. A marker change then marks the schematic.
  bool ViewerSettingsActive() const;
  void Stamp(CSchObject* object);
  // Joins object's pins to every level-visible object of list (no variant
  // copies, not object itself) up to the one that was last when the walk
  // began; true when any joined.
  bool ConnectWithList(CSchObject* object, CPageObjList* list);
  // Offers object to every wire and bus not superseded; true when any net
  // attached it.
  bool OfferToNets(CSchObject* object, CPtrDList* wireArg);
  bool OfferToNetList(CSchObject* object, CPageObjList* list, CPtrDList* wireArg);
  // What a merge took off the page goes to edits, or without that list
  // into the work set (once); merged is emptied.
  void KeepMerged(CPtrDList* merged, CPtrDList* edits);
  // The box index of the wire or bus list, made when missing; null when its
  // use is switched off.
  CNetBoxIndex* NetBoxesOf(CPageObjList* list);
  // Takes net off the wire or bus list, telling the list's index: the node
  // the index knows, else the first holding net (from the tail with
  // fromTail).
  void UnlistNet(CPageObjList* list, CNetObject* net, bool fromTail);
  // A connectivity finding at a point of the page: an error, or a warning
  // when warning is nonzero, naming the design file and the page number.
  void ReportOnPage(int code, const std::string& text, const CSchPoint& at, int warning);
  // The grid of the searches, built or rebuilt as needed; null while an edit
  // is open or the work set holds objects (edit copies change in place), while
  // a search walks it already, or when its use is switched off.
  CPageHitIndex* UsableHitIndex();
  // Frees the taken-over path attributes no target record owns.
  void FreeTakenOverAttributes();

  CPageObjList m_junctions;
  CPageObjList m_parts;
  CPageObjList m_ports;
  CPageObjList m_wires;
  CPageObjList m_graphics;
  CPageObjList m_buses;
  CPageObjList m_viewpoints;
  CPageObjList m_titleBlocks;
  CPageObjList m_markers;
  CPtrDList* m_attributes;        // owned, with its attributes
  std::uint32_t m_flags = PAGE_NEW;
  CPageLoc* m_pageLoc;
  CSchematic* m_schematic;
  int m_headerWord = 0;
  int m_userWidth = 0;
  int m_userHeight = 0;
  int m_sizeLetter;
  int m_units = 'i';
  CPtrDList* m_pendingTargets;     // owned
  CPtrDList* m_pendingTargetsAux;  // owned, records deleted with the page
  int m_level = 1;
  int m_maxLevel = 1;
  CPtrDList m_workSet;
  CPageObjList m_removedJunctions;  // no owner
  CPtrDList* m_withdrawnTargets;    // owned list, records not deleted
  CPtrDList* m_auxList;             // owned list, objects not deleted
  CPtrDList m_takenOver;            // CAttribute*: path attributes instances gave up
  int m_editOpen = 0;
  int m_levelStarted = 0;
  int m_editDepth = 0;  // nested edit scopes open on the page
  // The scopes not closed yet: a scope that outlives the page (its window
  // held it while the design went) must not close on it afterwards.
  std::vector<class CPageEditScope*> m_openScopes;
  // Ids for a page that belongs to no schematic yet.
  unsigned long m_ownIds = 1;
  int m_blockReadError = 0;
  CPageHitIndex* m_hitIndex = nullptr;  // owned
  CNetBoxIndex* m_wireBoxes = nullptr;  // owned
  CNetBoxIndex* m_busBoxes = nullptr;   // owned
  std::uint64_t m_contentsGeneration = 1;
};
