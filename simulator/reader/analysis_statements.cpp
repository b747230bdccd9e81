// Options and analysis statements.
//
// .OPTIONS sets the run's option cells through one table (name, kind,
// summary category, cell, default); OptionSummary lists them by category.
// .AC, .DC, .STEP, .TRAN, .TEMP and .WIDTH fill the analysis records of the
// circuit being read. Every error is a circuit-file error: the statement ends
// at the first one (ReadinError skips its rest) and what was read before it
// is kept.

#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/reading_loop.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/models.h"
#include "simulator/util/memory.h"
#include "simulator/reader/parameters.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

OptionCells gOptions;
OptionSettings gOptionSettings;
AnalysisRecords gAnalyses;
SweepModelSeam gSweepModelSeam{ModelSweepTypeLetter, ModelSweepParamIndex};

#define OPT_FLAG(n, cat, cell) {n, kOptFlag, cat, &OptionCells::cell, nullptr, 0}
#define OPT_INT(n, cat, cell, d) {n, kOptInt, cat, &OptionCells::cell, nullptr, d}
#define OPT_REAL(n, cat, cell, d) {n, kOptReal, cat, nullptr, &OptionCells::cell, d}

const OptionRow kDotOptions[kDotOptionCount] = {
    OPT_FLAG("NOPAGE", 0, nopage),
    OPT_FLAG("NOECHO", 0, noecho),
    OPT_FLAG("NODE", 0, node),
    OPT_FLAG("NOMOD", 0, nomod),
    OPT_FLAG("LIST", 0, list),
    OPT_FLAG("OPTS", 0, opts),
    OPT_FLAG("ACCT", 0, acct),
    OPT_FLAG("NOBIAS", 0, nobias),
    OPT_FLAG("NOREUSE", 0, noreuse),
    OPT_FLAG("NOOUTMSG", 0, nooutmsg),
    OPT_FLAG("NOPRBMSG", 0, noprbmsg),
    OPT_FLAG("NODIGTIMCHK", 0, nodigtimchk),
    OPT_FLAG("DIGFFGENX", 88, digffgenx),
    OPT_FLAG("NOICTRANSLATE", 0, noictranslate),
    OPT_FLAG("STEPGMIN", 0, stepgmin),
    OPT_FLAG("SHOWMATRIX", 0, showmatrix),
    OPT_INT("NUMDGT", 3, numdgt, 4),
    OPT_INT("LIMPTS", 88, limpts, 0),
    OPT_INT("ITL1", 1, itl1, 150),
    OPT_INT("ITL2", 1, itl2, 20),
    OPT_INT("ITL4", 2, itl4, 10),
    OPT_INT("ITL5", 88, itl5, 0),
    OPT_INT("WIDTH", 3, width, 80),
    OPT_INT("DIGMNTYMX", 4, digmntymx, 2),
    OPT_INT("DIGIOLVL", 4, digiolvl, 1),
    OPT_INT("DIGINITSTATE", 4, diginitstate, 2),
    OPT_INT("MESSAGELEVEL", 88, messagelevel, 0),
    OPT_INT("DIGERRLIMIT", 4, digerrlimit, 0),
    OPT_INT("DIGERRDEFAULT", 4, digerrdefault, 20),
    OPT_REAL("DEFL", 3, defl, 1e-4),
    OPT_REAL("DEFW", 3, defw, 1e-4),
    OPT_REAL("DEFAD", 3, defad, 0),
    OPT_REAL("DEFAS", 3, defas, 0),
    OPT_REAL("TNOM", 3, tnom, 27),
    OPT_REAL("CPTIME", 88, cptime, 0),
    OPT_REAL("RELTOL", 1, reltol, 0.001),
    OPT_REAL("TRTOL", 88, trtol, 7),
    OPT_REAL("ABSTOL", 1, abstol, 1e-12),
    OPT_REAL("CHGTOL", 2, chgtol, 1e-14),
    OPT_REAL("VNTOL", 1, vntol, 1e-6),
    OPT_REAL("PIVREL", 88, pivrel, 0.001),
    OPT_REAL("PIVTOL", 88, pivtol, 1e-13),
    OPT_REAL("GMIN", 1, gmin, 1e-12),
    OPT_REAL("DIGFREQ", 4, digfreq, 1e10),
    OPT_REAL("DIGDRVF", 4, digdrvf, 2),
    OPT_REAL("DIGDRVZ", 4, digdrvz, 20000),
    OPT_REAL("DIGOVRDRV", 4, digovrdrv, 2.5),
    OPT_REAL("DIGMNTYSCALE", 4, digmntyscale, 0.4),
    OPT_REAL("DIGTYMXSCALE", 4, digtymxscale, 1.6),
    OPT_REAL("DIGWCSCALE", 88, digwcscale, 1),
};

#undef OPT_FLAG
#undef OPT_INT
#undef OPT_REAL

namespace {

// Names of the summary categories 1..4.
const char* const kCategoryNames[] = {"DC ANALYSIS", "TRANSIENT ANALYSIS", "MISCELLANEOUS",
                                      "DIGITAL"};

// Reals that must be above zero.
const char* const kPositiveReals[] = {"RELTOL", "TRTOL",   "ABSTOL",  "CHGTOL",
                                      "VNTOL",  "PIVREL",  "PIVTOL",  "GMIN",
                                      "DIGDRVF", "DIGDRVZ", "DIGOVRDRV"};

// Messages of this module.
constexpr const char* kMsgUndefinedOption = "undefined .OPTION";
constexpr const char* kMsgWidth = "WIDTH must be 80 or 132";
constexpr const char* kMsgNotPositive = "%s must be greater than zero";
constexpr const char* kMsgDrvz = "DIGDRVZ must be greater than DIGDRVF";
constexpr const char* kMsgMntyScale = "DIGMNTYSCALE must be > 0.0 and <= 1.0";
constexpr const char* kMsgTymxScale = "DIGTYMXSCALE must be >= 1.0";
constexpr const char* kMsgWcScale = "DIGWCSCALE must be > 0.0 and <= 1.0";
constexpr const char* kMsgBracedOption = "Expression value of an option could not be evaluated";
constexpr const char* kMsgOnlyOnce = "Only one .%s allowed per circuit\n";
constexpr const char* kMsgInvalidSweepType = "Invalid sweep type";
constexpr const char* kMsgInvalidValue = "Invalid value";
constexpr const char* kMsgGlobalParamName = "Invalid global param name";
constexpr const char* kMsgSweepU = "Sweep model type - cannot sweep U model parameters";
constexpr const char* kMsgSweepLevel = "\"LEVEL\" parameter cannot be swept";
constexpr const char* kMsgNoSweep = "parameter cannot be swept";
constexpr const char* kMsgNotModelParam = "Not a valid parameter for model type";
constexpr const char* kMsgIorV = "Must be 'I' or 'V'";
constexpr const char* kMsgListWithLog = "Cannot use LIST with DEC or OCT sweeps";
constexpr const char* kMsgNoValues = "No values in list";
constexpr const char* kMsgTooMany = "Too many items in list";
constexpr const char* kMsgMonotonic = "Must be monotonically increasing or decreasing";
constexpr const char* kMsgStart = "Invalid start value";
constexpr const char* kMsgIncrement = "Invalid increment";
constexpr const char* kMsgStepSize = "Invalid step size";
constexpr const char* kMsgUndefinedParam = "Undefined parameter";
constexpr const char* kMsgWidthCard = "Invalid .WIDTH card";

// ---------------------------------------------------------------------------
// .OPTIONS

// A real value for an option: a number with scale suffix, or a braced
// expression evaluated now (the option takes its value at once, not the
// number some earlier conversion left behind). False after a report.
bool OptionRealValue(double* value) {
    if (TokenIsNotBraced()) {
        if (TokenToReal() != 0) return false;
        *value = gTok.realResult;
        return true;
    }
    ExpRecord* expr = gTokenExprEncoder(Token(), static_cast<int>(kExpNumeric) | static_cast<int>(kExpNeedDefined));
    if (!expr) {
        if (gTok.state != kStmtInside) return false; // the encoder reported and skipped
        ReportHelp(-135);
        ReadinErrorExpression();
        return false;
    }
    double v = EvalExp(expr, 0, nullptr, nullptr);
    ExpRelease(expr);
    if (!std::isfinite(v)) {
        ReportError(-135, kMsgBracedOption);
        return false;
    }
    *value = v;
    return true;
}

bool IsPositiveReal(const char* name) {
    for (const char* n : kPositiveReals)
        if (std::strcmp(n, name) == 0) return true;
    return false;
}

// Checks and stores a real option; false after a report (cell unchanged).
bool StoreReal(const OptionRow& row, double v) {
    if (IsPositiveReal(row.name) && !(v > 0)) {
        char text[96];
        std::snprintf(text, sizeof text, kMsgNotPositive, row.name);
        ReportError(1119, text);
        return false;
    }
    if (std::strcmp(row.name, "DIGDRVZ") == 0 && !(v > gOptions.digdrvf)) {
        ReportError(1120, kMsgDrvz);
        return false;
    }
    if (std::strcmp(row.name, "DIGMNTYSCALE") == 0 && !(v > 0 && v <= 1)) {
        ReportError(1121, kMsgMntyScale);
        return false;
    }
    if (std::strcmp(row.name, "DIGTYMXSCALE") == 0 && !(v >= 1)) {
        ReportError(1122, kMsgTymxScale);
        return false;
    }
    if (std::strcmp(row.name, "DIGWCSCALE") == 0 && !(v > 0 && v <= 1)) {
        ReportError(1123, kMsgWcScale);
        return false;
    }
    gOptions.*row.realCell = v;
    return true;
}

// One special word of the statement; false after a report.
// *handled tells whether the token was a special word.
bool SpecialWord(bool* handled) {
    *handled = true;
    if (TokenIs("PWL_PAIRS")) {
        if (!NextTokenInside()) {
            ReportMissing(1114, "value");
            return false;
        }
        if (TokenToInt() != 0) return false;
        gOptionSettings.pwlPairs = static_cast<int32_t>(gTok.intResult);
        return true;
    }
    if (TokenIs("DISTRIBUTION")) {
        if (!NextTokenInside()) {
            ReportMissing(1115, "distribution name");
            return false;
        }
        STEntry* entry = nullptr;
        AddDistribution(Token(), ST_MARK_REFERENCED, &entry);
        if (!entry) entry = gSymtab.symbols ? STFindEntry(gSymtab.symbols, Token(), 4) : nullptr;
        gOptionSettings.distribution = entry;
        return true;
    }
    if (TokenIs("EXPAND")) {
        gOptionSettings.expand = 1;
        return true;
    }
    if (TokenIs("LIBRARY")) {
        gOptionSettings.libraryListing = 1;
        return true;
    }
    if (TokenIs("REUSE")) {
        gOptions.noreuse = 0;
        return true;
    }
    if (TokenIs("ECHO")) {
        if (gTok.echoMode == kEchoHold) EchoSetMode(kEchoWrite);
        return true;
    }
    *handled = false;
    return true;
}

} // namespace

void OptionsReset() {
    for (const OptionRow& row : kDotOptions) {
        if (row.kind == kOptReal)
            gOptions.*row.realCell = row.defaultValue;
        else
            gOptions.*row.intCell = static_cast<int32_t>(row.defaultValue);
    }
    gOptionSettings = OptionSettings();
}

int OptionFind(const char* name) {
    for (int i = 0; i < kDotOptionCount; ++i)
        if (SameWord(name, kDotOptions[i].name)) return i;
    return -1;
}

void ReadOptions(int /*variant*/) {
    bool holdEcho = false;
    while (NextTokenInside()) {
        bool special = false;
        if (!SpecialWord(&special)) break;
        if (special) continue;
        int index = OptionFind(Token());
        if (index < 0) {
            ReportError(1116, kMsgUndefinedOption);
            break;
        }
        const OptionRow& row = kDotOptions[index];
        if (row.kind == kOptFlag) {
            if (row.intCell == &OptionCells::noecho && gTok.echoMode == kEchoWrite)
                holdEcho = true;
            else
                gOptions.*row.intCell = 1;
            continue;
        }
        if (row.kind == kOptInt) {
            if (!NextTokenInside()) {
                ReportMissing(1117, "value");
                break;
            }
            if (TokenToInt() != 0) break;
            gOptions.*row.intCell = static_cast<int32_t>(gTok.intResult);
            if (row.intCell == &OptionCells::width && gOptions.width != 80 && gOptions.width != 132) {
                gOptions.width = 80;
                ReportError(1118, kMsgWidth);
                break;
            }
            continue;
        }
        if (!NextTokenInside()) {
            ReportMissing(-134, "value");
            break;
        }
        double v = 0;
        if (!OptionRealValue(&v) || !StoreReal(row, v)) break;
    }
    // The statement's own line is written before a NOECHO takes effect; text
    // already held by an earlier NOECHO stays held.
    if (gTok.echoMode != kEchoHold) EchoFlush();
    if (holdEcho) EchoSetMode(kEchoHold);
    if (g_runOptions.s) gOptionSettings.libraryListing = 1;
}

void OptionSummary() {
    OutPageTitle("OPTION SUMMARY");
    for (const OptionRow& row : kDotOptions)
        if (row.kind == kOptFlag && gOptions.*row.intCell) ToOutFile("  %s", row.name);
    for (int cat = kOptCatDc; cat <= kOptCatDigital; ++cat) {
        ToOutFile("\n\n%s -\n\n", kCategoryNames[cat - 1]);
        int width = cat == kOptCatDigital ? 12 : 8;
        for (const OptionRow& row : kDotOptions) {
            if (row.category != cat) continue;
            if (row.kind == kOptInt)
                ToOutFile("%*s =%5d\n", width, row.name, static_cast<int>(gOptions.*row.intCell));
            else if (row.kind == kOptReal)
                ToOutFile("%*s = %-11s\n", width, row.name, NumToText(gOptions.*row.realCell, 2, 4));
        }
    }
}

// ---------------------------------------------------------------------------
// Sweeps and analyses

namespace {

// Reads one number of a statement into *value: false after a report
// ("Missing %s" with `missing` under help id `missingHelp` when none is left).
bool ReadNumber(double* value, const char* missing, int missingHelp) {
    if (!NextTokenInside()) {
        ReportMissing(missingHelp, missing);
        return false;
    }
    if (TokenToReal() != 0) return false;
    *value = gTok.realResult;
    return true;
}

bool IsSweepType(int* type) {
    if (TokenIs("LIN")) *type = kSweepLin;
    else if (TokenIs("OCT")) *type = kSweepOct;
    else if (TokenIs("DEC")) *type = kSweepDec;
    else return false;
    return true;
}

bool ValidGlobalParamName(const char* name) {
    if (!*name) return false;
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c) && c != '_' && c != '$') return false;
    }
    return true;
}

// The model-parameter variable of a sweep: the type name is in the token
// buffer, its letter given. False after a report.
bool ReadModelVariable(SweepRec* s, int letter) {
    if (letter == 'U') {
        ReportError(1086, kMsgSweepU);
        return false;
    }
    if (!NextTokenInside()) {
        ReportMissing(-1082, "parameter");
        return false;
    }
    STEntry* model = gSymtab.symbols
                         ? STAddEntry(gSymtab.symbols, Token(), ST_MARK_REFERENCED, letter, ST_FIND_OR_ADD)
                         : nullptr;
    if (!NextTokenInside()) {
        ReportMissing(-1082, "parameter");
        return false;
    }
    const char* param = Token();
    if (const char* proper = SweepParamAlias(static_cast<char>(letter), param)) param = proper;
    if (SameWord(param, "LEVEL")) {
        ReportError(21087, kMsgSweepLevel);
        return false;
    }
    int noSweep = 0;
    int index = gSweepModelSeam.paramIndex(letter, param, &noSweep);
    if (index >= 0 && noSweep) {
        ReportError(11087, kMsgNoSweep);
        return false;
    }
    if (index < 0) {
        ReportError(-101087, kMsgNotModelParam);
        return false;
    }
    s->varKind = letter;
    s->entry = model;
    s->name = StrPoolDup(param);
    s->modelParamIndex = index;
    return true;
}

// The variable of a sweep, its first token in the token buffer.
bool ReadSweepVariable(SweepRec* s) {
    if (TokenIs("TEMP")) {
        s->varKind = kSweepTemperature;
        s->tempCell = &gAnalyses.temperature;
        s->name = "TEMP";
        return true;
    }
    if (TokenIs("PARAM")) {
        if (!NextTokenInside()) {
            ReportMissing(-1082, "parameter");
            return false;
        }
        if (!ValidGlobalParamName(Token())) {
            ReportError(1085, kMsgGlobalParamName);
            return false;
        }
        // A new name is entered as a reference, so that a .PARAM further on
        // defines it (a definition here would make that .PARAM a second one).
        ParamRecord* rec = FindParam(Token());
        if (!rec) rec = AddParam(Token(), ST_MARK_REFERENCED, kParamRef);
        if (!rec) return false; // reported by the parameter module
        s->varKind = kSweepGlobalParam;
        s->name = StrPoolDup(Token());
        s->paramValue = rec->value;
        gAnalyses.paramSwept = 1;
        return true;
    }
    if (int letter = gSweepModelSeam.typeLetter(Token())) return ReadModelVariable(s, std::toupper(letter));
    // A source: the device letter follows the last '.' of a hierarchical name.
    const char* name = Token();
    const char* dot = std::strrchr(name, '.');
    int letter = std::toupper(static_cast<unsigned char>(dot ? dot[1] : name[0]));
    const DeviceReaderRow* row = DeviceReaderOf(letter);
    if (!row || !row->independentSource) {
        ReportError(0, kMsgIorV);
        return false;
    }
    s->varKind = kSweepSource;
    s->entry = gSymtab.symbols ? STAddEntry(gSymtab.symbols, name, ST_MARK_REFERENCED,
                                            std::tolower(letter), ST_FIND_OR_ADD)
                               : nullptr;
    s->name = StrPoolDup(name);
    return true;
}

// LIST values: the first token that is not a number ends the list and is
// given back to the statement.
bool ReadSweepList(SweepRec* s) {
    int n = 0;
    for (;;) {
        TokenBookmark mark;
        TokenMark(&mark);
        if (NextToken() != kStmtInside) {
            // The statement's end belongs to the caller, which must see it too.
            TokenRestore(&mark);
            break;
        }
        double v = 0;
        if (!TokenIsPlain() || !ParseNumber(Token(), &v)) {
            TokenRestore(&mark);
            break;
        }
        if (n == kSweepListMax) {
            ReportError(1092, kMsgTooMany);
            return false;
        }
        s->list[n++] = v;
    }
    if (n == 0) {
        ReportError(1091, kMsgNoValues);
        return false;
    }
    if (n > 1) {
        bool up = s->list[1] > s->list[0];
        for (int i = 1; i < n; ++i) {
            if (up ? !(s->list[i] > s->list[i - 1]) : !(s->list[i] < s->list[i - 1])) {
                ReportError(1093, kMsgMonotonic);
                return false;
            }
        }
    }
    s->type = kSweepList;
    s->start = s->list[0];
    s->end = s->list[n - 1];
    s->count = n;
    return true;
}

// One sweep, its first token in the token buffer. False after a report.
bool ReadSweep(SweepRec* s) {
    int type = kSweepLin;
    bool typed = IsSweepType(&type);
    if (typed && !NextTokenInside()) {
        ReportMissing(-1082, "parameter");
        return false;
    }
    if (!ReadSweepVariable(s)) return false;
    if (!NextTokenInside()) {
        ReportMissing(-1082, "parameter");
        return false;
    }
    if (TokenIs("LIST")) {
        if (type == kSweepOct || type == kSweepDec) {
            ReportError(1090, kMsgListWithLog);
            return false;
        }
        return ReadSweepList(s);
    }
    if (TokenToReal() != 0) return false;
    double start = gTok.realResult;
    double end = 0, third = 0;
    if (!ReadNumber(&end, "parameter", -1082) || !ReadNumber(&third, "parameter", -1082)) return false;
    s->start = start;
    s->end = end;
    s->type = type;
    if (type == kSweepOct || type == kSweepDec) {
        if (!(start > 0)) {
            ReportError(1094, kMsgStart);
            return false;
        }
        if (!(third >= 1) || third != std::floor(third) || third > 2147483647.0) {
            ReportError(1096, kMsgStepSize);
            return false;
        }
        s->step = std::exp(std::log(type == kSweepOct ? 2.0 : 10.0) / third);
        s->count = static_cast<long>(third);
        return true;
    }
    if (third == 0) {
        ReportError(1095, kMsgIncrement);
        return false;
    }
    // The increment points from start to end. The count is worked out from
    // its size; a falling sweep keeps it negated.
    double size = std::fabs(third);
    s->step = end < start ? -size : size;
    double f = std::fabs(end - start);
    long count = static_cast<long>(std::trunc((f + size) / size)) + 1;
    s->count = end < start ? -count : count;
    return true;
}

} // namespace

const char* SweepParamAlias(char letter, const char* name) { return ModelParamNewName(letter, name); }

void AnalysisRecordsReset() {
    gAnalyses = AnalysisRecords();
    gAnalyses.temperature = gOptions.tnom;
    gOptionSettings.distribution = nullptr; // its symbol went with the last circuit
}

void OnlyOnce(const char* command) {
    char text[64];
    std::snprintf(text, sizeof text, kMsgOnlyOnce, command);
    ReportError(1167, text);
}

void ReadAc(int /*variant*/) {
    AcRecord& ac = gAnalyses.ac;
    if (ac.set) {
        OnlyOnce("AC");
        return;
    }
    ac.set = 1;
    if (!NextTokenInside()) {
        ReportMissing(1080, "sweep type");
        return;
    }
    int type = 0;
    if (!IsSweepType(&type)) {
        ReportError(1081, kMsgInvalidSweepType);
        return;
    }
    ac.type = type;
    if (!NextTokenInside()) {
        ReportMissing(-1082, "parameter");
        return;
    }
    if (TokenToInt() != 0) return;
    long n = gTok.intResult;
    if (n <= 0) {
        ReportError(-852, kMsgInvalidValue);
        return;
    }
    double start = 0, end = 0;
    if (!ReadNumber(&start, "parameter", -1082)) return;
    if (!(start > 0)) {
        ReportError(-852, kMsgInvalidValue);
        return;
    }
    if (!ReadNumber(&end, "parameter", -1082)) return;
    if (!(end > 0) || end < start || (end == start && n != 1)) {
        ReportError(-852, kMsgInvalidValue);
        return;
    }
    ac.start = start;
    ac.end = end;
    if (type == kSweepLin) {
        ac.count = n;
        ac.step = n == 1 ? end - start : (end - start) / static_cast<double>(n - 1);
        return;
    }
    double ratio = std::exp(std::log(type == kSweepOct ? 2.0 : 10.0) / static_cast<double>(n));
    ac.step = ratio;
    ac.count = static_cast<long>(std::trunc(std::log(end / start) / std::log(ratio) + 0.999999));
}

void ReadDcOrStep(int stepFlag) {
    int& set = stepFlag ? gAnalyses.step.set : gAnalyses.dc.set;
    if (set) {
        OnlyOnce(stepFlag ? "STEP" : "DC");
        return;
    }
    set = 1;
    if (!NextTokenInside()) {
        ReportMissing(-1082, "parameter");
        return;
    }
    if (stepFlag) {
        SweepRec sweep;
        if (ReadSweep(&sweep)) gAnalyses.step.sweep = sweep;
        return;
    }
    DcRecord& dc = gAnalyses.dc;
    SweepRec first;
    if (!ReadSweep(&first)) return;
    dc.sweep[0] = first;
    dc.sweeps = 1;
    if (!NextTokenInside()) return;
    SweepRec second;
    if (!ReadSweep(&second)) return;
    dc.sweep[1] = second;
    dc.sweeps = 2;
}

void ReadTran(int variantFlag) {
    TranRecord& tran = gAnalyses.tran;
    if (tran.set) {
        OnlyOnce("TRAN");
        return;
    }
    tran.set = 1;
    tran.opVariant = variantFlag ? 1 : 0;
    double* values[4] = {&tran.printStep, &tran.finalTime, &tran.noPrint, &tran.stepCeiling};
    for (int i = 0;; ++i) {
        if (!NextTokenInside()) {
            if (i < 2) ReportMissing(1125, "value");
            return;
        }
        if (TokenIs("UIC") || TokenIs("SKIPBP")) {
            if (i < 2) {
                ReportMissing(1125, "value");
                return;
            }
            tran.skipBias = 1;
            return;
        }
        double v = 0;
        if (i >= 4 || (i >= 2 && (!TokenIsPlain() || !ParseNumber(Token(), &v)))) {
            ReportError(1127, kMsgUndefinedParam);
            return;
        }
        if (TokenToReal() != 0) return;
        v = gTok.realResult;
        bool ok = i == 0 ? v > 0 : i == 1 ? v >= tran.printStep : v >= 0;
        if (!ok) {
            ReportError(-852, kMsgInvalidValue);
            return;
        }
        *values[i] = v;
    }
}

void ReadTemp(int /*variant*/) {
    TempList& temp = gAnalyses.temp;
    if (temp.set) {
        OnlyOnce("TEMP");
        return;
    }
    temp.set = 1;
    while (NextTokenInside()) {
        if (TokenToReal() != 0) return;
        if (temp.count == kTempListMax) {
            ReportError(1124, kMsgTooMany);
            return;
        }
        temp.value[temp.count++] = static_cast<float>(gTok.realResult);
    }
    if (temp.count == 0) ReportMissing(1124, "temperature");
}

void ReadWidth(int /*variant*/) {
    while (NextTokenInside()) {
        bool in = TokenIs("IN");
        bool out = TokenIs("OUT");
        if ((in || out) && !NextTokenInside()) {
            ReportError(1128, kMsgWidthCard);
            return;
        }
        if (TokenIsInt() != 0) {
            ReportError(1128, kMsgWidthCard);
            return;
        }
        long v = gTok.intResult;
        if (in) {
            if (v < 8 || v > 133) {
                ReportError(1128, kMsgWidthCard);
                return;
            }
            gOptionSettings.inputWidth = static_cast<int32_t>(v);
        } else {
            if (v != 80 && v != 132) {
                ReportError(1128, kMsgWidthCard);
                return;
            }
            gOptions.width = static_cast<int32_t>(v);
        }
    }
}
