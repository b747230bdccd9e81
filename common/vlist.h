// The virtual list box "KstvVList": an owner-data list control that shows
// one page of an arbitrarily long list whose items live with the owner
// window. The visible lines sit in an inner standard list box; every other
// item is asked of the owner through private messages carrying a
// VListRequest record. A small string store inside the control answers
// those requests for simple lists of texts when the owner leaves them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/wintypes_ui.h"

struct DlgListEntry;  // common/dlgbase.h

// --- messages to the control ---
constexpr UINT kVListReload = 1524;
constexpr UINT kVListSetCurSel = 1525;
constexpr UINT kVListGetCurSel = 1526;
constexpr UINT kVListGetText = 1527;
constexpr UINT kVListGetTextLen = 1528;
constexpr UINT kVListGetCount = 1529;
constexpr UINT kVListSelectString = 1530;
constexpr UINT kVListFindString = 1531;
constexpr UINT kVListGetItemRect = 1532;
constexpr UINT kVListGetItemData = 1533;
constexpr UINT kVListSetItemData = 1534;
constexpr UINT kVListSetItemHeight = 1535;
constexpr UINT kVListGetItemHeight = 1536;
constexpr UINT kVListFindForSelect = 1537;
constexpr UINT kVListInit = 1538;
constexpr UINT kVListSetTabStops = 1539;
constexpr UINT kVListGetTopItem = 1540;
constexpr UINT kVListSetTopItem = 1541;
constexpr UINT kVListGetHorzExtent = 1542;
constexpr UINT kVListSetHorzExtent = 1543;
constexpr UINT kVListRefresh = 1544;
constexpr UINT kVListGetPageLines = 1545;
constexpr UINT kVListPageDown = 1546;
constexpr UINT kVListPageUp = 1547;

// --- requests to the owner (lParam: the control's VListRequest) ---
constexpr UINT kVListAskFind = 1624;        // for 1531
constexpr UINT kVListAskFindSelect = 1625;  // for 1530 and 1537
constexpr UINT kVListAskFindOther = 1626;   // answered by the string store alike
constexpr UINT kVListAskData = 1627;
constexpr UINT kVListAskText = 1628;
constexpr UINT kVListAskTextLen = 1629;     // answered as the message result
constexpr UINT kVListFirst = 1630;          // also the 1525 moves
constexpr UINT kVListPrev = 1631;
constexpr UINT kVListNext = 1632;
constexpr UINT kVListLast = 1633;
constexpr UINT kVListThis = 1634;
constexpr UINT kVListAskCount = 1635;
constexpr UINT kVListAskPercent = 1636;

// --- notices to the owner ---
constexpr UINT kVListLineGone = 1724;  // wParam control id, lParam the item
constexpr UINT kVListEmptied = 1725;   // wParam control id

// Creation styles of the control.
constexpr DWORD kVListNotify = 0x0001;
constexpr DWORD kVListOwnerDrawFixed = 0x0010;
constexpr DWORD kVListNoIntegralHeight = 0x0100;
constexpr DWORD kVListWantKeyboard = 0x0400;
constexpr DWORD kVListDisableNoScroll = 0x1000;
constexpr DWORD kVListColours = 0x4000;
constexpr DWORD kVListKeyed = 0x8000;

constexpr int kVListInnerId = 101;
inline constexpr char kVListClassName[] = "KstvVList";

// One request: the control fills in what it asks, the owner answers in
// place (failed 0 with key, index and text; or failed non-zero).
struct VListRequest {
  std::int32_t controlId = 0;
  std::int32_t failed = 0;
  std::int32_t key = 0;
  std::int32_t index = 0;
  const char* text = nullptr;  // the owner's text; 1527: the caller's buffer; 1532: a RECT*
  const char* searchText = nullptr;
  HWND window = nullptr;  // not used by the control
};

// True for the requests and notices a dialog may answer for its lists.
bool IsVListNotification(UINT msg);

// The window class, registered with a use count.
class KstvVList {
 public:
  static ATOM RegisterClass(HINSTANCE instance);
  static void UnregisterClass();
  static int UseCount();
};

// The control's own simple list of texts (item index = key).
class VListStrings {
 public:
  // Points at the texts of the table (not copied); 0, or -1 out of memory.
  int Load(const DlgListEntry* entries, int count, int onlyEnabled);
  // The first text from start (-1 = 0) that begins with text, without
  // regard to case, wrapping to the beginning; -1 when none.
  int FindPrefix(const char* text, int start) const;
  // Answers one request into req; the message result.
  LRESULT Answer(UINT msg, VListRequest* req) const;
  int Count() const { return static_cast<int>(m_texts.size()); }

 private:
  std::vector<const char*> m_texts;
};

// The string store of the control when it is a virtual list box, answering
// msg (lParam its request); 0 otherwise.
LRESULT VListStoreAnswer(HWND control, UINT msg, WPARAM wParam, LPARAM lParam);
// The control's string store, or null when control is no virtual list box.
VListStrings* GetVListStrings(HWND control);

// The dialog-side handle of a virtual list box of a dialog. Each operation
// answers the last result: 0, or -1 (also with no window or id).
class CVListItem {
 public:
  CVListItem(HWND dialog, int id) : m_id(id), m_window(dialog) {}
  int LoadStrings(const DlgListEntry* entries, int count, int onlyEnabled);
  int Find(const char* text, int start);           // 1531
  int FindForSelect(const char* text, int start);  // 1537
  int GetTotal();                                  // 1529, the total (or -1)
  int GetCurSel();                                 // 1526, the current item (or -1)
  int GetText(int item, char* buf);                // 1527
  int GetTopItem();                                // 1540
  int SetCurSel(UINT mode, int item);              // 1525

  std::int32_t m_id;
  std::int32_t m_lastResult = 0;
  std::int32_t m_key = 0;
  std::int32_t m_index = 0;
  const char* m_text = nullptr;
  const char* m_searchText = nullptr;
  HWND m_window;

 private:
  HWND Control() const;
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam);
};
