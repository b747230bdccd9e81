// The command scripts the editor sends the stimulus editor, the logic
// synthesis tool, the model editor, the board editor, the text editor, the
// XNF translator and itself.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "common/fsquery.h"
#include "common/settings.h"
#include "common/textops.h"
#include "common/tokenizer.h"
#include "platform/kernel/clock.h"
#include "schematic/links/launch_tools.h"
#include "common/file_tool_launch.h"
#include "schematic/shell/editor_settings.h"

namespace {

// Builds line-based command scripts and passes them to the other programs through Notify, under
// the id GetTool gives for a running tool. Most methods send their script at once; stimuli and
// board selections can be gathered first in m_batch, so the calls must come in the order begin,
// add, end. The two kinds of batch share that one text and the m_batchOpen flag, so one must be
// ended before the other begins. The stimulus editor and the text editor are also started here
// when a request needs them, while the other tools are addressed only if they already run.
constexpr std::size_t kSlotText = 1000;
constexpr int kStartingStimulusEditor = 29113;  // "Starting Stimulus Editor..."
constexpr int kStartingTextEditor = 29167;      // "Starting the text editor..."
// The stimulus editor's lock bit of a file it has changed.
constexpr int kChangedLock = 1;
// The mode in which the model editor holds the library it has open.
constexpr int kModelLibraryHold = 1;
// The query mode that finds a file's holder whatever mode it holds it in.
constexpr int kAnyHold = 3;

std::string Str(const char* s) { return s ? s : ""; }

// "New" for a file that does not exist yet (an empty one counts as
// absent), else "Open".
const char* OpenVerb(const char* file) { return PathGetFileSize(file) > 0 ? "Open" : "New"; }

// Where the stimulus batch is cut: before each script's "File " line,
// which starts the batch, a line, or follows the "OK" that ended the
// script before it.
bool StartsScript(const std::string& batch, std::size_t at) {
  if (batch.compare(at, 5, "File ") != 0) return false;
  if (at == 0 || batch[at - 1] == '\n') return true;
  // A script for a single signal ends in "OK" without a line end, so the next one is joined to it
  // as "OKFile Open". A bus script ends in "OK\n" and is found by the test above.
  return at >= 2 && batch.compare(at - 2, 2, "OK") == 0;
}

int WordCount(const std::string& text) {
  CTokenizer words(text.c_str(), " ", 1, "\"");
  return words.GetCount();
}

}  // namespace

// ---- stimulus editor ----

void CLaunchTools::BeginStimulusBatch() { OpenBatch(); }

// Gives the id of the running editor, or starts one and gives the id that Launch stores. Callers
// take 0 as "no editor" and send nothing.
DWORD CLaunchTools::StimulusEditor() {
  if (const DWORD id = GetTool(kStimulusEditor)) return id;
  DWORD id = 0;
  if (Launch(g_tivakCmd.m_value, kStimulusEditor, kStartingStimulusEditor, &id) != 0) return 0;
  return id;
}

// One script opens the file and then the stimulus, so it can be sent alone or joined to a batch.
// The result is 0 on every path and tells nothing about delivery.
int CLaunchTools::AddStimulus(const char* signal, int busWidth, const char* kind, const char* stimulusFile,
                              int isNew) {
  const DWORD editor = StimulusEditor();
  if (!editor) return 0;
  const std::string file = Str(stimulusFile);
  std::string script = std::string("File ") + OpenVerb(file.c_str()) + "\n" + file + "\nOK\nStimulus " +
                       (isNew ? "New" : "Get") + "\n" + Str(signal);
  // From width 2 on the signal is written as a bus and kind is not used: "D" with width 8 gives
  // "D[8] bus", while width 0 or 1 gives "D " and the kind.
  if (busWidth >= 2)
    script += "[" + std::to_string(busWidth) + "] bus\nOK\n";
  else
    script += " " + Str(kind) + "\nOK";
  if (!m_batchOpen) {
    Notify(editor, script.c_str());
    return 0;
  }
  // The gathered scripts go out before the new one would bring the text to the limit: 900
  // characters gathered and a script of 95 make 900 + 95 + 5 = 1000, so the 900 are sent first.
  if (m_batch.size() + script.size() + 5 >= kSlotText) FlushStimulusBatch();
  m_batch += script;
  return 0;
}

// Sends the gathered scripts one by one, as each must reach the editor as a message of its own.
// The result is that of the last Notify, or 0 if nothing was sent.
int CLaunchTools::FlushStimulusBatch() {
  int result = 0;
  const DWORD editor = m_batch.empty() ? 0 : GetTool(kStimulusEditor);
  if (editor) {
    std::size_t start = 0;
    // Position 0 is the start of the first script, so the search for the next cut begins at 1.
    // Running on to size() itself sends the last script, which has no successor to mark its end.
    for (std::size_t at = 1; at <= m_batch.size(); ++at) {
      if (at == m_batch.size() || StartsScript(m_batch, at)) {
        result = Notify(editor, m_batch.substr(start, at - start).c_str());
        start = at;
      }
    }
  }
  // Cleared even if no editor runs, so old scripts cannot turn up in a later flush. The batch
  // itself stays open.
  m_batch.clear();
  return result;
}

int CLaunchTools::EndStimulusBatch() {
  const int result = m_batchOpen ? FlushStimulusBatch() : 0;
  FreeBatch();
  return result;
}

// Starts the editor if need be, unlike the save and close methods, which have nothing to do when
// no editor runs.
int CLaunchTools::OpenStimulusFile(const char* stimulusFile) {
  const DWORD editor = StimulusEditor();
  if (!editor) return 0;
  const std::string file = Str(stimulusFile);
  return Notify(editor, (std::string("File ") + OpenVerb(file.c_str()) + "\n" + file + "\nOK").c_str());
}

int CLaunchTools::IsStimulusFileLocked(const char* stimulusFile) {
  const DWORD editor = GetTool(kStimulusEditor);
  if (!editor) return 0;
  // Both variables go in filled, with the lock bit and the editor's id, and the answer is read
  // back from bits after the call.
  int bits = kChangedLock;
  DWORD holder = editor;
  IpcQueryLock(Str(stimulusFile).c_str(), &bits, &holder);
  return (bits & kChangedLock) ? 1 : 0;
}

// Sends nothing and gives 0 unless the editor has marked the file as changed.
int CLaunchTools::SaveStimulusFile(const char* stimulusFile) {
  const DWORD editor = GetTool(kStimulusEditor);
  if (!editor) return 0;
  const std::string file = Str(stimulusFile);
  if (!IsStimulusFileLocked(file.c_str())) return 0;
  // The time must be read before the save command goes out, or a quick save would already be in it
  // and the loop below would wait for a change that has passed.
  const long before = PathGetFileTime(file.c_str(), 1);
  const int result = Notify(editor, ("File Save\n" + file + "\nOK").c_str());
  // Waits until the file's time changes, for at most 20 pauses of 0.5 seconds, 10 seconds in all.
  // The result is still Notify's if the time runs out.
  for (int i = 0; i < 20 && PathGetFileTime(file.c_str(), 1) == before; ++i) SleepSeconds(0.5);
  return result;
}

int CLaunchTools::CloseStimulusFile(const char* stimulusFile) {
  const DWORD editor = GetTool(kStimulusEditor);
  if (!editor) return 0;
  const std::string file = Str(stimulusFile);
  // Changes are saved before the close command is sent; for an unchanged file this returns at
  // once.
  SaveStimulusFile(file.c_str());
  SleepSeconds(0.1);
  return Notify(editor, ("File Close\n" + file + "\nOK").c_str());
}

int CLaunchTools::ToolHoldsFile(int bit, const char* file, int mode) {
  const DWORD tool = GetTool(bit);
  if (!tool || !file || !*file) return 0;
  // The starting values mean "held by nobody", so a query that fills in nothing gives 0. A file
  // held by a program other than this tool gives 0 as well.
  BOOL isFree = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(file, mode, &isFree, &holder);
  return !isFree && holder == tool ? 1 : 0;
}

int CLaunchTools::StimulusEditorHolds(const char* stimulusFile) {
  return ToolHoldsFile(kStimulusEditor, stimulusFile, kAnyHold);
}

// ---- logic synthesis ----

int CLaunchTools::CompileAndMakeDatabase(const std::vector<std::string>& sources, const char* database, int option) {
  const DWORD tool = GetTool(kSynthesis);
  if (!tool) return 0;
  // Each source is a command of its own, sent in list order, and the database command follows the
  // last of them.
  for (const std::string& source : sources) Notify(tool, ("Compile \"" + source + "\"").c_str());
  Notify(tool, ("MakeDatabase \"" + Str(database) + "\" " + std::to_string(option) + " ").c_str());
  return 0;
}

int CLaunchTools::AbortSynthesis(const char* name) {
  Notify(GetTool(kSynthesis), ("Abort \"" + Str(name) + "\"").c_str());
  return 0;
}

int CLaunchTools::OpenInSynthesis(const char* file) {
  return Notify(GetTool(kSynthesis), ("File Open\n" + Str(file) + "\nOK").c_str());
}

// ---- any tool, the model editor ----

int CLaunchTools::OpenInTool(const char* file, int bit) {
  const DWORD tool = GetTool(bit);
  return tool ? Notify(tool, ("File Open\n" + Str(file) + "\nOK").c_str()) : 1;
}

int CLaunchTools::OpenLibInTool(const char* file, int bit) {
  const DWORD tool = GetTool(bit);
  return tool ? Notify(tool, ("File OpenLib\n" + Str(file) + "\nOK").c_str()) : 1;
}

// Part commands are meant for the model editor alone: any other bit is treated like a tool that is
// not running, so nothing is sent and the result is 1. CopyPart and CreatePart do the same.
int CLaunchTools::GetPart(const char* part, int bit) {
  const DWORD tool = bit == kModelEditor ? GetTool(bit) : 0;
  return tool ? Notify(tool, ("PART GET_PART\n" + Str(part) + "\nOK").c_str()) : 1;
}

int CLaunchTools::CopyPart(const char* part, const char* second, const char* third, int bit) {
  const DWORD tool = bit == kModelEditor ? GetTool(bit) : 0;
  const std::string text = "PART COPY_PART\n" + Str(part) + "\n" + Str(second) + "\n" + Str(third) + "\nOK";
  return tool ? Notify(tool, text.c_str()) : 1;
}

int CLaunchTools::CreatePart(const char* part, int bit) {
  const DWORD tool = bit == kModelEditor ? GetTool(bit) : 0;
  return tool ? Notify(tool, ("PART CREATE_PART\n" + Str(part) + "\nOK").c_str()) : 1;
}

int CLaunchTools::IsLibraryOpenInModelEditor(const char* libraryFile) {
  return ToolHoldsFile(kModelEditor, libraryFile, kModelLibraryHold);
}

// The caller gives the receiver's id itself; it is not looked up with GetTool, and 0 means there
// is no receiver.
int CLaunchTools::SaveAsLib(const char* libraryFile, DWORD target) {
  return target ? Notify(target, ("File SaveAsLib\n" + Str(libraryFile) + "\nOK").c_str()) : 1;
}

// ---- this program ----

int CLaunchTools::QueueBackAnnotation(const char* design, const char* kind, const char* file) {
  const std::string text = "backannotate \"" + Str(design) + "\" " + Str(kind) + " \"" + Str(file) + "\" ";
  // Turns Notify's result round: here 0 means the command was delivered and 1 that it was not.
  return Notify(GetTool(kEditor), text.c_str()) ? 0 : 1;
}

// ---- board editor ----

int CLaunchTools::BeginBoardSelection(const char* design) {
  const std::string name = Str(design);
  // Only the call that opens the batch clears the board editor's selection. A further call while
  // it is open just starts the text again with its own design.
  if (!m_batchOpen) {
    OpenBatch();
    Notify(GetTool(kBoardEditor), ("Clear_Selection \"" + name + "\"").c_str());
  }
  m_boardDesign = name;
  // A design name of 2000 characters or more leaves the text empty, and AddBoardSelection then
  // ignores the names it is given.
  m_batch = name.size() < 2000 ? "\"" + name + "\"" : std::string();
  return 0;
}

int CLaunchTools::SendBoardBatch() {
  // The first word is the design, so fewer than two words means that no name was added and there
  // is nothing to select.
  if (WordCount(m_batch) < 2) return 0;
  return Notify(GetTool(kBoardEditor), m_batch.c_str(), kCmdSelection);
}

int CLaunchTools::AddBoardSelection(const char* name) {
  if (!m_batchOpen || !name || !*name || m_batch.empty()) return 0;
  // A long selection goes on in a batch of its own, without clearing what
  // the first part selected.
  if (m_batch.size() + 1 + std::strlen(name) >= kSlotText) {
    SendBoardBatch();
    // The next part must begin with the design again, because the first word of each selection
    // message names it.
    m_batch = "\"" + m_boardDesign + "\"";
  }
  m_batch += " ";
  m_batch += name;
  return 0;
}

int CLaunchTools::EndBoardSelection() {
  const int result = m_batchOpen ? SendBoardBatch() : 0;
  FreeBatch();
  m_boardDesign.clear();
  return result;
}

// ---- text editor, XNF translator ----

int CLaunchTools::ShowFileAtLine(const char* file, unsigned line) {
  // If the text editor already holds the file, it is only told to go to the line; otherwise a new
  // one is started with file and line as arguments.
  const std::string path = Str(file);
  BOOL isFree = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(path.c_str(), 3, &isFree, &holder);
  if (!isFree && holder) {
    char name[101] = "";
    int size = 100;
    if (IpcGetProgramName(holder, name, &size)) {
      // The returned size is brought into 0 to 100 before it is used as an index: 120 becomes 100,
      // the last place of the array, and -1 becomes 0.
      name[std::min(std::max(size, 0), 100)] = '\0';
      if (char* semicolon = std::strchr(name, ';')) *semicolon = '\0';
      if (strcasecmp(name, "Inkvaret") == 0) {
        Notify(holder, ("GOTO " + std::to_string(line)).c_str());
        return 0;
      }
    }
  }
  // Program, file and line reach the text editor as three arguments, so a
  // quote or a blank in the file name adds none.
  CString program, arguments;
  SplitCommandLine(g_inkvaretCmd.m_value, program, arguments);
  // Without a configured program the command stays empty; with the arguments added, the file name
  // would stand in the program's place.
  if (program.IsEmpty()) return Launch("", kTextEditor, kStartingTextEditor, nullptr);
  const CString command = program + arguments + " " + QuoteCommandArgument(path.c_str()) + " /G" +
                          CString(std::to_string(line).c_str());
  return Launch(command, kTextEditor, kStartingTextEditor, nullptr);
}

int CLaunchTools::AbortTranslation(const char* job) {
  Notify(GetTool(kXnfTranslator), ("Abort " + Str(job)).c_str());
  return 0;
}
