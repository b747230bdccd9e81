// Reading a board file's text into a design, as the board file reader
// does, with a no-window canvas and a context of the design.
#pragma once

#include <string>

class PCBDesign;

// Writes text to a file of a fresh test folder and reads it into design:
// the reader's answer.
int ReadBoardText(PCBDesign* design, const std::string& text);
// The design written as a board file: its text ("" when the write failed).
std::string WriteBoardText(PCBDesign* design);
