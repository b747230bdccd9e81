// What the Draw menu's commands share: the prologue that ends the
// selection's work, the test whether a repeated command copies at once,
// and the copy of the last graphic drawn that a repeated graphics command
// makes.
#pragma once

class CPageEditContext;

// The selection's drag feedback and highlights end and the selection is
// emptied (nothing without a context).
void EndSelectionWork(CPageEditContext* context);
// Whether a command given the view's repeat flag places its copy at once:
// the flag is set, automatic repeat is on, and the part browser is not
// starting a placement of its own.
bool CommandRepeats(int repeat);
// The floating object (the graphic drawn or placed last, while the page
// still holds it) is copied in one undo step, moved by the repeat offset,
// and the copy becomes the floating object and the selection. Nothing
// without one. 0.
int RepeatLastGraphic(CPageEditContext* context);
