// The words of a line of the signal-integrity link's text files (part
// lists, pin models, board files), split at any of a set of separator
// characters; runs of separators give no empty words.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> LineWords(const char* line, const char* separators);

// A word equal to a keyword, letter case ignored.
bool SameWord(const std::string& word, const char* keyword);
