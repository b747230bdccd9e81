// How the connectivity code of a page words and sends its findings: the
// string-table text of a code with the names concerned, reported through
// the placed objects' reporter with the top-level design's record.
#pragma once

#include <string>

class CSchematic;
struct CSchPoint;

// The string-table text of code, formatted with the two texts when it holds
// "%s", else followed by the first text (when given; a blank between them
// unless the table's text ends with one).
std::string FormatFinding(int code, const char* first, const char* second);

// A finding of design (may be null) at a point of page number page: an
// error, or a warning when warning is nonzero. Nothing without a reporter.
void ReportFinding(int code, const std::string& text, CSchematic* design, int page, const CSchPoint& at, int warning);
