// What the view timer asks of the program around the board windows: the
// main window tells whether one of its menus is open (between the
// menu-loop enter and exit messages), and no window pans under an open
// menu.
#pragma once

// Set by the main window on entering its menu loop, cleared on leaving it.
void SetBoardMenuLoopActive(int active);
// 1 while a menu of the main window is open.
int IsBoardMenuLoopActive();
