// The hub's registry and dispatcher, in one process: records are built in
// real pool slots, turned into received records by IpcReceive and handed to
// the dispatcher, exactly as the hub's hidden window does. Programs that must
// be live windows (listeners, trusted senders, close-all targets) are windows
// of this test process.
#include "quenta/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/process.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace registry_test {

// The value of SC_CLOSE. The tests compare it with the whole wParam of a logged WM_SYSCOMMAND,
// without masking the low four bits.
constexpr WPARAM kSysCmdClose = 0xF060;

// One message as a window procedure below saw it. For a received record wParam holds the command
// number decoded by IpcReceive, while lParam is still the raw slot offset and must not be followed
// later, since the slot may have been freed by then. The text is a copy and stays valid.
struct Seen {
  DWORD hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::string text;  // the record's text for "kstvMsg"
};
// Both window procedures append here, in order of arrival. It is a global because they are plain
// functions without access to the fixture, and SetUp empties it for each test.
std::vector<Seen> g_seen;
// Borrowed from the fixture's reg_ and null outside SetUp and TearDown, so MainWndProc tests it
// before use.
CAppRegistry* g_registry = nullptr;

// A suite program stand-in: logs what reaches it. Records posted on by the
// hub belong to the receiver; as this process runs in hub mode, where a
// release never frees a slot, the window frees it itself.
LRESULT ProgWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (IpcReceive(msg, wParam, lParam, &record, &command)) {
    // The text has to be copied into the log now, because the slot may be given back a few lines
    // further down.
    g_seen.push_back({IdFromHwnd(hwnd), msg, static_cast<WPARAM>(command), lParam, record.Text()});
    // Slot and capacity are read while the record is still held. A capacity below 0 marks a
    // notice, whose copy is this window's to free. A record with a capacity of 0 or more still
    // belongs to the caller that took the slot, so freeing it here would give it back twice.
    IpcSlot pool = record.PoolSlot();
    bool owned = record.Capacity() < 0;
    IpcReleaseMessage(&record);
    if (owned) IpcFreeSlot(pool);
    return 1;
  }
  // Close requests are logged and swallowed. The window therefore outlives them, and its handle
  // stays valid for the rest of the test and for TearDown.
  if (msg == WM_SYSCOMMAND || msg == WM_CLOSE) {
    g_seen.push_back({IdFromHwnd(hwnd), msg, wParam, lParam, ""});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The hub program's main window stand-in: logs, and runs close-all as the
// hub program does.
LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // RegisterWindowMessage hands out numbers from 0xC000 up, so this catches the hub's named
  // messages without listing them. As WM_SYSCOMMAND goes no further either, a close request to the
  // main window leaves it standing.
  if (msg >= 0xC000 || msg == WM_SYSCOMMAND) {
    g_seen.push_back({IdFromHwnd(hwnd), msg, wParam, lParam, ""});
    // The lParam carries the id of the program that CloseAll must spare.
    if (msg == RegisterWindowMessage(kHubCloseAppsMessage) && g_registry)
      g_registry->CloseAll(static_cast<DWORD>(lParam));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// What a caller gets back from the dispatcher: the return value, and the reply as left in the
// slot. The reply stays empty when the size is 0.
struct Answer {
  LRESULT result = 0;
  int replySize = 0;
  std::string reply;
};

// Delivers what was posted; sent messages have arrived without it. The limit of 1000 keeps a
// message that posts itself again from hanging the test.
void Pump() {
  MSG m;
  for (int i = 0; i < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Free slots of the pool, counted by taking them all and giving them back.
int FreeSlots() {
  // The pool is empty for a moment here, so nothing else may need a slot meanwhile. The tests
  // compare two counts instead of expecting a fixed number: a copy still on its way shows as one
  // slot fewer.
  std::vector<IpcSlot> taken;
  for (IpcSlot s = IpcAllocSlot(); s; s = IpcAllocSlot()) taken.push_back(s);
  for (IpcSlot s : taken) IpcFreeSlot(s);
  return static_cast<int>(taken.size());
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::testdriver::ClearMessageBoxLog();
    g_seen.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = ProgWndProc;
    wc.lpszClassName = "RegTestProg";
    RegisterClass(&wc);
    wc.lpfnWndProc = MainWndProc;
    wc.lpszClassName = "RegTestMain";
    RegisterClass(&wc);
    ASSERT_TRUE(RegisterHubWindowClass());
    hub_ = CreateHubWindow();
    ASSERT_NE(hub_, nullptr);
    main_ = CreateWindow("RegTestMain", "Application Manager", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main_, nullptr);
    IpcSetHubMode();
    // The registry is given the addresses of activity_ and once_, so both must outlive it. They
    // are declared before reg_ for that reason, and TearDown drops the registry earlier still.
    reg_ = std::make_unique<CAppRegistry>(hub_, main_, &activity_, &once_);
    g_registry = reg_.get();
    SetHubRegistry(reg_.get());
    // Deliver passes this message number to IpcReceive, so a zero here would spoil each later
    // call.
    ASSERT_NE(IpcRegisteredMessage(), 0u) << "the registry did not register \"kstvMsg\"";
    ASSERT_EQ(IpcHubWindow(), hub_);
  }
  void TearDown() override {
    // Both borrowed pointers are cleared before the registry goes, and the windows are destroyed
    // after that, so a message arriving during their destruction cannot reach a deleted registry.
    SetHubRegistry(nullptr);
    g_registry = nullptr;
    reg_.reset();
    // The list must hold live handles only. A test that destroys a program window itself takes it
    // off the list.
    for (HWND w : windows_) DestroyWindow(w);
    if (main_) DestroyWindow(main_);
    if (hub_) DestroyWindow(hub_);
    DesktopReset();
  }

  // Makes the window but registers nothing; a test passes IdFromHwnd of the result to Register
  // when the program has to be known to the hub.
  HWND NewProgramWindow(const char* title) {
    HWND w = CreateWindow("RegTestProg", title, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    windows_.push_back(w);
    return w;
  }

  // Builds a record in a pool slot and hands it to the dispatcher.
  Answer Call(int command, DWORD sender, const std::string& text, int capacity = 1000, DWORD target = 0,
              int longLength = 0) {
    // The slot serves both ways: the request goes in as text, and the reply comes back in the same
    // text field with its length in the reply size. The capacity is the room offered for a reply,
    // or -1 for a notice. A longLength above 0 says that the text names a file holding the real
    // text.
    Answer a;
    IpcSlot slot = IpcAllocSlot();
    EXPECT_TRUE(slot) << "no free slot";
    if (!slot) return a;
    slot.SetTarget(target);
    slot.SetSender(sender);
    slot.SetReplySize(capacity);
    slot.SetLongTextLength(longLength);
    slot.SetLink(0);
    slot.SetText(text.c_str());
    a.result = Deliver(command, slot);
    // Size and text are fetched before the slot is freed. The size counts the terminator, so
    // strnlen trims it: a size of 15 for "1a2b Tornvik;0" gives 14 characters. It also bounds the
    // read if no terminator was written.
    a.replySize = slot.GetReplySize();
    if (a.replySize > 0) a.reply.assign(slot.Text(), strnlen(slot.Text(), static_cast<size_t>(a.replySize)));
    IpcFreeSlot(slot);
    return a;
  }
  // Goes through IpcReceive so that the dispatcher sees a record made the normal way. The slot
  // stays the caller's: in hub mode the release does not free it.
  LRESULT Deliver(int command, IpcSlot slot) {
    IpcRecord record;
    int cmd = 0;
    EXPECT_TRUE(IpcReceive(IpcRegisteredMessage(), static_cast<WPARAM>(command), IpcSlotOffset(slot), &record, &cmd));
    LRESULT r = reg_->Dispatch(cmd, &record);
    IpcReleaseMessage(&record);
    return r;
  }
  // The request text is the name, a blank and the version, as in "Tornvik 117707". The default is
  // the version the registry accepts; other values are for testing refusals.
  Answer Register(DWORD id, const std::string& name, int version = 117707) {
    return Call(kIpcCmdRegister, id, name + " " + std::to_string(version), 60);
  }
  // Lower case, without prefix or padding, as the hub writes ids in its replies: 0x1a2b becomes
  // "1a2b". The activity list pads to four digits instead.
  static std::string Hex(DWORD id) {
    char b[16];
    std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(id));
    return b;
  }
  // Quotes the path so that blanks in it do not end it, then adds the mode: bit 1 is read, bit 2
  // is write, 3 is both. Lock requests use the same form with lock bits.
  static std::string FileReq(const std::string& path, int n) { return "\"" + path + "\" " + std::to_string(n); }

  kstv::testing::TestDir dir_;
  HWND hub_ = nullptr;
  HWND main_ = nullptr;
  CActivityList activity_;
  // Stays 0 until the first successful registration sets it to 1.
  int once_ = 0;
  std::unique_ptr<CAppRegistry> reg_;
  std::vector<HWND> windows_;
};

// --- registration ------------------------------------------------------------------------

TEST_F(RegistryTest, RegistrationNumbersInstancesPerNameAndRefusesOtherVersions) {
  EXPECT_EQ(once_, 0);
  Answer a = Register(0x1a2b, "Tornvik");
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.reply, "1a2b Tornvik;0");
  EXPECT_EQ(a.replySize, static_cast<int>(a.reply.size()) + 1) << "the reply size counts the terminator";
  EXPECT_EQ(once_, 1);

  EXPECT_EQ(Register(0x2000, "Zovad").reply, "2000 Zovad;0");
  EXPECT_EQ(Register(0x2001, "Zovad").reply, "2001 Zovad;1") << "a second program of the name while the first runs";
  EXPECT_EQ(Register(0x2002, "zovad").reply, "2002 zovad;2") << "names compare without regard to case";

  // A version one lower is enough to be refused. The refusal writes no reply and makes no record,
  // so the count stays at the four programs registered above.
  Answer refused = Register(0x3000, "Tornvik", 117706);
  EXPECT_EQ(refused.result, 0);
  EXPECT_EQ(refused.replySize, 0);
  EXPECT_EQ(reg_->GetRecordCount(), 4);
  const auto& boxes = kstv::testdriver::MessageBoxLog();
  ASSERT_FALSE(boxes.empty()) << "no version box was shown";
  EXPECT_NE(boxes.back().find("The Application Manager and Tornvik have mismatched IPC version numbers.  One or the "
                              "other is out of date."),
            std::string::npos)
      << boxes.back();
  // For this name, which begins with a digit, the box uses a general wording in place of the name.
  EXPECT_EQ(Register(0x3001, "7up", 1).result, 0);
  EXPECT_NE(kstv::testdriver::MessageBoxLog().back().find("and the last KStv program started have"), std::string::npos);

  // The activity list holds one line per record.
  ASSERT_EQ(activity_.GetCount(), 4);
  // " %-11s (%04lx)        %s%s  %s": no file, blank marker, no access text.
  EXPECT_EQ(activity_.GetLine(0), std::string(" Tornvik;0   (1a2b)") + std::string(8, ' ') + " " + "  ");

  // After every Zovad has gone the numbering starts at 0 again.
  for (DWORD id : {0x2000u, 0x2001u, 0x2002u}) EXPECT_EQ(Call(kIpcCmdUnregister, id, "").result, 1);
  EXPECT_EQ(Register(0x2003, "Zovad").reply, "2003 Zovad;0");
  EXPECT_EQ(activity_.GetCount(), 2);
  Pump();
  // Five registrations succeeded: Tornvik, three Zovads and the Zovad after the renumbering. The
  // two refused ones must not add a request. The requests are posted, hence the Pump before
  // counting.
  int startRequests = 0;
  for (const Seen& s : g_seen)
    if (s.message == RegisterWindowMessage(kHubStartDsnMgrMessage)) ++startRequests;
  EXPECT_EQ(startRequests, 5) << "each successful registration asks for the design manager";
}

TEST_F(RegistryTest, LookupsByNameAndId) {
  Register(0x100, "Tornvik");
  Register(0x200, "Zovad");
  Register(0x201, "Zovad");
  struct Row {
    const char* name;
    int id;
  } rows[] = {
      {"Zovad", 0x201},     // plain: the newest
      {"Zovad;0", 0x200},   // exact
      {"zovad;1", 0x201},   // without regard to case
      {"Tornvik", 0x100},   {"Tornvik;1", 0}, {"Zova", 0}, {"Zovad;", 0}, {"", 0},
  };
  // The id found is the return value itself, so a reply capacity of 2 is enough. Part of a name,
  // or a name with a bare semicolon, finds nothing.
  for (const Row& r : rows) EXPECT_EQ(Call(kIpcCmdFindProgram, 0x100, r.name, 2).result, r.id) << r.name;

  // Ids travel as hex text without a prefix, so "201" means 0x201.
  Answer name = Call(kIpcCmdGetProgramName, 0x100, "201", 60);
  EXPECT_EQ(name.result, 1);
  EXPECT_EQ(name.reply, "Zovad;1");
  Answer unknown = Call(kIpcCmdGetProgramName, 0x100, "999", 60);
  EXPECT_EQ(unknown.result, 0);
  EXPECT_EQ(unknown.replySize, 0) << "no reply for an unknown id";

  EXPECT_EQ(Call(kIpcCmdIsRegistered, 0x100, "200", 2).result, 1);
  EXPECT_EQ(Call(kIpcCmdIsRegistered, 0x100, "202", 2).result, 0);
  EXPECT_EQ(Call(kIpcCmdIsRegistered, 0x100, "nothex", 2).result, 0);
  EXPECT_EQ(Call(kIpcCmdNothing, 0x100, "anything", 2).result, 0);
  EXPECT_EQ(Call(99, 0x100, "anything", 2).result, 0);

  // The answer is the number of programs registered, here three, and the asking program counts
  // too.
  EXPECT_EQ(Call(kIpcCmdAppText, 0x100, "QUENTA_ANY_APPS_RUNNING", 2).result, 3);
  EXPECT_EQ(Call(kIpcCmdAppText, 0x100, "quenta_any_apps_running", 2).result, 3);
  EXPECT_EQ(Call(kIpcCmdAppText, 0x100, "SOMETHING_ELSE", 2).result, 0);
  // The return value is 0, the same as for an unknown text, so only the message posted to the main
  // window shows that the request was understood.
  EXPECT_EQ(Call(kIpcCmdAppText, 0x100, "sw_show", 2).result, 0);
  Pump();
  bool shown = false;
  for (const Seen& s : g_seen)
    if (s.message == RegisterWindowMessage(kHubShowMessage) && s.wParam == 1) shown = true;
  EXPECT_TRUE(shown) << "SW_SHOW did not post the show message to the main window";
}

// --- listeners and the sweep ------------------------------------------------------------------

TEST_F(RegistryTest, ListenersAreToldWhenAProgramUnregistersOrItsWindowVanishes) {
  HWND listener = NewProgramWindow("listener");
  HWND watched = NewProgramWindow("watched");
  // Listener and watched program are real windows here, because the notice is posted to the
  // listener and the sweep tests whether a window still exists.
  const DWORD l = IdFromHwnd(listener), w = IdFromHwnd(watched);
  Register(l, "Tornvik");
  Register(w, "Zovad");
  // The first letter tells how the program is named: "x" is followed by a hex id, "a" by a name.
  EXPECT_EQ(Call(kIpcCmdListen, l, "x" + Hex(w), 2).result, 1);
  EXPECT_EQ(Call(kIpcCmdListen, l, "aNobody", 2).result, 0);
  EXPECT_EQ(Call(kIpcCmdListen, l, "q" + Hex(w), 2).result, 0) << "another letter is refused";
  EXPECT_EQ(Call(kIpcCmdListen, l, "x999", 2).result, 0);
  const int freeBefore = FreeSlots();

  EXPECT_EQ(Call(kIpcCmdUnregister, w, "").result, 1);
  Pump();
  std::vector<std::string> told;
  for (const Seen& s : g_seen)
    if (s.hwnd == l && s.wParam == kIpcCmdProgramGone) told.push_back(s.text);
  ASSERT_EQ(told.size(), 1u) << "the listener did not receive command 17";
  // The text is a flag, the hex id and the instance name. Flag 1 means that the program
  // unregistered itself; the sweep further down sends 0 for a vanished window.
  EXPECT_EQ(told[0], "1," + Hex(w) + ",Zovad;0");
  EXPECT_EQ(FreeSlots(), freeBefore) << "the forwarded copy was not given back";

  // A listener by plain name attaches to the newest record; the sweep tells
  // it with flag 0 when the window is gone.
  HWND second = NewProgramWindow("second");
  const DWORD s2 = IdFromHwnd(second);
  Register(s2, "Zovad");
  EXPECT_EQ(Call(kIpcCmdListen, l, "aZovad", 2).result, 1);
  Pump();
  // Emptied so that whatever arrives next comes from the sweep. The first sweep runs while both
  // windows live and must post nothing at all.
  g_seen.clear();
  reg_->Sweep();
  Pump();
  EXPECT_TRUE(g_seen.empty()) << "the sweep touched live programs";
  DestroyWindow(second);
  // Already destroyed above, so TearDown must not meet the handle again. The window was the last
  // one added.
  windows_.pop_back();
  reg_->Sweep();
  Pump();
  told.clear();
  for (const Seen& s : g_seen)
    if (s.hwnd == l && s.wParam == kIpcCmdProgramGone) told.push_back(s.text);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "0," + Hex(s2) + ",Zovad;0");
  EXPECT_EQ(reg_->GetRecordCount(), 1);
}

TEST_F(RegistryTest, SweepClosesTheHubOnlyAfterAFirstRegistration) {
  reg_->Sweep();
  Pump();
  for (const Seen& s : g_seen) EXPECT_NE(s.message, WM_SYSCOMMAND) << "a hub nobody registered with stays up";

  HWND prog = NewProgramWindow("prog");
  // This sets once_, which is what lets a later sweep end the hub. While the program's window
  // lives, the next sweep must still leave the hub alone.
  Register(IdFromHwnd(prog), "Tornvik");
  reg_->Sweep();
  Pump();
  for (const Seen& s : g_seen) EXPECT_NE(s.message, WM_SYSCOMMAND);
  DestroyWindow(prog);
  windows_.clear();
  reg_->Sweep();
  Pump();
  bool closed = false;
  for (const Seen& s : g_seen)
    if (s.hwnd == IdFromHwnd(main_) && s.message == WM_SYSCOMMAND && s.wParam == kSysCmdClose) closed = true;
  EXPECT_TRUE(closed) << "the sweep did not ask the main window to close";
  EXPECT_EQ(activity_.GetCount(), 0);
}

TEST_F(RegistryTest, CloseAllSparesTheSender) {
  HWND a = NewProgramWindow("a"), b = NewProgramWindow("b"), c = NewProgramWindow("c");
  Register(IdFromHwnd(a), "Tornvik");
  Register(IdFromHwnd(b), "Zovad");
  Register(IdFromHwnd(c), "Zovad");
  Register(0x7777, "Ghost");  // no window: skipped
  // The first file goes into b's registration record and the second makes a new record, so b now
  // has two. Newest first, the records are b, Ghost, c, b and a.
  EXPECT_EQ(Call(kIpcCmdRequestFile, IdFromHwnd(b), FileReq("C:\\d\\x.sch", 1), 2).result, 0);
  EXPECT_EQ(Call(kIpcCmdRequestFile, IdFromHwnd(b), FileReq("C:\\d\\y.sch", 1), 2).result, 0);
  EXPECT_EQ(Call(kIpcCmdAppText, IdFromHwnd(a), "QUENTA_CLOSE_ALL_APPS", 2).result, 0);
  // There is no Pump between the call and this loop, so the close commands must have reached the
  // windows before the call returned.
  std::vector<DWORD> closed;
  for (const Seen& s : g_seen)
    if (s.message == WM_SYSCOMMAND && s.wParam == kSysCmdClose && s.hwnd != IdFromHwnd(main_)) closed.push_back(s.hwnd);
  // In record order, newest first (b's second file made the newest record),
  // each program once although b has two records.
  EXPECT_EQ(closed, (std::vector<DWORD>{IdFromHwnd(b), IdFromHwnd(c)}));
}

// --- files ------------------------------------------------------------------------------------

TEST_F(RegistryTest, FileAccessSharingAndRelease) {
  // Plain numbers suffice as ids: no sweep runs in this test, and file requests do not ask for a
  // live window.
  const DWORD r1 = 0x10, r2 = 0x20, w = 0x30;
  Register(r1, "Tornvik");
  Register(r2, "Zovad");
  Register(w, "Ulm");
  const std::string f = "C:\\data\\a.sch";

  // A program's first file is held by its registration record.
  EXPECT_EQ(Call(kIpcCmdRequestFile, r1, FileReq(f, 1), 2).result, 0);
  EXPECT_EQ(reg_->GetRecordCount(), 3);
  // Tornvik registered first of the three, yet its line is now the last one: a line that changes
  // moves to the end of the list. The later checks of the last line rely on this.
  EXPECT_EQ(activity_.GetLine(activity_.GetCount() - 1),
            std::string(" Tornvik;0   (0010)") + std::string(8, ' ') + " C:\\data\\a.sch  (r)");
  // Readers share; a read-and-write request meets the newest reader.
  EXPECT_EQ(Call(kIpcCmdRequestFile, r2, "C:/DATA/A.SCH 1", 2).result, 0) << "unquoted, other case and slashes";
  // A granted request answers 0 and a refused one the id of the program in the way, here 0x20.
  // Mode 3 is stopped by a reader, while the plain write request further down is not.
  EXPECT_EQ(Call(kIpcCmdRequestFile, w, FileReq(f, 3), 2).result, static_cast<LRESULT>(r2));
  EXPECT_EQ(Call(kIpcCmdQueryFileHolder, w, FileReq(f, 1), 2).result, static_cast<LRESULT>(r2));
  EXPECT_EQ(Call(kIpcCmdQueryFileHolder, w, FileReq(f, 2), 2).result, 0);
  // A writer is granted while only readers hold the file.
  EXPECT_EQ(Call(kIpcCmdRequestFile, w, FileReq(f, 2), 2).result, 0);
  EXPECT_EQ(Call(kIpcCmdQueryFileHolder, r1, FileReq(f, 2), 2).result, static_cast<LRESULT>(w));
  EXPECT_EQ(Call(kIpcCmdRequestFile, r1, FileReq(f, 2), 2).result, static_cast<LRESULT>(w));

  // A second file makes a record of its own; releasing it frees that record.
  const std::string g = "C:\\data\\my file.sch";
  EXPECT_EQ(Call(kIpcCmdRequestFile, r1, FileReq(g, 3), 2).result, 0);
  EXPECT_EQ(reg_->GetRecordCount(), 4);
  EXPECT_EQ(activity_.GetLine(activity_.GetCount() - 1),
            std::string(" Tornvik;0   (0010)") + std::string(8, ' ') + " \"C:\\data\\my file.sch\"  (r/w)")
      << "a display name with a blank is quoted";
  // Releasing clears just the bits named: 3 without 1 leaves 2, shown as "(w)". The record goes
  // once no bit is left.
  EXPECT_EQ(Call(kIpcCmdReleaseFile, r1, FileReq(g, 1), 2).result, 1);
  EXPECT_EQ(reg_->GetRecordCount(), 4) << "write access is still held";
  EXPECT_EQ(activity_.GetLine(activity_.GetCount() - 1),
            std::string(" Tornvik;0   (0010)") + std::string(8, ' ') + " \"C:\\data\\my file.sch\"  (w)");
  EXPECT_EQ(Call(kIpcCmdReleaseFile, r1, FileReq(g, 2), 2).result, 1);
  EXPECT_EQ(reg_->GetRecordCount(), 3);

  // Releasing with a mode that shares no bit changes nothing.
  EXPECT_EQ(Call(kIpcCmdReleaseFile, r1, FileReq(f, 2), 2).result, 1);
  EXPECT_EQ(Call(kIpcCmdQueryFileHolder, w, FileReq(f, 1), 2).result, static_cast<LRESULT>(r2));
  // The last file released: the registration record stays, without file.
  EXPECT_EQ(Call(kIpcCmdReleaseFile, r2, FileReq(f, 1), 2).result, 1);
  EXPECT_EQ(Call(kIpcCmdIsRegistered, r1, "20", 2).result, 1);
  EXPECT_EQ(reg_->GetRecordCount(), 3);
  // With r2's access gone the query falls back to r1, which shows that the release with mode 2
  // above left r1's read access in place.
  EXPECT_EQ(Call(kIpcCmdQueryFileHolder, w, FileReq(f, 1), 2).result, static_cast<LRESULT>(r1));

  // Every line matches a record.
  EXPECT_EQ(activity_.GetCount(), reg_->GetRecordCount());
  bool zovadWithoutFile = false;
  for (const std::string& line : activity_.Lines())
    if (line == std::string(" Zovad;0     (0020)") + std::string(8, ' ') + " " + "  ") zovadWithoutFile = true;
  EXPECT_TRUE(zovadWithoutFile);

  // A program that is not registered holds nothing.
  EXPECT_EQ(Call(kIpcCmdRequestFile, 0x999, FileReq(f, 1), 2).result, -1);
  EXPECT_EQ(Call(kIpcCmdRequestFile, r2, "\"" + f + "\"", 2).result, -1) << "no mode";
}

TEST_F(RegistryTest, LocksAndLockQueries) {
  const DWORD a = 0x40, b = 0x50;
  Register(a, "Tornvik");
  Register(b, "Zovad");
  const std::string f = "C:\\data\\b.sch";
  EXPECT_EQ(Call(kIpcCmdLockFile, a, FileReq(f, 1), 2).result, 0) << "no record of the file";
  Call(kIpcCmdRequestFile, a, FileReq(f, 1), 2);
  Call(kIpcCmdRequestFile, b, FileReq(f, 1), 2);
  // A lock answers with the id of the program whose record was locked, and 0 when that program has
  // no record of the file. Lock bits are apart from the access mode: the line still shows "(r)"
  // although both lock bits are set.
  EXPECT_EQ(Call(kIpcCmdLockFile, a, FileReq(f, 3), 2).result, static_cast<LRESULT>(a));
  EXPECT_NE(activity_.GetLine(activity_.GetCount() - 1).find("*C:\\data\\b.sch  (r)"), std::string::npos)
      << activity_.GetLine(activity_.GetCount() - 1);

  // One lock query and its answer. A holder of 0 asks about all programs, another value about that
  // one alone. The reply repeats the path, then gives the lock bits in decimal and the holder in
  // hex, or "0 0" when nothing matches.
  struct Row {
    int mask;
    DWORD holder;
    LRESULT result;
    const char* reply;
  } rows[] = {
      {0, 0, a, "\"C:\\data\\b.sch\" 3 40"},     // any lock bits
      {4095, 0, a, "\"C:\\data\\b.sch\" 3 40"},  // the same
      {3, 0, a, "\"C:\\data\\b.sch\" 3 40"},     // exactly these bits
      {1, 0, 0, "\"C:\\data\\b.sch\" 0 0"},      // not equal
      {0, b, 0, "\"C:\\data\\b.sch\" 0 0"},      // only b's records
  };
  for (const Row& r : rows) {
    char text[200];
    std::snprintf(text, sizeof text, "\"%s\" %i %lx", f.c_str(), r.mask, static_cast<unsigned long>(r.holder));
    Answer q = Call(kIpcCmdQueryLock, b, text, 1000);
    EXPECT_EQ(q.result, r.result) << text;
    EXPECT_EQ(q.reply, r.reply) << text;
  }
  // Removing bit 1 from 3 leaves 2, so the exact query for 2 that follows finds the lock.
  EXPECT_EQ(Call(kIpcCmdUnlockFile, a, FileReq(f, 1), 2).result, static_cast<LRESULT>(a));
  EXPECT_EQ(Call(kIpcCmdQueryLock, b, "\"" + f + "\" 2 0", 1000).result, static_cast<LRESULT>(a));
  EXPECT_EQ(activity_.GetLine(activity_.GetCount() - 1).find('*'), std::string::npos)
      << "the marker shows lock bit 1 only";
  // b holds no lock, but it has a record of the file, and that alone makes the answer b's id.
  EXPECT_EQ(Call(kIpcCmdUnlockFile, b, FileReq(f, 2), 2).result, static_cast<LRESULT>(b));
  EXPECT_EQ(activity_.GetCount(), reg_->GetRecordCount());
}

// --- starting programs and the environment -----------------------------------------------------

TEST_F(RegistryTest, OnlyLiveRegisteredProgramsMayStartProgramsOrSetTheEnvironment) {
  HWND prog = NewProgramWindow("prog");
  const DWORD p = IdFromHwnd(prog);
  Register(p, "Tornvik");
  Register(0x6000, "Ghost");  // registered, but no window of this desktop

  // A value inherited from the surroundings would spoil the check that the refused requests set
  // nothing.
  unsetenv("KSTV_REGTEST_VAR");
  EXPECT_EQ(Call(kIpcCmdSetEnvironment, 0x5555, "KSTV_REGTEST_VAR=1", 2).result, -1) << "unregistered sender";
  EXPECT_EQ(Call(kIpcCmdSetEnvironment, 0x6000, "KSTV_REGTEST_VAR=1", 2).result, -1) << "sender without window";
  EXPECT_EQ(std::getenv("KSTV_REGTEST_VAR"), nullptr);
  // The registry sets the variable in its own process, which is this one, so getenv sees it.
  EXPECT_EQ(Call(kIpcCmdSetEnvironment, p, "KSTV_REGTEST_VAR=42", 2).result, 0);
  ASSERT_NE(std::getenv("KSTV_REGTEST_VAR"), nullptr);
  EXPECT_STREQ(std::getenv("KSTV_REGTEST_VAR"), "42");

  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Refused are names beginning with LD_ and PATH itself, both without regard to case, as well as
  // a text without an equals sign or without a name before it.
  for (const char* bad : {"LD_PRELOAD=/tmp/x.so", "ld_library_path=/tmp", "LD_=1", "PATH=/tmp", "Path=/tmp",
                          "NOEQUALS", "=value"}) {
    EXPECT_EQ(Call(kIpcCmdSetEnvironment, p, bad, 2).result, -1) << bad;
  }
  EXPECT_EQ(std::getenv("LD_PRELOAD"), nullptr);
  EXPECT_EQ(std::getenv("ld_library_path"), nullptr);
  EXPECT_EQ(oldPath, std::getenv("PATH") ? std::getenv("PATH") : "");

  // Start requests: refused for strangers, 2 when malformed.
  EXPECT_EQ(Call(kIpcCmdStartProgram, 0x5555, "1 \"C:\\\" true", 2).result, static_cast<LRESULT>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Call(kIpcCmdStartAndFind, 0x6000, "1 \"C:\\\" true", 2).result, static_cast<LRESULT>(ERROR_ACCESS_DENIED));
  // A request needs a number, a directory and a command line. These lack one of them or have a
  // word where the number belongs; blanks after the directory do not count as a command.
  for (const char* bad : {"", "1", "x \"C:\\\" true", "1 \"C:\\\"", "1 \"C:\\\"   ", "1 C:\\"})
    EXPECT_EQ(Call(kIpcCmdStartProgram, p, bad, 2).result, 2) << "'" << bad << "'";
  EXPECT_NE(Call(kIpcCmdStartProgram, p, "1 C:\\ C:\\no\\such\\program.exe", 2).result, 0);

  // A started program runs in the given directory and inherits PARENT.
  const std::string work = dir_.host("work");
  // The number comes first, then the quoted directory, and all the rest is the command line with
  // its own quotes.
  const std::string start = "0 \"" + work + "\" /bin/sh -c \"echo $PARENT > parent.txt\"";
  ASSERT_EQ(Call(kIpcCmdStartProgram, p, start, 2).result, 0);
  // The program runs on its own, so the test polls for up to 10 seconds. It waits for content and
  // not just for the file, because the shell creates the file before echo writes to it.
  const auto deadline = GetTickCount() + 10000;
  while (GetTickCount() < deadline && !(dir_.exists("work/parent.txt") && !dir_.read("work/parent.txt").empty()))
    Sleep(20);
  ASSERT_TRUE(dir_.exists("work/parent.txt")) << "the started program did not write parent.txt within 10 s";
  EXPECT_EQ(dir_.read("work/parent.txt"), Hex(p) + "\n");
}

TEST_F(RegistryTest, OverlongAndUnterminatedRequestsAreReadWithinTheSlot) {
  HWND prog = NewProgramWindow("prog");
  const DWORD p = IdFromHwnd(prog);
  Register(p, "Tornvik");
  // Every byte of the text field and the slot's spare bytes are letters: no
  // terminator anywhere in the slot.
  auto unterminated = [&](int command, const char* head) {
    IpcSlot slot = IpcAllocSlot();
    EXPECT_TRUE(slot);
    slot.SetTarget(0);
    slot.SetSender(p);
    slot.SetReplySize(1000);
    slot.SetLongTextLength(0);
    slot.SetLink(0);
    // Written straight into the slot, since SetText is the ordinary way in and would not fill the
    // spare bytes. The fill reaches to the very end of the slot, and the head is then copied over
    // its start without a terminator.
    std::memset(slot.Text(), 'a', kIpcSlotSize - kIpcOffText);
    std::memcpy(slot.Text(), head, std::strlen(head));
    LRESULT r = Deliver(command, slot);
    IpcFreeSlot(slot);
    return r;
  };
  EXPECT_EQ(unterminated(kIpcCmdRegister, ""), 0);
  EXPECT_EQ(unterminated(kIpcCmdStartProgram, "1 \""), 2);
  EXPECT_EQ(unterminated(kIpcCmdSetEnvironment, "KSTV_LONG_VAR="), 0);
  ASSERT_NE(std::getenv("KSTV_LONG_VAR"), nullptr);
  // The text is cut at 1000 characters. The name and its equals sign take 14 of them, which leaves
  // a value of 986.
  EXPECT_EQ(std::strlen(std::getenv("KSTV_LONG_VAR")), 1000u - std::strlen("KSTV_LONG_VAR="));
  EXPECT_EQ(unterminated(kIpcCmdRequestFile, "\"C:\\"), -1) << "no closing quote and no mode";
  EXPECT_EQ(unterminated(kIpcCmdQueryLock, "\"C:\\"), 0);
  EXPECT_EQ(unterminated(kIpcCmdFindProgram, ""), 0);
  EXPECT_EQ(unterminated(kIpcCmdListen, "a"), 0);
  EXPECT_EQ(unterminated(kIpcCmdAppText, ""), 0);
  // Neither the unusable registration nor the file request may leave a record, so Tornvik's is
  // still the only one.
  EXPECT_EQ(reg_->GetRecordCount(), 1);
}

// --- notices for other programs ------------------------------------------------------------------

TEST_F(RegistryTest, NoticesAreCopiedAndPostedOn) {
  HWND target = NewProgramWindow("target");
  const DWORD t = IdFromHwnd(target);
  Register(t, "Zovad");
  Register(0x100, "Tornvik");
  const int freeBefore = FreeSlots();

  // The two registrations posted requests to the main window. They are flushed and forgotten so
  // that exactly one entry can be expected below.
  Pump();
  g_seen.clear();
  Answer a = Call(30, 0x100, "hello there", -1, t);
  EXPECT_NE(a.result, 0) << "the notice was not posted";
  // Call has already given back its own slot, so the one slot still taken is the copy on its way
  // to the target. ProgWndProc frees it during the Pump.
  EXPECT_EQ(FreeSlots(), freeBefore - 1) << "the copy belongs to the receiver until it handles it";
  Pump();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].hwnd, t);
  EXPECT_EQ(g_seen[0].wParam, 30u);
  EXPECT_EQ(g_seen[0].text, "hello there");
  EXPECT_EQ(FreeSlots(), freeBefore);
}

TEST_F(RegistryTest, UnforwardedNoticesLeaveNoTemporaryFileAndNoSlot) {
  Register(0x100, "Tornvik");
  Register(0x4444, "Gone");  // registered, but its window has vanished
  char tempDir[MAX_PATH + 1];
  ASSERT_GT(GetTempPath(sizeof tempDir, tempDir), 0u);
  auto makeTemp = [&](const char* prefix) {
    char name[MAX_PATH * 2];
    // With 0 as its third argument GetTempFileName picks an unused name and also creates the file,
    // so there is something on disk to be deleted or kept.
    EXPECT_NE(GetTempFileName(tempDir, prefix, 0, name), 0u);
    return std::string(name);
  };
  const int freeBefore = FreeSlots();

  // The messaging's own temporary file goes when the notice cannot be handed on.
  for (DWORD target : {0x9999u, 0x4444u}) {
    const std::string ipc = makeTemp("IPC");
    ASSERT_EQ(GetFileAttributes(ipc.c_str()) != INVALID_FILE_ATTRIBUTES, true);
    // The length of 1500 marks the text as the name of a file holding the long text.
    EXPECT_EQ(Call(30, 0x100, ipc, -1, target, 1500).result, 0);
    EXPECT_EQ(GetFileAttributes(ipc.c_str()), INVALID_FILE_ATTRIBUTES) << "left behind: " << ipc;
    EXPECT_EQ(FreeSlots(), freeBefore) << "a copy that was never posted stays taken";
  }

  // Any other file named in a notice stays.
  const std::string other = makeTemp("DOC");
  dir_.write("work/IPCkeep.TMP", "x");
  const std::string outside = dir_.win("work/IPCkeep.TMP");
  const std::string dotted = std::string(tempDir) + "..\\work\\IPCkeep.TMP";
  for (const std::string& named : {other, outside, dotted}) {
    EXPECT_EQ(Call(30, 0x100, named, -1, 0x9999, 1500).result, 0);
  }
  EXPECT_NE(GetFileAttributes(other.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(dir_.exists("work/IPCkeep.TMP"));

  // An inline notice names no file: nothing is deleted.
  const std::string plain = makeTemp("IPC");
  // The name alone would qualify for deletion; the long length of 0 is what makes it ordinary
  // text.
  EXPECT_EQ(Call(30, 0x100, plain, -1, 0x9999, 0).result, 0);
  EXPECT_NE(GetFileAttributes(plain.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(FreeSlots(), freeBefore);
}

}  // namespace registry_test
}  // namespace
