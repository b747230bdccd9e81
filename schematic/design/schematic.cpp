// The design object: construction and destruction, the design-level
// settings, the state rules, names, attributes, translators and file
// binding.
#include "schematic/design/schematic.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/settings.h"
#include "common/textops.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/design_seams.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/target_record.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/design/xref_table.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/objects/tool_output.h"
#include "schematic/sheets/page.h"
#include "schematic/signal_integrity/sendrik_settings.h"

// Seeds of the "@setup" flags of a new design.
CBoolSetting g_connectLabels("ConnectLabels", 0, nullptr, 1);
CBoolSetting g_localLabels("Locallabels", 0, nullptr, 1);
CBoolSetting g_unconnectedPinWarnings("UnconnectedPinWarnings", 0, nullptr, 1);
CBoolSetting g_autoGenStimExtIfPorts("AutoGenStim4ExtIFPorts", 1, nullptr, 1);
CBoolSetting g_noStimExtIfPortsWarnings("NoStim4ExtIFPortsWarnings", 1, nullptr, 1);

namespace {

// Borrowed: this code never deletes the list. While it is set, new top-level designs seed their
// translators from it and not from GetToolInterfaceList().
CPtrDList* g_toolInterfaces = nullptr;
// Null until set; the destructor then skips freeing the library lists.
CSchematic::LibraryListFree g_freeLibraryLists = nullptr;
// Null until set; EditTranslators then returns without changing anything.
CSchematic::TranslatorDialog g_translatorDialog = nullptr;

// Copies at most size - 1 characters and always terminates. Null text gives an empty string, and a
// null out or a size of 0 or less is ignored, so callers may pass their own arguments on
// unchecked.
void CopyOut(const char* text, char* out, int size) {
  if (!out || size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", text ? text : "");
}

}  // namespace

// ---- attribute pairs ----

CDesignAttr::CDesignAttr(const char* n, const char* v, int flag)
    : name(StrDup(n ? n : "")), value(StrDup(v ? v : "")), flags(flag ? 1u : 0u) {}
// Both strings come from StrDup and are released with free, so whoever replaces one must allocate
// it the same way.
CDesignAttr::~CDesignAttr() {
  std::free(name);
  std::free(value);
}
// The copy is made before the old value is freed, so v may point into the current value.
void CDesignAttr::SetValue(const char* v) {
  char* copy = StrDup(v ? v : "");
  std::free(value);
  value = copy;
}

// Matches without regard to case and returns the first hit. The pair stays owned by the list.
CDesignAttr* CDesignAttrList::Find(const char* name) const {
  if (!name) return nullptr;
  for (CPtrDListNode* n = GetHead(); n; n = n->next) {
    auto* a = static_cast<CDesignAttr*>(n->data);
    if (strcasecmp(a->name, name) == 0) return a;
  }
  return nullptr;
}
// Keeps names unique: an existing pair gets the new value in place, keeping its position, its
// flags and the spelling of its name. Setting "impl" when "IMPL" exists changes that pair and adds
// none.
CDesignAttr* CDesignAttrList::Set(const char* name, const char* value) {
  if (CDesignAttr* a = Find(name)) {
    a->SetValue(value);
    return a;
  }
  auto* a = new CDesignAttr(name, value, 0);
  AddTail(a);
  return a;
}
int CDesignAttrList::Remove(const char* name) {
  CPtrDListCursor cursor{GetHead()};
  for (; cursor.node; cursor.node = cursor.node->next) {
    auto* a = static_cast<CDesignAttr*>(cursor.node->data);
    if (strcasecmp(a->name, name) == 0) {
      // The node is unlinked before its pair is deleted, and the loop is left at once, so the
      // cursor is not advanced after the removal.
      RemoveAt(cursor);
      delete a;
      return 1;
    }
  }
  return 0;
}
// The list holds plain pointers, so the pairs are deleted first and the nodes dropped afterwards.
// RemoveAll alone would leave the pairs allocated.
void CDesignAttrList::Clear() {
  for (CPtrDListNode* n = GetHead(); n; n = n->next) delete static_cast<CDesignAttr*>(n->data);
  RemoveAll();
}

// ---- program-wide tables ----

void SetDesignToolInterfaces(CPtrDList* tools) { g_toolInterfaces = tools; }
CPtrDList* GetDesignToolInterfaces() { return g_toolInterfaces; }
void CSchematic::SetLibraryListHooks(LibraryListFree freeLists) { g_freeLibraryLists = freeLists; }
void CSchematic::SetTranslatorDialog(TranslatorDialog dialog) { g_translatorDialog = dialog; }

void CollectPackageLibraries(CSchematic* design, CPackageLibraryList* out) {
  // Goes from the design up through its parents, so the nearest design's libraries come first. The
  // walk ends at a top-level design without following its parent, which may be the design itself
  // (see Top).
  for (CSchematic* d = design; d; d = d->IsTopLevel() ? nullptr : d->parent)
    if (d->packageLibraries) d->packageLibraries->AppendLibraries(out, 0);
}

// ---- construction ----

CSchematic::CSchematic(CPtrDList* sharedTargets, CSchematic* parentDesign) {
  targets = sharedTargets ? sharedTargets : new CPtrDList;
  // Remembers whether the list was made here or handed in; the destructor of a design below the
  // top deletes only a list it made.
  m_ownsTargetList = sharedTargets == nullptr;
  // Only a design without a parent gets translators. GetTranslator asks the top design, so the
  // ones below need no pairs of their own.
  if (!parentDesign) {
    // The layout categories translate through the board editor, category 2
    // through the simulator; others by their own name.
    auto seed = [this](const char* name, std::int32_t kind) {
      const char* translator = name;
      if (kind == 0 || kind == 3 || kind == 4)
        translator = "PCB";
      else if (kind == 2)
        translator = "SORVAN";
      translators.AddTail(new CDesignAttr(name, translator, 0));
    };
    if (g_toolInterfaces) {
      for (CPtrDListNode* n = g_toolInterfaces->GetHead(); n; n = n->next) {
        auto* tool = static_cast<const CToolOutput*>(n->data);
        if (tool && tool->name) seed(tool->name, tool->kind);
      }
    } else if (const CToolInterfaceList* table = GetToolInterfaceList()) {
      for (const auto& row : table->rows) seed(row->name.c_str(), row->kind);
    }
  }
  analyses = new CAnalysisSet;
  aliasTable = new CAliasTable;
  changeTime = std::time(nullptr);
  parent = parentDesign;
  // These two exist for a top-level design only and stay null in the others, so code using them
  // must test for null, as NeedsSave does.
  if (IsTopLevel()) {
    xrefTable = new CXrefTable(nullptr);
    extractionSettings = new CSendrikSettings;
  }
  // The settings are read once, here. Changing one later affects designs created afterwards, not
  // those already open.
  if (g_connectLabels.m_value) setupFlags |= SETUP_CONNECT_VIA_LABEL;
  if (g_localLabels.m_value) setupFlags |= SETUP_CONNECT_VIA_LOCAL_LABELS;
  if (g_unconnectedPinWarnings.m_value) setupFlags |= SETUP_UNCONNECTED_PINS;
  if (g_autoGenStimExtIfPorts.m_value) setupFlags |= SETUP_AUTOGEN_STIM_EXT_IF_PORTS;
  if (g_noStimExtIfPortsWarnings.m_value) setupFlags |= SETUP_NO_STIM_EXT_IF_PORT_WARNINGS;
}

CSchematic::~CSchematic() {
  if (libraryNames) {
    for (CPtrDListNode* n = libraryNames->GetHead(); n; n = n->next) std::free(n->data);
    delete libraryNames;
    libraryNames = nullptr;
  }
  // Frees the pages but keeps their index records, which go with pageIndex.Clear() near the end.
  // Pages must go before the target records they may show.
  for (CPtrDListNode* n = pageIndex.GetHead(); n; n = n->next) {
    static_cast<CPageLoc*>(n->data)->FreePage();
  }
  designAttributes.Clear();
  const bool top = IsTopLevel();
  // The pages that showed the records are gone: their shown attributes go
  // with them.
  auto drop = [](void* record) {
    auto* t = static_cast<CTarget*>(record);
    t->DropShownAttribute();
    delete t;
  };
  // A record can be in both lists. One that is also in targets is skipped here: a top design
  // deletes it in the loop below, and for a child sharing the list it is still in use there.
  for (CPtrDListNode* n = pendingTargets.GetHead(); n; n = n->next) {
    CPtrDListNode* found = nullptr;
    if (!targets || !targets->Find(n->data, found)) drop(n->data);
  }
  pendingTargets.RemoveAll();
  // A top design deletes the target records and the list, even a list that was passed to its
  // constructor. A caller that shares a list must not delete it after that.
  if (top && targets) {
    for (CPtrDListNode* n = targets->GetHead(); n; n = n->next) drop(n->data);
    delete targets;
  } else if (m_ownsTargetList) {
    delete targets;
  }
  targets = nullptr;
  if (childTargets) {
    for (CPtrDListNode* n = childTargets->GetHead(); n; n = n->next) delete static_cast<CTarget*>(n->data);
    delete childTargets;
    childTargets = nullptr;
  }
  translators.Clear();
  delete analyses;
  analyses = nullptr;
  delete aliasTable;
  aliasTable = nullptr;
  statusRecords.Clear();
  delete simOutput;
  simOutput = nullptr;
  delete xrefTable;
  xrefTable = nullptr;
  delete extractionSettings;
  extractionSettings = nullptr;
  // The autosave files last only as long as the design object: destroying it removes them from
  // disk.
  if (!autosaveName.empty()) PathDeleteFile(CPathName(autosaveName.c_str()).GetFullPath());
  if (!autosaveXrefName.empty()) PathDeleteFile(CPathName(autosaveXrefName.c_str()).GetFullPath());
  // The hook receives the design itself, so it has to run while the members are still there.
  if ((symbolLibraries || packageLibraries) && g_freeLibraryLists) g_freeLibraryLists(this);
  FreeMessageClient();
  // The netlist collector stays bound to the design of the last run; it
  // must not point at a design that is gone.
  if (NetlistMessages().schematic == this) NetlistMessages().Clear();
  delete biasCache;
  biasCache = nullptr;
  pageIndex.Clear();
  delete file;
  file = nullptr;
}

// A design is the top when its parent is null or itself. Testing only for null would loop forever
// on the second kind.
CSchematic* CSchematic::Top() {
  CSchematic* s = this;
  while (s->parent && s->parent != s) s = s->parent;
  return s;
}
const CSchematic* CSchematic::Top() const { return const_cast<CSchematic*>(this)->Top(); }

// Returns the current number and then advances it. With nextObjectId at 7, PeekNextObjectId gives
// 7, this call gives 7, and the next peek gives 8.
unsigned long CSchematic::NextObjectId() { return nextObjectId++; }
unsigned long CSchematic::PeekNextObjectId() const { return nextObjectId; }

// ---- state ----

void CSchematic::MarkNeedsSave() {
  // Sets the flags of this design alone, not of the top, and leaves the netlist state as it is.
  fileState |= DESIGN_FILE_MODIFIED;
  autosaveDirty = 1;
}

// Records a change in the top design. An unforced call on the top design itself marks only the
// simulation and the autosave; a forced call, or one from a design below, also makes the netlist
// stale. The file's modified flag is not set here.
void CSchematic::SetModified(int force) {
  CSchematic* top = Top();
  // SIM_NONE is kept, since only an existing simulation state can become stale.
  if (top->simState != SIM_NONE) top->simState = SIM_STALE;
  if (force || !IsTopLevel()) {
    top->netlistStale = 1;
    top->changeTime = std::time(nullptr);
  }
  top->autosaveDirty = 1;
}

// Unlike SetModified, this makes the netlist stale in every case and marks the top design's file
// as modified, but leaves simState alone.
std::time_t CSchematic::Touch() {
  CSchematic* top = Top();
  top->netlistStale = 1;
  top->changeTime = std::time(nullptr);
  top->MarkNeedsSave();
  return top->changeTime;
}

// Acts on this design and not on the top. Clearing the flag keeps the last change time.
void CSchematic::SetChanged(int value) {
  netlistStale = value;
  if (value) changeTime = std::time(nullptr);
}

int CSchematic::GetModState(CDesignModState* out) const {
  out->netlistStale = netlistStale;
  out->changeTime = changeTime;
  out->fileState = fileState;
  out->autosaveDirty = autosaveDirty;
  return 0;
}

// Writes back the four fields GetModState read, without renewing the time, so a caller can undo
// the marks an operation left. simState is not part of the saved state.
int CSchematic::SetModState(const CDesignModState& state) {
  netlistStale = state.netlistStale;
  changeTime = state.changeTime;
  fileState = state.fileState;
  autosaveDirty = state.autosaveDirty;
  return 0;
}

bool CSchematic::HasModifiedPage() const {
  for (CPtrDListNode* n = pageIndex.GetHead(); n; n = n->next) {
    // The page pointer is null for a page that is not loaded; such a page has no edits to count.
    CSchPage* page = static_cast<CPageLoc*>(n->data)->page;
    if (page && page->IsModified()) return true;
  }
  return false;
}

// A modified loaded page counts too: otherwise a design whose only change
// is a page edit could be closed without the question.
bool CSchematic::NeedsSave() const {
  if (fileState & DESIGN_FILE_MODIFIED) return true;
  if (analyses && analyses->IsChanged()) return true;
  if (extractionSettings && extractionSettings->IsChanged()) return true;
  return HasModifiedPage();
}

// The simulation state is kept in the top design, so any design of the hierarchy gives the same
// answer.
int CSchematic::GetStatusValue() const { return Top()->simState; }

// The design file is the one thing here that can be read-only: the editor
// keeps no lock of its own on a design and no check-in state, and a file
// another program holds is refused when the design is opened (the
// registry's RequestFile), so an open design is never locked that way.
// The attribute is asked each time, so that a file made read-only (or
// writable) while the design is open counts from the next command on.
int CSchematic::IsReadOnly() const {
  const CPathName& path = GetPathName();
  // A design not yet bound to a file is writable.
  if (path.IsEmpty()) return 0;
  return PathIsReadOnly(path.GetFullPath().c_str()) > 0 ? 1 : 0;
}

// ---- names ----

const CPathName& CSchematic::GetPathName() const {
  // Lets the method return a reference even when no file is bound; callers test it with IsEmpty().
  static const CPathName none;
  return file ? file->m_path : none;
}

// Returns null and leaves out untouched when there is no bound file or no buffer. A result longer
// than the buffer is cut.
char* CSchematic::MakePath(const char* extension, char* out, int size) const {
  if (!file || file->m_path.IsEmpty() || !out || size <= 0) return nullptr;
  CString path = file->m_path.GetFullPath();
  PathChangeExt(path, extension ? extension : "");
  CopyOut(path.c_str(), out, size);
  return out;
}

char* CSchematic::GetSubcircuitPath(char* out, int size) const {
  // Other than MakePath, a failure here also empties out.
  if (!MakePath(".sub", out, size)) {
    CopyOut("", out, size);
    return nullptr;
  }
  return out;
}

// Built from the top design's file, so all designs of a hierarchy share one .out path.
char* CSchematic::GetOutputPath(char* out, int size) { return Top()->MakePath(".out", out, size); }

void MakeInterfaceFilePath(CPathName* out, const char* designPath, const CToolOutput* tool,
                           CSchematic* reference) {
  *out = "";
  if (!designPath || !*designPath || !tool) return;
  CString folder;
  // Kind 5 goes into a folder named after the reference design; other kinds go beside the design.
  // For C:\w\amp.sch with reference C:\w\top.sch and EXT "net", kind 5 gives C:\w\top\amp.net and
  // kind 3 gives C:\w\amp.net. Kind 5 without a named reference leaves out empty.
  if (tool->kind == 5) {
    if (!reference || reference->GetPathName().IsEmpty()) return;
    folder = PathRemoveExt(reference->GetPathName().GetFullPath());
  } else {
    folder = PathGetDriveDir(designPath);
    // The drive and directory end with their separator already.
    if (folder.GetLength() > 0 && folder[folder.GetLength() - 1] == '\\')
      folder = folder.Left(folder.GetLength() - 1);
  }
  CString name = folder;
  name += "\\";
  name += PathGetBaseName(designPath);
  const char* ext = tool->EXT ? tool->EXT : "";
  // EXT may be given with or without its dot, and an empty one adds no dot.
  if (*ext && *ext != '.') name += ".";
  name += ext;
  *out = CPathName(name.c_str(), nullptr);
}

CPathName ToolOutputFileName(const CPathName& file, const CToolOutput* tool, CSchematic* top) {
  CPathName out;
  MakeInterfaceFilePath(&out, file.GetFullPath().c_str(), tool, top);
  return out;
}

void CSchematic::GetInterfaceFilePath(CPathName* out, const CToolOutput* tool, CSchematic* reference) {
  *out = "";
  if (!tool) return;
  // Without a reference the parent serves, or the design itself when it has none. For kind 5 this
  // decides the folder.
  if (!reference) reference = parent ? parent : this;
  MakeInterfaceFilePath(out, GetPathName().GetFullPath().c_str(), tool, reference);
}

void CSchematic::GetTitleText(char* out, int size) {
  // Without an instance path there is no title. Otherwise the quoted base name and a semicolon
  // follow it: HB1 with amp.sch gives HB1"amp";
  if (instancePath.empty()) {
    CopyOut("", out, size);
    return;
  }
  std::string text = instancePath;
  text += "\"";
  text += PathGetBaseName(GetPathName().GetFullPath()).c_str();
  text += "\";";
  CopyOut(text.c_str(), out, size);
}

void CSchematic::GetHierDescription(char* out, int size) {
  CopyOut("", out, size);
  // The text is emptied first, so a top-level design yields an empty description.
  if (IsTopLevel() || !out || size <= 0) return;
  char title[1024] = {};
  GetTitleText(title, sizeof title);
  CString path;
  hierPath.Format(&path);
  // Joins the quoted full path, the title and the hierarchy path with spaces, such as
  // "C:\w\amp.sch" HB1"amp"; and then the path.
  std::string text = "\"";
  text += GetPathName().GetFullPath().c_str();
  text += "\" ";
  text += title;
  text += " ";
  text += path.c_str();
  CopyOut(text.c_str(), out, size);
}

void CSchematic::SetHierPosition(const CHierPath* path, const char* instanceText) {
  // A null argument leaves its part unchanged, and the test keeps hierPath from being copied onto
  // itself.
  if (path && path != &hierPath) hierPath.CopyFrom(path);
  if (instanceText) instancePath = instanceText;
}

char* CSchematic::MakeName(const char* pattern, char* out, int size) {
  return nameCounters.MakeName(pattern, out, size);
}

// ---- attributes ----

const char* CSchematic::GetAttrValue(const char* name) {
  CDesignAttr* a = designAttributes.Find(name);
  // The pointer belongs to the pair and ends when that attribute is next set or removed, so copy
  // the text to keep it.
  return a ? a->value : nullptr;
}

int CSchematic::FindRootAttr(const char* name, char* out, int size) {
  CopyOut("", out, size);
  const char* value = Top()->GetAttrValue(name);
  // An attribute that exists with an empty value still returns 1, so the return code and not the
  // text tells whether it was found.
  if (!value) return 0;
  CopyOut(value, out, size);
  return 1;
}

const char* CSchematic::GetImplName() {
  const char* value = GetAttrValue("IMPL");
  // A missing IMPL and an empty one are both reported as null.
  return value && *value ? value : nullptr;
}

bool CSchematic::HasValidImpl() {
  const char* impl = GetImplName();
  if (!impl) return false;
  // A value such as XC4000 matches the first pattern; the other two have no wildcard and match the
  // whole name only.
  return WildcardMatch("XC*", impl) || WildcardMatch("XBLOX", impl) || WildcardMatch("XILINX", impl);
}

void CSchematic::SetImpl(const char* value) {
  if (value)
    designAttributes.Set("IMPL", value);
  else
    designAttributes.Remove("IMPL");
  // Has to follow the change above, because it reads the new IMPL value to choose the separator.
  UpdateImplSeparator();
  MarkNeedsSave();
}

void CSchematic::UpdateImplSeparator() {
  if (hierPath.GetLevelCount() == 0) return;
  auto* first = const_cast<CHierLevel*>(hierPath.GetLevel(0));
  // Only the first level is changed: '/' when IMPL is, say, XC4000, and '.' when it is missing or
  // matches none of the patterns.
  first->separator = HasValidImpl() ? '/' : '.';
}

char* CSchematic::GetTranslator(const char* interfaceName, char* buffer, int size) {
  if (!interfaceName || !buffer || size <= 0) return nullptr;
  CDesignAttr* a = Top()->translators.Find(interfaceName);
  // For an unknown interface the buffer is left as it was, so the caller must check for null.
  if (!a) return nullptr;
  CopyOut(a->value, buffer, size);
  return buffer;
}

int CSchematic::EditTranslators() {
  // The dialog works on copies, so cancelling it leaves the design's own pairs untouched.
  CDesignAttrList edited;
  for (CPtrDListNode* n = translators.GetHead(); n; n = n->next) {
    auto* pair = static_cast<CDesignAttr*>(n->data);
    edited.AddTail(new CDesignAttr(pair->name, pair->value, static_cast<int>(pair->flags & 1)));
  }
  // Only a result of 1 accepts the edit; the method returns 0 either way.
  if (!g_translatorDialog || g_translatorDialog(&edited) != 1) return 0;
  translators.Clear();
  // Moves the pointers and copies nothing. RemoveAll below must not become Clear, which would
  // delete the pairs just handed over.
  for (CPtrDListNode* n = edited.GetHead(); n; n = n->next) translators.AddTail(n->data);
  edited.RemoveAll();  // the pairs now belong to translators
  CSchematic* top = Top();
  if (top->simState != SIM_NONE) top->simState = SIM_STALE;
  top->netlistStale = 1;
  top->changeTime = std::time(nullptr);
  top->autosaveDirty = 1;
  MarkNeedsSave();
  return 0;
}

// ---- file binding ----

int CSchematic::BindFile(const char* path, const char* mode) {
  // Every failure of this method returns 2808; 0 means the file is bound in the wanted mode.
  if (!path || !*path) return 2808;
  CPathName wanted(path);
  if (!file || PathCompare(file->m_path.GetFullPath(), wanted.GetFullPath()) != 0) {
    // The new file is opened before the old one is given up, so a failed open leaves the design
    // bound to its previous file.
    auto* opened = new CManagedFile(wanted, mode ? mode : "r");
    if (opened->m_state == MF_STATE_FAILED || !opened->m_stream) {
      opened->Close();
      delete opened;
      return 2808;
    }
    // Must be read before file is replaced; it tells the viewer whether this is a rename or a
    // first name.
    const bool hadName = file != nullptr;
    delete file;
    file = opened;
    TellViewerOfFile(file->m_path.GetFullPath(), hadName);
    return 0;
  }
  // The same path is not reopened; only a different mode is applied. The comparison ignores case
  // and is limited to what m_mode can hold. A null mode keeps the current one.
  if (mode && strncasecmp(file->m_mode, mode, sizeof file->m_mode - 1) != 0) {
    if (file->ChangeMode(mode) != 0) return 2808;
  }
  return 0;
}

void CSchematic::TellViewerOfFile(const char* path, bool hadName) {
  // Only a top-level design has a message client, so a design below has nothing to announce.
  if (!IsTopLevel()) return;
  // The viewer is told the new name; the client sends the old one.
  if (diagRecord)
    diagRecord->ChangeDesign(path, hadName ? TRUE : FALSE);
  else
    OpenMessageClient(path);
}

int CSchematic::OpenMessageClient(const char* designPath) {
  // A second call does nothing while a client exists; NameMessageClient has to free it first to
  // get one with a new name.
  if (!IsTopLevel() || diagRecord) return 0;
  // The client announces the design to the viewer, which it starts through
  // the hub when none runs yet. A program that is not registered with the
  // hub (a batch run) has no way to any viewer: a client would only answer
  // each record with the box that the viewer cannot be reached, so, as the
  // program's own client, the design goes without one.
  char name[64] = "";
  // Passed by address and tested again after the call: a length of 0 or less counts as not
  // registered.
  int size = static_cast<int>(sizeof name) - 1;
  if (IpcOwnId() <= 0 || !IpcGetProgramName(static_cast<DWORD>(IpcOwnId()), name, &size) || size <= 0) return 0;
  diagRecord = new CMessageViewerClient(GetMessageClientAppName(), GetMessageClientHelpFile(), designPath);
  return 0;
}

void CSchematic::FreeMessageClient() {
  if (!diagRecord) return;
  // The reporter must not keep sending through a freed client.
  CMessageViewerClient* current = SchDiagReporter().SetViewerClient(nullptr);
  // The reporter may be using another design's client; that one is put back, and only this
  // design's own is dropped before it is deleted.
  if (current != diagRecord) SchDiagReporter().SetViewerClient(current);
  delete diagRecord;
  diagRecord = nullptr;
}

int CSchematic::NameMessageClient(const char* name) {
  if (!IsTopLevel()) return 0;
  FreeMessageClient();
  return OpenMessageClient(name);
}
