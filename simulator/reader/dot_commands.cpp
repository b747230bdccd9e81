// Dot-command dispatch.
//
// Owns the table of the circuit-file dot commands and the matching of a
// statement's first token against it: exact name first (case ignored), then
// a unique prefix. The readers live with the parts of the circuit database
// they fill; commands whose reader is not written yet go to the stand-ins of
// this file, which skip their statement (or their whole section) without an
// error so that such circuits still read.

#include "simulator/reader/dot_commands.h"

#include <cctype>
#include <cstring>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/aliases.h"
#include "simulator/circuit/external_ports.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/reader/libraries.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/output/vector_files.h"
#include "simulator/reader/models.h"
#include "simulator/reader/kavro_devices.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

DotCardState gDotCard;

namespace {

void DotEndCommand(int /*variant*/) { DotEnd(); }
void DotIncludeCommand(int /*variant*/) { DotInclude(); }

// The section ends reach the dispatch only outside their sections.
void DotEndAliases(int /*variant*/) {
    ReportHelp(262);
    ReadinError("Invalid outside of .ALIASES");
}

void DotEnds(int /*variant*/) {
    ReportHelp(-263);
    ReadinError("Invalid outside of .SUBCKT");
}

void DotOp(int /*variant*/) { gDotCard.opRequested = 1; }

void DotDistribution(int /*variant*/) { ReadDistribution(); }

// Marks the circuit as erroneous without a message of its own.
void DotError(int /*variant*/) {
    g_runFlags.errorSeen = 1;
    SkipStatement();
}

// Text as a prefix of name, without regard to case.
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
    {"ALIASES", DotAliases, 0},
    {"ALIASES/CSDF", DotAliases, 1},
    {"END", DotEndCommand, 0},
    {"ENDALIASES", DotEndAliases, 0},
    {"ENDS", DotEnds, 0},
    {"FUNC", DotFunc, 0},
    {"INCLUDE", DotIncludeCommand, 0},
    {"LIB", DotLib, 0},
    {"MODEL", ReadDotModel, 0},
    {"OPTIONS", ReadOptions, 0},
    {"PARAM", DotParam, 0},
    {"PLOT", ReadDotPlot, 0},
    {"PRINT", ReadDotPrint, 0},
    {"PRINT/DGTLCHG", ReadDotPrint, 1},
    {"ZOVAD", ReadDotZovad, 0},
    {"ZOVAD/CSDF", ReadDotZovad, 1},
    {"STEP", ReadDcOrStep, 1},
    {"STIMULUS", DotStimulus, 0},
    {"STMLIB", DotStmLib, 0},
    {"SUBCKT", DotSubckt, 0},
    {"TEMP", ReadTemp, 0},
    {"TEXT", DotText, 0},
    {"TRAN", ReadTran, 0},
    {"WIDTH", ReadWidth, 0},
    {"AC", ReadAc, 0},
    {"DC", ReadDcOrStep, 0},
    {"DISTRIBUTION", DotDistribution, 0},
    {"FOUR", ReadDotFour, 0},
    {"IC", ReadIcOrNodeset, 0},
    {"LOADBIAS", DotLoadBias, 0},
    {"MC", ReadMcOrWcase, 0},
    {"NODESET", ReadIcOrNodeset, 1},
    {"NOISE", ReadDotNoiseTF, 0},
    {"OP", DotOp, 0},
    {"SAVEBIAS", ReadDotSaveBias, 0},
    {"SENS", ReadDotSens, 0},
    {"TF", ReadDotNoiseTF, 1},
    {"TRAN/OP", ReadTran, 1},
    {"WATCH", ReadDotWatch, 0},
    {"WCASE", ReadMcOrWcase, 1},
    {"EXTERNAL", DotExternal, 0},
    {"KAVRO_TV", DotKavroTv, 0},
    {"ERROR", DotError, 0},
    {"VECTOR", DotVector, 0},
};

int DotCommandFind(const char* name) {
    for (int i = 0; i < kDotCommandCount; ++i)
        if (SameWord(name, kDotCommands[i].name)) return i;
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
        ReportHelp(-258);
        ReadinError("Unrecognizable command");
        return;
    }
    if (row == kDotNotUnique) {
        ReportHelp(259);
        ReadinError("Not unique");
        return;
    }
    kDotCommands[row].reader(kDotCommands[row].variant);
}
