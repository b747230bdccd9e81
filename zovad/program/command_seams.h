// What the program calls of the command language, command files and the
// file question (zovad/commands, zovad/dialogs): one function each.
#pragma once

#include <string>

// Runs a command file to its end (option c).
void ViewerRunCommandFile(const char* path);
// Starts recording the command log into path (option l); false when it
// cannot be written.
bool ViewerStartCommandLog(const char* path);
// Asks for an existing data file to open ("Open", ".dat" files and the
// data-file filters); false when the user cancelled.
bool ViewerAskDataFile(std::string* path);
