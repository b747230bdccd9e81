// Library index checking and building. The check reads an index's header,
// file table and names into the library record and compares the files it
// covers with the disk; a missing, foreign or stale index is rebuilt by
// scanning the library for .MODEL, .SUBCKT and .PARAM statements (following
// nested .LIB statements) into a new index.

#include "simulator/reader/library_index_build.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/libraries.h"
#include "simulator/reader/library_index.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

namespace {

const char kMsgNoIndex[] = "Unable to find index file %s for library file %s";
const char kMsgUnreadable[] = "Unable to read library index file %s";
const char kMsgFormat[] = "Library index file %s does not have the correct format";
const char kMsgSeek[] = "Index file %s seek error";
const char kMsgReadErr[] = "Library index file %s read error";
const char kMsgNoLibrary[] = "Unable to find library file %s";
const char kMsgShared[] =
    "Two library files (%s and %s)\nused by this circuit have the same index file (%s).\n"
    "Library files in the same directory should not have the same name\nwith different extensions";
const char kMsgForeign[] =
    "File %s is an index for %s, not for %s.\n(Library files in the same directory should not have the\n"
    "same name with different extensions.)";
const char kMsgModDate[] = "Unable to get file modification date for %s";
const char kMsgLocalCopy[] = "Local copy of %s in %s.";
const char kMsgChanged[] = "Library file %s has changed since index file %s was created.";
const char kMsgTimestamp[] = "The timestamp changed from %s to %s.";
const char kMsgMaking[] = "Making new index file %s for library file %s";
const char kMsgStatusMaking[] = "Making index file for library %s";
const char kMsgCannotMake[] = "Unable to make index for library file %s";
const char kMsgCannotRead[] = "Unable to read library file %s";
const char kMsgSelfRef[] = "Illegal self-reference of library file %s";
const char kMissModelName[] = "Model name in library";
const char kMissModelType[] = "Model type in library";
const char kMissParamName[] = "Param name in library";
const char kMissSubcktName[] = "Subcircuit name";
const char kMsgEofSubckt[] = "EOF in subcircuit";
const char kDefaultLibrary[] = "NOM.LIB";

constexpr int kStatusLine = 1;        // status field of the index build
constexpr int kPatienceLine = 2;      // where adding entries asks for patience
constexpr int kToleratedFiles = 10;   // tables this long may move by whole hours
constexpr int32_t kHour = 3600;
constexpr int32_t kMaxIndexFiles = 32767;
constexpr int32_t kMaxNamesSize = 32767;  // name offsets are int16

// File name without its directory.
const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    }
    return base;
}

std::string DirName(const char* path) {
    const char* base = BaseName(path);
    return std::string(path, static_cast<std::size_t>(base - path));
}

// The 24-character local-time form: "Wed Dec 16 22:18:26 2026".
std::string TimeText(int32_t seconds) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "???";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[tm.tm_wday % 7], kMonths[tm.tm_mon % 12],
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
    return buf;
}

// Ends a check that does not give 0: the table goes, the file is closed.
int CheckFails(LibFile* lib, FILE* stream, int result, bool isCurrent) {
    IndexTableFree(lib);
    if (isCurrent) CloseLibIndex();
    else if (stream) SimFileClose(stream);
    return result;
}

// Accepts a whole-hour shift of many files at once (a change of daylight
// saving time moves every file's time by the same hour).
struct ShiftTolerance {
    bool any = false;     // a mismatch was seen
    int32_t first = 0;    // difference of the first mismatching file
    bool other = false;   // a difference of first +- one hour was seen
    int32_t second = 0;
    bool Tolerated(int files, int32_t d) {
        if (files < kToleratedFiles || d % kHour != 0) return false;
        if (!any) {
            any = true;
            first = d;
            return true;
        }
        if (d == first) return true;
        if (d - first != kHour && first - d != kHour) return false;
        if (!other) {
            other = true;
            second = d;
            return true;
        }
        return d == second;
    }
};

// Reader state saved around a scan.
struct SavedReader {
    std::string token;
    int tokenLen = 0;
    int tokenClass = 0;
    int tokenColumn = 0;
    int state = 0;
    int endOfInput = 0;
    int inputKind = 0;
    FILE* libStream = nullptr;
    char line[kLineBufSize] = {};
    int pos = 0;
    int column = 0;
    long lineStart = 0;
    int lineCount = 0;
    int readAhead = 0;
    int commentLine = 0;
    int echoMode = 0;
    std::string echo;
    int exprMode = 0;
    int noSkip = 0;

    void Save() {
        token.assign(gTok.token ? gTok.token : "", gTok.token ? static_cast<std::size_t>(gTok.tokenLen) : 0);
        tokenLen = gTok.tokenLen;
        tokenClass = gTok.tokenClass;
        tokenColumn = gTok.tokenColumn;
        state = gTok.state;
        endOfInput = gTok.endOfInput;
        inputKind = gTok.inputKind;
        libStream = gTok.kindStream[kInputLibrary];
        std::memcpy(line, gTok.line, sizeof line);
        pos = gTok.pos;
        column = gTok.column;
        lineStart = gTok.lineStart;
        lineCount = gTok.lineCount;
        readAhead = gTok.readAhead;
        commentLine = gTok.commentLine;
        echoMode = gTok.echoMode;
        echo.assign(gTok.echo, static_cast<std::size_t>(gTok.echoLen));
        exprMode = gTok.exprMode;
        noSkip = gTok.noSkip;
    }
    void Restore() const {
        TokenSet(token.c_str());
        gTok.tokenLen = tokenLen;
        gTok.tokenClass = tokenClass;
        gTok.tokenColumn = tokenColumn;
        gTok.state = state;
        gTok.endOfInput = endOfInput;
        gTok.inputKind = inputKind;
        gTok.kindStream[kInputLibrary] = libStream;
        std::memcpy(gTok.line, line, sizeof line);
        gTok.pos = pos;
        gTok.column = column;
        gTok.lineStart = lineStart;
        gTok.lineCount = lineCount;
        gTok.readAhead = readAhead;
        gTok.commentLine = commentLine;
        gTok.echoMode = echoMode;
        std::memcpy(gTok.echo, echo.data(), echo.size());
        gTok.echoLen = static_cast<int>(echo.size());
        gTok.echo[gTok.echoLen] = 0;
        ExpressionMode(exprMode);
        gTok.noSkip = noSkip;
    }
};

// Full paths of the library files being scanned, outermost first: a file met
// again while it is being scanned would be scanned without end.
std::vector<std::string> gScanning;

// Owns one scan: the file, the reader state and the entry on gScanning are
// put back however the scan ends (also when an aborting error unwinds it).
struct ScanScope {
    SavedReader saved;
    FILE* file = nullptr;
    bool pushed = false;
    ScanScope() { saved.Save(); }
    ~ScanScope() {
        if (file) SimFileClose(file);
        if (pushed) gScanning.pop_back();
        saved.Restore();
    }
};

// Puts the reader at the start of a library file in silent library mode.
void StartLibraryInput(FILE* f) {
    gTok.inputKind = kInputLibrary;
    gTok.kindStream[kInputLibrary] = f;
    gTok.state = kStmtNewLine;
    gTok.endOfInput = 0;
    gTok.lineCount = 0;
    gTok.readAhead = 0;
    gTok.pos = 0;
    gTok.column = 1;
    gTok.line[0] = 0;
    gTok.echoMode = kEchoSilent;
    gTok.echoLen = 0;
    gTok.echo[0] = 0;
    gTok.noSkip = 0;
    ExpressionMode(0);
}

// Drops what the silent scan gathered for the listing echo.
void DropEcho() {
    gTok.echoLen = 0;
    gTok.echo[0] = 0;
}

// A first token that matches ".LIB" for as many characters as it has.
bool IsLibStatement(const char* token) {
    std::size_t n = std::strlen(token);
    if (n == 0 || n > 4) return false;
    static const char kLib[] = ".LIB";
    for (std::size_t i = 0; i < n; ++i) {
        char c = token[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != kLib[i]) return false;
    }
    return true;
}

// "AKO" followed by ':' (':' separates tokens, so it is looked for in the line).
bool AkoFollows() {
    if (!TokenIs("AKO")) return false;
    int p = gTok.pos;
    while (gTok.line[p] == ' ') ++p;
    return gTok.line[p] == ':';
}

// .MODEL name [AKO: parent] type
int ScanModel(long offset, const char* givenName) {
    if (!NextInStatement()) {
        ReportHelp();
        ReadinErrorMissing(kMissModelName);
        return 0;
    }
    std::string name = gTok.token;
    if (!NextInStatement()) {
        ReportHelp();
        ReadinErrorMissing(kMissModelType);
        return 0;
    }
    if (AkoFollows()) {
        if (!NextInStatement()) {
            ReportHelp();
            ReadinErrorMissing(kMissModelName);
            return 0;
        }
        if (!NextInStatement()) {
            ReportHelp();
            ReadinErrorMissing(kMissModelType);
            return 0;
        }
    }
    std::string type = gTok.token;
    int r = IndexAddEntry(type.c_str(), name.c_str(), offset, givenName);
    SkipStatement();
    return r;
}

// .PARAM name value [name value ...]
int ScanParam(long offset, const char* givenName) {
    if (!NextInStatement()) {
        ReportHelp();
        ReadinErrorMissing(kMissParamName);
        return 0;
    }
    for (;;) {
        std::string name = gTok.token;
        if (IndexAddEntry(".PARAM", name.c_str(), offset, givenName)) return 1;
        if (!NextInStatement()) break;   // the value
        if (!NextInStatement()) break;   // the next name
    }
    SkipStatement();
    return 0;
}

// .SUBCKT name ...: indexed; its body is skipped up to ".ENDS".
int ScanSubckt(long offset, const char* givenName) {
    if (!NextInStatement()) {
        ReportHelp();
        ReadinErrorMissing(kMissSubcktName);
        return 0;
    }
    std::string name = gTok.token;
    if (IndexAddEntry("SUBCKT", name.c_str(), offset, givenName)) return 1;
    SkipStatement();
    for (;;) {
        if (PollUserAbort(0) == kRunTerminate) return 1;
        if (NextToken() == kStmtEndOfInput) {
            ReportHelp();
            ReadinError(kMsgEofSubckt);
            return 0;
        }
        bool ends = TokenIs(".ends");
        SkipStatement();
        if (ends) return 0;
    }
}

}  // namespace

// --- checking -----------------------------------------------------------------------------

int CheckLibIndex(LibFile* lib) {
    const char* indexFull = lib->indexPath.GetText();
    const char* indexName = BaseName(indexFull);
    const char* libName = BaseName(lib->libPath.GetText());
    FILE* stream = SimFileOpenInput(indexFull);
    if (!stream) {
        ReportHelp();
        SimError(SE_WARNING, kMsgNoIndex, indexName, libName);
        return 1;
    }
    bool timesChecked = false;
    if (lib->fileTable || lib->fileNames) {
        IndexTableFree(lib);
        timesChecked = true;
    }
    unsigned char head[kIndexHeaderSize];
    if (std::fread(head, 1, sizeof head, stream) != sizeof head) {
        ReportHelp();
        SimError(SE_WARNING, kMsgUnreadable, indexName);
        return CheckFails(lib, stream, 1, false);
    }
    std::memcpy(lib->header, head, sizeof head);
    IndexHeader hdr = IndexHeaderDecode(head);
    // Beyond the magic and the counts the file's own fields are checked
    // against each other, so that a damaged index is rebuilt, never trusted.
    bool sane = hdr.files > 0 && hdr.files <= kMaxIndexFiles && hdr.namesSize > 0 && hdr.namesSize <= kMaxNamesSize &&
                hdr.baseBins >= 2 && hdr.baseBins % 2 == 0 && hdr.bins >= hdr.baseBins && hdr.bins - hdr.baseBins < hdr.baseBins &&
                hdr.bins <= 32767 && hdr.binOffset == kIndexFirstBin &&
                hdr.tableOffset == kIndexFirstBin + kIndexBinSize * hdr.bins &&
                hdr.namesOffset >= 0;
    if (hdr.magic != kIndexMagic || !sane) {
        ReportHelp();
        SimError(SE_WARNING, kMsgFormat, indexName);
        return CheckFails(lib, stream, 1, false);
    }
    lib->fileTable = new unsigned char[static_cast<std::size_t>(hdr.files) * kIndexFileEntrySize];
    lib->fileCount = hdr.files;
    lib->fileNames = new char[static_cast<std::size_t>(hdr.namesSize) + 1];
    lib->fileNamesSize = hdr.namesSize;
    lib->fileNames[hdr.namesSize] = 0;
    std::size_t tableBytes = static_cast<std::size_t>(hdr.files) * kIndexFileEntrySize;
    for (int part = 0; part < 2; ++part) {
        long at = part == 0 ? hdr.tableOffset : hdr.namesOffset;
        void* into = part == 0 ? static_cast<void*>(lib->fileTable) : static_cast<void*>(lib->fileNames);
        std::size_t bytes = part == 0 ? tableBytes : static_cast<std::size_t>(hdr.namesSize);
        if (std::fseek(stream, at, SEEK_SET) != 0) {
            ReportHelp();
            SimError(SE_IO, kMsgSeek, indexName);
            return CheckFails(lib, stream, 1, false);
        }
        if (std::fread(into, 1, bytes, stream) != bytes) {
            ReportHelp();
            SimError(SE_IO, kMsgReadErr, indexName);
            return CheckFails(lib, stream, 1, false);
        }
    }
    IndexOpenCurrent(lib, stream);

    IndexFileEntry first = IndexFileEntryDecode(lib->fileTable);
    if (first.nameOffset < 0) {
        ReportHelp();
        SimError(SE_IO, kMsgSeek, indexName);
        return CheckFails(lib, stream, 1, true);
    }
    std::string firstName = IndexFileName(first.number);
    UtlPath found = FindLibraryFile(firstName.c_str());
    if (found.IsEmpty()) {
        ReportHelp();
        SimError(SE_WARNING, kMsgNoLibrary, firstName.c_str());
        return CheckFails(lib, stream, 1, true);
    }
    if (!SameWord(found.GetText(), lib->libPath.GetText())) {
        for (LibFile* other = gLib.first; other; other = other->next) {
            if (other == lib || !SameWord(found.GetText(), other->libPath.GetText())) continue;
            ReportHelp();
            SimError(SE_WARNING, kMsgShared, BaseName(other->libPath.GetText()), libName, indexName);
            return CheckFails(lib, stream, 2, true);
        }
        ReportHelp();
        SimError(SE_WARNING, kMsgForeign, indexName, firstName.c_str(), libName);
        return CheckFails(lib, stream, 1, true);
    }
    if (timesChecked) return 0;

    ShiftTolerance tolerance;
    for (int i = 0; i < lib->fileCount; ++i) {
        IndexFileEntry e = IndexFileEntryDecode(lib->fileTable + kIndexFileEntrySize * i);
        std::string name = IndexFileName(e.number);
        UtlPath path = FindLibraryFile(name.c_str());
        if (path.IsEmpty()) {
            ReportHelp();
            SimError(SE_WARNING, kMsgNoLibrary, name.c_str());
            return CheckFails(lib, stream, 1, true);
        }
        KStat st;
        if (kstat(path.GetText(), &st) != 0) {
            ReportHelp();
            SimError(SE_WARNING, kMsgModDate, name.c_str());
            return CheckFails(lib, stream, 1, true);
        }
        int32_t now = static_cast<int32_t>(st.mtime);
        if (now == e.modTime) continue;
        if (tolerance.Tolerated(lib->fileCount, e.modTime - now)) continue;
        std::string foundDir = DirName(path.GetText());
        std::string libDir = DirName(lib->libPath.GetText());
        if (!SameWord(foundDir.c_str(), libDir.c_str())) {
            UtlPath local(BaseName(path.GetText()), libDir.c_str());
            KStat ls;
            if (kstat(local.GetText(), &ls) == 0 && static_cast<int32_t>(ls.mtime) == e.modTime) {
                ReportHelp();
                SimError(SE_WARNING, kMsgLocalCopy, BaseName(path.GetText()), path.GetText());
            }
        }
        ReportHelp();
        SimError(SE_WARNING, kMsgChanged, path.GetText(), indexName);
        ReportHelp();
        SimError(SE_WARNING, kMsgTimestamp, TimeText(e.modTime).c_str(), TimeText(now).c_str());
        return CheckFails(lib, stream, 1, true);
    }
    return 0;
}

// --- preparing and making ---------------------------------------------------------------------

int PrepareLibIndex(LibFile* lib) {
    // Only a regular file is a library: a device or a pipe named by a .LIB
    // statement cannot be read as one, and no index may be written beside
    // it (that would make "<device>.ind" in the device's directory).
    if (!SimIsRegularFile(lib->libPath.GetText())) {
        ReportHelp();
        SimError(0, kMsgCannotRead, lib->givenName.GetText());
        return 1;
    }
    // The reports of checking and rebuilding an index must not stop the run
    // when the rebuild succeeds, but errors reported before it still do.
    const SimRunFlags before = g_runFlags;
    int r = CheckLibIndex(lib);
    if (r == 1) {
        if (MakeLibIndex(lib) != 0 || CheckLibIndex(lib) != 0) {
            ReportHelp();
            SimError(0, kMsgCannotMake, BaseName(lib->libPath.GetText()));
            return 1;
        }
        g_runFlags.errorSeen = before.errorSeen;
        g_runFlags.stop = before.stop;
        return 0;
    }
    if (r == 2) {
        g_runFlags.errorSeen = 1;
        return 1;
    }
    return 0;
}

int MakeLibIndex(LibFile* lib) {
    ReportHelp();
    SimError(SE_WARNING, kMsgMaking, BaseName(lib->indexPath.GetText()), BaseName(lib->libPath.GetText()));
    const std::string oldStatus = GetStatusText(kStatusLine);
    const std::string oldPatience = GetStatusText(kPatienceLine);
    char status[1100];
    std::snprintf(status, sizeof status, kMsgStatusMaking, lib->libPath.GetText());
    SetStatusText(kStatusLine, status, 1);
    int r = 1;
    if (IndexCreate(lib) == 0) {
        try {
            r = ScanLibraryFile(lib->givenName.GetText());
        } catch (...) {
            CloseLibIndex();  // drops the unfinished file
            SetStatusText(kStatusLine, oldStatus.c_str(), 1);
            SetStatusText(kPatienceLine, oldPatience.c_str(), 1);
            throw;
        }
        if (IndexFinish(r) != 0) r = 1;
    }
    SetStatusText(kStatusLine, oldStatus.c_str(), 1);
    SetStatusText(kPatienceLine, oldPatience.c_str(), 1);
    return r;
}

// --- scanning -----------------------------------------------------------------------------------

int ScanLibraryFile(const char* givenName) {
    ScanScope scope;
    UtlPath path;
    FILE* f = OpenLibraryFile(givenName, &path);
    if (!f) {
        ReportHelp();
        SimError(0, kMsgCannotRead, givenName);
        return 1;
    }
    scope.file = f;
    const std::string full = path.GetText();
    for (const std::string& busy : gScanning) {
        if (SameWord(busy.c_str(), full.c_str())) {
            ReportHelp();
            SimError(0, kMsgSelfRef, BaseName(full.c_str()));
            return 1;
        }
    }
    gScanning.push_back(full);
    scope.pushed = true;
    IndexAddFile(givenName, full.c_str());
    StartLibraryInput(f);

    int result = 0;
    for (;;) {
        if (PollUserAbort(0) == kRunTerminate) {
            result = 1;
            break;
        }
        if (NextToken() == kStmtEndOfInput) break;
        if (gTok.state != kStmtInside) continue;
        const long offset = gTok.lineStart;
        std::string first = gTok.token ? gTok.token : "";
        if (SameWord(first.c_str(), ".MODEL")) {
            result = ScanModel(offset, givenName);
        } else if (SameWord(first.c_str(), ".PARAM")) {
            result = ScanParam(offset, givenName);
        } else if (SameWord(first.c_str(), ".SUBCKT")) {
            result = ScanSubckt(offset, givenName);
        } else if (IsLibStatement(first.c_str())) {
            char nested[512];
            GetLibFileName(nested, sizeof nested);
            if (!nested[0]) std::strcpy(nested, kDefaultLibrary);
            SkipStatement();
            if (LibFile* named = FindLibByGivenName(nested)) {
                ReportHelp();
                SimError(0, kMsgSelfRef, BaseName(named->libPath.GetText()));
                result = 1;
                break;
            }
            // Only one library file is open at a time: this one is closed
            // while the nested one is scanned and read on from here after.
            long resume = TokenTell(f);
            int state = gTok.state;
            SimFileClose(f);
            scope.file = nullptr;
            gTok.kindStream[kInputLibrary] = nullptr;
            int nestedResult = ScanLibraryFile(nested);
            f = SimFileOpenInput(full.c_str());
            if (!f || TokenSeek(f, resume) != 0) {
                ReportHelp();
                SimError(0, kMsgCannotRead, givenName);
                result = 1;
                break;
            }
            scope.file = f;
            gTok.kindStream[kInputLibrary] = f;
            gTok.state = state;
            gTok.endOfInput = 0;
            result = nestedResult;
        } else {
            SkipStatement();
        }
        DropEcho();
        if (result) break;
    }
    DropEcho();
    return result;
}
