// The board editor's messaging client: the id cache, the queue of received
// messages and their dispatch, the text commands, the schematic editor's
// selection, and the operations that find, start and address programs.
#include "board/app/suite_link.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "board/app/board_goto.h"
#include "board/app/cursor_manager.h"
#include "board/app/footprint_requests.h"
#include "board/app/pcb_app.h"
#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/environment.h"
#include "board/model/library_lists.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pick_filter.h"
#include "board/model/pin.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "board/view/select_tool.h"
#include "board/view/view_core.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/textops.h"
#include "common/tokenizer.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/sync.h"
#include "platform/window/window.h"

namespace {

PCBSuiteLink* g_link = nullptr;

// The kinds with a cached id, in slot order, and the name each is looked
// for under (the simulator's start name follows the "simulator" setting).
struct KindRow {
  int kind;
  const char* name;
};
constexpr KindRow kKinds[] = {
    {1, "Sorvan"},  {2, "Zovad"},  {4, "Tornvik"},     {8, "Devuzerev"},
    {16, "Tivak"},  {256, "Sendrik"}, {1024, "ruvinoth"}, {2048, "Kavro"},
};

// Registered names of the notices 15 and 17 and their kinds.
constexpr KindRow kNoticeNames[] = {
    {4, "Tornvik"}, {2, "Zovad"},    {1, "OWSorvan"},  {1, "SorvanAD"}, {1, "Sorvan"},
    {1, "Mirtel"},  {16, "Tivak"},   {256, "Sendrik"}, {2048, "Kavro"}, {8, "Devuzerev"},
    {1024, "ruvinoth"},
};

// How often, and how far apart, a started program is looked for.
constexpr int kStartLooks = 200;
constexpr DWORD kStartLookMs = 100;

// The board path of a path named in a text: its extension made ".tza".
std::string BoardPath(const std::string& path) {
  return std::string(static_cast<const char*>(PathRemoveExt(path.c_str()))) + ".tza";
}

std::string TextOf(UINT id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The words of a text (blanks, tabs and line ends separate; double quotes
// group and are removed; empty words skipped).
std::vector<std::string> SplitWords(const char* text, const char* separators) {
  CTokenizer tokens(text ? text : "", separators, 1, "\"");
  std::vector<std::string> words;
  for (int i = 0; i < tokens.GetCount(); ++i) words.emplace_back(static_cast<const char*>(tokens.GetTokenText(i)));
  return words;
}

bool Is(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }

// Waits ms, answering meanwhile what other programs send this one (a
// starting program asks every top-level window whether it is a copy of
// itself); posted messages stay for the program's own loop.
void WaitAnswering(DWORD ms) {
  constexpr DWORD kSliceMs = 10;
  MSG msg;
  for (DWORD slept = 0; slept < ms; slept += kSliceMs) {
    PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    Sleep(ms - slept < kSliceMs ? ms - slept : kSliceMs);
  }
  PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

}  // namespace

PCBSuiteLink* GetSuiteLink() { return g_link; }

PCBSuiteLink::PCBSuiteLink(const char* programName, HWND mainWindow, int)
    : CIpcClient(programName, mainWindow, nullptr, 0, TRUE) {
  g_link = this;
  SetSuiteServices(this);
}

PCBSuiteLink::~PCBSuiteLink() {
  if (GetSuiteServices() == this) SetSuiteServices(nullptr);
  if (g_link == this) g_link = nullptr;
}

int PCBSuiteLink::SlotOf(int kind) {
  for (int i = 0; i < kSlots; ++i)
    if (kKinds[i].kind == kind) return i;
  return -1;
}

int PCBSuiteLink::KindOfName(const char* name) {
  if (!name) return 0;
  const char* semicolon = std::strchr(name, ';');
  const std::string head = semicolon ? std::string(name, static_cast<std::size_t>(semicolon - name)) : name;
  for (const KindRow& row : kNoticeNames)
    if (strcasecmp(head.c_str(), row.name) == 0) return row.kind;
  return 0;
}

DWORD PCBSuiteLink::CachedId(int kind) const {
  const int slot = SlotOf(kind);
  return slot < 0 ? 0 : m_ids[slot];
}

DWORD PCBSuiteLink::FindProgram(int kind) {
  if (kind == kBoardEditor) return IpcOwnId() > 0 ? static_cast<DWORD>(IpcOwnId()) : 0;
  const int slot = SlotOf(kind);
  if (slot < 0) return 0;
  if (m_ids[slot]) return m_ids[slot];
  const DWORD id = IpcFindProgram(kKinds[slot].name);
  if (id) {
    m_ids[slot] = id;
    IpcListen(id);
  }
  return id;
}

int PCBSuiteLink::StartSuiteProgram(const char* command, int kind, unsigned statusTextId) {
  return StartProgram(command, kind, statusTextId, nullptr, TRUE);
}

int PCBSuiteLink::IsSuiteProgramRunning(int kind) {
  const int slot = SlotOf(kind);
  return slot >= 0 && IpcFindProgram(kKinds[slot].name) != 0 ? 1 : 0;
}

int PCBSuiteLink::StartProgram(const char* command, int kind, unsigned statusTextId, DWORD* outId, BOOL show) {
  const int slot = SlotOf(kind);
  if (slot < 0) return 0;
  const char* name = kKinds[slot].name;
  if (kind == kSimulator) name = strcasecmp(g_simulatorChoice.m_value, "SORVAN") == 0 ? "Sorvan" : "Mirtel";

  // A running program is used as it is.
  DWORD id = IpcFindProgram(name);
  if (outId) *outId = id;
  m_ids[slot] = id;
  if (id) return 0;

  PCBView* view = GetActiveBoardView();
  PCBViewCore* core = view ? view->GetCore() : nullptr;
  if (core) core->SetStatusText(TextOf(statusTextId).c_str());
  PCBApp* app = GetApp();
  CursorManager* cursors = app ? app->Cursors() : nullptr;
  const int previousCursor = cursors ? cursors->SetCursor(1) : 0;

  CString program, arguments;
  SplitCommandLine(command ? command : "", program, arguments);
  std::string args = static_cast<const char*>(arguments);
  const char* ini = g_startedIniFile.m_value;
  if (ini && *ini && args.find("-i ") == std::string::npos) {
    args += " -i ";
    args += static_cast<const char*>(QuoteIfNeeded(ini));
  }

  int result = 0;
  // Without the hub nothing starts the program, though a request that
  // reaches nobody answers 0 as a start does: no 20 s of looks for it.
  if (IpcRegisteredMessage() == 0 || !IpcFindHubWindow() || IpcStartProgram(program, args.c_str(), show) != 0) {
    result = kCannotStart;
  } else if (!m_ids[slot]) {
    // The started program may have reported itself meanwhile (notice 15).
    for (int look = 0; !id && look < kStartLooks; ++look) {
      id = IpcFindProgram(name);
      if (!id) WaitAnswering(kStartLookMs);
    }
    if (id) {
      IpcListen(id);
      m_ids[slot] = id;
      if (outId) *outId = id;
    } else {
      result = kCannotStart;
    }
  } else if (outId) {
    *outId = m_ids[slot];
  }

  if (core) core->SetStatusText("");
  if (cursors) cursors->SetCursor(previousCursor);
  return result;
}

int PCBSuiteLink::Notify(DWORD id, const char* text, int command) {
  return static_cast<int>(IpcNotify(command, text, HwndFromId(id)));
}

int PCBSuiteLink::SendClearSelection(const char* design, int kind) {
  const DWORD id = FindProgram(kind);
  if (!id) return 1;
  return Notify(id, ("Clear_Selection \"" + std::string(design ? design : "") + "\"").c_str(), kIpcCmdAppText);
}

int PCBSuiteLink::SendFileOpen(const char* file, int kind) {
  const DWORD id = FindProgram(kind);
  if (!id) return 1;
  return Notify(id, ("File Open\n\"" + std::string(file ? file : "") + "\"\nOK").c_str(), kIpcCmdAppText);
}

int PCBSuiteLink::SendCheckNetlists(const char* design) {
  if (!design || !*design) return 1;
  const DWORD id = FindProgram(kBoardEditor);
  if (!id) return 1;
  return Notify(id, ("CheckNetlists \"" + std::string(design) + "\" ").c_str(), kIpcCmdAppText) != 0 ? 0 : 1;
}

int PCBSuiteLink::SendBackannotate(const char* design, const char* programName, const char* changeOrderFile) {
  if (!design || !*design || !programName || !*programName || !changeOrderFile || !*changeOrderFile) return 1;
  const DWORD id = FindProgram(kSchematicEditor);
  if (!id) return 1;
  const std::string text = "backannotate \"" + std::string(design) + "\" \"" + programName + "\" \"" +
                           changeOrderFile + "\" ";
  return Notify(id, text.c_str(), kIpcCmdAppText) != 0 ? 0 : 1;
}

int PCBSuiteLink::AddToSelection(const char* text, int step) {
  switch (step) {
    case 0:
      if (!m_selectionOpen) {
        m_selection.clear();
        m_selectionOpen = true;
      }
      m_selection += "\"";
      m_selection += text ? text : "";
      m_selection += "\"";
      return 0;
    case 1:
      if (!m_selectionOpen) return 1;
      m_selection += " ";
      m_selection += text ? text : "";
      return 0;
    case 2: {
      int result = 1;
      // A text over a slot's size goes through a temporary file.
      if (m_selectionOpen)
        if (const DWORD id = FindProgram(kSchematicEditor)) result = Notify(id, m_selection.c_str(), kCmdSelection);
      m_selection.clear();
      m_selectionOpen = false;
      return result;
    }
    default:
      return 1;
  }
}

int PCBSuiteLink::RunSchematicEditor(const char* designPath) {
  DWORD id = 0;
  const int result = StartProgram(g_schematicEditorCommand.m_value, kSchematicEditor, kStartingSchematicEditorText,
                                  &id, TRUE);
  if (result != 0) {
    MsgBoxWarningIdNamed(static_cast<UINT>(result), g_schematicEditorCommand.m_value);
    return result;
  }
  if (designPath && *designPath)
    SendFileOpen((std::string(static_cast<const char*>(PathRemoveExt(designPath))) + ".sch").c_str(),
                 kSchematicEditor);
  return 0;
}

int PCBSuiteLink::EditFootprint(const char* libraryPath, const char* name) {
  return PCBFootprintRequests::EditFootprint(libraryPath, name);
}

// ---- received messages ----

int PCBSuiteLink::OnMessage(int command, IpcRecord* record) {
  if (!record || !record->bytes()) return 0;
  PendingMessage entry;
  entry.command = command;
  const std::size_t length = std::strlen(record->Text());
  entry.bytes.assign(record->bytes(), record->bytes() + kIpcHeaderSize + length + 1);
  m_pending.push_back(std::move(entry));
  // An outer call is handling a message; this one waits its turn there.
  if (m_pending.size() > 1) return 0;
  while (!m_pending.empty()) {
    // Appending to a deque leaves its front where it is.
    PendingMessage& front = m_pending.front();
    Dispatch(front.command, IpcSlot(front.bytes.data()));
    m_pending.pop_front();
  }
  return 0;
}

int PCBSuiteLink::Dispatch(int command, const IpcSlot& record) {
  switch (command) {
    case kIpcCmdChildStarted:
      HandleStarted(record.GetSender());
      return 0;
    case kIpcCmdProgramGone:
      HandleGone(record.Text());
      return 0;
    case kIpcCmdAppText:
      return HandleText(record.Text(), record.GetSender());
    case kCmdSelection:
      return HandleSelection(record.Text(), record.GetSender());
    default:
      return 0;
  }
}

void PCBSuiteLink::HandleStarted(DWORD sender) {
  char name[101] = "";
  int size = 100;
  if (!sender || !IpcGetProgramName(sender, name, &size)) return;
  name[size < 0 ? 0 : (size > 100 ? 100 : size)] = '\0';
  const int slot = SlotOf(KindOfName(name));
  if (slot >= 0) m_ids[slot] = sender;
}

void PCBSuiteLink::HandleGone(const char* text) {
  int reason = 0;
  unsigned long id = 0;
  int offset = -1;
  if (!text || std::sscanf(text, "%d,%lx,%n", &reason, &id, &offset) < 2 || offset < 0 || id == 0) return;
  const int slot = SlotOf(KindOfName(text + offset));
  if (slot >= 0 && m_ids[slot] == static_cast<DWORD>(id)) m_ids[slot] = 0;
}

int PCBSuiteLink::HandleText(const char* text, DWORD sender) {
  if (!text) return 0;
  const std::vector<std::string> words = SplitWords(text, " \n\t\r");
  if (words.empty()) return 0;
  const std::string& keyword = words[0];
  // Library texts only drop what is cached (read again on next use):
  // anybody may send them.
  if (Is(keyword, "LibraryChange") || Is(keyword, "CloseLibrary") || Is(keyword, "DeleteLibrary")) {
    if (PCBEnvironment* env = PCBEnvironment::Application()) env->UnloadAllLibraries();
    return 0;
  }
  // A footprint fix resolves a problem of the board (the message viewer
  // hands it back when the user picks the problem's message): as opening a
  // file, taken only from the suite's programs.
  const bool opens = Is(keyword, "File") || Is(keyword, "GoTo") || Is(keyword, "fixFP");
  const bool known = opens || Is(keyword, "Clear_Selection") || Is(keyword, "CheckNetlists");
  if (!known) return 0;
  // Opening a file or changing a board is left to the suite's programs.
  if (opens && !IsSuiteProgram(sender)) return kInvalidMessage;
  if (Is(keyword, "File")) {
    if (words.size() < 2) return LacksWords(text);
    if (!Is(words[1], "Open")) return kInvalidMessage;
    // The path is the first line from the word after "Open" on: it may
    // hold blanks.
    CTokenizer tokens(text, " \n\t\r", 1, "\"");
    if (tokens.GetCount() < 3) return LacksWords(text);
    const int result = RunFileOpen(text + tokens.GetTokenStart(2));
    return result == kMissingPath ? LacksWords(text) : result;
  }
  if (Is(keyword, "fixFP")) {
    // The request reads its own words after the keyword: quoted path and
    // name may hold blanks.
    const char* rest = text + std::strspn(text, " \n\t\r") + keyword.size();
    PCBFootprintRequests::FixFootprint(rest);
    return 0;
  }
  // GoTo needs the path, X and Y; Clear_Selection the path.
  if (words.size() < (Is(keyword, "GoTo") ? 4u : 2u)) return LacksWords(text);
  if (Is(keyword, "GoTo")) return RunGoTo(words);
  if (Is(keyword, "CheckNetlists")) return RunCheckNetlists(words);
  return RunClearSelection(words);
}

int PCBSuiteLink::LacksWords(const char* text) {
  BoardDiagReporter().ReportError(kInvalidMessage, text ? text : "");
  return kInvalidMessage;
}

int PCBSuiteLink::RunFileOpen(const std::string& rest) {
  const std::vector<std::string> lines = SplitWords(rest.c_str(), "\n");
  std::string path = lines.empty() ? std::string() : lines[0];
  while (!path.empty() && path.back() == '\r') path.pop_back();
  if (path.empty()) return kMissingPath;
  const std::string board = BoardPath(path);

  // While another board is opened, the active one starts no netlist check.
  PCBDoc* active = GetActiveBoardDoc();
  PCBDesign* suspended = active ? active->GetDesign() : nullptr;
  if (suspended && CPathName(suspended->GetPath().c_str()).GetFullPath().CompareNoCase(
                       CPathName(board.c_str()).GetFullPath().c_str()) == 0)
    suspended = nullptr;
  PCBOptions saved{};
  if (suspended) suspended->SuspendAutoChecks(&saved);
  PCBDoc* opened = FindOrOpenBoard(board.c_str());
  // The open may have closed the board that was active.
  if (suspended && FindBoardDoc(suspended->GetPath().c_str())) suspended->ResumeAutoChecks(saved);
  return opened ? 0 : kInvalidMessage;
}

int PCBSuiteLink::RunGoTo(const std::vector<std::string>& words) {
  if (words.size() < 4) return kInvalidMessage;
  return GoToBoardPoint({BoardPath(words[1]), words[2], words[3]});
}

int PCBSuiteLink::RunClearSelection(const std::vector<std::string>& words) {
  if (words.size() < 2) return kInvalidMessage;
  PCBView* view = ActivateBoardView(BoardPath(words[1]).c_str());
  if (!view || !view->GetCore()) return kInvalidMessage;
  view->GetCore()->EndTool();
  return 0;
}

int PCBSuiteLink::RunCheckNetlists(const std::vector<std::string>& words) {
  if (words.size() < 2) return kInvalidMessage;
  const std::string board = BoardPath(words[1]);
  PCBView* view = ActivateBoardView(board.c_str());
  PCBDoc* doc = view != nullptr && view->GetCore() != nullptr ? view->GetBoardDocument() : nullptr;
  PCBDesign* design = doc != nullptr ? doc->GetDesign() : nullptr;
  if (design == nullptr) return kCannotCompare;
  // The design decides whether its layout netlist is newer than the board.
  design->RequestComparison();
  design->CheckOnActivate(view);
  return 0;
}

int PCBSuiteLink::HandleSelection(const char* text, DWORD sender) {
  // The selection opens the board it names: as File and GoTo, taken only
  // from the suite's programs.
  if (!IsSuiteProgram(sender)) return kInvalidMessage;
  const std::vector<std::string> words = SplitWords(text, " .,\t");
  PCBDiagReporter& reporter = BoardDiagReporter();
  if (words.size() < 3) {
    reporter.ReportError(kInvalidMessage, text ? text : "");
    return kInvalidMessage;
  }
  PCBDoc* board = FindOrOpenBoard(BoardPath(words[0]).c_str());
  PCBView* view = GetActiveBoardView();
  PCBDesign* design = board ? board->GetDesign() : nullptr;
  PCBViewCore* core = view ? view->GetCore() : nullptr;
  PCBWindowCanvas* canvas = view ? view->GetCanvas() : nullptr;
  if (!design || !core || !canvas) return 0;

  PCBItemList nets;
  design->CollectNets(&nets);
  int result = 0;
  auto take = [&](PCBItem* item) {
    if (!item) return;
    if (!core->HasSelection()) {
      core->EndTool();
      core->PushTool(new PCBSelectTool(canvas));
    }
    if (canvas->selection && !canvas->selection->Contains(item)) {
      item->SetSelected(1);
      canvas->selection->AddTail(item);
    }
  };
  for (std::size_t i = 1; i < words.size();) {
    const std::string& word = words[i];
    if (Is(word, "net")) {
      if (i + 2 >= words.size()) {
        reporter.ReportError(kInvalidMessage, text);
        result = kInvalidMessage;
        i = words.size();
        continue;
      }
      PCBNetTerminal* pin = design->FindPin(words[i + 1].c_str(), words[i + 2].c_str(), nullptr);
      if (pin && pin->GetNetId() != 0)
        for (CPtrDListNode* node = nets.GetHead(); node; node = node->next) {
          auto* net = static_cast<PCBItem*>(node->data);
          if (net->GetNetId() == pin->GetNetId()) {
            take(net);
            break;
          }
        }
      i += 3;
    } else if (Is(word, "component")) {
      if (i + 1 >= words.size()) {
        reporter.ReportError(kInvalidMessage, text);
        result = kInvalidMessage;
        i = words.size();
        continue;
      }
      take(design->FindComponentByRefdes(words[i + 1].c_str()));
      i += 2;
    } else {
      break;
    }
  }
  core->RedrawActiveWindow();
  return result;
}
