// The hub's program registry and command dispatcher (see registry.h).
//
// Everything here runs on the hub's one thread: from the hidden window's
// message handling, the sweep timer and the close-all message. A handler may
// re-enter the dispatcher (telling listeners sends a notice to the hub's own
// window), so no handler keeps a list cursor across such a call.
#include "quenta/registry.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/process.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resgdi.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"

namespace {

// The system command that closes a window, and the border style of the
// hidden window.
constexpr WPARAM kSysCmdClose = 0xF060;
constexpr DWORD kStyleBorder = 0x00800000;

// The hub's message for a program announcing another protocol version
// (%1: the program, or a stand-in when its name is not a word).
constexpr char kMsgVersionMismatch[] =
    "The Application Manager and %1 have mismatched IPC version numbers.  One or the other is out of "
    "date.  Please correct the problem or call Kestrava technical support.";
constexpr UINT kIdsVersionMismatch = 103;
constexpr char kMsgVersionUnknownProgram[] = "the last KStv program started";

// Control words of command 30.
constexpr char kWordShow[] = "SW_SHOW";
constexpr char kWordAnyAppsRunning[] = "QUENTA_ANY_APPS_RUNNING";
constexpr char kWordCloseAllApps[] = "QUENTA_CLOSE_ALL_APPS";

// The longest display name an activity line shows.
constexpr int kDisplayNameMax = 259;

// Field width for texts read from a request: requests stand in the slot's
// text field, so no field can be longer than it.
constexpr int kFieldSize = kIpcTextSize + 1;

// The request text of a record, never read past the slot's text field even
// when a sender left it unterminated.
std::string RequestText(const IpcRecord* rec) {
  const char* text = rec->Text();
  return std::string(text, strnlen(text, kIpcTextSize));
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

bool SameText(const char* a, const char* b) { return CString(a).CompareNoCase(b) == 0; }

// A file request of commands 20 to 26: a path (quoted or not), a number and,
// for the lock query, a holder id. Answers the number of fields read.
int ParseFileRequest(const std::string& text, bool withHolder, std::string& path, int& number,
                     DWORD& holder) {
  std::vector<char> buf(kFieldSize, '\0');
  unsigned long id = 0;
  int fields;
  if (text.find('"') != std::string::npos) {
    fields = withHolder ? std::sscanf(text.c_str(), "%*[ \"] %1000[^\"] %*c %i %lx", buf.data(), &number, &id)
                        : std::sscanf(text.c_str(), "%*[ \"] %1000[^\"] %*c %i", buf.data(), &number);
  } else {
    fields = withHolder ? std::sscanf(text.c_str(), "%1000s %i %lx", buf.data(), &number, &id)
                        : std::sscanf(text.c_str(), "%1000s %i", buf.data(), &number);
  }
  path = buf.data();
  holder = static_cast<DWORD>(id);
  return fields < 0 ? 0 : fields;
}

bool SamePath(const CPathName& a, const CPathName& b) {
  return !a.IsEmpty() && a.GetFullPath().CompareNoCase(b.GetFullPath()) == 0;
}

// The text an activity line shows for a path.
std::string DisplayName(const CPathName& path) {
  std::string name = path.GetFullPath().str();
  if (name.size() > static_cast<size_t>(kDisplayNameMax)) name.resize(kDisplayNameMax);
  return name;
}

const char* AccessText(int mode) {
  switch (mode) {
    case 1: return "(r)";
    case 2: return "(w)";
    case 3: return "(r/w)";
    default: return "";
  }
}

DWORD IdOf(void* p) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p)); }
void* PtrOf(DWORD id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }

}  // namespace

// --- records ------------------------------------------------------------------------

CAppRecord::~CAppRecord() { delete m_listeners; }

CString CAppRecord::PlainName() const {
  int semi = m_instanceName.ReverseFind(';');
  return semi < 0 ? m_instanceName : m_instanceName.Left(semi);
}

void CAppRecord::AddListener(DWORD id) {
  if (!m_listeners) m_listeners = new CPtrDList;
  m_listeners->AddTail(PtrOf(id));
}

// --- the activity list ------------------------------------------------------------------

void CActivityList::AddString(const std::string& line) {
  m_lines.push_back(line);
  if (m_listBox && IsWindow(m_listBox))
    SendMessage(m_listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void CActivityList::DeleteString(int i) {
  m_lines.erase(m_lines.begin() + i);
  if (m_listBox && IsWindow(m_listBox)) SendMessage(m_listBox, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

void CActivityList::AttachListBox(HWND listBox) {
  m_listBox = listBox;
  if (!m_listBox || !IsWindow(m_listBox)) return;
  SendMessage(m_listBox, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : m_lines)
    SendMessage(m_listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

// --- the registry -------------------------------------------------------------------

CAppRegistry::CAppRegistry(HWND hubWnd, HWND mainWnd, CActivityList* activity, int* registeredOnce)
    : CIpcClient(kIpcHubTitle, hubWnd, nullptr, 0, FALSE),
      m_hubWnd(hubWnd),
      m_mainWnd(mainWnd),
      m_activity(activity),
      m_registeredOnce(registeredOnce),
      m_showMsg(RegisterWindowMessage(kHubShowMessage)),
      m_closeAppsMsg(RegisterWindowMessage(kHubCloseAppsMessage)),
      m_startDsnMgrMsg(RegisterWindowMessage(kHubStartDsnMgrMessage)) {}

CAppRegistry::~CAppRegistry() {
  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) delete static_cast<CAppRecord*>(n->data);
  m_records.RemoveAll();
}

int CAppRegistry::OnMessage(int command, IpcRecord* record) { return Dispatch(command, record); }

// Lookups walk the list from the front, so the newest record is met first.
CAppRecord* CAppRegistry::FindById(DWORD id) const {
  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) {
    auto* rec = static_cast<CAppRecord*>(n->data);
    if (rec->m_id == id) return rec;
  }
  return nullptr;
}

// Exact: the whole instance name; plain: the part before its last semicolon.
CAppRecord* CAppRegistry::FindByName(const char* name, bool exact) const {
  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) {
    auto* rec = static_cast<CAppRecord*>(n->data);
    const CString candidate = exact ? rec->m_instanceName : rec->PlainName();
    if (candidate.CompareNoCase(name) == 0) return rec;
  }
  return nullptr;
}

CAppRecord* CAppRegistry::FindByFileAndMode(const CPathName& path, int mode) const {
  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) {
    auto* rec = static_cast<CAppRecord*>(n->data);
    if (SamePath(rec->m_path, path) && (rec->m_mode & mode) != 0) return rec;
  }
  return nullptr;
}

CAppRecord* CAppRegistry::FindByHolderAndFile(DWORD id, const CPathName& path) const {
  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) {
    auto* rec = static_cast<CAppRecord*>(n->data);
    if (rec->m_id == id && SamePath(rec->m_path, path)) return rec;
  }
  return nullptr;
}

// Starting programs and changing the hub's environment act with the user's
// full rights, so only a program the hub knows, whose window still lives on
// this (per-user) desktop, may ask for them.
bool CAppRegistry::IsTrustedSender(DWORD id) const {
  return id != 0 && FindById(id) != nullptr && IsWindow(HwndFromId(id));
}

void CAppRegistry::AddRecordFront(CAppRecord* rec) {
  m_records.AddHead(rec);
  WriteActivityLine(*rec);
}

void CAppRegistry::RemoveRecord(CAppRecord* rec) {
  CPtrDListCursor cursor;
  for (cursor.node = m_records.GetHead(); cursor.node; cursor.node = cursor.node->next) {
    if (cursor.node->data == rec) {
      m_records.RemoveAt(cursor);
      return;
    }
  }
}

// --- activity lines ---------------------------------------------------------------------

std::string CAppRegistry::FormatActivityLine(const CAppRecord& rec) {
  const std::string display = rec.m_path.IsEmpty() ? std::string() : DisplayName(rec.m_path);
  const char* marker = (rec.m_lockBits & 1) ? "*" : " ";
  const char* fmt = display.find(' ') != std::string::npos ? " %-11s (%04lx)        %s\"%s\"  %s"
                                                            : " %-11s (%04lx)        %s%s  %s";
  return Format(fmt, rec.m_instanceName.c_str(), static_cast<unsigned long>(rec.m_id), marker,
                display.c_str(), AccessText(rec.m_mode));
}

void CAppRegistry::WriteActivityLine(const CAppRecord& rec) {
  if (m_activity) m_activity->AddString(FormatActivityLine(rec));
}

// Deletes the newest line of the record's program that shows the record's
// file (or, for a record without file, a line without file), scanning from
// the last line up.
void CAppRegistry::DeleteActivityLine(const CAppRecord& rec, bool withPath) {
  if (!m_activity) return;
  const std::string display = withPath ? DisplayName(rec.m_path) : std::string();
  int anyOfId = -1;
  for (int i = m_activity->GetCount() - 1; i >= 0; --i) {
    const std::string& line = m_activity->GetLine(i);
    std::vector<char> name(kFieldSize + 300, '\0'), file(kFieldSize + 300, '\0');
    unsigned long id = 0;
    int fields = line.find('"') != std::string::npos
                     ? std::sscanf(line.c_str(), "%1200s (%lx) %*[ *\"] %1200[^\"]", name.data(), &id, file.data())
                     : std::sscanf(line.c_str(), "%1200s (%lx) %1200s", name.data(), &id, file.data());
    if (fields < 2 || static_cast<DWORD>(id) != rec.m_id) continue;
    const char* part = file.data();
    if (fields >= 3 && *part == '*') ++part;
    if (fields < 3) part = "";
    if (withPath) {
      if (SameText(part, display.c_str()) || SameText(part, rec.m_path.GetFullPath())) {
        m_activity->DeleteString(i);
        return;
      }
      continue;
    }
    if (*part == '\0' || part[0] == '(') {  // no file shown (an access text may follow)
      m_activity->DeleteString(i);
      return;
    }
    if (anyOfId < 0) anyOfId = i;
  }
  if (!withPath && anyOfId >= 0) m_activity->DeleteString(anyOfId);
}

// --- listeners ---------------------------------------------------------------------------

// Tells every still registered listener of a record that goes away; the
// notice goes through the hub's own window, which forwards it posted.
void CAppRegistry::TellListeners(CAppRecord& rec, int flag) {
  CPtrDList* listeners = rec.m_listeners;
  if (!listeners) return;
  rec.m_listeners = nullptr;
  const std::string text =
      Format("%d,%lx,%s", flag, static_cast<unsigned long>(rec.m_id), rec.m_instanceName.c_str());
  std::vector<DWORD> ids;
  for (CPtrDListNode* n = listeners->GetHead(); n; n = n->next) ids.push_back(IdOf(n->data));
  delete listeners;
  for (DWORD id : ids) {
    if (FindById(id)) IpcNotify(kIpcCmdProgramGone, text.c_str(), HwndFromId(id));
  }
}

// --- forwarding ----------------------------------------------------------------------------

int CAppRegistry::Forward(int command, IpcRecord* record) {
  const DWORD target = record->GetTarget();
  if (!FindById(target)) return 0;
  IpcSlot copy = IpcAllocSlot();
  if (!copy) return 0;
  copy.SetTarget(target);
  copy.SetSender(record->GetSender());
  // A notice (announced capacity -1) arrives with reply size 0: its receiver
  // owns the copy and frees it on release.
  copy.SetReplySize(record->Capacity() < 0 ? 0 : record->Capacity());
  copy.SetLongTextLength(record->GetLongTextLength());
  copy.SetLink(0);
  const char* text = record->Text();
  const size_t len = strnlen(text, kIpcTextSize - 1);
  std::memcpy(copy.Text(), text, len);
  copy.Text()[len] = '\0';
  BOOL posted = PostMessage(HwndFromId(target), IpcRegisteredMessage(), static_cast<WPARAM>(command & 0xFFFF),
                            IpcSlotOffset(copy));
  if (!posted) {
    // Nobody will ever release the copy.
    IpcFreeSlot(copy);
    return 0;
  }
  return posted;
}

// A long-text notice that cannot be forwarded would leave its temporary file
// behind, as its sender leaves it to the receiver. Only a file the messaging
// itself made is deleted: one in the temporary directory whose name begins
// with "IPC", so that a sender cannot have the hub delete any other file.
void CAppRegistry::DropNoticeTempFile(IpcRecord* record) {
  if (record->GetLongTextLength() <= 0) return;
  const std::string named = RequestText(record);
  if (named.empty()) return;
  const CPathName file(named.c_str());
  char tempDir[MAX_PATH + 1] = "";
  if (GetTempPath(sizeof tempDir, tempDir) == 0 || tempDir[0] == '\0') return;
  const CString fileDir = PathGetDirPath(file.GetFullPath()).GetFullPath();
  const CString wantedDir = PathGetDirPath(PathResolveFull(CString(tempDir) + "x")).GetFullPath();
  const CString name = PathGetFileName(file.GetFullPath());
  if (fileDir.IsEmpty() || fileDir.CompareNoCase(wantedDir) != 0) return;
  if (name.GetLength() < 3 || name.Left(3).CompareNoCase("IPC") != 0) return;
  DeleteFile(file.GetFullPath());
}

// --- the dispatcher -------------------------------------------------------------------------

int CAppRegistry::Dispatch(int command, IpcRecord* record) {
  if (!record || !*record) return 0;
  if (record->GetTarget() != 0) {
    const bool notice = record->Capacity() < 0;
    int result = Forward(command, record);
    if (!result && notice) DropNoticeTempFile(record);
    return result;
  }
  switch (command) {
    case kIpcCmdRegister: return Register(record);
    case kIpcCmdUnregister: return Unregister(record->GetSender());
    case kIpcCmdFindProgram: return FindProgram(record);
    case kIpcCmdGetProgramName: return GetProgramName(record);
    case kIpcCmdListen: return Listen(record);
    case kIpcCmdStartProgram: return StartProgram(record, false);
    case kIpcCmdStartAndFind: return StartProgram(record, true);
    case kIpcCmdSetEnvironment: return SetEnvironment(record);
    case kIpcCmdRequestFile: return RequestFile(record);
    case kIpcCmdQueryFileHolder: return QueryFileHolder(record);
    case kIpcCmdReleaseFile: return ReleaseFile(record);
    case kIpcCmdNothing: return 0;
    case kIpcCmdLockFile: return LockFile(record, true);
    case kIpcCmdUnlockFile: return LockFile(record, false);
    case kIpcCmdQueryLock: return QueryLock(record);
    case kIpcCmdAppText: return Control(record);
    case kIpcCmdIsRegistered: return IsRegistered(record);
    default: return 0;
  }
}

int CAppRegistry::Register(IpcRecord* record) {
  const std::string text = RequestText(record);
  std::vector<char> name(kFieldSize, '\0');
  int version = 0;
  int fields = std::sscanf(text.c_str(), "%1000s %d", name.data(), &version);
  if (fields < 2 || version != kIpcVersion) {
    std::string shown = std::isalpha(static_cast<unsigned char>(name[0])) ? name.data() : kMsgVersionUnknownProgram;
    // The program's string table holds the text; the built-in copy covers a
    // registry used without the program's resources.
    char loaded[512] = "";
    std::string msg = LoadString(nullptr, kIdsVersionMismatch, loaded, sizeof loaded) > 0 ? loaded
                                                                                          : kMsgVersionMismatch;
    const size_t at = msg.find("%1");
    if (at != std::string::npos) msg.replace(at, 2, shown);
    MessageBox(nullptr, msg.c_str(), nullptr, MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
    return 0;
  }
  if (m_registeredOnce) *m_registeredOnce = 1;

  int instance = 0;
  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) {
    auto* rec = static_cast<CAppRecord*>(n->data);
    if (rec->PlainName().CompareNoCase(name.data()) == 0) instance = std::max(instance, rec->m_instance + 1);
  }
  auto* rec = new CAppRecord;
  rec->m_instanceName = CString(name.data()) + CString(Format(";%d", instance));
  rec->m_instance = instance;
  rec->m_id = record->GetSender();
  rec->m_isProgram = 1;
  AddRecordFront(rec);

  record->WriteReply(Format("%lx %s", static_cast<unsigned long>(rec->m_id), rec->m_instanceName.c_str()).c_str());
  if (m_mainWnd) PostMessage(m_mainWnd, m_startDsnMgrMsg, 0, 0);
  return 1;
}

int CAppRegistry::Unregister(DWORD sender) {
  std::vector<CAppRecord*> gone;
  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) {
    auto* rec = static_cast<CAppRecord*>(n->data);
    if (rec->m_id == sender) gone.push_back(rec);
  }
  for (CAppRecord* rec : gone) RemoveRecord(rec);
  for (CAppRecord* rec : gone) {
    DeleteActivityLine(*rec, !rec->m_path.IsEmpty());
    TellListeners(*rec, 1);
    delete rec;
  }
  return 1;
}

int CAppRegistry::FindProgram(IpcRecord* record) {
  const std::string name = RequestText(record);
  CAppRecord* rec = FindByName(name.c_str(), name.find(';') != std::string::npos);
  return rec ? static_cast<int>(rec->m_id) : 0;
}

int CAppRegistry::GetProgramName(IpcRecord* record) {
  unsigned long id = 0;
  if (std::sscanf(RequestText(record).c_str(), "%lx", &id) != 1) return 0;
  CAppRecord* rec = FindById(static_cast<DWORD>(id));
  if (!rec) return 0;
  record->WriteReply(rec->m_instanceName);
  return 1;
}

int CAppRegistry::Listen(IpcRecord* record) {
  const std::string text = RequestText(record);
  CAppRecord* rec = nullptr;
  if (!text.empty() && text[0] == 'x') {
    unsigned long id = 0;
    if (std::sscanf(text.c_str() + 1, "%lx", &id) == 1) rec = FindById(static_cast<DWORD>(id));
  } else if (!text.empty() && text[0] == 'a') {
    rec = FindByName(text.c_str() + 1, true);
    if (!rec) rec = FindByName(text.c_str() + 1, false);
  }
  if (!rec) return 0;
  rec->AddListener(record->GetSender());
  return 1;
}

int CAppRegistry::StartProgram(IpcRecord* record, bool waitIdle) {
  if (!IsTrustedSender(record->GetSender())) return static_cast<int>(ERROR_ACCESS_DENIED);
  const std::string text = RequestText(record);
  std::vector<char> dir(kFieldSize, '\0');
  int show = 0;
  int offset = -1;
  int fields = text.find('"') != std::string::npos
                   ? std::sscanf(text.c_str(), "%d %*[\"] %1000[^\"] %*c %n", &show, dir.data(), &offset)
                   : std::sscanf(text.c_str(), "%d %1000s %n", &show, dir.data(), &offset);
  if (fields < 2 || offset < 0) return 2;
  const char* rest = text.c_str() + offset;
  while (*rest == ' ' || *rest == '\t') ++rest;
  if (*rest == '\0') return 2;

  SetCurrentDirectory(dir.data());
  const std::string parent = Format("PARENT=%lx", static_cast<unsigned long>(record->GetSender()));
  kputenv(parent.c_str());

  STARTUPINFO si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = static_cast<WORD>(show ? SW_SHOWNORMAL : SW_SHOWMINIMIZED);
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, rest, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si, &pi)) {
    DWORD err = GetLastError();
    return static_cast<int>(err ? err : ERROR_GEN_FAILURE);
  }
  if (waitIdle && WaitForInputIdle(pi.hProcess, 30000) == 0) {
    // A program goes idle waiting for our answer to its registration: that
    // send is served before the starter hears back, so the starter finds
    // the program registered (posted messages stay queued).
    MSG waiting;
    PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE);
  }
  CloseHandle(pi.hProcess);
  return 0;
}

// Assignments that would change which programs or libraries every later
// start runs are refused: LD_* steers the dynamic loader, PATH the search
// for a command.
int CAppRegistry::SetEnvironment(IpcRecord* record) {
  if (!IsTrustedSender(record->GetSender())) return -1;
  const std::string text = RequestText(record);
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return -1;
  const CString name(text.substr(0, eq));
  if (name.CompareNoCase("PATH") == 0 || name.Left(3).CompareNoCase("LD_") == 0) return -1;
  return kputenv(text.c_str()) == 0 ? 0 : -1;
}

int CAppRegistry::RequestFile(IpcRecord* record) {
  const DWORD sender = record->GetSender();
  std::string path;
  int mode = 0;
  DWORD unused = 0;
  // A file is only granted to a registered program: its record is what
  // holds the file.
  CAppRecord* any = FindById(sender);
  if (!any || ParseFileRequest(RequestText(record), false, path, mode, unused) < 2) return -1;
  const CPathName file(path.c_str());

  CAppRecord* holder = FindByFileAndMode(file, mode);
  if (holder && !(mode == 1 && holder->m_mode == 1)) return static_cast<int>(holder->m_id);

  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) {
    auto* rec = static_cast<CAppRecord*>(n->data);
    if (rec->m_id != sender) continue;
    if (rec->m_path.IsEmpty()) {
      DeleteActivityLine(*rec, false);
      rec->m_path = file;
      rec->m_mode = mode;
      WriteActivityLine(*rec);
      return 0;
    }
    if (SamePath(rec->m_path, file)) {
      DeleteActivityLine(*rec, true);
      rec->m_mode |= mode;
      WriteActivityLine(*rec);
      return 0;
    }
  }
  auto* rec = new CAppRecord;
  rec->m_instanceName = any->m_instanceName;
  rec->m_instance = any->m_instance;
  rec->m_id = sender;
  rec->m_isProgram = 0;
  rec->m_mode = mode;
  rec->m_path = file;
  AddRecordFront(rec);
  return 0;
}

int CAppRegistry::QueryFileHolder(IpcRecord* record) {
  std::string path;
  int mode = 0;
  DWORD unused = 0;
  if (ParseFileRequest(RequestText(record), false, path, mode, unused) < 2) return 0;
  CAppRecord* holder = FindByFileAndMode(CPathName(path.c_str()), mode);
  return holder ? static_cast<int>(holder->m_id) : 0;
}

int CAppRegistry::ReleaseFile(IpcRecord* record) {
  const DWORD sender = record->GetSender();
  std::string path;
  int mode = 0;
  DWORD unused = 0;
  if (ParseFileRequest(RequestText(record), false, path, mode, unused) < 2) return 1;
  const CPathName file(path.c_str());
  CAppRecord* rec = nullptr;
  for (CPtrDListNode* n = m_records.GetHead(); n && !rec; n = n->next) {
    auto* r = static_cast<CAppRecord*>(n->data);
    if (r->m_id == sender && SamePath(r->m_path, file) && (r->m_mode & mode) != 0) rec = r;
  }
  if (!rec) return 1;

  DeleteActivityLine(*rec, true);
  rec->m_lockBits = 0;
  rec->m_mode &= ~mode;
  if (rec->m_mode != 0) {
    WriteActivityLine(*rec);
    return 1;
  }
  rec->m_path = CPathName();
  CAppRecord* other = nullptr;
  for (CPtrDListNode* n = m_records.GetHead(); n && !other; n = n->next) {
    auto* r = static_cast<CAppRecord*>(n->data);
    if (r != rec && r->m_id == sender) other = r;
  }
  if (!other) {
    WriteActivityLine(*rec);
    return 1;
  }
  // The program stays registered through its other record; whoever watched
  // this one keeps watching the program there.
  if (rec->m_listeners) {
    for (CPtrDListNode* n = rec->m_listeners->GetHead(); n; n = n->next) other->AddListener(IdOf(n->data));
  }
  RemoveRecord(rec);
  delete rec;
  return 1;
}

int CAppRegistry::LockFile(IpcRecord* record, bool set) {
  const DWORD sender = record->GetSender();
  std::string path;
  int bits = 0;
  DWORD unused = 0;
  if (ParseFileRequest(RequestText(record), false, path, bits, unused) < 2) return 0;
  CAppRecord* rec = FindByHolderAndFile(sender, CPathName(path.c_str()));
  if (!rec) return 0;
  DeleteActivityLine(*rec, true);
  if (set)
    rec->m_lockBits |= bits;
  else
    rec->m_lockBits &= ~bits;
  WriteActivityLine(*rec);
  return static_cast<int>(sender);
}

int CAppRegistry::QueryLock(IpcRecord* record) {
  std::string path;
  int mask = 0;
  DWORD holderId = 0;
  int fields = ParseFileRequest(RequestText(record), true, path, mask, holderId);
  if (fields < 2) mask = 0;
  if (fields < 3) holderId = 0;
  const CPathName file(path.c_str());
  for (CPtrDListNode* n = m_records.GetHead(); fields >= 1 && n; n = n->next) {
    auto* rec = static_cast<CAppRecord*>(n->data);
    if (holderId != 0 && rec->m_id != holderId) continue;
    if (!SamePath(rec->m_path, file)) continue;
    const bool match = (mask == 0 || mask == 4095) ? rec->m_lockBits != 0 : rec->m_lockBits == mask;
    if (!match) continue;
    record->WriteReply(Format("\"%s\" %i %lx", path.c_str(), rec->m_lockBits, static_cast<unsigned long>(rec->m_id)).c_str());
    return static_cast<int>(rec->m_id);
  }
  record->WriteReply(Format("\"%s\" %i %lx", path.c_str(), 0, 0ul).c_str());
  return 0;
}

int CAppRegistry::Control(IpcRecord* record) {
  std::string word = RequestText(record);
  if (word.size() > 255) word.resize(255);
  if (SameText(word.c_str(), kWordShow)) {
    if (m_mainWnd) PostMessage(m_mainWnd, m_showMsg, 1, 0);
    return 0;
  }
  if (SameText(word.c_str(), kWordAnyAppsRunning)) return m_records.GetCount();
  if (SameText(word.c_str(), kWordCloseAllApps)) {
    const LPARAM sender = static_cast<LPARAM>(record->GetSender());
    if (m_mainWnd)
      SendMessage(m_mainWnd, m_closeAppsMsg, 0, sender);
    else
      CloseAll(record->GetSender());
    return 0;
  }
  return 0;
}

int CAppRegistry::IsRegistered(IpcRecord* record) {
  unsigned long id = 0;
  if (std::sscanf(RequestText(record).c_str(), "%lx", &id) != 1) return 0;
  return FindById(static_cast<DWORD>(id)) ? 1 : 0;
}

// --- sweep and close-all ----------------------------------------------------------------------

void CAppRegistry::Sweep() {
  // Unlink every dead record first, so that a dead listener is no longer
  // taken for a registered one while the others are told.
  std::vector<CAppRecord*> dead;
  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) {
    auto* rec = static_cast<CAppRecord*>(n->data);
    if (!IsWindow(HwndFromId(rec->m_id))) dead.push_back(rec);
  }
  for (CAppRecord* rec : dead) RemoveRecord(rec);
  for (CAppRecord* rec : dead) {
    DeleteActivityLine(*rec, !rec->m_path.IsEmpty());
    TellListeners(*rec, 0);
    delete rec;
  }
  if (m_registeredOnce && *m_registeredOnce && m_records.GetCount() == 0 && m_mainWnd)
    PostMessage(m_mainWnd, WM_SYSCOMMAND, kSysCmdClose, 0);
}

void CAppRegistry::CloseAll(DWORD senderId) {
  std::vector<DWORD> ids;
  for (CPtrDListNode* n = m_records.GetHead(); n; n = n->next) {
    const DWORD id = static_cast<CAppRecord*>(n->data)->m_id;
    if (id != senderId && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  for (DWORD id : ids) {
    HWND wnd = HwndFromId(id);
    if (!IsWindow(wnd)) continue;
    SetForegroundWindow(wnd);
    SendMessage(wnd, WM_SYSCOMMAND, kSysCmdClose, 0);
  }
}

// --- the hidden window ---------------------------------------------------------------------------

namespace {

CAppRegistry* g_hubRegistry = nullptr;
constexpr unsigned kHubIconId = 128;  // the program icon

LRESULT HubWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_hubRegistry) {
    IpcRecord record;
    int command = 0;
    if (IpcReceive(msg, wParam, lParam, &record, &command)) {
      int result = g_hubRegistry->Dispatch(command, &record);
      IpcReleaseMessage(&record);
      return result;
    }
  }
  if (msg == WM_CLOSE) return 0;  // only the hub program ends its window
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterHubWindowClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kIpcHubClass, &wc)) return true;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = HubWndProc;
  wc.hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(kHubIconId));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = kIpcHubClass;
  return RegisterClass(&wc) != 0;
}

// A child of the desktop window is a top-level window in all but name; it is
// made as a hidden pop-up so that every program's FindWindow sees it.
HWND CreateHubWindow() {
  return CreateWindow(kIpcHubClass, kIpcHubTitle, WS_POPUP | kStyleBorder, 0, 0, 0, 0, nullptr,
                      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(101)), nullptr, nullptr);
}

void SetHubRegistry(CAppRegistry* registry) { g_hubRegistry = registry; }
