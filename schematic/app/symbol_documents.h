// The symbol library document type's document and view. The view owns an
// edit window in symbol mode whose editing mode (the symbol edit mode and
// its table) edits the document's library; it hands the window its mouse,
// key, scroll and timer messages and runs the symbol editor's commands
// through the command bracket: the edit window becomes current, what the
// current tool does is cancelled, and afterwards the title follows the
// changed state and a repeatable command becomes the one Repeat runs.
#pragma once

#include "platform/framework/document.h"
#include "platform/framework/view.h"
#include "schematic/app/edit_window.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

class CSymbolLibrary;
class CSymEditContext;
class CSymEditMode;
class CSymView;

class CSymDoc : public CDocument {
  DECLARE_DYNCREATE(CSymDoc)
 public:
  // The symbol library the document edits: the one its symbol view's
  // context holds now (the context closes, replaces and deletes its
  // library itself, as the symbol wizard does); null while it edits none.
  CSymbolLibrary* GetSymbolLibrary() const;
  // The document's symbol view opens the library at path (with its package
  // library) into its editing context: FALSE when that failed.
  BOOL OnOpenDocument(const char* path) override;
  // The questions before the document closes: whether to save the changed
  // symbol, then the changed library (each with Cancel); FALSE when one was
  // cancelled or the save asked for failed. TRUE without a symbol view.
  BOOL SaveModified() override;
  // The document's first view when it is a symbol view; null otherwise.
  CSymView* GetSymbolView() const;
};

class CSymView : public CView, public CEditView {
  DECLARE_DYNCREATE(CSymView)
 public:
  CSymView();
  ~CSymView() override;

  // Adds both scroll bars.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Creates the window, then its edit window in symbol mode with the
  // symbol edit mode, and sets the scroll ranges; FALSE when the window
  // cannot be made.
  BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
              UINT id, CCreateContext* context = nullptr) override;
  // The context opens the document's library file (a new document: a new
  // empty library with a new symbol).
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  // The command bracket around the view's commands; update requests
  // answer their enable rules.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;

  // The edit window's symbol editing context; null without one.
  CSymEditContext* GetContext();
  // Opens the library at path into the context (the document's library
  // from then on): 0, or the code of the failure (shown).
  int OpenLibrary(const char* path);
  // Asks the two save questions (Cancel allowed): true when the window may
  // close.
  bool AskToClose();
  CSymEditMode* GetMode() const { return m_mode; }
  // What the symbol editor's code asks of this view's window.
  CSymbolEditWindow* GetSymbolEditWindow() { return &m_symbolWindow; }
  CEditWindow* GetEditWindow() const { return m_editWindow; }
  // The context's last repeatable command becomes id; its name is shown
  // in the status bar.
  void SetLastCommand(int id) override;

  // Set by a repeatable command after it ran; set while a command runs
  // again through Repeat; set when the view is activated, cleared by the
  // next mouse message.
  int repeatable = 0;
  int repeat = 0;
  int mouseActivated = 0;

  // Window messages.
  LRESULT OnMouseMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnLeftDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnLeftUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnLeftDoubleClick(WPARAM wParam, LPARAM lParam);
  LRESULT OnRightDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnRightUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnRightDoubleClick(WPARAM wParam, LPARAM lParam);
  LRESULT OnKey(WPARAM wParam, LPARAM lParam);
  LRESULT OnHorizontalScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnVerticalScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnTick(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetPointer(WPARAM wParam, LPARAM lParam);
  LRESULT OnActivateByMouse(WPARAM wParam, LPARAM lParam);
  LRESULT OnDestroyView(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // What the symbol editor's selection and actions ask of the window and
  // of the document it shows, answered from this view.
  class SymbolWindow : public CSymbolEditWindow, public CSymbolDocument {
   public:
    explicit SymbolWindow(CSymView* view) : m_view(view) {}
    CSymbolDocument* GetSymbolDocument() override { return this; }
    CSchPoint GetOrigin() override;
    char GetPinType() override;
    int GetToolMode() override;
    void RefreshToolState() override {}
    void ForgetItem(const void* item) override;
    void SetFrameTitle(const char* title) override;
    void CancelAtPointer() override;
    void SnapToGrid(CSchPoint* point) override;
    void SnapToTextGrid(CSchPoint* point) override;
    void UpdateScrollBars() override;
    void ClearPrompt() override;
    void ShowPromptId(int stringId) override;
    void SetStatusPromptId(int stringId) override;
    void ClearStatusPrompt() override;
    bool GetPointerPagePoint(CSchPoint* point) override;
    void RepaintWindow() override;
    CSymbol* GetSymbol() override;
    CSymbolLibrary* GetLibrary() override;
    void AlignItems(const CSchPoint& reference, char letter) override;
    void RefreshModifiedMark() override;
    void RedrawOriginMark() override {}
    void MoveOriginMark(const CSchPoint&) override {}
    void SetMode(int mode) override;
    // A double click on the selection: the Graphics Properties (Change)
    // command, posted so that it runs once the mouse event is done.
    void RunGraphicsProperties() override;
    void RunChange() override;

   private:
    CSymView* m_view;
  };

  // The cancel event at (0, 0), inside a drawing pass of the edit window.
  void CancelTool();
  // Runs command id through the bracket.
  void RunCommand(UINT id);
  LRESULT HandOn(void (CEditWindow::*handler)(int, int, unsigned), WPARAM wParam, LPARAM lParam);

  SymbolWindow m_symbolWindow{this};
  CEditWindow* m_editWindow = nullptr;  // owned
  CSymEditMode* m_mode = nullptr;       // the edit window's controller
  CSymEditCommands m_commands;
};
