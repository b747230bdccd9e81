// The board window's file commands: reading the board file when the window
// opens (or its newer auto-save file), Save and Save As of the board, and
// opening the forward change-order log in the text editor. Each is a
// one-shot tool that the view builds, runs once and destroys; it works on
// the window's canvas and reaches the window through the tool host behind
// the canvas's view.
//
// Saving never rewrites the board in place: the board goes to a fresh file
// beside it that replaces it only once it is whole (PCBFile::OpenWrite,
// WriteBoard), so a failed save leaves the board file as it was and the
// design modified.
#pragma once

#include <string>

#include "board/commands/pcb_tool.h"

class PCBDesign;

// The texts of the file commands (file_commands.kres; 805 and 1021 are the
// library files' texts).
enum PCBFileCommandText : unsigned {
  PCB_TEXT_CLEARING_DATABASE = 27456,  // "Clearing database..."
  PCB_TEXT_READING_DATA = 27481,       // "Reading in data..."
  PCB_TEXT_PADSTACK_MISSING = 10679,   // "Padstack not present; must be loaded or created: "
  PCB_TEXT_BACKUP_FAILED = 10690,      // "Cannot perform backup, abandoning save. Disk may be full."
  PCB_TEXT_NO_ECO_LOG = 10744,         // "Error:  No forward ECO log exists."
  PCB_TEXT_NAME_IN_USE = 10750,        // "The filename you chose is already in use by another design ..."
  PCB_TEXT_CANNOT_OPEN = 805,          // "Cannot open file: "
  PCB_TEXT_NETLIST_PIN_ERRORS = 27248,  // "Failed to read in netlist because of pin errors. ..."
  PCB_TEXT_NETLIST_SYNTAX = 27510,      // "Netlist loading aborted because of syntax error(s) ..."
};

// The file kinds' row of the board files (common/file_kinds.h) and the
// title of the Save As dialog (asked through the dialog seam,
// common/file_choice_record.h).
inline constexpr int kBoardFileKind = 19;
inline constexpr int kSaveAsTitle = 32232;

// The extensions: the board, its auto-save file, the forward change-order
// log.
inline constexpr char kBoardExtension[] = ".tza";
inline constexpr char kBoardAutoSaveExtension[] = ".tzv";
inline constexpr char kEcoLogExtension[] = ".flg";
// The footprint library's auto-save file (the library's extension is
// below, with the library's save).
inline constexpr char kFootprintAutoSaveExtension[] = ".flv";

// The folder of path as the host names it ("" when it cannot be named).
std::string HostFolderOf(const std::string& path);
// A failed write of path in the system's words: a file code is shown with
// its own text, anything else as the disk's refusal, with the path.
void ShowFileWriteFailure(int code, const std::string& path);

// path with its extension (the text after the last dot of the file name)
// replaced by extension, or extension appended when it has none.
std::string WithExtension(const std::string& path, const char* extension);
// 1 when path's extension is extension, case aside.
int HasExtension(const std::string& path, const char* extension);

// The name Save As proposes for a design of path: path, with ".tza"
// appended when its extension is another (a netlist's "b.nlf" proposes
// "b.nlf.tza").
std::string SaveAsProposal(const std::string& path);

// Whether the auto-save file of path (its extension replaced by
// autoSaveExtension) is to be read instead of path: asked ("Auto saved file
// is newer. Retrieve auto saved file?", under the auto-save path, Yes the
// default) only when both files exist and the auto-save file was modified
// later. 1 after Yes; 0 after No and in every other case.
int AutoSaveIsNewer(const std::string& path, const char* autoSaveExtension);

// The open board documents as Save As sees them: the program installs its
// document lookup; without one no other board document is open.
class PCBBoardDocuments {
 public:
  virtual ~PCBBoardDocuments() = default;
  // The open board document, other than own's, whose design holds the
  // board file path (compared as the program compares document paths), null
  // when none; only its identity is used. A new design holds no file yet,
  // though it may bear a name (a netlist's board bears its board's).
  virtual const void* FindBoardDocument(const char* path, const PCBDesign* own) = 0;
  // The open board document whose design is own and whose path is path
  // (compared as above) forgets its path, as a document never saved has
  // none: the design took another name.
  virtual void ForgetBoardPath(const char* path, const PCBDesign* own) = 0;
};
// Installs the lookup (not owned; null: none) and answers the one before.
PCBBoardDocuments* SetBoardDocuments(PCBBoardDocuments* documents);
PCBBoardDocuments* GetBoardDocuments();

// The base of the file commands: what they do to the window's canvas.
class PCBFileCommand : public PCBTool {
 public:
  explicit PCBFileCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

 protected:
  // Forgets what the window has picked and selected (before the items go).
  void ResetPickState();
  // Brings the message viewer to the top for the design.
  void ShowMessages();
  // The history of a board emptied or read afresh: the canvas's edit
  // history from level 0, the layer table's snapshots from here.
  void ResetBoardHistory();
};

// Reads the board file behind a window that opens. The design is named
// after the board only when its file was read: a file that cannot be
// opened (805), is empty (805) or is no board and no outline (1021) is
// said, the board stays empty and the design unnamed, so that no Save
// writes over a file that was never read. After "Retrieve auto saved
// file?" Yes the auto-save file is read and the design keeps the board's
// name, marked modified.
class PCBOpenBoardCommand : public PCBFileCommand {
 public:
  PCBOpenBoardCommand(PCBWindowCanvas* canvas, const char* path);

 protected:
  void Execute() override;

 private:
  // Empties the board after a failed read and leaves the design unnamed.
  void Abandon();
  std::string m_path;
};

// Reads the footprint library behind a footprint window that opens into
// its design, after "Auto saved file is newer. Retrieve auto saved file?"
// Yes from the newer auto-save copy (".flv"), which is then the library's
// file. A library that cannot be read is not attached (its errors are in
// the message list, which is shown), so that no save writes an empty
// library over the file. The design's working directory becomes the
// library's folder.
class PCBOpenFootprintLibraryCommand : public PCBFileCommand {
 public:
  PCBOpenFootprintLibraryCommand(PCBWindowCanvas* canvas, const char* path);

 protected:
  void Execute() override;

 private:
  std::string m_path;
};

// Save: a design without a ".tza" name goes to Save As; otherwise the old
// board is copied to the backup directory (a failed copy stops the save,
// 10690), the board written beside itself and renamed over it (805 when no
// file can be made there, the disk's message when the write fails); after
// a whole write the undo history is flattened, the title follows and the
// design is no longer modified.
class PCBSaveCommand : public PCBFileCommand {
 public:
  explicit PCBSaveCommand(PCBWindowCanvas* canvas) : PCBFileCommand(canvas) {}

 protected:
  void Execute() override;
};

// Save As: asks for a board name (the design's with ".tza" appended when it
// lacks it), asking again while another open board has the chosen name
// (10750), then names the design and writes the board there as Save does.
class PCBSaveAsCommand : public PCBFileCommand {
 public:
  explicit PCBSaveAsCommand(PCBWindowCanvas* canvas) : PCBFileCommand(canvas) {}

 protected:
  void Execute() override;
};

// Opens the design's forward change-order log (".flg") in the text editor,
// or says that there is none.
class PCBBrowseEcoLogCommand : public PCBFileCommand {
 public:
  explicit PCBBrowseEcoLogCommand(PCBWindowCanvas* canvas) : PCBFileCommand(canvas) {}

 protected:
  void Execute() override;
};

// The footprint library files: the file kind of the Save As dialog and
// the library's extension.
inline constexpr int kFootprintLibraryFileKind = 8;
inline constexpr char kFootprintLibraryExtension[] = ".flb";

// Save of a footprint library window: a library without a ".flb" file goes
// to Save As. Otherwise the footprint under edit is stored into the library
// first (a footprint without a name asks for one; Cancel stops, nothing
// written), the library file is copied to the backup directory (a failed
// copy stops the save, 10690, as the board's Save does), then the library
// rewrites its file (a failure is said with the library's path and the
// design stays modified); after a whole write the undo history is
// flattened and the design is no longer modified.
class PCBSaveFootprintLibraryCommand : public PCBFileCommand {
 public:
  explicit PCBSaveFootprintLibraryCommand(PCBWindowCanvas* canvas) : PCBFileCommand(canvas) {}
  // 1 once the run left the library whole in its ".flb" file (through Save
  // As too); 0 after a cancel or a failure.
  int Saved() const { return m_saved; }

 protected:
  void Execute() override;

 private:
  int m_saved = 0;
};

// Save As of a footprint library window: the footprint under edit is stored
// first (Cancel stops), a library name is asked for (the design's with
// ".flb" appended when it lacks it; ".flb" appended to the choice too), and
// the library is written there; only a whole write names the design and
// the library after the new file, flattens the undo history and clears the
// modified mark.
class PCBSaveFootprintLibraryAsCommand : public PCBFileCommand {
 public:
  explicit PCBSaveFootprintLibraryAsCommand(PCBWindowCanvas* canvas) : PCBFileCommand(canvas) {}
  int Saved() const { return m_saved; }

 protected:
  void Execute() override;

 private:
  int m_saved = 0;
};

// The board write the two saves share: 0 when the board file holds the
// design; otherwise the failure was said and the design stays modified.
int WriteDesignBoard(PCBWindowCanvas* canvas, PCBDesign* design, const std::string& path);
