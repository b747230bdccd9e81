#pragma once
// Dot-command dispatch: the table of the circuit-file dot commands, matched
// case-insensitively, exactly or by a unique prefix, and their readers.

// Reader of one dot command; the variant tells apart the commands that share
// one reader (PRINT and PRINT/DGTLCHG, TRAN and TRAN/OP ...).
using DotReaderFn = void (*)(int variant);

struct DotCommandRow {
    const char* name;   // without the leading '.'
    DotReaderFn reader;
    int variant;
};

constexpr int kDotCommandCount = 44;
extern const DotCommandRow kDotCommands[kDotCommandCount];

// State the dispatch keeps for the run (reset by BeginCircuit).
struct DotCardState {
    int opRequested = 0; // ".OP" seen: the run's operating-point flag
};
extern DotCardState gDotCard;

// Results of DotCommandFind besides a row index.
constexpr int kDotUnrecognized = -1;
constexpr int kDotNotUnique = -2;

// Looks a command name (without its '.') up: exact match first, then a
// unique prefix. Returns the row index or kDotUnrecognized / kDotNotUnique.
int DotCommandFind(const char* name);

// Called with the statement's first token (starting with '.') in the token
// buffer: finds the command and calls its reader.
void DotCommand();
