// The jump to a point of a board: the message viewer sends a located
// message's jump-back command when the user activates it, and other suite
// programs send the same text, so that the board comes forward centred on
// the point with the item there selected.
#pragma once

#include <string>
#include <vector>

// The words after the command word: the board's path, "X=<real>" and
// "Y=<real>" (a word that does not read as a finite coordinate gives 0). The
// board is activated or opened, the active view's tool ended; then the
// view is centred on the point and the item nearest to it, of any kind,
// selected (its owning item when it has one, with the item itself in the
// selection list), and the window redrawn. 0, or 10164 when a word is
// missing or no board could be activated or opened.
int GoToBoardPoint(const std::vector<std::string>& words);
