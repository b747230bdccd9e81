// What the choice of analysis and sections rests on: the analysis kinds a
// data file holds, the one-line description of each section in the
// section list, whether a section has enough data to be loaded, and whether
// two sections can be loaded together.
#pragma once

#include <string>
#include <vector>

#include "zovad/data/data_file_entry.h"

// The kind bit of an analysis letter: 1 AC ('A'), 2 DC ('D'), 4 transient
// ('T'); 0 for any other letter.
int AnalysisKindBit(char letter);

// The kind bits of the sections of a file.
int DataFileAnalysisKinds(const DataFileEntry& file);

// One line per section whose analysis name begins with letter, with the
// section's index; answers the number of lines.
int SectionListLines(const DataFileEntry& file, std::vector<int>* sectionIndexes, std::vector<std::string>* lines,
                     char letter);

// 1 when the section has data to load; 0 after "Skipping section %d." and
// "Section %d has less than 2 rows of data." were shown.
int SectionUsable(const DataSection& section, int sectionIndex);

// Answers of the "Inconsistent Sections" question.
constexpr int kAnswerSkipInconsistent = 904;
constexpr int kAnswerDoNotSkip = 905;
// Asks the "Inconsistent Sections" question ("DLGCMPSN"): the closing code
// of the button pressed. The viewer's dialog is installed here; until then,
// and for tests that do not install their own, the question answers its
// first button, "&Skip Inconsistent Sections".
using InconsistentSectionsQuestion = int (*)();
void SetInconsistentSectionsQuestion(InconsistentSectionsQuestion question);

// 1 when the two sections can be loaded together (same value width, same
// sweep variable name ignoring letter case), 0 when not, or the status of a
// failed name-list request. With compare, the analog name lists are read
// and compared; when they differ and *questionState is 1 the question is
// asked and sets the state to 2 (skip) or 3 (do not skip).
int SectionsCompatible(const DataSection& a, const DataSection& b, int* questionState, int compare);
