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

#include "schematic/sheets/page_lists.h"

class CAttribute;
class CJunction;
class CManagedFile;
class COutputDevice;
class CNetObject;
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

  // The switch that lets searches include selected objects.
  static int SearchIncludesSelected();
  static void SetSearchIncludesSelected(int on);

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

  // ---- drawing (page_drawing.cpp) ----
  // Draws the whole page on device (null: the current output device) in
  // layer order: border, parts, ports, buses, title blocks, viewpoints,
  // markers, the simulation-only mark, wires, junctions, graphics. 0.
  int Draw(COutputDevice* device);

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

  // Consistency check of the lists and the object ids: 1 when consistent,
  // else 0 or a list check's own result. Nothing is reported or repaired.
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
  // 1 when object was added to the removed junctions (not already there);
  // ForgetRemoved: 1 when it was there and has been taken out.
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
  // mode 1: old disconnects first; when that succeeded (0) the replacement
  // takes over old's connections. The disconnect result (0 when it did not
  // run).
  int TransferConnections(CSchObject* old, CSchObject* replacement, int mode);
  // Accepts the open edit: destroys what it discarded and empties the work
  // set. 0.
  int ReleaseWorkSet();
  // Abandons the open edit: withdraws and destroys what it made, makes the
  // replaced versions visible again and steps the level back.
  void CancelEdit();
  // Refreshes the work set's objects after an undo, redo or edit: each
  // reconnects (when reconnect is nonzero) and is invalidated. 0.
  int Reconnect(int reconnect);
  // Undo and redo by one level: 1 when something was undone or redone,
  // else 0. path: the hierarchy path of the view (for markers), may be null.
  int Undo(const char* path);
  int Redo(const char* path);
  // Destroys everything above the current level. 0.
  int DiscardRedo();
  // Drops the superseded versions and the redo history, forgets every
  // previous-version link and stamps everything 1. 0.
  int FlattenHistory();
  // The withdrawn occurrence records: Add 0 when added or already there, 1
  // when the record or the list is missing; Remove 1 when removed or the
  // record or list is missing, 0 when absent.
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
  // What the object classes do with occurrence records (their own
  // operations; unset: nothing): give a record to its object, and take an
  // object's occurrence attributes off (parts also compose their reference
  // designator again).
  struct OccurrenceHooks {
    int (*applyRecord)(CSchObject* object, CTarget* record, CSchPage* page) = nullptr;
    void (*removeOccurrenceAttributes)(CSchObject* object, CSchPage* page) = nullptr;
  };
  static void SetOccurrenceHooks(const OccurrenceHooks& hooks);

  // ---- operations of the edit journal, connectivity and page blocks ----
  // (defined with those parts of the editor)
  int InsertPart(CSchObject* part, int level, int skipChecks);
  int InsertPort(CSchObject* port, int level);
  int InsertMarker(CSchObject* marker, int level);
  int InsertWire(CSchObject* wire, int level);
  // Takes an object off the part, viewpoint and title block lists.
  int RemoveObject(CSchObject* object, int mode);
  // The live edit copy of object, made (and the edit level opened) when
  // there is none.
  CSchObject* GetEditCopy(CSchObject* object);
  // The snapshot of object, made when there is none.
  CSchObject* GetSnapshot(CSchObject* object);
  // Keeps a path attribute that an instance gave up.
  int TakeOverPathAttribute(CAttribute* a);
  // Joins net with the nets of the page that touch it; the resulting net,
  // or null.
  CNetObject* MergeTouchingNets(CNetObject* net, CPtrDList* undo);
  // Connects object to every object of the page that touches it; flag 0
  // also appends it to the page's list of its kind.
  int ConnectObject(CSchObject* object, CPtrDList* list, int flag);
  // A port, bus or wire other than net (by id) has a name holding signal.
  bool FindNetNamed(CNetObject* net, const char* signal);
  // n 1: from first unregisters its junctions; then from's junctions are
  // re-pointed to to.
  void TransferJunctions(CSchObject* from, CSchObject* to, int n);
  // The file path of the design at the top of the page's schematic.
  void GetDesignPath(CPathName* out);
  // Builds the instance class a symbol type requires, placed and numbered.
  CSchObject* NewInstanceForType(CSymbol* symbol, const char* name, unsigned long id, int rotation, int mirror,
                                 const CSchPoint& position);
  // Writes the page's block into file (null: back into its schematic's file):
  // 0 or an error code.
  int Write(CManagedFile* file, int options);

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
  // Ties the junctions read to their objects (instances to reconnect are
  // added to reconnect, may be null): 0 or 2809.
  int ResolveJunctions(CPtrDList* reconnect);
  // Gives every marker the colour of its COLOR attribute.
  void ApplyMarkerColours();
  // A new instance of the class that symbol's type letter selects, not on
  // any page; null for a letter outside the table.
  CSchObject* CreateInstance(const char* name, CSymbol* symbol, CSchematic* design);

 private:
  // Marks page (0x48) and the schematic's autosave switch; alsoSchematic:
  // the schematic's modified state too.
  void MarkPage(bool alsoSchematic);
  void Stamp(CSchObject* object);
  // Joins object's pins to every level-visible object of list (no variant
  // copies, not object itself) up to the one that was last when the walk
  // began; true when any joined.
  bool ConnectWithList(CSchObject* object, CPageObjList* list);
  // Offers object to every wire and bus not superseded; true when any net
  // attached it.
  bool OfferToNets(CSchObject* object, CPtrDList* wireArg);
  bool OfferToNetList(CSchObject* object, CPageObjList* list, CPtrDList* wireArg);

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
  int m_editOpen = 0;
  int m_levelStarted = 0;
  int m_editDepth = 0;  // nested edit scopes open on the page
  // Ids for a page that belongs to no schematic yet.
  unsigned long m_ownIds = 1;
  int m_blockReadError = 0;
};
