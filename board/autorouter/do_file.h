// The files the board hands to the autorouter and takes back, all beside the
// board file and named after it: the design file ".qdt", the do-file ".do",
// the output ".qdo", the route file ".rte", the best-result wiring ".wre"
// and the status file ".sts".
//
// Inside the do-file the autorouter reads a name up to the next blank, so a
// board in a folder whose name holds a blank would split every full path
// written there. The do-file therefore names its output files relative to
// the autorouter's design directory ("$\" and the file name), which the
// autorouter takes from the design file it is started on.
#pragma once

#include <string>
#include <vector>

class PCBDesign;

// The do-file check's messages (autorouter_files.kres).
enum PCBDoFileMessage : unsigned {
  // "Rules or commands in .do file may contradict layout settings. ..."
  BOARD_MSG_DOFILE_RULE_LINES = 10294,
  // "Rule changes in the .do file are not supported - see message log (F10)"
  BOARD_MSG_DOFILE_RULES_UNSUPPORTED = 10295,
};

// The board file's path with its extension replaced by extension (".do",
// ".rte", ...); "" for a design without a path.
std::string AutorouterFilePath(const PCBDesign& design, const char* extension);
// The lines of a do-file's text, each with its line end (the last may have
// none).
std::vector<std::string> DoFileLines(const std::string& text);
// "$\" and the file name of that path ("$\board.rte"); "" without a path.
std::string AutorouterDesignDirName(const PCBDesign& design, const char* extension);
