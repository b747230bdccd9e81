/*
 * Runs the footprint window's library commands against the library the design has open. Each
 * Execute returns early when something it needs is absent, asks its questions through dialogs, and
 * then changes the design, the library or both. ClearFootprint empties the window before Get, Copy
 * or Import bring in another footprint, whose items PutIntoDesign hands to the design. Copy and
 * Import first insist on a library file through EnsureLibrarySaved and finish with SaveLibraryNow.
 * Where Copy or Save To Library opens another existing library file, it first obtains the
 * application manager's hold, and PCBHeldFootprintLibrary gives back both library and hold.
 */
#include "board/commands/footprint_library_commands.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/document_link.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/footprint_save.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_library.h"
#include "board/model/item_texts.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/program_title.h"
#include "board/render/window_canvas.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/kernel/files.h"
#include "schematic/libfiles/library_file.h"

namespace {

// The footprint library file kind of the file dialog.
constexpr int kFootprintLibraryKind = 8;
// The application manager's holds: reading, and reading and writing.
constexpr int kHoldRead = 1;
constexpr int kHoldReadWrite = 2;
// Room for a label or question text.
constexpr int kTextRoom = 256;
// The first word of a footprint record.
constexpr char kFootprintKeyword[] = "*footprint";

std::string Text(unsigned id) { return StringTableText(id, kTextRoom); }

// The warning box: the text of id followed by detail.
void Warn(int id, const std::string& detail) {
  // Runs before the id is looked up, because id is often a code returned by a library call rather
  // than one of the commands' own texts.
  EnsureFileCodeTexts();
  MsgBoxWarningIdNamed(static_cast<unsigned>(id), detail.c_str());
}

// No library gives an empty path, which SamePath matches with nothing and EnsureLibrarySaved
// replaces by the design's path.
std::string PathOf(CLibraryFile* library) {
  return library != nullptr ? std::string(static_cast<const char*>(library->GetPath())) : std::string();
}

// An empty path equals nothing, not even another empty one, so a library without a file is not
// mistaken for the chosen file. Case is ignored: "Parts.flb" and "PARTS.FLB" are the same.
bool SamePath(const std::string& a, const std::string& b) {
  return !a.empty() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The application manager's hold of path in mode: whether it was granted.
bool Hold(const std::string& path, int mode) {
  // Starts as FALSE, so a request that comes back without an answer counts as refused.
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path.c_str(), mode, &granted, &holder);
  return granted != FALSE;
}

}  // namespace

// A library opened from another file for a command, closed and given back
// to the application manager when the command is done with it.
struct PCBHeldFootprintLibrary {
  // Covers the early returns of Copy and Save To Library: whatever they opened or held is given
  // back when the local goes out of scope.
  ~PCBHeldFootprintLibrary() { Release(); }
  // The library is closed before the hold on its file is released, so the file is not open here
  // without a hold. Both fields are emptied, which makes a second call, such as the destructor's
  // after an explicit Release, do nothing.
  void Release() {
    if (library != nullptr && design != nullptr) design->GetEnvironment().DeleteFootprintLibrary(library);
    library = nullptr;
    if (!path.empty()) IpcReleaseFile(path.c_str(), mode);
    path.clear();
  }
  // Not owned. It must be set whenever library is, since its environment is what closes the
  // library.
  PCBDesign* design = nullptr;
  CLibraryFile* library = nullptr;
  // Filled in once the hold has been granted; empty means that there is no hold to release.
  std::string path;
  // The mode the hold was asked in, handed back unchanged on release.
  int mode = 0;
};

// --- the base

CLibraryFile* PCBFootprintLibraryCommand::Library() const {
  PCBDesign* design = GetDesign();
  return design != nullptr ? design->GetOpenFootprintLibrary() : nullptr;
}

void PCBFootprintLibraryCommand::ClearFootprint() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  // The selection is emptied while its items still exist, so it is not left pointing at deleted
  // ones.
  ResetPickState();
  design->DeleteAllItems();
  // The items are gone: no step may undo back into them.
  if (canvas != nullptr) canvas->ResetEditHistory();
  if (PCBLayerTable* layers = design->GetLayerTable()) layers->ResetHistory();
}

// Each pass looks at the file again instead of relying on the save's result. For example, a
// library read from a file with another extension fails the test although that file exists; Yes
// runs the save, and the next pass returns 1 if a ".flb" file is now there. Any answer but Yes
// ends with 0.
int PCBFootprintLibraryCommand::EnsureLibrarySaved() {
  PCBDesign* design = GetDesign();
  CLibraryFile* library = Library();
  if (design == nullptr || library == nullptr) return 0;
  // Stands in when the window has no document link, so the loop can ask and save without testing
  // for null.
  PCBDocumentLink noDocument;
  PCBDocumentLink* document = Host() != nullptr && Host()->GetDocumentLink() != nullptr ? Host()->GetDocumentLink()
                                                                                           : &noDocument;
  for (;;) {
    // The library's own path counts first; the design's path is used when the library has none.
    const std::string path = PathOf(library).empty() ? design->GetPath() : PathOf(library);
    // A library read from a file of another kind has no ".flb" file yet.
    if (HasExtension(path, kFootprintLibraryExtension) && PathIsFile(path.c_str()) == 1) return 1;
    if (document->AskYesNo(Text(kFPLibSaveFirst).c_str(), kBoardProgramTitle) != MSGBOX_YES) return 0;
    // A save that did not run would ask the same question for ever.
    if (document->RunSave() != 0) return 0;
    // Fetched again because the save may leave a different library open, or none.
    library = Library();
    if (library == nullptr) return 0;
  }
}

void PCBFootprintLibraryCommand::SaveLibraryNow(bool withFootprint) {
  CLibraryFile* library = Library();
  if (library == nullptr) return;
  // Marks the library as changed before the save runs. Remove tests this same state to decide
  // whether there is anything to write.
  library->state = CLibraryFile::kOwnBodies;
  library->modified = 1;
  PCBDesign* design = GetDesign();
  // Import passes false here, because StoreFootprint has already put its record into the library.
  if (withFootprint && design != nullptr) design->MarkModified();
  PCBDocumentLink noDocument;
  PCBDocumentLink* document = Host() != nullptr && Host()->GetDocumentLink() != nullptr ? Host()->GetDocumentLink()
                                                                                           : &noDocument;
  document->RunSave();
}

void PCBFootprintLibraryCommand::EnsurePadstacks() {
  PCBDesign* design = GetDesign();
  // Get, Copy and Import each call this before the footprint's items enter the design; once
  // padstacks are present the call costs nothing.
  if (design == nullptr || design->HasPadstacks()) return;
  design->GetEnvironment().EnsurePadstackLibrary(design->GetBindingContext());
}

// Returns what PutIntoDesign returns, or 0 without a design or footprint. The footprint object
// stays the caller's, and both Get and Copy delete it afterwards.
int PCBFootprintLibraryCommand::TakeFootprint(PCBFootprint* footprint) {
  PCBDesign* design = GetDesign();
  if (design == nullptr || footprint == nullptr) return 0;
  // Steps that were undone belong to the design as it was before these items, so they go before
  // the items arrive.
  if (canvas != nullptr) canvas->DiscardNewerSteps();
  const int added = footprint->PutIntoDesign(design);
  if (canvas != nullptr) canvas->BeginEditStep();
  return added;
}

// --- New

void PCBFootprintNewCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  ClearFootprint();
  // With an empty name, Save To Library asks for one before it stores the footprint.
  design->SetFootprintName("");
  UpdateTitle();
  EndEditRedraw();
}

// --- Set Name

void PCBFootprintSetNameCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  CTextEntryRecord record;
  record.caption = Text(kFPLibEnterName);
  record.prompt = Text(kFPLibNameLabel);
  record.text = design->GetFootprintName();
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr || dialogs->RunDialog(CTextEntryRecord::kTemplate, &record) != 1) return;
  // Names hold at most 80 characters: of 85 typed, the last 5 are dropped. An empty entry is
  // accepted and leaves the footprint unnamed.
  if (record.text.size() > 80) record.text.resize(80);
  design->SetFootprintName(record.text.c_str());
  UpdateTitle();
}

// --- Get

void PCBFootprintGetCommand::Execute() {
  PCBDesign* design = GetDesign();
  // FindFootprint belongs to FPLibrary, so a library of another type ends the command just as a
  // missing one does.
  auto* library = dynamic_cast<FPLibrary*>(Library());
  if (design == nullptr || library == nullptr) return;
  EnsurePadstacks();
  // A name given to the constructor skips the browser. Cancelling the browser returns before the
  // footprint under edit is cleared.
  if (name.empty()) {
    CFootprintBrowserRecord record;
    record.library = library;
    record.design = design;
    record.canvas = GetCanvas();
    CCommandDialogs* dialogs = Dialogs();
    if (dialogs == nullptr || dialogs->RunDialog(CFootprintBrowserRecord::kTemplate, &record) != 1) return;
    name = record.name;
  }
  // OK without a chosen name leaves the present footprint in place and just redraws.
  if (!name.empty()) {
    ClearFootprint();
    if (PCBLayerTable* layers = design->GetLayerTable())
      if (PCBLayer* silk = layers->GetSilkTop()) layers->SetCurrent(silk);
    PCBFootprint* footprint = nullptr;
    // Code and pointer are judged together. Not found with no footprint starts a new one; any
    // other nonzero code, or not found with a footprint, is a failed read; code 0 with no
    // footprint is reported as not found.
    const int code = library->FindFootprint(design, name.c_str(), &footprint, nullptr);
    if (code == kFPLibPartNotFound && footprint == nullptr) {
      // A name the library does not hold starts a new footprint of it.
      design->SetFootprintName(name.c_str());
      UpdateTitle();
    } else if (code != 0 || footprint == nullptr) {
      Warn(code != 0 ? code : kFPLibPartNotFound, name);
      // What was read of a damaged record is not kept: the next ask reads
      // it again.
      delete footprint;
    } else {
      TakeFootprint(footprint);
      // The items are the design's now; the record is read again when next
      // asked for.
      delete footprint;
      if (canvas != nullptr) canvas->ZoomToFit();
      design->SetFootprintName(name.c_str());
      UpdateTitle();
    }
  }
  EndEditRedraw();
}

// --- Copy

void PCBFootprintCopyCommand::ChooseSource(CLibraryCopyRecord* record, PCBHeldFootprintLibrary* held) {
  PCBDesign* design = GetDesign();
  CLibraryFile* own = Library();
  CFileChoiceRecord choice;
  choice.kind = kFootprintLibraryKind;
  choice.titleId = kFPLibOpenTitle;
  choice.mode = kFileChoiceExisting;
  // The dialog starts from the path of the library under edit; choosing that path again is how the
  // user returns to it.
  choice.path = PathOf(own);
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr || dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice) != 1 || choice.path.empty())
    return;
  // The library chosen before is let go first.
  held->Release();
  // A null source means the library under edit. It is reset before the checks below, so each
  // failing exit falls back to that library and not to a pointer Release has just closed.
  record->source = nullptr;
  if (SamePath(choice.path, PathOf(own))) return;
  if (!Hold(choice.path, kHoldRead)) {
    Warn(kFPLibFileInUse, choice.path);
    return;
  }
  // The holder is filled in before the open, so that Release gives the hold back if opening fails.
  held->design = design;
  held->path = choice.path;
  held->mode = kHoldRead;
  int error = 0;
  held->library = design->GetEnvironment().OpenFootprintLibraryFile(choice.path.c_str(), &error);
  // A library can come back together with an error; it is then closed again and not used as the
  // source.
  if (held->library == nullptr || error != 0) {
    Warn(error != 0 ? error : kFPLibCannotOpen, choice.path);
    held->Release();
    return;
  }
  record->source = held->library;
}

void PCBFootprintCopyCommand::Execute() {
  PCBDesign* design = GetDesign();
  auto* own = dynamic_cast<FPLibrary*>(Library());
  if (design == nullptr || own == nullptr) return;
  // Comes before ClearFootprint, so declining the save leaves the footprint under edit untouched.
  if (!EnsureLibrarySaved()) return;
  ClearFootprint();
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr) return;
  // Lives outside the loop because the chosen library must stay open while the dialog is run again
  // and until the footprint has been read from it.
  PCBHeldFootprintLibrary held;
  CLibraryCopyRecord record;
  record.title = Text(kFPLibCopyCaption);
  record.newLabel = Text(kFPLibNewName);
  record.existingLabel = Text(kFPLibExistingName);
  record.destination = own;
  // "Select Lib" ends the dialog with its own answer; the same record is then shown again, now
  // with the chosen source.
  for (;;) {
    const int answer = dialogs->RunDialog(CLibraryCopyRecord::kTemplate, &record);
    if (answer == CLibraryCopyRecord::kSelectLibrary) {
      ChooseSource(&record, &held);
      continue;
    }
    if (answer != 1) return;
    break;
  }
  std::string existing = record.existingName;
  // Only the part before the first blank is the name: "DIP14 wide" looks up "DIP14".
  if (const std::size_t blank = existing.find(' '); blank != std::string::npos) existing.resize(blank);
  auto* source = record.source != nullptr ? dynamic_cast<FPLibrary*>(record.source) : own;
  PCBFootprint* footprint = nullptr;
  const int code = source != nullptr ? source->FindFootprint(design, existing.c_str(), &footprint, nullptr)
                                     : static_cast<int>(kFPLibCannotOpen);
  if (code != 0 || footprint == nullptr) {
    Warn(code != 0 ? code : kFPLibPartNotFound, std::string());
    delete footprint;
    return;
  }
  // The footprint was found under its existing name, but the design takes the new one, so the save
  // stores the items as a separate entry.
  design->SetFootprintName(record.newName.c_str());
  UpdateTitle();
  EnsurePadstacks();
  TakeFootprint(footprint);
  if (canvas != nullptr) canvas->ZoomToFit();
  delete footprint;
  EndEditRedraw();
  // The footprint is already deleted and its items are in the design, so the source library and
  // its hold can go before the save begins.
  held.Release();
  // The copy is in the library file at once: the save stores it.
  SaveLibraryNow(true);
  if (canvas != nullptr) canvas->BeginEditStep();
}

// --- Remove

void PCBFootprintRemoveCommand::Execute() {
  CLibraryFile* library = Library();
  CCommandDialogs* dialogs = Dialogs();
  if (library == nullptr || dialogs == nullptr) return;
  CFootprintRemoveRecord record;
  record.library = library;
  // The dialog's answer is not needed: removals change the library itself, and its state tells
  // afterwards whether there were any.
  dialogs->RunDialog(CFootprintRemoveRecord::kTemplate, &record);
  if (library->state != CLibraryFile::kOwnBodies) return;
  // Saves the library directly rather than through the window's Save, so the footprint under edit
  // is not stored along with it.
  if (const int code = library->Save(); code != 0) Warn(code, PathOf(library));
}

// --- Export

void PCBFootprintExportCommand::Execute() {
  CLibraryFile* library = Library();
  CCommandDialogs* dialogs = Dialogs();
  if (library == nullptr || dialogs == nullptr) return;
  CFootprintExportRecord record;
  record.library = library;
  record.design = GetDesign();
  // The dialog writes the files itself; the command neither clears the window nor marks anything
  // as changed.
  dialogs->RunDialog(CFootprintExportRecord::kTemplate, &record);
}

// --- Save To Library

void PCBFootprintSaveToLibraryCommand::Execute() {
  PCBDesign* design = GetDesign();
  CLibraryFile* own = Library();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || own == nullptr || dialogs == nullptr) return;
  CFileChoiceRecord choice;
  choice.kind = kFootprintLibraryKind;
  choice.titleId = kFPLibOpenTitle;
  choice.mode = kFileChoiceMayBeNew;
  choice.path = PathOf(own);
  if (dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice) != 1 || choice.path.empty()) return;
  const std::string& path = choice.path;
  // The library under edit's own file is its Save, changed or not: a
  // second library read from that file would be written over the first,
  // losing what the first holds unsaved.
  if (SamePath(path, PathOf(own))) {
    if (Host() != nullptr && Host()->GetDocumentLink() != nullptr) Host()->GetDocumentLink()->RunSave();
    return;
  }
  // The target has one of two owners: fresh for a library that has no file yet, held for one
  // opened from disk. Either is freed on every way out.
  std::unique_ptr<FPLibrary> fresh;
  PCBHeldFootprintLibrary held;
  CLibraryFile* target = nullptr;
  // Doubles as the gate for the rest: each later step runs only while it is 0, and the first
  // failure is reported once at the end.
  int error = 0;
  // A path without a file starts an empty library, which takes no hold and comes into being on
  // disk with Write.
  if (PathIsFile(path.c_str()) != 1) {
    fresh = std::make_unique<FPLibrary>();
    target = fresh.get();
  } else if (PathIsReadOnly(path.c_str()) > 0) {
    error = kFPLibReadOnly;
  } else if (!Hold(path, kHoldReadWrite)) {
    error = kFPLibFileInUse;
  } else {
    held.design = design;
    held.path = path;
    held.mode = kHoldReadWrite;
    held.library = design->GetEnvironment().OpenFootprintLibraryFile(path.c_str(), &error);
    if (held.library == nullptr && error == 0) error = kFPLibCannotOpen;
    target = held.library;
  }
  PCBDiagReporter& reporter = BoardDiagReporter();
  // The name is asked for only once the target is ready. A nonzero result returns without a
  // message, and held gives the library back.
  if (error == 0 && design->GetFootprintName().empty() && design->AskFootprintName(dialogs) != 0) return;
  if (error == 0) {
    UpdateTitle();
    // The check reports what the footprint lacks; it is stored all the same.
    design->CheckFootprint(canvas);
    std::unique_ptr<PCBFootprint> footprint = design->MakeFootprint(canvas);
    error = design->StoreFootprint(footprint.get(), target);
    footprint.reset();
    // StoreFootprint changes the target in memory; this puts it into the file.
    if (error == 0) error = target->Write(path.c_str());
    if (error == 0) design->CompactHistory(canvas);
  }
  if (error != 0) {
    EnsureFileCodeTexts();
    reporter.ReportError(static_cast<unsigned>(error), path.c_str());
    reporter.ShowViewer(reporter.GetViewerClient());
  }
}

// --- Import

void PCBFootprintImportCommand::Execute() {
  PCBDesign* design = GetDesign();
  CLibraryFile* library = Library();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || library == nullptr || library->index == nullptr || dialogs == nullptr) return;
  if (!EnsureLibrarySaved()) return;
  // The save inside EnsureLibrarySaved may have changed which library is open, so the library and
  // its index are fetched and tested anew.
  library = Library();
  if (library == nullptr || library->index == nullptr) return;
  ClearFootprint();
  PCBDiagReporter& reporter = BoardDiagReporter();
  // Answering No to the duplicate question, or a file that cannot be read, comes back here with a
  // fresh, empty record.
  for (;;) {
    CLibraryImportRecord record;
    record.extension = ".fpd";
    record.title = Text(kFPLibImportTitle);
    record.label = Text(kFPLibNameLabel);
    record.library = library;
    if (dialogs->RunDialog(CLibraryImportRecord::kTemplate, &record) != 1) return;
    if (record.name.empty()) return;
    const std::string& path = record.path;
    // Asked before the file is read. Yes lets the store replace the entry, No asks for another
    // name, and Cancel ends the command.
    if (library->index->FindEntry(record.name.c_str()) != nullptr) {
      const int answer = MsgBoxYesNoCancelId(kFPLibDuplicateQuestion, kFPLibDuplicateCaption, nullptr, 0);
      if (answer == MSGBOX_NO) continue;
      if (answer != MSGBOX_YES) return;
    }
    const int code = ReadFootprintFile(record.name, path);
    if (code == 0) break;
    if (code == kFPLibInvalidFormat) {
      reporter.ReportError(kFPLibInvalidFormat, path.c_str());
      reporter.ShowViewer(reporter.GetViewerClient());
    } else {
      Warn(code, path);
    }
  }
  // The library holds the footprint's record as read already.
  SaveLibraryNow(false);
  if (canvas != nullptr) {
    canvas->BeginEditStep();
    canvas->ZoomToFit();
  }
  UpdateTitle();
  EndEditRedraw();
}

// Relies on Execute having checked the design and the library. Storing comes last among the steps
// that can fail, so the design's items and name change only after it has succeeded.
int PCBFootprintImportCommand::ReadFootprintFile(const std::string& name, const std::string& path) {
  PCBDesign* design = GetDesign();
  CLibraryFile* library = Library();
  // The file is looked at first: only a footprint record is read, and only
  // a read that met no damage replaces what the library holds.
  if (path.empty()) return kFPLibCannotOpen;
  int openCode = 0;
  auto file = std::make_unique<CManagedFile>(CPathName(path.c_str()), "r", &openCode);
  if (file->m_state == MF_STATE_FAILED) return kFPLibCannotOpen;
  char line[PCBFootprint::kLineSize] = "";
  // The keyword must be followed by a blank or tab: "*footprint DIP14" passes, while "*footprints"
  // and a line with the keyword alone are invalid.
  if (file->ReadLine(line, sizeof line) == nullptr ||
      std::strncmp(line, kFootprintKeyword, sizeof kFootprintKeyword - 1) != 0 ||
      (line[sizeof kFootprintKeyword - 1] != ' ' && line[sizeof kFootprintKeyword - 1] != '\t'))
    return kFPLibInvalidFormat;
  KStat stat;
  if (kstat(path.c_str(), &stat) != 0) return kFPLibCannotOpen;
  auto footprint = std::make_unique<PCBFootprint>(name.c_str());
  CLibEntry* entry = footprint->entry;
  if (entry == nullptr) return kFPLibCannotOpen;
  // The entry is made to describe the whole file as one record: from position 0, so the keyword
  // line already read above is included, up to the file's size. With ownsSpool at 0 the stream
  // remains this method's to close.
  entry->stream = file.get();
  entry->ownsSpool = 0;
  entry->position = 0;
  entry->length = static_cast<std::int32_t>(stat.size);
  int code = footprint->Load(design);
  // The file is the command's, not the entry's.
  entry->stream = nullptr;
  file.reset();
  // Load can return 0 for a record it did not read whole; the footprint's own load error is then
  // the result.
  if (code == 0 && !footprint->IsReadWhole()) code = footprint->GetLoadError();
  if (code != 0) return code;
  // Stored before PutIntoDesign, which moves the items out of the footprint.
  code = design->StoreFootprint(footprint.get(), library);
  if (code != 0) return code;
  EnsurePadstacks();
  // Does the work of TakeFootprint without beginning the edit step, which Execute does after the
  // library is saved.
  if (canvas != nullptr) canvas->DiscardNewerSteps();
  footprint->PutIntoDesign(design);
  design->SetFootprintName(name.c_str());
  return 0;
}
