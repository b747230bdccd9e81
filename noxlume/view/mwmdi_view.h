// The message list of one design window: a list control (id 1000) in
// report form whose rows the view draws itself, one row per message of the
// document in arrival order, under four columns (severity, origin, time,
// text). The view adds rows as messages arrive, keeps one selected row,
// runs the per-message commands (find in design, additional info, help,
// copy), clears the window and prints the list.
//
// The list's mouse messages, its keys and its focus reach the view before
// the control sees them (CMessageList below).
#pragma once

#include <ctime>
#include <vector>

#include "platform/framework/common_controls.h"
#include "platform/framework/framework.h"

class CMwmdiDoc;
class CMessageItem;
class CMwmdiView;

// Command and resource ids of the list and its commands.
constexpr UINT IDC_MESSAGE_LIST = 1000;
constexpr UINT ID_MW_FIND_IN_DESIGN = 32778;
constexpr UINT ID_MW_SEARCH = 32779;
constexpr UINT ID_MW_ADDITIONAL_INFO = 32780;
constexpr UINT ID_MW_OPTIONS = 32781;
constexpr UINT ID_MW_ALWAYS_ON_TOP = 32782;
constexpr UINT ID_MW_CLEAR = 32783;
constexpr UINT ID_MW_TIMESTAMPS = 32785;
constexpr UINT ID_MW_HELP_ON_MESSAGE = 32796;
constexpr UINT IDR_MW_CONTEXT_MENU = 155;
constexpr UINT IDB_MW_MASK = 156;  // the disc, black on white

// The list control of a view: mouse presses, moves, keys and the focus go
// to its view first; what the view leaves goes on to the control.
class CMessageList : public CListCtrl {
 public:
  CMwmdiView* m_view = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CMwmdiView : public CView {
  DECLARE_DYNCREATE(CMwmdiView)
 public:
  CMwmdiView();
  ~CMwmdiView() override;

  CMwmdiDoc* GetDocument() const;
  CListCtrl& GetListCtrl() { return m_list; }

  // --- find in design ---
  // Find in design for the selected row. restriction: the target the
  // record MW_LOCATE looks for, or null (menu, double click, Enter: a row
  // without target, or none selected, beeps). TRUE when a command was sent
  // or a start of the target was asked for.
  BOOL FindInDesign(const char* restriction = nullptr);
  // Hands item's command to its target program (or to the program that
  // holds its object), or asks the hub to start the target with
  // commandLine and keeps item pending until the target registers.
  void SendFindInDesign(CMessageItem* item, const char* commandLine);

  // --- rows and selection (MW_LOCATE walks the rows with these) ---
  int GetRowCount() const;
  int GetSelectedRow() const { return m_selected; }
  CMessageItem* GetSelectedMessage() const { return m_selectedItem; }
  CMessageItem* GetRowMessage(int row) const;
  // Selects row (-1: none): the previous message loses its selected flag,
  // both rows are redrawn, the row is scrolled into view.
  void SelectRow(int row);
  // All rows and the selection go (the document's messages were deleted).
  void RemoveAllRows();
  // The document's counts line in the main frame's status bar.
  void ShowCounts();

  // --- the column widths in use (pixels; the Time column 0 while time stamps are off) ---
  int GetColumnWidth(int col) const;
  BOOL GetTimeStamps() const { return m_timeStamps; }

  // --- CView ---
  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  // hint: the document's message total; rows are appended up to it. A total
  // below the rows shown (the messages were deleted) empties the list first.
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  // A click on the list's header sorts (LVN_COLUMNCLICK).
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // --- what the list hands on (CMessageList) ---
  // TRUE when the view took the message; the control then never sees it.
  BOOL OnListMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // --- printing, for the hooks and their tests ---
  // The lines (messages and their extended-text lines) message index i
  // takes on a page.
  int PrintLinesOf(int index) const;
  // The index of the first message of each page, pages filled by walking
  // the messages and counting their lines against linesPerPage; a list
  // without messages has one page.
  std::vector<int> PageStarts(int linesPerPage) const;
  // The print font size in points for a screen font of absolute height h.
  static int PrintPointSize(int h);

  BOOL m_printAdditionalInfo = TRUE;  // extended texts are printed (Print Setup)

  // --- message handlers ---
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnSetFocus(CWnd* old);
  LRESULT OnMeasureItem(WPARAM id, LPARAM mi);
  LRESULT OnDrawItem(WPARAM id, LPARAM di);

  void OnOptions();
  void OnTimeStamps();
  void OnUpdateTimeStamps(CCmdUI* ui);
  void OnAdditionalInfo();
  void OnUpdateAdditionalInfo(CCmdUI* ui);
  void OnFindInDesign();
  void OnUpdateFindInDesign(CCmdUI* ui);
  void OnSearch() {}
  void OnAlwaysOnTop();
  void OnUpdateAlwaysOnTop(CCmdUI* ui);
  void OnClear();
  void OnUpdateClear(CCmdUI* ui);
  void OnHelpOnMessage();
  void OnUpdateHelpOnMessage(CCmdUI* ui);
  void OnHelp() {}
  void OnPrintSetup();
  void OnUpdatePrintSetup(CCmdUI* ui);
  void OnCopy();
  void OnUpdateCopy(CCmdUI* ui);
  void OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
  DECLARE_MESSAGE_MAP()

 private:
  void AddRows(int total);
  void ApplyColumnWidths();
  void SortBy(int column);
  void KeyDown(UINT key);
  void LeftDown(CPoint pt);
  void RightDown(CPoint pt);
  BOOL HeaderMove(CPoint pt);
  int FirstRowTop() const;
  int RowHeight() const;
  int TextWidth(const char* text) const;  // pixels, in the list font of the settings
  void MakeListFont(CFont* font, int height) const;
  // The print font selected into a printer context set to twentieths of a
  // point; its average character width and line height, and the page's
  // printable size, in those units. The caller deletes the font.
  struct PrintMetrics {
    HFONT font = nullptr;
    int charWidth = 1, line = 1;
    int pageWidth = 0, pageHeight = 0;
  };
  PrintMetrics SelectPrintFont(HDC hdc) const;

  CMessageList m_list;
  int m_rowsShown = 0;
  int m_selected = -1;
  CMessageItem* m_selectedItem = nullptr;
  int m_colWidth[4] = {-1, -1, -1, -1};
  BOOL m_timeStamps = TRUE;
  BOOL m_helpAvailable = TRUE;
  bool m_dragging = false;
  bool m_dragCapture = false;  // the press was near a column edge: the view holds the capture
  int m_dragX = 0;
  CString m_titles[4];
  int m_linesPerPage = 1;
  std::time_t m_printStart = 0;
  std::vector<int> m_pageStarts;
  // The row font of the settings and the severity pictures (147..156),
  // made once and kept.
  HFONT RowFont() const;
  HBITMAP Picture(UINT id) const;
  mutable HFONT m_rowFont = nullptr;
  mutable LOGFONT m_rowFontSpec{};
  mutable HBITMAP m_pictures[10] = {};
};
