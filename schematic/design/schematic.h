// One schematic design held in memory: the contents of one design file
// (".sch") with its page index, its own attributes, its local libraries and
// the state that ties it to the simulator and the layout tools.
//
// A design placed as a hierarchical block inside another is opened as a
// child with a parent link; what belongs to the hierarchy as a whole (change
// time, netlist and simulation state, status records, cross-reference table,
// analysis settings, alias map, message-viewer client) lives on the top-level
// design, found by following the parent links (a design that is its own
// parent counts as top-level too).
//
// The fields are public: the design file reader and writer, the open-design
// registry and the local library code fill them directly.
#pragma once

#include <cstdint>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/design/annotation_context.h"
#include "schematic/design/design_status.h"
#include "schematic/library/name_counters.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/hierarchy_path.h"

class CAliasTable;
class CAnalysisSet;
class CBiasPointFile;
class CHierTree;
class CLibraryList;
class CManagedFile;
class CMessageViewerClient;
class CPackageLibraryList;
class CPinGateResolver;
class CSchPage;
class CSendrikSettings;
class CSymbol;
class CTarget;
class CToolOutput;
class CXrefTable;
struct CLayoutFormatEntry;

// One (name, value) pair of a design's own attributes or of its translator
// table. Bit 0 of the flags comes from the maker; bit 1 is always clear.
struct CDesignAttr {
  CDesignAttr(const char* name, const char* value, int flag);
  ~CDesignAttr();
  CDesignAttr(const CDesignAttr&) = delete;
  CDesignAttr& operator=(const CDesignAttr&) = delete;
  void SetValue(const char* value);

  char* name = nullptr;   // owned
  char* value = nullptr;  // owned
  std::uint32_t flags = 0;
};

// An owning list of CDesignAttr*, names compared without regard to case.
class CDesignAttrList : public CPtrDList {
 public:
  CDesignAttrList() = default;
  ~CDesignAttrList() { Clear(); }
  CDesignAttr* Find(const char* name) const;
  // Sets the value of the named pair, appending a new one when missing.
  CDesignAttr* Set(const char* name, const char* value);
  // Removes and frees the named pair: 1 when there was one.
  int Remove(const char* name);
  void Clear();
};

// The state that an operation editing a design temporarily saves and puts
// back (CSchematic::GetModState / SetModState).
struct CDesignModState {
  std::int32_t netlistStale = 0;
  std::time_t changeTime = 0;
  std::uint32_t fileState = 0;
  std::int32_t autosaveDirty = 0;
};

// Bits of CSchematic::fileState.
enum DesignFileState : std::uint32_t {
  DESIGN_FILE_IN_SYNC = 1,       // object and file agree
  DESIGN_FILE_MODIFIED = 2,      // changed since the last save
  DESIGN_FILE_NEW = 4,           // never saved: no backup on the first save
  DESIGN_FILE_SAVE_FAILED = 8,   // the last save failed after the file was rewritten
  DESIGN_FILE_WRITE_PARAMS = 16, // the optimizer parameter file is to be written
};

// Bits of CSchematic::setupFlags (the "@setup" section).
enum DesignSetupFlag : std::uint32_t {
  SETUP_UNCONNECTED_PINS = 1,
  SETUP_CONNECT_VIA_LABEL = 2,
  SETUP_CONNECT_VIA_LOCAL_LABELS = 4,
  SETUP_NO_STIM_EXT_IF_PORT_WARNINGS = 8,
  SETUP_AUTOGEN_STIM_EXT_IF_PORTS = 16,
};

// The settings that seed those flags of a new design (program section):
// ConnectLabels, Locallabels, UnconnectedPinWarnings,
// AutoGenStim4ExtIFPorts, NoStim4ExtIFPortsWarnings.
class CBoolSetting;
extern CBoolSetting g_connectLabels;
extern CBoolSetting g_localLabels;
extern CBoolSetting g_unconnectedPinWarnings;
extern CBoolSetting g_autoGenStimExtIfPorts;
extern CBoolSetting g_noStimExtIfPortsWarnings;

// Simulation result states (CSchematic::simState).
enum DesignSimState : std::int32_t {
  SIM_NONE = 0,
  SIM_STARTED = 1,
  SIM_FAILED = 2,
  SIM_RESULTS = 3,
  SIM_STALE = 4,
};

class CNetlistPart;
struct CDesignUnitRequest;
// An input or bidirectional interface port without a stimulus: the
// stimulus name (its STIMULUS value, else the name made from its label),
// its kind ("DIGITAL" without STIMTYPE), the number of signals of a bus
// label (1 for one signal) and whether the stimulus file already defines
// the name.
struct CPortWithoutStimulus {
  std::string name;
  std::string kind;
  int width = 0;
  bool defined = false;
};
struct CNetlistBlockList;
using CNetlistPartList = std::vector<std::unique_ptr<CNetlistPart>>;
using CDesignUnitRequestList = std::vector<CDesignUnitRequest>;

class CSchematic {
 public:
  // sharedTargets: the target list a child takes over from its parent for
  // its hierarchy position (not owned), or null; parent: null for a
  // top-level design.
  explicit CSchematic(CPtrDList* sharedTargets = nullptr, CSchematic* parent = nullptr);
  virtual ~CSchematic();
  CSchematic(const CSchematic&) = delete;
  CSchematic& operator=(const CSchematic&) = delete;

  // Walks every page (loading the ones that are not loaded and unloading
  // them again) and checks that no two objects share an id and that none is
  // above nextObjectId: 1 when so, else 0 (also when a page could not be
  // loaded). value goes to each page's Verify.
  virtual int CheckObjectIds(int value);

  // The top-level design of the hierarchy (this one when it has no parent
  // or is its own parent).
  CSchematic* Top();
  const CSchematic* Top() const;
  bool IsTopLevel() const { return parent == nullptr || parent == this; }

  // ---- pages (the open-design registry loads them) ----
  // The symbol of that name in the design's symbol libraries, then in those
  // of each parent up the hierarchy; the top level also searches the
  // configured libraries. Null when none. Virtual so that a test design can
  // hand out symbols of its own.
  virtual CSymbol* FindSymbol(const char* name);
  // The next object id of the design, incremented.
  unsigned long NextObjectId();
  // The id NextObjectId answers next, unchanged.
  unsigned long PeekNextObjectId() const;
  int GetPageCount();
  // 0 and the page when page i is loaded (null when not); 2820 for a bad
  // number.
  int FindLoadedPage(int i, CSchPage** out);
  // Page i, read from its block when it is not loaded yet: 0 (or the block
  // reader's result, the page staying loaded whatever it is), 2820 for a
  // bad number, 51 when no page object could be made. The loaded page gets
  // the design's occurrence values and its PAGECOUNT and PAGENO.
  // A page read here shows no bias values; with withBias (a page meant for
  // display) and BiasBackAnnotate on, it shows those of the design's
  // bias-point results, when there are any.
  int GetPage(int i, CSchPage** out, int withBias);
  // Frees the loaded page i (its entry stays): 0, 1 when no entry has that
  // number.
  int UnloadPage(int i);
  // Only the parts and ports of page i, in a new page object the caller
  // deletes (the entry does not hold it): 0, 2839, 2821 or the reader's
  // code; 2820 for a bad number, 51 when no page could be made.
  int ReadPageCopy(int i, CSchPage** out);
  // The page writer's report of a new block of page i in stream (a page
  // file of the page's own, which the entry now owns; an earlier page file
  // of the entry is closed and deleted) at offset 0 with length bytes;
  // entry is added when i has none. mode 2: fileState bit 2 and
  // autosaveDirty; else mode is ORed into fileState. 0.
  int SetPageBlock(int i, CManagedFile* stream, long length, CPageLoc* entry, int mode);
  // The objects of id on the pages, page 1 first: the first page holding
  // one stays loaded (when the walk loaded it) and a match record of it is
  // appended to results (CPageMatch*, freed by CPageMatch::FreeList); pages
  // after it are never read. The last page error, else 0.
  int FindObjectById(unsigned long id, CPtrDList* results);
  // CSchPage::CollectPortNames over every page (a page not in memory read
  // as a copy of its parts and ports), into the same lists
  // (design/port_names_walk.cpp). portPages (may be null) receives, for
  // each copy in interfacePorts, the number of the page it was taken from.
  // The first nonzero page result; a copy that cannot be read ends the
  // walk with its code.
  int CollectPortNames(std::vector<std::string>* globals, CPtrDList* interfacePorts,
                       std::vector<std::string>* hierNames, int includeUnnamed, std::vector<int>* portPages = nullptr);
  // The pins a block symbol for this design needs: one CPinSpec (name and
  // ERC letter) per distinct interface port of the pages, from the last
  // port collected to the first, in a new list the caller frees (with its
  // entries); null when the design has no interface port.
  CPtrDList* GetInterfacePins();
  // CSchPage::CollectViewFiles over every page (a page not in memory read
  // as a copy of its parts and ports), into the same lists, so that a file
  // is listed once for the whole design. The code of the last page that
  // failed (a copy that cannot be read counts with its read's code), else 0.
  int CollectViewFiles(const char* view, CPtrDList* names, int report, int useDefault, CPtrDList* titles,
                       CPtrDList* paths, int allParts);
  // Every part of every page checks its pins against its implementing
  // schematic for view (CSchPage::ResolvePartImplementations). temporary:
  // pages not in memory are read as copies and dropped again; otherwise
  // they are loaded and stay loaded. The code of the last page that failed
  // (one that could not be had counts with its code), else 0.
  int ResolvePartImplementations(const char* view, int temporary);
  // Every object of every page that matches the attribute query, each as a
  // CPageMatch appended to results (may be null); with descend and view,
  // the child schematics of each page's parts are searched too
  // (CSchPage::SearchChildren, withAll passed on). A page the walk loaded
  // is unloaded again unless it gave a match. *count (may be null): the sum
  // of the matches. The first error; HIER_REFERS_TO_PARENT, and nothing
  // searched, for a schematic reached again below itself.
  int FindMatches(CPtrDList* query, CPtrDList* results, int* count, const char* view, int withAll, int descend);
  // The programmable-logic implementations of the hierarchy below this
  // design into list (CImplementationEntry*): the design itself when its
  // IMPL names one, else every part with an IMPL value and an
  // implementation for it (selected parts too). Pages loaded for the
  // search are unloaded again. With check each is checked against its
  // schematic; the first nonzero check result, else 0.
  int CollectImplementations(CPtrDList* list, int check);
  // On the top-level design: CollectImplementations (list, no check) when
  // a netlist for the tool interface was made (an 'i' status record of
  // that name), else 0.
  int CollectImplementationsIfNetlisted(const char* interfaceName, CPtrDList* list);
  // Builds the hierarchy tree of the design for the tool interface and
  // counts the files whose outputs are out of date (with since, also those
  // written after *since; their output names into list, may be null). The
  // count (a negative one gives 1), or 1 when the tree could not be built
  // without error. With walker the tree is handed to the caller, who
  // deletes it; otherwise it is deleted here.
  int TraverseHierarchy(const CToolOutput* tool, CPtrDList* list, const long* since, CHierTree** walker);
  // For a design written by a program version before 5.4: asks whether its
  // attribute texts are to be re-placed and does so page by page, each
  // page going to its page file. 0 (also when not offered or declined), the
  // first page error, or 2896 when the user cancelled (nothing changed).
  int ConvertOldSchematic();
  // Gives page a title block of the symbol the dfltTitleSym setting names
  // (unless the setting is empty, no library holds it or the page has one
  // already), at the page's lower right corner; the page is left
  // unmodified.
  void PlaceDefaultTitleBlock(CSchPage* page);
  // A new, loaded page numbered number (the pages from number on move up by
  // one) with title (may be null); null when it cannot be made.
  CSchPage* NewPage(int number, const char* title);
  // Puts page into this design at number with title: the following pages
  // move up and every object of the page gets a new id. 0.
  int InsertPage(int number, CSchPage* page, const char* title);
  // Copies page sourceNumber of source (may be this design) to number; the
  // source keeps its page, unsaved edits included. 0 or an error code.
  int CopyPage(CSchematic* source, int sourceNumber, int number);
  // Removes page number; the pages above it move down by one. 0.
  int DeletePage(int number);
  // *titles: a new array of the page count titles, index i the title of
  // page i+1 (the caller frees the array, not the titles).
  void GetPageTitles(int* count, const char*** titles);

  // ---- state (fileState, autosaveDirty, netlist and simulation state) ----
  std::uint32_t GetFlags() const { return fileState; }
  void SetFlags(std::uint32_t flags) { fileState = flags; }
  // The autosave switch of this design.
  void SetDirty(int dirty) { autosaveDirty = dirty; }
  // fileState bit 2 and autosaveDirty on this design.
  void MarkNeedsSave();
  // After an edit: on the top-level design simState 4 when it was not 0;
  // netlistStale and changeTime when force is nonzero or this design has a
  // parent; autosaveDirty always. fileState is not touched.
  void SetModified(int force);
  // The top-level design gets netlistStale, changeTime now, fileState bit 2
  // and autosaveDirty; answers the time.
  std::time_t Touch();
  // On this design: netlistStale = value; changeTime now when nonzero.
  void SetChanged(int value);
  int GetModState(CDesignModState* out) const;
  int SetModState(const CDesignModState& state);
  // True when fileState bit 2 is set, the analysis or extraction settings
  // are marked changed, or a loaded page is modified.
  bool NeedsSave() const;
  // 1 when read-only, locked by its document or checked in: here, when
  // the design's file exists with its read-only attribute set (the only
  // one of the three states this editor has); 0 without a file.
  int IsReadOnly() const;
  // The simulation state of the top-level design (0..4).
  int GetStatusValue() const;
  CSchematic* GetParent() const { return parent; }

  // ---- simulation status and bias solution ----
  bool IsSimulating() const;
  bool IsResultStale() const;
  // True when the top-level design holds results (state 3 or 4) and the
  // listing stream is open. A failed run (state 2) has none.
  bool HasBiasSolution() const;
  void MarkSimulationStarted();
  int SetSimulationResult(int failed);
  // Examines the listing (path, or the design's ".out" when null): 1 when
  // it was examined, 0 otherwise (state 2, value 2833).
  int OpenBiasSolution(const char* listingPath);
  void GetBiasSolution(CManagedFile** stream, long* position);
  // Sets changeTime, netlistStale and simState from the status records, as
  // the design file reader does after the "@status" section.
  void ApplyStatusRecords();
  // The netlist of the interface (none: the design's own) is current.
  bool IsNetlistCurrent(const CToolOutput* tool);
  int GetSimDataSigDigits();
  void SetSimDataSigDigits(int digits);
  CBiasPointFile* GetBiasPointFile(int reload);
  void ReleaseBiasPointFile();
  // The output names a marker asks the simulator to save; null when none.
  char* MarkerZovadOutputs(const char* signal, char* text, int size);

  // ---- netlist runs (schematic/netlist/netlist_run.cpp) ----
  // The design-flow and annotation entry: one netlist of the whole
  // hierarchy for target, keeping the design's status record.
  int CreateNetlist(const CToolOutput* target, CNetlistPartList* partList, int collectMode,
                    int* changedIndicator, CDesignUnitRequestList* fpgaRequests, bool forceAll);
  // The subcircuit netlist of this design.
  int CreateSubcircuitNetlist(const CToolOutput* target);
  // The electrical rule check: nothing is written; the design's 'e' status
  // record is added (first run) or gets the time of this run.
  int CheckElectricalRules(const CToolOutput* target);
  // The FPGA entry with a block list the caller built: -1 for a null list or
  // one without target.
  int CreateNetlistForBlocks(CNetlistBlockList* blockList, bool forceAll);
  // The status record of the target's last run (null when none), its letter
  // and the time of this run (also given to the record when it exists).
  CStatusRecord* GetNetlistStatus(const CToolOutput* target, char* letter, std::time_t* timeStamp);
  // Stores a run's result in record, or in a new record of letter and
  // timeStamp; a simulation netlist that succeeded clears netlistStale.
  void SetNetlistStatus(const CToolOutput* target, CStatusRecord* record, char letter, std::time_t timeStamp,
                        int result, const CDesignUnitRequestList* fpgaRequests);

  // ---- names, attributes, translators, file binding ----
  // The full path of the design file; empty when none.
  const CPathName& GetPathName() const;
  char* MakePath(const char* extension, char* out, int size) const;
  char* GetSubcircuitPath(char* out, int size) const;
  char* GetOutputPath(char* out, int size);
  void GetInterfaceFilePath(CPathName* out, const CToolOutput* tool, CSchematic* reference);
  // The title text: instancePath followed by the quoted base name and ';';
  // empty for a design opened on its own.
  void GetTitleText(char* out, int size);
  // ---- optimizer parameters (the ".opt" file beside the top-level design) ----
  // Starts a read or save pass: the next optimizer parameter part is the
  // first of the pass.
  static void ResetOptParamPass();
  // After the part was read: 2905 for a second part in the pass, 2906 in a
  // child design; else the file's rows go into the part (a missing file
  // marks the design to write it) and 0.
  int LoadOptParams(class CPartInstance* part);
  // When the part is written: the file is written from its rows when the
  // design is marked for it; 2905 and 2906 are shown as warnings. 0.
  int SaveOptParams(class CPartInstance* part);
  // The part's rows into list; the file is written when marked. 0.
  int CollectOptParams(class CPartInstance* part, class COptParamList* list);
  // Quoted file name, title and hierarchy path; empty at the top.
  void GetHierDescription(char* out, int size);
  void SetHierPosition(const CHierPath* path, const char* instanceText);
  CHierPath* GetHierPath() { return &hierPath; }
  char* MakeName(const char* pattern, char* out = nullptr, int size = 0);
  // The value of the design's attribute of that name; null when none.
  const char* GetAttrValue(const char* name);
  // The value of a named attribute of the root design: 1 when found.
  int FindRootAttr(const char* name, char* out, int size);
  const char* GetImplName();
  bool HasValidImpl();
  void SetImpl(const char* value);
  void UpdateImplSeparator();
  char* GetTranslator(const char* interfaceName, char* buffer, int size);
  int EditTranslators();
  // 0, or 2808 when the path is empty or cannot be opened in the mode.
  int BindFile(const char* path, const char* mode);

  // ---- occurrence attributes, cross-reference table, back-annotation ----
  int SetTargetByIndex(const char* path, int index, const char* value);
  int SetTargetByName(const char* path, const char* name, const char* value);
  // Many values at once, each as SetTargetByIndex (index 0 or more) or
  // SetTargetByName (index -1) would set it, the records found through an
  // index made once. 0.
  struct TargetValue {
    std::string path;
    int index = -1;
    std::string name;
    std::string value;
  };
  int SetTargets(const std::vector<TargetValue>& values);
  int AddPendingTarget(CTarget* record);
  int MergePendingTargets();
  int ApplyTargets(CSchPage* page);
  int ForgetTargets();
  void CollectTargets(CSchematic* design, CPtrDList* list);
  void FindTargets(const char* path, CPtrDList** out);
  void RebuildTargets(CPtrDList* records);
  void UpdateTargets(int value);
  int SetInstanceView(int on);
  int DropTargets(int which, CSchPage* page);
  bool HasPackagingData();
  int HasXref();
  int ReloadXref();
  int SaveXref();
  int AssignOccurrenceAttr(const char* name, const char* value, const char* reference, const char* gate);
  int SwapPins(const char* pin1, const char* pin2, const char* reference);
  int SwapGatesInPackage(const char* pin1, const char* pin2, const char* reference);
  int SwapGatesBetween(const char* reference1, const char* pin1, const char* reference2, const char* pin2);
  int ExchangeGates(const char* reference1, const char* gate1, const char* reference2, const char* gate2);
  int DropSwaps();

  // ---- message viewer ----
  // Creates the top-level design's client when it has none, while the
  // message viewer runs (as the program's own client); 0.
  int OpenMessageClient(const char* designPath);
  // The design was bound to the file at path (hadName: it had a file
  // before): a top-level design's client is told the new name, or the
  // design gets one. Nothing for a design with a parent.
  void TellViewerOfFile(const char* path, bool hadName);
  // A top-level design's client is made again under name (an untitled
  // design is known to the viewer by its document's title). 0.
  int NameMessageClient(const char* name);
  // Frees the client, taking it from the reporter first when it is the
  // reporter's default.
  void FreeMessageClient();

  // ---- neighbours the objects call (defined with their owners) ----
  // The counters new reference designators are numbered from: the
  // schematic's own name counters.
  AnnotationContext* GetAnnotationContext();
  // This design's status records.
  CPtrDList* GetStatusList() { return &statusRecords; }
  // The view operation a hierarchical block passes on to the schematic
  // below it: every page answers it through its parts
  // (CSchPage::QueryPartImplementations), so that it reaches every block
  // of the hierarchy below. mode nonzero: pages not in memory are read as
  // copies of their parts and ports and dropped again; 0: they are loaded
  // and stay loaded. The first nonzero answer (a page that could not be
  // had answers its code); -1 without view or buffer. A schematic reached
  // again below itself is refused by the registry (2910: open already),
  // which ends the walk there.
  int ProcessView(const char* view, char* buffer, int size, int mode);
  // Gives every part a reference designator (schematic/objects/
  // refdes_assignment.cpp): 0, or the first page error.
  int AssignRefDes(int mode, int start);
  // ---- side files (design/side_files.cpp) ----
  // Appends the default stimuli of the interface ports of every page to the
  // stimulus file (path, else the design's ".stl"), a new file getting a
  // header; changed and port as CSchPage::WriteDefaultStimuli. A new file
  // that got no stimulus, or an empty one, is deleted. 0, 2932 (an
  // unlabelled port), or the code of the file layer or of the stimulus
  // names' read.
  int WriteStimulusFile(const char* path, CPtrDList* changed, class CPortInstance* port);
  // The number of input and bidirectional interface ports (each label
  // once) that would enter the simulation without a stimulus: unlabelled
  // ones, and those whose STIMULUS value is none of the stimulus file's
  // (path, else the design's ".stl") names. With report each is reported
  // (2908 for an unlabelled port, the warning 2931 for the others). A
  // failed read of the stimulus file or of a page answers its code instead.
  int CountPortsWithoutStimulus(const char* path, int report);
  // The same ports, those with a label into list (may be null) in the
  // order they are met, each with the stimulus the stimulus editor is to
  // make or fetch; *count (may be null) the number CountPortsWithoutStimulus
  // gives. 0, or the code of a failed read (nothing listed then).
  int ListPortsWithoutStimulus(const char* path, std::vector<struct CPortWithoutStimulus>* list, int report,
                               int* count = nullptr);
  // Rewrites an existing, non-empty ".par" with a ".param" line per
  // optimizer parameter (an empty one is deleted): 1 without a design
  // path, else 0 or the code of a failed write.
  int WriteParamFile(const CToolOutput* tool);
  // 0 when the design has no ".cnl" file; else 1, and with list the lines
  // of its "@dslfiles" section.
  int ReadLogicSources(std::vector<std::string>* list);

  // Packages every part occurrence of this root design and gives it a
  // designator (design/packaging.cpp): mode 0 only unpackaged parts, 1 all
  // but user-assigned values, 2 all. The new values become occurrence
  // records. 0, 2453 (the netlist pass warned), or the first blocking code
  // or pass error, and then nothing is written; a null format answers 0.
  int PackageAndAssign(int mode, const CLayoutFormatEntry* layoutFormat);

  // ---- data ----
  std::uint32_t headerStamp = 0;
  std::int32_t versionMajor = 0;
  std::int32_t versionMinor = 0;
  std::int32_t headerLength = 0;
  CManagedFile* file = nullptr;  // owned
  CPageIndex pageIndex;          // CPageLoc*, owned
  std::uint32_t fileState = 0;   // DesignFileState bits
  std::int32_t netlistStale = 1;
  std::time_t changeTime = 0;
  std::int32_t autosaveDirty = 0;
  std::string autosaveName;
  std::string autosaveXrefName;
  CNameCounters nameCounters;
  CDesignAttrList designAttributes;
  CDesignAttrList translators;  // interface name -> translator
  CPtrDList* targets = nullptr;  // CTarget*; owned (with the records) on the top level only
  CPtrDList* childTargets = nullptr;  // owned, with the records
  CPtrDList pendingTargets;  // CTarget*, owned unless also in targets
  CXrefTable* xrefTable = nullptr;  // owned; top level only
  std::int32_t useCount = 0;
  std::uint32_t nextObjectId = 1;
  CManagedFile* simOutput = nullptr;  // owned; top level only
  std::int32_t biasOffset = 0;
  std::int32_t simState = SIM_NONE;
  std::uint32_t setupFlags = 0;  // DesignSetupFlag bits
  std::string instancePath;
  CHierPath hierPath;
  CSchematic* parent = nullptr;
  std::int32_t instanceView = 0;
  CPtrDList* libraryNames = nullptr;  // char* (malloc'ed), owned; null until the first entry
  // The open local libraries: made and freed by the library code (see
  // SetLibraryListHooks); null until it makes them.
  CLibraryList* symbolLibraries = nullptr;
  CPackageLibraryList* packageLibraries = nullptr;
  CAliasTable* aliasTable = nullptr;        // owned: the alias lines of the last simulation netlist
  CAnalysisSet* analyses = nullptr;         // owned
  CMessageViewerClient* diagRecord = nullptr;  // owned; top level only
  CDesignStatus statusRecords;              // owned records
  CSendrikSettings* extractionSettings = nullptr;  // owned; top level only ("@sendrik")
  CBiasPointFile* biasCache = nullptr;      // owned
  // Maps package pin numbers to pin names and gates for the swaps; set by
  // whoever opens the design's package libraries; not owned.
  CPinGateResolver* pinResolver = nullptr;

  // The translator dialog: edits a list of (interface name, translator)
  // pairs; 1 for OK. Set by the dialog code; without one, EditTranslators
  // changes nothing.
  using TranslatorDialog = int (*)(CDesignAttrList* pairs);
  static void SetTranslatorDialog(TranslatorDialog dialog);

  // The library code frees the two library lists through this hook (the
  // design code cannot reach it directly); it is set when the lists are
  // made.
  using LibraryListFree = void (*)(CSchematic* design);
  static void SetLibraryListHooks(LibraryListFree freeLists);

 protected:
  // Makes the page object of an entry that holds none and reads its block:
  // the reader's result, *page null when no page could be made. A test
  // design hands out pages of its own instead.
  virtual int MakeLoadedPage(CPageLoc* entry, CSchPage** page);
  // Frees the loaded page of entry; the entry stays.
  virtual void FreeLoadedPage(CPageLoc* entry);

 private:
  // Whether a loaded page is marked modified.
  bool HasModifiedPage() const;
  // The target list was made here (not taken over from a parent): a child
  // frees the list, never the records.
  bool m_ownsTargetList = false;
  AnnotationContext m_annotation{&nameCounters, this};
};

// BiasBackAnnotate: pages loaded for display show the bias solution;
// BiasBackAnnotateCache: the bias-point results stay cached between uses.
class CBoolSetting;
extern CBoolSetting g_biasBackAnnotate;
// SimulationDataSigDigits: the digits of the bias values when the design
// names none; WarnSimulationDataBackAnnotate: the warning before the
// schematic is updated with bias information.
class CIntSetting;
extern CIntSetting g_simulationDataSigDigits;
extern CBoolSetting g_warnSimulationBackAnnotate;
extern CBoolSetting g_biasBackAnnotateCache;

// The package libraries of design and of every level above it, in search
// order (the configured ones are searched after them by the lookup).
void CollectPackageLibraries(CSchematic* design, CPackageLibraryList* out);

// A stand-in for the program's tool interface table (GetToolInterfaceList)
// that the constructor seeds the translators from (CToolOutput*, not
// owned); null, the default, means the program's table.
void SetDesignToolInterfaces(CPtrDList* tools);
CPtrDList* GetDesignToolInterfaces();

// MakeInterfaceFilePath: the output path of a design for a tool interface
// (empty when the design path or the interface is missing).
void MakeInterfaceFilePath(CPathName* out, const char* designPath, const CToolOutput* tool,
                           CSchematic* reference);

// The output file name of the schematic file for a tool interface, as
// MakeInterfaceFilePath makes it (top is the reference design: the folder
// of the programmable-logic interfaces); empty without file or tool.
CPathName ToolOutputFileName(const CPathName& file, const CToolOutput* tool, CSchematic* top);
