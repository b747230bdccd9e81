// Waveform data file, text form: the line writers behind DatRequest.
//
// The text form carries the same content as the binary form in "#H", "#N",
// "#C" and "#;" lines ending in CR LF. Every value or name is one piece of
// the line rule (DatWrite with DAT_HINT_TEXT), so a line wraps between
// pieces, never inside one; nothing is ever rewritten, so the writers only
// append.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulator/datafile/datfile.h"
#include "simulator/datafile/datpriv.h"
#include "simulator/program/version.h"

namespace {

int gNumberDigits = 4;  // NUMDGT of the run

constexpr char kFormatDigital[] = "+ STRENGTHandLEVEL;TEXT : NODE;NODE  ";
constexpr char kFormatAc[] = "0 R_VOLTSorAMPS;EFLOAT / I_VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  ";
constexpr char kFormatReal[] = "0 VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  ";
constexpr const char* kSweepModes[] = {"LINEAR", "LOG", "LIST", "VAR_STEP"};  // modes 1..4
constexpr int kSweepDigits = 10;

int FractionDigits() { return gNumberDigits - 1; }

std::string Number(double value, int digits) {
  char text[32];
  return DatFormatNumber(value, digits, text);
}

std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// One piece under the line rule.
int Piece(DatFile* file, const std::string& text) {
  file->position = file->logicalLength;
  return DatWrite(file, text.data(), static_cast<int>(text.size()), DAT_HINT_TEXT);
}

// Bytes outside the line rule: they never wrap and do not count.
int Raw(DatFile* file, const char* text) {
  file->position = file->logicalLength;
  return DatWrite(file, text, static_cast<int>(std::strlen(text)), 0);
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

int BeginSection(DatFile* file, const DatSectionHeader* h) {
  if (!h || !h->texts || h->sweepMode < 1 || h->sweepMode > 4) return DAT_REFUSED;
  const DatSectionTexts& t = *reinterpret_cast<const DatSectionTexts*>(h->texts);
  const std::string analysis = Field(t.analysis, sizeof t.analysis);
  const bool digital = h->dataType == 1;
  const bool ac = StartsWith(analysis.c_str(), "AC");
  const int digits = FractionDigits();

  const std::string lines[] = {
      "#H",
      std::string("\r\nSOURCE='") + kDataSourceName + "' VERSION='" + kProgramWord + " " + kReleaseNumber +
          " (" + kReleaseDate + ")'",
      "\r\nTITLE='" + Field(t.title, sizeof t.title) + "'",
      "\r\nSUBTITLE='" + Field(t.subtitle, sizeof t.subtitle) + "'",
      "\r\nTIME='" + Field(t.timeOfDay, sizeof t.timeOfDay) + "' DATE='" + Field(t.date, sizeof t.date) +
          "' TEMPERATURE='" + Number(h->temperature, digits) + "'",
      "\r\nANALYSIS='" + analysis + "' SERIALNO='" + std::to_string(static_cast<long>(h->progId)) + "'",
      std::string("\r\nALLVALUES='") + (h->allValues ? "YES" : "NO") + "' COMPLEXVALUES='" +
          (!digital && ac ? "YES" : "NO") + "' NODES='" +
          std::to_string(digital ? h->digitalColumns : h->analogColumns) + "'",
      "\r\nSWEEPVAR='" + Field(t.sweepName, sizeof t.sweepName) + "' SWEEPMODE='" + kSweepModes[h->sweepMode - 1] +
          "'",
      "\r\nXBEGIN='" + Number(h->startSweep, digits) + "' ",
      "XEND='" + Number(h->endSweep, digits) + "'",
      std::string("\r\nFORMAT='") + (digital ? kFormatDigital : ac ? kFormatAc : kFormatReal) + "'",
      std::string("\r\nDGTLDATA='") + (h->dataType == 2 ? "YES" : "NO") + "' ",
  };
  for (const std::string& line : lines) {
    int status = Piece(file, line);
    if (status != DAT_OK) return status;
  }
  file->names = file->dnames = DatChunkPos{};
  return DAT_OK;
}

// The outer sweep variable of a DC sweep, on the "DGTLDATA" line.
int OuterSweep(DatFile* file, const DatSectionHeader* h) {
  if (!h || !h->texts) return DAT_REFUSED;
  const DatSectionTexts& t = *reinterpret_cast<const DatSectionTexts*>(h->texts);
  const std::string number = std::to_string(h->analogColumns + 1);
  return Piece(file, "SWEEP" + number + "PARM='" + Field(t.outerName, sizeof t.outerName) + "' SWEEP" + number +
                         "VALUE='" + Number(h->startSweep, FractionDigits()) + "'");
}

bool ListOpen(const DatChunkPos& pos) { return pos.letter != 0 && pos.end == 0; }

// Runs of blanks become one blank; blanks at the start of the name (inside
// the caller's quote, if any) go.
std::string CleanName(const char* name) {
  std::string out;
  const char* p = name;
  if (*p == '\'') out.push_back(*p++);
  const size_t start = out.size();
  for (; *p; ++p) {
    if (*p == ' ' && (out.size() == start || out.back() == ' ')) continue;
    out.push_back(*p);
  }
  return out;
}

int Names(DatFile* file, DatRequestBlock* request, DatChunkPos& pos) {
  switch (request->action) {
    case 1: {
      if (ListOpen(pos)) return DAT_REFUSED;
      int status = Piece(file, "\r\n#N \r\n");
      if (status != DAT_OK) return status;
      pos.letter = file->logicalLength;  // marks the list open
      pos.end = 0;
      return DAT_OK;
    }
    case 2: {
      const char* name = static_cast<const char*>(request->data);
      if (!name || !ListOpen(pos)) return DAT_REFUSED;
      return Piece(file, CleanName(name));
    }
    case 3:
      if (!ListOpen(pos)) return DAT_REFUSED;
      pos.end = file->logicalLength;
      return DAT_OK;
    case 4:
      return ListOpen(pos) ? Raw(file, " ") : DAT_REFUSED;
    case 5:
      return ListOpen(pos) ? Raw(file, ";") : DAT_REFUSED;
    default:
      return DAT_REFUSED;
  }
}

int RowStart(DatFile* file, const DatSweepValue* v) {
  if (!v || !v->value) return DAT_REFUSED;
  return Piece(file, "\r\n#C " + Number(*v->value, kSweepDigits) + " " + std::to_string(v->count) + "\r\n");
}

// A run of values: each one a piece of its own, so the line rule applies
// between them as when they come one by one.
int AnalogValue(DatFile* file, const DatAnalogValue* v) {
  if (!v || !v->re || (v->type != 1 && v->type != 2) || (v->type == 2 && !v->im) || v->count < 1)
    return DAT_REFUSED;
  for (int i = 0; i < v->count; ++i) {
    char column[16];
    const unsigned place = static_cast<unsigned>(v->column + i);
    int status;
    if (v->type == 1) {
      std::snprintf(column, sizeof column, ":%x ", place);
      status = Piece(file, Number(v->re[i], FractionDigits()) + column);
    } else {
      std::snprintf(column, sizeof column, ":%X ", place);
      status = Piece(file, Number(v->re[i], FractionDigits()) + "/" + Number(v->im[i], FractionDigits()) + column);
    }
    if (status != DAT_OK) return status;
  }
  return DAT_OK;
}

int DigitalValue(DatFile* file, DatRequestBlock* request) {
  if (request->action == 1) return request->data ? DAT_OK : DAT_REFUSED;
  if (request->action != 2) return DAT_REFUSED;
  const DatDigitalEntry* e = static_cast<const DatDigitalEntry*>(request->data);
  if (!e || !e->node || !e->strength || !e->level) return DAT_REFUSED;
  char text[32];
  std::snprintf(text, sizeof text, "+%02d%c:%X ", *e->strength & 0x3F, static_cast<char>(*e->level),
                static_cast<unsigned>(static_cast<std::uint16_t>(*e->node)));
  return Piece(file, text);
}

}  // namespace

void DatSetNumberDigits(int numdgt) { gNumberDigits = numdgt < 1 ? 1 : numdgt > 11 ? 11 : numdgt; }

char* DatFormatNumber(double value, int fractionDigits, char* out) {
  const int d = fractionDigits < 0 ? 0 : fractionDigits > 10 ? 10 : fractionDigits;
  const bool negative = value < 0;
  double magnitude = std::fabs(value);
  if (!(magnitude <= 1e30)) magnitude = 1e30;  // also a NaN
  if (magnitude < 1e-30) magnitude = 0;
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", d, magnitude);
  char* e = std::strchr(text, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  if (e) *e = '\0';
  int n = 0;
  if (negative && magnitude > 0) out[n++] = '-';
  for (const char* p = text; *p; ++p) out[n++] = *p;
  if (d == 0) out[n++] = '.';
  out[n++] = 'E';
  if (exponent < 0) out[n++] = '-';
  const int a = exponent < 0 ? -exponent : exponent;
  out[n++] = static_cast<char>('0' + a / 10 % 10);
  out[n++] = static_cast<char>('0' + a % 10);
  out[n] = '\0';
  return out;
}

int DatTextRequest(DatRequestBlock* request, DatFile* file) {
  const short action = request->action;
  switch (request->kind) {
    case DAT_ANALOG_VALUE:
      return action == 1 ? AnalogValue(file, static_cast<const DatAnalogValue*>(request->data)) : DAT_REFUSED;
    case DAT_DIGITAL_VALUE:
      return DigitalValue(file, request);
    case DAT_ANALOG_SWEEP:
    case DAT_DIGITAL_TIME:
      return action == 1 ? RowStart(file, static_cast<const DatSweepValue*>(request->data)) : DAT_REFUSED;
    case DAT_MESSAGE:
      // The text form carries no messages: every action succeeds.
      return action >= 1 && action <= 3 ? DAT_OK : DAT_REFUSED;
    case DAT_SECTION: {
      const DatSectionHeader* h = static_cast<const DatSectionHeader*>(request->data);
      if (action == 1) return BeginSection(file, h);
      if (action == 2) return OuterSweep(file, h);
      return DAT_REFUSED;
    }
    case DAT_BLOCK:
      // No blocks in the text form; ending one ends the section.
      if (action == 2) return Piece(file, "\r\n#;\r\n");
      return DAT_REFUSED;
    case DAT_ANALOG_NAMES:
      return Names(file, request, file->names);
    case DAT_DIGITAL_NAMES:
      return Names(file, request, file->dnames);
    default:
      return DAT_REFUSED;
  }
}
