// The tool table, finding and starting tools, the queue of received
// messages and their dispatch, and the files pending with the simulator.
#include "schematic/links/launch_tools.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "common/textops.h"
#include "common/tokenizer.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/sync.h"
#include "platform/window/window.h"
#include "schematic/links/design_flow.h"
#include "common/file_tool_launch.h"
#include "schematic/shell/editor_settings.h"

std::string SchematicPathOfBoardPath(const char* path) {
  std::string text = path != nullptr ? path : "";
  const std::size_t dot = text.rfind('.');
  const std::size_t slash = text.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return text;
  const std::string ext = text.substr(dot);
  if (strcasecmp(ext.c_str(), ".tza") == 0 || strcasecmp(ext.c_str(), ".nlf") == 0) text.replace(dot, std::string::npos, ".sch");
  return text;
}

CIntSetting g_waitForApp("WaitForApp", 15, nullptr, 1);

namespace {

// The tool table: bit, registered name, slot (-1: none).
struct ToolRow {
  int bit;
  const char* name;
  int slot;
};
constexpr ToolRow kTools[] = {
    {1, nullptr, 1},  // the simulator: its name follows the `simulator` setting
    {2, "Zovad", 0},
    {4, nullptr, -1},  // this program
    {8, "Devuzerev", 5},
    {16, "Tivak", 2},
    {32, "Varad", 6},
    {256, "Sendrik", 3},
    {512, "Trazelon", 7},
    {2048, "Kavro", 4},
    {4096, "INKVARET", 8},  // always started anew
    {8192, "XNF2SV", 9},    // never waited for
};

// Registered names and their slots, for names coming back from the hub.
struct NameSlot {
  const char* name;
  int slot;
};
constexpr NameSlot kNameSlots[] = {
    {"Zovad", 0}, {"OWSorvan", 1}, {"SorvanAD", 1}, {"Sorvan", 1}, {"Mirtel", 1},   {"Tivak", 2},
    {"Sendrik", 3}, {"Kavro", 4},  {"Devuzerev", 5}, {"Varad", 6}, {"Trazelon", 7}, {"Inkvaret", 8},
    {"XNF2SV", 9},
};

const ToolRow* RowOf(int bit) {
  for (const ToolRow& row : kTools)
    if (row.bit == bit) return &row;
  return nullptr;
}

// Whether an argument of the command line already names an ini file.
bool NamesIniFile(const char* arguments) {
  CTokenizer tokens(arguments, " \t\r\n", 1, "\"");
  for (int i = 0; i < tokens.GetCount(); ++i) {
    const CString word = tokens.GetTokenText(i);
    if (word.GetLength() >= 2 && word[0] == '-' && (word[1] == 'i' || word[1] == 'I')) return true;
  }
  return false;
}

// A path as one argument of a command line.
CString PathArgument(const char* path) {
  return std::strpbrk(path, " \t\"") ? CString(QuoteCommandArgument(path)) : CString(path);
}

std::string Unquoted(const char* name) {
  std::string s = name ? name : "";
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

CLaunchTools::CLaunchTools(const char* programName, HWND mainWindow, int)
    : CIpcClient(programName, mainWindow, nullptr, 0, FALSE) {}

CLaunchTools::~CLaunchTools() { FreeBatch(); }

const char* CLaunchTools::ToolName(int bit) {
  const ToolRow* row = RowOf(bit);
  if (!row) return nullptr;
  if (bit == kSimulator) {
    if (strcasecmp(g_simulator.m_value, "MIRTEL") == 0) return "Mirtel";
    if (strcasecmp(g_simulator.m_value, "SORVAN") == 0) return "Sorvan";
    return "SorvanAD";
  }
  return row->name;
}

int CLaunchTools::ToolIndexOf(const char* instanceName) {
  if (!instanceName) return kNoSlot;
  const char* semicolon = std::strchr(instanceName, ';');
  const std::size_t length = semicolon ? static_cast<std::size_t>(semicolon - instanceName)
                                       : std::min<std::size_t>(std::strlen(instanceName), 100);
  const std::string name(instanceName, length);
  for (const NameSlot& entry : kNameSlots)
    if (strcasecmp(name.c_str(), entry.name) == 0) return entry.slot;
  return kNoSlot;
}

DWORD CLaunchTools::GetTool(int bit) {
  if (bit == kEditor) return IpcOwnId() > 0 ? static_cast<DWORD>(IpcOwnId()) : 0;
  const ToolRow* row = RowOf(bit);
  if (!row || row->slot < 0) return 0;
  if (m_tools[row->slot]) return m_tools[row->slot];
  const DWORD id = IpcFindProgram(ToolName(bit));
  if (id) {
    m_tools[row->slot] = id;
    IpcListen(id);
  }
  return id;
}

int CLaunchTools::Launch(const char* commandLine, int bit, int statusTextId, DWORD* outId) {
  const ToolRow* row = RowOf(bit);
  if (!row || row->slot < 0) return 0;
  const char* name = ToolName(bit);
  if (bit != kTextEditor) {
    const DWORD id = IpcFindProgram(name);
    m_tools[row->slot] = id;
    if (outId) *outId = id;
    if (id) return 0;
  }
  CString line(commandLine ? commandLine : "");
  line.TrimLeft();
  line.TrimRight();
  if (line.IsEmpty()) {
    MsgBoxWarningId(kNotConfigured, name);
    return kCannotStart;
  }
  if (m_flow) m_flow->BeginLaunchStatus(statusTextId);

  CString program, arguments;
  SplitCommandLine(line, program, arguments);
  if (!m_privateIni.empty() && !NamesIniFile(arguments)) {
    arguments += " -i ";
    arguments += PathArgument(m_privateIni.c_str());
  }

  int result = 0;
  const std::int64_t started = KernelTime();
  if (IpcStartProgram(program, arguments.IsEmpty() ? nullptr : static_cast<const char*>(arguments), TRUE) != 0) {
    result = kCannotStart;
  } else if (bit != kXnfTranslator) {
    DWORD id = IpcFindProgram(name);
    const double wait = g_waitForApp.m_value;
    if (!id && static_cast<double>(KernelTime() - started) < wait) {
      // Half a second per look, however long a look takes.
      for (double waited = 0; !id && waited < wait; waited += 0.5) {
        SleepSeconds(0.5);
        id = IpcFindProgram(name);
      }
    }
    if (id) {
      IpcListen(id);
      m_tools[row->slot] = id;
      if (outId) *outId = id;
    } else {
      result = kCannotStart;
    }
  }
  // The text ends without a separator: the path follows after a blank.
  if (result == kCannotStart) MsgBoxWarningId(kCannotStart, (" " + Unquoted(program)).c_str());
  if (m_flow) m_flow->EndLaunchStatus();
  return result;
}

void CLaunchTools::SleepSeconds(double seconds) {
  if (seconds <= 0) return;
  // An alertable sleep: what other programs send this one meanwhile is
  // answered as it comes. A tool that is starting asks every top-level
  // window whether it is a copy of itself already running and waits for
  // each answer; a plain sleep answered one window per look, which held a
  // starting viewer back by half a second per window of the editor.
  // Looking at the queue without taking from it answers those sends and
  // leaves the posted messages for the program's own loop.
  constexpr DWORD kSliceMs = 10;
  const auto total = static_cast<DWORD>(seconds * 1000);
  MSG msg;
  for (DWORD slept = 0; slept < total; slept += kSliceMs) {
    PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    Sleep(std::min(kSliceMs, total - slept));
  }
  PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

int CLaunchTools::OnMessage(int command, IpcRecord* record) {
  if (!record || !record->bytes()) return 0;
  // "abort" stops a running job: it cannot wait behind that job's message.
  if (command == kIpcCmdAppText && strcasecmp(record->Text(), "abort") == 0) return Dispatch(command, *record);

  QueuedMessage entry;
  entry.command = command;
  const std::size_t length = std::strlen(record->Text());
  entry.bytes.assign(record->bytes(), record->bytes() + kIpcHeaderSize + length + 1);
  m_queue.push_back(std::move(entry));
  // An outer call is working through the queue and takes this one after
  // the message it is handling.
  if (m_queue.size() > 1) return 0;

  int result = 0;
  while (!m_queue.empty()) {
    // Appending leaves the front entry where it is.
    QueuedMessage& front = m_queue.front();
    result = Dispatch(front.command, IpcSlot(front.bytes.data()));
    m_queue.pop_front();
  }
  return result;
}

int CLaunchTools::Dispatch(int command, const IpcSlot& record) {
  switch (command) {
    case kIpcCmdChildStarted:
      HandleRegistrationReport(record.GetSender());
      return 0;
    case kIpcCmdProgramGone:
      HandleProgramGone(record.Text());
      return 0;
    case kIpcCmdAppText:
      return HandleAppText(record.Text(), record.GetSender());
    case kCmdSelection:
      return HandleSelection(record.Text());
    case kCmdStatusText:
      if (m_flow) m_flow->ShowMainStatus(record.Text());
      return 0;
    case kCmdJobReport:
      return HandleJobReport(record.GetSender(), record.Text());
    default:
      return 0;
  }
}

void CLaunchTools::HandleRegistrationReport(DWORD sender) {
  char name[81] = "";
  int size = 80;
  if (!sender || !IpcGetProgramName(sender, name, &size)) return;
  name[std::min(std::max(size, 0), 80)] = '\0';
  const int slot = ToolIndexOf(name);
  if (slot < kSlots) m_tools[slot] = sender;
}

void CLaunchTools::HandleProgramGone(const char* text) {
  int reason = 0;
  unsigned long id = 0;
  int offset = -1;
  if (std::sscanf(text, "%d,%lx,%n", &reason, &id, &offset) < 2 || offset < 0) return;
  const char* name = text + offset;
  const int slot = ToolIndexOf(name);
  if (slot < kSlots && m_tools[slot] == static_cast<DWORD>(id)) {
    m_tools[slot] = 0;
    return;
  }
  if (!m_flow) return;
  if (slot == 4)
    m_flow->SynthesisEnded(reason);
  else if (slot == 9)
    m_flow->JobEnded(name, reason);
}

int CLaunchTools::HandleJobReport(DWORD sender, const char* text) {
  CTokenizer words(text, " \t\r\n", 1, "\"");
  if (words.GetCount() == 0) return kInvalidMessage;
  // Only a program the hub knows reports: its name says what the report is.
  char name[101] = "";
  int size = 100;
  if (!sender || !IpcGetProgramName(sender, name, &size)) return 0;
  name[std::min(std::max(size, 0), 100)] = '\0';
  const CString file = words.GetTokenText(0);
  const int code = words.GetCount() > 1 ? std::atoi(words.GetTokenText(1)) : 0;
  const int slot = ToolIndexOf(name);
  if (slot == 1) {
    FinishPending(file);
    if (m_flow) m_flow->LoadSimulationResults(file, code);
  } else if (slot == 3) {
    if (m_flow) m_flow->TakeSignalIntegrityResults(file, code);
  } else if (m_flow) {
    m_flow->JobEnded(file, code);
  }
  m_lastStatus = code;
  return 0;
}

int CLaunchTools::SendToSimulator(const char* text, const char* fileName) {
  const DWORD id = GetTool(kSimulator);
  if (!id) return 0;
  const int result = Notify(id, text);
  m_pending.push_back(fileName ? fileName : "");
  return result;
}

int CLaunchTools::IsPending(const char* fileName) const {
  const std::string name = Unquoted(fileName);
  for (const std::string& p : m_pending)
    if (strcasecmp(p.c_str(), name.c_str()) == 0) return 1;
  return 0;
}

void CLaunchTools::FinishPending(const char* fileName) {
  const std::string name = Unquoted(fileName);
  for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
    if (strcasecmp(it->c_str(), name.c_str()) == 0) {
      m_pending.erase(it);
      return;
    }
  }
}

int CLaunchTools::Notify(DWORD id, const char* text, int command) {
  if (!id) return 0;
  return static_cast<int>(IpcNotify(command, text, HwndFromId(id)));
}

void CLaunchTools::OpenBatch() {
  m_batch.clear();
  m_batchOpen = true;
}

void CLaunchTools::FreeBatch() {
  m_batch.clear();
  m_batch.shrink_to_fit();
  m_batchOpen = false;
}
