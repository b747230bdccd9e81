// The suite's dialog layer: CDlgBase runs a dialog template through one
// shared dialog procedure that hands each message to a virtual operation of
// the object, remembers where the dialog was, offers the Help button (599)
// and F1 (message 1125), hosts virtual list boxes (common/vlist.h) and can
// replay a dialog from a command file instead of showing it. Around it: the
// one-line control operations every dialog of the suite uses, and a few free
// functions (program start with error boxes, bitmap items, answer words).
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/dialog.h"
#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"

struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
class CWinHelp;
class CAppUiState;

// One entry of a table that fills a list, a combo box or a virtual list.
// The owner keeps the texts alive while a list uses them.
struct DlgListEntry {
  const char* text;
  std::int32_t data;     // for the table owner's use
  std::int32_t enabled;  // 0: left out when only enabled entries are asked for
};

// Resets the list box window and adds the entries' texts in order (with
// onlyEnabled, the enabled ones only): 1, or 0 when an add fails. The
// dialogs' FillListBox and the window layer's list boxes fill through it.
int FillListWindow(HWND list, const DlgListEntry* entries, int count, int onlyEnabled);

// Where a dialog was last shown (screen coordinates), kept by the derived
// class, as a rule in a static object. A left of kDlgNeverPlaced or less:
// never placed, the dialog opens where its template puts it.
constexpr std::int32_t kDlgNeverPlaced = -30000;
struct DlgPosition {
  std::int32_t left = kDlgNeverPlaced;
  std::int32_t top = kDlgNeverPlaced;
};

constexpr int kDlgHelpButtonId = 599;
constexpr UINT kDlgHelpKeyMessage = 1125;   // F1 pressed in a dialog or menu
constexpr UINT kDlgQueryMatchMessage = 1024;
constexpr UINT kDlgQueryMessage = 1025;
// The open-dialog table's size: the suite keeps at most this many dialogs
// open at once (nested ones count); the table grows for any beyond them.
constexpr int kDlgOpenTableSize = 8;

// The program's services the dialog layer uses; each may be absent (null).
// The help service opens the dialogs' help topics; the modeless dialogs
// enter the user-interface state's list so that the message loop routes
// their keys.
void SetDlgHelpService(CWinHelp* help);
CWinHelp* GetDlgHelpService();
void SetDlgUiState(CAppUiState* state);
// The program's cursor set: current shape index and setting a shape. When
// absent, running a dialog neither notes nor restores the shape.
struct DlgCursorSet {
  int (*getShape)();
  int (*setShape)(int shape);  // answers the previous shape
};
void SetDlgCursorSet(const DlgCursorSet* cursors);

// The command file being played back (null when none); while it is set no
// dialog is shown: each reads its answers from the file instead. The
// pointer is the playing program's own reader object.
void SetDlgPlaybackFile(void* file);
void* GetDlgPlaybackFile();

// The window of an entry of the open-dialog table (null: free or beyond
// the table), for the program's own checks.
HWND GetOpenDialogWindow(int slot);

class CDlgBase {
 public:
  explicit CDlgBase(int modeless);
  virtual ~CDlgBase();
  CDlgBase(const CDlgBase&) = delete;
  CDlgBase& operator=(const CDlgBase&) = delete;

  // --- the virtual operations, in their slot order ---
  virtual int Run(HWND owner);
  virtual int OnInitDialog();
  virtual void LoadFromCommandFile();
  virtual int ConfirmFromCommandFile();
  virtual LRESULT OnListRequest(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual int OnButton(int id);
  virtual int OnVKeyToItem(int key, HWND listBox);
  virtual int OnDrawItem(int id, DRAWITEMSTRUCT* item);
  virtual int OnActivate();
  virtual int OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
  virtual int OnCommand(int id, WPARAM wParam);
  virtual int OnControl(int id, int code, LPARAM lParam);
  virtual DlgPosition* GetPositionRecord();
  virtual void OnDestroy();
  virtual void SetTemplate(const char* name);
  // The module whose templates alone are searched for the template name
  // (null, the default: every module's, in registration order), for a
  // program whose libraries hold two templates of one name.
  void SetTemplateModule(const char* module) { m_templateModule = module; }

  // --- running ---
  int DoModal(HWND owner);
  int DoModalOver(CDlgBase* owner);
  void CenterOver(HWND other);
  void KeepOnScreen(int* left, int* top);
  void GetPosition(int* left, int* top);
  void BringToFront();
  void EndOk();
  void SetTitle(const char* text);
  bool QueryMatches(int value);
  LRESULT SendQuery(WPARAM value);

  // --- control operations (the control id first) ---
  void FocusItem(int id);
  void EnableItem(int id);
  void DisableItem(int id);
  void ShowItem(int id);
  void HideItem(int id);
  char* GetItemText(int id, char* buf, int size);
  BOOL SetItemText(int id, const char* text);
  BOOL SetItemString(int id, const char* text);
  LRESULT LimitItemText(int id, int n);
  int GetEditSel(int id, int* start, int* end);
  LRESULT SetEditSel(int id, int start, int end);
  LRESULT SelectAllText(int id);
  LRESULT ReplaceEditSel(int id, const char* text);
  LRESULT CheckItem(int id);
  LRESULT UncheckItem(int id);
  LRESULT IsItemChecked(int id);
  LRESULT SetItemIcon(int id, HICON icon);
  LRESULT GetListCount(int id);
  LRESULT GetListCurSel(int id);
  LRESULT GetListSelText(int id, char* buf);
  LRESULT GetListText(int id, char* buf, int index);
  LRESULT SelectListString(int id, const char* text);
  LRESULT SetListCurSel(int id, int index);
  LRESULT SelectListItem(int id, int index);
  LRESULT DeselectListItem(int id, int index);
  LRESULT SetListSelAll(int id, BOOL flag);
  LRESULT GetListSelItems(int id, int* buf, int max);
  int IsListItemSelected(int id, int index);
  LRESULT GetListSelCount(int id);
  LRESULT FindListString(int id, const char* text, int start);
  LRESULT GetListCaretIndex(int id);
  LRESULT SetListCaretIndex(int id, int index);
  LRESULT AddListString(int id, const char* text);
  LRESULT InsertListString(int id, const char* text, int index);
  LRESULT DeleteListString(int id, int index);
  LRESULT SetListTabStops(int id, int count, const int* stops);
  int FillListBox(int id, const DlgListEntry* entries, int count, int onlyEnabled);
  void AddListStringWiden(int id, const char* text, int* longest);
  void SetListExtent(int id, const DlgListEntry* entries, int count, int onlyEnabled);
  LRESULT GetComboCurSel(int id);
  void GetComboSelText(int id, char* buf);
  LRESULT SelectComboString(int id, const char* text);
  LRESULT SetComboCurSel(int id, int index);
  int FillComboBox(int id, const DlgListEntry* entries, int count);
  LRESULT AddComboString(int id, const char* text);
  // Inserts text at index (-1: the end): the control's answer.
  LRESULT InsertComboString(int id, const char* text, int index);
  LRESULT DeleteComboString(int id, int index);
  // The rectangle of control id in the dialog's client coordinates: 0;
  // 1 when the dialog has no such control, 2 when its rectangle cannot be
  // read (rect is left as it was in both).
  int GetItemRect(int id, RECT* rect);
  // Sets the combo box's edit text and selects all of it.
  void ComboSetEditText(int id, const char* text);
  // Copies line index of the combo box into buf: its length, negative for
  // a bad index.
  LRESULT ComboGetLBText(int id, char* buf, int index);
  // How far, in pixels, the list box scrolls sideways.
  void ListSetHorizontalExtent(int id, int width);
  // A combo box of the whole numbers low to high, one "%d" line each, with
  // the line of the number chosen selected: number when it lies within the
  // bounds, else fallback (taken as it is). With id 0 no control is touched.
  // Answers the number chosen.
  int FillNumberCombo(int low, int high, int number, int fallback, int id);
  // The whole number the selected line begins with (0 when it begins with
  // none, when no line is selected, or for id 0).
  int ReadNumberCombo(int id);

  int FillFileList(char* buf, const char* dir, const char* name, const char* ext, int listId, int textId);
  void FillDirList(char* path, int listId, int staticId);
  int MeasureColumns(int firstId, int count, int* offsets, int* widths);

  // --- virtual list boxes of the dialog (common/vlist.h) ---
  int LoadVListStrings(int id, const DlgListEntry* entries, int count, int onlyEnabled);
  int GetVListCount(int id);
  int GetVListCurText(int id, char* buf);
  void GetVListText(int id, char* buf, int index);
  int SelectVListString(int id, const char* text);
  int SetVListCurSel(int id, int index);

  // The selected line of combo box id, its first most - 1 characters at
  // most; empty when no line is selected.
  std::string ComboSelectedLine(int id, int most);

  // The shared dialog procedure of every suite dialog.
  static INT_PTR DialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

  std::int32_t m_result = 0;
  std::int32_t m_suppressed = 0;
  const char* m_template = nullptr;
  const char* m_templateModule = nullptr;
  std::int32_t m_helpId = 0;
  std::int32_t m_modeless = 0;
  HWND m_hWnd = nullptr;

 private:
  void OpenHelp();
  INT_PTR HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
};

// Trims blanks and control characters from both ends of text (in place) and
// answers the code of the answer word it holds ("OK" 1, "Cancel" 2, ...),
// compared without regard to case; 0 for any other text.
int LookupAnswerWord(char* text);
// The answer word of a code ("OK" for 1), null for a code without one.
const char* LookupAnswerText(int code);

// The room a dialog reads each of its command-file lines into, with the
// terminating NUL.
constexpr int kDlgLineRoom = 128;
// Takes one line a dialog reads while a command file plays into room (of
// kDlgLineRoom characters), trimmed of blanks and control characters at
// both ends: the answer word's code, or 0 for a data line. A line longer than
// kDlgLineRoom - 1 characters answers -1 and leaves room empty: it is
// refused whole, never cut into a shorter line that could read as a valid
// word or value.
int TakeDialogLine(const char* line, char* room);

// Starts a command line shown normally: 1, or 0 after a warning box that
// says why it could not start.
int ExecProgram(const char* commandLine);

// Stretches the whole bitmap over the owner-drawn item, from (0,0) to the
// item rectangle's right and bottom.
void DrawBitmapItem(HBITMAP bitmap, const DRAWITEMSTRUCT* item);
