#pragma once
// Circuit file reading loop: the statements after the title, one by one,
// dispatched as dot commands (reader/dot_commands.h) or by the device letter; include
// files read in place; ".END" and the start of the next circuit.

#include <string>

#include "simulator/reader/device_lines.h"  // DeviceRec (N and O records)

struct ExpRecord;

// Reader state of the loop (one per process; reset by BeginCircuit). The
// offset of the next circuit of the file is kept in the run record
// (JobCtx::nextCircuitOffset); the statement state, the end-of-input flag and
// the input kind in the token reader (gTok).
struct ReadinState {
    int endSeen = 0;            // ".END" met in the file being read
    int reading = 0;            // ReadCircuit active: SimError reports through ReadinError
                                // (read it through ReadinActive())
    int includeDepth = 0;       // 0 in the circuit file, 1.. in include files
    std::string statementName;  // instance prefix + first token of the statement
};
extern ReadinState gReadin;

// Deepest include level: a ".INCLUDE" met at a depth above this is refused.
constexpr int kIncludeDepthLimit = 5;

// Reader of one device kind, called with the statement's first token in the
// token buffer; the letter is the upper-cased first character.
using DeviceReaderFn = void (*)(char letter);

// How a device line is copied into a subcircuit body once its node tokens
// are (reader/subcircuits.cpp): what follows the nodes may name nodes too.
enum class BodyCopy {
    kInvalid,          // no device of a subcircuit body
    kRest,             // the rest of the line as written
    kVoltageControl,   // a controlling node pair, POLY(n) pairs, or an expression
    kCurrentControl,   // POLY(n) and the controlling sources as written
    kSubstrateNode,    // an optional node after the fixed ones, the substrate
                       // (the node list of the line takes it too, ReadNodeList)
    kDigitalNet,       // the node after each DGTLNET
    kSubcircuitCall,   // every token before PARAMS:/TEXT: names a node
    kDigitalDevice,    // the digital reader says how many node tokens follow
};

// The forms of output variables a device letter takes (DeviceReaderRow::
// outputForms; reader/output_requests.cpp).
enum OutputForm {
    kOutputTwoTerminal = 1,  // V(x), and I(x) outside an AC list
    kOutputAcCurrent = 2,    // I(x) in an AC list
    kOutputPorts = 4,        // the port forms VA, VB, IA, IB of a line
    kOutputCore = 8,         // B(x) and H(x) of a magnetic core
};

// What the reader knows of one device letter: its line's reader, how a
// subcircuit body copies the line, the output variables it may be asked
// for, what other lines may name it for, and its names in the aliases of a
// schematic.
struct DeviceReaderRow {
    char letter;                        // 'A'..'Z'
    DeviceReaderFn reader = nullptr;    // null: "Invalid device"
    int bodyNodes = 0;                  // node tokens a body matches with its interface
    BodyCopy bodyCopy = BodyCopy::kInvalid;
    const char* outputTerminals = "";   // terminal letters of V<t>(x), I<t><u>(x) ("": none)
    int outputForms = 0;                // OutputForm flags
    int independentSource = 0;          // 1: a swept source, the input of .TF and .NOISE
    int expressionCurrent = 0;          // 1: an expression may take its current, I(x)
                                        // (the current is a branch unknown of the matrix)
    int couplingKind = kCouplingOpen;   // what a K line naming it couples: kCouplingInductors,
                                        // kCouplingLines (kCouplingOpen: a K line cannot name it)
    // The output variables a schematic's aliases give each device
    // (reader/aliases.cpp), in the order of schematicOrder (0: none): the
    // name format, with %c for each of schematicLetters (null: one name)
    // and %s for the device's alias.
    int schematicOrder = 0;
    const char* schematicFormat = "";
    const char* schematicLetters = nullptr;
};
// One row per letter A..Z, in alphabetical order.
extern const DeviceReaderRow kDeviceReaders[26];
// The row of a device letter (either case), null for a character that is
// no letter.
const DeviceReaderRow* DeviceReaderOf(int letter);

// True while ReadCircuit runs (SimError then reports in the caret form).
bool ReadinActive();

void ReadCircuit();
void ReadStatement();
void ReadDevice();
void DotEnd();
void DotInclude();
// Reads an include file in place of the statement; listFlag writes the
// INCLUDING / RESUMING lines into the listing.
void ReadIncludeFile(const char* path, int listFlag);

// Skips the rest of the statement in progress (nothing once it has ended).
void SkipStatement();

// --- digital interface devices N and O -------------------------------------
// Records on the lists 'n' and 'o' (DevAlloc), nodes right behind the common
// head as for every device; the head's model is the reference entry of the
// model name (class 'N' or 'O').

// What N and O keep behind their nodes.
struct DigitalInterfaceFields {
    char* signalName;        // SIGNAME text (default: the name without its letter)
    ExpRecord* signalExpr;   // SIGNAME as a barred expression, or null
    char* initialState;      // IS text (N only; empty by default)
    ExpRecord* initialExpr;  // IS as a barred expression, or null
    // DGTLNET: the digital record DigNetRecordRead made for it ("(DtoA)" for
    // N, "(AtoD)" for O; null without DGTLNET), the prefixed name of its
    // digital net and the reference entry of its interface model (class 'U').
    void* digitalNet;
    char* digitalNetName;
    STEntry* ioModel;
};

struct DigitalInputRec {     // N
    DeviceRec head;
    std::int32_t nodes[3];
    std::int32_t pad;
    DigitalInterfaceFields f;
};

struct DigitalOutputRec {    // O
    DeviceRec head;
    std::int32_t nodes[2];
    DigitalInterfaceFields f;
};

void ReadDeviceN(char letter);
void ReadDeviceO(char letter);
// Teardown: releases the SIGNAME and IS expressions of every N and O record.
void DigitalInterfaceExprsFree();
