// The schematic view: each view owns one edit window that shows one page of
// its document's design, hands the window's messages to it, and runs every
// schematic menu command through the command table (command_table.h): the
// command bracket ends a tool in progress, notes what the command may
// change, runs the row's operation with the view's page context and
// afterwards refreshes captions and the other windows of the page; the view
// keeps the repeat state and answers the menu states from the rows' enable
// rules.
#pragma once

#include "platform/framework/view.h"
#include "schematic/app/edit_window.h"

class CDrevnaDoc;
class CSchematicCommands;
struct CommandRow;

class CDrevnaView : public CView, public CEditView {
  DECLARE_DYNCREATE(CDrevnaView)
 public:
  CDrevnaView();
  ~CDrevnaView() override;

  // The command bracket and the command table; update requests answer the
  // rows' enable rules.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) override;
  // Creates the window, then its edit window (schematic mode) and takes the
  // application's schematic command object; FALSE when either fails.
  BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
              UINT id, CCreateContext* context = nullptr) override;
  // Adds both scroll bars.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

  // ---- what the rest of the program asks of the view ----
  // The page context of the edit window (cached; refilled when empty).
  CPageEditContext* GetPageContext();
  // Forgets the cached page context, so that the next use reads it again.
  void RefreshPageContext() { m_pageContext = nullptr; }
  int GetPageNumber();
  // The page context's last repeatable command becomes id; its name is
  // shown in the status bar.
  void SetLastCommand(int id) override;
  bool IsInstanceEditing();
  CEditWindow* GetEditWindow() const { return m_editWindow; }
  CDrevnaDoc* GetDrevnaDocument() const;
  CSchematicCommands* GetCommands() const { return m_commands; }

  // ---- the state a command run reads and sets ----
  // Set by a repeatable command after it ran.
  bool repeatable = false;
  // Set while the last command runs again through Repeat.
  bool repeat = false;
  // Set when the view is activated, cleared by mouse movement over it.
  bool justActivated = false;

  // Runs one row: the bracket around its operation. Public for the rows
  // that run another row (Repeat posts instead).
  void RunCommand(const CommandRow& row);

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
  LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
  LRESULT OnDestroyView(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // What the edit window's opening operations report to this view.
  class EditDocument : public CEditDocument {
   public:
    explicit EditDocument(CDrevnaView* view) : m_view(view) {}
    void ShowContext(CPageEditContext* context, int result) override;
    int ChoosePage(CPageEditContext* context) override;
    void TakeBackContext(CPageEditContext* context) override;
    const char* GetSymbolName() const override { return nullptr; }
    CSymbolLibrary* GetSymbolLibrary() const override { return nullptr; }
    void TakeDesign(CSchematic* design) override;

   private:
    CDrevnaView* m_view;
  };

  void UpdateCommand(const CommandRow& row, CCmdUI* ui);
  // Hands a mouse message's point and key flags to the edit window.
  LRESULT HandOn(void (CEditWindow::*handler)(int, int, unsigned), WPARAM wParam, LPARAM lParam);

  CEditWindow* m_editWindow = nullptr;  // owned
  CSchematicCommands* m_commands = nullptr;
  CPageEditContext* m_pageContext = nullptr;  // the edit window's; a cache
  EditDocument m_document{this};
};
