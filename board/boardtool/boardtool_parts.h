// The parts of a board file the net commands need before the nets: the
// "*package" and "*footprint" records the components bind to and the
// "*component" records whose pins the nets' "+" lines name.
#pragma once

#include "board/boardtool/boardtool_board.h"

class CManagedFile;

// When *at begins one of the three records: reads it into board (a
// package or footprint into the design's lists, a component into its item
// list; a component that reads with a status, one left without a package
// among them, is dropped), leaves the line after it in *at, sets *status
// and answers true; else false.
bool ReadBoardToolPart(BoardToolBoard& board, CManagedFile* in, char** at, int size, int* status);
