// The board editor's link to the other suite programs: its messaging client
// with the ids of the programs it talks to, the texts those programs send it
// (opening a board, jumping to a point, cross-probing from the schematic
// editor, library changes) handled one after the other, and the operations
// that find, start and address the other programs.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "board/model/suite_links.h"
#include "common/ipcclient.h"

class PCBDesign;
class PCBView;

class PCBSuiteLink : public CIpcClient, public PCBSuiteServices {
 public:
  // The suite's tool bits of the programs the board editor knows.
  static constexpr int kSimulator = 1;
  static constexpr int kViewer = 2;
  static constexpr int kSchematicEditor = 4;
  static constexpr int kOptimizer = 8;
  static constexpr int kStimulusEditor = 16;
  static constexpr int kSignalIntegrity = 256;
  static constexpr int kBoardEditor = 512;  // this program
  static constexpr int kAutorouter = 1024;
  static constexpr int kSynthesis = 2048;

  // The schematic editor's selection (command 33).
  static constexpr int kCmdSelection = 33;
  // Result codes (string ids).
  static constexpr int kCannotStart = 10154;    // "Unable to start application"
  static constexpr int kInvalidMessage = 10164; // "Invalid IPC message"
  static constexpr int kCannotCompare = 10171;  // "Cannot compare netlist to layout database: "
  static constexpr unsigned kStartingSchematicEditorText = 27475;  // "Starting Tornvik..."

  // Registers with the hub as programName over mainWindow (the hub is
  // started when missing; its failure box shows when that fails). The one
  // link of the program: GetSuiteLink answers it, and the board commands
  // reach it as their suite services.
  PCBSuiteLink(const char* programName, HWND mainWindow, int unused);
  ~PCBSuiteLink() override;
  PCBSuiteLink(const PCBSuiteLink&) = delete;
  PCBSuiteLink& operator=(const PCBSuiteLink&) = delete;

  // A decoded message: queued, and handled at once unless an outer call is
  // handling one (a handler that pumps window messages is re-entered); the
  // queue is worked through in arrival order. The answer is not used.
  int OnMessage(int command, IpcRecord* record) override;
  // One message by its command: 15 and 17 keep the id cache, 30 runs a text
  // command, 33 selects the schematic editor's parts and nets.
  int Dispatch(int command, const IpcSlot& record);

  // The id of the running program of kind, cached; found at the hub when
  // not cached yet (then watched for its end). Kind 512: this program. 0
  // when none runs or for a kind outside the table.
  DWORD FindProgram(int kind);
  // Starts the program of kind with command (program file and arguments)
  // unless one runs: 0 when it runs or registered within 20 s, 10154 when
  // it could not be started or never registered; 0 at once for a kind
  // outside the table. While it waits, the status text statusTextId shows
  // in the active board window and the wait cursor is up. With the
  // "inifile" setting and no "-i " in the arguments, " -i " and the
  // setting's value (quoted) are added. *outId: the program's id.
  int StartProgram(const char* command, int kind, unsigned statusTextId, DWORD* outId, BOOL show);
  // The board commands' start (the autorouter's): StartProgram shown, no id
  // wanted; and whether the program of kind is registered, asked of the hub
  // (not the cache, which a missed notice could keep). 0 for a kind
  // outside the table.
  int StartSuiteProgram(const char* command, int kind, unsigned statusTextId) override;
  int IsSuiteProgramRunning(int kind) override;

  // Texts to the other programs (command 30, notices). Each answers 1 when
  // nothing was sent (the program does not run, or an argument is empty).
  // Clear_Selection and File Open answer the notice's result; CheckNetlists
  // (to this program) and backannotate (to the schematic editor) 1 when
  // the notice's result is 0, else 0.
  int SendClearSelection(const char* design, int kind) override;
  int SendFileOpen(const char* file, int kind);
  int SendCheckNetlists(const char* design) override;
  int SendBackannotate(const char* design, const char* programName, const char* changeOrderFile) override;
  // The selection text for the schematic editor: step 0 starts it with the
  // quoted design, step 1 appends a blank and text, step 2 sends it with
  // command 33 when the schematic editor runs and drops it.
  int AddToSelection(const char* text, int step) override;
  // The selection text being built (tests look at it); absent: empty.
  const std::string& SelectionText() const { return m_selection; }

  // The board commands' Run Tornvik: the schematic editor started (unless
  // it runs) and given the design's schematic (".sch"). 0, or 10154 after
  // the warning.
  int RunSchematicEditor(const char* designPath) override;
  // The placing tool's Edit Footprint, in this program's own footprint
  // editor (PCBFootprintRequests::EditFootprint).
  int EditFootprint(const char* libraryPath, const char* name) override;

  // The cached id of kind (0: none), and the messages received and not yet
  // handled, the one being handled counted (tests look at them).
  DWORD CachedId(int kind) const;
  int PendingCount() const { return static_cast<int>(m_pending.size()); }

 private:
  struct PendingMessage {
    int command = 0;
    std::vector<unsigned char> bytes;  // the record's header and whole text
  };
  // The cache slot of kind, -1 for none (kind 512 included).
  static int SlotOf(int kind);
  // The kind of a registered name (the part before ';'), 0 for none.
  static int KindOfName(const char* name);
  void HandleStarted(DWORD sender);
  void HandleGone(const char* text);
  int HandleText(const char* text, DWORD sender);
  int HandleSelection(const char* text, DWORD sender);
  // A text command lacking words: 10164 with the whole text through the
  // diagnostic reporter, and its code answered.
  static int LacksWords(const char* text);
  // RunFileOpen's answer when the text names no path.
  static constexpr int kMissingPath = -1;
  int RunFileOpen(const std::string& rest);
  int RunGoTo(const std::vector<std::string>& words);
  int RunClearSelection(const std::vector<std::string>& words);
  // The board's view comes forward and its design gets a comparison
  // request, which compares the board with its layout netlist when that is
  // newer; 10171 when the board is not open.
  int RunCheckNetlists(const std::vector<std::string>& words);
  static int Notify(DWORD id, const char* text, int command);

  static constexpr int kSlots = 8;
  DWORD m_ids[kSlots] = {};
  std::deque<PendingMessage> m_pending;  // oldest first
  std::string m_selection;
  bool m_selectionOpen = false;
};

// The program's link (null while there is none).
PCBSuiteLink* GetSuiteLink();
