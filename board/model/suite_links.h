// Texts the board editor sends to the suite's other programs, and the ini
// keys a start of another suite program reads.
#pragma once

#include <string>

#include "common/settings.h"

// The schematic editor's name at the application manager.
inline constexpr char kSchematicEditorProgram[] = "Tornvik";

// Sends text as application text (command 30) to the schematic editor:
// 1 when it was sent, 0 when messaging is not running or the schematic
// editor is not registered.
int SendToSchematicEditor(const char* text);

// Sends verb, a blank and path in double quotes ("LibraryChange
// \"<path>\""): the schematic editor splits its texts into words, so a path
// with a blank arrives whole only quoted. As SendToSchematicEditor answers.
int SendPathToSchematicEditor(const char* verb, const char* path);

// The keys a suite program started from the board editor is made from: the
// schematic editor's command ("TORNVIKCMD" of "KESTRAVA", "drevna"); which
// simulator starts ("simulator", "sorvan": the value "SORVAN" in any case
// starts the analog simulator, any other the logic simulator); and the ini
// file the started program is given with "-i " ("inifile", empty: none).
extern CStringSetting g_schematicEditorCommand;
extern CStringSetting g_simulatorChoice;
extern CStringSetting g_startedIniFile;

// The action text of a footprint error, which the message viewer hands
// back when the user picks the message: "fixFP", the design's board path
// (its extension made ".tza"), the kind written as " %d " and the text.
// Path and text travel in double quotes, so that a path or name holding a
// blank comes back as one word. 1, or 0 when a piece does not fit size
// bytes (terminator included) or the path or text holds a double quote,
// which no quoted word can carry.
int FormatFixFootprint(const char* designPath, int kind, const char* text, char* buffer, int size);
// Reads the words after "fixFP" of such a text (blanks and tabs separate,
// double quotes group): the design path, the kind (the second word's first
// character, a digit 1 to 5) and the third word, at most 1023 characters
// into text (1024 bytes). 1, or 0 for fewer than three words or another
// kind (the outputs then unspecified).
int ParseFixFootprint(const char* words, std::string* designPath, int* kind, char* text);

// What the board commands and the board's change-order link ask of the
// program's link to the suite, and of their own program where the tools
// layer cannot reach it (its footprint editor); the program installs its
// link (null: none, the commands then do nothing, the texts are not sent
// and no window opens).
class PCBSuiteServices {
 public:
  virtual ~PCBSuiteServices() = default;
  // The schematic editor started unless it runs, then given the schematic
  // of the design at designPath: 0, or a failure code after its warning.
  virtual int RunSchematicEditor(const char* designPath) = 0;
  // "CheckNetlists" for design to this program's own window, which then
  // compares the board with its netlist as a command of its own.
  virtual int SendCheckNetlists(const char* design) = 0;
  // "backannotate" with the design, the sending program's name and the
  // backward change-order file, to the schematic editor.
  // Both: 0 when the text was delivered, 1 when nothing was sent.
  virtual int SendBackannotate(const char* design, const char* programName, const char* changeOrderFile) = 0;
  // "Clear_Selection" for design to the program of kind (4: the schematic
  // editor): the messaging's answer, 1 when that program does not run.
  virtual int SendClearSelection(const char* design, int kind) = 0;
  // The selection text for the schematic editor: step 0 starts it with the
  // quoted design, step 1 appends a blank and text, step 2 sends it (the
  // schematic editor's selection message) and drops it.
  virtual int AddToSelection(const char* text, int step) = 0;
  // Not the suite but this program: its footprint editor with the library
  // at libraryPath (a ".flb" file) comes forward and fetches the footprint
  // called name. 0 when handled, -1 for an empty argument or a path that
  // is no footprint library.
  virtual int EditFootprint(const char* libraryPath, const char* name) = 0;
  // The suite program of kind (its tool bit) started with command (program
  // file and arguments) unless one runs, the status text statusTextId
  // showing meanwhile: 0 when it runs or registered, else the failure's
  // code (10154), with nothing said.
  virtual int StartSuiteProgram(const char* command, int kind, unsigned statusTextId) = 0;
  // Whether a program of kind is registered now, asked of the application
  // manager anew: 1 or 0.
  virtual int IsSuiteProgramRunning(int kind) = 0;
};
PCBSuiteServices* GetSuiteServices();
void SetSuiteServices(PCBSuiteServices* services);
