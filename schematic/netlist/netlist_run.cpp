// The netlist run: one driver for every netlist (simulation, signal
// integrity, layout and interchange, FPGA blocks, the electrical rule check,
// the packaging pass). It resets the run state, lets the builder collect the
// hierarchy, joins and names the nets, hands the records to the target's
// writer and tells the user how the run ended. The design's entry points
// around it keep the status record of the last run.
#include "schematic/netlist/netlist_run.h"

#include <strings.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/abortdlg.h"
#include "common/appenv.h"
#include "common/containers.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/namespace.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/netlist/netlist_writer.h"
#include "schematic/netlist/pin_checks.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/netlist/xnf_netlist_writer.h"
#include "common/fsquery.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/hierarchy_tree.h"
#include "schematic/objects/tool_output.h"

namespace {

// Outcome codes and texts.
constexpr int kErcErrors = 2402;         // "ERC:"
constexpr int kAborted = 2431;           // "Netlisting aborted."
constexpr int kWarningsOnly = 2453;      // "ERC Warning:"
constexpr int kWarningsOccurred = 29456;
constexpr int kErrorsNoNetlist = 29457;
constexpr int kCreatingNetlist = 29463;  // "Creating %s netlist..."
constexpr int kCompleted = 29465;
constexpr int kNoSubschematic = 2500;    // "Cannot find subschematic"
constexpr int kNoDirectory = 2510;       // "Can't create directory "
constexpr int kChecking = 29459;         // "Netlisting:\nChecking %s"
// Progress lines.
constexpr int kCollectingParts = 29421;
constexpr int kNetlisting = 29422;
constexpr int kPackaging = 29423;
constexpr int kWritingNetlist = 29424;

constexpr int kViewNameRoom = 100;  // the target's view name, terminator included
constexpr unsigned kNameSetBits = 16384;
constexpr unsigned kNameSetBlock = 1024;

// The patterns are in printf form: number 7 gives "$N_0007", and numbers above 9999 simply grow
// longer.
CStringSetting g_netTemplate("nltemplate", "$N_%04ld", nullptr, 1);
CStringSetting g_layoutNetTemplate("pcbtemplate", "NN_%04ld", nullptr, 1);
CStringSetting g_logicNetTemplate("nlpltemplate", "NPL_%04ld", nullptr, 1);

// Borrowed: whoever installs a dialog keeps it alive until it installs another or null.
CAbortDlg* g_installedProgress = nullptr;

CAbortDlg* Progress() {
  if (g_installedProgress) return g_installedProgress;
  // Made once and never destroyed: the dialog's state is the process's,
  // and a destructor at exit could run after that state is gone.
  static CAbortDlg* const own = new CAbortDlg(nullptr, nullptr);
  return own;
}

std::string Text(int id) {
  char text[512] = "";
  AppLoadText(static_cast<UINT>(id), text, sizeof text);
  return text;
}

void Merge(int* current, int step) { *current = MergeNetlistResult(*current, step); }

bool IsLayoutKind(int kind) { return kind == 3 || kind == 4; }

}  // namespace

// The first real error stays, a warning result gives way to an error, and an abort overrides
// everything. So 0 with 2453 gives 2453, 2453 with 2402 gives 2402, 2402 with 2453 stays 2402, and
// 2402 with 2431 gives 2431. A step of 0 changes nothing.
int MergeNetlistResult(int current, int step) {
  return step == kAborted || (step != 0 && (current == 0 || current == kWarningsOnly)) ? step : current;
}

void SetNetlistProgressDialog(CAbortDlg* dialog) { g_installedProgress = dialog; }

// Null while no progress window is open, so callers must test it.
CAbortDlg* NetlistProgress() { return CAbortDlg::GetWindow() ? Progress() : nullptr; }

// The letter is the key under which the status record is kept. Kinds 2, 3 and 5 share 'i' and are
// told apart by the target's name; a null target gives 'u', as do the remaining kinds.
char NetlistStatusLetter(const CToolOutput* target) {
  switch (target ? target->kind : -1) {
    case 0: return 'p';
    case 1: return 'n';
    case 2: case 3: case 5: return 'i';
    default: return 'u';
  }
}

// Kinds 0 and 1 have one record per design whatever the target is called; the other kinds have one
// per target name.
bool NetlistStatusNamed(const CToolOutput* target) { return target && target->kind != 0 && target->kind != 1; }

// The steps depend on their order: the builder fills parts, ports and nets, the joins and names
// work on those, and a writer runs last and only on a result without errors. partList, when given,
// receives the parts and outlives the run; ports and nets do not.
int NetlistSchematic(const CToolOutput* target, CSchematic* schematic, bool write, bool asSubcircuit,
                     bool expandHierarchy, CNetlistPartList* partList, int collectMode, int* changedIndicator,
                     std::time_t timeStamp, CDesignUnitRequestList* fpgaRequests, bool reportOutcome,
                     CSchematic* parentSchematic, const CHierPath* hierPath) {
  if (!target || !schematic) return 1;
  const int kind = target->kind;

  // 1. The run state starts afresh.
  CNetlistRunState& state = NetlistRunState();
  state.Reset();
  CNetlistPartList localParts;
  // Without a caller's list the parts live in localParts and are gone when the run returns.
  CNetlistPartList* parts = partList ? partList : &localParts;

  // 2. Progress.
  CAbortDlg* progress = Progress();
  const std::string progressText = Text(kind == 0 ? kCollectingParts : kNetlisting);
  // A nested run, such as one block of NetlistFpgaBlocks, finds the window already open: it
  // changes the text and leaves the closing to the run that opened it.
  const bool openedProgress = CAbortDlg::GetWindow() == nullptr;
  if (openedProgress) progress->Open(progressText.c_str(), -1, 0);
  else progress->SetMessage(progressText.c_str());

  // 3, 4, 6. Diagnostics and the design name.
  CNetlistMessages& messages = NetlistMessages();
  // When reportOutcome is false the messages are left alone, so that the block loop gathers the
  // messages of all its blocks and reports once at the end.
  if (reportOutcome) messages.Clear();
  const std::string path = schematic->GetPathName().GetFullPath().c_str();
  const std::string designName = path.empty() ? "<new>" : path;
  // The current directory belongs to the whole process, and this function does not set it back. A
  // design without a file name leaves it as it is.
  if (!path.empty()) SetCurrentDirectory(PathGetDriveDir(path.c_str()).c_str());
  if (reportOutcome) {
    messages.Bind(schematic);
    messages.designName = designName;
  }

  // 7, 8. Net-name pattern and view name.
  const char* pattern = IsLayoutKind(kind) ? g_layoutNetTemplate.m_value : g_netTemplate.m_value;
  char viewName[kViewNameRoom] = "";
  // An empty view name selects the default view; it applies when the target has no name or the
  // root has no attribute of that name.
  if (!target->name || !schematic->FindRootAttr(target->name, viewName, sizeof viewName)) viewName[0] = '\0';

  // 9, 10. The path, the builder and its name sets.
  CHierPath topPath;
  if (!hierPath) hierPath = &topPath;
  state.fixupPins.clear();
  CNetlistPortList ports;
  CNetlistNetList nets;
  CZovadMarkerList markers;
  int opRequest = 0;
  CNameSet userNames(kNameSetBlock, kNameSetBits), generatedNames(kNameSetBlock, kNameSetBits),
      reportedNames(kNameSetBlock, kNameSetBits), stringPool(kNameSetBlock, kNameSetBits);
  std::vector<std::string> boardLibraries;
  CNetlistBuilder builder;
  // The builder gets pointers to this function's locals, so it fills the containers in place and
  // must not be used beyond this call.
  builder.kind = kind;
  builder.portList = &ports;
  builder.netList = &nets;
  builder.markerList = &markers;
  builder.opRequest = &opRequest;
  builder.userNames = &userNames;
  builder.generatedNames = &generatedNames;
  builder.reportedNames = &reportedNames;
  builder.stringPool = &stringPool;
  builder.viewName = viewName;
  builder.collectMode = collectMode;
  if (target->name && strcasecmp(target->name, "trazelon") == 0) builder.libraryList = &boardLibraries;
  builder.progress = progress;
  // Tells the builder that no netlist will be written, as in the electrical rule check.
  builder.checkOnly = !write;

  // 11. The build.
  int result = 0;
  // With a caller's list the builder adds to it directly.
  Merge(&result, builder.Build(schematic, expandHierarchy, asSubcircuit, hierPath, nullptr, parts));

  // 12. The shared checks and the net names.
  ReleaseKeptChildren();
  // These steps run even when the build has failed, so one run can report more of the problems;
  // Merge keeps the earlier error as the result.
  Merge(&result, JoinPinReferences(parts, &ports));
  Merge(&result, MarkNets(parts, &ports));
  const CNodeNameSets sets{&userNames, &generatedNames, &reportedNames};
  Merge(&result, AssignNodeNames(&nets, pattern, g_logicNetTemplate.m_value, sets));
  // An abort here also keeps the writer from starting, since 2431 is neither 0 nor 2453.
  if (progress->PumpMessages() == CAbortDlg::kUserStopped) Merge(&result, kAborted);

  // 13. The writer.
  if (write && (result == 0 || result == kWarningsOnly)) {
    progress->SetMessage(Text(kind == 0 ? kPackaging : kWritingNetlist).c_str());
    // A packaging run writes no file: its product is the part list, completed here with the shared
    // pins of the primitives.
    if (kind == 0) {
      for (auto& part : *parts)
        if (part->flags & CNetlistPart::kPrimitive) Merge(&result, part->AddSharedPins());
    } else if (kind == 1 || kind == 2) {
      // The flag made from opRequest and the fixupPins reach the writer from the build, which is
      // why neither may be reset between the two.
      CSimNetlistWriter writer(target, nullptr);
      Merge(&result, writer.Write(schematic, asSubcircuit, parts, &ports, &nets, &markers, opRequest != 0,
                                  &state.fixupPins, changedIndicator, fpgaRequests));
    }
    // An FPGA block's XNF file (kind 5): the block loop hands over each
    // schematic of an FPGA design with the design's top as the parent; the
    // file goes into the folder named after that top.
    if (kind == 5) {
      CXnfNetlistWriter writer(target, parentSchematic ? parentSchematic : schematic);
      CString pathText;
      hierPath->Format(&pathText);
      // The block's path in the whole design goes to the writer as text, next to the top that
      // decides the folder.
      writer.pathText = static_cast<const char*>(pathText);
      Merge(&result, writer.Write(schematic, parts, &ports, &nets));
    }
    // The layout and interchange writers (kinds 3 and 4), chosen by the
    // target's name; a name no writer has writes nothing. A layout run also
    // brings the cross reference up to date.
    if (IsLayoutKind(kind)) {
      // The factory answers null for a name it does not know, and the result is then left as it
      // was.
      if (auto writer = MakeLayoutNetlistWriter(target, designName.c_str(), &boardLibraries))
        Merge(&result, writer->Write(schematic, parts, &ports, &nets, &userNames, &generatedNames, &reportedNames,
                                     timeStamp));
    }
    if (kind == 3) {
      const int written = WriteCrossReference(*parts, schematic);
      if (result == 0) result = written;
    }
    // Picks up a stop the user asked for while a writer was running.
    if (CAbortDlg::GetStopState() == CAbortDlg::kUserStopped) Merge(&result, kAborted);
  }

  // 14. Progress closes when this run opened it.
  if (openedProgress) progress->Close();

  // 15. The outcome.
  if (reportOutcome) {
    ReportNetlistOutcome(result, schematic);
    // A run that ended with 0 but left warnings in the messages answers 2453. This comes after the
    // report, which treats 0 with warnings and 2453 alike.
    if (result == 0 && messages.warnings) result = kWarningsOnly;
  }

  // The run's nets go when it returns: the parts the caller keeps stop
  // naming their connections, which would be read after they are freed.
  if (partList) {
    // The addresses of all connections that die with nets are collected first, then each pin's
    // pointer is looked up by value, without being followed. Pins whose connection is not in the
    // set keep it.
    std::unordered_set<const CNetlistConnection*> going;
    for (const auto& net : nets.nets)
      for (const auto& link : net->pinLinks) going.insert(link.get());
    for (auto& part : *partList)
      for (auto& group : part->pinGroups)
        for (auto& member : group->members)
          if (going.count(member->connection)) member->connection = nullptr;
  }
  return result;
}

// Writes one closing line to the messages. Warnings and errors also bring up a message box;
// success and an abort, which the user already knows about, do not.
void ReportNetlistOutcome(int result, CSchematic* schematic) {
  CNetlistMessages& messages = NetlistMessages();
  if (schematic && messages.schematic != schematic) messages.schematic = schematic;
  if (result == 0 && !messages.warnings) {
    messages.Info(kCompleted, nullptr);
  } else if (result == 0 || result == kWarningsOnly) {
    messages.Info(kWarningsOccurred, nullptr);
    MsgBoxWarningId(kWarningsOnly, Text(kWarningsOccurred).c_str());
  } else if (result == kAborted) {
    messages.Info(kAborted, nullptr);
  } else {
    messages.Info(kErrorsNoNetlist, nullptr);
    MsgBoxWarningId(kErcErrors, Text(kErrorsNoNetlist).c_str());
  }
}

CNetlistBlockList::CNetlistBlockList() = default;

CNetlistBlockList::~CNetlistBlockList() { Clear(); }

// Collects the design's FPGA implementations, opens each FPGA schematic once and adds a block for
// every schematic in its tree. Answers 0 or 1; on 1 the list is empty again and everything opened
// so far has been released.
int CNetlistBlockList::Build(CSchematic* design, const CToolOutput* forTarget) {
  Clear();
  target = forTarget;
  if (!design || !target) return 1;
  CPtrDList found;
  const int collected = design->CollectImplementations(&found, 0);
  const std::string designFile = static_cast<const char*>(design->GetPathName().GetFullPath());
  int result = collected != 0 ? 1 : 0;
  for (CPtrDListNode* n = collected == 0 ? found.GetHead() : nullptr; n && result == 0; n = n->next) {
    auto* entry = static_cast<CImplementationEntry*>(n->data);
    const std::string file = static_cast<const char*>(entry->file.GetFullPath());
    if (!IsXilinxName(entry->name.c_str()) || !IsSchematicFileName(file.c_str())) continue;
    bool known = false;
    // Blocks are compared by their top file, so a second instance of the same FPGA schematic adds
    // nothing.
    for (const Block& block : blocks) known = known || PathCompare(block.topFile.c_str(), file.c_str()) == 0;
    if (known) continue;
    CSchematic* top = nullptr;
    if (PathCompare(file.c_str(), designFile.c_str()) == 0) {
      top = design;
      // The design itself can be an FPGA top. It is already open, so it gets one more reference,
      // which balances the Release that Clear makes for every entry of m_tops.
      GetSchematicList()->AddRef(design);
    } else if (GetSchematicList()->Open(file.c_str(), design, entry->occurrence.c_str(), &entry->path, &top, 1) != 0) {
      // A failed Open may still have handed out a schematic; its reference is given back before
      // top is cleared.
      if (top) GetSchematicList()->Release(&top, 0);
      top = nullptr;
    }
    if (!top) {
      // The loop reports the failure when it comes to the block.
      Block& block = blocks.emplace_back();
      // This block has neither top nor node. The missing node is what Load and Prepare recognise
      // it by.
      block.file = entry->file;
      block.occurrence = entry->occurrence;
      block.path.CopyFrom(&entry->path);
      block.topFile = file;
      continue;
    }
    m_tops.push_back(top);
    int err = 0;
    // Blocks keep raw pointers to this tree's nodes, so the tree has to live as long as they do.
    auto tree = std::make_unique<CHierTree>(top, &err, target, 1);
    // A missing schematic below is reported when its block is prepared;
    // a schematic below itself ends the list.
    if (err == static_cast<int>(HIER_REFERS_TO_PARENT)) result = 1;
    for (CPtrDListNode* t = tree->GetNodes().GetHead(); t; t = t->next) {
      auto* node = static_cast<CHierNode*>(t->data);
      if (!IsSchematicFileName(node->m_file.GetFullPath())) continue;
      Block& block = blocks.emplace_back();
      block.file = node->m_file;
      block.occurrence = node->m_text ? node->m_text : "";
      // The head node is the FPGA top itself and takes the path of its place in the whole design;
      // the nodes below it take the path held in the tree.
      block.path.CopyFrom(t == tree->GetNodes().GetHead() ? &entry->path : &node->m_path);
      block.top = top;
      block.topFile = file;
      block.node = node;
    }
    // Moving the unique_ptr does not move the tree, so the node pointers stored above stay valid.
    m_trees.push_back(std::move(tree));
  }
  // Freed on both outcomes, and only after the loop, which reads the entries' files and paths.
  CImplementationEntry::FreeList(&found);
  if (result != 0) {
    Clear();
    return result;
  }
  // Set last, so a list whose build failed never counts as built.
  built = true;
  return 0;
}

// Taken down from the users to the used: blocks point into the trees, and the trees were made from
// the top schematics, so those are released last.
void CNetlistBlockList::Clear() {
  blocks.clear();
  m_trees.clear();
  for (CSchematic*& top : m_tops) GetSchematicList()->Release(&top, 0);
  m_tops.clear();
  built = false;
}

std::string CNetlistBlockList::NetlistPath(const Block& block) const {
  return XnfFilePath(static_cast<const char*>(block.file.GetFullPath()), block.topFile,
                     target && target->EXT ? target->EXT : "");
}

// A missing netlist is out of date. Otherwise the schematic must be strictly newer: times 100 and
// 100 count as current, 100 and 101 as out of date. A schematic that is not on disk does not make
// its existing netlist out of date.
bool CNetlistBlockList::IsOutOfDate(const Block& block) const {
  const std::string netlist = NetlistPath(block);
  if (!PathIsFile(netlist.c_str())) return true;
  const char* file = block.file.GetFullPath();
  return PathIsFile(file) && PathGetFileTime(netlist.c_str(), 1) < PathGetFileTime(file, 1);
}

int CNetlistBlockList::CountOutOfDate() const {
  int count = 0;
  for (const Block& block : blocks) count += IsOutOfDate(block) ? 1 : 0;
  return count;
}

// On 0, *out holds a reference that Unload gives back. Unload should follow on failure too, as it
// also lets go of the node.
int CNetlistBlockList::Load(Block& block, CSchematic** out) {
  *out = nullptr;
  if (!block.node) {
    // The FPGA design's top could not be opened when the list was built.
    CSchematic* opened = nullptr;
    const int code =
        GetSchematicList()->Open(block.file.GetFullPath(), nullptr, block.occurrence.c_str(), &block.path, &opened, 1);
    // The second attempt serves to get the error code for the report. Even if it succeeds the
    // schematic is released and 2500 is answered, because there is no tree to work from.
    if (opened) GetSchematicList()->Release(&opened, 0);
    return code != 0 ? code : kNoSubschematic;
  }
  if (block.node->GetTop() == block.node) {
    // The FPGA top is already open, held by m_tops, so it needs just a reference for the caller;
    // the nodes below are loaded on demand.
    GetSchematicList()->AddRef(block.top);
    *out = block.top;
    return 0;
  }
  const int code = block.node->Load();
  if (code == 0) {
    *out = block.node->GetSchematic();
    // The reference is the caller's own, separate from the node's hold on its schematic.
    GetSchematicList()->AddRef(*out);
  }
  return code;
}

void CNetlistBlockList::Unload(Block& block, CSchematic** schematic) {
  // The caller's reference goes first, then the node's hold. The top node is left out because Load
  // never loaded it.
  if (*schematic) GetSchematicList()->Release(schematic, 0);
  *schematic = nullptr;
  if (block.node && block.node->GetTop() != block.node) block.node->LetGo();
}

// Checks that the schematic files directly below the block exist. It goes through all the children
// and reports each missing one, so the user sees them together; children that are not schematic
// files are ignored.
int CNetlistBlockList::Prepare(const Block& block) {
  if (!block.node) return kNoSubschematic;
  int result = 0;
  for (CPtrDListNode* n = block.node->m_children.GetHead(); n; n = n->next) {
    const auto* child = static_cast<const CHierNode*>(n->data);
    const char* file = child->m_file.GetFullPath();
    if (!IsSchematicFileName(file) || PathIsFile(file)) continue;
    NetlistMessages().Report(kNoSubschematic, (Text(kNoSubschematic) + " " + file).c_str(), -1, -1, -1, nullptr,
                             nullptr, 0);
    result = kNoSubschematic;
  }
  return result;
}

// Netlists block by block. An error in one block does not stop the others; the first error is kept
// as the result. An abort ends the loop.
int NetlistFpgaBlocks(const CToolOutput* target, CSchematic* schematic, std::time_t timeStamp, bool forceAll,
                      CNetlistBlockList* blockList) {
  if (!target || !schematic) return 1;
  CNetlistMessages& messages = NetlistMessages();
  messages.Clear();
  messages.Bind(schematic);
  const std::string path = schematic->GetPathName().GetFullPath().c_str();
  messages.designName = path.empty() ? "???" : path;

  // The blocks: the caller's list, else one built here.
  CNetlistBlockList own;
  // The caller's list is used as it is when valid; otherwise a list is built that lasts for this
  // call.
  CNetlistBlockList* list = blockList && blockList->IsValid() ? blockList : &own;
  if (list == &own && own.Build(schematic, target) != 0) return 1;
  // A list kept by the caller may carry marks from an earlier run, which would make the loop skip
  // those blocks.
  for (auto& block : list->blocks) block.done = false;

  // Every FPGA design's folder exists before any block is netlisted.
  for (const auto& block : list->blocks) {
    const std::string folder = XnfFolder(block.topFile);
    if (PathIsDirectory(folder.c_str()) || PathMakeDir(folder.c_str()) == 0) continue;
    messages.Report(kNoDirectory, (Text(kNoDirectory) + folder).c_str(), -1, -1, -1, nullptr, nullptr, 0);
    return kNoDirectory;
  }

  CAbortDlg* progress = Progress();
  const bool openedProgress = CAbortDlg::GetWindow() == nullptr;
  if (openedProgress) progress->Open(Text(kNetlisting).c_str(), -1, 0);
  else progress->SetMessage(Text(kNetlisting).c_str());
  int result = 0;
  for (auto& block : list->blocks) {
    const char* file = block.file.GetFullPath();
    if (!IsSchematicFileName(file) || block.done) continue;
    progress->SetMessage(NetlistText(kChecking, {static_cast<const char*>(PathGetFileName(file))}).c_str());
    CSchematic* loaded = nullptr;
    int code = list->Load(block, &loaded);
    // A code of 0 without a schematic still counts as a failure and becomes 1 in the result.
    if (code != 0 || !loaded) {
      messages.Report(code, file, -1, -1, -1, nullptr, nullptr, 0);
      Merge(&result, code ? code : 1);
    } else if (forceAll || list->IsOutOfDate(block)) {
      code = list->Prepare(block);
      if (code == 0)
        code = NetlistSchematic(target, loaded, true, true, false, nullptr, 2, nullptr, timeStamp, nullptr, false,
                                block.top, &block.path);
      if (code != 0) Merge(&result, code);
      block.done = code == 0 || code == kWarningsOnly;
    }
    // Reached on each path through the body, so a loaded schematic is given back before the loop
    // can be left.
    list->Unload(block, &loaded);
    if (result == kAborted || progress->PumpMessages() == CAbortDlg::kUserStopped) {
      result = kAborted;
      break;
    }
  }
  if (openedProgress) progress->Close();
  // The outcome is reported only when it is not 0; a clean pass over the blocks ends without a
  // closing line.
  if (result != 0) ReportNetlistOutcome(result, schematic);
  return result;
}

// Called before the run: an existing record gets the starting time at once. Null tells
// SetNetlistStatus to make a new record with the letter and time handed out here.
CStatusRecord* CSchematic::GetNetlistStatus(const CToolOutput* target, char* letter, std::time_t* timeStamp) {
  const char kind = NetlistStatusLetter(target);
  if (letter) *letter = kind;
  const std::time_t now = static_cast<std::time_t>(KernelTime());
  if (timeStamp) *timeStamp = now;
  CStatusRecord* record = statusRecords.Find(kind, NetlistStatusNamed(target) ? target->name : nullptr);
  if (record) record->time = now;
  return record;
}

void CSchematic::SetNetlistStatus(const CToolOutput* target, CStatusRecord* record, char letter,
                                  std::time_t timeStamp, int result, const CDesignUnitRequestList* fpgaRequests) {
  if (record) {
    // The time was already set by GetNetlistStatus, so only the result is missing.
    record->number = result;
  } else {
    const char kind[2] = {letter, '\0'};
    auto* added = new CStatusRecord;
    added->Set(timeStamp, nullptr, kind, result, NetlistStatusNamed(target) ? target->name : "", 0);
    statusRecords.AddTail(added);
  }
  // A simulation netlist written without errors clears the stale mark, which is kept on the top
  // schematic.
  if (target && target->kind == 1 && (result == 0 || result == kWarningsOnly)) Top()->netlistStale = 0;
  // A run that asked for FPGA blocks leaves a named record for them, unless there is one; the
  // result goes in as 0.
  if (fpgaRequests && !fpgaRequests->empty() && !statusRecords.Find('i', "XILINX")) {
    auto* added = new CStatusRecord;
    added->Set(static_cast<std::time_t>(KernelTime()), nullptr, "i", 0, "XILINX", 0);
    statusRecords.AddTail(added);
  }
  Top()->MarkNeedsSave();
}

// Looks up the status record, runs the netlister for the target's kind and stores the result. Kind
// 5 goes through the block loop, which uses neither partList nor collectMode nor changedIndicator.
int CSchematic::CreateNetlist(const CToolOutput* target, CNetlistPartList* partList, int collectMode,
                              int* changedIndicator, CDesignUnitRequestList* fpgaRequests, bool forceAll) {
  if (!target) return 1;
  char letter = 'u';
  std::time_t timeStamp = 0;
  CStatusRecord* record = GetNetlistStatus(target, &letter, &timeStamp);
  NetlistMessages().Bind(this);
  NetlistMessages().Info(0, NetlistText(kCreatingNetlist, {target->name ? target->name : ""}).c_str());
  int result = 0;
  if (target->kind == 5) {
    result = NetlistFpgaBlocks(target, this, timeStamp, forceAll, nullptr);
  } else {
    // Gives the writer a list to fill when the caller passed none. SetNetlistStatus below still
    // gets the caller's pointer, so requests in the local list add no record.
    CDesignUnitRequestList localRequests;
    result = NetlistSchematic(target, this, true, false, true, partList, collectMode, changedIndicator, timeStamp,
                              fpgaRequests ? fpgaRequests : &localRequests, true, nullptr, nullptr);
  }
  SetNetlistStatus(target, record, letter, timeStamp, result, fpgaRequests);
  return result;
}

int LayoutPackagingPass(CSchematic* design, const CLayoutFormatEntry& format, CNetlistPartList* parts, int mode) {
  // With no design there is nothing to run, and callers see the same code as for an abort.
  if (!design) return kAborted;
  CToolOutput target(format.name.c_str());
  // Kind 0 makes this a packaging run whatever the format's name is.
  target.kind = 0;
  return design->CreateNetlist(&target, parts, mode, nullptr, nullptr, false);
}

// Like CreateNetlist, but the target comes from the block list, which the FPGA loop reuses instead
// of collecting the blocks again. The other kinds ignore the list's blocks and run on the whole
// design.
int CSchematic::CreateNetlistForBlocks(CNetlistBlockList* blockList, bool forceAll) {
  if (!blockList || !blockList->target) return -1;
  const CToolOutput* target = blockList->target;
  char letter = 'u';
  std::time_t timeStamp = 0;
  CStatusRecord* record = GetNetlistStatus(target, &letter, &timeStamp);
  NetlistMessages().Bind(this);
  NetlistMessages().Info(0, NetlistText(kCreatingNetlist, {target->name ? target->name : ""}).c_str());
  const int result = target->kind == 5
                         ? NetlistFpgaBlocks(target, this, timeStamp, forceAll, blockList)
                         : NetlistSchematic(target, this, true, false, true, nullptr, 2, nullptr, timeStamp,
                                            nullptr, true, nullptr, nullptr);
  SetNetlistStatus(target, record, letter, timeStamp, result, nullptr);
  return result;
}

// Runs with asSubcircuit set, so interface ports are collected as well. No status record is
// touched.
int CSchematic::CreateSubcircuitNetlist(const CToolOutput* target) {
  return NetlistSchematic(target, this, true, true, true, nullptr, 2, nullptr, 0, nullptr, true, nullptr,
                          nullptr);
}

int CSchematic::CheckElectricalRules(const CToolOutput* target) {
  // With write false no writer is started: the run ends after the checks and the net names, and
  // its product is the messages. The hierarchy is not expanded.
  const int result = NetlistSchematic(target, this, false, true, false, nullptr, 2, nullptr, 0, nullptr, true,
                                      nullptr, nullptr);
  const std::time_t now = static_cast<std::time_t>(KernelTime());
  if (CStatusRecord* record = statusRecords.Find('e')) {
    record->time = now;
  } else {
    auto* added = new CStatusRecord;
    added->Set(now, nullptr, "e", result, "", 0);
    statusRecords.AddTail(added);
  }
  Top()->MarkNeedsSave();
  return result;
}
