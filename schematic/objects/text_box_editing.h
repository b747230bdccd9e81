// The in-place editor of a text box, as the text box item sees it: a window
// laid over the box on the view, holding the text while the user types.
// The item (objects/text_box_item.*) opens one through the factory below
// when its edit begins, reads the text and the line breaks back when the
// edit is committed, and destroys it when the edit ends.
//
// The editor implements it: view/text_box_editor.* (CTextBoxEditor, a rich
// edit control over the active schematic view) installs its factory when the
// view names itself the host of in-place editors (SetTextEditHostView).
// Without an installed factory (kstv-schtool, tests without a view) the
// default factory opens no editor: the item's BeginEdit answers 0 and the
// box keeps its text, the road a text box has always taken with no view to
// edit on. Tests substitute a double through SetTextBoxEditorFactory.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/gditypes.h"

struct LOGFONT;

class ITextBoxEditor {
 public:
  virtual ~ITextBoxEditor() = default;
  // Background, the whole text in font and textColor, tab stop i (1 to
  // tabCount) at i tab widths (tabWidth in device pixels), the caret after
  // the last character, shown and focused: 1.
  virtual int BeginEdit(COLORREF background, const LOGFONT& font, COLORREF textColor, int tabCount,
                        int tabWidth) = 0;
  // Whether the editor's window still exists (a window destroyed under the
  // item, by its parent going, holds nothing to commit).
  virtual bool IsOpen() const = 0;
  // The text as typed, lines ending with CR LF as the control stores them.
  virtual std::string GetText() const = 0;
  // The editor's window: a rich edit control, asked for its line breaks.
  virtual HWND Window() const = 0;
};

// Opens an editor over box (device units of the view the item draws on)
// holding text, hidden until BeginEdit; null when none can be opened.
using TextBoxEditorFactory = std::unique_ptr<ITextBoxEditor> (*)(const RECT& box, const std::string& text);

// Installs factory (null: the default, which opens none) and answers the
// one installed before.
TextBoxEditorFactory SetTextBoxEditorFactory(TextBoxEditorFactory factory);
// The installed factory, never null.
TextBoxEditorFactory GetTextBoxEditorFactory();
