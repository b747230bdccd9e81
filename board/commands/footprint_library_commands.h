// The footprint editor's library commands: a new footprint, one fetched
// from the library under edit, copied from this or another library,
// named, stored into another library, removed, imported from or exported
// to a footprint file (".fpd"). Each is a one-shot command of the
// footprint window, run once through Execute.
#pragma once

#include <memory>
#include <string>

#include "board/commands/file_commands.h"
#include "board/commands/library_copy_record.h"
#include "board/commands/library_import_record.h"
#include "common/command_dialogs.h"

class CLibraryFile;
struct PCBHeldFootprintLibrary;

// Texts of the commands (footprint_library.kres; 27000 is the save
// questions', 32241 the file kinds', 805, 1021, 1034, 1043 the library
// files', 51 the suite's).
inline constexpr int kFPLibSaveFirst = 27047;  // "Footprint library must be saved before continuing.  Save now?"
inline constexpr int kFPLibNameLabel = 27402;  // "Footprint Name:"
inline constexpr int kFPLibEnterName = 27403;  // "Enter Name:"
inline constexpr int kFPLibNewName = 27473;  // "New Footprint Name:"
inline constexpr int kFPLibImportTitle = 27477;  // "Import Footprint:"
inline constexpr int kFPLibExistingName = 27480;  // "Existing Footprint Name:"
inline constexpr int kFPLibCopyCaption = 27483;  // "Copy Footprint Definition"
inline constexpr int kFPLibDuplicateQuestion = 27489;  // "This name matches one already in the library: Continue?"
inline constexpr int kFPLibDuplicateCaption = 27491;  // "Duplicate Name"
inline constexpr int kFPLibOpenTitle = 32241;  // "Open Footprint Library"
inline constexpr int kFPLibFileInUse = 10650;  // "File in use"
inline constexpr int kFPLibReadOnly = 1034;  // "Cannot open file for writing "
inline constexpr int kFPLibCannotOpen = 805;  // "Cannot open file: "
inline constexpr int kFPLibInvalidFormat = 1021;  // "Invalid format: "
inline constexpr int kFPLibPartNotFound = 1043;  // "Part not found"

// "Footprint Browser" ("DLG_PCB_FP_BROWSER"): the footprints of library
// (null: of the design's footprint libraries), read for design, whose
// footprint statistics are written beside the board on canvas; 1 for OK
// with the chosen name.
struct CFootprintBrowserRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLG_PCB_FP_BROWSER";
  CLibraryFile* library = nullptr;
  class PCBDesign* design = nullptr;
  class PCBCanvas* canvas = nullptr;
  std::string name;
};

// "Remove Footprint" ("DLGFPREM"): removes footprints of library from its
// index; the library's state says whether it changed.
struct CFootprintRemoveRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGFPREM";
  CLibraryFile* library = nullptr;
};

// "Export Footprint" ("DLGFPEXPT"): writes footprints of library, read
// with design (for their padstack names), to footprint files.
struct CFootprintExportRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGFPEXPT";
  CLibraryFile* library = nullptr;
  class PCBDesign* design = nullptr;
};

// The base: what the commands do to the footprint window.
class PCBFootprintLibraryCommand : public PCBFileCommand {
 public:
  explicit PCBFootprintLibraryCommand(PCBWindowCanvas* canvas) : PCBFileCommand(canvas) {}

 protected:
  // The library under edit (null: none).
  CLibraryFile* Library() const;
  // Deletes every item of the footprint and empties the selection.
  void ClearFootprint();
  // While the library under edit has no file yet, asks 27047; Yes runs the
  // window's Save and asks again. 1 once the file exists, 0 otherwise.
  int EnsureLibrarySaved();
  // The library marked changed and saved at once through the window's Save
  // (withFootprint: the footprint under edit is stored by it too).
  void SaveLibraryNow(bool withFootprint);
  // Loads the padstack library when the design has no padstacks.
  void EnsurePadstacks();
  // The footprint's items moved into the design as one new edit step.
  int TakeFootprint(class PCBFootprint* footprint);
};

class PCBFootprintNewCommand : public PCBFootprintLibraryCommand {
 public:
  using PCBFootprintLibraryCommand::PCBFootprintLibraryCommand;
  void Execute() override;
};

// The footprint window asks whether to save the footprint under edit
// before it runs Get (and the other commands that replace it).
class PCBFootprintGetCommand : public PCBFootprintLibraryCommand {
 public:
  // name: the footprint to fetch (null or empty: the browser asks).
  PCBFootprintGetCommand(PCBWindowCanvas* canvas, const char* name = nullptr)
      : PCBFootprintLibraryCommand(canvas), name(name != nullptr ? name : "") {}
  void Execute() override;
  std::string name;
};

class PCBFootprintCopyCommand : public PCBFootprintLibraryCommand {
 public:
  using PCBFootprintLibraryCommand::PCBFootprintLibraryCommand;
  void Execute() override;

 private:
  // "Select Lib": another source library (held in held), or the one under
  // edit again.
  void ChooseSource(CLibraryCopyRecord* record, PCBHeldFootprintLibrary* held);
};

class PCBFootprintRemoveCommand : public PCBFootprintLibraryCommand {
 public:
  using PCBFootprintLibraryCommand::PCBFootprintLibraryCommand;
  void Execute() override;
};

class PCBFootprintSetNameCommand : public PCBFootprintLibraryCommand {
 public:
  using PCBFootprintLibraryCommand::PCBFootprintLibraryCommand;
  void Execute() override;
};

class PCBFootprintSaveToLibraryCommand : public PCBFootprintLibraryCommand {
 public:
  using PCBFootprintLibraryCommand::PCBFootprintLibraryCommand;
  void Execute() override;
};

class PCBFootprintImportCommand : public PCBFootprintLibraryCommand {
 public:
  using PCBFootprintLibraryCommand::PCBFootprintLibraryCommand;
  void Execute() override;

 private:
  // The footprint file at path read whole as footprint name and stored into
  // the library under edit (replacing an entry of the name), its items then
  // the footprint under edit: 0, or 805 (no such file), 1021 (no footprint
  // record) or the read's code, the library unchanged.
  int ReadFootprintFile(const std::string& name, const std::string& path);
};

class PCBFootprintExportCommand : public PCBFootprintLibraryCommand {
 public:
  using PCBFootprintLibraryCommand::PCBFootprintLibraryCommand;
  void Execute() override;
};
