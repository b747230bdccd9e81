// The reading and writing of board files that the kstv-boardtool commands
// share: a file read line by line as the board file reader reads it, and
// records written to a replacement that takes the target's place only once
// every record is written, or to standard output once every record is.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/model/token_reader.h"

class CManagedFile;
struct BoardToolBoard;

// The board file reader's line buffer.
constexpr int kBoardToolLineSize = 1024;

// Takes the record that starts at *at when it is one the command reads:
// reads it from in (lineSize: the buffer *at points into), leaves the line
// after it in *at, sets *status (0: read) and answers true; answers false
// for a line that starts no such record.
using BoardToolRecordReader = std::function<bool(CManagedFile* in, char** at, int lineSize, int* status)>;

// Every line of the file at path offered to take; the others passed over.
// 0, or (through BoardToolFail) 2 when the file does not open, a record
// gave a status (the readers reported it on standard error) or a line
// failed to read.
int ReadBoardToolFile(const std::string& path, const BoardToolRecordReader& take);

// The whole board file at path read into board (each fault was reported by
// its reader on standard error). 0, or (through BoardToolFail) 2 when the
// file does not open or read with a fault.
int ReadBoardToolBoard(BoardToolBoard* board, const std::string& path);

// write's records put in place of the file at path (backup: the extension
// the replacement keeps the old file under); write answers 0, else the
// write failed and the file is left as it was. 0, or (through
// BoardToolFail) 2.
int WriteBoardToolFile(const std::string& path, const char* backup, const std::function<int(CManagedFile* out)>& write);

// write's records on standard output. They go to a fresh temporary file
// first and are printed only when write answered 0, so a failing write
// prints nothing that looks complete. 0, or (through BoardToolFail) 2:
// write's code with the temporary's path, or a failed print.
int PrintBoardToolOutput(const char* prefix, const std::function<int(CManagedFile* out)>& write);

// Where an output command puts the files of a board: the folder given
// (outDir, "" for the board's own folder) and the board's name without its
// extension ("out/board" for "boards/board.tza" and "out").
std::string BoardToolOutputBase(const std::string& boardPath, const std::string& outDir);
