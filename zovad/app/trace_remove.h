// Taking traces out of plots and bringing them back: Delete All and the
// Delete command fill the undelete buffer of the current viewer context
// with the texts of the traces they remove, Undelete adds them again; a
// removed trace takes its section siblings and, when forced, the traces
// that refer to it, and the "#n" references of the rest keep naming the
// same traces. ViewerStateFree takes a view's plot state down.
#pragma once

// Delete All of one plot, analog half: the texts of the named traces of y
// axis (-1 every y axis) go to the undelete buffer and every trace is
// freed; a plot with digital rows becomes digital-only.
void PlotSaveTraceTexts(int plotIndex, int axis);
// The digital half: the definitions go to the buffer, the digital traces
// are deleted and the plot becomes analog-only.
void PlotSaveDigitalTraceTexts(int plotIndex);
// Delete All over the current plot of the current window (the buffer
// emptied first); the first window is marked for a full repaint.
void DeleteAllCommand();
// The buffered texts added again, plot by plot: axis by axis (texts with
// "#n" references one by one, in order), then the plot's digital trace
// definitions; then the buffer emptied.
void UndeleteBufferRestore();

// Removes the selected traces of plot plotIndex (with their section
// siblings) into the undelete buffer. A selected trace that a trace behind
// it refers to refuses the removal (-1, nothing changed) unless force is 1,
// which selects and removes the referring traces too. 0 removed, -2
// nothing selected.
int PlotRemoveSelectedTraces(int plotIndex, int force);
// The Delete command: the buffer emptied, every plot's selection removed;
// when a removal was refused for references, the question "Warning!" and,
// on OK, every plot again with force. 1 when something was removed.
int DeleteCommand();

// Takes the current view's plot state down (the view is destroyed): its
// window current, the last display saved, cursors off, view histories
// emptied, labels deleted, the window emptied and its plot freed, the
// viewer context freed and the current records cleared; then the first
// remaining window current.
void ViewerStateFree();
