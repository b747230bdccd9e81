// The stimulus editor's command interpreter: a command file (Run Commands,
// the start-up command file, a library's display block) or a text another
// program sent is played line by line. Each line's two words are looked up
// in the command table; an item the menu's state table holds enabled runs
// through the menu's dispatcher exactly as if chosen from the menu, and
// its handler reads its further lines from the same source. A disabled
// item, or one the table does not hold, stops a command file with the
// question "Menu item, '%s %s', found on line %d is disabled" (OK goes on,
// Cancel ends the playback); in a text from another program (no line
// numbers) it is skipped without a word.
#pragma once

#include <string>

#include "plot/commands/command_file.h"
#include "tivak/commands/command_words.h"

class tvMenu;

// The command came in a text from another program: a source plays and no
// command file runs as a whole. Handlers ask once, on entry, before they
// read their own lines; such commands are quiet (fewer questions).
bool tvFromOtherProgram();

// Plays source's lines through table, running each command on menu: 0 when
// the source ran out, else the answer of the box that ended the playback.
int CmdFileRunMenuText(CommandSource& source, const MenuTableRow* table, tvMenu& menu);

// Plays source through the command table as the program's current command
// source: as a command file run as a whole (commandFile true: Run
// Commands, the start-up command file, a library's display block) or as a
// text from another program. The playback state before it is put back
// afterwards. A command file while another runs as a whole is refused
// (-1); otherwise CmdFileRunMenuText's answer.
int tvPlayCommands(CommandSource& source, bool commandFile, tvMenu& menu);

// The optional file name and the answer word that File New, File Close,
// File Save and File Save_As read from the playing source: a first line
// that is an answer word is the answer (no name); otherwise it is the
// name and the next line must be an answer word. The answer's code (1 OK,
// 2 Cancel, ...), or 0 after the warning "Command file has gotten out of
// sync on:" with the line that should have been the answer: the command
// then does nothing further. Without a playing source: 0, nothing read.
int tvReadNameAndAnswer(std::string& name);
