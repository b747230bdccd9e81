// CLaunchTools: the schematic editor's messaging client and its links to the
// other suite programs.
//
// It knows each tool by a bit and a registered program name, keeps the id
// of every tool it found or started, starts a missing tool through the hub
// and waits for it to register, and hears of its end. Messages the tools
// send back are queued: a handler that pumps window messages may be
// re-entered, and the messages are still handled one after the other in
// order of arrival ("abort" alone jumps the queue). The command scripts
// sent to the waveform viewer (viewer_scripts.cpp) and to the other tools
// (tool_scripts.cpp), and the application texts received
// (received_texts.cpp), are members too.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/settings.h"

class IDesignFlow;

// WaitForApp: seconds a started tool has to register (the editor's section).
extern CIntSetting g_waitForApp;

// The board editor names a design by its board file (".tza") or its layout
// netlist (".nlf"): the schematic of the same name (".sch") is meant. Any
// other path is answered as given.
std::string SchematicPathOfBoardPath(const char* path);

class CLaunchTools : public CIpcClient {
 public:
  // Tool bits.
  static constexpr int kSimulator = 1;
  static constexpr int kViewer = 2;
  static constexpr int kEditor = 4;  // this program
  static constexpr int kOptimizer = 8;
  static constexpr int kStimulusEditor = 16;
  static constexpr int kModelEditor = 32;
  static constexpr int kSignalIntegrity = 256;
  static constexpr int kBoardEditor = 512;
  static constexpr int kSynthesis = 2048;
  static constexpr int kTextEditor = 4096;
  static constexpr int kXnfTranslator = 8192;
  // The slot count, and the index of a name that has no slot.
  static constexpr int kSlots = 10;
  static constexpr int kNoSlot = 11;

  // Result codes (string ids of the editor's messages).
  static constexpr int kNotConfigured = 2695;  // "No command line is configured for "
  static constexpr int kCannotStart = 2641;    // "Unable to start application"
  static constexpr int kInvalidMessage = 2634; // "Invalid IPC message "

  // Commands the tools send besides the messaging client's own.
  static constexpr int kCmdSelection = 33;
  static constexpr int kCmdStatusText = 34;
  static constexpr int kCmdJobReport = 50;

  // Registers with the hub as programName over mainWindow.
  CLaunchTools(const char* programName, HWND mainWindow, int unused);
  ~CLaunchTools() override;

  // The program's services (not owned; null: none).
  void SetDesignFlow(IDesignFlow* flow) { m_flow = flow; }
  IDesignFlow* GetDesignFlow() const { return m_flow; }
  // The private ini file the program runs with ("" for the suite's): started
  // tools get it with "-i".
  void SetPrivateIniFile(const char* path) { m_privateIni = path ? path : ""; }

  // The slot of a registered name (the part before ';'), kNoSlot for none.
  static int ToolIndexOf(const char* instanceName);
  // The registered name of a tool bit (null outside the table; the
  // simulator's follows the `simulator` setting).
  static const char* ToolName(int bit);

  // The id of a running tool, found through the hub when not known yet (it
  // is then watched for its end); bit kEditor: this program. 0 when none
  // runs. Never starts a tool.
  DWORD GetTool(int bit);
  // 0 when the tool runs (found or started and registered), kCannotStart
  // when it could not be started (after a warning). *outId: its id.
  int Launch(const char* commandLine, int bit, int statusTextId, DWORD* outId);

  int OnMessage(int command, IpcRecord* record) override;
  int Dispatch(int command, const IpcSlot& record);

  // Sends a job text to the simulator and notes its file as pending: the
  // notice's result, 0 when no simulator runs.
  int SendToSimulator(const char* text, const char* fileName);
  int IsPending(const char* fileName) const;
  void FinishPending(const char* fileName);
  // Waits that long, answering meanwhile what other programs send this one
  // (their sent messages); posted messages stay queued.
  static void SleepSeconds(double seconds);
  // The code of the last job report (message 50).
  int LastStatusCode() const { return m_lastStatus; }

  // ---- waveform viewer scripts (viewer_scripts.cpp) ----
  // Each answers the result of the last notice sent, 0 when the viewer does
  // not run or nothing was sent. Only a running viewer is written to.
  static void SplitTraceSpec(const char* text, char* first, char* second, int size);
  void BeginTraceBatch();
  void BeginDeleteBatch();
  int AddTrace(const char* expression, const char* dataFile, const char* suffix);
  int EndTraceBatch();
  int DeleteTrace(const char* expression, const char* dataFile);
  int EndDeleteBatch();
  int ReplaceTrace(const char* oldExpression, const char* oldSuffix, const char* newExpression,
                   const char* newSuffix, const char* dataFile);
  int SelectWindowByFile(const char* dataFile);
  int OpenDataFile(const char* dataFile, int allSections);
  int CloseDataFile(const char* dataFile);
  int RestoreDisplay(const char* displayName);
  bool IsMultiFile() const { return m_multiFile; }

  // ---- scripts for the other tools (tool_scripts.cpp) ----
  void BeginStimulusBatch();
  int AddStimulus(const char* signal, int busWidth, const char* kind, const char* stimulusFile, int isNew);
  int EndStimulusBatch();
  int OpenStimulusFile(const char* stimulusFile);
  int IsStimulusFileLocked(const char* stimulusFile);
  // The stimulus editor saves the file when it holds it with unsaved
  // changes; the wait for the save is bounded (10 s).
  int SaveStimulusFile(const char* stimulusFile);
  int CloseStimulusFile(const char* stimulusFile);
  // 1 when the running stimulus editor holds the file (the hub's holder
  // of it, in any mode), else 0.
  int StimulusEditorHolds(const char* stimulusFile);
  int CompileAndMakeDatabase(const std::vector<std::string>& sources, const char* database, int option);
  int AbortSynthesis(const char* name);
  int OpenInSynthesis(const char* file);
  int OpenInTool(const char* file, int bit);
  int OpenLibInTool(const char* file, int bit);
  int GetPart(const char* part, int bit);
  int CopyPart(const char* part, const char* second, const char* third, int bit);
  int CreatePart(const char* part, int bit);
  // 1 when the running model editor has libraryFile open as its library,
  // else 0 (also when it does not run). The model editor tells the hub of
  // the library it opens (mode 1), so the hub's holder of the file is
  // asked; paths compare as the system compares them, case ignored.
  int IsLibraryOpenInModelEditor(const char* libraryFile);
  int SaveAsLib(const char* libraryFile, DWORD target);
  // 1 when the running tool of bit is the hub's holder of file, asked in
  // mode, else 0 (also when the tool does not run).
  int ToolHoldsFile(int bit, const char* file, int mode);
  int QueueBackAnnotation(const char* design, const char* kind, const char* file);
  int BeginBoardSelection(const char* design);
  int AddBoardSelection(const char* name);
  int EndBoardSelection();
  int ShowFileAtLine(const char* file, unsigned line);
  int AbortTranslation(const char* job);

  // ---- texts received (received_texts.cpp) ----
  int HandleAppText(const char* text, DWORD sender);
  int HandleSelection(const char* text);

  // The batch being collected (tests look at it); empty when none.
  const std::string& Batch() const { return m_batch; }
  bool HasBatch() const { return m_batchOpen; }

 private:
  struct QueuedMessage {
    int command = 0;
    std::vector<unsigned char> bytes;  // the record's header and whole text
  };

  // A notice with command 30 (or another) to a tool's id: its result.
  static int Notify(DWORD id, const char* text, int command = kIpcCmdAppText);
  // The text that names one trace in a script: expression, data file and suffix.
  std::string TraceSpec(const char* expression, const char* dataFile, const char* suffix) const;
  // Sends batch + tail to the viewer when it holds anything and the viewer
  // runs; the batch is then empty (still open).
  int FlushViewerBatch(const char* tail);
  // Sends each "File " piece of the stimulus batch; the batch is then empty.
  int FlushStimulusBatch();
  // The stimulus editor, started when it does not run: its id, 0 when it
  // could not be started.
  DWORD StimulusEditor();
  // Sends the board selection batch with command 33 when it holds more
  // than the design name and the board editor runs.
  int SendBoardBatch();
  void FreeBatch();
  void OpenBatch();
  void HandleRegistrationReport(DWORD sender);
  void HandleProgramGone(const char* text);
  int HandleJobReport(DWORD sender, const char* text);

  IDesignFlow* m_flow = nullptr;
  std::string m_privateIni;
  std::string m_batch;      // the batch buffer's text
  bool m_batchOpen = false;  // a batch is being collected
  std::string m_boardDesign;  // the design of the board selection batch
  std::vector<std::string> m_pending;  // files handed to the simulator
  DWORD m_tools[kSlots] = {};
  std::deque<QueuedMessage> m_queue;
  int m_lastStatus = 0;
  bool m_multiFile = false;
};
