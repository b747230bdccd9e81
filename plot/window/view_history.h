// The view history of the plots: before a zoom or pan changes the shown
// ranges of a group of plots, each plot of the group that keeps a history
// records what it shows; the record is dropped again when nothing changed.
#pragma once

// Records the shown x range (the user range of a MANUAL x axis with a
// non-zero range, else its world ends) and the shown ranges of the three y
// axes (zeros for missing axes) on top of the history of every plot of the
// plot's group that has one. 0 when storage ran out (the histories that
// grew keep their new record), else 1.
int ViewHistoryPush(int plotIndex);
// Removes the top record of every plot of the current plot's group.
void ViewHistoryDropLast();
// The same for the group of plotIndex.
void ViewHistoryDropLastOfGroup(int plotIndex);
