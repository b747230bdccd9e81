// The routine table of the analog device kinds: one row per letter, in
// letter order (devices/device_kind.h says what each entry does).
#include "simulator/devices/device_kind.h"

#include <array>
#include <cctype>
#include <cstddef>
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
#include "simulator/devices/mosfet.h"
#include "simulator/devices/resistor.h"
#include "simulator/devices/switches.h"
#include "simulator/devices/transmission_line.h"
#include "simulator/devices/voltage_source.h"
#include "simulator/digital/converters.h"
#include "simulator/digital/io_devices.h"
#include "simulator/reader/models.h"

// --- the shared "has none" entries ---------------------------------------------------
void NoModelCheck(ModelRec*) {}
void MakesNoNodes(DeviceRec*) {}
int ReservesNothing(DeviceRec*) { return 1; }
int FetchesNoCells(DeviceRec*) { return 1; }
void HasNoModelTemperature(ModelRec*, double, double, double) {}
void HasNoAcStamps(DeviceRec*, double) {}
void HasNoNoiseSources(DeviceRec*, double, double, double*, double* const*) {}

namespace {

// A semiconductor: every operation its own, its load at its model's
// temperature, its load answering for convergence.
constexpr DeviceKind Semiconductor(char letter, const ModelParamDesc* params, void (*checkModel)(ModelRec*),
                                   void (*makeNodes)(DeviceRec*), int (*reserve)(DeviceRec*),
                                   int (*fetchCells)(DeviceRec*),
                                   void (*tempUpdate)(ModelRec*, double, double, double),
                                   int (*load)(DeviceRec*, int, int, int, double),
                                   void (*acLoad)(DeviceRec*, double),
                                   void (*noise)(DeviceRec*, double, double, double*, double* const*)) {
  return {letter, params, checkModel, makeNodes, reserve, ReservesNothing, fetchCells, tempUpdate, load,
          acLoad, noise, 1, 1};
}

// A kind without models of its own to check or move with temperature,
// without internal nodes and without noise sources here.
constexpr DeviceKind Kind(char letter, int (*reserve)(DeviceRec*), int (*reserve2)(DeviceRec*),
                             int (*fetchCells)(DeviceRec*), int (*load)(DeviceRec*, int, int, int, double),
                             void (*acLoad)(DeviceRec*, double), int reportsConvergence) {
  return {letter, nullptr, NoModelCheck, MakesNoNodes, reserve, reserve2, fetchCells, HasNoModelTemperature,
          load, acLoad, HasNoNoiseSources, 0, reportsConvergence};
}

// reportsConvergence of the other kinds: whether a failed bias point loads
// the kind's devices again to list those not converged.
constexpr int kListed = 1;
constexpr int kNotListed = 0;

// The built-in kinds in letter order.
constexpr std::array<DeviceKind, kDeviceKindCount> kBuiltinKinds = {
    // B: GaAsFET
    Semiconductor('B', kGasfetParams, GasfetCheckModel, GasfetMakeNodes, GasfetReserveMatrix,
                  GasfetMatrixPointers, GasfetTempUpdate, GasfetLoad, GasfetAcLoad, GasfetNoise),
    // C: capacitor
    Kind('C', CapacitorReserve, ReservesNothing, CapacitorFetchCells, CapacitorLoad, CapacitorAcLoad,
            kNotListed),
    // D: diode
    Semiconductor('D', kDiodeParams, DiodeCheckModel, DiodeMakeNodes, DiodeReserveMatrix, DiodeMatrixPointers,
                  DiodeTempUpdate, DiodeLoad, DiodeAcLoad, DiodeNoise),
    // E: voltage-controlled voltage source
    Kind('E', CtlSourceReserve<'E'>, CtlSourceReserve2<'E'>, CtlSourceFetchCells<'E'>, CtlSourceLoadRow<'E'>,
            CtlSourceAcLoadRow<'E'>, kListed),
    // F: current-controlled current source
    Kind('F', CtlSourceReserve<'F'>, CtlSourceReserve2<'F'>, CtlSourceFetchCells<'F'>, CtlSourceLoadRow<'F'>,
            CtlSourceAcLoadRow<'F'>, kListed),
    // G: voltage-controlled current source
    Kind('G', CtlSourceReserve<'G'>, CtlSourceReserve2<'G'>, CtlSourceFetchCells<'G'>, CtlSourceLoadRow<'G'>,
            CtlSourceAcLoadRow<'G'>, kListed),
    // H: current-controlled voltage source
    Kind('H', CtlSourceReserve<'H'>, CtlSourceReserve2<'H'>, CtlSourceFetchCells<'H'>, CtlSourceLoadRow<'H'>,
            CtlSourceAcLoadRow<'H'>, kListed),
    // I: independent current source
    Kind('I', CurrentSourceReserve, ReservesNothing, CurrentSourceFetchCells, CurrentSourceLoad,
            CurrentSourceAcLoad, kNotListed),
    // J: JFET
    Semiconductor('J', kJfetParams, JfetCheckModel, JfetMakeNodes, JfetReserveMatrix, JfetMatrixPointers,
                  JfetTempUpdate, JfetLoad, JfetAcLoad, JfetNoise),
    // K: coupled inductors (a K of lines is the lines' own; a K on a core
    // loads the core)
    Kind('K', ReservesNothing, CouplingReserve2, CouplingFetchCells, CouplingLoad, CouplingAcLoad, kListed),
    // L: inductor
    Kind('L', InductorReserve, ReservesNothing, InductorFetchCells, InductorLoad, InductorAcLoad, kNotListed),
    // M: MOSFET
    Semiconductor('M', kMosParams, MosCheckModel, MosMakeNodes, MosReserveMatrix, MosMatrixPointers,
                  MosTempUpdate, MosLoad, MosAcLoad, MosNoise),
    // N: digital input (analog to digital interface)
    Kind('N', DioInputReserve, ReservesNothing, DioInputFetchCells, DioInputLoadRow, DioInputAcLoad,
            kNotListed),
    // O: digital output (digital to analog interface)
    Kind('O', DioOutputReserve, ReservesNothing, DioOutputFetchCells, DioOutputLoadRow, DioOutputAcLoad,
            kNotListed),
    // Q: bipolar transistor
    Semiconductor('Q', kBjtParams, BjtCheckModel, BjtMakeNodes, BjtReserveMatrix, BjtMatrixPointers,
                  BjtTempUpdate, BjtLoad, BjtAcLoad, BjtNoise),
    // R: resistor
    Kind('R', ResistorReserve, ReservesNothing, ResistorFetchCells, ResistorLoad, ResistorAcLoad, kNotListed),
    // S: voltage-controlled switch
    Kind('S', VSwitchReserve, ReservesNothing, VSwitchFetchCells, VSwitchLoadRow, VSwitchAcLoad, kNotListed),
    // T: transmission line
    Kind('T', TlineReserve, ReservesNothing, TlineFetchCells, TlineLoadRow, TlineAcLoad, kNotListed),
    // V: independent voltage source
    Kind('V', VoltageSourceReserve, ReservesNothing, VoltageSourceFetchCells, VoltageSourceLoad,
            VoltageSourceAcLoad, kNotListed),
    // W: current-controlled switch
    Kind('W', ISwitchReserve, ISwitchReserve2, ISwitchFetchCells, ISwitchLoadRow, ISwitchAcLoad, kNotListed),
    // Z: IGBT
    Kind('Z', IgbtReserve, ReservesNothing, IgbtFetchCells, IgbtLoadRow, IgbtAcLoad, kNotListed),
    // '[': analog/digital converters (their analog side)
    Kind('[', ConverterReserve, ReservesNothing, ConverterFetchCells, ConverterLoad, HasNoAcStamps,
            kNotListed),
};

constexpr bool InLetterOrder() {
  for (std::size_t i = 1; i < kBuiltinKinds.size(); ++i)
    if (kBuiltinKinds[i - 1].letter >= kBuiltinKinds[i].letter) return false;
  return true;
}
static_assert(InLetterOrder(), "the rows are listed in letter order, each letter once");

// Every entry of every row is filled.
constexpr bool Complete() {
  for (const DeviceKind& k : kBuiltinKinds)
    if (!(k.letter && k.checkModel && k.makeNodes && k.reserve && k.reserve2 && k.fetchCells && k.tempUpdate &&
          k.load && k.acLoad && k.noise))
      return false;
  return true;
}
static_assert(Complete(), "a kind without an operation names the shared routine that says so");

// The reader's model check and node set-up of a letter, forwarded to its
// row at call time (a plug-in or a test double may have replaced the entry).
template <char L>
void CheckThroughRow(ModelRec* model) {
  DeviceKindOf(L)->checkModel(model);
}

template <char L>
void MakeNodesThroughRow(DeviceRec* devices) {
  const DeviceKind* kind = DeviceKindOf(L);
  // The reader has put the lists into statement order by now.
  for (DeviceRec* d = devices; d; d = d->link) kind->makeNodes(d);
}

using CheckHook = void (*)(ModelRec*);
using NodesHook = void (*)(DeviceRec*);
template <std::size_t... I>
constexpr std::array<CheckHook, sizeof...(I)> CheckHooks(std::index_sequence<I...>) {
  return {CheckThroughRow<static_cast<char>('A' + I)>...};
}
template <std::size_t... I>
constexpr std::array<NodesHook, sizeof...(I)> NodesHooks(std::index_sequence<I...>) {
  return {MakeNodesThroughRow<static_cast<char>('A' + I)>...};
}
constexpr auto kCheckHooks = CheckHooks(std::make_index_sequence<26>());
constexpr auto kNodesHooks = NodesHooks(std::make_index_sequence<26>());

void SetModelTempHook(ModelRec* model, double kelvin) { ModTempSetPresent(model, kelvin); }

// The reader's hooks lead to the rows of the kinds that check models or
// make internal nodes.
void InstallReaderHooks() {
  for (const DeviceKind& k : kBuiltinKinds) {
    if (k.letter < 'A' || k.letter > 'Z') continue;
    const int at = k.letter - 'A';
    if (k.checkModel != NoModelCheck) gModelCheckHooks.checkModel[at] = kCheckHooks[at];
    if (k.makeNodes != MakesNoNodes) gModelCheckHooks.setupDevices[at] = kNodesHooks[at];
  }
  gModelCheckHooks.setModelTemp = SetModelTempHook;
}

}  // namespace

std::array<DeviceKind, kDeviceKindCount> gDeviceKinds = kBuiltinKinds;
int gDeviceKindsPlugIn = 0;

DeviceKind* DeviceKindOf(int letter) {
  const int c = std::toupper(static_cast<unsigned char>(letter));
  for (DeviceKind& k : gDeviceKinds)
    if (k.letter == c && c != 0) return &k;
  return nullptr;
}

void InstallDeviceKinds() {
  gDeviceKinds = kBuiltinKinds;
  gDeviceKindsPlugIn = 0;
  InstallReaderHooks();
  JfetInstallCurrents();
}

namespace {
// Program start: the rows and the model types are ready before any circuit
// is read, and the reader's temperature hooks lead to the model
// temperature code.
struct StartUp {
  StartUp() {
    InstallDeviceKinds();
    ModelTypeSetup();  // the model-type table completed once (reader/models.h)
    ModTempInstallHooks();
  }
} gStartUp;
}  // namespace
