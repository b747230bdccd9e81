// Loading a waveform data file into the viewer: opening and checking it
// (a text file is converted first), reading its sections and subsections
// into the entry's records, and the questions the user answers on the way
// (analysis type, sections). The document's own steps (open, append, choose
// the analysis, select sections) are DUzavuZer members declared in
// viewer_document.h and defined in this module's source.
#pragma once

#include <string>
#include <vector>

#include "zovad/data/data_file_entry.h"

// --- questions and the status line ------------------------------------------
// Each is one replaceable function with a working default; the viewer's
// dialogs install themselves here, tests install scripted answers.

// Button codes of the "Analysis Type" question ("DLGANTYP").
enum : int { kAnswerAC = 901, kAnswerDC = 902, kAnswerTransient = 903 };
// Asks which analysis to show among the kind bits present (1 AC, 2 DC,
// 4 transient): a button code, or 0 for Cancel. Default: the first kind
// present in button order.
using AnalysisTypeQuestion = int (*)(int kinds);
void SetAnalysisTypeQuestion(AnalysisTypeQuestion question);

// Asks which lines of the "Available Sections" list ("DLGSECTN") to take:
// chosen comes in with the preselected line indexes and goes out with the
// chosen ones; true for OK, false for Cancel. Default: OK with the
// preselection, or every line when nothing is preselected.
using SectionsQuestion = bool (*)(const std::vector<std::string>& lines, std::vector<int>* chosen);
void SetSectionsQuestion(SectionsQuestion question);

// Shows a text in the status line. Default: kept for StatusLineText.
using StatusLineShow = void (*)(const char* text);
void SetStatusLineShow(StatusLineShow show);
void StatusLineShowText(const char* text);
const char* StatusLineText();

// --- file and sections ---------------------------------------------------------
// Opens the path for reading into the entry and checks the first section's
// marker: 2 when it is a binary file of revision 2-8 or a text file waiting
// for conversion (then entry->textFile is set), 1 after the reason was
// shown.
int OpenAndCheckDataFile(DataFileEntry* entry, const char* path);

// Converts the entry's text file into a new binary file and opens that for
// reading as the entry's file: 0, or the conversion's failure code (the
// report was shown, nothing of the binary file is left).
int ConvertEntryTextFile(DataFileEntry* entry);

// Reads every section of the entry's file into its records: 0, or 1 after
// the messages were shown.
int LoadDataFileSections(DataFileEntry* entry);
// Reads a section's header into the record: 0, 1 (no such section) or -1
// (malformed; the messages are in the message buffer).
int ReadSectionInfo(DataSection* section);
// Reads subsection index of the section: 0, 1 (no such subsection) or -1.
int ReadSubsectionInfo(int index, DataSection* section, DataSubsection* subsection);

// The reader of the entry's open file, for the variable tables and
// ColumnsLoad.
DataFileReader* MakeDataFileReader(DataFileEntry* entry);
