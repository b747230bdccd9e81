// TOKEN: the tokenizer of circuit files and the listing echo.
//
// Owns the reader record gTok: the character class table, the current
// physical line with its position and columns, the token buffer, the
// statement state, the pending echo text and the bookmark used to read
// ahead. Lines come from the stream of the current input kind; every line
// read is passed to the echo so the listing shows the circuit text with each
// message right behind the statement it concerns.

#include "simulator/reader/tokens.h"

#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/util/file_path.h"
#include "simulator/reader/statement_reading.h"

TokenReader gTok;
TokenExprEncoder gTokenExprEncoder = ExpEncodeToken;

namespace {

// Message texts of this module.
constexpr const char kMsgQuotedLine[] = "Quoted strings must fit on one line";
constexpr const char kMsgLineTooLong[] = "Line too long. Limit is 132 characters.";
constexpr const char kMsgExprNotEnded[] = "End of expression not seen";
constexpr const char kMsgExtraText[] = "Extra text on line";
constexpr const char kMsgMissingFmt[] = "Missing %s";
constexpr const char kMsgBadExpr[] = "Missing or invalid expression";
constexpr const char kMsgBadValue[] = "Bad value";
constexpr const char kMsgFileNameLong[] = "File name too long";

// Help ids of the reports above.
constexpr int kHelpQuoted = 1383;
constexpr int kHelpQuotedCloseBrace = 1384;
constexpr int kHelpQuotedBrace = 1385;
constexpr int kHelpQuotedCloseBar = 1386;
constexpr int kHelpQuotedBar = 1387;
constexpr int kHelpLineTooLong = 1388;
constexpr int kHelpExprNotEnded = 1389;
constexpr int kHelpBadValue = 1392;
constexpr int kHelpFileNameLong = 1399;
constexpr int kHelpExtraText = 1400;
constexpr int kHelpMissingValue = -134;
constexpr int kHelpBadExpr = -135;
constexpr int kHelpMissingFile = 819;

constexpr int kFileNameMax = 254;     // characters of a file name
constexpr int kTokenWriteWrap = 50;   // TokenWrite breaks lines past this column
constexpr int kRebuildWrap = 70;      // the listing rebuild breaks lines at this column

inline int ClassOf(int c) { return gTok.classOf[c & 0x7F]; }

void ClassTableInit() {
    unsigned char* t = gTok.classOf;
    std::memset(t, kClassSep, sizeof gTok.classOf);
    for (int c = '0'; c <= '9'; ++c) t[c] = kClassNumber;
    t['.'] = t['+'] = t['-'] = kClassNumber;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = kClassName;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = kClassName;
    t['_'] = t['$'] = t['/'] = t['*'] = t['%'] = kClassName;
    t[';'] = t['\n'] = t[0] = kClassEol;
    t['{'] = kClassBraceOpen;
    t['}'] = kClassBraceClose;
    t['"'] = kClassQuote;
    t['|'] = kClassBar;
    if (gTok.exprMode) ExpressionMode(1);
}

// --- token buffer -------------------------------------------------------------

void TokenClear() {
    gTok.tokenLen = 0;
    if (gTok.token) gTok.token[0] = 0;
}

// Makes room for 'need' more characters and the NUL. The buffer grows by
// whole steps when a quoted or expression token comes within 2 bytes of it.
void TokenReserve(int need) {
    if (!gTok.token) TokenBufferInit();
    while (gTok.tokenLen + need + 2 > gTok.tokenSize) {
        int newSize = gTok.tokenSize + kTokenBufStep;
        gTok.token = static_cast<char*>(MemRealloc(gTok.token, static_cast<std::size_t>(newSize)));
        gTok.tokenSize = newSize;
    }
}

void TokenPut(char c) {
    TokenReserve(1);
    gTok.token[gTok.tokenLen++] = c;
    gTok.token[gTok.tokenLen] = 0;
}

// --- streams and lines -----------------------------------------------------------

// Line number of messages: the lines read minus the comments read ahead.
int ReportLine() { return gTok.lineCount - gTok.readAhead; }

// Removes the line end (and anything behind it) from a line buffer.
void StripLineEnd(char* s) {
    char* nl = std::strchr(s, '\n');
    if (nl) *nl = 0;
}

// The first non-blank character of the current line.
int FirstNonBlank() {
    const char* s = gTok.line;
    while (*s == ' ') ++s;
    return static_cast<unsigned char>(*s);
}

// --- echo ------------------------------------------------------------------------

int gEchoAheadStart = -1;  // library files: where the comments read ahead begin

void ListingWrite(const char* text) {
    if (ListingIsOpen()) ToOutFileText(text);
}

void EchoAppend(const char* text) {
    int n = static_cast<int>(std::strlen(text));
    if (n > kEchoChars) {
        text += n - kEchoChars;
        n = kEchoChars;
    }
    // Drop the oldest lines until the new one fits.
    while (gTok.echoLen + n > kEchoChars) {
        char* nl = static_cast<char*>(std::memchr(gTok.echo, '\n', static_cast<std::size_t>(gTok.echoLen)));
        int drop = nl ? static_cast<int>(nl - gTok.echo) + 1 : gTok.echoLen;
        std::memmove(gTok.echo, gTok.echo + drop, static_cast<std::size_t>(gTok.echoLen - drop));
        gTok.echoLen -= drop;
        if (gEchoAheadStart >= 0) gEchoAheadStart = gEchoAheadStart >= drop ? gEchoAheadStart - drop : 0;
    }
    std::memcpy(gTok.echo + gTok.echoLen, text, static_cast<std::size_t>(n));
    gTok.echoLen += n;
    gTok.echo[gTok.echoLen] = 0;
}

// Lays the rebuilt tokens not yet written out into listing lines: the
// first token of the statement stands at the line start, every further one
// behind a blank, and a line that a token would carry to column 70 is broken
// before it and continued with "+"; a braced or barred token is broken after
// a blank, '(' or ',' once past column 70 and continued with "+ ". Tokens
// written after a message carry the statement on as a continuation line.
std::string RebuildLayout() {
    std::string out;
    int col = 0;
    auto put = [&](const char* text, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) col = text[i] == '\n' ? 0 : col + 1;
        out.append(text, n);
    };
    for (std::size_t i = gTok.rebuiltWritten; i < gTok.rebuilt.size(); ++i) {
        TokenReader::RebuiltToken& r = gTok.rebuilt[i];
        const std::string& t = r.listed;
        const int cls = r.tokenClass;
        if (i == 0) {
            r.listedColumn = col + 1;
            put(t.data(), t.size());
            continue;
        }
        const bool lineStart = i == gTok.rebuiltWritten;
        if (lineStart) put("+", 1);
        if (cls == kClassBraceOpen || cls == kClassBar) {
            put(" ", 1);
            r.listedColumn = col + 1;
            for (std::size_t k = 0; k < t.size(); ++k) {
                put(&t[k], 1);
                if (col > kRebuildWrap && (t[k] == ' ' || t[k] == '(' || t[k] == ',') && k + 1 < t.size())
                    put("\n+ ", 3);
            }
        } else {
            if (!lineStart && col + 1 + static_cast<int>(t.size()) >= kRebuildWrap) put("\n+", 2);
            put(" ", 1);
            r.listedColumn = col + 1;
            put(t.data(), t.size());
        }
    }
    if (!out.empty()) out += '\n';
    return out;
}

// Writes the rebuilt statement's tokens not yet in the listing.
void RebuildWrite() {
    const std::string text = RebuildLayout();
    gTok.rebuiltWritten = gTok.rebuilt.size();
    if (text.empty()) return;
    ListingWrite(text.c_str());
    if (gTok.console) wPrintf("%s", text.c_str());
}

// The statement being rebuilt is done: a listed one is written, a held one
// dropped (what a message showed of it stays written).
void RebuildEnd() {
    if (gTok.rebuildListed) RebuildWrite();
    gTok.rebuilt.clear();
    gTok.rebuiltWritten = 0;
}

// Adds the delivered token to the statement being rebuilt for the listing.
void RebuildToken() {
    TokenReader::RebuiltToken t;
    t.read.assign(gTok.token ? gTok.token : "", static_cast<std::size_t>(gTok.tokenLen));
    t.listed = gTok.rebuilt.empty() && gTok.rebuildPrefix ? gTok.rebuildPrefix + t.read : t.read;
    t.tokenClass = gTok.tokenClass;
    t.readLine = ReportLine();
    t.readColumn = gTok.tokenColumn;
    gTok.rebuilt.push_back(std::move(t));
}

// Column of the listing's caret for a message about what was read at
// (line, column) of a statement being rebuilt: under the same character of
// the token as the rebuilt statement lists it, or, for a place behind a
// token (the end of the line), as far behind the listed token. 0 when the
// place is not in a token written of the statement.
int RebuildCaretColumn(int line, int column) {
    for (std::size_t i = gTok.rebuiltWritten; i-- > 0;) {
        const TokenReader::RebuiltToken& t = gTok.rebuilt[i];
        if (t.readLine != line || t.readColumn > column || t.listedColumn <= 0) continue;
        const int into = column - t.readColumn;
        const int readLen = static_cast<int>(t.read.size());
        if (into < readLen) return t.listedColumn + (into < static_cast<int>(t.listed.size()) ? into : 0);
        return t.listedColumn + static_cast<int>(t.listed.size()) + (into - readLen);
    }
    return 0;
}

// Passes one line read to the echo; 'comment' marks a comment line read ahead.
void EchoInput(const char* text, bool comment) {
    if (gTok.inputKind == kInputPwl) return;
    if (gTok.echoMode == kEchoRebuild || gTok.echoMode == kEchoSilent) return;
    char buf[kLineBufSize + 1];
    std::strncpy(buf, text, kLineBufSize - 1);
    buf[kLineBufSize - 1] = 0;
    StripLineEnd(buf);
    std::strcat(buf, "\n");
    if (gTok.console || gTok.echoMode == kEchoHold) {
        EchoAppend(buf);
        return;
    }
    // Library files keep the comments read ahead pending, so that those at
    // the file's end can be dropped instead of listed.
    if (gTok.inputKind == kInputLibrary && comment) {
        if (gEchoAheadStart < 0) gEchoAheadStart = gTok.echoLen;
        EchoAppend(buf);
        return;
    }
    EchoFlush();
    EchoAppend(buf);
}

// --- reading lines for NextToken ---------------------------------------------------

enum LineKind { kLineEof, kLineTooLong, kLineComment, kLineContinue, kLineStatement };

// Reads the next physical line of the current stream into gTok.line and
// classifies it.
LineKind ReadNextLine() {
    FILE* stream = TokenStream();
    if (!stream) {
        gTok.endOfInput = 1;
        return kLineEof;
    }
    if (!LineRead(gTok.line, kLineBufSize, stream)) return kLineEof;
    ++gTok.lineCount;
    gTok.pos = 0;
    gTok.column = 1;
    bool comment = gTok.commentLine != 0 || ClassOf(FirstNonBlank()) == kClassEol;
    if (!std::strchr(gTok.line, '\n')) {
        // No line end: longer than 132 characters.
        if (comment || std::strchr(gTok.line, ';')) {
            gTok.line[kLineChars] = '\n';
            gTok.line[kLineChars + 1] = 0;
        } else {
            return kLineTooLong;
        }
    }
    if (comment) return kLineComment;
    if (FirstNonBlank() == '+' && gTok.inputKind != kInputPwl) return kLineContinue;
    return kLineStatement;
}

// Skips the '+' of a continuation line and the blanks behind it.
void SkipContinuationMark() {
    while (gTok.line[gTok.pos] == ' ') ++gTok.pos;
    if (gTok.line[gTok.pos] == '+') ++gTok.pos;
    while (gTok.line[gTok.pos] == ' ') ++gTok.pos;
    gTok.column = gTok.pos + 1;
}

// Where the reader stands in a stream it reads. Lines are read with
// stdio's buffered fgetc, so the position is counted here rather than asked
// of the stream at every line (a position query may cost a system call).
// A statement line read one too far is held here rather than sought back
// to: the stream stays behind the line at 'at' and the next LineRead takes
// the line from 'text', 'heldStart' being the reader's position meanwhile.
struct StreamPlace {
    FILE* stream = nullptr;
    long at = 0;              // the stream's offset
    bool held = false;
    long heldStart = 0;
    int heldEndOfInput = 0;   // as the held line left it
    int heldComment = 0;
    char text[kLineBufSize] = {};
};
// One per stream read at the same time (the circuit, a library, a
// subcircuit body, ...); a stream beyond them is asked for its offset.
StreamPlace gPlaces[4];
// The stream of the last LineRead: a place is checked against its stream
// when reading moves over from another stream.
FILE* gLastRead = nullptr;

StreamPlace* PlaceOf(FILE* stream) {
    if (!stream) return nullptr;
    for (StreamPlace& p : gPlaces)
        if (p.stream == stream) return &p;
    return nullptr;
}

// Sets the stream back to the start of the line just read, so it is read
// again for the next statement.
void PushBackLine(long start, int endOfInputBefore) {
    FILE* stream = TokenStream();
    if (StreamPlace* p = PlaceOf(stream)) {
        p->held = true;
        p->heldStart = start;
        p->heldEndOfInput = gTok.endOfInput;
        p->heldComment = gTok.commentLine;
        std::memcpy(p->text, gTok.line, sizeof p->text);
    } else if (stream) {
        std::fseek(stream, start, SEEK_SET);
    }
    gTok.endOfInput = endOfInputBefore;
    --gTok.lineCount;
}

// Moves to the end of the current line, so that skipping the statement
// goes on with the following lines.
void SkipRestOfLine() {
    while (gTok.line[gTok.pos] && gTok.line[gTok.pos] != '\n') ++gTok.pos;
    gTok.column = gTok.pos + 1;
}

// Reports a quoted-string error found inside the current token and skips
// the statement; the state is 1 afterwards.
int QuotedError(int helpId) {
    SkipRestOfLine();
    gTok.state = kStmtInside;
    gTok.exprOpen = 0;
    gTok.inQuotes = 0;
    TokenClear();
    ReportHelp(helpId);
    ReadinError(kMsgQuotedLine);
    gTok.state = kStmtEnded;
    TokenClear();
    return gTok.state;
}

// Result of reading on into the next line.
enum NextLineResult { kGoOn, kStatementEnded, kEndOfInput, kTooLong };

// Reads lines until one holds tokens of the current statement (a
// continuation) or a statement line; comments are echoed and counted as
// read ahead. 'inStatement' is true when a statement is in progress: a new
// statement line is then given back to the stream.
NextLineResult ReadOn(bool inStatement) {
    for (;;) {
        long before = 0;
        FILE* stream = TokenStream();
        if (stream) before = TokenTell(stream);
        int eofBefore = gTok.endOfInput;
        LineKind kind = ReadNextLine();
        switch (kind) {
        case kLineEof:
            if (gTok.inputKind == kInputLibrary && gEchoAheadStart >= 0) {
                gTok.echoLen = gEchoAheadStart;
                gTok.echo[gTok.echoLen] = 0;
                gEchoAheadStart = -1;
            }
            EchoFlush();
            return kEndOfInput;
        case kLineTooLong:
            EchoInput(gTok.line, false);
            return kTooLong;
        case kLineComment:
            EchoInput(gTok.line, true);
            ++gTok.readAhead;
            continue;
        case kLineContinue:
            gEchoAheadStart = -1;
            EchoInput(gTok.line, false);
            gTok.readAhead = 0;
            SkipContinuationMark();
            return kGoOn;
        case kLineStatement:
            if (inStatement) {
                PushBackLine(before, eofBefore);
                return kStatementEnded;
            }
            gEchoAheadStart = -1;
            if (gTok.echoMode == kEchoRebuild) RebuildEnd();
            EchoInput(gTok.line, false);
            gTok.readAhead = 0;
            return kGoOn;
        }
    }
}

// Completes the token after a line-length error.
int TooLong() {
    gTok.state = kStmtNewLine;
    gTok.tokenColumn = 1;
    gTok.exprOpen = 0;
    gTok.inQuotes = 0;
    TokenClear();
    ReportHelp(kHelpLineTooLong);
    ReadinError(kMsgLineTooLong);
    gTok.state = kStmtNewLine;
    TokenClear();
    return gTok.state;
}

int EndOfInput() {
    gTok.state = kStmtEndOfInput;
    gTok.exprOpen = 0;
    TokenClear();
    return kStmtEndOfInput;
}

// Takes the characters of an open quoted string, braced or barred expression
// from the current line. Returns 1 when the token is complete, 0 when the
// line ended inside an expression (it goes on over a continuation line), -1
// after an error was reported.
int ScanOpenToken() {
    int open = gTok.exprOpen;
    for (;;) {
        int c = static_cast<unsigned char>(gTok.line[gTok.pos]);
        if (c == '\n' || c == 0) {
            if (open == kClassQuote) {
                QuotedError(kHelpQuoted);
                return -1;
            }
            if (gTok.inQuotes) {
                QuotedError(open == kClassBar ? kHelpQuotedBar : kHelpQuotedBrace);
                return -1;
            }
            return 0;
        }
        ++gTok.pos;
        ++gTok.column;
        int cls = ClassOf(c);
        if (cls == kClassEol) continue;  // a class-4 character is not stored
        TokenPut(static_cast<char>(c));
        if (open == kClassQuote) {
            if (cls == kClassQuote) return 1;
            continue;
        }
        if (cls == kClassQuote) {
            gTok.inQuotes = !gTok.inQuotes;
            continue;
        }
        if (open == kClassBar) {
            if (cls == kClassBar) {
                if (gTok.inQuotes) {
                    QuotedError(kHelpQuotedCloseBar);
                    return -1;
                }
                return 1;
            }
            continue;
        }
        if (cls == kClassBraceOpen && !gTok.inQuotes) {
            ++gTok.braceDepth;
        } else if (cls == kClassBraceClose) {
            if (gTok.inQuotes) {
                QuotedError(kHelpQuotedCloseBrace);
                return -1;
            }
            if (--gTok.braceDepth == 0) return 1;
        }
    }
}

}  // namespace

// --- public --------------------------------------------------------------------------

void TokenBufferInit() {
    if (gTok.token) MemFree(gTok.token);
    gTok.token = static_cast<char*>(MemAllocUncounted(kTokenBufStep));
    gTok.tokenSize = kTokenBufStep;
    gTok.tokenLen = 0;
}

void TokenBufferFree() {
    MemFree(gTok.token);
    gTok.token = nullptr;
    gTok.tokenSize = 0;
    gTok.tokenLen = 0;
}

void TokenSet(const char* text) {
    TokenClear();
    int n = static_cast<int>(std::strlen(text));
    TokenReserve(n);
    std::memcpy(gTok.token, text, static_cast<std::size_t>(n) + 1);
    gTok.tokenLen = n;
}

FILE* TokenStream() {
    if (gTok.inputKind == kInputCircuit || gTok.inputKind == kInputInclude) return JobFile(kJobCircuitFile);
    if (gTok.inputKind >= 0 && gTok.inputKind < kInputKinds) return gTok.kindStream[gTok.inputKind];
    return nullptr;
}

char* LineRead(char* buffer, int size, FILE* stream) {
    if (gTok.endOfInput || !stream || size < 2) return nullptr;
    StreamPlace* place = PlaceOf(stream);
    if (place && stream != gLastRead && std::ftell(stream) != place->at) {
        place->stream = nullptr;  // moved or reopened behind the reader's back
        place = nullptr;
    }
    gLastRead = stream;
    if (place && place->held) {
        place->held = false;
        if (size == kLineBufSize) {
            gTok.lineStart = place->heldStart;
            gTok.commentLine = place->heldComment;
            gTok.endOfInput = place->heldEndOfInput;
            std::memcpy(buffer, place->text, sizeof place->text);
            return buffer;
        }
        std::fseek(stream, place->heldStart, SEEK_SET);
        place->at = place->heldStart;
    }
    if (!place) {
        const long at = std::ftell(stream);
        for (StreamPlace& p : gPlaces)
            if (!place && !p.stream) place = &p;
        if (place && at >= 0) {
            place->stream = stream;
            place->at = at;
            place->held = false;
        } else {
            place = nullptr;
        }
        gTok.lineStart = at;
    } else {
        gTok.lineStart = place->at;
    }
    long consumed = 0;
    gTok.commentLine = 0;
    int n = 0;
    bool seenChar = false;
    const int keep = size - 1;  // characters kept; the NUL takes the last byte
    auto store = [&](char c) {
        if (n < keep) buffer[n++] = c;
    };
    for (long scanned = 0;; ++scanned) {
        if (scanned >= keep + kLineScanChars) break;
        int c = std::fgetc(stream);
        if (c != EOF) ++consumed;
        if (c == EOF || c == 26) {
            gTok.endOfInput = 1;
            if (place) place->at = gTok.lineStart + consumed;
            if (n == 0) {
                buffer[0] = 0;
                return nullptr;
            }
            break;
        }
        if (c == '\n') break;
        if (c >= 33 && c <= 126) {
            if (!seenChar && c == '*') gTok.commentLine = 1;
            seenChar = true;
            store(static_cast<char>(c));
        } else if (c == ' ') {
            store(' ');
        } else if (c == '\t') {
            do store(' '); while (n < keep && n % 8 != 0);
        }
        // Carriage returns, other control codes and codes 127-255 are dropped.
    }
    if (place) place->at = gTok.lineStart + consumed;
    if (n < keep) buffer[n++] = '\n';
    buffer[n] = 0;
    return buffer;
}

long TokenTell(FILE* stream) {
    if (StreamPlace* p = PlaceOf(stream)) return p->held ? p->heldStart : p->at;
    return std::ftell(stream);
}

int TokenSeek(FILE* stream, long offset) {
    TokenForgetStream(stream);
    return std::fseek(stream, offset, SEEK_SET);
}

void TokenForgetStream(FILE* stream) {
    if (StreamPlace* p = PlaceOf(stream)) {
        p->stream = nullptr;
        p->held = false;
    }
    if (gLastRead == stream) gLastRead = nullptr;
}

void ExpressionMode(int on) {
    gTok.exprMode = on ? 1 : 0;
    gTok.classOf['('] = on ? kClassBraceOpen : kClassSep;
    gTok.classOf[')'] = on ? kClassBraceClose : kClassSep;
    gTok.classOf[','] = on ? kClassName : kClassSep;
}

int TokenStart() {
    gTok.exprMode = 0;
    ClassTableInit();
    TokenRebuildFree();
    gTok.echoMode = kEchoWrite;
    gTok.echoLen = 0;
    gTok.echo[0] = 0;
    gEchoAheadStart = -1;
    gTok.console = g_runOptions.c ? 1 : 0;
    gTok.noSkip = 0;
    gTok.inputKind = kInputCircuit;
    gTok.endOfInput = 0;
    gTok.lineCount = 0;
    gLastRead = nullptr;  // a new circuit checks the places it meets
    gTok.readAhead = 0;
    gTok.braceDepth = 0;
    gTok.exprOpen = 0;
    gTok.inQuotes = 0;
    gTok.writeColumn = 0;
    gTok.line[0] = 0;
    gTok.pos = 0;
    gTok.column = 1;
    gTok.tokenColumn = 1;
    TokenClear();

    char title[kLineBufSize];
    if (!LineRead(title, kLineBufSize, TokenStream()) || gTok.endOfInput) {
        gTok.state = kStmtEndOfInput;
        return -1;
    }
    StripLineEnd(title);
    title[kLineChars] = 0;
    if (!title[0]) std::strcpy(title, " ");
    if (g_runRecords.summary) {
        std::strncpy(g_runRecords.summary->title, title, sizeof g_runRecords.summary->title - 1);
        g_runRecords.summary->title[sizeof g_runRecords.summary->title - 1] = 0;
    }
    gTok.lineCount = 1;
    gTok.state = kStmtEnded;
    return 0;
}

int NextToken() {
    bool newLine = false;
    switch (gTok.state) {
    case kStmtEndOfInput:
        return kStmtEndOfInput;
    case kStmtRepeat:
        gTok.state = kStmtInside;
        return kStmtInside;
    case kStmtEnded:
    case kStmtNewLine:
        newLine = true;
        break;
    default:
        break;
    }
    if (!gTok.token) TokenBufferInit();

    if (newLine) {
        if (gTok.console) {
            gTok.echoLen = 0;
            gTok.echo[0] = 0;
        }
        TokenClear();
        gTok.exprOpen = 0;
        NextLineResult r = ReadOn(false);
        if (r == kEndOfInput) return EndOfInput();
        if (r == kTooLong) return TooLong();
        gTok.state = kStmtInside;
    } else {
        TokenClear();
    }

    for (;;) {
        if (gTok.exprOpen) {
            // An expression open from the line before goes on here.
            int done = ScanOpenToken();
            if (done < 0) return gTok.state;
            if (done > 0) {
                gTok.exprOpen = 0;
                break;
            }
            NextLineResult r = ReadOn(true);
            if (r == kGoOn) continue;
            if (r == kEndOfInput) return EndOfInput();
            if (r == kTooLong) return TooLong();
            gTok.exprOpen = 0;
            gTok.inQuotes = 0;
            gTok.state = kStmtEnded;
            ReportHelp(kHelpExprNotEnded);
            ReadinError(kMsgExprNotEnded);
            gTok.state = kStmtEnded;
            TokenClear();
            return kStmtEnded;
        }

        // Skip separators; note where the token starts.
        while (ClassOf(static_cast<unsigned char>(gTok.line[gTok.pos])) == kClassSep &&
               gTok.line[gTok.pos] != '\n' && gTok.line[gTok.pos] != 0) {
            ++gTok.pos;
            ++gTok.column;
        }
        gTok.column = gTok.pos + 1;
        gTok.tokenColumn = gTok.column;
        int c = static_cast<unsigned char>(gTok.line[gTok.pos]);
        int cls = ClassOf(c);
        if (cls == kClassEol || c == '\n' || c == 0) {
            NextLineResult r = ReadOn(true);
            if (r == kGoOn) continue;
            if (r == kEndOfInput) return EndOfInput();
            if (r == kTooLong) return TooLong();
            gTok.state = kStmtEnded;
            TokenClear();
            return kStmtEnded;
        }

        ++gTok.pos;
        ++gTok.column;
        TokenPut(static_cast<char>(c));
        gTok.tokenClass = cls;
        if (cls == kClassQuote || cls == kClassBraceOpen || cls == kClassBar) {
            gTok.exprOpen = cls;
            gTok.inQuotes = 0;
            gTok.braceDepth = cls == kClassBraceOpen ? 1 : 0;
            continue;
        }
        // A word: up to the next separator or line end.
        for (;;) {
            int d = static_cast<unsigned char>(gTok.line[gTok.pos]);
            int dc = ClassOf(d);
            if (dc == kClassSep || dc == kClassEol || d == '\n' || d == 0) break;
            TokenPut(static_cast<char>(d));
            ++gTok.pos;
            ++gTok.column;
        }
        break;
    }
    gTok.state = kStmtInside;
    if (gTok.echoMode == kEchoRebuild) RebuildToken();
    return kStmtInside;
}

void TokenMark(TokenBookmark* mark) {
    FILE* stream = TokenStream();
    mark->stream = stream;
    mark->offset = stream ? TokenTell(stream) : 0;
    mark->echoMode = gTok.echoMode;
    mark->state = gTok.state;
    mark->endOfInput = gTok.endOfInput;
    mark->lineCount = gTok.lineCount;
    mark->column = gTok.column;
    mark->pos = gTok.pos;
    mark->tokenColumn = gTok.tokenColumn;
    mark->rebuilt = gTok.rebuilt.size();
    std::memcpy(mark->line, gTok.line, sizeof mark->line);
}

void TokenRestore(const TokenBookmark* mark) {
    if (mark->stream) TokenSeek(mark->stream, mark->offset);
    gTok.echoMode = mark->echoMode;
    gTok.state = mark->state;
    gTok.endOfInput = mark->endOfInput;
    gTok.lineCount = mark->lineCount;
    gTok.column = mark->column;
    gTok.pos = mark->pos;
    gTok.tokenColumn = mark->tokenColumn;
    // Tokens read ahead are read again: the rebuild takes them once.
    if (mark->rebuilt < gTok.rebuilt.size() && mark->rebuilt >= gTok.rebuiltWritten)
        gTok.rebuilt.resize(mark->rebuilt);
    std::memcpy(gTok.line, mark->line, sizeof gTok.line);
}

void StatementEnd() {
    if (gTok.inputKind == kInputPwl) return;
    if (gTok.state == kStmtInside && NextToken() == kStmtInside) {
        ReportHelp(kHelpExtraText);
        ReadinError(kMsgExtraText);
    }
}

namespace {

// The two report forms; 'warning' selects the WARNING texts.
void ReportForm(const char* message, bool warning) {
    // Column of the offending token; the '$' (or '^') stands under it.
    int column = gTok.tokenColumn > 0 ? gTok.tokenColumn : 1;
    EchoBeforeMessage();
    // Above the message stands the rebuilt statement, whose tokens stand
    // elsewhere than in the text read.
    int caret = column;
    if (gTok.echoMode == kEchoRebuild) {
        if (int listed = RebuildCaretColumn(ReportLine(), column)) caret = listed;
    }
    std::string dashes(static_cast<std::size_t>(caret - 1), '-');
    if (gTok.console) {
        const char* path = JobFilePath(kJobCircuitFile);
        wPrintf("%s^\n%s: %s LINE %d COL %d\n%s\n\n", dashes.c_str(), warning ? "WARNING" : "ERROR",
                path ? path : "", ReportLine(), column, message);
    }
    std::string text = dashes;
    text += warning ? "$\nWARNING -- " : "$\nERROR -- ";
    text += message;
    text += "\n";
    ListingWrite(text.c_str());
}

}  // namespace

int ReadinError(const char* message) {
    if (gTok.inputKind == kInputPwl) return 0;
    g_runFlags.errorSeen = 1;
    MsgItemReadinError(__FILE__, __LINE__, message);
    ReportForm(message, false);
    if (!gTok.noSkip) {
        while (gTok.state == kStmtInside || gTok.state == kStmtRepeat) NextToken();
    }
    MsgItemEnd(__FILE__, __LINE__);
    return 0;
}

int ReadinErrorMissing(const char* text) {
    MsgItemAddFlags(__FILE__, __LINE__, kMsgMissing);
    char buf[256];
    std::snprintf(buf, sizeof buf, kMsgMissingFmt, text ? text : "");
    return ReadinError(buf);
}

int ReadinErrorExpression() { return ReadinError(kMsgBadExpr); }

int ReadinErrorAt(const char* file, int line, int helpId, const char* message) {
    SendMessageHelpID(file, line, helpId);
    return ReadinError(message);
}

int ReadinErrorMissingAt(const char* file, int line, int helpId, const char* text) {
    SendMessageHelpID(file, line, helpId);
    return ReadinErrorMissing(text);
}

int ReadinWarning(const char* message) {
    if (gTok.inputKind == kInputPwl) return 0;
    ReportForm(message, true);
    return 0;
}

// --- small readers -----------------------------------------------------------------

namespace {

// Converts the token as a number; on failure "Invalid number" and then
// "Bad value", both under the bad token (skipping the statement moves the
// token column on).
bool ConvertOrReport() {
    int column = gTok.tokenColumn;
    if (TokenToReal() == 0) return true;
    gTok.tokenColumn = column;
    ReportHelp(kHelpBadValue);
    ReadinError(kMsgBadValue);
    return false;
}

ExpRecord* EncodeToken(int flags) {
    if (!gTok.token) return nullptr;
    return gTokenExprEncoder(gTok.token, flags);
}

}  // namespace

int ReadTextOrExpr(char** text, ExpRecord** expr) {
    *expr = nullptr;
    int st = NextToken();
    if (st != kStmtInside) return st;
    if (!TokenIsPlain()) {
        *text = StrPoolDup("");
        *expr = EncodeToken(4);
        if (!*expr) {
            ReportHelp(kHelpBadExpr);
            ReadinErrorExpression();
        }
        return 0;
    }
    TokenToText();
    *text = gTok.textResult;
    return 0;
}

int ReadRealOrExpr(double* value, ExpRecord** expr) {
    *expr = nullptr;
    if (NextToken() != kStmtInside) {
        ReportHelp(kHelpMissingValue);
        ReadinErrorMissing("value");
        return 0;
    }
    if (TokenIsNotBraced()) {
        if (!ConvertOrReport()) return 0;
        *value = gTok.realResult;
        return 1;
    }
    *value = 0.0;
    *expr = EncodeToken(gTok.callParams ? 129 : 1);
    if (!*expr) {
        ReportHelp(kHelpBadExpr);
        ReadinErrorExpression();
        return 0;
    }
    return 1;
}

int ReadFloatOrExpr(float* value, ExpRecord** expr) {
    *expr = nullptr;
    if (NextToken() != kStmtInside) {
        ReportHelp(kHelpMissingValue);
        ReadinErrorMissing("value");
        return 0;
    }
    if (TokenIsNotBraced()) {
        if (!ConvertOrReport()) return 0;
        *value = static_cast<float>(gTok.realResult);
        return 1;
    }
    *value = 0.0f;
    *expr = EncodeToken(1);
    if (!*expr) {
        ReportHelp(kHelpBadExpr);
        ReadinErrorExpression();
        return 0;
    }
    return 1;
}

namespace {

// File-name reading makes ':', '\', '/' and ';' name characters.
struct FileNameClasses {
    unsigned char saved[4];
    static constexpr char kChars[4] = {':', '\\', '/', ';'};
    FileNameClasses() {
        for (int i = 0; i < 4; ++i) {
            saved[i] = gTok.classOf[static_cast<unsigned char>(kChars[i])];
            gTok.classOf[static_cast<unsigned char>(kChars[i])] = kClassName;
        }
    }
    ~FileNameClasses() {
        for (int i = 0; i < 4; ++i) gTok.classOf[static_cast<unsigned char>(kChars[i])] = saved[i];
    }
};

}  // namespace

int ReadQuotedText() {
    FileNameClasses classes;
    int st = NextToken();
    if (st != kStmtInside) return st;
    if (gTok.tokenClass != kClassQuote) {
        // An unquoted text ends at its first ';'.
        char* semi = gTok.token ? std::strchr(gTok.token, ';') : nullptr;
        if (semi) {
            *semi = 0;
            gTok.tokenLen = static_cast<int>(semi - gTok.token);
        }
        return st;
    }
    std::string text;
    int firstColumn = gTok.tokenColumn;
    for (;;) {
        // The quoted part without its quotes.
        const char* t = gTok.token;
        int n = gTok.tokenLen;
        if (n > 0 && t[0] == '"') { ++t; --n; }
        if (n > 0 && t[n - 1] == '"') --n;
        text.append(t, static_cast<std::size_t>(n));
        // Join the quoted parts that follow, skipping ';' tokens between them.
        TokenBookmark mark;
        int next;
        for (;;) {
            TokenMark(&mark);
            next = NextToken();
            if (next != kStmtInside || gTok.tokenClass == kClassQuote) break;
            if (std::strspn(gTok.token, ";") != static_cast<std::size_t>(gTok.tokenLen)) break;
        }
        if (next == kStmtInside && gTok.tokenClass == kClassQuote) continue;
        TokenRestore(&mark);
        break;
    }
    TokenSet(text.c_str());
    gTok.tokenClass = kClassQuote;
    gTok.tokenColumn = firstColumn;
    return kStmtInside;
}

int ReadFileName(UtlPath* path) {
    // Skip blanks in the current line.
    if (gTok.state == kStmtInside) {
        while (gTok.line[gTok.pos] == ' ') ++gTok.pos;
    }
    gTok.column = gTok.pos + 1;
    gTok.tokenColumn = gTok.column;
    int c = static_cast<unsigned char>(gTok.line[gTok.pos]);
    if (gTok.state != kStmtInside || c == '\n' || c == 0 || c == ';') {
        ReportHelp(kHelpMissingFile);
        ReadinErrorMissing("file name");
        return 0;
    }
    if (c == '"') {
        ReadQuotedText();
        if (gTok.tokenLen > kFileNameMax) {
            ReportHelp(kHelpFileNameLong);
            ReadinError(kMsgFileNameLong);
            return 0;
        }
    } else {
        TokenClear();
        gTok.tokenClass = ClassOf(c);
        while (gTok.tokenLen < kFileNameMax) {
            int d = static_cast<unsigned char>(gTok.line[gTok.pos]);
            if (d == ' ' || d == ';' || d == '\n' || d == 0) break;
            TokenPut(static_cast<char>(d));
            ++gTok.pos;
        }
        gTok.column = gTok.pos + 1;
        gTok.state = kStmtInside;
    }
    *path = UtlPath(gTok.token);
    return 1;
}

void TokenWrite(int kind, FILE* stream) {
    if (!stream) return;
    if (kind == 10) {
        std::fputc('\n', stream);
        gTok.writeColumn = 0;
        return;
    }
    const char* t = gTok.token ? gTok.token : "";
    int n = gTok.tokenLen;
    bool expr = gTok.tokenClass == kClassBraceOpen || gTok.tokenClass == kClassBar;
    if (gTok.writeColumn + n > kTokenWriteWrap && expr) {
        for (int i = 0; i < n; ++i) {
            std::fputc(t[i], stream);
            ++gTok.writeColumn;
            if (gTok.writeColumn > kTokenWriteWrap && (t[i] == ' ' || t[i] == '(' || t[i] == ',') && i + 1 < n) {
                std::fputs("\n+ ", stream);
                gTok.writeColumn = 2;
            }
        }
        std::fputc(' ', stream);
        ++gTok.writeColumn;
        return;
    }
    // A break before the first token of a line would make the token a
    // continuation of the statement written before, so none is made there.
    if (gTok.writeColumn + n > kTokenWriteWrap && gTok.writeColumn > 2) {
        std::fputs("\n+ ", stream);
        gTok.writeColumn = 2;
    }
    std::fwrite(t, 1, static_cast<std::size_t>(n), stream);
    std::fputc(' ', stream);
    gTok.writeColumn += n + 1;
}

// --- echo ------------------------------------------------------------------------

void EchoLine(const char* text) { EchoInput(text, false); }

void EchoFlush() {
    // A held rebuild waits for a message (EchoBeforeMessage).
    if (gTok.echoMode == kEchoRebuild && gTok.rebuildListed) RebuildWrite();
    if (gTok.echoLen > 0) {
        ListingWrite(gTok.echo);
        if (gTok.console) wPrintf("%s", gTok.echo);
    }
    gTok.echoLen = 0;
    gTok.echo[0] = 0;
    gEchoAheadStart = -1;
}

void EchoFinish() { EchoFlush(); }

void EchoBeforeMessage() {
    if (gTok.echoMode == kEchoRebuild) {
        if (!gTok.rebuildHeading.empty()) ToOutFileText(gTok.rebuildHeading.c_str());
        gTok.rebuildHeading.clear();
        RebuildWrite();
    }
    EchoFlush();
}

int EchoSetMode(int mode) {
    int old = gTok.echoMode;
    if (old == kEchoRebuild && mode != kEchoRebuild) RebuildEnd();
    gTok.echoMode = mode;
    return old;
}

void TokenRebuildStart(const char* prefix, int listed, const char* heading) {
    EchoFlush();
    gTok.rebuildHeading.clear();
    if (heading && listed) ToOutFileText(heading);
    else if (heading) gTok.rebuildHeading = heading;
    gTok.rebuildPrefix = prefix;
    gTok.rebuildListed = listed;
    gTok.rebuilt.clear();
    gTok.rebuiltWritten = 0;
    gTok.echoMode = kEchoRebuild;
}

void TokenRebuildStop() {
    RebuildEnd();
    gTok.rebuildHeading.clear();  // held, no message came
    gTok.rebuildPrefix = nullptr;
    gTok.echoMode = kEchoWrite;
}

void TokenRebuildFree() {
    gTok.rebuilt.clear();
    gTok.rebuilt.shrink_to_fit();
    gTok.rebuiltWritten = 0;
}

void TokenRebuildName(int index, const char* read, const char* name) {
    if (gTok.echoMode != kEchoRebuild || gTok.rebuilt.empty()) return;
    const std::size_t at = index == kRebuildLastToken ? gTok.rebuilt.size() - 1 : static_cast<std::size_t>(index);
    if (index < kRebuildLastToken || at >= gTok.rebuilt.size() || at < gTok.rebuiltWritten) return;
    TokenReader::RebuiltToken& t = gTok.rebuilt[at];
    if (t.read == read) t.listed = name;
}
