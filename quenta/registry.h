// The hub's registry of running suite programs and the files they hold, and
// the dispatcher that answers every command a program addresses to the hub.
//
// Each program is one CAppRecord made at its registration; a program that
// holds several files has one more record per further file. Records are kept
// newest first. Program ids are the window handles the programs registered
// with. Notices addressed to another program are copied into a fresh slot
// and posted on (Forward). The activity list mirrors the records, one line
// each; a sweep drops programs whose windows have vanished.
#pragma once

#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/window/wintypes_ui.h"

// Names of the hub program's own registered messages.
inline constexpr char kHubShowMessage[] = "KSTVQuentaShowMessage";
inline constexpr char kHubCloseAppsMessage[] = "KSTVQuentaCloseAppsMessage";
inline constexpr char kHubStartDsnMgrMessage[] = "KSTVQuentaStartDsnMgrMessage";

// One registered program, or one further file a program holds.
class CAppRecord {
 public:
  CAppRecord() = default;
  ~CAppRecord();
  CAppRecord(const CAppRecord&) = delete;
  CAppRecord& operator=(const CAppRecord&) = delete;

  CString m_instanceName;        // program name + ";<instance number>"
  int m_instance = 0;            // the number after the semicolon
  DWORD m_id = 0;                // the program's window handle
  int m_isProgram = 0;           // 1: made at registration; 0: a further file
  int m_mode = 0;                // 1 read, 2 write, 3 both; 0 holds no file
  int m_lockBits = 0;            // set by command 24, cleared by 25
  CPathName m_path;              // the file held, empty when none
  CPtrDList* m_listeners = nullptr;  // ids (as pointers) to tell when it goes

  // The instance name up to its last semicolon.
  CString PlainName() const;
  void AddListener(DWORD id);
};

// The activity list of the hub: one text line per record, in the order the
// lines were written. When a list box is attached, every change is made to
// its strings as well, so the box always shows the same lines.
class CActivityList {
 public:
  int GetCount() const { return static_cast<int>(m_lines.size()); }
  const std::string& GetLine(int i) const { return m_lines[static_cast<size_t>(i)]; }
  void AddString(const std::string& line);
  void DeleteString(int i);
  const std::vector<std::string>& Lines() const { return m_lines; }
  // Fills the box with the current lines (null detaches).
  void AttachListBox(HWND listBox);

 private:
  std::vector<std::string> m_lines;
  HWND m_listBox = nullptr;
};

class CAppRegistry : public CIpcClient {
 public:
  // hubWnd: the hub's hidden window (every message of the suite arrives
  // there); mainWnd: the hub program's main dialog, which receives the show,
  // close-apps and start-design-manager messages and the close request of
  // the sweep (may be null). activity and registeredOnce may be null. The
  // messaging own id must already be 0 (hub mode).
  CAppRegistry(HWND hubWnd, HWND mainWnd, CActivityList* activity, int* registeredOnce);
  ~CAppRegistry() override;

  int OnMessage(int command, IpcRecord* record) override;

  // Answers one command addressed to the hub (or forwards a notice for
  // another program); the result becomes the sender's message result.
  int Dispatch(int command, IpcRecord* record);
  // Copies the record into a fresh slot and posts it to its target: the
  // result of the post, 0 when nothing was posted.
  int Forward(int command, IpcRecord* record);
  // Drops every record whose program window has vanished; closes the hub
  // once the registry became empty after a first registration.
  void Sweep();
  // Asks every registered program but the given one to close.
  void CloseAll(DWORD senderId);

  CPtrDList& Records() { return m_records; }
  int GetRecordCount() const { return m_records.GetCount(); }
  HWND GetHubWnd() const { return m_hubWnd; }

  // The activity line of a record, as the list shows it.
  static std::string FormatActivityLine(const CAppRecord& rec);

 private:
  // Lookups (see the member comments in the source).
  CAppRecord* FindById(DWORD id) const;
  CAppRecord* FindByName(const char* name, bool exact) const;
  CAppRecord* FindByFileAndMode(const CPathName& path, int mode) const;
  CAppRecord* FindByHolderAndFile(DWORD id, const CPathName& path) const;
  bool IsTrustedSender(DWORD id) const;

  void AddRecordFront(CAppRecord* rec);
  void RemoveRecord(CAppRecord* rec);  // unlinks, does not free
  void WriteActivityLine(const CAppRecord& rec);
  void DeleteActivityLine(const CAppRecord& rec, bool withPath);
  void TellListeners(CAppRecord& rec, int flag);
  void DropNoticeTempFile(IpcRecord* record);

  int Register(IpcRecord* record);
  int Unregister(DWORD sender);
  int FindProgram(IpcRecord* record);
  int GetProgramName(IpcRecord* record);
  int Listen(IpcRecord* record);
  int StartProgram(IpcRecord* record, bool waitIdle);
  int SetEnvironment(IpcRecord* record);
  int RequestFile(IpcRecord* record);
  int QueryFileHolder(IpcRecord* record);
  int ReleaseFile(IpcRecord* record);
  int LockFile(IpcRecord* record, bool set);
  int QueryLock(IpcRecord* record);
  int Control(IpcRecord* record);
  int IsRegistered(IpcRecord* record);

  CPtrDList m_records;  // CAppRecord*, newest first
  HWND m_hubWnd;
  HWND m_mainWnd;
  CActivityList* m_activity;
  int* m_registeredOnce;
  UINT m_showMsg;
  UINT m_closeAppsMsg;
  UINT m_startDsnMgrMsg;
};

// The hub's hidden window: registers its class (once per process) and makes
// it; its window procedure hands every "kstvMsg" message to the registry set
// with SetHubRegistry and ignores close requests. Null on failure.
bool RegisterHubWindowClass();
HWND CreateHubWindow();
void SetHubRegistry(CAppRegistry* registry);
