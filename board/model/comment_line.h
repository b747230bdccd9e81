// The comment lines that head the board editor's output files (photoplot
// files with the prefix "G04" and the suffix "*", job logs with neither).
#pragma once

class CManagedFile;

// With a text: the prefix and a blank (when there is a prefix), indent
// blanks, the text, then a blank and the suffix (when there is a suffix);
// without a text: the prefix and the suffix joined (each when there is
// one). Then a line feed. A null or empty prefix or suffix is none.
// 0, or the code of the first write that fails (which ends the line).
int WriteCommentLine(CManagedFile* file, const char* text, int indent, const char* prefix, const char* suffix);
