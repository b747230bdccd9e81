// Converting a text (CSDF) data file into a binary one when it is loaded:
// runs the import, turns its status into the report the user sees (the
// lines go to the message buffer and are shown in one box), and leaves
// either a complete binary file or none at all.
#pragma once

#include <cstdio>

struct CsdfImportRecord;
struct DatFile;

// The progress text the loading step shows in the status bar meanwhile.
extern const char kCsdfProgressText[];

// Appends the report lines of an import's status to the message buffer.
// Answers 0 when the binary file may be opened (success, or a status that
// lets the loading go on), otherwise the failure code: 1 for malformed
// text, 2 when the binary file could not be written.
int CsdfReportStatus(const CsdfImportRecord& record, const char* binaryPath);

// Converts the open text file into the binary file opened for writing at
// binaryPath; both are closed on return. Answers what CsdfReportStatus
// answers; the report, when there is one, has been shown. On a failure the
// binary file is deleted and the program goes on. shownPath, when given,
// is the name the report uses (the file a temporary binaryPath is to
// become).
int CsdfConvertDataFile(std::FILE* text, DatFile* binary, const char* binaryPath,
                        const char* shownPath = nullptr);
