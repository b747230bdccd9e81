#include "board/commands/file_commands.h"

#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/commands/message_commands.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/document_link.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/layer_table.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_file.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/timestamp.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "schematic/libfiles/library_file.h"

namespace {

constexpr int kDialogOk = 1;
constexpr int kArrowCursor = 0;
constexpr int kWaitCursor = 1;
constexpr int kTextRoom = 512;
constexpr char kRetrieveQuestion[] = "Auto saved file is newer. Retrieve auto saved file?";
constexpr char kEcoLogCaption[] = "Tools/Browse Forward ECO Log";

PCBBoardDocuments* g_boardDocuments = nullptr;

HWND OwnerOf(PCBWindowCanvas* canvas) { return canvas != nullptr ? canvas->window : nullptr; }

std::string WithoutExtension(const std::string& path) { return static_cast<const char*>(PathRemoveExt(path.c_str())); }


// The layer table of a board emptied before or after a read: the layers
// a file brought go with its items, the default set comes back. A window
// that had a current layer takes the new table's, never a layer the reset
// deleted.
void ResetLayers(PCBWindowCanvas* canvas, PCBDesign* design) {
  PCBLayerTable* layers = design->GetLayerTable();
  if (layers == nullptr) return;
  layers->Reset();
  if (canvas->currentLayer != nullptr) canvas->currentLayer = layers->GetCurrent();
}

// Opens the board for writing beside path: 0, or 1 after 805 was shown.
int OpenBoardForWrite(PCBDesign* design, const std::string& path) {
  if (design->GetBoardFile().OpenWrite(path.c_str()) == 0) return 0;
  EnsureFileCodeTexts();
  MsgBoxWarningIdNamed(PCB_TEXT_CANNOT_OPEN, path.c_str());
  return 1;
}

// Writes the board the file holder opened and renames it over path, then
// the backward change-order file beside it: 0, or the failure (shown with
// the file it concerns). A backward file that cannot be written keeps the
// changes in the log for the next save.
int WriteOpenedBoard(PCBWindowCanvas* canvas, PCBDesign* design, const std::string& path) {
  BackwardEcoLog* log = design->GetBackAnnotationLog();
  // Changes the log could not record are said, not dropped without a word.
  const int unrecorded = log != nullptr ? log->CountUnrecorded() : 0;
  const int written = design->GetBoardFile().WriteBoard(canvas);
  if (written != 0) {
    const bool backward = log != nullptr && written == design->GetBoardFile().BackwardResult();
    ShowFileWriteFailure(written, backward ? log->GetFilePath() : path);
    return written;
  }
  if (unrecorded > 0) {
    char text[320];
    std::snprintf(text, sizeof text, StringTableText(BACKWARD_ECO_UNRECORDED, 256).c_str(), unrecorded);
    MsgBoxWarning(text, OwnerOf(canvas));
  }
  return 0;
}

// path with extension appended unless it has it already (case aside).
std::string WithOwnExtension(const std::string& path, const char* extension) {
  return HasExtension(path, extension) ? path : path + extension;
}

// The Save As dialog for a file of kind, proposing proposal: the chosen
// name with extension appended when it lacks it; "" after a cancel.
std::string ChooseSaveAsName(CCommandDialogs* dialogs, int kind, const std::string& proposal, const char* extension) {
  CFileChoiceRecord record;
  record.kind = kind;
  record.titleId = kSaveAsTitle;
  record.mode = kFileChoiceSave;
  record.path = proposal;
  if (dialogs == nullptr || dialogs->RunDialog(CFileChoiceRecord::kTemplate, &record) != kDialogOk ||
      record.path.empty())
    return "";
  return WithOwnExtension(record.path, extension);
}

// The footprint library's write failure, with the file it concerns.
void ShowLibraryWriteFailure(int code, const std::string& path) {
  EnsureFileCodeTexts();
  MsgBoxWarningIdNamed(static_cast<unsigned>(code), path.c_str());
}

// What a whole library write leaves behind: the undo history flattened
// and nothing left unsaved.
void AfterLibraryWrite(PCBWindowCanvas* canvas, PCBDesign* design) {
  design->CompactHistory(canvas);
  design->ClearModified();
}

}  // namespace

std::string HostFolderOf(const std::string& path) {
  std::string host;
  if (!HostPathFromName(PathGetDriveDir(path.c_str()), host)) return "";
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return host;
}

void ShowFileWriteFailure(int code, const std::string& path) {
  EnsureFileCodeTexts();
  const int shown = code >= FILE_ERR_DISK_FULL && code <= FILE_ERR_PATH_TOO_LONG ? code : FILE_ERR_DISK_FULL;
  MsgBoxWarningIdNamed(static_cast<unsigned>(shown), path.c_str());
}

std::string WithExtension(const std::string& path, const char* extension) {
  return WithoutExtension(path) + (extension != nullptr ? extension : "");
}

int HasExtension(const std::string& path, const char* extension) {
  const CString ext = PathGetExt(path.c_str(), true);
  if (ext.IsEmpty() || extension == nullptr) return 0;
  return strcasecmp(ext, extension) == 0 ? 1 : 0;
}

std::string SaveAsProposal(const std::string& path) { return WithOwnExtension(path, kBoardExtension); }

int AutoSaveIsNewer(const std::string& path, const char* autoSaveExtension) {
  if (path.empty() || autoSaveExtension == nullptr || *autoSaveExtension == '\0') return 0;
  const std::string autoSave = WithExtension(path, autoSaveExtension);
  KStat saved, board;
  if (kstat(autoSave.c_str(), &saved) != 0 || kstat(path.c_str(), &board) != 0) return 0;
  if (saved.mtime <= board.mtime) return 0;
  return MsgBoxYesNo(autoSave.c_str(), kRetrieveQuestion, nullptr, 0) == MSGBOX_YES ? 1 : 0;
}

PCBBoardDocuments* SetBoardDocuments(PCBBoardDocuments* documents) {
  PCBBoardDocuments* before = g_boardDocuments;
  g_boardDocuments = documents;
  return before;
}

PCBBoardDocuments* GetBoardDocuments() { return g_boardDocuments; }

int WriteDesignBoard(PCBWindowCanvas* canvas, PCBDesign* design, const std::string& path) {
  if (canvas == nullptr || design == nullptr) return 1;
  if (OpenBoardForWrite(design, path) != 0) return PCB_TEXT_CANNOT_OPEN;
  return WriteOpenedBoard(canvas, design, path);
}

// --- the base

void PCBFileCommand::ResetPickState() {
  if (canvas == nullptr) return;
  canvas->prePicked = nullptr;
  canvas->pickedErrors.RemoveAll();
  for (PCBItemList* list : {canvas->selection, canvas->errorSelection, canvas->highlightList})
    if (list != nullptr) list->RemoveAll();
  canvas->highlightCursor = nullptr;
  canvas->errorCursor = nullptr;
}

void PCBFileCommand::ShowMessages() {
  PCBViewMessagesCommand messages(GetCanvas());
  messages.Execute();
}

void PCBFileCommand::ResetBoardHistory() {
  if (canvas == nullptr) return;
  canvas->ResetEditHistory();
  if (PCBDesign* design = GetDesign())
    if (PCBLayerTable* layers = design->GetLayerTable()) layers->ResetHistory();
}

// --- open

PCBOpenBoardCommand::PCBOpenBoardCommand(PCBWindowCanvas* canvas, const char* path)
    : PCBFileCommand(canvas), m_path(path != nullptr ? path : "") {}

void PCBOpenBoardCommand::Abandon() {
  PCBDesign* design = GetDesign();
  ResetPickState();
  design->DeleteAllItems();
  ResetBoardHistory();
  ResetLayers(GetCanvas(), design);
  design->Reset();
  // The design keeps the path only as the name Save As proposes: it is new
  // again, so no Save writes over the file it could not read.
  design->SetNewDesign(1);
}

void PCBOpenBoardCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr || m_path.empty()) return;
  const std::string old = design->GetPath();
  const std::string& path = m_path;
  // A newer safety copy is read in the board's place; the design keeps the
  // board's name.
  const bool retrieve = AutoSaveIsNewer(path, kBoardAutoSaveExtension) != 0;
  const std::string readPath = retrieve ? WithExtension(path, kBoardAutoSaveExtension) : path;

  PCBDiagReporter& reporter = BoardDiagReporter();
  reporter.SetSubContext(BOARD_SUBCONTEXT_FILE_OPEN);
  PCBFile& file = design->GetBoardFile();
  file.Close();
  file.SetPath(path.c_str());
  if (file.OpenRead(readPath.c_str()) != 0) {
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(PCB_TEXT_CANNOT_OPEN, readPath.c_str());
    file.Close();
    design->SetNewDesign(1);
    reporter.SetSubContext(0);
    return;
  }
  if (CDesignManagerNotifier* notifier = CreateDsnMgrNotifier()) {
    notifier->NotifyWorkspaceFileOpen(path.c_str());
    delete notifier;
  }
  design->Reset();
  const std::string folder = HostFolderOf(path);
  if (!folder.empty()) design->SetWorkingDirectory(folder);

  SetCursor(kWaitCursor);
  SetStatusText(StringTableText(PCB_TEXT_CLEARING_DATABASE, kTextRoom).c_str());
  ResetPickState();
  RedrawBoard();
  design->DeleteAllItems();
  ResetBoardHistory();
  ResetLayers(GetCanvas(), design);
  SetStatusText(StringTableText(PCB_TEXT_READING_DATA, kTextRoom).c_str());
  if (strcasecmp(WithoutExtension(path).c_str(), WithoutExtension(old).c_str()) != 0) {
    design->EndViewerDesign();
    design->SetViewerDesign(path.c_str(), nullptr, FALSE);
  }
  const int read = file.Import(GetCanvas());
  SetStatusText("");
  SetCursor(kArrowCursor);

  if (read != 0) {
    if (read == PCB_FILE_CANNOT_OPEN || read == PCB_FILE_INVALID_FORMAT) {
      EnsureFileCodeTexts();
      MsgBoxWarningIdNamed(static_cast<unsigned>(read), readPath.c_str());
    } else {
      ShowMessages();
    }
    Abandon();
    file.Close();
    reporter.SetSubContext(0);
    RedrawBoard();
    return;
  }

  // A board as read has its fills without copper and its connection lines
  // not yet told which of them the pours join: brought up to date once,
  // before anything shows or outputs it. Only copper held in memory and the
  // lines' states change: no edit step, nothing the file lacks.
  design->RefreshConnections(GetCanvas());
  design->SetName(path.c_str());
  // What came from the safety copy is not in the board file yet.
  if (retrieve) design->MarkModified();
  // The board as read is the step undo comes back to.
  GetCanvas()->BeginEditStep();
  std::vector<std::string> missing;
  if (design->ListMissingPadstacks(&missing) == 0 && !missing.empty()) {
    for (const std::string& name : missing) reporter.ReportError(PCB_TEXT_PADSTACK_MISSING, name.c_str());
    ShowMessages();
  }
  design->GetEnvironment().CloseLibraryFiles();
  reporter.SetSubContext(0);
  RedrawBoard();
  // Footprints the board's components wanted may have reached the
  // libraries since the board was written.
  PCBItemContext ctx = *design->GetBindingContext();
  ctx.canvas = GetCanvas();
  design->CheckNewFootprints(&ctx, 1, Dialogs(), Host() != nullptr ? Host()->GetDocumentLink() : nullptr);
}

// --- the footprint library

PCBOpenFootprintLibraryCommand::PCBOpenFootprintLibraryCommand(PCBWindowCanvas* canvas, const char* path)
    : PCBFileCommand(canvas), m_path(path != nullptr ? path : "") {}

void PCBOpenFootprintLibraryCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  // A board's list may hold this library: its file is let go, so that the
  // editor's copy can later be written over it.
  design->GetEnvironment().CloseLibraryFiles();
  const bool retrieve = AutoSaveIsNewer(m_path, kFootprintAutoSaveExtension) != 0;
  const std::string readPath = retrieve ? WithExtension(m_path, kFootprintAutoSaveExtension) : m_path;
  SetCursor(kWaitCursor);
  design->OpenFootprintLibrary(readPath.c_str());
  const std::string folder = HostFolderOf(m_path);
  if (!folder.empty()) design->SetWorkingDirectory(folder);
  SetCursor(kArrowCursor);
  if (design->GetOpenFootprintLibrary() == nullptr) ShowMessages();
  RedrawBoard();
}

// --- save

void PCBSaveCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  const std::string path = design->GetPath();
  if (design->IsNewDesign() || path.empty() || !HasExtension(path, kBoardExtension)) {
    PCBSaveAsCommand saveAs(GetCanvas());
    saveAs.RunState();
    return;
  }
  SetCursor(kWaitCursor);
  if (design->BackupFile() != 0) {
    MsgBoxWarningIdNamed(PCB_TEXT_BACKUP_FAILED, path.c_str());
    SetCursor(kArrowCursor);
    return;
  }
  const int written = WriteDesignBoard(GetCanvas(), design, path);
  SetCursor(kArrowCursor);
  if (written != 0) return;
  SetCursor(kWaitCursor);
  design->CompactHistory(GetCanvas());
  UpdateTitle();
  design->ClearModified();
  SetCursor(kArrowCursor);
}

void PCBSaveAsCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  ShowPromptText("");
  const std::string old = design->GetPath();
  std::string proposal = SaveAsProposal(old);
  PCBBoardDocuments* documents = GetBoardDocuments();
  std::string chosen;
  for (;;) {
    // The name the board is written under is the one compared.
    chosen = ChooseSaveAsName(Dialogs(), kBoardFileKind, proposal, kBoardExtension);
    if (chosen.empty()) return;
    // Its own document is told apart by its design, not by its name: a
    // netlist's board bears the name of the board another window may hold.
    if (documents == nullptr || documents->FindBoardDocument(chosen.c_str(), design) == nullptr) break;
    MsgBoxInfoId(PCB_TEXT_NAME_IN_USE, 0, OwnerOf(GetCanvas()));
    proposal = chosen;
  }
  design->GetBoardFile().Close();
  // A board under a new name starts its own backward file: what the log
  // kept belonged to the board's old name.
  if (strcasecmp(chosen.c_str(), old.c_str()) != 0)
    if (BackwardEcoLog* log = design->GetBackAnnotationLog()) log->Clear();
  design->SetName(chosen.c_str());
  design->GetBoardFile().SetPath(chosen.c_str());
  if (OpenBoardForWrite(design, chosen) != 0) return;
  const std::string folder = HostFolderOf(chosen);
  if (!folder.empty()) design->SetWorkingDirectory(folder);
  SetCursor(kWaitCursor);
  if (strcasecmp(chosen.c_str(), old.c_str()) != 0) design->RenameViewerDesign(chosen.c_str(), FALSE);
  if (WriteOpenedBoard(GetCanvas(), design, chosen) == 0) {
    design->CompactHistory(GetCanvas());
    UpdateTitle();
  }
  SetCursor(kArrowCursor);
}

// --- the footprint library

void PCBSaveFootprintLibraryCommand::Execute() {
  m_saved = 0;
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  CLibraryFile* library = design->GetOpenFootprintLibrary();
  const std::string name = library != nullptr ? static_cast<const char*>(library->GetPath()) : "";
  if (name.empty() || !HasExtension(name, kFootprintLibraryExtension)) {
    PCBSaveFootprintLibraryAsCommand saveAs(GetCanvas());
    saveAs.RunState();
    m_saved = saveAs.Saved();
    return;
  }
  SetCursor(kWaitCursor);
  const std::string named = design->GetFootprintName();
  if (design->SaveFootprint(GetCanvas(), Dialogs()) != 0) {
    SetCursor(kArrowCursor);
    return;
  }
  // The titles show the name the save asked for.
  if (design->GetFootprintName() != named) UpdateTitle();
  // Without a copy of the old file a failed write could lose the library.
  if (design->BackupFile() != 0) {
    MsgBoxWarningIdNamed(PCB_TEXT_BACKUP_FAILED, design->GetPath().c_str());
    SetCursor(kArrowCursor);
    return;
  }
  design->GetEnvironment().CloseLibraryFiles();
  const int written = library->Write(nullptr);
  SetCursor(kArrowCursor);
  if (written != 0) {
    ShowLibraryWriteFailure(written, name);
    return;
  }
  // Without a backup of its own the library put the new content into a
  // temporary file (and said where): its file is unchanged, so the changes
  // are not saved.
  if (library->modified != 0) return;
  AfterLibraryWrite(GetCanvas(), design);
  ResetPickState();
  m_saved = 1;
}

void PCBSaveFootprintLibraryAsCommand::Execute() {
  m_saved = 0;
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  CLibraryFile* library = design->GetOpenFootprintLibrary();
  if (library == nullptr) return;
  SetCursor(kWaitCursor);
  const std::string& folder = design->GetWorkingDirectory();
  if (!folder.empty()) SetCurrentDirectory(NameFromHostPath(folder).c_str());
  const std::string named = design->GetFootprintName();
  const int cancelled = design->SaveFootprint(GetCanvas(), Dialogs());
  SetCursor(kArrowCursor);
  if (cancelled != 0) return;
  if (design->GetFootprintName() != named) UpdateTitle();

  const std::string chosen = ChooseSaveAsName(Dialogs(), kFootprintLibraryFileKind,
                                              WithOwnExtension(design->GetPath(), kFootprintLibraryExtension),
                                              kFootprintLibraryExtension);
  if (chosen.empty()) return;

  SetCursor(kWaitCursor);
  design->GetEnvironment().CloseLibraryFiles();
  const int written = library->Write(chosen.c_str());
  SetCursor(kArrowCursor);
  // The design keeps its old name when the new file does not hold the
  // library: a later Save must not point at a file that was never written.
  if (written != 0) {
    ShowLibraryWriteFailure(written, chosen);
    return;
  }
  if (strcasecmp(chosen.c_str(), design->GetPath().c_str()) != 0) design->RenameViewerDesign(chosen.c_str(), FALSE);
  design->SetName(chosen.c_str());
  const std::string host = HostFolderOf(chosen);
  if (!host.empty()) design->SetWorkingDirectory(host);
  AfterLibraryWrite(GetCanvas(), design);
  ResetPickState();
  UpdateTitle();
  m_saved = 1;
}

// --- the forward change-order log

void PCBBrowseEcoLogCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  const std::string log = WithExtension(design->GetPath(), kEcoLogExtension);
  KStat st;
  if (!design->IsNewDesign() && !design->GetPath().empty() && kstat(log.c_str(), &st) == 0) {
    design->GetEnvironment().OpenInEditor(log.c_str());
    return;
  }
  const std::string text = StringTableText(PCB_TEXT_NO_ECO_LOG, kTextRoom) + " \"" + log + "\"";
  MsgBoxInfo(kEcoLogCaption, text.c_str(), OwnerOf(GetCanvas()));
}
