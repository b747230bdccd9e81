// Circuit reading start, circuit checks and number text.
//
// BeginCircuit frames the reading of one circuit of a circuit file: it resets
// the per-circuit state, positions the file at the circuit, creates the
// symbol tables, reads the title and the statements. CheckCircuit then runs,
// in a fixed order, the steps that turn the circuit as read into a database
// ready for the analyses, stopping at the first step after which errors are
// present. NumToText / EngToText write numbers for the listing into a ring of
// result buffers.

#include "simulator/circuit/read_and_check.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "simulator/program/run_record.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/temperature.h"
#include "simulator/reader/aliases.h"
#include "simulator/output/circuit_listing.h"
#include "simulator/output/digital_node_table.h"
#include "simulator/circuit/external_ports.h"
#include "simulator/output/output_points.h"
#include "simulator/reader/dot_commands.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/digital/stimulus_files.h"
#include "simulator/circuit/topology.h"
#include "simulator/output/vector_files.h"
#include "simulator/reader/libraries.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/digital/read_in.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/reader/digital_interfaces.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/util/engineering_format.h"
#include "simulator/reader/kavro_devices.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/reader/source_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"

namespace {

// A circuit file that ends before its title line does.
constexpr char kNoCircuitInFile[] = "There is no circuit in this file";

// Per-circuit state of this module.
struct Sp1State {
    int noFurtherCircuit = 0; // the circuit file holds no further circuit
    double readSeconds = 0;   // reading and checking time of the last circuit
};
Sp1State gSp1;

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------
// The steps of reading and checking that other modules own, in the order of
// their call sites.

// The model tracking tables and the output requests' counts.
void ResetReaderLists() {
    ModelReaderReset();
    OutputRequestsBeginCircuit();
}
// The digital reading check.
int DigitalReadingCheck() {
    // The digital checks' records of the previous circuit are let go before
    // this one is read (an interface file still open is the run's to close).
    DioForget();
    DigchkReset();
    DigIfaceReset();
    // The job's digital run status starts afresh with each circuit.
    return DigRunStatusReset();
}
// The schematic's output names of an aliased circuit.
void AliasOutputNamesOfTheRun() {
    if (g_job && g_job->aliasWritten) AliasOutputNames();
}
// NOECHO as it stands after reading, and .WIDTH IN 133 for later reading.
void KeepReadingSettings() {
    gOptionSettings.noechoAfterReading = gOptions.noecho;
}
void WidenInputForLaterReading() { gOptionSettings.inputWidth = 133; }
// The digital set-up chain.
int DigitalChecks() {
    ParamsResolve();
    FstimSubstTexts();
    KavroTvCheck();
    // The FSTIM stimulus files: headers read, pins bound; a failure ends the checks.
    if (FileStimSetupAll()) return 1;
    VectorFilesResolve();                       // .VECTOR nodes: bound, recorded
    SubstAllModels();
    DigIfaceRun();
    KavroTvZovad();
    return 0;
}
// The fix-ups up to the sweeps.
void FixUpsBeforeSweep() {
    FixAkoModels();
    FixDevices();
    DigResolveIoModels();
    FixDotDC(0);
    FixDotDC(1);
}
// The fix-ups after the sweeps: output requests to the distributions.
void FixUpsAfterSweep() {
    FixZovadNodes();
    FixDotPrintPlotZovad();
    FixDotNoiseTF();
    FixFH();
    FixKW();
    FixDotDistributions();
}
// Digital binding, source stimuli, ports.
int StimuliAndPorts() {
    // Outputs bound to their drive records, STIM stimuli read, the dummy
    // DINPUT model; a failed .STIMULUS reference (reported) ends the checks.
    if (DigBindModels()) return 1;
    ResolveSourceStimuli();
    ExternalResolve();
    return 0;
}
// Option NODE: the element node tables.
int NodeTablesListing() {
    if (!gOptions.node) return 0;
    if (ElementNodeTable()) return 1;
    return DigNodeTable();
}
// The expressions' values.
void SubstituteExpressions() {
    SubstAllModels();
    SubstDevices();
    SubstIcLists(gIcLists.ic);
    SubstIcLists(gIcLists.nodeset);
}
// The model checks, and the digital drive records of the checked models.
void ModelChecks() {
    CheckAllModels(1);
    DigDriveRecordsRefresh();
}
// The models' nominal copies for the tolerances; true when no model has a
// tolerance (Monte Carlo and worst case are then switched off).
bool NoTolerances() {
    CopyModelsForTolerances();
    if (ModelTolerancesOnDevices()) return false;
    SendMessageHelpID(__FILE__, __LINE__, -470);
    SimError(0x008, "No models had tolerances.  .MC or .WCASE ignored");
    return true;
}
// NOECHO back as it stood after reading; the element and option summaries.
void Summaries() {
    gOptions.noecho = gOptionSettings.noechoAfterReading; // NOECHO back
    if (gOptions.list) ElementSummary();
    if (gOptions.opts) OptionSummary();
}
// The waveform data file, when analog values are asked for.
void OpenWaveformDataFile() {
    if (g_runFlags.errorSeen || g_runFlags.stop || PrbioDataFile() != nullptr) return;
    bool analog = gOut.zovadAll != 0;
    for (const OutputItem* i = gOut.zovad; i && !analog; i = i->link) analog = i->kind != kItemDigital;
    if (analog) PrbioOpenDataFile();
}
// The variables of the .DC and .STEP sweeps as the conflict checks see them.
SweepVarRef SweepVarOf(int set, const SweepRec& s) {
    SweepVarRef v{set && s.type != 0 ? 1 : 0, kSweepVarNone, s.name};
    if (s.varKind == kSweepSource) v.kind = kSweepVarDevice;
    else if (s.varKind == kSweepTemperature) v.kind = kSweepVarTemp;
    else if (s.varKind == kSweepGlobalParam) v.kind = kSweepVarParam;
    else {
        v.kind = kSweepVarModel;
        v.name = s.entry ? STEntryName(s.entry) : nullptr;
    }
    return v;
}
int GatherSweepVars(SweepVarRef* vars, int* tempValues, int* stepActive) {
    *tempValues = gAnalyses.temp.count;
    *stepActive = gAnalyses.step.set && gAnalyses.step.sweep.type != 0;
    vars[0] = SweepVarOf(gAnalyses.dc.set, gAnalyses.dc.sweep[0]);
    vars[1] = SweepVarOf(gAnalyses.dc.set, gAnalyses.dc.sweep[1]);
    vars[2] = SweepVarOf(gAnalyses.step.set, gAnalyses.step.sweep);
    return 3;
}

// ---------------------------------------------------------------------------

bool ErrorsPresent() { return g_runFlags.errorSeen || g_runFlags.stop; }

// A user's stop request between steps counts as an error state.
bool StopBetweenSteps() {
    if (PollUserAbort(0) == kRunTerminate) g_runFlags.stop = 1;
    return ErrorsPresent();
}

void SendPendingItems() {
    if (!MsgItemPending()) return;
    AliasOutputNamesOfTheRun();
    MsgItemsSend();
}

// The run's temporary statement file, reopened for writing and reading.
int ReopenStatementFile(const char* mode, unsigned flags, const char* message, int helpId) {
    RunFileSlot& slot = g_job->files[kJobScratchR];
    if (slot.path.empty()) return 0; // not set up for this run
    if (slot.file) {
        SimFileClose(slot.file);
        slot.file = nullptr;
    }
    slot.file = SimFileOpen(slot.path.c_str(), mode);
    if (!slot.file) {
        SendMessageHelpID(__FILE__, __LINE__, helpId);
        SimError(flags, message, slot.path.c_str());
        return 1;
    }
    std::rewind(slot.file);
    return 0;
}

// The run option "a": its first character replaces the last digit written.
char LastDigitMask() {
    return g_runOptions.hasA && !g_runOptions.a.empty() ? g_runOptions.a[0] : '\0';
}

bool DevicesBesidesUX() {
    for (int c = 'a'; c <= 'z'; ++c) {
        if (c == 'u' || c == 'x') continue;
        void** head = DevListHead(c);
        if (head && *head) return true;
        if (g_runRecords.summary && g_runRecords.summary->deviceCount[c - 'a'] > 0) return true;
    }
    return false;
}

long AnalogNodeCount() { return gSymtab.analog ? gSymtab.analog->count : 0; }
long DigitalNodeCount() { return gSymtab.digital ? gSymtab.digital->count : 0; }

} // namespace

bool NoFurtherCircuit() { return gSp1.noFurtherCircuit != 0; }
double CircuitReadSeconds() { return gSp1.readSeconds; }

int BeginCircuit(double* startTime, int* mcFlag) {
    double start = NowSeconds();
    if (startTime) *startTime = start;
    if (mcFlag) *mcFlag = 0;
    if (!g_job) return 1; // no run: nothing to read

    // Per-circuit state. The lists of the database were emptied by the
    // previous circuit's CircuitFree; the flags and the reader start afresh.
    RunFlagsClear();
    gReadin = ReadinState();
    gDotCard = DotCardState();
    AnalysisRecordsReset();
    gSp1.noFurtherCircuit = 0;
    gTok.inputKind = kInputCircuit;
    gTok.endOfInput = 0;
    ResetReaderLists();

    // Position the circuit file at this circuit.
    FILE* circuit = g_job->files[kJobCircuitFile].file;
    long offset = g_job->nextCircuitOffset;
    if (offset != 0 && circuit) std::fseek(circuit, offset, SEEK_SET);
    if (ReopenStatementFile("w+b", 0x011, "Cannot RE-open RDTfile %s\n", 459)) return 1;

    // Tables, title.
    SymtabInit();
    // The built-in distributions entered with the tables are nobody's
    // subject: the first report of the circuit must not carry their name.
    MsgItemSetSymbol(__FILE__, __LINE__, nullptr);
    if (DigitalReadingCheck()) return g_runFlags.errorSeen;
    ParamsInit();  // the predefined parameters
    if (TokenStart() == kStmtEndOfInput) {
        gSp1.noFurtherCircuit = 1;
        g_job->inputLine = -1;
        // Behind a circuit's ".END" the end of the file is where reading
        // stops; a file that holds not even a whole title line has no
        // circuit at all, and the run must not pass for a simulation.
        if (offset == 0) {
            SendMessageHelpID(__FILE__, __LINE__, 0);
            SimError(0, kNoCircuitInFile);
        }
        return 1;
    }

    // Page title of the circuit description.
    OutPageTitle("CIRCUIT DESCRIPTION");
    if (g_job->pageCount == 0) g_job->pageCount = 1;
    StatusFieldClear(3);

    // The statements.
    ReadCircuit();
    if (!gReadin.endSeen) {
        // The input ended without ".END": no circuit follows.
        gSp1.noFurtherCircuit = 1;
        g_job->inputLine = -1;
    }
    MsgItemSetSymbol(__FILE__, __LINE__, nullptr);
    SendPendingItems();
    KeepReadingSettings();
    EchoFinish();
    WidenInputForLaterReading();
    if (mcFlag) *mcFlag = g_job->statRequested;
    g_job->statRequested = 0; // cleared while the circuit is checked
    return g_runFlags.errorSeen;
}

int CheckCircuit(int skip, int mcOrWcase, double startTime) {
    if (!g_job) return 1; // no run: nothing was read
    if (!skip) {
        bool ended = [&]() {
            // Subcircuits.
            ExpandSubcircuits();
            if (StopBetweenSteps()) return true;
            // Digital set-up.
            if (DigitalNodeCount() > 0 && DigitalChecks()) return true;
            if (StopBetweenSteps()) return true;
            // Bias file.
            LoadBiasRead();  // a pending .LOADBIAS file
            if (StopBetweenSteps()) return true;
            // Nothing to simulate.
            if (DevicesBesidesUX() && AnalogNodeCount() <= 1) {
                SendMessageHelpID(__FILE__, __LINE__, 462);
                SimError(0x008, "All terminals are grounded in this circuit");
                return true;
            }
            if (!DevicesBesidesUX() && DigitalNodeCount() == 0) {
                SendMessageHelpID(__FILE__, __LINE__, -461);
                SimError(0x008, "There are no devices in this circuit");
                return true;
            }
            // Temperature, libraries, parameters.
            CircuitTempAtNominal();  // TNOM as the nominal temperature
            ResolveFromLibraries();
            ParamsResolve();
            if (StopBetweenSteps()) return true;
            // Statement order, fix-ups.
            ReverseReaderLists();
            FixUpsBeforeSweep();
            CheckSweepConflicts();
            FixUpsAfterSweep();
            if (StopBetweenSteps()) return true;
            // Statement file, stimuli, ports, topology.
            if (ReopenStatementFile("rb", 0x010, "Cannot ReOpen temporary file %s\n", 469)) return true;
            if (StimuliAndPorts()) return true;
            AliasOutputNamesOfTheRun();
            if (CheckTopology() || StopBetweenSteps()) return true;
            // Sorted nodes and the node tables of the listing.
            if (gSymtab.analog) {
                long sorted = 0;
                STSortNodes(gSymtab.analog, &sorted);
            }
            if (NodeTablesListing() || StopBetweenSteps()) return true;
            // Expressions, models, tolerances, summaries.
            SubstituteExpressions();
            if (StopBetweenSteps()) return true;
            ModelChecks();
            if (StopBetweenSteps()) return true;
            if (mcOrWcase && NoTolerances()) mcOrWcase = 0;
            Summaries();
            if (StopBetweenSteps()) return true;
            // The waveform data file (after one more poll).
            if (StopBetweenSteps()) return true;
            OpenWaveformDataFile();
            return ErrorsPresent();
        }();
        if (ended) {
            SendPendingItems();
            return 1;
        }
    }
    // Statistics and the run's Monte Carlo flag.
    gSp1.readSeconds = NowSeconds() - startTime;
    g_job->statRequested = mcOrWcase;
    return g_runFlags.errorSeen;
}

void CheckSweepConflicts() {
    SweepVarRef vars[4] = {};
    int tempValues = 0;
    int stepActive = 0;
    int count = GatherSweepVars(vars, &tempValues, &stepActive);
    CheckSweepVariables(vars, count, tempValues, stepActive);
}

int CheckSweepVariables(const SweepVarRef* vars, int count, int tempValues, int stepActive) {
    int reports = 0;
    if (tempValues > 1 && stepActive) {
        SendMessageHelpID(__FILE__, __LINE__, -474);
        SimError(0, "Only one .TEMP value allowed with .STEP");
        ++reports;
    }
    int tempSweeps = tempValues > 0 ? 1 : 0;
    for (int i = 0; i < count; ++i)
        if (vars[i].active && vars[i].kind == kSweepVarTemp) ++tempSweeps;
    if (tempSweeps > 1) {
        SendMessageHelpID(__FILE__, __LINE__, -475);
        SimError(0, "Only one .TEMP, .DC TEMP, or .STEP TEMP permitted");
        ++reports;
    }
    for (int i = 0; i < count; ++i) {
        const SweepVarRef& a = vars[i];
        if (!a.active || !a.name || a.kind == kSweepVarTemp || a.kind == kSweepVarNone) continue;
        for (int j = i + 1; j < count; ++j) {
            const SweepVarRef& b = vars[j];
            if (!b.active || !b.name) continue;
            bool aModel = a.kind == kSweepVarModel;
            bool bModel = b.kind == kSweepVarModel;
            bool bNamed = b.kind == kSweepVarDevice || b.kind == kSweepVarParam;
            if (aModel != bModel || (!bModel && !bNamed)) continue;
            if (!NamesEqualNoCase(a.name, b.name)) continue;
            if (aModel) {
                SendMessageHelpID(__FILE__, __LINE__, 477);
                SimError(0, "A model may appear in .DC and .STEP commands only once");
            } else {
                SendMessageHelpID(__FILE__, __LINE__, 476);
                SimError(0, "A device may appear in .DC and .STEP commands only once");
            }
            return reports + 1;
        }
    }
    return reports;
}

// ---------------------------------------------------------------------------
// Number text

namespace {

// Ring of result buffers shared by NumToText and EngToText.
struct NumTextRing {
    char text[kNumTextRing][kNumTextSize];
    int next = 0;
    char* Take() {
        char* t = text[next];
        next = (next + 1) % kNumTextRing;
        return t;
    }
};
NumTextRing gNumText;

bool IsEngineeringMode(int mode) { return mode == 2 || mode == 4 || mode == 9; }
bool IsScientificMode(int mode) { return mode == 0 || mode == 8; }
bool WritesExponent(int mode) {
    return mode == 0 || mode == 2 || mode == 4 || mode == 8 || mode == 9;
}

// The modes come in pairs that switch by the size of the exponent, so that
// the listing keeps plain numbers near 1 and exponents for the others.
int SwitchMode(int mode, int e) {
    int ae = e < 0 ? -e : e;
    switch (mode) {
    case 2: return ae <= 2 ? 3 : 2;
    case 3: return ae > 2 ? 2 : 3;
    case 4: return ae <= 2 ? 5 : 4;
    case 5: return ae > 2 ? 4 : 5;
    case 9: return ae <= 3 ? 10 : 9;
    case 10: return ae > 3 ? 9 : 10;
    default: return mode;
    }
}

} // namespace

const char* NumToText(double x, int mode, int digits) {
    char* out = gNumText.Take();
    int a = digits > 10 ? 10 : digits < 0 ? 0 : digits;
    bool negative = x < 0;
    double ax = std::fabs(x);
    if (!(ax <= 1e30)) ax = 1e30; // also catches a NaN
    if (ax < 1e-30) ax = 0;
    if (mode == 4) {
        if (a < 2) a = 2;
        if (ax > 0.001 && ax < 1000) a = 3;
    }

    // Decimal exponent and mantissa in [1, 10).
    int e = 0;
    double mantissa = 0;
    if (ax > 0) {
        e = static_cast<int>(std::floor(std::log10(ax)));
        mantissa = ax / std::pow(10.0, e);
        if (mantissa >= 10) { mantissa /= 10; ++e; }
        if (mantissa < 1) { mantissa *= 10; --e; }
    }

    int m = mode;
    int d = 0, n = 0, c = 0;
    int digitsOut[20];
    for (;;) {
        m = SwitchMode(mode, e);
        // Digits before the decimal point.
        if (IsScientificMode(m)) {
            d = 1;
        } else if (IsEngineeringMode(m)) {
            int e3 = e >= 0 ? e / 3 * 3 : -((-e + 2) / 3 * 3);
            d = e - e3 + 1;
            e = e3;
        } else {
            d = e < 0 ? 0 : e + 1;
        }
        // Digits written and significant digits.
        if (m == 3 || m == 5) n = e < 0 ? a : a + 1;
        else if (m == 4) n = a + 1;
        else if (m == 9) n = a;
        else n = a + d;
        c = n;
        if (m == 2 || (m == 10 && e >= 0)) c = a + 1;
        if (c > 19) c = 19;
        if (c > n) c = n;

        // Significant digits, rounded on the next digit's value. The bound
        // 4.9375 rather than 5 absorbs the error of the repeated scaling.
        double rest = mantissa;
        for (int i = 0; i < c; ++i) {
            int dg = static_cast<int>(rest);
            if (dg > 9) dg = 9;
            if (dg < 0) dg = 0;
            digitsOut[i] = dg;
            rest = (rest - dg) * 10;
        }
        if (c > 0 && rest >= 4.9375) {
            int i = c - 1;
            while (i >= 0 && digitsOut[i] == 9) digitsOut[i--] = 0;
            if (i < 0) {
                // Every digit was 9: the value is the next power of ten.
                mantissa = 1;
                e = (IsEngineeringMode(m) ? e + d - 1 : e) + 1;
                continue;
            }
            ++digitsOut[i];
        }
        break;
    }

    // Layout.
    char text[kNumTextSize * 2];
    int len = 0;
    if (negative && ax > 0) text[len++] = '-';
    else if (m != 8) text[len++] = ' ';
    if (m == 2 || m == 3) {
        // The point is the fifth character: blanks for missing integer digits.
        for (int i = d; i < 3; ++i) text[len++] = ' ';
    }
    bool plainBelowOne = !IsScientificMode(m) && !IsEngineeringMode(m) && e < 0;
    if (plainBelowOne) {
        text[len++] = '.';
        for (int i = 0; i < -e - 1; ++i) text[len++] = '0';
    }
    int lastDigitAt = -1;
    // Digits to place: n, but never fewer than the integer digits, so that a
    // short digit count cannot change the value.
    int total = n > d ? n : d;
    bool fillZeros = (m == 2 || m == 10) || c < n || total > n;
    int placed = 0;
    for (int i = 0; i < total; ++i) {
        if (!plainBelowOne && i == d && i > 0) text[len++] = '.';
        if (i < c) {
            lastDigitAt = len;
            text[len++] = static_cast<char>('0' + digitsOut[i]);
            ++placed;
        } else if (fillZeros) {
            text[len++] = '0';
            ++placed;
        }
    }
    if (!plainBelowOne && d > 0 && total == d) text[len++] = '.';
    char mask = LastDigitMask();
    if (mask && lastDigitAt >= 0) text[lastDigitAt] = mask;
    if (WritesExponent(m)) {
        int ae = e < 0 ? -e : e;
        text[len++] = 'E';
        if (e < 0) text[len++] = '-';
        else if (m != 8) text[len++] = '+';
        text[len++] = static_cast<char>('0' + ae / 10 % 10);
        text[len++] = static_cast<char>('0' + ae % 10);
    }
    text[len] = '\0';
    if (m == 3 || m == 5) {
        if (std::strchr(text, '.')) {
            int i = len - 1;
            while (i >= 0 && text[i] == '0') text[i--] = ' ';
            if (i >= 0 && text[i] == '.') text[i] = ' ';
        }
    }
    // A text that does not read back near the value (a digit count too small
    // for it) is shown as stars rather than as a wrong number.
    double back = std::strtod(text, nullptr);
    if (back != 0 && std::fabs(back - (negative ? -ax : ax)) > std::fabs(back))
        for (int i = 0; i < len; ++i) text[i] = '*';
    if (len > kNumTextSize - 1) len = kNumTextSize - 1;
    std::memcpy(out, text, len);
    out[len] = '\0';
    return out;
}

const char* EngToText(double value, int digits, int width) {
    char* out = gNumText.Take();
    FormatEngValue(value, std::fabs(value), digits, width, out);
    return out;
}
