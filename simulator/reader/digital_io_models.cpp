// Digital interface models and their files.
#include "simulator/reader/digital_io_models.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "simulator/digital/io_devices.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/statement_reading.h"

namespace {

struct DeviceColumn {
  const DeviceRec* device;
  int column;
};

// Per-circuit bookkeeping of the interface models.
struct DioState {
  std::vector<std::unique_ptr<DioModelInfo>> models;
  std::vector<DeviceColumn> columns;
};
DioState gDio;

const char* ModelName(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

DioModelInfo* InfoFor(ModelRec* model) {
  if (DioModelInfo* i = DioInfo(model)) return i;
  gDio.models.push_back(std::make_unique<DioModelInfo>());
  DioModelInfo* i = gDio.models.back().get();
  i->model = model;
  return i;
}

// A model's text cell ("" when not given).
const char* Text(const ModelRec* m, int cell) {
  return cell < m->cellCount && m->cells[cell].text ? m->cells[cell].text : "";
}
float Value(const ModelRec* m, int cell) { return cell < m->cellCount ? m->cells[cell].value : 0.0f; }

// The model of an N or O device record (its model reference, once defined).
ModelRec* DeviceModel(const DeviceRec* d) {
  return d->model && d->model->value && ModelIsRecord(d->model->value) ? static_cast<ModelRec*>(d->model->value) : nullptr;
}
DigitalInterfaceFields* Fields(DeviceRec* d, int letter) {
  return letter == 'n' ? &reinterpret_cast<DigitalInputRec*>(d)->f : &reinterpret_cast<DigitalOutputRec*>(d)->f;
}

// A time step rounded to 4 significant digits.
double Round4(double v) { return std::atof(NumToText(v, 0, 3)); }

bool DiffersRelative(double a, double b) {
  return std::fabs(a - b) > gOptions.reltol * std::max(std::fabs(a), std::fabs(b));
}

// The owning model of a file name among the checked models of a letter.
DioModelInfo* OwnerOf(int letter, const char* file, const ModelRec* self) {
  for (auto& i : gDio.models) {
    if (!i->ownsFile || i->model == self || !i->model->type || i->model->type->letter != letter) continue;
    const int cell = letter == 'N' ? static_cast<int>(kDinFILE) : static_cast<int>(kDoutFILE);
    if (NamesEqualNoCase(Text(i->model, cell), file)) return i.get();
  }
  return nullptr;
}

void SetText(ModelRec* m, int cell, const char* text) { m->cells[cell].text = StrPoolDup(text); }

void SetColumn(const DeviceRec* d, int column) {
  for (DeviceColumn& c : gDio.columns)
    if (c.device == d) {
      c.column = column;
      return;
    }
  gDio.columns.push_back({d, column});
}

// The N or O devices whose model uses `file`.
std::vector<DeviceRec*> DevicesOnFile(int letter, FILE* file) {
  std::vector<DeviceRec*> out;
  void** head = DevListHead(letter);
  for (auto* d = head ? static_cast<DeviceRec*>(*head) : nullptr; d; d = d->link) {
    const DioModelInfo* i = DioInfo(DeviceModel(d));
    if (i && i->file == file && file) out.push_back(d);
  }
  return out;
}

const char* SignalName(DeviceRec* d, int letter) {
  const DigitalInterfaceFields* f = Fields(d, letter);
  return f->signalName ? f->signalName : "";
}

// One line of a file without its line end; false at end of file.
bool ReadLine(FILE* f, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

bool EqualNoCase(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// Formats 2 and 3: signal names as words on one line, "\" continuing it.
int ReadWordHeader(FILE* file, const char* path) {
  std::vector<DeviceRec*> devices = DevicesOnFile('n', file);
  std::string line;
  int n = 0;
  bool first = true;
  for (;;) {
    if (!ReadLine(file, line)) {
      ReportHelp();
      SimError(0, "End of file reading DINPUT signal name data from file %s", path);
      return 1;
    }
    if (first && Blank(line)) continue;
    first = false;
    bool more = false;
    std::size_t p = 0;
    while (p < line.size()) {
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
      if (p >= line.size()) break;
      std::size_t e = p;
      while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
      const std::string word = line.substr(p, e - p);
      p = e;
      if (word == "\\") {
        more = true;
        continue;
      }
      ++n;
      for (DeviceRec* d : devices)
        if (NamesEqualNoCase(SignalName(d, 'n'), word.c_str())) SetColumn(d, n);
    }
    if (!more) return 0;
  }
}

// Formats 1, 4 and 5: signal names written downwards in columns.
int DinputReadColumnHeader(FILE* file, const char* path, int format) {
  auto eof = [path]() {
    ReportHelp();
    SimError(0, "End of file or I/O Error reading DINPUT signal name data from file %s", path);
    return 1;
  };
  auto next = [&](std::string& line) {
    for (;;) {
      if (!ReadLine(file, line)) return false;
      if (format == 4 && line.compare(0, 3, "***") == 0) continue;
      return true;
    }
  };
  std::string line;
  do {
    if (!next(line)) return eof();
  } while (Blank(line));
  // The first word and the blanks after it, and a '|' with its blanks.
  std::size_t p = 0;
  while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  if (p < line.size() && line[p] == '|') {
    ++p;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  }
  const std::size_t columnCount = line.size() > p ? line.size() - p : 0;
  std::vector<std::string> columns(columnCount);
  auto add = [&](const std::string& l) {
    for (std::size_t c = 0; c < columnCount; ++c) columns[c].push_back(p + c < l.size() ? l[p + c] : ' ');
  };
  add(line);
  bool dashEnd = false;
  for (;;) {
    if (!next(line)) return eof();
    bool blank = true, dashes = columnCount > 0;
    for (std::size_t c = 0; c < columnCount; ++c) {
      const char ch = p + c < line.size() ? line[p + c] : ' ';
      if (ch != ' ' && ch != '\t') blank = false;
      if (ch != '-') dashes = false;
    }
    if (blank || dashes) {
      dashEnd = dashes && !blank;
      break;
    }
    add(line);
  }
  for (auto& i : gDio.models)
    if (i->file == file) i->headerColumn = static_cast<int>(p);
  for (DeviceRec* d : DevicesOnFile('n', file)) {
    const char* name = SignalName(d, 'n');
    const std::size_t len = std::strlen(name);
    for (std::size_t c = 0; c < columnCount; ++c) {
      const std::string& col = columns[c];
      if (len == 0 || len > col.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < len && same; ++k) same = EqualNoCase(col[k], name[k]);
      if (same && (len == col.size() || col[len] == ' ')) {
        SetColumn(d, static_cast<int>(c) + 1);
        break;
      }
    }
  }
  if (format == 5) {
    do {
      if (!ReadLine(file, line)) return eof();
    } while (line.compare(0, 4, "TIME") != 0);
  } else if (format == 4 && !dashEnd) {
    do {
      if (!ReadLine(file, line)) return eof();
    } while (line.compare(0, 6, "------") != 0);
  }
  return 0;
}

void SameFileMismatch(const char* kind, const ModelRec* a, const ModelRec* b, const char* what) {
  ReportHelp();
  SimError(0, "%s models %s and %s use the same file but do not have the same %s", kind, ModelName(a), ModelName(b),
           what);
}

int NetCheck(ModelRec* model, int letter, const char* noNet, const char* netGiven) {
  const DioModelInfo* info = DioInfo(model);
  if (!info) return 0;
  int errors = 0;
  void** head = DevListHead(letter);
  for (auto* d = head ? static_cast<DeviceRec*>(*head) : nullptr; d; d = d->link) {
    if (DeviceModel(d) != model) continue;
    const DigitalInterfaceFields* f = Fields(d, letter);
    const bool net = f->digitalNet != nullptr || f->digitalNetName != nullptr;
    if (info->mode == kDioModeSimulator && !net) {
      ReportHelp();
      SimError(0, noNet, d->name, ModelName(model));
      ++errors;
    } else if (info->mode != kDioModeSimulator && net) {
      ReportHelp();
      SimError(0, netGiven, d->name, ModelName(model));
      ++errors;
    }
  }
  return errors;
}

}  // namespace

DioModelInfo* DioInfo(const ModelRec* model) {
  if (!model) return nullptr;
  for (auto& i : gDio.models)
    if (i->model == model) return i.get();
  return nullptr;
}

namespace {

// The checks of a DINPUT model; false when its file could not be opened.
bool CheckDinput(ModelRec* model) {
  DioModelInfo* info = InfoFor(model);
  int defined = 0;
  double minTsw = 0;
  for (int n = 0; n < kDioStates; ++n) {
    const int base = kDinState0 + kDinPerState * n;
    if (!*Text(model, base)) continue;
    const double tsw = Value(model, base + 1), rlo = Value(model, base + 2), rhi = Value(model, base + 3);
    if (rlo <= 0 || rhi <= 0) {
      ReportHelp();
      SimError(0, "S%dRLO or S%dRHI less than or equal to zero for DINPUT model %s", n, n, ModelName(model));
    } else if (rlo > 1 / gOptions.gmin || rhi > 1 / gOptions.gmin) {
      ReportHelp();
      SimError(0, "S%dRLO or S%dRHI greater than 1/GMIN for DINPUT model %s", n, n, ModelName(model));
    }
    if (tsw <= 0) {
      ReportHelp();
      SimError(0, "S%dTSW less than or equal to zero for model %s", n, ModelName(model));
    }
    minTsw = defined == 0 ? tsw : std::min(minTsw, tsw);
    ++defined;
  }
  info->minSwitchTime = minTsw;
  if (defined < 2) {
    ReportHelp();
    SimError(0, "Less than two states defined for DINPUT model %s", ModelName(model));
  }
  if (!*Text(model, kDinFILE)) SetText(model, kDinFILE, "DSO_DTOA");
  const char* file = Text(model, kDinFILE);
  const int format = static_cast<int>(std::floor(Value(model, kDinFORMAT) + 0.5));
  if (DioModelInfo* owner = OwnerOf('N', file, model)) {
    info->ownsFile = 0;
    info->owner = owner->model;
    info->file = owner->file;
    info->mode = owner->mode;
    info->format = owner->format;
    const double mine = Value(model, kDinTIMESTEP);
    if (owner->mode == kDioModeFile ? DiffersRelative(Round4(mine), owner->timeStep)
                                    : DiffersRelative(mine, Value(owner->model, kDinTIMESTEP)))
      SameFileMismatch("DINPUT", owner->model, model, "timestep");
    info->timeStep = owner->timeStep;
    if (owner->mode == kDioModeFile && format != owner->format)
      SameFileMismatch("DINPUT", owner->model, model, "format");
    const double smaller = std::min(owner->minSwitchTime, info->minSwitchTime);
    owner->minSwitchTime = info->minSwitchTime = smaller;
    return true;
  }
  info->ownsFile = 1;
  info->owner = model;
  if (NamesEqualNoCase(file, "DSO_DTOA")) {
    info->mode = kDioModeSimulator;
    info->timeStep = 1 / gOptions.digfreq;
    info->format = 6;
    return true;
  }
  info->mode = kDioModeFile;
  info->timeStep = Round4(Value(model, kDinTIMESTEP));
  info->format = format;
  // The mailbox of an outside logic simulator is a pipe by design; any
  // other input file must be a regular one.
  info->file = NamesEqualNoCase(file, kDioMailboxIn) ? SimFileOpen(file, "rb") : SimFileOpenInput(file);
  if (!info->file) {
    ReportHelp();
    SimError(0, "Unable to open %s for DINPUT model %s", file, ModelName(model));
    return false;
  }
  if (format < 1 || format > 5) {
    ReportHelp();
    SimError(0, "Format is not between %d and %d for DINPUT model %s", 1, 5, ModelName(model));
  }
  return true;
}

// The checks of a DOUTPUT model; false when its file could not be opened.
bool CheckDoutput(ModelRec* model) {
  DioModelInfo* info = InfoFor(model);
  float& timescale = model->cells[kDoutTIMESCALE].value;
  timescale = std::floor(timescale + 0.5f);
  if (timescale < 1) {
    ReportHelp();
    SimError(0, "TIMESCALE less than 1 for DOUTPUT model %s", ModelName(model));
  }
  int defined = 0;
  for (int n = 0; n < kDioStates; ++n) {
    const int base = kDoutState0 + kDoutPerState * n;
    if (!*Text(model, base)) continue;
    ++defined;
    if (Value(model, base + 1) <= Value(model, base + 2)) {
      ReportHelp();
      SimError(0, "S%dVHI less than or equal to S%dVLO for DOUTPUT model %s", n, n, ModelName(model));
    }
  }
  if (defined == 0) {
    ReportHelp();
    SimError(0, "No states defined for DOUTPUT model %s", ModelName(model));
  }
  if (!*Text(model, kDoutFILE)) SetText(model, kDoutFILE, "DSO_ATOD");
  const char* file = Text(model, kDoutFILE);
  const int format = static_cast<int>(std::floor(Value(model, kDoutFORMAT) + 0.5));
  float& step = model->cells[kDoutTIMESTEP].value;
  if (DioModelInfo* owner = OwnerOf('O', file, model)) {
    info->ownsFile = 0;
    info->owner = owner->model;
    info->file = owner->file;
    info->mode = owner->mode;
    info->format = owner->format;
    info->timeStep = owner->timeStep;
    // This model's step as it would be if it owned the file.
    const double f = gOptions.digfreq;
    const bool unset = ModelValueNotGiven(step);
    const double mine = owner->mode == kDioModeSimulator ? (unset || step <= 1 / f ? 1 : std::floor(step * f + 0.5))
                                                         : Round4(unset ? 1e-9 : step);
    if (DiffersRelative(mine, owner->timeStep)) SameFileMismatch("DOUTPUT", owner->model, model, "timestep");
    if (timescale != owner->model->cells[kDoutTIMESCALE].value)
      SameFileMismatch("DOUTPUT", owner->model, model, "timescale");
    if (owner->mode == kDioModeFile && format != owner->format)
      SameFileMismatch("DOUTPUT", owner->model, model, "format");
    return true;
  }
  info->ownsFile = 1;
  info->owner = model;
  if (NamesEqualNoCase(file, "DSO_ATOD")) {
    info->mode = kDioModeSimulator;
    const double f = gOptions.digfreq;
    info->timeStep = ModelValueNotGiven(step) || step <= 1 / f ? 1 : std::floor(step * f + 0.5);
    timescale = 1;
    info->format = 6;
    model->cells[kDoutCHGONLY].value = 1;
    return true;
  }
  info->mode = kDioModeFile;
  if (ModelValueNotGiven(step)) step = 1e-9f;
  if (step <= 0) {
    ReportHelp();
    SimError(0, "TIMESTEP less than or equal to zero for DOUTPUT model %s", ModelName(model));
  }
  info->timeStep = Round4(step);
  info->format = format;
  info->file = SimFileOpen(file, "wb");
  if (!info->file) {
    ReportHelp();
    SimError(0, "Unable to open file %s for DOUTPUT model %s", file, ModelName(model));
    return false;
  }
  if (format < 1 || format > 5) {
    ReportHelp();
    SimError(0, "Format is not between %d and %d for DOUTPUT model %s", 1, 5, ModelName(model));
  }
  if (format >= 3 && format <= 5) model->cells[kDoutCHGONLY].value = 1;
  return true;
}

}  // namespace

void DinputModelCheck(ModelRec* model) {
  if (!model || model->cellCount < kDinCells) return;
  if (CheckDinput(model)) DinputNetCheck(model);
}

void DoutputModelCheck(ModelRec* model) {
  if (!model || model->cellCount < kDoutCells) return;
  if (CheckDoutput(model)) DoutputNetCheck(model);
}

int DinputNetCheck(ModelRec* model) {
  return NetCheck(model, 'n', "No digital net specified for %s, but model %s is a DSO_DtoA model",
                  "Digital net specified for %s, but model %s is not a DSO_DtoA model");
}

int DoutputNetCheck(ModelRec* model) {
  return NetCheck(model, 'o', "No digital net specified for %s, but model %s is a DSO_AtoD model",
                  "Digital net specified for %s, but model %s is not a DSO_AtoD model");
}

int DinputReadHeader(FILE* file, const char* path, int format) {
  if (format == 6 || !file) return 0;
  std::rewind(file);
  if (format == 2 || format == 3) return ReadWordHeader(file, path ? path : "");
  return DinputReadColumnHeader(file, path ? path : "", format);
}

int DoutputWriteHeader(ModelRec* model) {
  DioModelInfo* info = DioInfo(model);
  if (!info || info->mode != kDioModeFile || !info->file) return 0;
  FILE* f = info->file;
  const int format = info->format;
  if (format == 5) {
    std::fputs("| To use this waveform file, issue these commands:\n", f);
    std::fputs("| VECTOR SorvanIn ", f);
  } else if (format == 4) {
    std::fputs("/* To use this simulation input file use these commands: */\n", f);
    std::fputs("/* Just after other TIMEDEF statements add: */\n", f);
    double period = info->timeStep / model->cells[kDoutTIMESCALE].value;
    const char* unit = "";
    if (period < 1e-9) period *= 1e12, unit = "PS";
    else if (period < 1e-6) period *= 1e9, unit = "NS";
    else if (period < 1e-3) period *= 1e6, unit = "US";
    else if (period < 1) period *= 1e3, unit = "MS";
    std::fprintf(f, "/* TIMEDEF n PERIOD = %s%s; */\n", NumToText(period, 1, 1), unit);
    std::fputs("/* Just after other INPUT definitions add: */\n", f);
    std::fputs("/* INPUT   n ", f);
  } else {
    std::fputs("\n", f);
  }
  // The O devices writing to this file, in device order (the list holds
  // them in statement order once the reader's lists are reversed).
  std::vector<DeviceRec*> devices = DevicesOnFile('o', f);
  int column = 0;
  for (DeviceRec* d : devices) {
    SetColumn(d, ++column);
    if (format != 1) std::fprintf(f, "%s ", SignalName(d, 'o'));
  }
  if (format != 1) {
    if (format == 4) std::fputs("*/", f);
    std::fputs("\n", f);
    if (format == 5) std::fprintf(f, "|\n| WFM SorvanIn < %s\n|\n", Text(model, kDoutFILE));
    return 0;
  }
  for (std::size_t row = 0;; ++row) {
    std::string line(12, ' ');
    bool any = false;
    for (DeviceRec* d : devices) {
      const char* name = SignalName(d, 'o');
      const bool has = row < std::strlen(name);
      any = any || has;
      line.push_back(has ? name[row] : ' ');
    }
    if (!any) break;
    line.push_back('\n');
    std::fputs(line.c_str(), f);
  }
  std::fputs((std::string(12, ' ') + std::string(devices.size(), '-') + "\n\n").c_str(), f);
  return 0;
}

int DioDeviceColumn(const DeviceRec* device) {
  for (const DeviceColumn& c : gDio.columns)
    if (c.device == device) return c.column;
  return 0;
}

void DioFree() {
  for (auto& i : gDio.models)
    if (i->ownsFile && i->file) SimFileClose(i->file);
  gDio.models.clear();
  gDio.columns.clear();
}

void DioForget() {
  gDio.models.clear();
  gDio.columns.clear();
}
