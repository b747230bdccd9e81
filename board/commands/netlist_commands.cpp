#include "board/commands/netlist_commands.h"

#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/component.h"
#include "board/model/document_link.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/net.h"
#include "board/model/netlist_loading.h"
#include "board/model/pads_translation.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_file.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/namespace.h"

namespace {

constexpr int kDialogOk = 1;
constexpr int kTextRoom = 512;
// The temporary native netlist a PADS netlist becomes.
constexpr char kTranslationPrefix[] = "pad";

void ShowCannotOpen(const std::string& path) {
  EnsureFileCodeTexts();
  MsgBoxWarningIdNamed(PCB_TEXT_CANNOT_OPEN, path.c_str());
}

// The board's own netlist written through file: 0, or the first failure.
int WriteLayoutNetlist(PCBWindowCanvas* canvas, PCBDesign* design, CManagedFile* file) {
  PCBItemContext ctx = *design->GetBindingContext();
  ctx.canvas = canvas;
  return design->ExtractNetlist(&ctx, file);
}

// Whether the board holds a component or a net: only those make a netlist
// load a comparison; an outline or text drawn first is read over.
bool HasComponentsOrNets(PCBDesign& design) {
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (!item->IsFlagged() && (item->IsNet() != 0 || dynamic_cast<PCBComponent*>(item) != nullptr)) return true;
  return false;
}

}  // namespace

std::string ChooseNetlistFile(CCommandDialogs* dialogs, int kind, int titleId, const std::string& proposal) {
  CFileChoiceRecord record;
  record.kind = kind;
  record.titleId = titleId;
  record.mode = kFileChoiceExisting;
  record.path = proposal;
  if (dialogs == nullptr || dialogs->RunDialog(CFileChoiceRecord::kTemplate, &record) != kDialogOk) return "";
  return record.path;
}

// --- load

PCBLoadNetlistCommand::PCBLoadNetlistCommand(PCBWindowCanvas* canvas, const char* path, const char* namedAfter)
    : PCBFileCommand(canvas),
      m_path(path != nullptr ? path : ""),
      m_namedAfter(namedAfter != nullptr && *namedAfter != '\0' ? namedAfter : m_path) {}

void PCBLoadNetlistCommand::UndoRead(std::int32_t levelBefore) {
  PCBDesign* design = GetDesign();
  // What was read is the step the reader began, and only that goes: what
  // the board held before (its outline) stays.
  if (design->GetEditLevel() > levelBefore) {
    GetCanvas()->Undo();
    GetCanvas()->DiscardNewerSteps();
  }
  design->GetEnvironment().CloseLibraryFiles();
  design->Reset();
}

void PCBLoadNetlistCommand::Execute() {
  m_result = -1;
  PCBDesign* design = GetDesign();
  if (design == nullptr || m_path.empty()) return;
  PCBDiagReporter& reporter = BoardDiagReporter();
  reporter.SetSubContext(BOARD_SUBCONTEXT_NETLIST_LOAD);
  // The board takes the netlist's name; the message viewer hears of the
  // change of design.
  const std::string board = WithExtension(m_namedAfter, kBoardExtension);
  const CString oldName = PathGetFileName(design->GetPath().c_str());
  const CString newName = PathGetFileName(board.c_str());
  if (strcasecmp(oldName.str().c_str(), newName.str().c_str()) != 0) {
    if (CMessageViewerClient* client = design->GetMessageViewerClient()) {
      client->EndDesign();
      client->SetDesign(board.c_str(), nullptr, FALSE);
    }
  }
  PCBFile& file = design->GetBoardFile();
  if (design->GetPath() != board) {
    // The document that showed the old name lets it go: a Save of the
    // window must not write the netlist's board over that file.
    if (PCBBoardDocuments* documents = GetBoardDocuments(); documents != nullptr && !design->GetPath().empty())
      documents->ForgetBoardPath(design->GetPath().c_str(), design);
    design->SetName(board.c_str());
    // No board file was read or written under that name, and one may be
    // there already (another board): the design is new, so its first Save
    // goes through Save As, whose dialog asks before replacing a file.
    design->SetNewDesign(1);
    file.Close();
    const std::string folder = HostFolderOf(board);
    if (!folder.empty()) design->SetWorkingDirectory(folder);
  }
  PCBBoardFileState& state = design->GetBoardFileState();
  state.netlistPath = m_path;
  state.netlistType = 0;
  ResetPickState();
  // Connection lines counted for a drag belong to the board as it was.
  design->SetPendingRedrawCount(0);
  RedrawBoard();
  SetCursor(PCB_CURSOR_HOURGLASS);

  if (HasComponentsOrNets(*design)) {
    // A board with items is not read over: it is compared with the netlist.
    SetCursor(PCB_CURSOR_ARROW);
    if (PCBDocumentLink* document = Host() != nullptr ? Host()->GetDocumentLink() : nullptr)
      document->RunNetlistCompare(PCBDocumentLink::kCompareInteractive, m_path.c_str());
    reporter.SetSubContext(0);
    return;
  }

  design->CompactHistory(GetCanvas());
  PCBEnvironment& env = design->GetEnvironment();
  env.CloseLibraryFiles();
  design->Reset();
  // The libraries the netlist's parts come from, read now when the
  // program has none yet; the board's padstacks are the padstack
  // library's.
  env.EnsurePackageLibraries(GetMainLayerBoxes());
  env.EnsureFootprintLibraries(GetMainLayerBoxes());
  PCBItemContext ctx = *design->GetBindingContext();
  ctx.canvas = GetCanvas();
  env.EnsurePadstackLibrary(&ctx);
  SetCursor(PCB_CURSOR_HOURGLASS);
  int read = 1;
  const std::int32_t levelBefore = design->GetEditLevel();
  file.Close();
  if (file.OpenRead(m_path.c_str()) == 0) {
    SetStatusText(StringTableText(PCB_TEXT_READING_DATA, kTextRoom).c_str());
    read = file.ReadNetlist(GetCanvas());
    file.Close();
    SetStatusText("");
  } else {
    ShowCannotOpen(m_path);
  }
  SetCursor(PCB_CURSOR_ARROW);
  m_result = read;

  if (read != 0 && read != static_cast<int>(BOARD_MSG_FILE_SINGLE_PIN_NET)) {
    UndoRead(levelBefore);
    if (read == static_cast<int>(BOARD_MSG_NETLIST_PIN_MATCH))
      MsgBoxWarningId(PCB_TEXT_NETLIST_PIN_ERRORS, nullptr);
    else if (read == static_cast<int>(BOARD_MSG_NET_SYNTAX))
      MsgBoxWarningId(PCB_TEXT_NETLIST_SYNTAX, nullptr);
    ShowMessages();
    reporter.SetSubContext(0);
    RedrawBoard();
    return;
  }

  std::vector<std::string> missing;
  const bool answered = design->ListMissingPadstacks(&missing) == 0 && !missing.empty();
  for (const std::string& name : missing) reporter.ReportError(PCB_TEXT_PADSTACK_MISSING, name.c_str());
  if (answered || read != 0) ShowMessages();
  GetCanvas()->BeginEditStep();
  // What came from the netlist is in no board file yet: closing asks.
  design->MarkModified();
  ResetPickState();
  GetCanvas()->ZoomToFit();
  design->SetPendingRedrawCount(0);
  reporter.SetSubContext(0);
  RedrawBoard();
}

// --- import PADS

void PCBImportPadsCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  BoardDiagReporter().SetSubContext(BOARD_SUBCONTEXT_NETLIST_IMPORT_PADS);
  const std::string chosen = ChooseNetlistFile(Dialogs(), kPadsNetlistFileKind, PCB_TEXT_IMPORT_PADS_TITLE,
                                               WithExtension(design->GetPath(), kPadsNetlistExtension));
  if (chosen.empty()) return;
  CManagedFile source(CPathName(chosen.c_str()), "rb");
  if (source.m_state != MF_STATE_OPEN) {
    ShowCannotOpen(chosen);
    return;
  }
  const std::string folder = static_cast<const char*>(PathGetDriveDir(chosen.c_str()));
  CPathName temporary;
  if (MakeTempFileName(temporary, kTranslationPrefix, folder.c_str(), nullptr, kNetlistExtension, false) != 0) {
    ShowCannotOpen(folder);
    return;
  }
  const std::string translated = static_cast<const char*>(temporary.GetFullPath());
  int translation = 0;
  {
    CManagedFile target(temporary, "wt");
    if (target.m_state != MF_STATE_OPEN) {
      ShowCannotOpen(translated);
      PathDeleteFile(translated.c_str());
      return;
    }
    SetCursor(PCB_CURSOR_HOURGLASS);
    {
      PadsNetlistTranslator translator(&source, &target, folder.c_str());
      translation = translator.Translate();
    }
    const int closed = target.Close();
    if (translation == 0) translation = closed;
    SetCursor(PCB_CURSOR_ARROW);
  }
  // A translation that stopped holds only the nets before the error: it
  // is not loaded, so the board is not built from half a netlist.
  if (translation != 0) {
    PathDeleteFile(translated.c_str());
    ShowMessages();
    return;
  }
  {
    PCBLoadNetlistCommand load(GetCanvas(), translated.c_str(), chosen.c_str());
    load.RunState();
  }
  // The board's netlist is the PADS file: the temporary is nobody's.
  PCBBoardFileState& state = design->GetBoardFileState();
  state.netlistPath = chosen;
  state.netlistType = 1;
  PathDeleteFile(translated.c_str());
}

// --- browse

void PCBBrowseNetlistCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  const std::string chosen = ChooseNetlistFile(Dialogs(), kAnyNetlistFileKind, PCB_TEXT_NETLIST_BROWSE_TITLE,
                                               WithExtension(design->GetPath(), kNetlistExtension));
  if (!chosen.empty()) design->GetEnvironment().OpenInEditor(chosen.c_str());
}

// --- write

PCBWriteNetlistCommand::PCBWriteNetlistCommand(PCBWindowCanvas* canvas, const char* path)
    : PCBFileCommand(canvas), m_path(path != nullptr ? path : "") {}

void PCBWriteNetlistCommand::Execute() {
  m_result = -1;
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  if (m_path.empty()) {
    std::string named = design->GetPath();
    // A design without a name offers a nameless netlist in its folder.
    if (named.empty() && !design->GetWorkingDirectory().empty())
      named = NameFromHostPath(design->GetWorkingDirectory()) + "\\";
    CFileChoiceRecord record;
    record.kind = kNetlistFileKind;
    record.titleId = PCB_TEXT_WRITE_NETLIST_TITLE;
    record.mode = kFileChoiceSave;
    record.path = WithExtension(named, kLayoutNetlistExtension);
    CCommandDialogs* dialogs = Dialogs();
    if (dialogs == nullptr || dialogs->RunDialog(CFileChoiceRecord::kTemplate, &record) != kDialogOk ||
        record.path.empty())
      return;
    m_path = record.path;
  }
  SetCursor(PCB_CURSOR_HOURGLASS);
  m_result = WriteReplacementFile(m_path.c_str(), "wt", nullptr, PCB_TEXT_CANNOT_OPEN, [&](CManagedFile* file) {
    return WriteLayoutNetlist(GetCanvas(), design, file);
  });
  SetCursor(PCB_CURSOR_ARROW);
  if (m_result == static_cast<int>(PCB_TEXT_CANNOT_OPEN)) {
    EnsureFileCodeTexts();
    MsgBoxWarningId(PCB_TEXT_CANNOT_OPEN, nullptr);
  } else if (m_result != 0) {
    ShowFileWriteFailure(m_result, m_path);
  }
}
