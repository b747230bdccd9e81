// Circuit file reading loop.
//
// Owns the statement loop of a circuit: after the title every statement is
// either a dot command (handed to the dispatch of reader/dot_commands.cpp) or a device
// line, handed by its first letter to the reader of that device kind through
// kDeviceReaders. Include files are read in place, one input file open at a
// time, up to six levels deep; ".END" ends the circuit and marks where the
// next circuit of the same file begins.

#include "simulator/reader/reading_loop.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "simulator/program/run_files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/dot_commands.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/output/title_block.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/transmission_line_lines.h"
#include "simulator/reader/tokens.h"
#include "simulator/util/file_path.h"
#include "simulator/reader/statement_reading.h"

ReadinState gReadin;

namespace {

// Clears the reading flag however ReadCircuit is left (an abort unwinds
// through it).
struct ReadingScope {
    ReadingScope() { gReadin.reading = 1; }
    ~ReadingScope() { gReadin.reading = 0; }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;
};

bool KeepReading() {
    return !g_runFlags.stop && gTok.state != kStmtEndOfInput && !gReadin.endSeen;
}

// Current input file: the circuit file's slot of the run record, which an
// include file takes over while it is read.
RunFileSlot& CurrentInput() { return g_job->files[kJobCircuitFile]; }

} // namespace

// Device letters in alphabetical order (reading_loop.h says what each
// column holds). A, P and Y are no device letters.
constexpr DeviceReaderRow kDeviceReaders[26] = {
    {.letter = 'A'},
    {.letter = 'B',  // GaAs field-effect transistor
     .reader = ReadDeviceB, .bodyNodes = 3, .bodyCopy = BodyCopy::kRest, .outputTerminals = "DGS",
     .schematicOrder = 1, .schematicFormat = "I%c(%s)", .schematicLetters = "DGS"},
    {.letter = 'C',  // capacitor
     .reader = ReadDeviceC, .bodyNodes = 2, .bodyCopy = BodyCopy::kRest,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .schematicOrder = 13, .schematicFormat = "I(%s)"},
    {.letter = 'D',  // diode
     .reader = ReadDeviceD, .bodyNodes = 2, .bodyCopy = BodyCopy::kRest,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .schematicOrder = 14, .schematicFormat = "I(%s)"},
    {.letter = 'E',  // voltage-controlled voltage source
     .reader = ReadDeviceE, .bodyNodes = 2, .bodyCopy = BodyCopy::kVoltageControl,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .expressionCurrent = 1, .schematicOrder = 9,
     .schematicFormat = "I(%s)"},
    {.letter = 'F',  // current-controlled current source
     .reader = ReadDeviceF, .bodyNodes = 2, .bodyCopy = BodyCopy::kCurrentControl,
     .outputForms = kOutputTwoTerminal, .schematicOrder = 10, .schematicFormat = "I(%s)"},
    {.letter = 'G',  // voltage-controlled current source
     .reader = ReadDeviceG, .bodyNodes = 2, .bodyCopy = BodyCopy::kVoltageControl,
     .outputForms = kOutputTwoTerminal, .schematicOrder = 11, .schematicFormat = "I(%s)"},
    {.letter = 'H',  // current-controlled voltage source
     .reader = ReadDeviceH, .bodyNodes = 2, .bodyCopy = BodyCopy::kCurrentControl,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .expressionCurrent = 1, .schematicOrder = 12,
     .schematicFormat = "I(%s)"},
    {.letter = 'I',  // independent current source
     .reader = ReadISource, .bodyNodes = 2, .bodyCopy = BodyCopy::kRest,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .independentSource = 1, .schematicOrder = 15,
     .schematicFormat = "I(%s)"},
    {.letter = 'J',  // junction field-effect transistor
     .reader = ReadDeviceJ, .bodyNodes = 3, .bodyCopy = BodyCopy::kRest, .outputTerminals = "DGS",
     .schematicOrder = 2, .schematicFormat = "I%c(%s)", .schematicLetters = "DGS"},
    {.letter = 'K',  // coupling
     .reader = ReadDeviceK, .bodyNodes = 0, .bodyCopy = BodyCopy::kRest, .outputForms = kOutputCore,
     .schematicOrder = 3, .schematicFormat = "%c(%s)", .schematicLetters = "BH"},
    {.letter = 'L',  // inductor
     .reader = ReadDeviceL, .bodyNodes = 2, .bodyCopy = BodyCopy::kRest,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .expressionCurrent = 1,
     .couplingKind = kCouplingInductors, .schematicOrder = 16, .schematicFormat = "I(%s)"},
    {.letter = 'M',  // MOS field-effect transistor
     .reader = ReadDeviceM, .bodyNodes = 4, .bodyCopy = BodyCopy::kRest, .outputTerminals = "DGSB",
     .schematicOrder = 4, .schematicFormat = "I%c(%s)", .schematicLetters = "DGSB"},
    {.letter = 'N',  // digital input interface
     .reader = ReadDeviceN, .bodyNodes = 3, .bodyCopy = BodyCopy::kDigitalNet, .outputTerminals = "DLH",
     .schematicOrder = 5, .schematicFormat = "I%c(%s)", .schematicLetters = "DLH"},
    {.letter = 'O',  // digital output interface
     .reader = ReadDeviceO, .bodyNodes = 2, .bodyCopy = BodyCopy::kDigitalNet,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .schematicOrder = 6, .schematicFormat = "%c(%s)",
     .schematicLetters = "IB"},
    {.letter = 'P'},
    {.letter = 'Q',  // bipolar transistor
     .reader = ReadDeviceQ, .bodyNodes = 3, .bodyCopy = BodyCopy::kSubstrateNode, .outputTerminals = "CBES",
     .schematicOrder = 7, .schematicFormat = "I%c(%s)", .schematicLetters = "CBES"},
    {.letter = 'R',  // resistor
     .reader = ReadDeviceR, .bodyNodes = 2, .bodyCopy = BodyCopy::kRest,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .schematicOrder = 17, .schematicFormat = "I(%s)"},
    {.letter = 'S',  // voltage-controlled switch
     .reader = ReadDeviceS, .bodyNodes = 4, .bodyCopy = BodyCopy::kRest,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .schematicOrder = 18, .schematicFormat = "I(%s)"},
    {.letter = 'T',  // transmission line
     .reader = ReadDeviceT, .bodyNodes = 4, .bodyCopy = BodyCopy::kRest, .outputForms = kOutputAcCurrent | kOutputPorts,
     .couplingKind = kCouplingLines, .schematicOrder = 8, .schematicFormat = "I%c(%s)", .schematicLetters = "AB"},
    {.letter = 'U',  // digital device
     .reader = ReadDeviceU, .bodyCopy = BodyCopy::kDigitalDevice},
    {.letter = 'V',  // independent voltage source
     .reader = ReadVSource, .bodyNodes = 2, .bodyCopy = BodyCopy::kRest,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .independentSource = 1, .expressionCurrent = 1,
     .schematicOrder = 19, .schematicFormat = "I(%s)"},
    {.letter = 'W',  // current-controlled switch
     .reader = ReadDeviceW, .bodyNodes = 2, .bodyCopy = BodyCopy::kRest,
     .outputForms = kOutputTwoTerminal | kOutputAcCurrent, .schematicOrder = 20, .schematicFormat = "I(%s)"},
    {.letter = 'X',  // subcircuit call
     .reader = ReadDeviceX, .bodyCopy = BodyCopy::kSubcircuitCall},
    {.letter = 'Y'},
    {.letter = 'Z',  // insulated-gate bipolar transistor
     .reader = ReadDeviceZ, .bodyNodes = 3, .bodyCopy = BodyCopy::kRest, .outputTerminals = "CGE"},
};

namespace {
constexpr bool RowsInLetterOrder() {
    for (int i = 0; i < 26; ++i)
        if (kDeviceReaders[i].letter != 'A' + i) return false;
    return true;
}
static_assert(RowsInLetterOrder(), "one row per letter, in letter order");
} // namespace

const DeviceReaderRow* DeviceReaderOf(int letter) {
    const int c = std::toupper(static_cast<unsigned char>(letter));
    return c >= 'A' && c <= 'Z' ? &kDeviceReaders[c - 'A'] : nullptr;
}

bool ReadinActive() { return gReadin.reading != 0; }

void SkipStatement() {
    // Only the tokens of the statement in progress: once it has ended the
    // next call would start the following statement.
    while (StatementOpen()) {
        if (NextToken() != kStmtInside) break;
    }
}

void ReadCircuit() {
    gReadin.endSeen = 0;
    SetStatusText(0, "Reading and checking circuit", 0);
    ReadingScope scope;
    while (KeepReading()) ReadStatement();
}

void ReadStatement() {
    PollUserAbort(0);
    gReadin.statementName.clear();
    while (gTok.state == kStmtEnded || gTok.state == kStmtNewLine) NextToken();
    if (gTok.state == kStmtEndOfInput) return;
    const char* first = gTok.token ? gTok.token : "";
    gReadin.statementName = gSymtab.prefix;
    gReadin.statementName += first;
    // The message items of this statement concern its own device (a definition
    // on the line names it again); a dot command concerns none until it
    // defines one. Without this an error before the line's definition would
    // carry the name of the previous statement's device.
    MsgItemSetSymbol(__FILE__, __LINE__, first[0] == '.' ? nullptr : gReadin.statementName.c_str());
    if (first[0] == '.')
        DotCommand();
    else
        ReadDevice();
    if (!gReadin.endSeen) StatementEnd();
}

void ReadDevice() {
    const char* first = gTok.token ? gTok.token : "";
    int c = std::toupper(static_cast<unsigned char>(first[0]));
    const DeviceReaderRow* row = DeviceReaderOf(c);
    const DeviceReaderFn reader = row ? row->reader : nullptr;
    if (!reader) {
        ReportHelp(358);
        ReadinError("Invalid device");
        return;
    }
    reader(static_cast<char>(c));
}

void DotEnd() {
    gReadin.endSeen = 1;
    // Only the circuit file's own ".END" marks where its next circuit starts;
    // one inside an include file ends that file only (ReadIncludeFile), and
    // its offset means nothing in the circuit file.
    if (gReadin.includeDepth == 0) {
        FILE* in = CurrentInput().file;
        long at = in ? TokenTell(in) : -1;
        if (at >= 0) g_job->nextCircuitOffset = at;
    }
}

void DotInclude() {
    EchoFlush();
    if (gReadin.includeDepth > kIncludeDepthLimit) {
        ReportHelp(264);
        ReadinError("Nesting level exceeded");
        return;
    }
    UtlPath path;
    if (!ReadFileName(&path)) return;
    ReadIncludeFile(path.GetText(), gTok.echoMode == kEchoWrite);
}

void ReadIncludeFile(const char* path, int listFlag) {
    // The include file is opened before the current file is closed, so that
    // a file that cannot be opened is reported while the including statement
    // can still be read to its end: nothing has changed then.
    FILE* inc = SimFileOpenInput(path);
    if (!inc) {
        ReportHelp(-355);
        ReadinError("Unable to open file");
        return;
    }

    RunFileSlot& cur = CurrentInput();
    const std::string savedPath = cur.path;
    const long savedOffset = cur.file ? TokenTell(cur.file) : 0;
    const int savedEndOfInput = gTok.endOfInput;
    const int savedLineCount = gTok.lineCount;
    gTok.endOfInput = 0;

    // Only one input file is open at a time.
    if (cur.file) SimFileClose(cur.file);
    cur.file = inc;
    cur.path = path;
    // A run file (the circuit file including itself) comes back as the
    // shared stream, positioned for the including file (saved above).
    TokenSeek(inc, 0);
    ++gReadin.includeDepth;
    gTok.state = kStmtEnded;
    gTok.inputKind = kInputInclude;
    gTok.lineCount = 0;
    EchoFlush();
    if (listFlag) ToOutFile("\n**** INCLUDING %s ****\n", PathArgForCommand(path, 1));

    while (KeepReading()) {
        ReadStatement();
        StatementEnd();
    }

    SimFileClose(cur.file);
    cur.file = nullptr;
    EchoFlush();
    gReadin.endSeen = 0;
    --gReadin.includeDepth;
    gTok.inputKind = gReadin.includeDepth == 0 ? kInputCircuit : kInputInclude;
    if (listFlag) ToOutFile("\n**** RESUMING %s ****\n", PathArgForCommand(savedPath.c_str(), 1));

    // Back to the including file, at the line after the ".INCLUDE" statement.
    cur.path = savedPath;
    cur.file = SimFileOpen(savedPath.c_str(), "rb");
    gTok.endOfInput = savedEndOfInput;
    gTok.lineCount = savedLineCount;
    if (!cur.file || TokenSeek(cur.file, savedOffset) != 0) {
        // The including file vanished while the include file was read: its
        // remaining statements are lost, so reading ends here.
        gTok.state = kStmtEndOfInput;
        g_runFlags.stop = 1;
        ReportHelp(-355);
        ReadinError("Unable to open file");
        return;
    }
    gTok.state = kStmtNewLine;
}

// --- digital interface devices N and O ---------------------------------------

namespace {

struct InterfaceHelp {
    int missingModel;
    int unknownParameter;
    int missingSigname;
    int missingIs;
    int secondDgtlnet;
};
constexpr InterfaceHelp kInputHelp{1206, 1213, 1207, 1209, 1211};
constexpr InterfaceHelp kOutputHelp{1215, 1220, 1216, 0, 1218};
constexpr int kHelpMissingIoModel = 788;

// SIGNAME or IS value: a barred expression, or text (quotes removed).
bool ReadInterfaceValue(int helpMissing, char** text, ExpRecord** expr) {
    if (gTok.state != kStmtInside && gTok.state != kStmtRepeat) {
        ReportHelp(helpMissing);
        ReadinErrorMissing("value");
        return false;
    }
    char* t = nullptr;
    ExpRecord* e = nullptr;
    if (ReadTextOrExpr(&t, &e) != 0) {
        ReportHelp(helpMissing);
        ReadinErrorMissing("value");
        return false;
    }
    if (!t) return false;  // the expression failed and was reported
    *text = t;
    *expr = e;
    return true;
}

// DGTLNET: the digital net and the interface model.
bool ReadDigitalNet(DeviceRec* device, DigitalInterfaceFields* f, int isOutput) {
    // The digital record ("(DtoA)" for N, "(AtoD)" for O) reads the net
    // that follows and points back at this device.
    STEntry* entry = STFindNameClass(gSymtab.symbols, device->name, isOutput ? 'o' : 'n');
    DigDevice* net = DigNetRecordRead(device, entry, isOutput);
    if (!net) return false;
    f->digitalNet = net;
    f->digitalNetName = StrPoolDup(STNodeEntry(gSymtab.digital, DigNodeNumbers(net)[0])->name);
    if (!NextInStatement()) {
        ReportHelp(kHelpMissingIoModel);
        ReadinErrorMissing("IO model");
        return false;
    }
    PrefixToken();  // model references carry the instance path
    f->ioModel = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, 'U', ST_FIND_OR_ADD);
    return true;
}

void ReadDigitalInterface(int letter, int nodeCount, const InterfaceHelp& help) {
    const bool isInput = letter == 'n';
    const char* written = gTok.token ? gTok.token : "";
    PrefixToken();
    STEntry* e = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_DEFINED, letter, ST_FIND_OR_ADD);
    if (!e) return;
    if (g_runRecords.summary) ++g_runRecords.summary->deviceCount[letter - 'a'];
    // The default signal name: the device name as written without its letter.
    char* defaultSignal = StrPoolDup(written[0] ? written + 1 : "");
    const std::size_t length = isInput ? sizeof(DigitalInputRec) : sizeof(DigitalOutputRec);
    auto* rec = static_cast<DeviceRec*>(DevAlloc(letter, length));
    if (!rec) return;
    rec->name = e->name;
    e->value = rec;
    DigitalInterfaceFields* f = isInput ? &reinterpret_cast<DigitalInputRec*>(rec)->f
                                        : &reinterpret_cast<DigitalOutputRec*>(rec)->f;
    f->initialState = StrPoolDup("");

    long numbers[4] = {};
    const int failed = ReadNodeList(nodeCount, numbers);
    auto* nodes = reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(rec) + sizeof(DeviceRec));
    for (int i = 0; i < nodeCount; ++i) nodes[i] = static_cast<std::int32_t>(numbers[i]);
    if (failed) return;

    if (!NextInStatement()) {
        ReportHelp(help.missingModel);
        ReadinErrorMissing("model");
        return;
    }
    PrefixToken();  // inside an expansion the model of the body is found first
    rec->model = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, letter - 'a' + 'A',
                            ST_FIND_OR_ADD);
    f->signalName = defaultSignal;

    bool digitalNetSeen = false;
    while (NextInStatement()) {
        if (TokenIs("SIGNAME")) {
            if (!ReadInterfaceValue(help.missingSigname, &f->signalName, &f->signalExpr)) return;
        } else if (isInput && TokenIs("IS")) {
            if (!ReadInterfaceValue(help.missingIs, &f->initialState, &f->initialExpr)) return;
        } else if (TokenIs("DGTLNET") && !digitalNetSeen) {
            digitalNetSeen = true;
            if (!ReadDigitalNet(rec, f, isInput ? 0 : 1)) return;
        } else {
            SendMessageHelpID(__FILE__, __LINE__,
                              TokenIs("DGTLNET") ? help.secondDgtlnet : help.unknownParameter);
            ReadinError("Unknown parameter");
            return;
        }
    }
}

void ReleaseInterfaceExprs(DigitalInterfaceFields* f) {
    f->signalExpr = ExpRelease(f->signalExpr);
    f->initialExpr = ExpRelease(f->initialExpr);
}

} // namespace

void ReadDeviceN(char /*letter*/) { ReadDigitalInterface('n', 3, kInputHelp); }
void ReadDeviceO(char /*letter*/) { ReadDigitalInterface('o', 2, kOutputHelp); }

void DigitalInterfaceExprsFree() {
    for (void** h = DevListHead('n'); h && *h; h = static_cast<void**>(*h))
        ReleaseInterfaceExprs(&static_cast<DigitalInputRec*>(*h)->f);
    for (void** h = DevListHead('o'); h && *h; h = static_cast<void**>(*h))
        ReleaseInterfaceExprs(&static_cast<DigitalOutputRec*>(*h)->f);
}
