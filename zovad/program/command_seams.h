// What the program calls of the command language, command files and the
// file question: one function each, over the plot engine's command sources
// and menu vocabulary and the class library's file dialog.
#pragma once

#include <string>

class CommandSource;

// Plays the lines of a source (a received text) as menu commands.
void ViewerPlaySource(CommandSource* source);
// Runs a command file to its end; -1 while another one runs.
int ViewerRunCommandFile(const char* path);
// Starts recording the command log into path; false when it cannot be
// written.
bool ViewerStartCommandLog(const char* path);
// Asks for an existing data file to open ("Open", ".dat" files and the
// data-file filters); false when the user cancelled.
bool ViewerAskDataFile(std::string* path);
