// The routine table of the analog device kinds: one row per letter, in
// letter order (devices/device_kind.h says what each entry does).
#include "simulator/devices/device_kind.h"

#include <array>
#include <cassert>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "simulator/circuit/model_checks.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/devices/bjt.h"
#include "simulator/devices/capacitor.h"
#include "simulator/devices/controlled_sources.h"
#include "simulator/devices/current_source.h"
#include "simulator/devices/diode.h"
#include "simulator/devices/gaasfet.h"
#include "simulator/devices/igbt.h"
#include "simulator/devices/inductor.h"
#include "simulator/devices/inductor_coupling.h"
#include "simulator/devices/jfet.h"
#include "simulator/devices/magnetic_core.h"
#include "simulator/devices/mosfet.h"
#include "simulator/devices/resistor.h"
#include "simulator/devices/source_waveforms.h"
#include "simulator/devices/switches.h"
#include "simulator/devices/transmission_line.h"
#include "simulator/devices/voltage_source.h"
#include "simulator/digital/converters.h"
#include "simulator/digital/io_devices.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/reader/models.h"
#include "simulator/reader/transmission_line_lines.h"

// --- the shared entries of the kinds without such an operation ----------------------
void NoModelCheck(ModelRec*) {}
// The address of this function is also a marker: NodeOrderSound takes a row whose makeNodes
// differs from it as a kind that makes nodes, which then needs a place above 0. A kind with an
// empty routine of its own would count as making nodes, so use this entry for "none".
void MakesNoNodes(DeviceRec*) {}
// The result is 1 because a reserve entry reports success as nonzero: DiodeReserveMatrix, for one,
// joins its Reserve calls with && and yields 0 at the first that fails. Having nothing to reserve
// must count as success.
int ReservesNothing(DeviceRec*) { return 1; }
// Success again, by the same convention as the reserve entries; a 0 here would read as cells that
// could not be fetched.
int FetchesNoCells(DeviceRec*) { return 1; }
// Leaves the model record untouched, so a kind with this entry keeps the values its model check or
// its reader left there, whatever temperatures are passed.
void HasNoModelTemperature(ModelRec*, double, double, double) {}
void HasNoAcStamps(DeviceRec*, double) {}
void HasNoNoiseSources(DeviceRec*, double, double, double*, double* const*) {}
// Both ends are set to the same node, so a caller that reads the pair without first checking the
// kind's branch count gets defined numbers and a branch with no voltage across it.
void OwnsNoBranch(DeviceRec*, int, long* plus, long* minus) {
  constexpr long kGround = 1;  // analog node number of ground
  *plus = *minus = kGround;
}
// The result is the number of cells filled in, here none, and the cell array is left unwritten.
// *off is set all the same, so that a caller may read it for a kind that has no OFF keyword.
// DiodeInitialConditions shows the other case: one cell filled, result 1.
int HasNoInitialConditions(DeviceRec*, DeviceIcCell*, int* off) {
  *off = 0;
  return 0;
}
// The braces return a value-initialized result, so each field has its default and none is left
// indeterminate.
DeviceTempMove StaysAtTemperature(DeviceRec*, ModelRec*, double, double, double) { return {}; }
// Null tells the caller that the device has no value to sweep; the kinds that can be swept, such
// as R and V, name their own entry and the result must be tested before it is used.
ParamValue* HasNoSweptValue(DeviceRec*) { return nullptr; }
void HasNoSensitivity(DeviceRec*, double) {}
double HasNoTwoTerminalCurrent(const DeviceRec*) { return 0.0; }
// out holds the real part, then the imaginary part, as in DiodeAcCurrent; both are cleared so that
// no value of an earlier device stays in the caller's array.
void HasNoAcTwoTerminalCurrent(const DeviceRec*, double, double out[2]) { out[0] = out[1] = 0.0; }
double HasNoTerminalCurrents(const DeviceRec*, int, int) { return 0.0; }
// Clears all four rows of real and imaginary parts, not just as many as the kind has terminals, so
// the caller's array must have room for four even for a kind with two.
void HasNoAcTerminalCurrents(const DeviceRec*, double, double out[4][2]) {
  for (int t = 0; t < 4; ++t) out[t][0] = out[t][1] = 0.0;
}
// Like MakesNoNodes this doubles as a marker: ReportOrderSound compares the opInfo entry with this
// address to tell whether a kind has tables in the report.
void HasNoOperatingPointReport() {}
// SummaryOrderSound compares with this address, so a kind without a summary table should have this
// entry and place 0, not an empty function of its own.
void HasNoElementSummary() {}
// 0 is also what DiodeSubstCells returns after evaluating its cells, so the result does not tell a
// kind with expression cells from one without.
int HasNoExpressionCells(DeviceRec*) { return 0; }
PwlSourceState* HasNoPwlWaveform(DeviceRec*) { return nullptr; }
// The result is the count of nodes written to the array; with 0 the array is left as it was and
// must not be read.
int ListsNoNodes(DeviceRec*, long*) { return 0; }
// The default is 1, so a kind has to opt out. K does so through its own entry, where the answer
// can differ from one device to the next.
int EveryDeviceWritesTerminalValues(const DeviceRec*) { return 1; }
// Finds a terminal's node by position alone: it takes the node numbers to be 32-bit integers lying
// directly behind the common head of the device record. Terminals count from 1, so terminal 2
// reads nodes[1]; there is no range check, and 0 would read the bytes before the list. A kind
// whose record is laid out otherwise needs its own terminalNode entry, as the E and G rows have.
long NodeBehindHead(DeviceRec* device, int terminal) {
  // The step through const char* makes sizeof(DeviceRec) count bytes; added to a DeviceRec pointer
  // it would skip that many whole records.
  const auto* nodes = reinterpret_cast<const std::int32_t*>(reinterpret_cast<const char*>(device) + sizeof(DeviceRec));
  return nodes[terminal - 1];
}
int IsNoPartOfLine(const DeviceRec*) { return 0; }
// Stands for kinds whose terminal values are plain currents, which are obtained through the
// current entries instead. Being called is a programming error: the negated string literal is
// false, so the assert fires in a debug build, while a build with NDEBUG goes on with 0.0.
double TerminalValuesAreCurrents(const DeviceRec*, int, int) {
  assert(!"the data file asks the current output for these values");
  return 0.0;
}

namespace {

// The built-in kinds in letter order; an entry not named is the row's
// default (devices/device_kind.h).
constexpr std::array<DeviceKind, kDeviceKindCount> kBuiltinKinds = {{
    {.letter = 'B',  // GaAsFET
     .params = kGasfetParams,
     .checkModel = GasfetCheckModel,
     .makeNodes = GasfetMakeNodes,
     .makeNodesOrder = 6,
     .reserve = GasfetReserveMatrix,
     .fetchCells = GasfetMatrixPointers,
     .substCells = GasfetSubstCells,
     .tempUpdate = GasfetTempUpdate,
     .modelTitle = "GaAsFET",
     .load = GasfetLoad,
     .acLoad = GasfetAcLoad,
     .noiseLayout = &kGasfetNoiseLayout,
     .noise = GasfetNoise,
     .terminalCurrent = GasfetTerminalCurrent,
     .acTerminalCurrents = GasfetAcTerminalCurrents,
     .acTerminals = "DGS",
     .acClosing = 'S',
     .opInfo = OpInfoGasfets,
     .opInfoOrder = 10,
     .elementSummary = GasfetSummary,
     .elementSummaryOrder = 15,
     .terminalVoltageNames = "VD VG VS ",
     .terminalValueNames = "ID IG IS ",
     .listedNodes = GasfetListedNodes,
     .initialConditions = GasfetInitialConditions,
     .atModelTemperature = 1,
     .reportsConvergence = 1,
     .topology = {.countedTerminals = 3, .dcPaths = {TerminalSet({1, 2, 3})}}},
    {.letter = 'C',  // capacitor
     .reserve = CapacitorReserve,
     .fetchCells = CapacitorFetchCells,
     .substCells = CapacitorSubstCells,
     .moveDevice = CapacitorMoveDevice,
     .load = CapacitorLoad,
     .acLoad = CapacitorAcLoad,
     .sweptValue = CapacitorSweptValue,
     .twoTerminalCurrent = CapacitorCurrent,
     .acTwoTerminalCurrent = CapacitorAcCurrent,
     .elementSummary = CapacitorSummary,
     .elementSummaryOrder = 2,
     .terminalVoltageNames = "V1 V2 ",
     .listedNodes = CapacitorListedNodes,
     .initialConditions = CapacitorInitialConditions,
     .topology = {.countedTerminals = 2}},
    {.letter = 'D',  // diode
     .params = kDiodeParams,
     .checkModel = DiodeCheckModel,
     .makeNodes = DiodeMakeNodes,
     .makeNodesOrder = 3,
     .reserve = DiodeReserveMatrix,
     .fetchCells = DiodeMatrixPointers,
     .substCells = DiodeSubstCells,
     .tempUpdate = DiodeTempUpdate,
     .modelTitle = "DIODE",
     .load = DiodeLoad,
     .acLoad = DiodeAcLoad,
     .noiseLayout = &kDiodeNoiseLayout,
     .noise = DiodeNoise,
     .sensitivity = DiodeSensitivity,
     .twoTerminalCurrent = DiodeCurrent,
     .acTwoTerminalCurrent = DiodeAcCurrent,
     .opInfo = OpInfoDiodes,
     .opInfoOrder = 5,
     .elementSummary = DiodeSummary,
     .elementSummaryOrder = 11,
     .terminalVoltageNames = "V1 V2 ",
     .listedNodes = DiodeListedNodes,
     .initialConditions = DiodeInitialConditions,
     .atModelTemperature = 1,
     .reportsConvergence = 1,
     .topology = {.countedTerminals = 2, .dcPaths = {TerminalSet({1, 2})}}},
    {.letter = 'E',  // voltage-controlled voltage source
     .reserve = CtlSourceReserve<'E'>,
     .reserve2 = CtlSourceReserve2<'E'>,
     .fetchCells = CtlSourceFetchCells<'E'>,
     .load = CtlSourceLoadRow<'E'>,
     .acLoad = CtlSourceAcLoadRow<'E'>,
     .twoTerminalCurrent = CtlSourceCurrent<'E'>,
     .acTwoTerminalCurrent = CtlSourceAcCurrent<'E'>,
     .controlledSource = 1,
     .opInfo = OpInfoControlledE,
     .opInfoOrder = 2,
     .elementSummary = CtlSourceSummary<'E'>,
     .elementSummaryOrder = 3,
     .terminalVoltageNames = "V1 V2 VC1 VC2 ",
     .listedNodes = CtlSourceListedNodes<'E'>,
     .terminalNode = CtlSourceTerminalNode<'E'>,
     .partOfLine = CtlSourcePartOfLine<'E'>,
     .branches = 1,
     .branchTerminals = CtlSourceBranchTerminals<'E'>,
     .reportsConvergence = 1,
     .topology = {.countedTerminals = 2, .dcPaths = {TerminalSet({1, 2})}, .voltageBranch = 1}},
    {.letter = 'F',  // current-controlled current source
     .reserve = CtlSourceReserve<'F'>,
     .reserve2 = CtlSourceReserve2<'F'>,
     .fetchCells = CtlSourceFetchCells<'F'>,
     .load = CtlSourceLoadRow<'F'>,
     .acLoad = CtlSourceAcLoadRow<'F'>,
     .twoTerminalCurrent = CtlSourceCurrent<'F'>,
     .controlledSource = 1,
     .opInfo = OpInfoControlledF,
     .opInfoOrder = 3,
     .elementSummary = CtlSourceSummary<'F'>,
     .elementSummaryOrder = 4,
     .terminalVoltageNames = "V1 V2 ",
     .listedNodes = CtlSourceListedNodes<'F'>,
     .reportsConvergence = 1,
     .topology = {.countedTerminals = 2}},
    {.letter = 'G',  // voltage-controlled current source
     .reserve = CtlSourceReserve<'G'>,
     .reserve2 = CtlSourceReserve2<'G'>,
     .fetchCells = CtlSourceFetchCells<'G'>,
     .load = CtlSourceLoadRow<'G'>,
     .acLoad = CtlSourceAcLoadRow<'G'>,
     .twoTerminalCurrent = CtlSourceCurrent<'G'>,
     .controlledSource = 1,
     .opInfo = OpInfoControlledG,
     .opInfoOrder = 1,
     .elementSummary = CtlSourceSummary<'G'>,
     .elementSummaryOrder = 5,
     .terminalVoltageNames = "V1 V2 VC1 VC2 ",
     .listedNodes = CtlSourceListedNodes<'G'>,
     .terminalNode = CtlSourceTerminalNode<'G'>,
     .partOfLine = CtlSourcePartOfLine<'G'>,
     .reportsConvergence = 1,
     .topology = {.countedTerminals = 2}},
    {.letter = 'H',  // current-controlled voltage source (branch in the second pass)
     .reserve = CtlSourceReserve<'H'>,
     .reserve2 = CtlSourceReserve2<'H'>,
     .fetchCells = CtlSourceFetchCells<'H'>,
     .load = CtlSourceLoadRow<'H'>,
     .acLoad = CtlSourceAcLoadRow<'H'>,
     .twoTerminalCurrent = CtlSourceCurrent<'H'>,
     .acTwoTerminalCurrent = CtlSourceAcCurrent<'H'>,
     .controlledSource = 1,
     .opInfo = OpInfoControlledH,
     .opInfoOrder = 4,
     .elementSummary = CtlSourceSummary<'H'>,
     .elementSummaryOrder = 6,
     .terminalVoltageNames = "V1 V2 ",
     .listedNodes = CtlSourceListedNodes<'H'>,
     .branches = 1,
     .branchTerminals = CtlSourceBranchTerminals<'H'>,
     .reportsConvergence = 1,
     .topology = {.countedTerminals = 2, .dcPaths = {TerminalSet({1, 2})}, .voltageBranch = 1}},
    {.letter = 'I',  // independent current source
     .reserve = CurrentSourceReserve,
     .fetchCells = CurrentSourceFetchCells,
     .substCells = SourceSubstCells,
     .load = CurrentSourceLoad,
     .acLoad = CurrentSourceAcLoad,
     .sensitivity = CurrentSourceSensitivity,
     .pwlState = CurrentSourcePwlState,
     .sweptValue = CurrentSourceSweptValue,
     .twoTerminalCurrent = CurrentSourceCurrent,
     .acTwoTerminalCurrent = CurrentSourceAcCurrent,
     .terminalVoltageNames = "V1 V2 ",
     .listedNodes = SourceListedNodes,
     .waveformSource = 1,
     .topology = {.countedTerminals = 2}},
    {.letter = 'J',  // JFET
     .params = kJfetParams,
     .checkModel = JfetCheckModel,
     .makeNodes = JfetMakeNodes,
     .makeNodesOrder = 5,
     .reserve = JfetReserveMatrix,
     .fetchCells = JfetMatrixPointers,
     .substCells = JfetSubstCells,
     .tempUpdate = JfetTempUpdate,
     .modelTitle = "JFET",
     .load = JfetLoad,
     .acLoad = JfetAcLoad,
     .noiseLayout = &kJfetNoiseLayout,
     .noise = JfetNoise,
     .terminalCurrent = JfetTerminalCurrent,
     .acTerminalCurrents = JfetAcTerminalCurrents,
     .acTerminals = "DGS",
     .acClosing = 'S',
     .opInfo = OpInfoJfets,
     .opInfoOrder = 8,
     .elementSummary = JfetSummary,
     .elementSummaryOrder = 13,
     .terminalVoltageNames = "VD VG VS ",
     .terminalValueNames = "ID IG IS ",
     .listedNodes = JfetListedNodes,
     .initialConditions = JfetInitialConditions,
     .atModelTemperature = 1,
     .reportsConvergence = 1,
     .topology = {.countedTerminals = 3, .dcPaths = {TerminalSet({1, 2, 3})}}},
    {.letter = 'K',  // coupled inductors (a K of lines is the lines' own; a K on a core loads the core)
     .checkModel = CoreCheckModel,
     .reserve2 = CouplingReserve2,
     .fetchCells = CouplingFetchCells,
     .substCells = CouplingSubstCells,
     .load = CouplingLoad,
     .acLoad = CouplingAcLoad,
     .elementSummary = CouplingSummary,
     .elementSummaryOrder = 8,
     .terminalValueNames = "B H ",
     .terminalValuesRealOnly = 1,
     .writesTerminalValues = CoreWritesTerminalValues,
     .terminalValue = CoreTerminalValue,
     .reportsConvergence = 1,
     .topology = {}},  // a K line names inductors, no nodes
    {.letter = 'L',  // inductor
     .reserve = InductorReserve,
     .fetchCells = InductorFetchCells,
     .substCells = InductorSubstCells,
     .moveDevice = InductorMoveDevice,
     .load = InductorLoad,
     .acLoad = InductorAcLoad,
     .sweptValue = InductorSweptValue,
     .twoTerminalCurrent = InductorCurrent,
     .acTwoTerminalCurrent = InductorAcCurrent,
     .elementSummary = InductorSummary,
     .elementSummaryOrder = 7,
     .terminalVoltageNames = "V1 V2 ",
     .listedNodes = InductorListedNodes,
     .branches = 1,
     .branchTerminals = InductorBranchTerminals,
     .initialConditions = InductorInitialConditions,
     .topology = {.countedTerminals = 2, .dcPaths = {TerminalSet({1, 2})}, .inductiveBranch = 1}},
    {.letter = 'M',  // MOSFET
     .params = kMosParams,
     .checkModel = MosCheckModel,
     .makeNodes = MosMakeNodes,
     .makeNodesOrder = 1,
     .reserve = MosReserveMatrix,
     .fetchCells = MosMatrixPointers,
     .substCells = MosSubstCells,
     .tempUpdate = MosTempUpdate,
     .modelTitle = "MOSFET",
     .moveDevice = MosMoveDevice,
     .load = MosLoad,
     .acLoad = MosAcLoad,
     .noiseLayout = &kMosNoiseLayout,
     .noise = MosNoise,
     .terminalCurrent = MosCurrentReal,
     .acTerminalCurrents = MosCurrentAc,
     .acTerminals = "DGSB",
     .acClosing = 'S',
     .opInfo = OpInfoMosfets,
     .opInfoOrder = 9,
     .elementSummary = MosSummary,
     .elementSummaryOrder = 14,
     .terminalVoltageNames = "VD VG VS VB ",
     .terminalValueNames = "ID IG IS IB ",
     .listedNodes = MosListedNodes,
     .initialConditions = MosInitialConditions,
     .atModelTemperature = 1,
     .reportsConvergence = 1,
     .topology = {.countedTerminals = 3, .bulkConnections = 2, .dcPaths = {TerminalSet({1, 3, 4})}}},
    {.letter = 'N',  // digital input (analog to digital interface)
     .checkModel = DinputModelCheck,
     .recheckedBySweep = 0,
     .reserve = DioInputReserve,
     .fetchCells = DioInputFetchCells,
     .load = DioInputLoadRow,
     .acLoad = DioInputAcLoad,
     .noiseLayout = &kDioInputNoiseLayout,
     .terminalCurrent = DioStoresNoTerminalCurrents,
     .elementSummary = DioInputSummary,
     .elementSummaryOrder = 18,
     .terminalVoltageNames = "VD VL VH ",
     .terminalValueNames = "ID IL IH B ",
     .terminalValuesRealOnly = 1,
     .terminalValue = DioStoresNoTerminalCurrents,
     .topology = {.countedTerminals = 3, .dcPaths = {TerminalSet({1, 2, 3})}}},
    {.letter = 'O',  // digital output (digital to analog interface)
     .checkModel = DoutputModelCheck,
     .recheckedBySweep = 0,
     .reserve = DioOutputReserve,
     .fetchCells = DioOutputFetchCells,
     .load = DioOutputLoadRow,
     .acLoad = DioOutputAcLoad,
     .noiseLayout = &kDioOutputNoiseLayout,
     .twoTerminalCurrent = DioOutputCurrent,
     .terminalCurrent = DioStoresNoTerminalCurrents,
     .elementSummary = DioOutputSummary,
     .elementSummaryOrder = 19,
     .terminalVoltageNames = "VD VR ",
     .terminalValueNames = "I B ",
     .terminalValuesRealOnly = 1,
     .terminalValue = DioStoresNoTerminalCurrents,
     .topology = {.countedTerminals = 2, .dcPaths = {TerminalSet({1, 2})}}},
    {.letter = 'Q',  // bipolar transistor
     .params = kBjtParams,
     .checkModel = BjtCheckModel,
     .makeNodes = BjtMakeNodes,
     .makeNodesOrder = 4,
     .reserve = BjtReserveMatrix,
     .fetchCells = BjtMatrixPointers,
     .substCells = BjtSubstCells,
     .tempUpdate = BjtTempUpdate,
     .modelTitle = "BJT",
     .load = BjtLoad,
     .acLoad = BjtAcLoad,
     .noiseLayout = &kBjtNoiseLayout,
     .noise = BjtNoise,
     .sensitivity = BjtSensitivity,
     .terminalCurrent = BjtTerminalCurrent,
     .acTerminalCurrents = BjtAcTerminalCurrents,
     .acTerminals = "CBES",
     .acClosing = 'E',
     .opInfo = OpInfoBipolars,
     .opInfoOrder = 6,
     .elementSummary = BjtSummary,
     .elementSummaryOrder = 12,
     .terminalVoltageNames = "VC VB VE VS ",
     .terminalValueNames = "IC IB IE IS ",
     .listedNodes = BjtListedNodes,
     .initialConditions = BjtInitialConditions,
     .atModelTemperature = 1,
     .reportsConvergence = 1,
     .topology = {.countedTerminals = 4, .dcPaths = {TerminalSet({1, 2, 3})}}},
    {.letter = 'R',  // resistor
     .reserve = ResistorReserve,
     .fetchCells = ResistorFetchCells,
     .substCells = ResistorSubstCells,
     .moveDevice = ResistorMoveDevice,
     .load = ResistorLoad,
     .acLoad = ResistorAcLoad,
     .noiseLayout = &kResistorNoiseLayout,
     .noise = ResistorNoise,
     .sensitivity = ResistorSensitivity,
     .sweptValue = ResistorSweptValue,
     .twoTerminalCurrent = ResistorCurrent,
     .acTwoTerminalCurrent = ResistorAcCurrent,
     .elementSummary = ResistorSummary,
     .elementSummaryOrder = 1,
     .terminalVoltageNames = "V1 V2 ",
     .listedNodes = ResistorListedNodes,
     .topology = {.countedTerminals = 2, .dcPaths = {TerminalSet({1, 2})}}},
    {.letter = 'S',  // voltage-controlled switch
     .checkModel = VSwitchCheckModel,
     .reserve = VSwitchReserve,
     .fetchCells = VSwitchFetchCells,
     .substCells = VSwitchSubstCells,
     .load = VSwitchLoadRow,
     .acLoad = VSwitchAcLoad,
     .noiseLayout = &kVSwitchNoiseLayout,
     .sensitivity = VSwitchSensitivity,
     .twoTerminalCurrent = VSwitchCurrent,
     .acTwoTerminalCurrent = VSwitchAcCurrent,
     .opInfo = OpInfoVSwitches,
     .opInfoOrder = 11,
     .elementSummary = VSwitchSummary,
     .elementSummaryOrder = 16,
     .terminalVoltageNames = "V1 V2 VC1 VC2 ",
     .listedNodes = VSwitchListedNodes,
     .topology = {.countedTerminals = 4, .dcPaths = {TerminalSet({1, 2}), TerminalSet({3, 4})}}},
    {.letter = 'T',  // transmission line (a branch per port)
     .checkModel = TlineCheckModel,
     .makeNodes = TlineMakeNodes,
     .makeNodesOrder = 2,
     .reserve = TlineReserve,
     .fetchCells = TlineFetchCells,
     .substCells = TLineSubstCells,
     .load = TlineLoadRow,
     .acLoad = TlineAcLoad,
     .terminalCurrent = TlineTerminalCurrent,
     .acTerminalCurrents = TlineAcTerminalCurrents,
     .acTerminals = "AB",
     .elementSummary = TlineSummary,
     .elementSummaryOrder = 10,
     .terminalVoltageNames = "VA1 VA2 VB1 VB2 ",
     .terminalValueNames = "IA IB ",
     .listedNodes = TlineListedNodes,
     .branches = 2,
     .branchTerminals = TlineBranchTerminals,
     .topology = {.countedTerminals = 4, .connectionsPerTerminal = 2, .dcPaths = {TerminalSet({1, 2}), TerminalSet({3, 4})}}},
    {.letter = 'V',  // independent voltage source (its summary table lists the I devices too)
     .reserve = VoltageSourceReserve,
     .fetchCells = VoltageSourceFetchCells,
     .substCells = SourceSubstCells,
     .load = VoltageSourceLoad,
     .acLoad = VoltageSourceAcLoad,
     .sensitivity = VoltageSourceSensitivity,
     .pwlState = VoltageSourcePwlState,
     .sweptValue = VoltageSourceSweptValue,
     .twoTerminalCurrent = VoltageSourceCurrent,
     .acTwoTerminalCurrent = VoltageSourceAcCurrent,
     .elementSummary = SourcesSummary,
     .elementSummaryOrder = 9,
     .terminalVoltageNames = "V1 V2 ",
     .listedNodes = SourceListedNodes,
     .waveformSource = 1,
     .branches = 1,
     .branchTerminals = VoltageSourceBranchTerminals,
     .topology = {.countedTerminals = 2, .dcPaths = {TerminalSet({1, 2})}, .voltageBranch = 1}},
    {.letter = 'W',  // current-controlled switch
     .checkModel = ISwitchCheckModel,
     .reserve = ISwitchReserve,
     .reserve2 = ISwitchReserve2,
     .fetchCells = ISwitchFetchCells,
     .substCells = ISwitchSubstCells,
     .load = ISwitchLoadRow,
     .acLoad = ISwitchAcLoad,
     .noiseLayout = &kISwitchNoiseLayout,
     .sensitivity = ISwitchSensitivity,
     .twoTerminalCurrent = ISwitchCurrent,
     .acTwoTerminalCurrent = ISwitchAcCurrent,
     .opInfo = OpInfoISwitches,
     .opInfoOrder = 12,
     .elementSummary = ISwitchSummary,
     .elementSummaryOrder = 17,
     .terminalVoltageNames = "V1 V2 ",
     .listedNodes = ISwitchListedNodes,
     .topology = {.countedTerminals = 2, .dcPaths = {TerminalSet({1, 2})}}},
    {.letter = 'Z',  // IGBT
     .checkModel = IgbtCheckModel,
     .makeNodes = IgbtMakeNodes,
     .makeNodesOrder = 7,
     .reserve = IgbtReserve,
     .fetchCells = IgbtFetchCells,
     .substCells = IgbtSubstCells,
     .load = IgbtLoadRow,
     .acLoad = IgbtAcLoad,
     .terminalCurrent = IgbtTerminalCurrent,
     .acTerminalCurrents = IgbtAcTerminalCurrents,
     .acTerminals = "CGE",
     .acClosing = 'E',
     .opInfo = OpInfoIgbts,
     .opInfoOrder = 7,
     .elementSummary = IgbtSummary,
     .elementSummaryOrder = 21,
     .terminalVoltageNames = "VC VG VE ",
     .terminalValueNames = "IC IG IE ",
     .listedNodes = IgbtListedNodes,
     .initialConditions = IgbtInitialConditions,
     .topology = {.countedTerminals = 3, .dcPaths = {TerminalSet({1, 2, 3})}}},
    // The analog side of the analog/digital converters; they own no branch
    // (a DAC's output is stamped as its Norton equivalent). The node-graph
    // checks take their pins from the converter records themselves.
    {.letter = '[',
     .reserve = ConverterReserve,
     .fetchCells = ConverterFetchCells,
     .load = ConverterLoad,
     .topology = {}},
}};

// The comparison is strict, so it rejects a repeated letter as well as a wrong order. The
// converter row comes last because '[' follows directly after 'Z' in ASCII; a kind added after Z
// has to fit between the characters in the same way.
constexpr bool InLetterOrder() {
  // Starts at 1 because each row is compared with the one before it; adjacent pairs are enough, as
  // strict order between neighbours makes the whole list strictly ordered.
  for (std::size_t i = 1; i < kBuiltinKinds.size(); ++i)
    if (kBuiltinKinds[i - 1].letter >= kBuiltinKinds[i].letter) return false;
  return true;
}
// The check runs while compiling, so a misplaced row stops the build and costs nothing at run
// time. The same holds for the other checks below, and it is possible because the table and the
// checking functions are constexpr.
static_assert(InLetterOrder(), "the rows are listed in letter order, each letter once");

// Every entry of every row is filled.
constexpr bool Complete() {
  // Callers can go through these entries without testing for null, which is why a kind without an
  // operation has a do-nothing function instead. The entries params and noiseLayout are absent
  // from the test: rows such as C name neither, so code that uses those two has to allow for null.
  // A new function entry in DeviceKind should be added to this list, or a row could leave it null
  // unnoticed.
  for (const DeviceKind& k : kBuiltinKinds)
    if (!(k.letter && k.checkModel && k.makeNodes && k.reserve && k.reserve2 && k.fetchCells && k.substCells && k.tempUpdate &&
          k.modelTitle && k.moveDevice && k.load && k.acLoad && k.noise && k.branchTerminals &&
          k.initialConditions && k.sweptValue && k.sensitivity && k.pwlState && k.twoTerminalCurrent && k.acTwoTerminalCurrent &&
          k.terminalCurrent && k.acTerminalCurrents && k.acTerminals && k.opInfo && k.elementSummary && k.terminalVoltageNames &&
          k.terminalValueNames && k.writesTerminalValues && k.terminalValue && k.listedNodes &&
          k.terminalNode && k.partOfLine))
      return false;
  return true;
}
// Guards the rows as written here. It cannot see changes made later to the writable copy
// gDeviceKinds, so code that alters a row there must itself keep the entries non-null.
static_assert(Complete(), "every row names its load, and no entry is null");

// A kind has a place in the operating-point report exactly when it has its
// tables there, and no two kinds share a place.
constexpr bool ReportOrderSound() {
  // Each row is compared with each other row. The quadratic cost is paid by the compiler only.
  for (const DeviceKind& k : kBuiltinKinds) {
    // The two conditions must agree, so both mistakes are caught: a report function without a
    // place, and a place without a function. The diode has OpInfoDiodes and place 5, true on both
    // sides; the capacitor has neither, false on both sides.
    if ((k.opInfoOrder > 0) != (k.opInfo != HasNoOperatingPointReport)) return false;
    // Rows are told apart by address, so that a row is not compared with itself. Place 0 means no
    // place and may be shared, which is why the test applies to places above 0. Giving the IGBT 5
    // instead of 7, for example, would clash with the diode and stop the build.
    for (const DeviceKind& other : kBuiltinKinds)
      if (&other != &k && k.opInfoOrder > 0 && other.opInfoOrder == k.opInfoOrder) return false;
  }
  return true;
}
// To add a kind to the report, give its row both opInfo and an unused opInfoOrder. The places
// follow the order of the report and not the letters: G has 1, E has 2 and F has 3.
static_assert(ReportOrderSound(), "each kind with a report has its own place in it");

// A kind has a place in the element summary exactly when it has its table
// there; no two tables share a place, nor take the digital primitives'.
constexpr bool SummaryOrderSound() {
  // Follows the pattern of ReportOrderSound, with one more rule for the place that the digital
  // primitives hold.
  for (const DeviceKind& k : kBuiltinKinds) {
    if ((k.elementSummaryOrder > 0) != (k.elementSummary != HasNoElementSummary)) return false;
    // The digital primitives have no row in this table, so the pairwise comparison below could not
    // find a clash with them; their place is tested by its constant. The test also covers rows
    // without a summary table, so that constant must differ from their place 0.
    if (k.elementSummaryOrder == kElementSummaryDigitalPlace) return false;
    // Only places above 0 have to be unique, since the rows without a table share 0.
    for (const DeviceKind& other : kBuiltinKinds)
      if (&other != &k && k.elementSummaryOrder > 0 && other.elementSummaryOrder == k.elementSummaryOrder)
        return false;
  }
  return true;
}
// The numbers are independent of the places in the operating-point report: the diode has 11 here
// and 5 there, so a change to one list needs no change to the other.
static_assert(SummaryOrderSound(), "each kind with a summary table has its own place in it");

// A kind has a place in the node set-up exactly when it makes nodes; no two
// kinds share a place.
constexpr bool NodeOrderSound() {
  // The places run from 1 for M, 2 for T and 3 for D up to 7 for Z, quite unlike the letter order.
  // The diode takes its inner node from IncrementNodeCount, so the order in which kinds are
  // visited can show in the numbers that inner nodes receive; keep the existing places when adding
  // a kind.
  for (const DeviceKind& k : kBuiltinKinds) {
    // A makeNodes entry without a place, or a place with the do-nothing entry, fails here. This
    // catches a new kind whose routine would otherwise have no defined turn in the set-up.
    if ((k.makeNodesOrder > 0) != (k.makeNodes != MakesNoNodes)) return false;
    // Two kinds with the same place would leave their order undecided; the kinds with 0 take no
    // part in the set-up and are skipped.
    for (const DeviceKind& other : kBuiltinKinds)
      if (&other != &k && k.makeNodesOrder > 0 && other.makeNodesOrder == k.makeNodesOrder) return false;
  }
  return true;
}
// The order matters between kinds only; which device of one kind comes first is not settled by
// this table.
static_assert(NodeOrderSound(), "each kind that makes nodes has its own place in the node set-up");

// The node-graph facts of a kind name only terminals it counts (or its
// bulk), and a branch lies between two counted terminals.
constexpr bool TopologySound() {
  // Reads the topology facts of each row, which the node-graph checks use in place of code for
  // each letter. An empty topology, as K and the converters have, passes because it names no
  // terminal and no branch.
  for (const DeviceKind& k : kBuiltinKinds) {
    const DeviceTopology& t = k.topology;
    // The bulk adds one terminal however many connections it brings. The MOSFET has 3 counted
    // terminals and bulkConnections 2, so 4 terminals are known, and its path over 1, 3 and 4 is
    // allowed.
    const int known = t.countedTerminals + (t.bulkConnections > 0 ? 1 : 0);
    // A path is a set of bits, one for each terminal, with the lowest bits for the first
    // terminals. Shifting out the known ones must leave nothing: the diode knows 2, so its set has
    // to be below 4, and a third terminal would leave a 1. A path of 0 names no terminal and
    // passes.
    for (unsigned path : t.dcPaths)
      if (path >> known != 0) return false;
    // A branch needs two ends, so a kind with a voltage or inductive branch must count at least
    // two terminals; the bulk does not help to reach that number.
    if ((t.voltageBranch || t.inductiveBranch) && t.countedTerminals < 2) return false;
    // Each counted terminal makes at least one connection. T states 2; the rows that leave the
    // field out, even those with empty topology, must get at least 1 from its default.
    if (t.connectionsPerTerminal < 1) return false;
  }
  return true;
}
// The numbers are tested only against each other. Whether a path really conducts at DC in the
// kind's load routine has to be checked by hand when a row changes.
static_assert(TopologySound(), "the node-graph facts of each kind stay within its counted terminals");

}  // namespace

// The table in use is a writable copy; kBuiltinKinds stays constant so that InstallDeviceKinds can
// restore it. Because the source is a constant expression, the copy is in place before any
// constructor of a static object runs, and a look-up made that early finds the rows filled.
std::array<DeviceKind, kDeviceKindCount> gDeviceKinds = kBuiltinKinds;
// Goes back to 0 together with the rows in InstallDeviceKinds, so that it describes the table now
// installed. Code that restores the rows by another way has to reset it as well.
int gDeviceKindsPlugIn = 0;

// Returns a pointer into the live table, so a caller can change the row, and a pointer kept across
// InstallDeviceKinds stays valid but shows the restored contents. 'd' and 'D' both give the diode
// row; a character without a row gives null, which callers must test.
DeviceKind* DeviceKindOf(int letter) {
  // The cast brings a negative char value into the range that std::toupper accepts; without it the
  // call would be undefined. '[' has no upper case and passes unchanged.
  const int c = std::toupper(static_cast<unsigned char>(letter));
  // The search is linear over the short table. The test for c != 0 keeps a zero letter from
  // matching a row whose letter has been cleared in the writable table; the built-in rows have
  // none, as Complete shows.
  for (DeviceKind& k : gDeviceKinds)
    if (k.letter == c && c != 0) return &k;
  return nullptr;
}

// Puts back the built-in state as a whole. It may be called again after start-up: every row is
// overwritten, so changes made to gDeviceKinds since then are lost and have to be made anew.
void InstallDeviceKinds() {
  gDeviceKinds = kBuiltinKinds;
  gDeviceKindsPlugIn = 0;
  // Stays behind the copy, since anything it might set in a row would be overwritten if it ran
  // first.
  JfetInstallStates();
}

namespace {
// Program start: the rows and the model types are ready before any circuit
// is read.
struct StartUp {
  // The work is done in the constructor of a static object, so it needs no call from the main
  // program. The order relative to static objects of other source files is not defined by the
  // language; their constructors should not count on the model types being ready.
  StartUp() {
    InstallDeviceKinds();
    // Comes after the rows are installed, because the parameter tables reach the model types
    // through the params entries of those rows.
    ModelTypeSetup();  // the model-type table completed once (reader/models.h)
  }
} gStartUp;
}  // namespace
