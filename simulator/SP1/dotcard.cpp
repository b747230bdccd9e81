// Dot-command dispatch (module DOTCARD).
//
// Owns the table of the circuit-file dot commands and the matching of a
// statement's first token against it: exact name first (case ignored), then
// a unique prefix. The readers live with the parts of the circuit database
// they fill; commands whose reader is not written yet go to the stand-ins of
// this file, which skip their statement (or their whole section) without an
// error so that such circuits still read.

#include "simulator/SP1/dotcard.h"

#include <cctype>
#include <cstring>

#include "simulator/SP/miscroot.h"
#include "simulator/SP/msgitem.h"
#include "simulator/SP1/fixdot.h"
#include "simulator/SP1/readin.h"
#include "simulator/SPLIB/params.h"
#include "simulator/SPLIB/spdotcrd.h"
#include "simulator/SPLIB/token.h"

DotCardState gDotCard;

namespace {

// Row numbers the stand-ins below look for.
constexpr int kRowEnd = 2;
constexpr int kRowEndAliases = 3;
constexpr int kRowEnds = 4;
constexpr int kRowSubckt = 19;

// NOT YET READ: the readers of later modules.
void DotNotYetRead(int /*variant*/) { StatementNotYetRead(); }

// NOT YET READ: the sections of .SUBCKT ... .ENDS and .ALIASES ...
// .ENDALIASES. Their bodies are no top-level statements (aliases lines do not
// even begin with a device letter), so the stand-in skips the section up to
// its closing command; a ".END" met first ends the circuit as usual.
void SkipSectionNotYetRead(int closingRow) {
    int depth = 1;
    SkipStatement();
    while (!g_runFlags.stop) {
        while (gTok.state == kStmtEnded || gTok.state == kStmtNewLine) NextToken();
        if (gTok.state == kStmtEndOfInput) return;
        const char* tok = gTok.token ? gTok.token : "";
        int row = tok[0] == '.' ? DotCommandFind(tok + 1) : kDotUnrecognized;
        if (row == kRowEnd) {
            DotEnd();
            return;
        }
        SkipStatement();
        if (closingRow == kRowEnds && row == kRowSubckt) ++depth;
        if (row == closingRow && --depth == 0) return;
    }
}

void SubcktNotYetRead(int /*variant*/) { SkipSectionNotYetRead(kRowEnds); }
void AliasesNotYetRead(int /*variant*/) { SkipSectionNotYetRead(kRowEndAliases); }

void DotEndCommand(int /*variant*/) { DotEnd(); }
void DotIncludeCommand(int /*variant*/) { DotInclude(); }

// The section ends reach the dispatch only outside their sections.
void DotEndAliases(int /*variant*/) {
    SendMessageHelpID(__FILE__, __LINE__, 262);
    ReadinError("Invalid outside of .ALIASES");
}

void DotEnds(int /*variant*/) {
    SendMessageHelpID(__FILE__, __LINE__, -263);
    ReadinError("Invalid outside of .SUBCKT");
}

void DotOp(int /*variant*/) { gDotCard.opRequested = 1; }

void DotDistribution(int /*variant*/) { ReadDistribution(); }

// Marks the circuit as erroneous without a message of its own.
void DotError(int /*variant*/) {
    g_runFlags.errorSeen = 1;
    SkipStatement();
}

// Case-insensitive: equal names, and text as a prefix of name.
bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

bool IsPrefixOf(const char* text, const char* name) {
    for (; *text; ++text, ++name)
        if (!*name || std::toupper(static_cast<unsigned char>(*text)) !=
                          std::toupper(static_cast<unsigned char>(*name)))
            return false;
    return true;
}

} // namespace

// The dot commands, in their fixed order (the order matters only in that the
// abbreviation test sees all of them).
const DotCommandRow kDotCommands[kDotCommandCount] = {
    {"ALIASES", AliasesNotYetRead, 0},
    {"ALIASES/CSDF", AliasesNotYetRead, 1},
    {"END", DotEndCommand, 0},
    {"ENDALIASES", DotEndAliases, 0},
    {"ENDS", DotEnds, 0},
    {"FUNC", DotFunc, 0},
    {"INCLUDE", DotIncludeCommand, 0},
    {"LIB", DotNotYetRead, 0},
    {"MODEL", DotNotYetRead, 0},
    {"OPTIONS", ReadOptions, 0},
    {"PARAM", DotParam, 0},
    {"PLOT", DotNotYetRead, 0},
    {"PRINT", DotNotYetRead, 0},
    {"PRINT/DGTLCHG", DotNotYetRead, 1},
    {"ZOVAD", DotNotYetRead, 0},
    {"ZOVAD/CSDF", DotNotYetRead, 1},
    {"STEP", ReadDcOrStep, 1},
    {"STIMULUS", DotNotYetRead, 0},
    {"STMLIB", DotNotYetRead, 0},
    {"SUBCKT", SubcktNotYetRead, 0},
    {"TEMP", ReadTemp, 0},
    {"TEXT", DotText, 0},
    {"TRAN", ReadTran, 0},
    {"WIDTH", ReadWidth, 0},
    {"AC", ReadAc, 0},
    {"DC", ReadDcOrStep, 0},
    {"DISTRIBUTION", DotDistribution, 0},
    {"FOUR", DotNotYetRead, 0},
    {"IC", ReadIcOrNodeset, 0},
    {"LOADBIAS", DotNotYetRead, 0},
    {"MC", ReadMcOrWcase, 0},
    {"NODESET", ReadIcOrNodeset, 1},
    {"NOISE", DotNotYetRead, 0},
    {"OP", DotOp, 0},
    {"SAVEBIAS", DotNotYetRead, 0},
    {"SENS", DotNotYetRead, 0},
    {"TF", DotNotYetRead, 1},
    {"TRAN/OP", ReadTran, 1},
    {"WATCH", DotNotYetRead, 0},
    {"WCASE", ReadMcOrWcase, 1},
    {"EXTERNAL", DotNotYetRead, 0},
    {"KAVRO_TV", DotNotYetRead, 0},
    {"ERROR", DotError, 0},
    {"VECTOR", DotNotYetRead, 0},
};

int DotCommandFind(const char* name) {
    for (int i = 0; i < kDotCommandCount; ++i)
        if (SameName(name, kDotCommands[i].name)) return i;
    int found = kDotUnrecognized;
    int count = 0;
    for (int i = 0; i < kDotCommandCount; ++i) {
        if (IsPrefixOf(name, kDotCommands[i].name)) {
            found = i;
            ++count;
        }
    }
    if (count > 1) return kDotNotUnique;
    return found;
}

void DotCommand() {
    // In a subcircuit expansion the token reader already hands every token,
    // this one included, to the listing's statement rebuild.
    const char* tok = gTok.token ? gTok.token : "";
    int row = DotCommandFind(tok[0] == '.' ? tok + 1 : tok);
    if (row == kDotUnrecognized) {
        SendMessageHelpID(__FILE__, __LINE__, -258);
        ReadinError("Unrecognizable command");
        return;
    }
    if (row == kDotNotUnique) {
        SendMessageHelpID(__FILE__, __LINE__, 259);
        ReadinError("Not unique");
        return;
    }
    kDotCommands[row].reader(kDotCommands[row].variant);
}
