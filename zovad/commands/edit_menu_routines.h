// The Edit menu's routines on the current plot window: Delete of the
// selected traces and labels (asking before traces that others refer to
// go) and Modify_Title. Each writes its command line into the command log
// first and reads its argument lines from the playing source; Modify_Object
// replaces a selected trace's expression in place.
#pragma once

class ClipboardOwner;
struct PlotLabel;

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
// Edit Modify_Object: with exactly one trace selected, ModifyTrace (or
// ModifyDigitalTrace) for it; with no trace but one text or ellipse label
// selected, EditTextLabel or EditEllipseInclination. 1 when it changed.
int OnModifyObject();
// Whether Edit Modify_Object has something to edit in the current window:
// exactly one trace selected, or else no trace and exactly one text or
// ellipse label.
int ModifyObjectAvailable();
// The add-trace dialog titled "Modify Trace" on the expression of the run
// of count traces ending at first + count - 1 on y axis axis of plot
// plotIndex, until a text that makes as many analog traces is given (they
// take the old ones' places) or Cancel: 1 when replaced.
int ModifyTrace(int plotIndex, int axis, int first, int count);
// The same for digital trace index of plot plotIndex's digital area: a text
// that makes one digital trace replaces it in its row.
int ModifyDigitalTrace(int plotIndex, int index);
// A text label's text asked for again ("Text Label", at most 132
// characters), and an ellipse's inclination as seen on the screen ("Ellipse
// Label", whole degrees; an answer that is no number changes nothing).
// Replayed from the text (or the angle) and "OK", or "Cancel"; recorded
// the same. 1 when the label changed.
int EditTextLabel(PlotLabel* label);
int EditEllipseInclination(PlotLabel* label);
