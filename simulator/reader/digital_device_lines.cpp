// Digital device lines.
//
// The primitive table below is the one description of every primitive: its
// name, the timing model it needs, its size parameters, the routine kinds
// it has, its node layout group and the pin names the messages use. The U
// reader computes each instance's layout from the table, builds the device
// record with its pin arrays and hangs every pin on the ring of its digital
// node.

#include "simulator/reader/digital_device_lines.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/logic_expressions.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/kavro_devices.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

// Turns U lines into digital device records and wires their pins to shared digital nodes.
// DigDevRead takes a line in a fixed order: name, primitive type, sizes, supply nodes, data
// blocks, analog nodes, digital nodes, models, then a body or trailing parameters. DigPrimLayout
// works out the counts before the record is allocated, and DigDevReadNodes keeps the digital
// symbol table and the node pages numbered alike. gDigRead holds the shared state: the node pages,
// the node count and the drive-code pool. DigDevicesFree releases what hangs on the devices,
// DigReaderFree the nodes and the pool.
DigReaderState gDigRead;
DigPrimRoutineSet gDigPrimRoutines[kDigPrimRows] = {};

// --- the primitive table ----------------------------------------------------------

namespace {

// Pin-name lists (count, multiplier): 0 one, -1/-2/-3 a size parameter.
const DigPinNameEntry kPinsAdc[] = {{"CONVERT", 0, 0}, {"STATUS", 0, 0}, {"OVRNG", 0, 0}, {"DATA", -1, 0}, {"", 0, 0}};
// Names follow the node order of the line, inputs before outputs, and an empty name ends the list.
// With sizes 2 and 4 this list stands for 2 * 4 = 8 IN pins and then 4 OUT pins, the same counts
// DigPrimLayout gives the group.
const DigPinNameEntry kPinsGateA[] = {{"IN", -1, -2}, {"OUT", -2, 0}, {"", 0, 0}};
// ENABLE comes after the n inputs, which is why DigPrimLayout puts the enable index at n. The list
// also serves BUF3A and INV3A, where n is the number of buffers sharing one enable.
const DigPinNameEntry kPinsGate3[] = {{"IN", -1, 0}, {"ENABLE", 0, 0}, {"OUT", -1, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsGate3A[] = {{"IN", -1, -2}, {"ENABLE", 0, 0}, {"OUT", -2, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsBuf3[] = {{"IN", 0, 0}, {"ENABLE", 0, 0}, {"OUT", 0, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsXor3[] = {{"IN", 2, 0}, {"ENABLE", 0, 0}, {"OUT", 0, 0}, {"", 0, 0}};
// Two inputs for each of n gates, then the shared enable: with n = 3 the enable is input 6, the
// seventh pin.
const DigPinNameEntry kPinsXor3A[] = {{"IN", 2, -1}, {"ENABLE", 0, 0}, {"OUT", -1, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsXorA[] = {{"IN", 2, -1}, {"OUT", -1, 0}, {"", 0, 0}};
// The three control pins come first and then n D pins, which gives the n + 3 inputs of the layout;
// Q and QBAR make up its 2 * n outputs.
const DigPinNameEntry kPinsDff[] = {{"PREBAR", 0, 0}, {"CLRBAR", 0, 0}, {"CLK", 0, 0}, {"D", -1, 0},
                                    {"Q", -1, 0},      {"QBAR", -1, 0},  {"", 0, 0}};
const DigPinNameEntry kPinsDffde[] = {{"PREBAR", 0, 0}, {"CLRBAR", 0, 0}, {"CLK", 0, 0}, {"PEENA", 0, 0},
                                      {"NEENA", 0, 0},  {"D", -1, 0},     {"Q", -1, 0},  {"QBAR", -1, 0},
                                      {"", 0, 0}};
const DigPinNameEntry kPinsJkff[] = {{"PREBAR", 0, 0}, {"CLRBAR", 0, 0}, {"CLKBAR", 0, 0}, {"J", -1, 0},
                                     {"K", -1, 0},     {"Q", -1, 0},     {"QBAR", -1, 0},   {"", 0, 0}};
const DigPinNameEntry kPinsJkffde[] = {{"PREBAR", 0, 0}, {"CLRBAR", 0, 0}, {"CLKBAR", 0, 0}, {"PEENA", 0, 0},
                                       {"NEENA", 0, 0},  {"J", -1, 0},     {"K", -1, 0},     {"Q", -1, 0},
                                       {"QBAR", -1, 0},  {"", 0, 0}};
const DigPinNameEntry kPinsSrff[] = {{"PREBAR", 0, 0}, {"CLRBAR", 0, 0}, {"GATE", 0, 0}, {"S", -1, 0},
                                     {"R", -1, 0},     {"Q", -1, 0},     {"QBAR", -1, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsDltch[] = {{"PREBAR", 0, 0}, {"CLRBAR", 0, 0}, {"GATE", 0, 0}, {"D", -1, 0},
                                      {"Q", -1, 0},      {"QBAR", -1, 0},  {"", 0, 0}};
// TWH and TWL are counted as outputs: n inputs give 2 * n outputs in the layout.
const DigPinNameEntry kPinsWdthck[] = {{"IN", -1, 0}, {"TWH", -1, 0}, {"TWL", -1, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsSuhdck[] = {{"CLK", 0, 0}, {"IN", -1, 0}, {"TSU", -1, 0}, {"THD", -1, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsDac[] = {{"DATA", -1, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsInOut[] = {{"IN", -1, 0}, {"OUT", -2, 0}, {"", 0, 0}};  // PLD rows, LOGICEXP
// Two enables, n address pins and m data inputs make up the n + m + 2 inputs; DATAOUT supplies the
// m outputs.
const DigPinNameEntry kPinsRam[] = {{"ENREAD", 0, 0}, {"ENWRITE", 0, 0}, {"ADDR", -1, 0}, {"DATAIN", -2, 0},
                                    {"DATAOUT", -2, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsRom[] = {{"ENABLE", 0, 0}, {"ADDR", -1, 0}, {"DATA", -2, 0}, {"", 0, 0}};
// ENABLE is a sized group of inputs here. It is not the single enable of the tristate rows, and
// the layout of PINDLY leaves its enable index at -1.
const DigPinNameEntry kPinsPinDly[] = {{"IN", -1, 0}, {"ENABLE", -2, 0}, {"REF", -3, 0}, {"OUT", -1, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsConstraint[] = {{"REF", -1, 0}, {"", 0, 0}};
// One gate input, then two bidirectional pins that DigDevReadNodes makes partners of each other.
const DigPinNameEntry kPinsBtg[] = {{"GATE", 0, 0}, {"SRC/DRN", 2, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsDtoA[] = {{"IN", 0, 0}, {"", 0, 0}};
const DigPinNameEntry kPinsAtoD[] = {{"OUT", 0, 0}, {"", 0, 0}};

// Timing model type codes of the model type table.
enum : std::int8_t {
  // Only -1 makes DigDevRead skip the timing model name. kKavroModel is 0 and would not skip it,
  // but a KAVRO line leaves DigDevRead before models are read.
  kNoModel = -1, kKavroModel = 0, kUGATE = 2, kUTGATE = 3, kUEFF = 4, kUGFF = 5, kUSUHD = 8, kUWDTH = 9,
  kUDLY = 10, kUADC = 11, kUDAC = 12, kURAM = 13, kUROM = 14, kUPLD = 15, kUBTG = 16,
};
// Short names for the flag bits, so that a row can combine them; a row with 0 has none of the
// three routine kinds.
constexpr std::uint8_t E = kDigRoutineEval, I = kDigRoutineInit, T = kDigRoutineTerm;

}  // namespace

// The row index is the primitive's type number: DigPrimLookup returns it, DigDevice::type stores
// it and the kDigPrim constants are compared with it. Moving or inserting a row without changing
// those constants would send lines to the wrong reader. The second number of a row says how many
// sizes DigDevRead takes from the line, so it must cover every size the row's layout case uses.
const DigPrimDesc kDigPrimTable[kDigPrimRows] = {
    {"<Unknown>", kNoModel, 0, 0, kDigLayoutNone, nullptr},
    {"ADC", kUADC, 1, E, kDigLayoutAdc, kPinsAdc},
    {"AND", kUGATE, 1, E, kDigLayoutGate, nullptr},
    {"AND3", kUTGATE, 1, E, kDigLayoutGate3, kPinsGate3},
    {"AND3A", kUTGATE, 2, E, kDigLayoutGate3A, kPinsGate3A},
    {"ANDA", kUGATE, 2, E, kDigLayoutGateA, kPinsGateA},
    {"AO", kUGATE, 2, E | I | T, kDigLayoutAndOr, kPinsGateA},
    {"AOI", kUGATE, 2, E | I | T, kDigLayoutAndOr, kPinsGateA},
    {"(AtoD)", kNoModel, 0, 0, kDigLayoutInternal, kPinsAtoD},
    {"BUF", kUGATE, 0, E, kDigLayoutBuf, nullptr},
    {"BUF3", kUTGATE, 0, E, kDigLayoutBuf3, kPinsBuf3},
    {"BUF3A", kUTGATE, 1, E, kDigLayoutBuf3A, kPinsGate3},
    {"BUFA", kUGATE, 1, E, kDigLayoutBufA, nullptr},
    {"CONSTRAINT", kNoModel, 1, E | I | T, kDigLayoutConstraint, kPinsConstraint},
    {"DAC", kUDAC, 1, E, kDigLayoutDac, kPinsDac},
    {"DFF", kUEFF, 1, E | I, kDigLayoutDff, kPinsDff},
    {"DFFDE", kUEFF, 1, E | I, kDigLayoutDffde, kPinsDffde},
    {"DLTCH", kUGFF, 1, E | I, kDigLayoutDltch, kPinsDltch},
    {"DLYLINE", kUDLY, 0, E, kDigLayoutDlyline, nullptr},
    {"(DtoA)", kNoModel, 0, E, kDigLayoutInternal, kPinsDtoA},
    {"(fstim)", kNoModel, 0, T, kDigLayoutInternal, nullptr},
    {"FSTIM", kNoModel, 1, 0, kDigLayoutFstim, nullptr},
    {"INV", kUGATE, 0, E, kDigLayoutBuf, nullptr},
    {"INV3", kUTGATE, 0, E, kDigLayoutBuf3, kPinsBuf3},
    {"INV3A", kUTGATE, 1, E, kDigLayoutBuf3A, kPinsGate3},
    {"INVA", kUGATE, 1, E, kDigLayoutBufA, nullptr},
    {"IS0", kUGATE, 1, E, kDigLayoutGate, nullptr},
    {"IS1", kUGATE, 1, E, kDigLayoutGate, nullptr},
    {"ISX", kUGATE, 1, E, kDigLayoutGate, nullptr},
    {"JKFF", kUEFF, 1, E | I, kDigLayoutJkff, kPinsJkff},
    {"JKFFDE", kUEFF, 1, E | I, kDigLayoutJkffde, kPinsJkffde},
    {"LOGICEXP", kUGATE, 2, E | I | T, kDigLayoutLogicExp, kPinsInOut},
    {"NAND", kUGATE, 1, E, kDigLayoutGate, nullptr},
    {"NAND3", kUTGATE, 1, E, kDigLayoutGate3, kPinsGate3},
    {"NAND3A", kUTGATE, 2, E, kDigLayoutGate3A, kPinsGate3A},
    {"NANDA", kUGATE, 2, E, kDigLayoutGateA, kPinsGateA},
    {"NOR", kUGATE, 1, E, kDigLayoutGate, nullptr},
    {"NOR3", kUTGATE, 1, E, kDigLayoutGate3, kPinsGate3},
    {"NOR3A", kUTGATE, 2, E, kDigLayoutGate3A, kPinsGate3A},
    {"NORA", kUGATE, 2, E, kDigLayoutGateA, kPinsGateA},
    {"NBTG", kUBTG, 0, E, kDigLayoutBtg, kPinsBtg},
    {"NXOR", kUGATE, 0, E, kDigLayoutXor, nullptr},
    {"NXOR3", kUTGATE, 0, E, kDigLayoutXor3, kPinsXor3},
    {"NXOR3A", kUTGATE, 1, E, kDigLayoutXor3A, kPinsXor3A},
    {"NXORA", kUGATE, 1, E, kDigLayoutXorA, kPinsXorA},
    {"OA", kUGATE, 2, E | I | T, kDigLayoutAndOr, kPinsGateA},
    {"OAI", kUGATE, 2, E | I | T, kDigLayoutAndOr, kPinsGateA},
    {"OR", kUGATE, 1, E, kDigLayoutGate, nullptr},
    {"OR3", kUTGATE, 1, E, kDigLayoutGate3, kPinsGate3},
    {"OR3A", kUTGATE, 2, E, kDigLayoutGate3A, kPinsGate3A},
    {"ORA", kUGATE, 2, E, kDigLayoutGateA, kPinsGateA},
    {"PINDLY", kNoModel, 3, E | I | T, kDigLayoutPinDly, kPinsPinDly},
    {"PLAND", kUPLD, 2, E | I, kDigLayoutPld, kPinsInOut},
    {"PLANDC", kUPLD, 2, E | I, kDigLayoutPldC, kPinsInOut},
    {"PLNAND", kUPLD, 2, E | I, kDigLayoutPld, kPinsInOut},
    {"PLNANDC", kUPLD, 2, E | I, kDigLayoutPldC, kPinsInOut},
    {"PLNOR", kUPLD, 2, E | I, kDigLayoutPld, kPinsInOut},
    {"PLNORC", kUPLD, 2, E | I, kDigLayoutPldC, kPinsInOut},
    {"PLNXOR", kUPLD, 2, E | I, kDigLayoutPld, kPinsInOut},
    {"PLNXORC", kUPLD, 2, E | I, kDigLayoutPldC, kPinsInOut},
    {"PLOR", kUPLD, 2, E | I, kDigLayoutPld, kPinsInOut},
    {"PLORC", kUPLD, 2, E | I, kDigLayoutPldC, kPinsInOut},
    {"KAVRO", kKavroModel, 1, T, kDigLayoutKavro, nullptr},
    {"PLXOR", kUPLD, 2, E | I, kDigLayoutPld, kPinsInOut},
    {"PLXORC", kUPLD, 2, E | I, kDigLayoutPldC, kPinsInOut},
    {"PBTG", kUBTG, 0, E, kDigLayoutBtg, kPinsBtg},
    {"PULLDN", kNoModel, 1, 0, kDigLayoutPull, nullptr},
    {"PULLUP", kNoModel, 1, 0, kDigLayoutPull, nullptr},
    {"RAM", kURAM, 2, E | I, kDigLayoutRam, kPinsRam},
    {"ROM", kUROM, 2, E | I, kDigLayoutRom, kPinsRom},
    {"SRFF", kUGFF, 1, E | I, kDigLayoutSrff, kPinsSrff},
    {"STIM", kNoModel, 2, I | T, kDigLayoutStim, nullptr},
    {"SUHDCK", kUSUHD, 1, E, kDigLayoutSuhdck, kPinsSuhdck},
    {"WDTHCK", kUWDTH, 1, E, kDigLayoutWdthck, kPinsWdthck},
    {"XOR", kUGATE, 0, E, kDigLayoutXor, nullptr},
    {"XOR3", kUTGATE, 0, E, kDigLayoutXor3, kPinsXor3},
    {"XOR3A", kUTGATE, 1, E, kDigLayoutXor3A, kPinsXor3A},
    {"XORA", kUGATE, 1, E, kDigLayoutXorA, kPinsXorA},
};

// Numbers outside the table, and 0 itself, give the "<Unknown>" row, which has no parameters and
// no layout. Callers can therefore use the result without a check of their own.
const DigPrimDesc& DigPrimRow(int type) {
  return (type > 0 && type < kDigPrimRows) ? kDigPrimTable[type] : kDigPrimTable[0];
}

// Falls back from the record's own name to that of its symbol entry and then to an empty string,
// so the result is never null and can go straight into a message.
const char* DigDevName(const DigDevice* d) {
  if (!d) return "";
  if (d->name) return d->name;
  return d->nameEntry && d->nameEntry->name ? d->nameEntry->name : "";
}

namespace {

// The largest digital record and the limits of the size parameters.
constexpr int kMaxNodes = 255;
// Replaces the general limit of 255 nodes for CONSTRAINT only; DigPrimLayout puts it in maxNodes
// before the total is checked.
constexpr int kMaxConstraintNodes = 64;
// Applies to the size parameter, not to the pin count: an ADC with 31 bits still has 1 + 33
// digital nodes.
constexpr int kMaxConverterBits = 31;
constexpr int kMaxRamAddressBits = 20;
constexpr int kMaxRamDataBits = 80;
// A data block larger than this is refused as an allocation failure (its
// length word is 32 bits).
constexpr long long kMaxDataBytes = 0x7FFFFFF0LL;

bool IsTristate(DigLayoutGroup g) {
  return g == kDigLayoutGate3 || g == kDigLayoutGate3A || g == kDigLayoutBuf3 || g == kDigLayoutBuf3A ||
         g == kDigLayoutXor3 || g == kDigLayoutXor3A;
}
// Governs reading as well as teardown: these groups accept DATA and FILE, get a data block in
// DigDevRead and have it freed in DigDevicesFree. A group added here needs at least three
// attachment words in its layout.
bool HasData(DigLayoutGroup g) {
  return g == kDigLayoutPld || g == kDigLayoutPldC || g == kDigLayoutRam || g == kDigLayoutRom;
}
bool IsAndOr(DigLayoutGroup g) { return g == kDigLayoutAndOr; }

}  // namespace

// Works out the pin, work and attachment counts for one set of sizes. Returns null on success, or
// else a message used as a printf format with errArg1 and errArg2 as its arguments, so a new
// message may use at most two %d. On an error only maxNodes in the result is meaningful.
const char* DigPrimLayout(int type, const int* params, DigLayout* out, int* errArg1, int* errArg2) {
  *out = DigLayout{0, 0, 0, 0, -1, 0, 0, 0, kMaxNodes};
  *errArg1 = *errArg2 = 0;
  const DigPrimDesc& row = DigPrimRow(type);
  // Sizes are widened to 64 bits before they are multiplied. Two sizes near 2^31 would overflow an
  // int in n * m and could slip past the node limit as a small or negative total.
  const long long n = row.paramCount > 0 ? params[0] : 0;
  const long long m = row.paramCount > 1 ? params[1] : 0;
  const long long k = row.paramCount > 2 ? params[2] : 0;
  long long in = 0, outs = 0, bidir = 0, analog = 0, enable = -1, work = 0, attach = 0, data = 0;
  switch (row.layout) {
    case kDigLayoutNone:
    case kDigLayoutInternal:
    case kDigLayoutStim:
    case kDigLayoutFstim:
      // No error: these groups keep the zeroed layout. DigDevRead hands STIM and FSTIM to their
      // own readers before it gets to the layout.
      return nullptr;
    case kDigLayoutGate: in = n; outs = 1; break;
    case kDigLayoutGate3: in = n + 1; outs = 1; enable = n; break;
    // All gates share one enable, placed after the gate inputs. NAND3A with sizes 2 and 4 has 2 *
    // 4 + 1 = 9 inputs, 4 outputs and its enable at index 8.
    case kDigLayoutGate3A: in = n * m + 1; outs = m; enable = n * m; break;
    case kDigLayoutGateA: in = n * m; outs = m; break;
    // The second size counts first-level gates, not outputs: AO with sizes 3 and 2 has 6 inputs
    // and a single output. The two attachments are the blocks made by MakeAndOrBlocks.
    case kDigLayoutAndOr: in = n * m; outs = 1; attach = 2; break;
    case kDigLayoutBuf: in = 1; outs = 1; break;
    case kDigLayoutBuf3: in = 2; outs = 1; enable = 1; break;
    case kDigLayoutBuf3A: in = n + 1; outs = n; enable = n; break;
    case kDigLayoutBufA: in = n; outs = n; break;
    case kDigLayoutXor: in = 2; outs = 1; break;
    case kDigLayoutXor3: in = 3; outs = 1; enable = 2; break;
    case kDigLayoutXor3A: in = 2 * n + 1; outs = n; enable = 2 * n; break;
    case kDigLayoutXorA: in = 2 * n; outs = n; break;
    // A DFF with n = 2 has 3 controls and 2 data inputs, 4 outputs and 5 work words, so 9 digital
    // nodes in all.
    case kDigLayoutDff: in = n + 3; outs = 2 * n; work = 2 * n + 1; break;
    case kDigLayoutDffde: in = n + 5; outs = 2 * n; work = 2 * n + 1; break;
    case kDigLayoutJkff: in = 2 * n + 3; outs = 2 * n; work = 2 * n + 1; break;
    case kDigLayoutJkffde: in = 2 * n + 5; outs = 2 * n; work = 2 * n + 1; break;
    case kDigLayoutSrff: in = 2 * n + 3; outs = 2 * n; work = n; break;
    case kDigLayoutDltch: in = n + 3; outs = 2 * n; work = n; break;
    case kDigLayoutDlyline: in = 1; outs = 1; break;
    case kDigLayoutSuhdck: in = n + 1; outs = 2 * n; work = 3; break;
    case kDigLayoutWdthck: in = n; outs = 2 * n; work = 2 * n; break;
    case kDigLayoutPull: outs = n; break;
    case kDigLayoutBtg: in = 1; bidir = 2; attach = 1; break;
    // The three analog nodes stay out of the total below, because they belong to the analog side
    // and are stored in the converter record.
    case kDigLayoutAdc: in = 1; outs = n + 2; analog = 3; work = 1; attach = 3; break;
    case kDigLayoutDac: in = n; analog = 3; work = 1; attach = 2; break;
    // One work word for each four inputs, rounded up: n = 5 gives (5 + 3) / 4 = 2. The data block
    // has one entry for each pairing of an input with an output, so 5 inputs and 3 outputs need
    // 15.
    case kDigLayoutPld: in = n; outs = m; work = (n + 3) / 4; attach = 3; data = n * m; break;
    // Each input counts twice in the work words and in the data: n = 5 and m = 3 give (10 + 3) / 4
    // = 3 work words and 30 data entries.
    case kDigLayoutPldC: in = n; outs = m; work = (2 * n + 3) / 4; attach = 3; data = 2 * n * m; break;
    // Four attachments, one more than ROM, since a RAM has a second data block of the same size.
    case kDigLayoutRam: in = n + m + 2; outs = m; work = 3; attach = 4; break;
    case kDigLayoutRom: in = n + 1; outs = m; attach = 3; break;
    case kDigLayoutLogicExp: in = n; outs = m; attach = 1; break;
    case kDigLayoutPinDly: in = n + m + k; outs = n; attach = 1; break;
    case kDigLayoutConstraint: in = n; attach = 1; out->maxNodes = kMaxConstraintNodes; break;
    case kDigLayoutKavro: in = n; attach = 1; break;
  }
  if ((row.layout == kDigLayoutAdc || row.layout == kDigLayoutDac) && n > kMaxConverterBits)
    return "31 bit max";
  if (row.layout == kDigLayoutRam) {
    if (n > kMaxRamAddressBits) {
      *errArg1 = kMaxRamAddressBits;
      return "%d address bits max";
    }
    if (m > kMaxRamDataBits) {
      *errArg1 = kMaxRamDataBits;
      return "%d data bits max";
    }
  }
  const long long total = in + outs + bidir;
  // This limit also protects the record, whose node counts are stored in 8 bits; a total of 256
  // would wrap to 0 there.
  if (total > out->maxNodes) {
    *errArg1 = static_cast<int>(total > 0x7FFFFFFF ? 0x7FFFFFFF : total);
    *errArg2 = out->maxNodes;
    // The total was cut to the largest int above, because the message prints it with %d.
    return "Total number of nodes, %d, exceeds maximum of %d for this primitive";
  }
  // Reached when a group made up only of sized pins gets size 0, such as PULLUP or BUFA; a gate
  // with size 0 still has its output and passes.
  if (total < 1) return "number of nodes must be greater than zero";
  if (row.layout == kDigLayoutRam || row.layout == kDigLayoutRom) {
    // m * 2^n bytes; the node limit keeps n below 255, but a block this
    // large is refused before the shift could overflow.
    data = n >= 40 ? kMaxDataBytes + 1 : m * (1LL << n);
  }
  // The narrowing is lossless, since the total has passed the node limit by now.
  out->inputs = static_cast<int>(in);
  out->outputs = static_cast<int>(outs);
  out->bidirs = static_cast<int>(bidir);
  out->analog = static_cast<int>(analog);
  out->enable = static_cast<int>(enable);
  out->work = static_cast<int>(work);
  out->attach = static_cast<int>(attach);
  // -1 stands for a block too large to allocate; DigDevRead reports it just like a failed
  // allocation. A RAM with 8 address and 4 data bits needs 4 * 256 = 1024 bytes, one for each bit.
  out->dataBits = data > kMaxDataBytes ? -1 : static_cast<long>(data);
  return nullptr;
}

// Returns the row number, or 0 when the name is unknown. The rows in parentheses are made by the
// program itself, so a line cannot ask for them by name.
int DigPrimLookup(const char* name) {
  if (!name || !*name || name[0] == '(') return 0;
  for (int i = 1; i < kDigPrimRows; ++i)
    if (kDigPrimTable[i].layout != kDigLayoutInternal && SameKeyword(name, kDigPrimTable[i].name)) return i;
  return 0;
}

// --- node entries and rings ----------------------------------------------------------

DigNode* DigNodeAt(long number) {
  // Node numbers start at 1, so slot 0 of the first page is not handed out. Numbers past nodeCount
  // give null even when their page exists.
  if (number < 1 || number > gDigRead.nodeCount) return nullptr;
  return &gDigRead.pages[number / kDigNodesPerPage][number % kDigNodesPerPage];
}

// Gives the next number in sequence to a new node and returns 0. Only the table of page pointers
// is ever reallocated; the pages stay where they are, because pins, rings and owners hold plain
// pointers to nodes.
int DigNodeNew(long* outNumber) {
  const long number = gDigRead.nodeCount + 1;
  const long page = number / kDigNodesPerPage;
  // A new page is due at number 1 and then at each multiple of the page size, where the slot index
  // returns to 0.
  if (number == 1 || number % kDigNodesPerPage == 0) {
    if (page >= gDigRead.pageCount) {
      // The table starts with 16 slots and doubles when it is full, so adding many nodes does not
      // reallocate it each time.
      const long slots = gDigRead.pageCount ? gDigRead.pageCount * 2 : 16;
      gDigRead.pages = static_cast<DigNode**>(MemRealloc(gDigRead.pages, slots * sizeof(DigNode*)));
      gDigRead.pageCount = slots;
    }
    if (!gDigRead.pages[page])
      gDigRead.pages[page] = static_cast<DigNode*>(MemAlloc(kDigNodesPerPage * sizeof(DigNode)));
  }
  gDigRead.nodeCount = number;
  DigNode* node = &gDigRead.pages[page][number % kDigNodesPerPage];
  // A node without pins is a ring of one. The ring walks in DigPinAttach and DigPinDetach end at
  // the node record, so the ring must be closed from the start.
  node->link = node;
  node->owner = node;
  node->kind = kDigKindNode;
  node->number = static_cast<std::int32_t>(number);
  // The name is looked up by number, so the symbol entry must exist before the node is made;
  // without it a supply node would not get the global flag.
  const STEntry* e = gSymtab.digital ? STNodeEntry(gSymtab.digital, number) : nullptr;
  const char* name = e ? e->name : nullptr;
  if (name && name[0] == '$' && (name[1] == 'D' || name[1] == 'd') && IsDigitalSupplyName(name))
    node->flags |= kDigNodeGlobal;
  if (outNumber) *outNumber = number;
  return 0;
}

// Makes nodes for entries that were put in the symbol table without one, until both counts match.
void DigNodesSync() {
  const long count = gSymtab.digital ? gSymtab.digital->count : 0;
  while (gDigRead.nodeCount < count) DigNodeNew(nullptr);
}

// Puts a record directly behind another one in a singly linked ring. The first argument must
// already be on a ring.
void DigRingInsert(DigRing* after, DigRing* record) {
  record->link = after->link;
  after->link = record;
}

// Hangs a pin on a node and keeps the ring in order: the node, its inputs, then its drivers, with
// node->driver on the first of those. Inputs A and B, output X, output Y and input C, attached in
// this order, give node, C, B, A, X, Y. DigPinDetach relies on this order to find the next driver.
void DigPinAttach(DigNode* node, DigRing* pin) {
  switch (pin->kind) {
    case kDigKindInput:
      static_cast<DigInPin*>(pin)->node = node;
      // Inputs go right behind the node, so they stay ahead of any driver no matter when they are
      // attached.
      DigRingInsert(node, pin);
      return;
    case kDigKindOutput: static_cast<DigOutPin*>(pin)->node = node; break;
    case kDigKindBidir: static_cast<DigBidirPin*>(pin)->node = node; break;
    default: return;
  }
  if (node->driver) {
    // Placing it behind the first driver keeps the drivers together and leaves node->driver
    // unchanged; a third driver Z after X and Y gives X, Z, Y.
    DigRingInsert(node->driver, pin);
    node->flags &= static_cast<std::uint8_t>(~kDigNodeSingleDriver);
    return;
  }
  // With no driver yet the ring holds just the node and its inputs. The walk stops at the last
  // input, or at the node itself if there are none.
  DigRing* last = node;
  while (last->link != node && last->link->kind == kDigKindInput) last = last->link;
  DigRingInsert(last, pin);
  node->driver = pin;
  // Only a plain output on a node that is not global earns this flag. A bidirectional pin becomes
  // the driver without setting it.
  if (pin->kind == kDigKindOutput && !(node->flags & kDigNodeGlobal)) node->flags |= kDigNodeSingleDriver;
}

// Takes a pin off its ring. Calling it again on the same pin does nothing, because a detached pin
// has a null link.
void DigPinDetach(DigRing* pin) {
  if (!pin || !pin->link) return;
  // A pin need not be asked which node it is on: the ring has one node record, and going round
  // from the pin reaches it.
  DigRing* p = pin->link;
  while (p != pin && p->kind != kDigKindNode) p = p->link;
  if (p == pin) return;  // not on a node's ring
  auto* owner = static_cast<DigNode*>(static_cast<DigNode*>(p)->owner);
  if (!owner) owner = static_cast<DigNode*>(p);
  // Drivers stand last on the ring, so the record behind this one is either the next driver or the
  // node, and the node means that no driver is left.
  if (owner->driver == pin) owner->driver = pin->link->kind == kDigKindNode ? nullptr : pin->link;
  DigRing* before = pin;
  while (before->link != pin) before = before->link;
  before->link = pin->link;
  pin->link = nullptr;
  // A node left with no pins gives up its symbol entry too.
  if (owner->link == owner && gSymtab.digital) {
    if (STEntry* e = STNodeEntry(gSymtab.digital, owner->number)) STDelEntry(gSymtab.digital, e);
  }
}

// --- reading the nodes -----------------------------------------------------------------

int DigDevReadNodes(DigDevice* device) {
  DigWord* numbers = DigNodeNumbers(device);
  const int total = device->nodeCount;
  // All names are read before any pin is made. If the line ends early, no node has been given a
  // pin of this device.
  for (int i = 0; i < total; ++i) {
    if (!NextInStatement()) {
      ReportMissing(0, "node");
      return 1;
    }
    PrefixToken();
    const char* name = gSymtab.prefixedToken.c_str();
    // Output requests may have entered nets by name before any device used
    // them: their entries are made first so that numbers stay in step.
    DigNodesSync();
    // A net that is already known keeps its number, so devices naming the same net share one node
    // and one ring.
    if (STEntry* e = STFindName(gSymtab.digital, name)) {
      numbers[i] = e->number;
      continue;
    }
    // The entry comes before the node because DigNodeNew looks up the name under the new number.
    STEntry* e = STAddNode(gSymtab.digital, name);
    long number = 0;
    DigNodeNew(&number);
    // The symbol entry, the new node and the symbol count must all give the same number. Later
    // lookups use one number for both tables, so reading cannot go on if they differ.
    if (!e || e->number != number || number != gSymtab.digital->count) {
      ReportHelp(0);
      SimError(SE_INTERNAL | SE_ABORT, "digital net out of sequence");
      return 1;
    }
    numbers[i] = number;
  }
  if (device->inCount) device->inPins = static_cast<DigInPin*>(MemAlloc(device->inCount * sizeof(DigInPin)));
  if (device->outCount) device->outPins = static_cast<DigOutPin*>(MemAlloc(device->outCount * sizeof(DigOutPin)));
  if (device->bidirCount)
    device->bidirPins = static_cast<DigBidirPin*>(MemAlloc(device->bidirCount * sizeof(DigBidirPin)));
  // Runs on through all three loops: the line lists inputs, then outputs, then bidirectional pins.
  // With 3 inputs and 1 output, numbers[3] belongs to outPins[0].
  int at = 0;
  for (int i = 0; i < device->inCount; ++i, ++at) {
    DigInPin* p = &device->inPins[i];
    p->owner = device;
    p->kind = kDigKindInput;
    DigPinAttach(DigNodeAt(numbers[at]), p);
  }
  for (int i = 0; i < device->outCount; ++i, ++at) {
    DigOutPin* p = &device->outPins[i];
    p->owner = device;
    p->kind = kDigKindOutput;
    DigPinAttach(DigNodeAt(numbers[at]), p);
  }
  for (int i = 0; i < device->bidirCount; ++i, ++at) {
    DigBidirPin* p = &device->bidirPins[i];
    p->owner = device;
    p->kind = kDigKindBidir;
    // Pairs neighbours by flipping the lowest bit: 0 with 1, 2 with 3. A last pin without a
    // neighbour becomes its own partner.
    p->partner = &device->bidirPins[(i ^ 1) < device->bidirCount ? (i ^ 1) : i];
    DigPinAttach(DigNodeAt(numbers[at]), p);
  }
  return 0;
}

// --- DATA and the part index -------------------------------------------------------------

namespace {

// Bytes of a device's data block (0 for rows without one).
long DataBytes(DigDevice* d) {
  auto* block = static_cast<DigDataBlock*>(DigAttach(d, kDigAttachData));
  return block ? block->length : 0;
}

}  // namespace

// Reads a value such as X$3A$ into the device's data block, one bit per byte with the highest bit
// of each digit first. Returns 0 at the closing '$' and 1 after reporting an error. Data shorter
// than the block is accepted and the remaining bytes are left as they were; a second DATA starts
// again at the first byte.
int DigDevReadData(DigDevice* device) {
  auto* block = static_cast<DigDataBlock*>(DigAttach(device, kDigAttachData));
  const long allowed = DataBytes(device);
  if (!NextInStatement()) {
    ReportError(0, "No data found");
    return 1;
  }
  const char* t = Token();
  const int radix = std::toupper(static_cast<unsigned char>(t[0]));
  int bitsPerChar = 0;
  if (radix == 'B') bitsPerChar = 1;
  else if (radix == 'O') bitsPerChar = 3;
  else if (radix == 'X') bitsPerChar = 4;
  else {
    ReportError(0, "Data must start with B (binary), O (octal), or X (hex)");
    return 1;
  }
  // The radix letter has been checked by now, so the token is not empty and t[1] is at worst its
  // terminator.
  if (t[1] != '$') {
    ReportError(0, "Data must be enclosed in '$'");
    return 1;
  }
  // Skips the radix letter and the opening '$'. Tokens that continue the data have neither and are
  // taken whole.
  std::string chars = t + 2;
  long pos = 0;
  for (;;) {
    std::size_t i = 0;
    for (; i < chars.size(); ++i) {
      const char c = chars[i];
      // Ends the data at once; anything behind this '$' in the same token is not looked at.
      if (c == '$') return 0;
      int value = 0;
      if (bitsPerChar == 1) {
        if (c != '0' && c != '1') {
          ReportError(0, "Data must be 0 or 1");
          return 1;
        }
        value = c - '0';
      } else if (bitsPerChar == 3) {
        if (c < '0' || c > '7') {
          ReportError(0, "Octal data must be 0-7");
          return 1;
        }
        value = c - '0';
      } else {
        const int u = std::toupper(static_cast<unsigned char>(c));
        if (u >= '0' && u <= '9') value = u - '0';
        else if (u >= 'A' && u <= 'F') value = u - 'A' + 10;
        else {
          ReportError(0, "Hex data must be 0-9 or A-F");
          return 1;
        }
      }
      // A digit must fit with all its bits. With 6 bytes allowed, the second hex digit is refused
      // because 4 + 4 exceeds 6.
      if (pos + bitsPerChar > allowed) {
        ReportError(0, "Too much data");
        return 1;
      }
      // Hex A is stored as the bytes 1, 0, 1, 0, and octal 5 as 1, 0, 1.
      for (int b = bitsPerChar - 1; b >= 0; --b) block->bytes[pos++] = static_cast<std::uint8_t>((value >> b) & 1);
    }
    // The data goes on in the next token of the line.
    if (!NextInStatement()) {
      ReportError(0, "Expecting more data, must end with '$'");
      return 1;
    }
    chars = Token();
  }
}

// Stores an index from 1 to kKavroDevices along with a flag that one was given. A missing or bad
// value leaves the device unchanged.
void DigDevReadPartIndex(DigDevice* device) {
  if (!NextInStatement()) {
    ReportMissing(0, "part index");
    return;
  }
  if (TokenToInt() != 0) return;
  if (gTok.intResult < 1 || gTok.intResult > kKavroDevices) {
    ReportError(0, "Value must be from 1 to 20");
    return;
  }
  device->flags |= kDigDevPartIndex;
  device->partIndex = static_cast<std::uint8_t>(gTok.intResult);
}

// --- reading a U line ----------------------------------------------------------------------

namespace {

FILE* ExpansionStream() { return g_job ? g_job->files[kJobSubcktFile].file : nullptr; }

// Reads a power or ground node (prefixed) as an analog node reference.
STEntry* ReadSupplyNode(const char* missingText) {
  // Power and ground are entered in the analog symbol table, unlike the device's other pins, which
  // DigDevReadNodes enters in the digital one.
  if (!NextInStatement()) {
    ReportError(0, missingText);
    return nullptr;
  }
  PrefixToken();
  STEntry* e = STAddEntry(gSymtab.analog, gSymtab.prefixedToken.c_str(), 0, 0, ST_FIND_OR_ADD);
  if (!e) ReportError(0, missingText);
  return e;
}

// A timing or I/O model name, prefixed, as a reference to a U model.
STEntry* ReadModelRef(const char* missingText) {
  if (!NextInStatement()) {
    ReportError(0, missingText);
    return nullptr;
  }
  PrefixToken();
  // The entry is added if it is not there yet, so a line may name a model before the model is
  // defined. Upper-case 'U' stands for a model; device names are entered with lower-case 'u'.
  return STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, 'U', ST_FIND_OR_ADD);
}

DigDataBlock* NewDataBlock(long bytes, std::uint8_t fill) {
  MemSetMode(MEM_MODE_QUIET);
  // Room for the length word, the data and 4 spare bytes. Sizes up to kMaxDataBytes fit the 32-bit
  // length.
  auto* block = static_cast<DigDataBlock*>(MemAlloc(sizeof(std::int32_t) + static_cast<std::size_t>(bytes) + 4));
  if (!block) return nullptr;
  block->length = static_cast<std::int32_t>(bytes);
  if (fill) std::memset(block->bytes, fill, static_cast<std::size_t>(bytes));
  return block;
}

// The trailing parameters of a line without a body. False after an error.
bool ReadTrailingParams(DigDevice* d, DigLayoutGroup group) {
  // Parameters may come in any order. DATA and FILE on a primitive without a data block end up as
  // unknown parameters.
  while (NextInStatement()) {
    const char* t = Token();
    if (SameKeyword(t, "DATA") && HasData(group)) {
      if (DigDevReadData(d) != 0) return false;
    } else if (SameKeyword(t, "FILE") && HasData(group)) {
      char* text = nullptr;
      ExpRecord* expr = nullptr;
      if (ReadTextOrExpr(&text, &expr) != 0) return ReportMissing(0, "file name");
      if (!text) return false;
      auto*& oldExpr = reinterpret_cast<ExpRecord*&>(DigAttach(d, kDigAttachFileExpr));
      // A repeated FILE replaces the earlier one, so the old expression is released before its
      // slot is reused. MNTYMXDLY and IO_LEVEL do the same with theirs.
      oldExpr = ExpRelease(oldExpr);
      DigAttach(d, kDigAttachFileText) = text;
      oldExpr = expr;
    } else if (SameKeyword(t, "MNTYMXDLY")) {
      d->mntymxdlyExpr = ExpRelease(d->mntymxdlyExpr);
      if (!ReadFloatOrExpr(&d->mntymxdly, &d->mntymxdlyExpr)) return false;
    } else if (SameKeyword(t, "IO_LEVEL")) {
      d->ioLevelExpr = ExpRelease(d->ioLevelExpr);
      if (!ReadFloatOrExpr(&d->ioLevel, &d->ioLevelExpr)) return false;
    } else if (SameKeyword(t, "KAVRO")) {
      DigDevReadPartIndex(d);  // an error there ends the statement, and so this loop
    } else {
      return ReportError(0, "Unknown parameter");
    }
  }
  return true;
}

// The gate blocks of AO, AOI, OA, OAI: one inner node per first-level gate.
void MakeAndOrBlocks(DigDevice* d) {
  // The second size is the number of first-level gates: AO with sizes 3 and 2 gets two inner pins
  // and two inner nodes. The inner nodes have no number and are not in the node pages, so they are
  // freed with the device.
  const int gates = static_cast<int>(DigParams(d)[1]);
  if (gates <= 0) return;
  auto* pins = static_cast<DigInPin*>(MemAlloc(gates * sizeof(DigInPin)));
  auto* inner = static_cast<DigNode*>(MemAlloc(gates * sizeof(DigNode)));
  for (int i = 0; i < gates; ++i) {
    pins[i].owner = d;
    pins[i].kind = kDigKindInput;
    // The pins point into the node block, so the two blocks have to live and be freed together.
    pins[i].node = &inner[i];
  }
  DigAttach(d, kDigAttachGates) = pins;
  DigAttach(d, kDigAttachGateWork) = inner;
}

}  // namespace

// Mode 1 is used to copy a line: it writes the type and the sizes to the expansion file, reports
// the node count and makes no device. Other modes build the device. The result is the table row,
// or 0 if no type was recognised; errors after that still return the type, so it does not show
// that the line was read in full.
int DigDevRead(int mode, int* outNodeCount) {
  if (outNodeCount) *outNodeCount = 0;
  const bool copy = mode == 1;
  FILE* expansion = copy ? ExpansionStream() : nullptr;

  // 1. The device name.
  STEntry* nameEntry = nullptr;
  if (!copy) {
    PrefixToken();
    nameEntry = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_DEFINED, 'u', ST_FIND_OR_ADD);
    if (!nameEntry) return 0;
    if (g_runRecords.summary) ++g_runRecords.summary->deviceCount['u' - 'a'];
  }

  // 2. The primitive type.
  if (!NextInStatement()) {
    ReportMissing(0, "primitive type");
    return 0;
  }
  if (copy) TokenWrite(0, expansion);
  const int type = DigPrimLookup(Token());
  if (type == 0) {
    ReportMissing(0, "primitive type");
    return 0;
  }
  const DigPrimDesc& row = kDigPrimTable[type];

  // 3. Stimulus devices have their own reader.
  if (type == kDigPrimSTIM) {
    StimRead(type, mode, outNodeCount, nameEntry, nullptr);
    return type;
  }
  if (type == kDigPrimFSTIM) {
    FstimRead(type, mode, outNodeCount, nameEntry);
    return type;
  }

  // 4. The size parameters.
  int params[3] = {0, 0, 0};
  for (int i = 0; i < row.paramCount; ++i) {
    if (!NextInStatement()) {
      ReportMissing(0, "device parmeters");
      return type;
    }
    if (TokenToInt() != 0) return type;
    // A negative size has no meaning; it would only produce a nonsense layout.
    if (gTok.intResult < 0 || gTok.intResult > 0x7FFFFFFF) {
      ReportError(0, "Invalid number");
      return type;
    }
    params[i] = static_cast<int>(gTok.intResult);
    if (copy) TokenWrite(0, expansion);
  }

  // 5. The layout.
  DigLayout layout;
  int arg1 = 0, arg2 = 0;
  if (const char* message = DigPrimLayout(type, params, &layout, &arg1, &arg2)) {
    char text[160];
    // The message is itself the format; messages without %d simply ignore the two arguments.
    std::snprintf(text, sizeof text, message, arg1, arg2);
    ReportError(0, text);
    return type;
  }

  // 6. The node count.
  const int digitalNodes = layout.inputs + layout.outputs + layout.bidirs;
  // The 2 stands for power and ground. A one-bit DFF gives 4 inputs + 2 outputs + 2 = 8, and an
  // 8-bit ADC gives 3 analog + 11 digital + 2 = 16.
  if (outNodeCount) *outNodeCount = layout.analog + digitalNodes + 2;
  // The node names are still unread here, so a copying caller can go on from them.
  if (copy) return type;

  // 7. The record.
  const std::size_t words = static_cast<std::size_t>(digitalNodes + layout.work + row.paramCount + layout.attach);
  auto* d = static_cast<DigDevice*>(DevAlloc('u', DigDeviceLength(words)));
  if (!d) return type;
  d->name = nameEntry->name;
  d->nameEntry = nameEntry;
  nameEntry->value = d;
  d->type = static_cast<std::uint8_t>(type);
  d->nodeCount = static_cast<std::uint8_t>(digitalNodes);
  d->inCount = static_cast<std::uint8_t>(layout.inputs);
  d->outCount = static_cast<std::uint8_t>(layout.outputs);
  d->bidirCount = static_cast<std::uint8_t>(layout.bidirs);
  d->workCount = static_cast<std::uint8_t>(layout.work);
  d->paramCount = static_cast<std::uint8_t>(row.paramCount);
  d->attachCount = static_cast<std::uint8_t>(layout.attach);
  for (int i = 0; i < row.paramCount; ++i) DigParams(d)[i] = params[i];

  // 8. Power and ground.
  if (!(d->powerNode = ReadSupplyNode("Too few nodes or missing digital power supply node"))) return type;
  if (!(d->groundNode = ReadSupplyNode("Too few nodes or missing digital ground node"))) return type;

  // 9. The data block(s).
  if (HasData(row.layout)) {
    const bool ram = row.layout == kDigLayoutRam;
    // The first block of a RAM starts with 2 in each byte, a value that DATA digits cannot
    // produce, so bytes not reached by DATA stay distinguishable from 0 and 1.
    DigDataBlock* first = layout.dataBits >= 0 ? NewDataBlock(layout.dataBits, ram ? 2 : 0) : nullptr;
    DigDataBlock* second = first && ram ? NewDataBlock(layout.dataBits, 0) : nullptr;
    if (!first || (ram && !second)) {
      // Neither block has been attached yet, so the device keeps no pointer to the one freed here.
      MemFree(first);
      ReportError(0, "Unable to allocate memory for data storage");
      return type;
    }
    DigAttach(d, kDigAttachData) = first;
    if (ram) DigAttach(d, kDigAttachData2) = second;
  }

  // 10. The converter record and its analog nodes.
  if (row.layout == kDigLayoutAdc || row.layout == kDigLayoutDac) {
    auto* conv = static_cast<DigConverter*>(DevAlloc('{', sizeof(DigConverter)));
    if (!conv) return type;
    conv->nameEntry = nameEntry;
    conv->kind = row.layout == kDigLayoutAdc ? 1 : 2;
    conv->device = d;
    DigAttach(d, kDigAttachConverter) = conv;
    // The analog nodes stand between the supply nodes and the digital nodes, so they have to be
    // read before DigDevReadNodes takes the rest.
    long numbers[4] = {};
    const int failed = ReadNodeList(3, numbers);
    for (int i = 0; i < 3; ++i) conv->nodes[i] = static_cast<std::int32_t>(numbers[i]);
    if (failed) return type;
  }

  // 11. The digital nodes.
  if (DigDevReadNodes(d) != 0) return type;

  // 12. Tristate primitives: the enable input and every output.
  if (IsTristate(row.layout) && layout.enable >= 0 && layout.enable < d->inCount) {
    // Has to follow DigDevReadNodes, which allocates the pin arrays.
    d->inPins[layout.enable].flags |= kDigInEnable;
    for (int i = 0; i < d->outCount; ++i) d->outPins[i].flags |= kDigOutTristate;
  }
  if (IsAndOr(row.layout)) MakeAndOrBlocks(d);

  // 13. KAVRO goes on in its own module.
  if (type == kDigPrimKAVRO) {
    KavroDevRead(d);
    return type;
  }

  // 14. Timing and I/O models.
  if (row.timingModelType != -1) {
    if (!(d->timingModelRef = ReadModelRef("Too few nodes, or no model name"))) return type;
  }
  if (!(d->ioModelRef = ReadModelRef("Too few nodes, or no IO model name"))) return type;

  // 15. The body or the trailing parameters.
  switch (type) {
    case kDigPrimCONSTRAINT: ConstraintRead(d, 0, nullptr, nullptr, nullptr, nullptr); break;
    case kDigPrimLOGICEXP: LogicExpRead(d); break;
    case kDigPrimPINDLY: PinDlyRead(d); break;
    default: ReadTrailingParams(d, row.layout); break;
  }
  return type;
}

void ReadDeviceU(char /*letter*/) { DigDevRead(0, nullptr); }

// --- DGTLNET records of N and O ------------------------------------------------------------

DigDevice* DigNetRecordRead(DeviceRec* iface, STEntry* ifaceName, int isOutput) {
  const int type = isOutput ? kDigPrimAtoD : kDigPrimDtoA;
  constexpr int kAttach = 1;  // the interface device
  auto* d = static_cast<DigDevice*>(DevAlloc('u', DigDeviceLength(1 + kAttach)));
  if (!d) return nullptr;
  d->name = iface ? iface->name : nullptr;
  d->nameEntry = ifaceName;
  d->type = static_cast<std::uint8_t>(type);
  d->nodeCount = 1;
  d->inCount = isOutput ? 0 : 1;
  d->outCount = isOutput ? 1 : 0;
  d->attachCount = kAttach;
  DigAttach(d, kDigAttachInterface) = iface;
  if (DigDevReadNodes(d) != 0) return nullptr;
  return d;
}

// --- drive-code pool --------------------------------------------------------------------------

namespace {
constexpr int kDrivePoolWords = 512;
// One block of the pool, linked to the one filled before it. Blocks do not move, so runs handed
// out stay valid until DigReaderFree.
struct DrivePoolBlock {
  DrivePoolBlock* next;
  std::uint32_t words[kDrivePoolWords];
};
// The reader record keeps the newest block as a plain word pointer.
DrivePoolBlock* PoolHead() { return reinterpret_cast<DrivePoolBlock*>(gDigRead.drivePool); }
void SetPoolHead(DrivePoolBlock* b) { gDigRead.drivePool = reinterpret_cast<std::uint32_t*>(b); }
}  // namespace

// Hands out a run of consecutive words, which is not freed on its own. Counts below 1 or above one
// block give null, as does a failed allocation.
std::uint32_t* DigDriveCodeAlloc(int count) {
  if (count <= 0 || count > kDrivePoolWords) return nullptr;
  DrivePoolBlock* head = PoolHead();
  // A run does not cross blocks: with 510 words used, a request for 4 starts a new block and the
  // last 2 words stay unused. drivePoolUsed refers to the newest block alone.
  if (!head || gDigRead.drivePoolUsed + count > kDrivePoolWords) {
    auto* block = static_cast<DrivePoolBlock*>(MemAlloc(sizeof(DrivePoolBlock)));
    if (!block) return nullptr;
    block->next = head;
    head = block;
    SetPoolHead(block);
    gDigRead.drivePoolUsed = 0;
  }
  std::uint32_t* run = head->words + gDigRead.drivePoolUsed;
  gDigRead.drivePoolUsed += count;
  return run;
}

// --- teardown -----------------------------------------------------------------------------------

void DigDevicesFree() {
  void** head = DevListHead('u');
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) {
    d->mntymxdlyExpr = ExpRelease(d->mntymxdlyExpr);
    d->ioLevelExpr = ExpRelease(d->ioLevelExpr);
    const DigLayoutGroup group = DigPrimRow(d->type).layout;
    // The attachment count is checked before a slot is touched, so that a record with fewer slots
    // than its group suggests is not read past its end.
    if (HasData(group) && d->attachCount >= 3) {
      MemFree(DigAttach(d, kDigAttachData));
      DigAttach(d, kDigAttachData) = nullptr;
      auto*& expr = reinterpret_cast<ExpRecord*&>(DigAttach(d, kDigAttachFileExpr));
      expr = ExpRelease(expr);
      if (group == kDigLayoutRam && d->attachCount >= 4) {
        MemFree(DigAttach(d, kDigAttachData2));
        DigAttach(d, kDigAttachData2) = nullptr;
      }
    } else if (group == kDigLayoutAndOr && d->attachCount >= 2) {
      // Both blocks go together, since the inner pins point to the inner nodes.
      MemFree(DigAttach(d, kDigAttachGates));
      MemFree(DigAttach(d, kDigAttachGateWork));
      DigAttach(d, kDigAttachGates) = DigAttach(d, kDigAttachGateWork) = nullptr;
    } else if ((group == kDigLayoutLogicExp || group == kDigLayoutPinDly || group == kDigLayoutConstraint) &&
               d->attachCount >= 1) {
      FreeDigBody(static_cast<DigBodyItem*>(DigAttach(d, kDigAttachBody)));
      DigAttach(d, kDigAttachBody) = nullptr;
    } else if (group == kDigLayoutKavro && d->attachCount >= 1) {
      MemFree(DigAttach(d, kDigAttachKavroDb));
      DigAttach(d, kDigAttachKavroDb) = nullptr;
    } else if (group == kDigLayoutStim || group == kDigLayoutFstim) {
      StimFreeDevice(d);
    }
    MemFree(d->inPins);
    MemFree(d->outPins);
    MemFree(d->bidirPins);
    d->inPins = nullptr;
    d->outPins = nullptr;
    d->bidirPins = nullptr;
  }
}

void DigReaderFree() {
  for (long p = 0; p < gDigRead.pageCount; ++p) {
    DigNode* page = gDigRead.pages[p];
    if (!page) continue;
    // Goes through all slots of the page, including those never given a number.
    for (int i = 0; i < kDigNodesPerPage; ++i) MemFree(page[i].charge);
    MemFree(page);
  }
  MemFree(gDigRead.pages);
  for (DrivePoolBlock* b = PoolHead(); b;) {
    // The link is inside the block, so it must be read before the block is freed.
    DrivePoolBlock* next = b->next;
    MemFree(b);
    b = next;
  }
  // Resets the count and the pool along with the pointers, so the next reading starts again at
  // node 1 with no pages.
  gDigRead = DigReaderState();
}
