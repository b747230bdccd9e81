// The Edit menu's routines on the current plot window: Delete of the
// selected traces and labels (asking before traces that others refer to
// go) and Modify_Title. Each writes its command line into the command log
// first and reads its argument lines from the playing source; Modify_Object
// replaces a selected trace's expression in place.
#pragma once

class ClipboardOwner;

// Edit Delete: 1 when something was removed.
int OnEditDelete();
// Edit Copy: the selected labels and traces into owner's items (offered
// on the system clipboard); the number of items, -1 when the clipboard
// could not be opened. Edit Cut copies, then deletes the selection.
int OnEditCopy(ClipboardOwner* owner);
int OnEditCut(ClipboardOwner* owner);
// Edit Paste: the traces of owner's copied plots ("TRACE" lines of its
// display text) added to the current plot. 1 when traces were added.
int OnEditPaste(ClipboardOwner* owner);
// Edit Modify_Title: 1 when the window's title changed.
int OnModifyTitle();
// Edit Modify_Object: with exactly one analog trace selected, ModifyTrace
// for it. 1 when the trace changed.
int OnModifyObject();
// The add-trace dialog titled "Modify Trace" on the expression of the run
// of count traces ending at first + count - 1 on y axis axis of plot
// plotIndex, until a text that makes as many analog traces is given (they
// take the old ones' places) or Cancel: 1 when replaced.
int ModifyTrace(int plotIndex, int axis, int first, int count);
