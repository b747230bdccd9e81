// Texts about a loaded data file: the one-line description kept beside it
// (".dsc"), text wrapped to a width, and finding a data file of a document
// by any of the names a user writes for it.
#pragma once

#include <string>

class DUzavuZer;

// The first line (at most 255 characters, its line end included) of the
// file named like the data file with the extension ".dsc"; false when there
// is none.
bool ReadDescriptionFile(const char* dataFilePath, std::string* line);

// Breaks text into lines of at most width characters: the last blank, tab
// or newline at or before each width boundary becomes a newline (the first
// one after it when the segment has none).
void WrapText(std::string* text, int width);

// The 1-based number of the document's data file that name names: the same
// path (letter case ignored, '/' read as '\'), or, letter case ignored, the
// path without its extension, the file name with extension or the file
// name alone; -1 when none.
int FindDataFileIndex(const DUzavuZer& document, const char* name);
