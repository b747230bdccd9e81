// The in-place editor of a text box: a multi-line rich edit control laid
// over the box, typing in the box's font, colour and tab stops, with its own
// Cut, Copy, Paste and Undo keys. Text pasted from elsewhere is given the
// box's format again, so that it shows as the box will draw it. Commands the
// control does not take go on to its owner, so that the main window's menu
// still works while the editor has the focus.
//
// It is the text box item's in-place editor (objects/text_box_editing.h):
// naming the host view installs the factory that opens one over it.
#pragma once

#include <memory>
#include <string>

#include "platform/framework/common_controls.h"
#include "platform/framework/gdiobj.h"
#include "platform/window/menu.h"
#include "schematic/objects/text_box_editing.h"

class CWnd;

// The view in-place text editors are laid over: the application's active
// schematic view, which the shell installs while a schematic view is active
// (null: none, and no in-place editing). Setting it installs the text box
// editor factory (OpenTextBoxEditor); while no host view is set the factory
// opens none. Hidden layout controls do without.
void SetTextEditHostView(CWnd* view);
CWnd* GetTextEditHostView();

// The factory: an editor over box of the host view holding text, hidden;
// null without a host view or when the control cannot be made.
std::unique_ptr<ITextBoxEditor> OpenTextBoxEditor(const RECT& box, const std::string& text);

// The shortcut table's resource id.
inline constexpr int kTextBoxEditorKeys = 157;

class CTextBoxEditor : public CRichEditCtrl, public ITextBoxEditor {
 public:
  // The most tab stops a paragraph format holds.
  static constexpr int kMaxTabStops = MAX_TAB_STOPS;

  // Creates the control, hidden, as child 1 of parent over box (the
  // parent's client coordinates). With border the control is framed and
  // placed so that its formatting rectangle is the box's size, centred on
  // the box.
  CTextBoxEditor(const RECT& box, CWnd* parent, BOOL border);
  // Hides and destroys the window; the font goes with it.
  ~CTextBoxEditor() override;

  // The control types in font, in textColor, without effects; tab stop i
  // (1 to tabCount, at most kMaxTabStops; none for 0) at i tab widths,
  // tabWidth in pixels of the control's device.
  void SetTextFormat(const LOGFONT& font, COLORREF textColor, int tabCount, int tabWidth);
  // Background, the whole text in the format of SetTextFormat, the caret
  // after the last character, shown and focused: 1. The caller puts the
  // text in first.
  int BeginEdit(COLORREF background, const LOGFONT& font, COLORREF textColor, int tabCount, int tabWidth) override;
  // The window exists; its text; its handle.
  bool IsOpen() const override { return GetSafeHwnd() != nullptr; }
  std::string GetText() const override;
  HWND Window() const override { return GetSafeHwnd(); }

  // The format the text keeps (re-applied after a paste).
  const CHARFORMAT& GetKeptFormat() const { return m_format; }

  // Key messages go through the shortcut table first.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The editor's own commands; any other is its owner's (its answer).
  LRESULT OnEditorCommand(WPARAM wParam, LPARAM lParam);
  void PasteInFormat();

  HACCEL m_keys = nullptr;
  CHARFORMAT m_format{};
  CFont* m_font = nullptr;  // owned
};
