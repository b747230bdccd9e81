// The line and word reading of the signal-integrity link's text files
// (transmission-line files, part lists, pin models, board files): whole
// lines however long, and their words split at any of a set of separator
// characters (runs of separators give no empty words).
#pragma once

#include <string>
#include <vector>

class CManagedFile;

std::vector<std::string> LineWords(const char* line, const char* separators);

// A word equal to a keyword, letter case ignored.
bool SameWord(const std::string& word, const char* keyword);

// The next line of file as stored, line end included, read in pieces of
// room - 1 characters: false at the end of the file. A line longer than
// that is read to its end; *overlong is then set and *line holds its first
// piece.
bool ReadRawLine(CManagedFile* file, int room, std::string* line, bool* overlong);

// The next line that counts, without its line end: empty lines and lines
// that begin with '#' or control-Z are passed over. A line longer than
// room - 1 characters is passed to skipped (its first piece) and left
// out. False at the end of the file.
bool ReadTextLine(CManagedFile* file, int room, std::string* line, void (*skipped)(const std::string&, void*),
                  void* context);
