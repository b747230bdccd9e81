// The stimulus editor's start-up: its option table (i, c, l), the
// single-copy rule, the settings of the run, the main window with its
// menu, toolbar, value field and status line, the messaging client "Tivak",
// the start-up command and log files, the library named on the command
// line, the message loop and the tear-down in its fixed order.
#pragma once

#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"
#include "zovad/app/option_parse.h"

// The three options, each with one argument: i the settings file, c a
// command file played at start, l a log file recording the commands.
enum tivakOptionIndex { kTivakOptI, kTivakOptC, kTivakOptL, kTivakOptionCount };
std::vector<ZovadOption> tivakOptionTable();

// The words after the program's path: the options taken out into table; 0,
// or 1 after an error (the parser's messages shown in one box).
int parseTivakOptions(std::vector<std::string>* words, std::vector<ZovadOption>* table);
// The settings file of a run: option i's value, else text 32001.
std::string tivakIniFile(const std::vector<ZovadOption>& table);

// The program's instance: the module that holds the main window's menu,
// accelerators, icon and toolbar images (the app folder's resources).
HINSTANCE tivakProgramInstance();

// The whole run; args[0] is the program's path, the rest its words.
// Answers the exit code: 1 when another copy runs (it is brought forward),
// after an option error or a reported previous instance; else the message
// loop's.
int tivakWinMain(HINSTANCE instance, HINSTANCE prevInstance, const std::vector<std::string>& args, int showCmd);
