// What the Draw menu's commands share: the prologue that ends the
// selection's work, the test whether a repeated command copies at once,
// and the copy of the last graphic drawn that a repeated graphics command
// makes.
#pragma once

#include <string>

class CPageEditContext;
class CSchEditController;
class CSchObject;
struct CSchPoint;

// The editing controller of the context's window; null without one.
CSchEditController* ControllerOf(CPageEditContext* context);
// Where the pointer last was over the context's window, in page
// coordinates ((0, 0) without a window).
CSchPoint PointerOnPage(CPageEditContext* context);

// The selection's drag feedback and highlights end and the selection is
// emptied (nothing without a context).
void EndSelectionWork(CPageEditContext* context);

// Whether a command given the view's repeat flag places its copy at once:
// the flag is set, automatic repeat is on, and the part browser is not
// starting a placement of its own.
bool CommandRepeats(int repeat);
// The new object becomes the selected floating object. Without repeat it
// follows the pointer in the placing mode given (snapped to the grid when
// asked); with repeat it goes onto the page at once, one repeat offset
// beyond the last placement.
void AttachToCursor(CPageEditContext* context, CSchObject* object, bool repeats, bool snap, int mode);
// The floating object (the graphic drawn or placed last, while the page
// still holds it) is copied in one undo step, moved by the repeat offset,
// and the copy becomes the floating object and the selection. Nothing
// without one. 0.
int RepeatLastGraphic(CPageEditContext* context);

// The "Add Text" dialog starting with *text: IDOK with the text typed (at
// most 1023 characters) in *text, else IDCANCEL.
int RunAddTextDialog(std::string* text);
