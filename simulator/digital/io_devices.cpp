// Digital interface devices N and O and their files.
#include "simulator/digital/io_devices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/ac_load.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/checkers_and_delay_lines.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/statement_reading.h"
#include "simulator/output/circuit_listing.h"

namespace {

// Help ids of the reports made here.
constexpr int kHelpInitialState = 1230, kHelpSignal = 1231, kHelpBadState = 1232, kHelpBadColumn = 1233,
              kHelpTooLong = 1234, kHelpNotInteger = 1235, kHelpReadError = 1236, kHelpWriteError = 1237,
              kHelpSequence = 1238, kHelpOutOfSequence = 1239, kHelpForcedX = 1241, kHelpMailboxEnd = 1242,
              kHelpTimeWrite = 1243, kHelpMailboxWrite = 1244;

constexpr int kReadBuffer = 100;

// The history of one linear capacitance between two nodes: voltage,
// charge and current per state slot.
struct CapHistory {
  double v[4] = {}, q[4] = {}, i[4] = {};
};

// Matrix cells of an N device: the interface node a, the low node l, the
// high node h.
struct InputCells {
  double *aa = nullptr, *al = nullptr, *la = nullptr, *ll = nullptr;
  double *ah = nullptr, *ha = nullptr, *hh = nullptr;
  double *ra = nullptr, *rl = nullptr, *rh = nullptr;
};
struct InputWork {
  DioInput pub;
  int nodes[3] = {};
  CapHistory lo, hi;  // CLO (a-l), CHI (a-h)
  InputCells cells;
};
struct OutputCells {
  double *aa = nullptr, *ab = nullptr, *ba = nullptr, *bb = nullptr, *ra = nullptr, *rb = nullptr;
};
struct OutputWork {
  DioOutput pub;
  int nodes[2] = {};
  int statePrev = -1;  // state at the last accepted point
  CapHistory load;     // CLOAD
  OutputCells cells;
};

struct DioState {
  bool built = false;
  std::vector<std::unique_ptr<DioFile>> files;
  std::vector<std::unique_ptr<InputWork>> inputs;
  std::vector<std::unique_ptr<OutputWork>> outputs;
  std::deque<std::string> names;  // file names (owned; a deque keeps them in place)
  std::vector<std::unique_ptr<DigDriveRecord>> drives;  // of "(AtoD)" records without one
  // The device lists the records were made from: other heads mean another
  // circuit (one without N and O devices reserves nothing that would say so).
  DeviceRec* headN = nullptr;
  DeviceRec* headO = nullptr;
  std::unordered_map<const DeviceRec*, InputWork*> inputOf;
  std::unordered_map<const DeviceRec*, OutputWork*> outputOf;
};
DioState gDioRun;

// The two mailboxes of an outside logic simulator, as the circuit checks
// opened them.
struct Mailboxes {
  FILE* in = nullptr;   // "DGTLSRVN"
  FILE* out = nullptr;  // "SRVNDGTL"
  bool timeSent = false;  // a time line went out that no read has answered yet
};
Mailboxes gMail;

// While the output mailbox is written, a reader that went away must give a
// write error, not end the program: the broken-pipe signal is held for the
// calling thread and a pending one it caused is taken away again.
class QuietPipe {
 public:
  QuietPipe() {
    if (gMail.out == nullptr) return;
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    hadPending_ = sigismember(&pending, SIGPIPE) == 1;
    active_ = pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
  }
  ~QuietPipe() {
    if (!active_) return;
    sigset_t pending;
    sigpending(&pending);
    if (!hadPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec none{0, 0};
      sigtimedwait(&pipe_, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  QuietPipe(const QuietPipe&) = delete;
  QuietPipe& operator=(const QuietPipe&) = delete;

 private:
  sigset_t pipe_{}, old_{};
  bool hadPending_ = false, active_ = false;
};

const char* Text(const ModelRec* m, int cell) {
  return m && cell < m->cellCount && m->cells[cell].text ? m->cells[cell].text : "";
}
double Value(const ModelRec* m, int cell) {
  if (m == nullptr || cell >= m->cellCount) return 0.0;
  const float v = m->cells[cell].value;
  return ModelValueNotGiven(v) ? 0.0 : static_cast<double>(v);
}

// The model an N or O device is simulated with: its working model once the
// fix-ups bound it, else the model its reference names.
ModelRec* ModelOfDevice(const DeviceRec* d, int letter) {
  if (ModelRec* m = DeviceWorkingModel(d)) return m;
  const void* ref = d->model;
  if (ref == nullptr) return nullptr;
  if (ModelIsRecord(ref)) return const_cast<ModelRec*>(static_cast<const ModelRec*>(ref));
  const STEntry* e = d->model;
  if (e->value && ModelIsRecord(e->value)) return static_cast<ModelRec*>(e->value);
  return e->name ? ModelFind(letter, e->name) : nullptr;
}

// --- state tables of the two model kinds -----------------------------------------------
const char* InputStateName(const ModelRec* m, int n) { return Text(m, kDinState0 + kDinPerState * n); }
double InputTsw(const ModelRec* m, int n) { return Value(m, kDinState0 + kDinPerState * n + 1); }
double InputRlo(const ModelRec* m, int n) { return Value(m, kDinState0 + kDinPerState * n + 2); }
double InputRhi(const ModelRec* m, int n) { return Value(m, kDinState0 + kDinPerState * n + 3); }
const char* OutputStateName(const ModelRec* m, int n) { return Text(m, kDoutState0 + kDoutPerState * n); }
double OutputVhi(const ModelRec* m, int n) { return Value(m, kDoutState0 + kDoutPerState * n + 1); }
double OutputVlo(const ModelRec* m, int n) { return Value(m, kDoutState0 + kDoutPerState * n + 2); }

char OutputStateChar(const ModelRec* m, int n) {
  if (n < 0 || n >= kDioStates) return '?';
  const char* s = OutputStateName(m, n);
  return *s ? *s : '?';
}

// The state of the first defined name of a DINPUT model (0 when none).
int FirstState(const ModelRec* m) {
  for (int n = 0; n < kDioStates; ++n)
    if (*InputStateName(m, n)) return n;
  return 0;
}

// --- records ------------------------------------------------------------------------------
DioFile* FileFor(const ModelRec* model, int direction) {
  const DioModelInfo* info = DioInfo(model);
  const ModelRec* owner = info && info->owner ? info->owner : model;
  for (auto& f : gDioRun.files)
    if (f->model == owner && f->link.direction == direction) return f.get();
  auto file = std::make_unique<DioFile>();
  DioFile* f = file.get();
  f->model = owner;
  f->link.direction = static_cast<std::uint8_t>(direction);
  f->link.runState = kDioNoChange;
  f->link.nextEventTime = -1.0;
  const double freq = gOptions.digfreq > 0 ? gOptions.digfreq : 1e9;
  const int fileCell = direction == 1 ? static_cast<int>(kDinFILE) : static_cast<int>(kDoutFILE);
  gDioRun.names.emplace_back(*Text(owner, fileCell) ? Text(owner, fileCell) : (direction == 1 ? "DSO_DTOA" : "DSO_ATOD"));
  f->name = gDioRun.names.back().c_str();
  const bool simulator = info ? info->mode == kDioModeSimulator : NamesEqualNoCase(f->name, direction == 1 ? "DSO_DTOA" : "DSO_ATOD");
  const bool mailbox = !simulator && info != nullptr && info->mode == kDioModeFile &&
                       NamesEqualNoCase(f->name, direction == 1 ? kDioMailboxIn : kDioMailboxOut);
  f->link.kind = simulator ? kDioFileSimulator : mailbox ? kDioFileMailbox : kDioFilePlain;
  f->stream = info ? info->file : nullptr;
  if (direction == 1) {
    f->format = simulator ? 6 : (info ? info->format : 1);
    f->timeStep = simulator ? 1.0 / freq : (info ? info->timeStep : Value(owner, kDinTIMESTEP));
    f->timeScale = simulator ? 1.0 / freq : 1.0;
    double shortest = 0.0;
    for (int n = 0; n < kDioStates; ++n)
      if (*InputStateName(owner, n) && InputTsw(owner, n) > 0 && (shortest == 0.0 || InputTsw(owner, n) < shortest))
        shortest = InputTsw(owner, n);
    f->minSwitch = info && info->minSwitchTime > 0 ? info->minSwitchTime : shortest;
  } else {
    f->format = simulator ? 6 : (info ? info->format : 1);
    // The simulator's output step is counted in digital ticks.
    f->timeStep = simulator ? (info && info->timeStep > 0 ? info->timeStep : 1.0) / freq
                            : (info ? info->timeStep : 1e-9);
    f->timeScale = std::max(1.0, Value(owner, kDoutTIMESCALE));
    f->chgOnly = simulator || Value(owner, kDoutCHGONLY) != 0.0 ? 1 : 0;
  }
  if (f->timeStep <= 0) f->timeStep = 1.0 / freq;
  gDioRun.files.push_back(std::move(file));
  return f;
}

// The UIO model an interface device names after DGTLNET.
ModelRec* IoModelOf(const STEntry* ref) {
  if (ref == nullptr) return nullptr;
  if (ModelIsRecord(ref)) return const_cast<ModelRec*>(reinterpret_cast<const ModelRec*>(ref));
  if (ref->value && ModelIsRecord(ref->value)) return static_cast<ModelRec*>(ref->value);
  return ref->name ? ModelFind('U', ref->name) : nullptr;
}

// The "(AtoD)" record drives its node with the words of the O device's I/O
// model: the record shared with the digital devices of that model when one
// exists, else one made here the same way.
void BindAtoD(DigDevice* atod, const STEntry* ioRef) {
  if (atod == nullptr || atod->outCount < 1) return;
  ModelRec* io = IoModelOf(ioRef);
  if (io == nullptr || io->cellCount < kUioCells) return;
  if (atod->ioModelRef == nullptr) atod->ioModel = io;
  DigOutPin& out = atod->outPins[0];
  if (out.driveRecord != nullptr) return;
  void** head = DevListHead('u');
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link)
    for (int i = 0; i < d->outCount; ++i)
      if (d->outPins[i].driveRecord != nullptr && d->outPins[i].driveRecord->model == io) {
        out.driveRecord = d->outPins[i].driveRecord;
        return;
      }
  auto r = std::make_unique<DigDriveRecord>();
  const int hs = DigStrengthOf(io->cells[kUioDRVH].value), ls = DigStrengthOf(io->cells[kUioDRVL].value);
  r->drive[kDigDrive0] = ls > 0 ? DigMakeState(kDigLevel0, 0, ls) : kDigUndriven;
  r->drive[kDigDrive1] = hs > 0 ? DigMakeState(kDigLevel1, hs, 0) : kDigUndriven;
  r->drive[kDigDriveX] = DigMakeState(kDigLevelX, hs, ls);
  r->drive[kDigDriveR] = hs == 0 && ls == 0 ? kDigUndriven : DigMakeState(kDigLevelR, hs, ls);
  r->drive[kDigDriveF] = hs == 0 && ls == 0 ? kDigUndriven : DigMakeState(kDigLevelF, hs, ls);
  r->model = io;
  out.driveRecord = r.get();
  gDioRun.drives.push_back(std::move(r));
}

void Build() {
  if (gDioRun.built && gDioRun.headN == GetHeads('N') && gDioRun.headO == GetHeads('O')) return;
  DioReset();
  gDioRun.built = true;
  gDioRun.headN = GetHeads('N');
  gDioRun.headO = GetHeads('O');
  for (DeviceRec* d = GetHeads('N'); d != nullptr; d = d->link) {
    auto w = std::make_unique<InputWork>();
    const auto* rec = reinterpret_cast<const DigitalInputRec*>(d);
    for (int i = 0; i < 3; ++i) w->nodes[i] = rec->nodes[i];
    DioInput& in = w->pub;
    in.device = d;
    in.model = ModelOfDevice(d, 'N');
    in.file = in.model ? FileFor(in.model, 1) : nullptr;
    in.column = DioDeviceColumn(d);
    in.state = in.newState = in.model ? FirstState(in.model) : 0;
    const int x = DioStateIndex('X', in.model);
    if (x >= 0) in.state = in.newState = x;
    const char* is = rec->f.initialState;
    if (in.model && is && *is) {
      const int k = DioStateIndex(static_cast<unsigned char>(*is), in.model);
      if (k < 0) {
        ReportHelp(kHelpInitialState);
        SimError(0, "Initial state %c for device %s undefined", *is, d->name ? d->name : "");
      } else {
        in.state = in.newState = in.ignore = k;
      }
    }
    gDioRun.inputOf[d] = w.get();
    gDioRun.inputs.push_back(std::move(w));
  }
  for (DeviceRec* d = GetHeads('O'); d != nullptr; d = d->link) {
    auto w = std::make_unique<OutputWork>();
    const auto* rec = reinterpret_cast<const DigitalOutputRec*>(d);
    for (int i = 0; i < 2; ++i) w->nodes[i] = rec->nodes[i];
    DioOutput& out = w->pub;
    out.device = d;
    out.model = ModelOfDevice(d, 'O');
    out.file = out.model ? FileFor(out.model, 0) : nullptr;
    out.atod = static_cast<DigDevice*>(rec->f.digitalNet);
    BindAtoD(out.atod, rec->f.ioModel);
    out.column = DioDeviceColumn(d);
    gDioRun.outputOf[d] = w.get();
    gDioRun.outputs.push_back(std::move(w));
  }
  // The mailboxes are in use whenever a model opened them, devices or not.
  gMail = Mailboxes();
  for (int letter : {'N', 'O'}) {
    void** models = DevListHead(letter);
    const int fileCell = letter == 'N' ? static_cast<int>(kDinFILE) : static_cast<int>(kDoutFILE);
    const int cells = letter == 'N' ? static_cast<int>(kDinCells) : static_cast<int>(kDoutCells);
    for (auto* m = models ? static_cast<ModelRec*>(*models) : nullptr; m; m = m->link) {
      if (!ModelIsRecord(m) || m->cellCount < cells) continue;
      const DioModelInfo* info = DioInfo(m);
      if (info == nullptr || info->mode != kDioModeFile || info->file == nullptr) continue;
      if (!NamesEqualNoCase(Text(m, fileCell), letter == 'N' ? kDioMailboxIn : kDioMailboxOut)) continue;
      (letter == 'N' ? gMail.in : gMail.out) = info->file;
      FileFor(m, letter == 'N' ? 1 : 0);
      break;
    }
  }
  // The simulator's input file exists whenever interface records do, so
  // that the analog side can hear of digital changes.
  bool haveInterface = false;
  void** head = DevListHead('u');
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link)
    if (d->type == kDigPrimAtoD || d->type == kDigPrimDtoA) haveInterface = true;
  if (haveInterface && DioSimulatorInputFile() == nullptr) {
    void** models = DevListHead('N');
    for (auto* m = models ? static_cast<ModelRec*>(*models) : nullptr; m; m = m->link) {
      if (!ModelIsRecord(m) || m->cellCount < kDinCells) continue;
      const char* file = Text(m, kDinFILE);
      if (!*file || NamesEqualNoCase(file, "DSO_DTOA")) {
        FileFor(m, 1);
        break;
      }
    }
  }
}

InputWork* InputWorkOf(const DeviceRec* d) {
  Build();
  const auto it = gDioRun.inputOf.find(d);
  return it != gDioRun.inputOf.end() ? it->second : nullptr;
}
OutputWork* OutputWorkOf(const DeviceRec* d) {
  Build();
  const auto it = gDioRun.outputOf.find(d);
  return it != gDioRun.outputOf.end() ? it->second : nullptr;
}

void Put(double* cell, double value) {
  if (cell != nullptr) *cell = value;
}

}  // namespace

// --- the rows of N and O ----------------------------------------------------------------
int DioInputReserve(DeviceRec* d) {
  gDioRun.built = false;  // a new circuit: the records are made again
  const auto* rec = reinterpret_cast<const DigitalInputRec*>(d);
  const int a = rec->nodes[0], l = rec->nodes[1], h = rec->nodes[2];
  return Reserve(a, a) && Reserve(a, l) && Reserve(l, a) && Reserve(l, l) && Reserve(a, h) && Reserve(h, a) &&
         Reserve(h, h);
}
int DioInputFetchCells(DeviceRec* d) {
  InputWork* w = InputWorkOf(d);
  if (w == nullptr) return 0;
  const int a = w->nodes[0], l = w->nodes[1], h = w->nodes[2];
  InputCells& c = w->cells;
  return IndxCl(&c.aa, a, a) && IndxCl(&c.al, a, l) && IndxCl(&c.la, l, a) && IndxCl(&c.ll, l, l) &&
         IndxCl(&c.ah, a, h) && IndxCl(&c.ha, h, a) && IndxCl(&c.hh, h, h) && IndxCl(&c.ra, a, 0) &&
         IndxCl(&c.rl, l, 0) && IndxCl(&c.rh, h, 0);
}
int DioInputLoadRow(DeviceRec* d, int analysisType, int iterMode, int fullLoad, double) {
  return DioInputLoad(d, analysisType, iterMode, fullLoad);
}
int DioOutputReserve(DeviceRec* d) {
  gDioRun.built = false;
  const auto* rec = reinterpret_cast<const DigitalOutputRec*>(d);
  const int a = rec->nodes[0], b = rec->nodes[1];
  return Reserve(a, a) && Reserve(a, b) && Reserve(b, a) && Reserve(b, b);
}
int DioOutputFetchCells(DeviceRec* d) {
  OutputWork* w = OutputWorkOf(d);
  if (w == nullptr) return 0;
  const int a = w->nodes[0], b = w->nodes[1];
  OutputCells& c = w->cells;
  return IndxCl(&c.aa, a, a) && IndxCl(&c.ab, a, b) && IndxCl(&c.ba, b, a) && IndxCl(&c.bb, b, b) &&
         IndxCl(&c.ra, a, 0) && IndxCl(&c.rb, b, 0);
}
int DioOutputLoadRow(DeviceRec* d, int analysisType, int iterMode, int fullLoad, double) {
  return DioOutputLoad(d, analysisType, iterMode, fullLoad);
}

namespace {

// The companion model of capacitance `cap` (F) whose present voltage is
// vNow: adds its conductance to *g and its history current (flowing from
// the first node to the second) to *ieq. Nothing outside the transient
// except the stored state of a converged bias point.
void Capacitance(double cap, double vNow, int analysisType, int iterMode, CapHistory& h, double* g, double* ieq) {
  if (cap == 0.0) return;
  if (analysisType != SOLVE_TRAN_POINT && iterMode != LOAD_SMALL_SIGNAL) return;
  const int s0 = CurStateSlot & 3, s1 = (CurStateSlot + 3) & 3, s2 = (CurStateSlot + 2) & 3;
  double v = vNow;
  if (iterMode == LOAD_PREDICT) {
    const double h1 = gTran->DELTAOLD[1];
    v = h.v[s1] + (h1 != 0.0 ? (h.v[s1] - h.v[s2]) * gTran->DELTA / h1 : 0.0);
  }
  h.v[s0] = v;
  h.q[s0] = cap * v;
  h.i[s0] = 0.0;
  if (iterMode == LOAD_TRAN_INIT) {
    h.q[s1] = h.q[s2] = h.q[s0];
    h.v[s1] = h.v[s2] = v;
  }
  if (analysisType != SOLVE_TRAN_POINT) return;
  const double cur = DcurDt(h.q[s0], h.q[s1], h.q[s2], h.i[s1]);
  h.i[s0] = cur;
  if (iterMode == LOAD_TRAN_INIT) h.i[s1] = cur;
  *g += GEq(cap);
  *ieq += IEq(cur, h.q[s0]);
}

double ConductanceOf(double r) { return r > 0 ? 1.0 / r : GetGMIN(); }

// --- input files ---------------------------------------------------------------------------
std::vector<InputWork*> InputsOn(const DioFile* f) {
  std::vector<InputWork*> out;
  for (auto& w : gDioRun.inputs)
    if (w->pub.file == f) out.push_back(w.get());
  return out;
}
std::vector<OutputWork*> OutputsOn(const DioFile* f) {
  std::vector<OutputWork*> out;
  for (auto& w : gDioRun.outputs)
    if (w->pub.file == f) out.push_back(w.get());
  return out;
}

bool Pending(const DioFile* f) { return f->link.runState != kDioNoChange; }

// The record of a mailbox (direction 1 in, 0 out), or null.
DioFile* MailboxFile(int direction) {
  for (auto& f : gDioRun.files)
    if (f->link.direction == direction && f->link.kind == kDioFileMailbox) return f.get();
  return nullptr;
}

// After something went to the logic simulator, its mailbox is read again
// from the start of time, unless a change read from it still waits.
void ReadMailboxAgain() {
  DioFile* in = MailboxFile(1);
  if (in != nullptr && !Pending(in)) in->link.nextEventTime = -1.0;
}

// One line of a plain input file (read in pieces of at most 100
// characters); false at the end of the file.
bool ReadLine(DioFile* f, std::string& line) {
  line.clear();
  if (f->stream == nullptr) return false;
  char buf[kReadBuffer + 1];
  bool any = false;
  while (std::fgets(buf, sizeof buf, f->stream) != nullptr) {
    any = true;
    line += buf;
    if (!line.empty() && line.back() == '\n') break;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return any;
}

// Sets the new state of the file's devices of `column` (1..) to the state
// named `c`. false after an error report.
bool SetColumnState(DioFile* f, int column, char c) {
  if (f->format == 4) {
    if (c == ',') c = '1';
    else if (c == '.') c = '0';
    else if (c == ';') c = 'X';
    else if (c == '=') c = 'Z';
  }
  for (InputWork* w : InputsOn(f)) {
    DioInput& in = w->pub;
    if (in.column != column) continue;
    const int k = DioStateIndex(static_cast<unsigned char>(c), in.model);
    if (k < 0) {
      ReportHelp(kHelpBadState);
      SimError(0, "Bad state name (%c) in file %s", c, f->name);
      return false;
    }
    if (k == in.ignore) {
      in.newState = in.state;
      continue;
    }
    in.ignore = -1;
    in.newState = k;
    if (k != in.state) f->link.runState = kDioStateChange;
  }
  return true;
}

// Reads lines of a plain file until one lies beyond `request` (s) or
// changes a state. 0, or 1 after an error.
int ReadPlain(DioFile* f, double request) {
  std::string line;
  while (!Pending(f) && !f->ended) {
    if (f->link.nextEventTime > request) return 0;
    if (f->link.kind == kDioFileMailbox) {
      // Every line of the logic simulator answers a time line of ours.
      if (!gMail.timeSent && DioWriteTime(std::max(request, 0.0)) != 0) return 1;
      gMail.timeSent = false;
    }
    if (!ReadLine(f, line)) {
      if (f->stream != nullptr && std::ferror(f->stream)) {
        ReportHelp(kHelpReadError);
        SimError(SE_IO, "Reading file %s for digital input", f->name);
        return 1;
      }
      if (f->link.kind == kDioFileMailbox) {
        ReportHelp(kHelpMailboxEnd);
        SimError(0, "Transient analysis terminated by logic simulator");
        return 1;
      }
      f->ended = 1;
      f->link.nextEventTime = gTran->finalTime + f->timeStep;
      return 0;
    }
    std::size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos) continue;
    double steps = 0.0;
    if (f->format == 4) {
      if (line.compare(p, 3, "PWR") == 0) {
        f->link.nextEventTime = -2.0 * f->timeStep;
        continue;
      }
      if (line.compare(p, 6, "PINDEF") == 0) {
        f->link.nextEventTime = f->link.nextEventTime < -1.5 * f->timeStep ? -f->timeStep : 0.0;
        continue;
      }
    }
    if (!std::isdigit(static_cast<unsigned char>(line[p]))) continue;
    std::size_t e = p;
    while (e < line.size() && std::isdigit(static_cast<unsigned char>(line[e]))) ++e;
    steps = std::atof(line.substr(p, e - p).c_str());
    if (e < line.size() && line[e] == '.') {
      std::size_t d = e + 1;
      while (d < line.size() && std::isdigit(static_cast<unsigned char>(line[d]))) ++d;
      const std::string digits = line.substr(e + 1, d - e - 1);
      if (f->format == 5) {
        steps = steps * 10.0 + std::atof(digits.c_str());
      } else if (digits.find_first_not_of('0') != std::string::npos) {
        ReportHelp(kHelpNotInteger);
        SimError(SE_WARNING, "Time must be an integer in file %s", f->name);
      }
      e = d;
    }
    if (f->format == 4) {
      const std::size_t bar = line.find('|', e);
      e = bar == std::string::npos ? line.size() : bar + 1;
    }
    while (e < line.size() && (line[e] == ' ' || line[e] == '\t')) ++e;
    const std::string states = line.substr(e);
    f->link.nextEventTime = steps * f->timeStep;
    if (f->format == 3) {
      std::size_t q = 0;
      while (q < states.size()) {
        while (q < states.size() && states[q] == ' ') ++q;
        if (q >= states.size()) break;
        std::size_t end = states.find(' ', q);
        if (end == std::string::npos) end = states.size();
        const std::string item = states.substr(q, end - q);
        q = end;
        if (item.size() > kReadBuffer) {
          ReportHelp(kHelpTooLong);
          SimError(0, "State string (%s) too long in file %s", item.c_str(), f->name);
          return 1;
        }
        const std::size_t colon = item.find(':');
        const int column = colon == std::string::npos ? 0 : std::atoi(item.c_str() + colon + 1);
        if (column <= 0) {
          ReportHelp(kHelpBadColumn);
          SimError(0, "Bad column number (s) in file %s", f->name);
          return 1;
        }
        if (!SetColumnState(f, column, item[0])) return 1;
      }
    } else {
      for (std::size_t k = 0; k < states.size(); ++k) {
        if (states[k] == ' ' || states[k] == '\t') continue;
        if (!SetColumnState(f, static_cast<int>(k) + 1, states[k])) return 1;
      }
    }
  }
  return 0;
}

// Reads a file up to `request` (s): lines of a plain file or a mailbox, the
// digital simulation up to that time for the simulator's file. 0 or 1.
int ReadInput(DioFile* f, double request) {
  if (f->link.kind == kDioFileSimulator) return DigAdvanceTo(&f->link, request) != 0 ? 1 : 0;
  return ReadPlain(f, request);
}

// --- output files ---------------------------------------------------------------------------
// The state of a voltage, starting the search at `from` and wrapping; the
// out-of-range state, or for the simulator the state of the nearest bound.
int OutputStateOf(const ModelRec* m, double v, int from, bool nearest) {
  if (from < 0 || from >= kDioStates) from = 0;
  for (int k = 0; k < kDioStates; ++k) {
    const int n = (from + k) % kDioStates;
    if (!*OutputStateName(m, n)) continue;
    if (OutputVlo(m, n) <= v && v <= OutputVhi(m, n)) return n;
  }
  if (!nearest) return kDioOutOfRange;
  int best = kDioOutOfRange;
  double distance = 0.0;
  for (int n = 0; n < kDioStates; ++n) {
    if (!*OutputStateName(m, n)) continue;
    const double dd = std::min(std::fabs(v - OutputVlo(m, n)), std::fabs(v - OutputVhi(m, n)));
    if (best == kDioOutOfRange || dd < distance) best = n, distance = dd;
  }
  return best;
}

double Diff(const int* nodes) { return Voltage(nodes[0]) - Voltage(nodes[1]); }

int WriteFailed(DioFile* f) {
  ReportHelp(kHelpWriteError);
  SimError(SE_IO, "Writing digital output to file %s", f->name);
  return 1;
}

// The header of a plain output file, once a run, before its first line; it
// numbers the columns of the file's devices. 0 or 1.
int EnsureHeader(DioFile* f) {
  if (f->link.kind == kDioFileSimulator || f->headerWritten) return 0;
  f->headerWritten = 1;
  DoutputWriteHeader(const_cast<ModelRec*>(f->model));
  for (OutputWork* w : OutputsOn(f)) w->pub.column = DioDeviceColumn(w->pub.device);
  // The logic simulator waits for what is written to its mailbox.
  if (f->link.kind == kDioFileMailbox && f->stream != nullptr) std::fflush(f->stream);
  if (f->stream != nullptr && std::ferror(f->stream)) return WriteFailed(f);
  return 0;
}

// Writes the line of an output file for `time` (s): only the devices in
// `which` for the change-only formats. 0 or 1.
int WriteOutputLine(DioFile* f, double time, const std::vector<OutputWork*>& all) {
  if (EnsureHeader(f) != 0) return 1;
  const double steps = std::floor(time / f->timeStep + 0.5);
  const double value = std::floor(steps * f->timeScale + 0.5);
  auto changed = [](const OutputWork* w) { return w->pub.state != w->pub.lastWritten; };
  if (f->link.kind == kDioFileSimulator) {
    const double tick = std::floor(f->timeStep * value * gOptions.digfreq + 0.5);
    for (OutputWork* w : all) {
      if (!changed(w)) continue;
      DioOutput& o = w->pub;
      // The simulator's states never leave the ranges: a voltage outside
      // them takes the state of the nearest bound (FindOutputStates).
      const int state = o.state;
      o.lastWritten = o.state;
      if (state < 0 || o.atod == nullptr) continue;
      if (post_AtoD_chg(o.atod, std::max(tick, gDigRun->now), OutputStateChar(o.model, state)) != 0) return 1;
    }
    return 0;
  }
  FILE* s = f->stream;
  if (s == nullptr) return 0;
  int rc = 0;
  switch (f->format) {
    case 3:
      rc = std::fprintf(s, "%11.0f ", value) < 0;
      for (OutputWork* w : all)
        if (changed(w)) rc |= std::fprintf(s, " %c:%d", OutputStateChar(w->pub.model, w->pub.state), w->pub.column) < 0;
      rc |= std::fputc('\n', s) == EOF;
      break;
    case 4:
      for (OutputWork* w : all) {
        if (!changed(w)) continue;
        const char* sig = reinterpret_cast<const DigitalOutputRec*>(w->pub.device)->f.signalName;
        rc |= std::fprintf(s, "BACKGROUND %8s = %c AT %.0f CYCLE;\n", sig ? sig : "",
                           OutputStateChar(w->pub.model, w->pub.state), value) < 0;
      }
      break;
    case 5:
      rc = std::fprintf(s, "@%-11f = ", value) < 0;
      for (OutputWork* w : all) rc |= std::fputc(OutputStateChar(w->pub.model, w->pub.state), s) == EOF;
      rc |= std::fputc('\n', s) == EOF;
      break;
    default:
      rc = std::fprintf(s, "%11.0f ", value) < 0;
      for (OutputWork* w : all) rc |= std::fputc(OutputStateChar(w->pub.model, w->pub.state), s) == EOF;
      rc |= std::fputc('\n', s) == EOF;
      break;
  }
  if (f->link.kind == kDioFileMailbox) rc |= std::fflush(s) == EOF;
  if (rc != 0 || std::ferror(s)) return WriteFailed(f);
  for (OutputWork* w : all) w->pub.lastWritten = w->pub.state;
  return 0;
}

// The output grid points around a crossing time c.
void GridOf(const DioFile* f, double c, double minStep, double* lo, double* hi) {
  *lo = f->timeStep * std::floor((c + minStep) / f->timeStep);
  *hi = f->timeStep * std::ceil((c - minStep) / f->timeStep);
}

// When the next voltage crossing of a bound of the present state is due by
// the slope of the last step; -1 when the voltage does not move towards one.
double PredictedCrossing(const OutputWork* w) {
  const DioOutput& o = w->pub;
  const double dt = o.tNow - o.tPrev;
  if (dt <= 0.0 || o.state < 0 || o.state >= kDioStates) return -1.0;
  const double slope = (o.vNow - o.vPrev) / dt;
  if (slope == 0.0) return -1.0;
  const double bound = slope > 0 ? OutputVhi(o.model, o.state) : OutputVlo(o.model, o.state);
  const double t = o.tNow + (bound - o.vNow) / slope;
  return t > o.tNow ? t : -1.0;
}

// Finds the state of every O device at the accepted point `time`.
void FindOutputStates(double prevTime, double time) {
  for (auto& wp : gDioRun.outputs) {
    OutputWork* w = wp.get();
    DioOutput& o = w->pub;
    if (o.model == nullptr) continue;
    // A repeated call for a point that was cut back: the point before stays.
    if (std::fabs(o.tNow - prevTime) <= 1e-18 + 1e-12 * std::fabs(prevTime) && time > o.tNow) {
      o.tPrev = o.tNow;
      o.vPrev = o.vNow;
      w->statePrev = o.state;
    }
    const double v = Diff(w->nodes);
    o.tNow = time;
    o.vNow = v;
    const bool simulator = o.file && o.file->link.kind == kDioFileSimulator;
    const int state = OutputStateOf(o.model, v, w->statePrev, simulator);
    o.state = state;
    if (state != w->statePrev && w->statePrev >= 0 && state != kDioOutOfRange && w->statePrev != kDioOutOfRange) {
      // The bound crossed: the side of the old range the voltage left by.
      const double lo = OutputVlo(o.model, w->statePrev), hi = OutputVhi(o.model, w->statePrev);
      const double bound = v > hi ? hi : lo;
      const double dv = v - o.vPrev;
      double c = time;
      if (dv != 0.0) c = o.tPrev + (bound - o.vPrev) / dv * (time - o.tPrev);
      o.crossing = std::clamp(c, o.tPrev, time);
    } else if (state != w->statePrev) {
      o.crossing = time;
    }
  }
}

double gMaxStepOut = 0.0;  // the lowered step ceiling of the last step control

void LowerStep(double f) {
  if (f > 0.0 && (gMaxStepOut <= 0.0 || f < gMaxStepOut)) gMaxStepOut = f;
}

double SettlingStep(const DioFile* f) {
  if (f->link.runState == kDioStepRequest) {
    if (f->link.stepLimit > 0.0) return f->link.stepLimit / gOptions.digfreq;
    return gTran->stepCeiling > 0.0 ? gTran->stepCeiling : 0.02 * gTran->finalTime;
  }
  return f->minSwitch / 7.0;
}

}  // namespace

// --- the transient analysis' entries ---------------------------------------------------------
int DioInterfaceStepping() {
  Build();
  for (auto& f : gDioRun.files)
    if (f->link.direction == 1 && f->link.kind == kDioFileSimulator) return 1;
  return 0;
}

int DioNextTime(double previous, double time, double proposed, double delmin, double* next, double* step) {
  gMaxStepOut = 0.0;
  const int rc = DioStepControl(previous, time, proposed, delmin, next);
  if (gMaxStepOut > 0.0 && step != nullptr && gMaxStepOut < *step) *step = gMaxStepOut;
  return rc;
}

// The first step stops at the next line of every interface file that lies
// ahead.
void DioLimitFirstStep(double delmin, double* step) {
  Build();
  for (auto& f : gDioRun.files) {
    const double t = f->link.nextEventTime;
    if (t > delmin && t < *step) *step = t;
  }
}

// --- the digital bias point ---------------------------------------------------------------
void DioForceInputsToX() {
  for (auto& w : gDioRun.inputs) {
    DioInput& in = w->pub;
    if (in.newState == in.state || in.file == nullptr || in.file->link.kind != kDioFileSimulator) continue;
    ReportHelp(kHelpForcedX);
    SimError(SE_WARNING, "%s forced to X state for bias point", in.device->name ? in.device->name : "");
    const int x = DioStateIndex('X', in.model);
    in.state = in.newState = x >= 0 ? x : FirstState(in.model);
    in.gLoOld = in.gHiOld = 0.0;
  }
  if (DioFile* f = DioSimulatorInputFile()) f->link.runState = kDioNoChange;
}

namespace {

// The bias point takes the new states at once: no switching ramp follows
// into the transient.
void NoRamp(DioFile* f) {
  for (InputWork* w : InputsOn(f)) w->pub.gLoOld = w->pub.gHiOld = 0.0;
}

}  // namespace

void DioApplyStatesAtZero(DioFile* file) {
  DioApplyStates(file, 0.0);
  NoRamp(file);
}

// --- states --------------------------------------------------------------------------------

int DioStateIndex(int character, const ModelRec* model) {
  if (model == nullptr) return -1;
  const int c = std::toupper(character & 0xFF);
  for (int n = 0; n < kDioStates; ++n) {
    const char* name = InputStateName(model, n);
    if (*name && std::toupper(static_cast<unsigned char>(*name)) == c) return n;
  }
  return -1;
}

void DioInputConductances(const DioInput* in, double t, double* gLo, double* gHi) {
  const ModelRec* m = in->model;
  const double lo = ConductanceOf(InputRlo(m, in->state)), hi = ConductanceOf(InputRhi(m, in->state));
  const double tsw = InputTsw(m, in->state);
  const double elapsed = t - in->switchTime;
  if (in->gLoOld > 0.0 && in->gHiOld > 0.0 && elapsed < 0.0) {
    // A point before the switch (a step taken again): the old values.
    *gLo = in->gLoOld;
    *gHi = in->gHiOld;
    return;
  }
  if (in->gLoOld > 0.0 && in->gHiOld > 0.0 && tsw > 0.0 && elapsed < tsw) {
    const double k = elapsed / tsw;
    *gLo = in->gLoOld * std::exp(std::log(lo / in->gLoOld) * k);
    *gHi = in->gHiOld * std::exp(std::log(hi / in->gHiOld) * k);
    return;
  }
  *gLo = lo;
  *gHi = hi;
}

void DioApplyStates(DioFile* file, double time) {
  if (file == nullptr) return;
  for (InputWork* w : InputsOn(file)) {
    DioInput& in = w->pub;
    if (in.newState == in.state) continue;
    // The switch starts from the conductances the device has at that time.
    double lo = 0.0, hi = 0.0;
    DioInputConductances(&in, time, &lo, &hi);
    in.gLoOld = lo;
    in.gHiOld = hi;
    in.switchTime = time;
    in.state = in.newState;
  }
  file->link.runState = kDioNoChange;
}

DioInput* DioInputOf(const DeviceRec* device) {
  if (device == nullptr) return nullptr;
  InputWork* w = InputWorkOf(device);
  return w ? &w->pub : nullptr;
}
DioOutput* DioOutputOf(const DeviceRec* device) {
  if (device == nullptr) return nullptr;
  OutputWork* w = OutputWorkOf(device);
  return w ? &w->pub : nullptr;
}

DioFile* DioSimulatorInputFile() {
  Build();
  for (auto& f : gDioRun.files)
    if (f->link.direction == 1 && f->link.kind == kDioFileSimulator) return f.get();
  return nullptr;
}

// --- loads ---------------------------------------------------------------------------------

int DioInputLoad(DeviceRec* device, int analysisType, int iterMode, int) {
  InputWork* w = InputWorkOf(device);
  if (w == nullptr || w->pub.model == nullptr) return 0;
  DioInput& in = w->pub;
  // Outside the transient the state's own resistances hold.
  double gLo = 0.0, gHi = 0.0;
  DioInputConductances(&in, analysisType == SOLVE_TRAN_POINT ? gTran->TIME : in.switchTime + 1e30, &gLo, &gHi);
  const int a = w->nodes[0], l = w->nodes[1], h = w->nodes[2];
  double gl = gLo, gh = gHi, il = 0.0, ih = 0.0;
  Capacitance(Value(in.model, kDinCLO), Voltage(a) - Voltage(l), analysisType, iterMode, w->lo, &gl, &il);
  Capacitance(Value(in.model, kDinCHI), Voltage(a) - Voltage(h), analysisType, iterMode, w->hi, &gh, &ih);
  const InputCells& c = w->cells;
  Put(c.aa, gl + gh);
  Put(c.al, -gl);
  Put(c.la, -gl);
  Put(c.ll, gl);
  Put(c.ah, -gh);
  Put(c.ha, -gh);
  Put(c.hh, gh);
  Put(c.ra, -il - ih);
  Put(c.rl, il);
  Put(c.rh, ih);
  return 0;
}

int DioOutputLoad(DeviceRec* device, int analysisType, int iterMode, int) {
  OutputWork* w = OutputWorkOf(device);
  if (w == nullptr || w->pub.model == nullptr) return 0;
  const int a = w->nodes[0], b = w->nodes[1];
  double g = ConductanceOf(Value(w->pub.model, kDoutRLOAD)), ieq = 0.0;
  Capacitance(Value(w->pub.model, kDoutCLOAD), Voltage(a) - Voltage(b), analysisType, iterMode, w->load, &g, &ieq);
  const OutputCells& c = w->cells;
  Put(c.aa, g);
  Put(c.ab, -g);
  Put(c.ba, -g);
  Put(c.bb, g);
  Put(c.ra, -ieq);
  Put(c.rb, ieq);
  return 0;
}

const NoiseLayout kDioInputNoiseLayout = {3, "\n\n\n **** DIGITAL INPUT SQUARED NOISE VOLTAGES", "\n\n\n\n      ",
                                          {"\n RLO  ", "\n RHI  ", nullptr, nullptr, nullptr, nullptr}, "\n TOTAL",
                                          "NRLO NRHI NTOT "};
const NoiseLayout kDioOutputNoiseLayout = {1, "\n\n\n **** DIGITAL OUTPUT SQUARED NOISE VOLTAGES", "\n\n\n\n      ",
                                           {}, "\n TOTAL", "NTOT "};

double DioStoresNoTerminalCurrents(const DeviceRec*, int, int) { return 0.0; }

double DioOutputCurrent(const DeviceRec* device) {
  // Asked without an analysis kind (-1).
  return DioStoresNoTerminalCurrents(device, 1, -1);
}

// Small-signal admittances: the present state's resistances and the
// capacitances at angular frequency omega.
void DioInputAcLoad(DeviceRec* device, double omega) {
  InputWork* w = InputWorkOf(device);
  if (w == nullptr || w->pub.model == nullptr) return;
  double gl = 0.0, gh = 0.0;
  DioInputConductances(&w->pub, w->pub.switchTime + 1e30, &gl, &gh);
  const double bl = omega * Value(w->pub.model, kDinCLO), bh = omega * Value(w->pub.model, kDinCHI);
  const InputCells& c = w->cells;
  AcAssign(c.aa, gl + gh, bl + bh);
  AcAssign(c.al, -gl, -bl);
  AcAssign(c.la, -gl, -bl);
  AcAssign(c.ll, gl, bl);
  AcAssign(c.ah, -gh, -bh);
  AcAssign(c.ha, -gh, -bh);
  AcAssign(c.hh, gh, bh);
}
void DioOutputAcLoad(DeviceRec* device, double omega) {
  OutputWork* w = OutputWorkOf(device);
  if (w == nullptr || w->pub.model == nullptr) return;
  const double g = ConductanceOf(Value(w->pub.model, kDoutRLOAD)), b = omega * Value(w->pub.model, kDoutCLOAD);
  const OutputCells& c = w->cells;
  AcAssign(c.aa, g, b);
  AcAssign(c.ab, -g, -b);
  AcAssign(c.ba, -g, -b);
  AcAssign(c.bb, g, b);
}

namespace {

// Files that have devices in this run.
std::vector<DioFile*> FilesInUse(int direction) {
  std::vector<DioFile*> out;
  for (auto& f : gDioRun.files) {
    if (f->link.direction != direction) continue;
    const bool used = direction == 1 ? !InputsOn(f.get()).empty() || f->link.kind != kDioFilePlain
                                     : !OutputsOn(f.get()).empty();
    if (used) out.push_back(f.get());
  }
  return out;
}

// Writes what is due on an output file at `time`: with CHGONLY a line when
// a device changed and its output step has come; otherwise a line for every
// output step passed. 0 or 1; *wrote tells whether a line went out.
int WriteDue(DioFile* f, double time, double minStep, bool* wrote = nullptr) {
  const std::vector<OutputWork*> all = OutputsOn(f);
  if (f->chgOnly) {
    bool due = false;
    for (OutputWork* w : all) {
      if (w->pub.state == w->pub.lastWritten) continue;
      double lo = 0.0, hi = 0.0;
      GridOf(f, w->pub.crossing >= 0 ? w->pub.crossing : time, minStep, &lo, &hi);
      if (time + minStep >= hi) due = true;
    }
    if (!due) return 0;
    f->lastStep = std::floor(time / f->timeStep + 0.5);
    if (wrote != nullptr) *wrote = true;
    return WriteOutputLine(f, time, all);
  }
  while ((f->lastStep + 1.0) * f->timeStep <= time + minStep) {
    f->lastStep += 1.0;
    if (wrote != nullptr) *wrote = true;
    const double at = f->lastStep * f->timeStep;
    // A grid point before a crossing still shows the state before it.
    std::vector<int> keep;
    for (OutputWork* w : all) {
      keep.push_back(w->pub.state);
      if (w->pub.crossing >= 0 && at < w->pub.crossing && w->statePrev >= 0) w->pub.state = w->statePrev;
    }
    for (OutputWork* w : all) w->pub.lastWritten = -1;
    const int rc = WriteOutputLine(f, at, all);
    for (std::size_t k = 0; k < all.size(); ++k) all[k]->pub.state = keep[k];
    if (rc != 0) return rc;
  }
  return 0;
}

}  // namespace

namespace {

// A line of a plain file whose time the analysis has already passed.
int OutOfSequence(const DioFile* f, double ct) {
  ReportHelp(kHelpOutOfSequence);
  SimError(0, "%s %s %s %21.13E\n", "time out of sequence in digital input file", f->name, "at time", ct);
  return 1;
}

}  // namespace

int DioStepControl(double prevTime, double time, double nextTime, double minStep, double* outNext) {
  Build();
  *outNext = nextTime;
  if (gDioRun.inputs.empty() && gDioRun.outputs.empty() && gMail.in == nullptr && gMail.out == nullptr) return 0;
  QuietPipe quiet;
  DioFile* simulatorInput = DioSimulatorInputFile();
  DioFile* mailboxInput = MailboxFile(1);

  // 2. Output devices: states, crossings and the grid around them.
  FindOutputStates(prevTime, time);
  for (auto& wp : gDioRun.outputs) {
    OutputWork* w = wp.get();
    DioOutput& o = w->pub;
    DioFile* f = o.file;
    if (f == nullptr) continue;
    const double e = std::max(minStep, 0.1 * f->timeStep);
    if (o.state != w->statePrev && o.crossing >= 0) {
      double c = o.crossing;
      const DioFile* side = f->link.kind == kDioFileSimulator ? simulatorInput
                            : f->link.kind == kDioFileMailbox  ? mailboxInput
                                                               : nullptr;
      if (side != nullptr && Pending(side)) c = std::max(c, side->link.nextEventTime);
      double lo = 0.0, hi = 0.0;
      GridOf(f, c, minStep, &lo, &hi);
      if (prevTime < lo - e && time > lo + e) nextTime = std::min(nextTime, lo);
      else if (prevTime < hi - e && time > hi + minStep) nextTime = std::min(nextTime, hi);
    }
    const double p = PredictedCrossing(w);
    if (p > 0.0) {
      double lo = 0.0, hi = 0.0;
      GridOf(f, p, minStep, &lo, &hi);
      for (double g : {lo, hi, hi + f->timeStep})
        if (g > time + e) {
          nextTime = std::min(nextTime, g);
          break;
        }
    }
  }

  // 3. A change for the digital side is handed over at once; the logic
  // simulator then has its say again.
  if (time < nextTime - minStep) {
    for (DioFile* f : FilesInUse(0)) {
      if (f->link.kind == kDioFilePlain) continue;
      bool wrote = false;
      if (WriteDue(f, time, minStep, &wrote) != 0) return 1;
      if (wrote && f->link.kind == kDioFileMailbox) ReadMailboxAgain();
    }
  }

  // 4. Input files, first pass: changes inside the step just taken.
  const std::vector<DioFile*> inputs = FilesInUse(1);
  for (std::size_t k = 0; k < inputs.size();) {
    DioFile* f = inputs[k];
    const double h = std::max(minStep, 0.1 * std::min(f->minSwitch > 0 ? f->minSwitch : f->timeStep, f->timeStep));
    const double reference = f->link.kind == kDioFilePlain ? nextTime : (time < nextTime ? time : prevTime);
    const double limit = reference + minStep;
    if (f->link.nextEventTime <= 0.0 || (!Pending(f) && f->link.nextEventTime < limit)) {
      if (ReadInput(f, limit) != 0) return 1;
    }
    const double ct = f->link.nextEventTime;
    if (!Pending(f) || ct >= std::min(nextTime, time - h)) {
      if (Pending(f) && ct > time + h && ct < nextTime - minStep) nextTime = ct;
      ++k;
      continue;
    }
    if (f->link.kind == kDioFilePlain) return OutOfSequence(f, ct);
    if (ct - prevTime > h) {
      if (ct >= prevTime + minStep) {
        nextTime = std::min(nextTime, ct);
        k = 0;  // again from the first file with the earlier point
        continue;
      }
      ReportHelp(kHelpSequence);
      SimError(0, "%s\n%s %21.13E\n%s %21.13E\n%s %21.13E %s\n", "time sequence error in digital interface:",
               "PREV STEP", prevTime, "CURR STEP", time, "NEW INPUT", ct, Pending(f) ? "input changed" : "no change");
      return 1;
    }
    // The change belongs to the point before: the step is taken again.
    const double at = std::max(prevTime, ct);
    const double settle = SettlingStep(f);
    DioApplyStates(f, at);
    LowerStep(settle);
    nextTime = std::min({nextTime, at + settle, time - minStep});
    if (f->link.kind == kDioFileMailbox) {
      if (DioWriteTime(at) != 0) return 1;
      f->link.nextEventTime = -1.0;
    }
    ++k;
  }

  // 5. Second pass: changes due at this point.
  if (time <= nextTime) {
    for (DioFile* f : inputs) {
      const double h = std::max(minStep, 0.1 * std::min(f->minSwitch > 0 ? f->minSwitch : f->timeStep, f->timeStep));
      if (Pending(f) && f->link.nextEventTime <= time + h) {
        const double at = std::max(time, f->link.nextEventTime);
        const double settle = SettlingStep(f);
        DioApplyStates(f, at);
        LowerStep(settle);
        nextTime = std::min(nextTime, at + settle);
        if (ReadInput(f, time + minStep) != 0) return 1;
        const double ct = f->link.nextEventTime;
        if (Pending(f) && ct < time - h) return OutOfSequence(f, ct);
        if (Pending(f) && ct > time) {
          LowerStep(ct - time);
          nextTime = std::min(nextTime, ct);
        }
      }
    }
  }

  // 6. Output files.
  for (DioFile* f : FilesInUse(0))
    if (WriteDue(f, time, minStep) != 0) return 1;

  // While a device is switching, the steps stay at the settling step so
  // the exponential change of its resistances is followed.
  for (auto& w : gDioRun.inputs) {
    const DioInput& in = w->pub;
    if (in.file == nullptr || in.gLoOld <= 0.0 || in.model == nullptr) continue;
    if (time < in.switchTime + InputTsw(in.model, in.state)) {
      const double settle = in.file->minSwitch / 7.0;
      LowerStep(settle);
      if (settle > 0.0) nextTime = std::min(nextTime, std::max(time, in.switchTime) + settle);
    }
  }

  // 7. At the end the logic simulator hears of a time beyond it.
  if (gMail.out != nullptr && time >= gTran->finalTime - minStep) {
    const DioFile* by = mailboxInput != nullptr ? mailboxInput : MailboxFile(0);
    if (by != nullptr && DioWriteTime(time + by->timeStep) != 0) return 1;
  }

  *outNext = nextTime;
  return 0;
}

int DioWriteTime(double time) {
  Build();
  if (gMail.out == nullptr) return 0;
  double step = 0.0, scale = 1.0;
  if (const DioFile* out = MailboxFile(0)) {
    step = out->timeStep;
    scale = out->timeScale;
  } else if (const DioFile* in = MailboxFile(1)) {
    step = in->timeStep;
  }
  if (step <= 0.0) return 0;
  // Whole steps, rounded down; the slack keeps a time that lies on a step
  // (but was summed up in floating point) on that step.
  const double steps = std::floor(time / step + 1e-6);
  gMail.timeSent = true;
  QuietPipe quiet;
  const bool failed =
      std::fprintf(gMail.out, "%11.0f\n", steps * scale) < 0 || std::fflush(gMail.out) == EOF || std::ferror(gMail.out);
  if (failed) {
    ReportHelp(kHelpTimeWrite);
    SimError(SE_IO, "Writing time to digital simulator interface");
    return 1;
  }
  return 0;
}

int DioInitInputs() {
  Build();
  QuietPipe quiet;
  const std::vector<DioFile*> inputs = FilesInUse(1);
  // 1. and 2. Signal headers, which give the N devices their columns. A
  // mailbox passes its header once; one no N device reads has the words
  // of FORMAT 3.
  for (DioFile* f : inputs) {
    if (f->link.kind == kDioFileSimulator) continue;
    const bool devices = !InputsOn(f).empty();
    if (f->link.kind == kDioFileMailbox) {
      if (!f->headerRead && DinputReadHeader(f->stream, f->name, devices ? f->format : 3) != 0) return 1;
      f->headerRead = 1;
    } else if (DinputReadHeader(f->stream, f->name, f->format) != 0) {
      return 1;
    }
    for (InputWork* w : InputsOn(f)) {
      w->pub.column = DioDeviceColumn(w->pub.device);
      if (w->pub.column == 0) {
        const char* sig = reinterpret_cast<const DigitalInputRec*>(w->pub.device)->f.signalName;
        ReportHelp(kHelpSignal);
        SimError(0, "Signal name %s for device %s not found in file %s", sig ? sig : "",
                 w->pub.device->name ? w->pub.device->name : "", f->name);
        return 1;
      }
    }
  }
  // 3. Output files get their headers (once a run), which number the
  // columns; an output mailbox no O device writes to gets an empty line.
  for (DioFile* f : FilesInUse(0))
    if (EnsureHeader(f) != 0) return 1;
  if (DioFile* out = MailboxFile(0); out != nullptr && !out->headerWritten) {
    out->headerWritten = 1;
    if (std::fputc('\n', gMail.out) == EOF || std::fflush(gMail.out) == EOF || std::ferror(gMail.out)) {
      ReportHelp(kHelpMailboxWrite);
      SimError(SE_IO, "Writing to digital simulator");
      return 1;
    }
  }
  // 4. Lines at or before time 0 set the start states.
  for (DioFile* f : inputs) {
    if (f->link.kind == kDioFileSimulator) continue;
    f->link.runState = kDioNoChange;
    f->link.nextEventTime = -1.0;
    if (f->link.kind == kDioFileMailbox) {
      // Times are whole steps: half a step before 0 takes the lines
      // before time 0 and stops at the first one from 0 on.
      while (f->link.nextEventTime < 0.0) {
        if (ReadPlain(f, -0.5 * f->timeStep) != 0) return 1;
        if (!Pending(f)) continue;
        if (f->link.nextEventTime > 0.0) break;
        DioApplyStates(f, 0.0);
      }
    } else {
      f->ended = 0;
      while (!f->ended && f->link.nextEventTime <= 0.0) {
        if (ReadPlain(f, 0.0) != 0) return 1;
        if (Pending(f) && f->link.nextEventTime <= 0.0) DioApplyStates(f, 0.0);
        else break;
      }
    }
    NoRamp(f);
  }
  return 0;
}

int DioFlushOutputs(int all) {
  Build();
  QuietPipe quiet;
  for (auto& wp : gDioRun.outputs) {
    OutputWork* w = wp.get();
    DioOutput& o = w->pub;
    if (o.model == nullptr || o.file == nullptr) continue;
    if (!all && o.file->link.kind != kDioFileSimulator) continue;
    const double v = Diff(w->nodes);
    // A file whose line of time 0 is already out (once a run) keeps what
    // it wrote: forgetting it would write an unchanged state again later.
    if (o.file->link.kind == kDioFileSimulator || o.file->lastStep < 0.0) o.lastWritten = -1;
    o.state = w->statePrev = OutputStateOf(o.model, v, 0, o.file->link.kind == kDioFileSimulator);
    o.vPrev = o.vNow = v;
    o.tPrev = o.tNow = 0.0;
    o.crossing = -1.0;
  }
  for (DioFile* f : FilesInUse(0)) {
    if (!all && f->link.kind != kDioFileSimulator) continue;
    if (f->link.kind != kDioFileSimulator) {
      // The line of time 0 is written once a run.
      if (f->lastStep >= 0.0) continue;
      f->lastStep = 0.0;
    }
    if (WriteOutputLine(f, 0.0, OutputsOn(f)) != 0) return 1;
    if (f->link.kind == kDioFileMailbox) ReadMailboxAgain();
  }
  return 0;
}

void DioReset() {
  gDioRun.built = false;
  gDioRun.files.clear();
  gDioRun.inputs.clear();
  gDioRun.outputs.clear();
  gDioRun.names.clear();
  gDioRun.drives.clear();
  gDioRun.inputOf.clear();
  gDioRun.outputOf.clear();
}

// N and O devices in the listing's element summary: nodes, model and the
// signal they carry. The column is the one a file header has given the
// device so far (0 before any).
void DioInputSummary() {
  if (GetHeads('N')) {
    SummaryTableHead("DIGITAL INPUTS",
                     "NAME        DINPUT     LOW    HIGH MODEL     SIGNAL NAME  INITIAL STATE  COL #\n");
    for (DeviceRec* d = GetHeads('N'); d; d = d->link) {
      auto* n = reinterpret_cast<DigitalInputRec*>(d);
      SummaryNameNodes(d, n->nodes, 3);
      const char* is = n->f.initialState;
      ToOutFile(" %-11s  %-13c  %5d", n->f.signalName ? n->f.signalName : "", is && *is ? *is : ' ',
                DioDeviceColumn(d));
    }
  }
}

void DioOutputSummary() {
  if (GetHeads('O')) {
    SummaryTableHead("DIGITAL OUTPUTS", "NAME       DOUTPUT     REF MODEL     SIGNAL NAME\n");
    for (DeviceRec* d = GetHeads('O'); d; d = d->link) {
      auto* o = reinterpret_cast<DigitalOutputRec*>(d);
      SummaryNameNodes(d, o->nodes, 2);
      ToOutFile(" %-11s", o->f.signalName ? o->f.signalName : "");
    }
  }
}
