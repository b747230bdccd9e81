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

// The header line of an output file, through WriteCommentLine with indent 0:
// "<name> written on <time>", the name being the file's name and extension
// without its directory and the time the current local time in the
// calendar's fixed form ("Fri Jan  1 00:00:00 2027", CurrentTimeText
// without its line feed). A file written beside its final name and renamed
// into place gives that final name as shownName, so the header names the
// file the reader gets; null or empty takes the file's own name.
// 0, or 1 when writing the line fails.
int WriteFileHeader(CManagedFile* file, const char* prefix, const char* suffix, const char* shownName = nullptr);
