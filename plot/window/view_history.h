// The view history of the plots: before a zoom or pan changes the shown
// ranges of a group of plots, each plot of the group that keeps a history
// records what it shows; the record is dropped again when nothing changed,
// and View Previous goes back to it.
#pragma once

struct PlotWindowData;

// Records the shown x range (the user range of a MANUAL x axis with a
// non-zero range, else its world ends) and the shown ranges of the three y
// axes (zeros for missing axes) on top of the history of every plot of the
// plot's group that has one. 0 when storage ran out (the histories that
// grew keep their new record), else 1.
int ZoomPush(int plotIndex);
// View Previous: takes the top record off every plot of the current plot's
// group and shows the current plot's record (x range first, then each y
// axis, as user ranges), lays out the group and the window and redraws.
// 0 when the current plot's history is empty (nothing happens), else 1.
int ZoomPrevious();
// Empties the histories of every plot of the current plot's group, or of
// the group of plot plotIndex.
void ZoomClear();
void ZoomClear(int plotIndex);
// 1 when plot plotIndex has no earlier view to go back to.
int ZoomHistoryEmpty(int plotIndex);
// The same for a plot of the window whose records these are (current or
// not).
int ZoomHistoryEmptyOf(const PlotWindowData* window, int plotIndex);
// Two records are equal when all eight values are.
bool ZoomRecordsEqual(const double a[8], const double b[8]);
// Removes the top record of every plot of the current plot's group.
void ZoomDropLevel();
// The same for the group of plotIndex.
void ViewHistoryDropLastOfGroup(int plotIndex);
