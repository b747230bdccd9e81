// Circuit file reading loop (module READIN).
//
// Owns the statement loop of a circuit: after the title every statement is
// either a dot command (handed to the dispatch of dotcard.cpp) or a device
// line, handed by its first letter to the reader of that device kind through
// kDeviceReaders. Include files are read in place, one input file open at a
// time, up to six levels deep; ".END" ends the circuit and marks where the
// next circuit of the same file begins.

#include "simulator/SP1/readin.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "simulator/SP/main.h"
#include "simulator/SP/miscroot.h"
#include "simulator/SP/msgitem.h"
#include "simulator/SP1/dotcard.h"
#include "simulator/SPLIB/stmisc.h"
#include "simulator/SPLIB/spreadin.h"
#include "simulator/SPLIB/spreadiv.h"
#include "simulator/SPLIB/symtab.h"
#include "simulator/SPLIB/token.h"
#include "simulator/utl/utlpath.h"

ReadinState gReadin;

namespace {

// Device readers that come with the device modules: until each exists its
// letter is routed to the stand-in below.
void DeviceNotYetRead(char /*letter*/) { StatementNotYetRead(); }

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

// Device letters in alphabetical order. A null reader reports "Invalid
// device". Rows still pointing at DeviceNotYetRead get their module's reader
// as it is written.
const DeviceReaderRow kDeviceReaders[26] = {
    {'A', nullptr},          // not a device letter
    {'B', ReadDeviceB},      // GaAs field-effect transistor
    {'C', ReadDeviceC},      // capacitor
    {'D', ReadDeviceD},      // diode
    {'E', DeviceNotYetRead}, // voltage-controlled voltage source
    {'F', DeviceNotYetRead}, // current-controlled current source
    {'G', DeviceNotYetRead}, // voltage-controlled current source
    {'H', DeviceNotYetRead}, // current-controlled voltage source
    {'I', ReadISource},      // independent current source
    {'J', ReadDeviceJ},      // junction field-effect transistor
    {'K', ReadDeviceK},      // coupling
    {'L', ReadDeviceL},      // inductor
    {'M', ReadDeviceM},      // MOS field-effect transistor
    {'N', DeviceNotYetRead}, // digital input interface (needs the device records)
    {'O', DeviceNotYetRead}, // digital output interface (needs the device records)
    {'P', nullptr},          // not a device letter
    {'Q', ReadDeviceQ},      // bipolar transistor
    {'R', ReadDeviceR},      // resistor
    {'S', ReadDeviceS},      // voltage-controlled switch
    {'T', DeviceNotYetRead}, // transmission line
    {'U', DeviceNotYetRead}, // digital device
    {'V', ReadVSource},      // independent voltage source
    {'W', ReadDeviceW},      // current-controlled switch
    {'X', DeviceNotYetRead}, // subcircuit call
    {'Y', nullptr},          // not a device letter
    {'Z', ReadDeviceZ},      // insulated-gate bipolar transistor
};

bool ReadinActive() { return gReadin.reading != 0; }

void SkipStatement() {
    // Only the tokens of the statement in progress: once it has ended the
    // next call would start the following statement.
    while (gTok.state == kStmtInside || gTok.state == kStmtRepeat) {
        if (NextToken() != kStmtInside) break;
    }
}

void StatementNotYetRead() { SkipStatement(); }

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
    if (first[0] == '.')
        DotCommand();
    else
        ReadDevice();
    if (!gReadin.endSeen) StatementEnd();
}

void ReadDevice() {
    const char* first = gTok.token ? gTok.token : "";
    int c = std::toupper(static_cast<unsigned char>(first[0]));
    DeviceReaderFn reader = nullptr;
    if (c >= 'A' && c <= 'Z') reader = kDeviceReaders[c - 'A'].reader;
    if (!reader) {
        SendMessageHelpID(__FILE__, __LINE__, 358);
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
        long at = in ? std::ftell(in) : -1;
        if (at >= 0) g_job->nextCircuitOffset = at;
    }
}

void DotInclude() {
    EchoFlush();
    if (gReadin.includeDepth > kIncludeDepthLimit) {
        SendMessageHelpID(__FILE__, __LINE__, 264);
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
    FILE* inc = SimFileOpen(path, "rb");
    if (!inc) {
        SendMessageHelpID(__FILE__, __LINE__, -355);
        ReadinError("Unable to open file");
        return;
    }

    RunFileSlot& cur = CurrentInput();
    const std::string savedPath = cur.path;
    const long savedOffset = cur.file ? std::ftell(cur.file) : 0;
    const int savedEndOfInput = gTok.endOfInput;
    const int savedLineCount = gTok.lineCount;
    gTok.endOfInput = 0;

    // Only one input file is open at a time.
    if (cur.file) SimFileClose(cur.file);
    cur.file = inc;
    cur.path = path;
    // A run file (the circuit file including itself) comes back as the
    // shared stream, positioned for the including file (saved above).
    std::fseek(inc, 0, SEEK_SET);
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
    if (!cur.file || std::fseek(cur.file, savedOffset, SEEK_SET) != 0) {
        // The including file vanished while the include file was read: its
        // remaining statements are lost, so reading ends here.
        gTok.state = kStmtEndOfInput;
        g_runFlags.stop = 1;
        SendMessageHelpID(__FILE__, __LINE__, -355);
        ReadinError("Unable to open file");
        return;
    }
    gTok.state = kStmtNewLine;
}
