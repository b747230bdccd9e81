// The stimulus editor's command words: a command file's line, a text from
// another program and the command log all name a command by a group word
// and an item word ("File Open", "Stimulus Get"), in any letter case. The
// command id is the group's base or-ed with the item's index; "trace" is a
// second group word for the Stimulus group, so "Trace Select" is "Stimulus
// Select".
#pragma once

#include "plot/commands/command_file.h"

// The group rows first (word, group base, first item row), then each
// group's items (word, command id), each list ended by an empty row.
extern const MenuTableRow kTivakCommandTable[];

// The command that line's two words name, 0 for none (a word of more than
// 24 characters is cut to 24 before the look-up).
unsigned tvLookupCommand(const char* line);
