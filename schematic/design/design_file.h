// The design file: a header of sections describing the design as a whole and
// indexing its pages, then one block per page ("*page ..."), each read only
// when its page is needed. CDesignFile is the file side of a design object
// (CSchematic): it reads the header into the design's own fields (page
// index, counters, attributes, translators, status records ...), writes it
// from them, and saves, autosaves and copies the whole file. Page blocks are
// never parsed here: a page that was never loaded is copied byte for byte
// from the old file; a changed page reaches the file through the page seam.
//
// The "@analysis" section is read and written by the design's analysis set,
// "@sendrik" by its signal-integrity settings (CSendrikSettings); the target records are read into the design's
// record lists and written from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "schematic/design/local_libraries.h"
#include "schematic/library/name_counters.h"
#include "schematic/library/page_index.h"

class CDiagReporter;
class CMessageViewerClient;
class CManagedFile;
class CPtrDList;
class CSchPage;
class CSchematic;

// Codes of the design file (texts in design_file.kres).
enum DesignFileCode : int {
  DESIGN_ERR_FORMAT = 2801,         // "Invalid format "
  DESIGN_ERR_OPEN = 2803,           // "Unable to open file"
  DESIGN_ERR_WRITE_OPEN = 2804,     // "Cannot open file for writing "
  DESIGN_WARN_BACKUP = 2810,        // the old file could not be backed up
  DESIGN_WARN_NEWER = 2811,         // written by a newer program version
  DESIGN_ERR_ANALYSIS = 2829,       // "Analysis section: ..."
  DESIGN_ERR_SECTION = 2881,        // optional section missing (internal)
  DESIGN_ERR_SENDRIK = 2894,        // parasitic-extraction settings
  DESIGN_ERR_TEMP = 2851,           // "Cannot open temporary file!"
  DESIGN_ERR_TEMP_PAGE = 2869,      // "Cannot open temporary page file!"
};

// The program's design file version.
constexpr int kDesignVersionMajor = 8;
constexpr int kDesignVersionMinor = 0;

// What a design file needs from the rest of the editor: loaded pages and
// pages that have no block in a file yet, the cross-reference table beside
// the design, the open-design registry's file requests and the warning box.
// The defaults work on the design itself (its loaded pages, its table) and
// stand for an editor without a page writer or registry: a page without a
// block cannot be written, every file request is granted.
class IDesignFileServices {
 public:
  virtual ~IDesignFileServices() = default;

  // 1 when the entry's page is loaded and modified (it is then written
  // through WritePage instead of copying its block).
  virtual int IsPageModified(const CPageLoc* loc);
  // Writes the entry's page as a block at out's position, *length its
  // bytes: 0 or an error code. The base writes nothing and answers 2869.
  virtual int WritePage(CPageLoc* loc, CManagedFile* out, long* length);

  // The open-design registry: 0 when the file may be taken, else the
  // refusal's code.
  virtual int RequestFile(const char* path);
  virtual void ReleaseFile(const char* path);

  // The cross-reference table (".xrf" beside the design; the top-level
  // design's table): read from path (none there: a new, empty table), its
  // file backed up, saved to path (which becomes the table's file), and
  // written to a copy at path with the occurrence edits (CTarget*) applied,
  // the table itself unchanged.
  virtual int ReadXref(const CPathName& path, int convertOld);
  virtual int BackupXref(const CPathName& path);
  virtual int SaveXref(const CPathName& path);
  virtual int CopyXref(const CPathName& path, const CPtrDList* edits);

  // A warning box: the code's text followed by more.
  virtual void ShowWarning(int code, const char* more);

  // The design the file belongs to (set by CDesignFile::SetServices).
  CSchematic* design = nullptr;
};

class CDesignFile {
 public:
  // The file side of design (not owned).
  explicit CDesignFile(CSchematic* design);
  // A design object of the file's own: top-level, or (top false) a child of
  // a top-level design it also keeps (only a top-level design keeps
  // "@sendrik" and "targets").
  explicit CDesignFile(bool top = true);
  ~CDesignFile();
  CDesignFile(const CDesignFile&) = delete;
  CDesignFile& operator=(const CDesignFile&) = delete;

  // Reads the header of the design file at path and opens the local
  // libraries: 0, 2801, or the code of the cross-reference or library step.
  int Read(const CPathName& path);
  // Reads the header from file's current position (the file stays this
  // design's only while Read runs): 0 or 2801.
  int ReadHeader(CManagedFile* file, const char* pathForMessages);
  // Fills the design's alias table from its ".als" file when that exists and
  // is not empty.
  void ReadAliasFile(const CPathName& aliasPath);
  // Writes the header into stream (default: the design's file), which is
  // emptied first; *length the header's bytes. extraTargets (CTarget*) end
  // "@targets"; asSaved writes the records as a save leaves them (the
  // pending ones merged). 0, 2804 or a file code.
  int WriteHeader(long* length, CManagedFile* stream = nullptr, const CPtrDList* extraTargets = nullptr,
                  bool asSaved = false);
  // Gathers every page block, in index order, into a new temporary file
  // (*spool); headerStamp becomes its checksum. The page files of the
  // entries are kept: the save drops them once the new file is complete.
  // 0, 2851, 2869 or a file code.
  int SpoolPages(CManagedFile** spool);
  // Writes the entry's page through the page writer into a new page file
  // of the entry's own (the block the next save copies): 0 or 2869.
  int WritePageFile(CPageLoc* loc);
  // Saves the design to path: 0 or an error code.
  int Save(const CPathName& path);
  // Writes the autosave copy (extensions such as ".scv" and ".xrv").
  // Shown as a hierarchy instance, the design autosaves its parent with
  // the records of its modified loaded pages. targetsCopy and xrefCopy
  // (CTarget*) go into the copy's "@targets" and its cross-reference copy.
  int Autosave(const char* copyExt, const char* xrefExt, int force, const CPtrDList* targetsCopy = nullptr,
               const CPtrDList* xrefCopy = nullptr);
  // A complete copy of the design, the design object unchanged.
  int WriteCopy(const CPathName& copyPath, const CPathName& xrefPath, const CPtrDList* targetsCopy = nullptr,
                const CPtrDList* xrefCopy = nullptr);
  // Binds a new design to a new, empty file: 0, 2803, 2804 or the
  // cross-reference table's code.
  int CreateFile(const CPathName& path);

  // ---- the local libraries named in "@libraries" ----
  // Empties both library lists and opens every entry: the first nonzero
  // open result (0 when all opened or there are none).
  int LoadLibraries();
  int ReloadLibraries() { return LoadLibraries(); }
  // 1 when an entry's name part equals name (as paths compare), else 0.
  int UsesLibrary(const char* name) const;
  // Appends a copy of every entry to out: 0.
  int CopyLibraryNames(std::vector<std::string>* out) const;
  // Replaces the entries when they differ (count, or an entry differing in
  // more than letter case); the design is then marked modified. 0.
  int SetLibraryNames(const std::vector<std::string>* names);
  // Adds the entry of a symbol and/or package library (either may be null,
  // not both), opens each and appends it to its list; marks the design. 0,
  // -1 when both are null, or the first open's code (that library is not
  // listed; the entry stays).
  int AddLibraryPair(const CPathName* symbolLibrary, const CPathName* packageLibrary);
  // Appends "<name> [.slb]" (not opened here) and marks the design. 0.
  int AddLibrary(const char* name);
  // Removes the first entry whose name part equals name (letter case
  // ignored), marking the design when one went: 0, or -1 without entries.
  int RemoveLibrary(const char* name);
  // Removes every occurrence of each given library from its list: the
  // number of libraries given.
  int DetachLibraries(const CPathName* symbolLibrary, const CPathName* packageLibrary);
  // fileState bit 2 and the autosave switch.
  void MarkModified();

  // ---- the programmable-logic family (design_family.cpp) ----
  // Replaces the old family's libraries by the new family's (from the
  // family library table), sets FAMILY and loads the libraries again: 0 or
  // the first error.
  int SetFamily(const char* reserved, const char* family);
  // SetFamily; with save and a path, writes the changed loaded pages and
  // saves the design (flattening the pages' histories when that worked);
  // then every loaded page relinks to the new libraries and, with a view,
  // its parts answer for their implementation in it; for that a page not
  // loaded is loaded and unloaded again (without a view it is left alone:
  // reading it later takes the new libraries' symbols). The instances a
  // relink replaced by another class go to moved when given (the caller
  // frees them once nothing refers to them), else they are freed at once.
  // 0, the first error, or -1 without a family.
  int ChangeFamily(const char* reserved, const char* family, const char* view, int save,
                   CPtrDList* moved = nullptr);

  // The design's file path (empty when none).
  const CPathName& GetPath() const;
  CManagedFile* GetFile() const;
  CSchematic& Design() const { return *m_design; }
  // The design's "@libraries" entries as texts, and back.
  std::vector<std::string> LibraryNames() const;
  void StoreLibraryNames(const std::vector<std::string>& names);
  void SetServices(IDesignFileServices* services);
  IDesignFileServices* GetServices() const { return m_services; }

  // ---- what the header carries beyond the design object's fields ----
  CLocalLibraries libraries;

 private:
  // Reports code (the format fault unless told) naming the section, the
  // file (path, or the one being read) and the line; answers the format
  // fault the reader returns.
  int Fail(const char* section, const char* line, int code = DESIGN_ERR_FORMAT, const char* path = nullptr);
  // A save that cannot write what reads back: diagnostic 2801 naming the
  // index line of loc as the design's file holds it, and 2801.
  int RefuseIndex(const CPageLoc* loc);
  // Where the reader's and writer's diagnostics go: the top-level design's
  // message-viewer client (null: the reporter's own).
  CMessageViewerClient* DesignRecord() const;
  bool TopLevel() const;
  // The design keeps a cross-reference table (a top-level design does).
  bool KeepsXref() const;
  // The header with the extra targets and spool appended into out; on
  // success *headerLen is set. The entries' offsets become relative. A
  // design without pages ends with the end marker "*end".
  int WriteWhole(CManagedFile* out, CManagedFile* spool, long* headerLen, const CPtrDList* extraTargets,
                 bool asSaved);
  // The records "@targets" holds: a top-level design's as merging the
  // pending ones leaves them; a child's own, and unless asSaved its pending
  // ones.
  void HeaderTargets(CPtrDList* out, bool asSaved) const;
  void BindFile(CManagedFile* newFile);

  std::string m_readPath;  // the path diagnostics name while reading
  CSchematic* m_design = nullptr;
  CSchematic* m_ownedParent = nullptr;  // owned, with m_ownedDesign
  CSchematic* m_ownedDesign = nullptr;  // owned
  IDesignFileServices m_defaultServices;
  IDesignFileServices* m_services = &m_defaultServices;
};

// The family library table: the library names of a programmable-logic
// family, 0 or an error code. The program's table is the device families
// of the FPGA tool settings (CFpgaSettings::GetFamilyItems: 1215 "Family is
// not configured" for a family they do not name); a test may put another
// in its place (null: the program's again).
using FamilyLibraryTable = int (*)(const char* family, std::vector<std::string>* libraries);
void SetFamilyLibraryTable(FamilyLibraryTable table);
// The libraries of family through the table in use (libraries emptied
// first): 0 or the table's error.
int FamilyLibraries(const char* family, std::vector<std::string>* libraries);
// What a family change asks of each page: relink its symbols and packages
// to the libraries (relink) and let its parts answer for their
// implementation in view (when given). An instance that an instance of
// another class replaced goes to moved when given, else it is freed at
// once. 0, 2907 (symbols changed, not an error) or an error. The
// program's update is the page's own: CSchPage::RelinkSymbols, reporting
// the symbols it cannot find, then CSchPage::ResolvePartImplementations.
// A test may put a double in its place (null: the program's again).
using FamilyPageUpdate = int (*)(CSchPage* page, const char* view, int relink, CPtrDList* moved);
void SetFamilyPageUpdate(FamilyPageUpdate update);

// The reporter of the design file's diagnostics (none: nothing is
// reported). Answers the previous one.
CDiagReporter* SetDesignFileReporter(CDiagReporter* reporter);
// Reports code's text with detail: 1 when sent. client: the design's
// message-viewer client (its top-level design's), null for the reporter's.
int ReportDesignDiag(int code, const char* detail, int warning, CMessageViewerClient* client = nullptr);
// Reports a text made by the caller under code: 1 when sent.
int ReportDesignText(int code, const char* text, int warning, CMessageViewerClient* client = nullptr);
