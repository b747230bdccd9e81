// The editing view of the text editor: a rich edit control used for plain
// text in one fixed-pitch font with 32 tab stops. Beyond the rich edit
// view of the framework it shows the caret's line and column, marks the
// frame caption with "*" on the first change, pastes and takes dropped
// data as plain text only, goes to a line, inserts files (menu and drag and
// drop), prints with half-inch margins (dotted guides in the preview), and
// offers the language templates and language help of the document's
// language (languages.h).
#pragma once

#include "platform/framework/framework.h"
#include "platform/framework/rich_edit_view.h"
#include "platform/window/dropfiles.h"

class CInkvaretDoc;
class CLanguageInfo;

// Command and indicator ids the view answers.
constexpr UINT ID_INDICATOR_LINECOL = 32811;
constexpr UINT ID_GOTO_LINE = 32816;
constexpr UINT ID_INSERT_FILE = 32818;
constexpr UINT ID_EDIT_FONT = 57696;   // Font...
constexpr UINT ID_INDICATOR_OVERWRITE = 59140;
constexpr UINT IDR_TEXT_POPUP = 152;   // menu "TEXT_POPUP"

class CInkvaretView : public CRichEditView {
  DECLARE_DYNCREATE(CInkvaretView)
 public:
  static constexpr int kTabSize = 8;           // characters per tab stop
  static constexpr int kTabStopCount = 32;
  static constexpr UINT kItemUpdateTimer = 1;  // timer id; fires 1000 ms after the last change
  static constexpr int kLineTextLimit = 1000;  // characters of a line looked at

  CInkvaretView();
  CInkvaretDoc* GetDocument() const;

  // Set while the program itself formats or clears the text: change
  // notifications are ignored meanwhile (the document sets it around File New).
  BOOL IsFormatting() const { return m_bFormatting; }
  void SetFormatting(BOOL formatting) { m_bFormatting = formatting; }
  // Set once the frame caption carries the change marker "*"; the document
  // clears it on open, save and File New so that the next change marks again.
  BOOL IsCaptionMarked() const { return m_bCaptionMarked; }
  void SetCaptionMarked(BOOL marked) { m_bCaptionMarked = marked; }
  BOOL IsOverwrite() const { return m_bOverwrite; }
  BOOL IsItemUpdatePending() const { return m_bItemUpdatePending; }

  // The font and tab stops for the whole text; the selection and the
  // modified flag stay, the undo history is emptied.
  void ApplyEditorFont(const LOGFONT& font);
  // Streams a file's text (a shortcut's target) into the selection, as plain
  // text; "Unable to insert this file." when it cannot be read.
  void InsertFileAtCaret(const char* path);
  // Restarts the one-second timer after which the document's embedded
  // copies are brought up to date (at once when no timer can be started).
  void ScheduleItemUpdate();
  // Dotted lines at the print margins (print preview only).
  void DrawMarginGuides(CDC* dc);

  // The 1-based column shown for position pos of a line's text: a tab moves
  // to the next multiple of the tab size that is not below the column, then
  // every character adds one; at most kLineTextLimit characters count.
  static int ColumnOf(const char* lineText, int lineLength, int pos);
  // "Ln %d, Col %d" of the end of the selection.
  CString LineColumnText() const;

  // --- commands ---
  void OnGotoLine();
  void OnInsertFile();
  void OnEditFont();
  void OnInsertTemplate();
  void OnUpdateInsertTemplate(CCmdUI* ui);
  void OnHelpKeyword();
  void OnLanguageReference();
  void OnEditUndo();
  void OnEditPaste();
  void OnUpdateEditPaste(CCmdUI* ui);
  void OnFilePrintDirectNoDialog();
  void OnUpdateLineColumn(CCmdUI* ui);
  void OnUpdateOverwrite(CCmdUI* ui);
  void OnTextChanged();

  // --- window messages ---
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnTimer(std::uintptr_t id);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  // The files in the drop's order, each after the one before; all of them
  // are selected at the end.
  void OnDropFiles(HDROP drop);
  LRESULT OnDropFilesMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);

  // --- the framework's rich edit view ---
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnTextNotFound(const char* text) override;
  // Clipboard and dropped data go in as plain text only.
  HRESULT QueryAcceptData(UINT* format, DWORD reco, BOOL really) override;
  // The first pop-up of menu 152: Cut, Copy, Paste, Help.
  HMENU GetContextMenu(WORD selType, const CHARRANGE* selection) override;
  // The view is disabled while a modal dialog runs over its frame.
  void OnBeginModalState() override;
  void OnEndModalState() override;

  // The help keyword of the caret: the selected text (at most
  // kLineTextLimit characters), else the word around the caret.
  CString HelpKeyword() const;
  // The word of a line's text around pos: back to just after a blank or a
  // line feed (or the line's start), on to a blank, CR, LF or comma (or the
  // end of the line's first kLineTextLimit characters). Tabs and commas
  // going back are part of the word.
  static CString KeywordAt(const char* lineText, int lineLength, int pos);

  DECLARE_MESSAGE_MAP()

 protected:
  std::uintptr_t m_nItemUpdateTimer = 0;
  BOOL m_bItemUpdatePending = FALSE;
  BOOL m_bDirectPrint = FALSE;
  BOOL m_bOverwrite = FALSE;
  BOOL m_bFormatting = FALSE;
  BOOL m_bCaptionMarked = FALSE;
};

// Puts the caret on a line and column (both 1-based; line 0 is line 1, a
// line past the end the last one, column 0 the line's start, a column past
// the line's end its end) and scrolls the line to the middle of the view
// unless it is within 10 pixels of it already. The command line, the GOTO
// request and the Goto Line dialog use it.
void GotoLineColumn(CInkvaretView* view, UINT line, UINT column);
