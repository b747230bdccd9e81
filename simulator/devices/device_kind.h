// The routine table of the analog device kinds.
//
// Every letter of an analog device (and of the digital interface devices
// that take part in the analog matrix: N, O and the converters '[') has one
// row, listed in letter order in devices/device_table.cpp. The engine reaches
// a kind through its row: the model check, the node set-up, both matrix
// reservation passes and the branches, the cell hand-out, the initial
// conditions, the evaluation of the line's expression-valued cells, the
// temperature updates, the load, the AC load, the noise, the DC
// sensitivity rows, the value a device sweep varies, the state of a PWL
// waveform, the currents the output asks for, the operating-point report,
// the table of the listing's element summary, the nodes of the listing's
// element node table and the names and values of the terminals in the
// waveform data file's all-values sections, and the facts the checks of
// the node graph take from a kind. A kind's operations
// live in the kind's own file; adding a kind touches that file and one row.
//
// No entry is ever null: an operation a kind does not have defaults to the
// shared routine that says so (declared with the row), and the table checks
// at compile time that every row has its load and no null entry. Letters
// without a row (A, P, U, X, Y and the digital primitives) are no analog
// devices: the loops over the table skip them.
#pragma once

#include <array>
#include <initializer_list>

struct DeviceRec;
struct ModelRec;
struct ModelParamDesc;
struct ParamValue;
struct PwlSourceState;

// Number of noise sources a kind reports at most (see DeviceKind::noise).
constexpr int kDevNoiseSources = 6;

// How the noise of a kind's devices is stored, listed and named: values
// stored per device (its sources, then their total), the heading of the
// listing's table, the start of its name row, the label of each source's
// row (null: none) and of the total's, and the names of the values in the
// waveform data file (blank-separated, each followed by a blank).
struct NoiseLayout {
  int stored;
  const char* title;
  const char* namePrefix;
  const char* labels[kDevNoiseSources];
  const char* totalLabel;
  const char* dataNames;
};

// One initial-condition value of a device: the IC cell of its line and the
// node pair (a, b) whose voltage it gives; branchCurrent 1 when the value is
// the current of the device's branch (a and b unused then).
struct DeviceIcCell {
  ParamValue* cell;
  long a;
  long b;
  int branchCurrent;
};
constexpr int kDeviceIcCellsMax = 4;

// The place of the digital primitives' table in the listing's element
// summary (see DeviceKind::elementSummaryOrder): after the digital interface
// devices, before the IGBTs.
constexpr int kElementSummaryDigitalPlace = 20;

// Most nodes a device shows in the listing's element node table.
constexpr int kDeviceListedNodesMax = 4;

// What moving one device to another temperature changed, for the listing of
// the temperature-adjusted values: the device's working value (null when
// there is nothing to list), the factor of its model shown with it, the
// help of the stop when the value scales to 0 (0: the value never stops the
// run) and the heading of its kind's section.
struct DeviceTempMove {
  double* value = nullptr;
  double multiplier = 1.0;
  int helpId = 0;
  const char* section = "";
};

// The shared entries of the kinds without such an operation (the defaults
// of the row below).
void NoModelCheck(ModelRec* model);
void MakesNoNodes(DeviceRec* device);
int ReservesNothing(DeviceRec* device);  // returns 1
int FetchesNoCells(DeviceRec* device);   // returns 1
void HasNoModelTemperature(ModelRec* model, double fromK, double toK, double tnomK);
void HasNoAcStamps(DeviceRec* device, double omega);
void HasNoNoiseSources(DeviceRec* device, double kelvin, double freqHz, double* total,
                       double* const sources[kDevNoiseSources]);
void OwnsNoBranch(DeviceRec* device, int port, long* plus, long* minus);  // both ground
int HasNoInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);  // 0, *off 0
DeviceTempMove StaysAtTemperature(DeviceRec* device, ModelRec* model, double fromK, double toK, double tnomK);
ParamValue* HasNoSweptValue(DeviceRec* device);  // null
void HasNoSensitivity(DeviceRec* device, double circuitK);
double HasNoTwoTerminalCurrent(const DeviceRec* device);  // 0; asking is an internal error
void HasNoAcTwoTerminalCurrent(const DeviceRec* device, double omega, double out[2]);  // 0
double HasNoTerminalCurrents(const DeviceRec* device, int terminal, int analysisKind);  // 0; asking is an internal error
void HasNoAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]);  // all 0
void HasNoOperatingPointReport();
void HasNoElementSummary();
int HasNoExpressionCells(DeviceRec* device);  // 0
PwlSourceState* HasNoPwlWaveform(DeviceRec* device);  // null
int ListsNoNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);  // 0
int EveryDeviceWritesTerminalValues(const DeviceRec* device);  // 1
double TerminalValuesAreCurrents(const DeviceRec* device, int terminal, int analysisKind);  // never called
long NodeBehindHead(DeviceRec* device, int terminal);  // the record's own node list
int IsNoPartOfLine(const DeviceRec* device);  // 0

// What the checks of the analog node graph (circuit/topology.cpp) know of a
// kind. They read the nodes a record keeps right behind its head, in the
// order of its line, and number its terminals in that order from 1.
struct DeviceTopology {
  // The first terminals that count as connections of their nodes (0: the
  // kind's devices are not in the node graph). E, F, G and H count only
  // their output nodes.
  int countedTerminals = 0;
  // The connections each counted terminal makes (a transmission line's count
  // twice).
  int connectionsPerTerminal = 1;
  // The connections the terminal after the counted ones makes (a MOSFET's
  // bulk counts two); 0: that terminal does not count.
  int bulkConnections = 0;
  // The DC paths through a device, each the set of terminals it joins
  // (TerminalSet); an empty set ends the list. A kind without any (current
  // sources, capacitors, controlled sources with a current output) gives
  // its nodes no path to ground.
  std::array<unsigned, 2> dcPaths = {0, 0};
  // 1: its first two terminals hold a voltage-defined branch (E, H, V): it
  // may hang one end on an otherwise unconnected node, and it may close a
  // loop of voltage-defined branches.
  int voltageBranch = 0;
  // 1: its first two terminals hold an inductor's branch, which may close
  // such a loop too.
  int inductiveBranch = 0;
};

// The set of terminals (numbered from 1) of one DC path.
constexpr unsigned TerminalSet(std::initializer_list<int> terminals) {
  unsigned set = 0;
  for (int t : terminals) set |= 1u << (t - 1);
  return set;
}

struct DeviceKind {
  char letter = 0;  // upper-case device letter

  // The kind's model parameter table (rows ended by a row with a null name,
  // see DevParamCount in devices/device_routines.h). Null: the kind's models
  // keep the reader's own parameter list.
  const ModelParamDesc* params = nullptr;

  // Checks one model record after it was read (messages through the error
  // report) and derives the kind's working values.
  void (*checkModel)(ModelRec* model) = NoModelCheck;
  // 1: a model sweep checks the kind's models again at each value; 0: its
  // models stay as first checked (the digital interface models).
  int recheckedBySweep = 1;
  // Gives one device its internal nodes (IncrementNodeCount); runs once the
  // devices are in statement order. makeNodesOrder is the kind's place when
  // the nodes are made (1 first), which numbers the internal nodes; 0 for a
  // kind that keeps MakesNoNodes.
  void (*makeNodes)(DeviceRec* device) = MakesNoNodes;
  int makeNodesOrder = 0;
  // First reservation pass: the matrix entries among the device's own nodes
  // and branches (branch unknowns through MatrixNewBranch,
  // matrix/matrix_setup.h). Returns 1, or 0 when out of memory.
  int (*reserve)(DeviceRec* device) = ReservesNothing;
  // Second reservation pass, after every device's branches exist: the
  // entries to other devices' branches. 1, or 0 out of memory.
  int (*reserve2)(DeviceRec* device) = ReservesNothing;
  // Fetches the device's private cells of its reserved entries (IndxCl).
  // Returns 1, or 0 on failure.
  int (*fetchCells)(DeviceRec* device) = FetchesNoCells;
  // Fills each value cell of the device's line that holds an expression
  // from it (reader/expression_updates.h), with what the kind derives from
  // those values. Returns 1 when a value is out of range (reported; the
  // pass ends), else 0.
  int (*substCells)(DeviceRec* device) = HasNoExpressionCells;
  // Moves a model's temperature-dependent values from fromK to toK (kelvin;
  // tnomK the model's nominal temperature).
  void (*tempUpdate)(ModelRec* model, double fromK, double toK, double tnomK) = HasNoModelTemperature;
  // The kind's title in the report of its models' temperature-adjusted
  // parameters ("" for none).
  const char* modelTitle = "";
  // Moves one device's own values from fromK to toK (kelvin; tnomK its
  // model's nominal temperature; model the model it uses, null for none).
  DeviceTempMove (*moveDevice)(DeviceRec* device, ModelRec* model, double fromK, double toK,
                               double tnomK) = StaysAtTemperature;
  // Loads one device into its private cells. analysisType is a SolveKind,
  // iterMode a LoadMode, fullLoad 1 when every cell was cleared
  // (devices/load.h); kelvin the device's operating temperature (see
  // atModelTemperature). Returns 1 when the device has not converged in this
  // iteration, else 0. Every row names its own.
  int (*load)(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin) = nullptr;
  // Assigns the device's small-signal admittances at angular frequency omega
  // (rad/s) to its cells (AcAssign, analyses/ac_load.h).
  void (*acLoad)(DeviceRec* device, double omega) = HasNoAcStamps;
  // The noise analysis lists the kinds with a layout (null: the kind's
  // devices are no noise generators).
  const NoiseLayout* noiseLayout = nullptr;
  // Noise power spectral densities of the device's sources (V^2/Hz at the
  // output) at kelvin and freqHz into sources[0..] (null entries skipped),
  // their sum into *total; every value is 0 before the call. A kind with a
  // layout and without noise here contributes 0.
  void (*noise)(DeviceRec* device, double kelvin, double freqHz, double* total,
                double* const sources[kDevNoiseSources]) = HasNoNoiseSources;

  // Writes the device's rows of the DC sensitivity table of the present
  // output (analyses/sensitivity.h; circuitK the circuit temperature).
  void (*sensitivity)(DeviceRec* device, double circuitK) = HasNoSensitivity;
  // The running state of the device's PWL waveform (devices/linear_work.h),
  // made on first use (null: the kind's devices have no PWL waveform).
  PwlSourceState* (*pwlState)(DeviceRec* device) = HasNoPwlWaveform;
  // The value cell of the device's line that a .DC or .STEP device sweep
  // varies (null: the kind's devices cannot be swept).
  ParamValue* (*sweptValue)(DeviceRec* device) = HasNoSweptValue;

  // Current output of a two-terminal device (output/device_currents.h): the
  // current (A) from its first node through it to its second at the present
  // point of the solution. A kind without one keeps HasNoTwoTerminalCurrent,
  // and the current output reports asking for it as an internal error.
  double (*twoTerminalCurrent)(const DeviceRec* device) = HasNoTwoTerminalCurrent;
  // The same current at angular frequency omega (rad/s) of the AC solution:
  // out[0] its real part, out[1] its imaginary part. A kind without one
  // keeps HasNoAcTwoTerminalCurrent, which gives 0.
  void (*acTwoTerminalCurrent)(const DeviceRec* device, double omega, double out[2]) = HasNoAcTwoTerminalCurrent;

  // 1: a controlled source (E, F, G, H), whose twoTerminalCurrent is also
  // the controlling current another device may ask for (IControl); the
  // waveform data file writes the controlled sources' currents after those
  // of the other two-terminal devices.
  int controlledSource = 0;

  // Current output of a device of more terminals (output/device_currents.h
  // numbers the terminals of each kind): the current (A) into terminal
  // terminal (1..) at the present point of the solution, from what the
  // device's load stored; analysisKind is the OutputKind of the point
  // (output/output_points.h). A kind without one keeps HasNoTerminalCurrents,
  // and the current output reports asking for it as an internal error.
  double (*terminalCurrent)(const DeviceRec* device, int terminal, int analysisKind) = HasNoTerminalCurrents;
  // The complex currents (A) into every terminal at angular frequency omega
  // (rad/s) of the AC solution, in terminal order (at most 4): out[t][0]
  // the real part, out[t][1] the imaginary part.
  void (*acTerminalCurrents)(const DeviceRec* device, double omega, double out[4][2]) = HasNoAcTerminalCurrents;
  // The letters of the terminals acTerminalCurrents gives, in terminal
  // order ("": the AC current output gives 0 for every terminal).
  const char* acTerminals = "";
  // The terminal letter whose AC current the output makes the negated sum
  // of the others, so that the terminal currents sum to zero; the output
  // then keeps the currents of the last device and omega asked and computes
  // them again only for terminal 1 or another device or omega. 0: every
  // terminal is computed when asked, as the kind gives it.
  char acClosing = 0;

  // Writes the kind's tables of the operating-point report for all of its
  // devices (output/operating_point_report.h), nothing when it has none.
  // opInfoOrder is the kind's place in the report (1 first); 0: the kind
  // has no tables there and keeps HasNoOperatingPointReport.
  void (*opInfo)() = HasNoOperatingPointReport;
  int opInfoOrder = 0;

  // Writes the kind's table of the listing's circuit element summary
  // (output/circuit_listing.h), nothing when it has no devices.
  // elementSummaryOrder is the table's place in the summary (1 first); 0:
  // the kind has no table of its own there and keeps HasNoElementSummary
  // (the independent sources share one table, the V row's). The digital
  // primitives, which have no row, take place kElementSummaryDigitalPlace.
  void (*elementSummary)() = HasNoElementSummary;
  int elementSummaryOrder = 0;

  // The all-values sections of the waveform data file
  // (output/data_file_output.h). terminalVoltageNames: the blank-ended name
  // prefixes of the device's terminal voltages in terminal order, which the
  // node voltages carry as alias names ("": none). terminalValueNames: those
  // of the values each device writes after the two-terminal currents, in
  // terminal order: its terminal currents, or what stands for them ("":
  // none); terminalValuesRealOnly 1 when they exist only in DC and transient
  // sections. writesTerminalValues says whether one device writes them.
  const char* terminalVoltageNames = "";
  const char* terminalValueNames = "";
  int terminalValuesRealOnly = 0;
  int (*writesTerminalValues)(const DeviceRec* device) = EveryDeviceWritesTerminalValues;
  // The value of terminal terminal (1..) of a DC or transient section
  // (analysisKind an OutputKind) for a kind whose values are no currents of
  // the current output; 0 in an AC section. TerminalValuesAreCurrents: the
  // data file asks the current output for them.
  double (*terminalValue)(const DeviceRec* device, int terminal, int analysisKind) = TerminalValuesAreCurrents;

  // The nodes (analog node numbers) the listing's element node table shows
  // the device at, in terminal order, into out[0..]; returns how many (0:
  // the device is not listed there, as a source made for a line).
  int (*listedNodes)(DeviceRec* device, long out[kDeviceListedNodesMax]) = ListsNoNodes;
  // The analog node of terminal terminal (1..) in the order of
  // terminalVoltageNames, 0 when the device has none there. NodeBehindHead:
  // the nodes the record keeps right behind its head, in that order.
  long (*terminalNode)(DeviceRec* device, int terminal) = NodeBehindHead;
  // 1: the device was made by a transmission line as part of itself (the E
  // and G sources a lossy line is built of); the circuit checks, the
  // listings and the waveform data file leave it out.
  int (*partOfLine)(const DeviceRec* device) = IsNoPartOfLine;

  // 1: an independent source, whose transient waveform takes the defaults
  // the transient analysis gives (SourceTranDefaults, circuit/model_checks.h).
  int waveformSource = 0;

  // Branch-current unknowns each device of the kind owns (numbered by its
  // first or second reservation pass).
  int branches = 0;
  // The two terminals (plus, minus; analog node numbers) of the device's
  // branch of port port (kBranchSingle, or kBranchPort1/2 of a line).
  void (*branchTerminals)(DeviceRec* device, int port, long* plus, long* minus) = OwnsNoBranch;
  // The device's initial-condition values in line order into out[0..];
  // returns how many, *off its OFF flag.
  int (*initialConditions)(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) =
      HasNoInitialConditions;

  // 1: load takes the operating temperature of the device's model (the
  // model temperature code); 0: it takes the circuit temperature.
  int atModelTemperature = 0;
  // 1: the load answers for convergence, so a failed bias point loads the
  // device once more to list it among the devices not converged.
  int reportsConvergence = 0;

  // How the kind's devices take part in the checks of the node graph (none
  // when countedTerminals is 0).
  DeviceTopology topology;
};

// The table, one row per letter in letter order. The rows may be replaced at
// run time: by a device-equations plug-in (which sets gDeviceKindsPlugIn
// while it owns them) and by test doubles; InstallDeviceKinds restores the
// built-in rows.
inline constexpr int kDeviceKindCount = 22;
extern std::array<DeviceKind, kDeviceKindCount> gDeviceKinds;
extern int gDeviceKindsPlugIn;

// The row of a letter (either case), or null for a letter that is no analog
// device.
DeviceKind* DeviceKindOf(int letter);

// Restores every row to the built-in kinds and clears the plug-in flag.
// Done at program start.
void InstallDeviceKinds();
