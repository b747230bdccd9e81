#pragma once
// Circuit file tokens: reads the physical lines of circuit, include, library
// and PWL point files, joins '+' continuation lines, drops comments and
// delivers one token at a time with the statement state. Echoes the input
// into the listing and owns the two report forms of circuit-file messages
// (ReadinError, ReadinWarning) with the caret under the offending token.
//
// The reader's state lives in one record, gTok. The token buffer is made per
// circuit by SymtabInit (TokenBufferInit) and freed by CircuitFree
// (TokenBufferFree); the listing echo's rebuild buffer is freed by
// CircuitFree too (TokenRebuildFree).

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

struct ExpRecord; // encoded expression (expression encoder module)
class UtlPath;    // simulator/util/file_path.h

// Character classes of the class table.
enum : int {
    kClassSep = 0,         // separator, skipped between tokens
    kClassNumber = 1,      // digits, '.', '+', '-'
    kClassName = 2,        // letters, '_', '$', '/', '*', '%'
    kClassEol = 4,         // ';', line end, NUL: the line's tokens are done
    kClassBraceOpen = 8,   // '{' (and '(' in expression mode)
    kClassBraceClose = 16, // '}' (and ')' in expression mode)
    kClassQuote = 32,      // '"'
    kClassBar = 64,        // '|'
};

// Statement states (returned by NextToken, kept in gTok.state).
enum : int {
    kStmtEndOfInput = -1, // no more input
    kStmtInside = 0,      // inside a statement: more tokens may follow
    kStmtEnded = 1,       // the statement has ended
    kStmtRepeat = 2,      // deliver the current token again
    kStmtNewLine = 3,     // read a new line before the next token
};

// Input kinds: which stream lines come from.
enum : int {
    kInputCircuit = 0, // the circuit file (run record's current input stream)
    kInputLibrary = 2, // a library file
    kInputInclude = 3, // an include file (run record's current input stream)
    kInputAlias = 4,   // the alias file read back
    kInputPwl = 5,     // a PWL point file
    kInputSubckt = 7,  // stored subcircuit text read back
    kInputKinds = 8,
};

// Echo modes of the listing echo.
enum : int {
    kEchoWrite = 0,   // write-through: the pending line is written when the next comes
    kEchoHold = 1,    // lines are gathered and written only when flushed
    kEchoRebuild = 2, // statement rebuilt from its tokens (subcircuit expansion)
    kEchoSilent = 3,  // nothing is echoed (a library file scanned for its index)
};

constexpr int kLineChars = 132;             // characters of a physical line kept
constexpr int kLineBufSize = kLineChars + 2; // + line end + NUL
// Characters read past the kept ones while looking for the line end; a
// line still open then ends there (the rest reads as further lines), so a
// stream without line ends cannot hold the reader.
constexpr int kLineScanChars = 65536;
constexpr int kTokenBufStep = 1024;          // token buffer start size and growth
constexpr int kEchoChars = 1024;             // pending echo text limit

// Reader position kept by TokenMark and put back by TokenRestore.
struct TokenBookmark {
    FILE* stream = nullptr;
    long offset = 0;  // stream offset at the mark
    int echoMode = 0;
    int state = 0;
    int endOfInput = 0;
    int lineCount = 0;
    int column = 0;
    int pos = 0;
    int tokenColumn = 0;
    std::size_t rebuilt = 0;  // tokens of the statement rebuild at the mark
    char line[kLineBufSize] = {};
};

// The reader's state.
struct TokenReader {
    unsigned char classOf[256];  // character class table (looked up with the low 7 bits)
    int state = kStmtNewLine;    // statement state (above)
    int endOfInput = 0;          // end of the current stream was met
    int inputKind = kInputCircuit;
    FILE* kindStream[kInputKinds] = {}; // streams of the kinds other than 0 and 3, set by their openers

    char line[kLineBufSize] = {}; // current physical line
    int pos = 0;                  // position in line
    int column = 1;               // 1-based column of the next character
    int tokenColumn = 1;          // column where the current token starts
    long lineStart = 0;           // stream offset of the current line's start
    int lineCount = 0;            // physical lines read from the current stream
    int readAhead = 0;            // comment lines read ahead since the last statement line
    int commentLine = 0;          // the current line is a comment

    char* token = nullptr;        // token buffer (NUL-ended), made by TokenBufferInit
    int tokenSize = 0;            // its size in bytes
    int tokenLen = 0;             // characters in it
    int tokenClass = 0;           // class of the current token's first character
    int braceDepth = 0;           // nesting of an open braced expression
    int exprOpen = 0;             // kind of an expression open across lines: 0, kClassBraceOpen, kClassBar
    int inQuotes = 0;             // inside quotes within an open expression

    int exprMode = 0;             // ExpressionMode on
    int noSkip = 0;               // ReadinError does not skip the rest of the statement
    int callParams = 0;           // reading the parameters of a subcircuit call (expression mode 129)
    int console = 0;              // console reporting (run option c)

    char echo[kEchoChars + 1] = {}; // pending echo text
    int echoLen = 0;
    int echoMode = kEchoWrite;
    // Statement rebuild (kEchoRebuild): the tokens of the statement being
    // read, each as read and as the listing shows it (a name in its
    // prefixed form once the prefixing has mapped it), laid out into lines
    // only when written, and how many of them the listing already has (a
    // message written in mid-statement shows the statement so far).
    struct RebuiltToken {
        std::string read;   // the token as read
        std::string listed; // the token as the listing shows it
        int tokenClass = 0;
        int readLine = 0;     // line (as messages number it) and column it was read at
        int readColumn = 0;
        int listedColumn = 0; // column of its first character in the listing, once written
    };
    std::vector<RebuiltToken> rebuilt;
    std::size_t rebuiltWritten = 0;
    const char* rebuildPrefix = nullptr; // instance prefix of the rebuilt statements
    int rebuildListed = 0;        // 0: a statement is written only with a message about it
    std::string rebuildHeading;   // held heading of a rebuild not listed, until a message

    int writeColumn = 0;          // TokenWrite's output column

    // Results of the token converters (reader/numbers.h).
    long intResult = 0;
    double realResult = 0.0;
    char* textResult = nullptr;   // string-pool copy made by TokenToText
};
extern TokenReader gTok;

// The expression encoder that braced and barred values go to: ExpEncodeToken
// (expression_encoder.h), never null. The token and device-line tests put a
// stand-in here that records the text and flags it is handed and accepts
// only chosen texts.
using TokenExprEncoder = ExpRecord* (*)(const char* text, int flags);
extern TokenExprEncoder gTokenExprEncoder;

// Token buffer, made per circuit (SymtabInit) and freed with it (CircuitFree).
void TokenBufferInit();
void TokenBufferFree();
// Sets the token buffer to a text (grows it as needed).
void TokenSet(const char* text);

// Stream of the current input kind (kinds 0 and 3: the run record's current
// input stream; others: gTok.kindStream[kind]).
FILE* TokenStream();

int TokenStart();
int NextToken();
char* LineRead(char* buffer, int size, FILE* stream);
// Positions of the reader's streams. A statement line read one too far is
// held in memory rather than sought back to, so a stream may stand behind
// the reader's own position: every offset of a reader stream is taken with
// TokenTell and every move made with TokenSeek. TokenForgetStream drops what
// is held for a stream that is being closed.
long TokenTell(FILE* stream);
int TokenSeek(FILE* stream, long offset);
void TokenForgetStream(FILE* stream);
void ExpressionMode(int on);
void TokenMark(TokenBookmark* mark);
void TokenRestore(const TokenBookmark* mark);
void StatementEnd();

int ReadinError(const char* message);
int ReadinErrorMissing(const char* text);
// The same reports, each preceded by the message item that names the
// reporting source (file, line) and the help id, as every statement reader
// must do.
int ReadinErrorAt(const char* file, int line, int helpId, const char* message);
int ReadinErrorMissingAt(const char* file, int line, int helpId, const char* text);
int ReadinErrorExpression();
int ReadinWarning(const char* message);

int ReadTextOrExpr(char** text, ExpRecord** expr);
int ReadRealOrExpr(double* value, ExpRecord** expr);
int ReadFloatOrExpr(float* value, ExpRecord** expr);
int ReadFileName(UtlPath* path);
int ReadQuotedText();
void TokenWrite(int kind, FILE* stream);

// Listing echo.
void EchoLine(const char* text);  // passes one line read to the echo
void EchoFlush();                 // writes the pending text and empties it
void EchoFinish();                // end of reading: flush (drops read-ahead comments of libraries)
int EchoSetMode(int mode);        // returns the previous mode
// Writes what the listing holds back for the message that follows: the
// pending echo text and the statement being rebuilt so far (held or not).
void EchoBeforeMessage();
// Statement rebuild while the text of a subcircuit instance is read: prefix
// is the instance prefix ("X1."), kept by the caller while the rebuild
// runs; NextToken hands every token it delivers to the rebuild, the first
// of a statement listed behind the prefix. heading (may be null) goes to
// the listing first. With listed 0 (the NOECHO of an expansion that is not
// listed) the heading and a statement reach the listing only when a message
// is written about the statement, the heading with the first such message.
void TokenRebuildStart(const char* prefix, int listed, const char* heading = nullptr);
void TokenRebuildStop();
void TokenRebuildFree();
// The listing shows token `index` of the statement being rebuilt (0 its
// first; kRebuildLastToken: the one delivered last) as `name`, provided that
// token was read as `read`: the prefixing hands over a name's prefixed form
// this way. Nothing happens outside a rebuild or for a token already written.
constexpr int kRebuildLastToken = -1;
void TokenRebuildName(int index, const char* read, const char* name);
