// Model statements and model records.
#include "simulator/reader/models.h"

#include <cctype>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/device_routines.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

// Carries the .MODEL reader's state from call to call. ReadDotModel zeroes the two tolerance
// counts for each statement, and AddTolerance raises them while it fills the buffers ReadDotModel
// lends it, so after the parameters are read the counts say how long each list is. The tracking
// slots, their used flags and hasTolerances outlive a statement: a tracking number given a
// distribution in one model binds later models too, until ModelReaderReset clears everything.
ModelReaderState gModel;

namespace {

// --- parameter tables of the types read here -------------------------------------
constexpr float kNG = kModelNotGiven;

// Each row is name, cell number, default and kind. A leading '*' is not part of the name:
// ParamName strips it, and ListBlock prints such a row even when all models have the default. Cell
// numbers must stay below the row count, because the record has room for that many cells and the
// teardown walks exactly that many.
const ModelParamDesc kResParams[] = {
    {"*R", 0, 1.0f, 0}, {"TC1", 1, 0.0f, 0}, {"TC2", 2, 0.0f, 0}, {"TCE", 3, 0.0f, 0}};
const ModelParamDesc kCapParams[] = {
    {"*C", 0, 1.0f, 0}, {"VC1", 1, 0.0f, 0}, {"VC2", 2, 0.0f, 0}, {"TC1", 3, 0.0f, 0}, {"TC2", 4, 0.0f, 0}};
const ModelParamDesc kIndParams[] = {
    {"*L", 0, 1.0f, 0}, {"IL1", 1, 0.0f, 0}, {"IL2", 2, 0.0f, 0}, {"TC1", 3, 0.0f, 0}, {"TC2", 4, 0.0f, 0}};
// R and G carry the Laplace kind, so ReadModelParams encodes a braced expression for them with
// kExpFlagsLaplace; the other rows take the plain flags.
const ModelParamDesc kTrnParams[] = {
    {"*Z0", 0, -1.0f, 0}, {"*TD", 1, -1.0f, 0}, {"*R", 2, -1.0f, kModelParamLaplace}, {"*L", 3, -1.0f, 0},
    {"*G", 4, -1.0f, kModelParamLaplace}, {"*C", 5, -1.0f, 0}, {"*ALP", 6, -1.0f, 0}, {"*BET", 7, -1.0f, 0},
    {"*ATTEN", 8, -1.0f, 0}, {"*LEN", 9, -1.0f, 0}, {"*F", 10, -1.0f, 0}, {"*NL", 11, -1.0f, 0}};
const ModelParamDesc kCoreParams[] = {
    {"*LEVEL", 0, 2.0f, 0}, {"AREA", 1, 0.1f, 0}, {"PATH", 2, 1.0f, 0}, {"PACK", 3, 1.0f, 0},
    {"GAP", 4, 0.0f, 0},    {"MS", 5, 1e6f, 0},   {"A", 6, 1000.0f, 0}, {"C", 7, 0.2f, 0},
    {"K", 8, 500.0f, 0}};
const ModelParamDesc kVSwitchParams[] = {
    {"*RON", 0, 1.0f, 0}, {"*ROFF", 1, 1e6f, 0}, {"*VON", 2, 1.0f, 0}, {"*VOFF", 3, 0.0f, 0}};
const ModelParamDesc kISwitchParams[] = {
    {"*RON", 0, 1.0f, 0}, {"*ROFF", 1, 1e6f, 0}, {"*ION", 2, 0.001f, 0}, {"*IOFF", 3, 0.0f, 0}};
// The IGBT device model supplies these defaults; until then a value not
// written stays not given.
const ModelParamDesc kIgbtParams[] = {
    {"VT", 0, kNG, 0},    {"MUN", 1, kNG, 0},  {"MUP", 2, kNG, 0},   {"BVF", 3, kNG, 0},
    {"NB", 4, kNG, 0},    {"JSNE", 5, kNG, 0}, {"BVN", 6, kNG, 0},   {"KF", 7, kNG, 0},
    {"THETA", 8, kNG, 0}, {"CGS", 9, kNG, 0},  {"COXD", 10, kNG, 0}, {"VTD", 11, kNG, 0},
    {"TAU", 12, kNG, 0},  {"KP", 13, kNG, 0},  {"AREA", 14, kNG, 0}, {"AGD", 15, kNG, 0},
    {"WB", 16, kNG, 0}};

template <std::size_t N>
constexpr int Count(const ModelParamDesc (&)[N]) { return static_cast<int>(N); }

// Length of a record with the given number of cells, counted from the real offset of the cell
// array. Zero cells still gives room for one, so RecordSize(0) is the smallest length
// ModelIsRecord accepts.
constexpr std::size_t RecordSize(int cells) {
  return offsetof(ModelRec, cells) + static_cast<std::size_t>(cells > 0 ? cells : 1) * sizeof(ModelCell);
}

// A row without a table starts with no parameters and the minimum record size; ModelTypeSetParams
// fills in table, count and size together.
#define ROW(word, letter, pol, desc) {word, letter, pol, desc, RecordSize(0), 0, nullptr}
#define ROWP(word, letter, pol, desc, table) \
  {word, letter, pol, desc, RecordSize(Count(table)), Count(table), table}

// The model type table. Rows of one letter stand together; the semiconductor
// and digital rows get their parameter tables from their own modules.
ModelTypeDesc gTypes[kModelTypeCount] = {
    ROWP("RES", 'R', 0, "Resistor", kResParams),
    ROWP("CAP", 'C', 0, "Capacitor", kCapParams),
    ROWP("IND", 'L', 0, "Inductor", kIndParams),
    ROWP("TRN", 'T', 0, "TLine", kTrnParams),
    ROW("D", 'D', 0, "Diode"),
    ROW("NPN", 'Q', 1, "BJT"),
    ROW("PNP", 'Q', -1, "BJT"),
    ROW("LPNP", 'Q', -2, "BJT"),
    ROW("NJF", 'J', 1, "Junction FET"),
    ROW("PJF", 'J', -1, "Junction FET"),
    ROW("NMOS", 'M', 1, "MOSFET"),
    ROW("PMOS", 'M', -1, "MOSFET"),
    {"GASFET", 'B', 0, "GaAs MESFET", RecordSize(0), 0, nullptr, 1},
    ROWP("NIGBT", 'Z', 1, "IGBT", kIgbtParams),
    ROWP("CORE", 'K', 0, "Ferromagnetic Core", kCoreParams),
    ROWP("VSWITCH", 'S', 0, "Voltage Controlled Switch", kVSwitchParams),
    ROWP("ISWITCH", 'W', 0, "Current Controlled Switch", kISwitchParams),
    ROW("DINPUT", 'N', 0, "Digital Input"),
    ROW("DOUTPUT", 'O', 0, "Digital Output"),
    ROW("UGATE", 'U', 2, "Digital Gate"),
    ROW("UTGATE", 'U', 3, "Digital Tri Gate"),
    ROW("UEFF", 'U', 4, "Digital Edge Triggered FF"),
    ROW("UGFF", 'U', 5, "Digital Gated FF"),
    ROW("USUHD", 'U', 8, "Digital Setup/Hold Checker"),
    ROW("UWDTH", 'U', 9, "Digital Pulse Width Checker"),
    ROW("UDLY", 'U', 10, "Digital Delay Line"),
    ROW("UADC", 'U', 11, "Analog to Digital Converter"),
    ROW("UDAC", 'U', 12, "Digital to Analog Converter"),
    ROW("UPLD", 'U', 15, "Programmable Logic Devices"),
    ROW("URAM", 'U', 13, "Random Access Memory"),
    ROW("UROM", 'U', 14, "Read Only Memory"),
    ROW("UBTG", 'U', 16, "Bi-directional Transfer Gate"),
    ROW("UIO", 'U', 7, "Digital IO "),
};
#undef ROW
#undef ROWP

// Old parameter names and the names they stand for.
struct Rename {
  const char* old;
  const char* now;
};

const Rename kRenamesM[] = {{"DL", "LD"},        {"DW", "WD"},        {"WDF", "W"},
                            {"PDIBLC1", "PDIBL1"}, {"PDIBLC2", "PDIBL2"}, {"NCH", "NPEAK"}};
const Rename kRenamesQ[] = {{"PT", "XTI"}, {"VA", "VAF"}, {"IK", "IKF"},  {"C2", "ISE"}, {"VB", "VAR"},
                            {"C4", "ISC"}, {"PE", "VJE"}, {"ME", "MJE"},  {"PC", "VJC"}, {"MC", "MJC"},
                            {"CCS", "CJS"}, {"PS", "VJS"}, {"MS", "MJS"}};
const Rename kRenamesU[] = {{"ATOD", "ATOD1"}, {"DTOA", "DTOA1"}};

// The old names a model type letter takes, in the order they are searched:
// a MOSFET model takes the bipolar transistor's old names too.
struct OldNames {
  char letter;
  const Rename* rows;
  std::size_t count;
};
// The search stops at the first match, so for a letter with two lists the earlier list wins when
// both hold the same old name.
const OldNames kOldNames[] = {
    {'M', kRenamesM, std::size(kRenamesM)},
    {'M', kRenamesQ, std::size(kRenamesQ)},
    {'Q', kRenamesQ, std::size(kRenamesQ)},
    {'U', kRenamesU, std::size(kRenamesU)},
};

constexpr const char kMsgModelName[] = "model name";
constexpr const char kMsgMissingType[] = " missing model type";
constexpr const char kMsgInvalidType[] = "Invalid model type";
constexpr const char kMsgNotParam[] = "'%s' is not a model parameter name";
constexpr const char kMsgValue[] = "value";
constexpr const char kMsgTolFormat[] = "Invalid format for DEV or LOT Keyword";
constexpr const char kMsgConflict[] = "Conflicting Distribution";
constexpr const char kMsgTooMany[] = "Too many tolerances";
constexpr const char kMsgDigitalTol[] = "DEV/LOT are ignored for digital models";

// The prefix must be written in upper case, since only the text is folded. A text shorter than the
// prefix fails at its terminating zero, so nothing is read past its end.
bool StartsWith(const char* text, const char* prefix) {
  for (; *prefix; ++prefix, ++text)
    if (std::toupper(static_cast<unsigned char>(*text)) != *prefix) return false;
  return true;
}

// Gives the current token back: the next NextInStatement() delivers it again.
void TakeBack() { gTok.state = kStmtRepeat; }

// The cast keeps characters above 127 from reaching toupper as negative values, which is
// undefined.
int Upper(int c) { return std::toupper(static_cast<unsigned char>(c)); }

const char* ParamName(const ModelParamDesc& p) { return p.name[0] == '*' ? p.name + 1 : p.name; }

// Entry of the name (with the instance path) of class `letter`; the name is
// token `index` of the statement, which the listing of an expansion shows
// with the path as well.
STEntry* EnterName(const char* name, int index, int mark, int letter) {
  // The path must be added first: the lookup below uses the prefixed name this call leaves in
  // gSymtab, not the bare argument.
  PrefixStatementToken(name, index);
  return STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), mark, letter, ST_FIND_OR_ADD);
}

// A number token without '%' is a value; anything else is not.
bool TokenIsPlainNumber() {
  // A '%' belongs to a tolerance, so "5%" directly after a parameter name is not taken as its
  // value.
  return gTok.tokenClass == kClassNumber && std::strchr(Token(), '%') == nullptr;
}

// Null means the text could not be encoded; the callers report it. On success the caller stores
// the record in a cell or tolerance, which then has to release it.
ExpRecord* Encode(int flags) { return gTokenExprEncoder(Token(), flags); }

// The name of the statement's model, kept for the messages.
std::string gCurrentName;
int gDigitalTolSeen = 0;

}  // namespace

bool ModelValueNotGiven(float value) {
  std::uint32_t bits;
  // The bits are compared, not the floats, so the test is exact and does not depend on
  // floating-point rules. memcpy is the legal way to look at them.
  std::memcpy(&bits, &value, sizeof bits);
  return bits == 0x03BB94A6u;
}

ModelTypeDesc* ModelTypeTable() { return gTypes; }

namespace {
// Letter index of the model types: row number per letter 'A'..'Z', -1 when
// the letter has none. Built by ModelTypeSetup.
// Constant-initialised: the program's start-up object in another module
// runs the set-up before this module's dynamic initialisation would.
struct LetterIndex {
  int row[26] = {};
  bool built = false;
};
constinit LetterIndex gLetterIndex{};
constinit bool gTypeSetupDone = false;

void BuildLetterIndex() {
  // Every letter starts at -1, because 0 is a valid row number.
  for (int& r : gLetterIndex.row) r = -1;
  // Rows in table order: a letter with several rows ends with its last one.
  for (int i = 0; i < kModelTypeCount; ++i) {
    const int c = Upper(gTypes[i].letter);
    if (c >= 'A' && c <= 'Z') gLetterIndex.row[c - 'A'] = i;
  }
  gLetterIndex.built = true;
}
}  // namespace

void ModelTypeSetup() {
  // The conversion happens once per program: a second run finds the table
  // as the first one completed it.
  if (gTypeSetupDone) return;
  // Set before the work starts, so a nested call from one of the set-up routines below returns at
  // once.
  gTypeSetupDone = true;
  BuildLetterIndex();
  PrepareModelTypes();
  DigModelTypesSetup();  // the digital rows' tables (reader/digital_model_checks.h)
}

int ModelTypeLetterIndex(int letter) {
  // Works before ModelTypeSetup has run, by building the index on first use. For a letter with
  // several rows the last row is returned: 'q' gives 7, the LPNP row, not 5 for NPN.
  if (!gLetterIndex.built) BuildLetterIndex();
  const int c = Upper(letter);
  return (c >= 'A' && c <= 'Z') ? gLetterIndex.row[c - 'A'] : -1;
}

std::size_t ModelTypeDeviceSize(const ModelTypeDesc* type) {
  return type ? DeviceRecordLength(type->letter) : 0;
}

const ModelTypeDesc* ModelTypeFind(const char* word) {
  if (!word) return nullptr;
  for (const ModelTypeDesc& t : gTypes)
    if (SameWord(t.word, word)) return &t;
  return nullptr;
}

// Finds the row for a letter and polarity. For 'U' the polarity must match a row exactly,
// otherwise the result is null. For other letters it selects by position, so the rows of a letter
// must stay adjacent and in the order positive, -1, -2.
const ModelTypeDesc* ModelTypeOf(int letter, int polarity) {
  letter = Upper(letter);
  int first = -1, rows = 0;
  for (int i = 0; i < kModelTypeCount; ++i) {
    if (gTypes[i].letter != letter) continue;
    if (first < 0) first = i;
    ++rows;
    if (letter == 'U' && gTypes[i].polarity == polarity) return &gTypes[i];
  }
  if (first < 0 || letter == 'U') return nullptr;
  // For 'Q' the first row is 5, so polarity -1 gives row 6 (PNP) and -2 gives row 7 (LPNP). A
  // position the letter does not have falls back to its first row: 'J' with -2 gives NJF.
  int k = polarity == -1 ? 1 : polarity == -2 ? 2 : 0;
  return k < rows ? &gTypes[first + k] : &gTypes[first];
}

const ModelTypeDesc* ModelTypeOfModel(int letter, const ModelRec* model) {
  // The type stored in the model is exact and is preferred, but only when it belongs to the letter
  // asked for; otherwise the row is worked out from the polarity.
  if (model && model->type && model->type->letter == Upper(letter)) return model->type;
  return ModelTypeOf(letter, model ? model->polarity : 0);
}

int ModelParamIndex(const ModelTypeDesc* type, const char* name) {
  if (!type || !name) return -1;
  for (int i = 0; i < type->paramCount; ++i)
    if (SameWord(ParamName(type->params[i]), name)) return i;
  return -1;
}

// Installs a parameter table. For 'U' only the row whose polarity equals kind changes; for other
// letters kind is ignored and all rows of the letter share the table. Only the pointer is kept, so
// the table must outlive its use. Call it before models of the type are allocated: ModelSecondHalf
// takes its offset from the current recordSize.
void ModelTypeSetParams(int letter, int kind, const ModelParamDesc* params, int count) {
  letter = Upper(letter);
  for (ModelTypeDesc& t : gTypes) {
    if (t.letter != letter || (letter == 'U' && t.polarity != kind)) continue;
    t.params = params;
    t.paramCount = params ? count : 0;
    t.recordSize = RecordSize(t.paramCount);
  }
}

// Tells a model record from other blocks that may hang in the same lists. The order of the tests
// matters: the length must cover the fixed part before type and cellCount are read, and the type
// pointer must lie inside gTypes before paramCount is read through it.
bool ModelIsRecord(const void* record) {
  const MemHeader* h = MemHeaderOf(record);
  if (!h) return false;
  // The header may hold a negative length; its magnitude is the size.
  const std::size_t length = static_cast<std::size_t>(h->length < 0 ? -h->length : h->length);
  if (length < RecordSize(0)) return false;
  const auto* m = static_cast<const ModelRec*>(record);
  if (m->type < gTypes || m->type >= gTypes + kModelTypeCount) return false;
  return m->cellCount >= 0 && m->cellCount <= m->type->paramCount && length >= RecordSize(m->cellCount);
}

// Searches the device list of the letter and returns the first model whose symbol has the name.
// Blocks that are not model records are passed over, as are records without a symbol.
ModelRec* ModelFind(int letter, const char* name) {
  void** head = DevListHead(Upper(letter));
  if (!head || !name) return nullptr;
  for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link)
    if (ModelIsRecord(m) && m->symbol && STNameCmp(m->symbol->name, name) == 0) return m;
  return nullptr;
}

// A MOSFET model is allocated at twice recordSize by ReadDotModel, and the second half keeps a
// saved copy. Other letters have no such room, hence null.
ModelRec* ModelSecondHalf(ModelRec* model) {
  if (!model || !model->type || model->type->letter != 'M') return nullptr;
  return reinterpret_cast<ModelRec*>(reinterpret_cast<char*>(model) + model->type->recordSize);
}

void ModelSaveSecondHalf(ModelRec* model) {
  ModelRec* copy = ModelSecondHalf(model);
  // The whole record is copied, including its type pointer, which ModelRestoreSecondHalf uses as
  // the sign that a copy was saved. Expression pointers are copied as they are: the copy owns none
  // of them, and ModelExprsFree releases them through the first half.
  if (copy) std::memcpy(static_cast<void*>(copy), model, model->type->recordSize);
}

void ModelRestoreSecondHalf(ModelRec* model) {
  ModelRec* copy = ModelSecondHalf(model);
  // Only the values go back; an unsaved copy (all zero) is left alone.
  if (copy && copy->type == model->type)
    std::memcpy(model->cells, copy->cells, sizeof(ModelCell) * static_cast<std::size_t>(model->cellCount));
}

void ModelReaderReset() {
  gModel = ModelReaderState{};
  gDigitalTolSeen = 0;
}

void ModelSyntaxError(const char* message, const char* modelName, const char* typeWord) {
  (void)typeWord;  // the caret stands under the type word already
  // " missing model type" for a model QX becomes "QX missing model type", while "Invalid model
  // type" has no leading blank and is reported unchanged.
  std::string text = message;
  // The texts that begin with a blank continue the model's name.
  if (message[0] == ' ' && modelName) text = std::string(modelName) + message;
  ReadinError(text.c_str());
}

// --- tolerances ---------------------------------------------------------------------

int ReadTolKeyword(int isLot, int* track, STEntry** distribution) {
  *track = -1;
  *distribution = nullptr;
  // Relies on the caller having checked that the token begins with DEV or LOT. Accepted forms are
  // "DEV", "DEV/3", "DEV/GAUSS" and "DEV/3/GAUSS"; the last gives track 3 and distribution
  // "GAUSS".
  const char* p = Token() + 3;  // behind "DEV" / "LOT"
  std::string dist;
  if (*p == '/') {
    ++p;
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      // One digit: the tracking number.
      if (p[1] != 0 && p[1] != '/') goto bad;
      *track = *p - '0';
      ++p;
      if (*p == '/') {
        ++p;
        if (!*p) goto bad;
        dist = p;
      }
    } else {
      if (!*p) goto bad;
      dist = p;
    }
  } else if (*p) {
    goto bad;
  }
  // Track is a single digit, 0 to 9, and indexes the tracking slots directly; -1 means no tracking
  // number was written.
  if (*track >= 0) (isLot ? gModel.tracking.lotUsed : gModel.tracking.devUsed) = 1;
  if (!dist.empty()) {
    AddDistribution(dist.c_str(), ST_MARK_REFERENCED, distribution);
    if (!*distribution) return 1;
    if (*track >= 0) {
      // One tracking number stands for one distribution, separately for DEV and LOT. The first use
      // fills the slot; naming a different distribution later is a conflict, while repeating the
      // same one is accepted.
      STEntry*& slot = (isLot ? gModel.tracking.lot : gModel.tracking.dev)[*track];
      if (slot && slot != *distribution) {
        ReportHelp();
        ReadinError(kMsgConflict);
        return 1;
      }
      slot = *distribution;
    }
  }
  return 0;
bad:
  ReportHelp();
  ReadinError(kMsgTolFormat);
  return 1;
}

// Reads the value after a DEV or LOT keyword and appends it to the matching list. Returns 1 after
// an error, with the count unchanged, so a half-read tolerance never enters the list.
int AddTolerance(int index, int isLot, ModelTolerance* dev, ModelTolerance* lot, int track,
                 STEntry* distribution) {
  if (!NextInStatement()) {
    ReportHelp();
    ReadinErrorMissing(kMsgValue);
    return 1;
  }
  int& count = isLot ? gModel.lotCount : gModel.devCount;
  // The buffers have one entry more than this limit, which ReadDotModel needs for the end marker.
  if (count >= kMaxModelTolerances) {
    ReportHelp();
    ReadinError(kMsgTooMany);
    return 1;
  }
  ModelTolerance t{distribution, 0.0f, static_cast<std::int16_t>(index), static_cast<std::int8_t>(track), 0,
                   nullptr};
  if (gTok.tokenClass == kClassBraceOpen) {
    t.expr = Encode(kExpFlagsPlain);
    if (!t.expr) {
      ReportHelp();
      ReadinErrorExpression();
      return 1;
    }
    // The token ends at the closing brace, so the '%' is still unread in the line. Position and
    // column are both stepped over it, or it would turn up as part of the next token.
    if (gTok.line[gTok.pos] == '%') {  // a '%' right behind the expression
      t.relative = 1;
      ++gTok.pos;
      ++gTok.column;
    }
  } else {
    char* percent = gTok.token ? std::strchr(gTok.token, '%') : nullptr;
    if (percent) {
      *percent = 0;
      // The token is cut at the '%' so that the number conversion sees digits only: "5%" is read
      // as 5 and stored as 0.05 with relative set.
      gTok.tokenLen = static_cast<int>(percent - gTok.token);
    }
    if (TokenToReal() != 0) return 1;
    double v = gTok.realResult;
    if (percent) {
      v /= 100.0;
      t.relative = 1;
    }
    t.value = static_cast<float>(v);
  }
  (isLot ? lot : dev)[count++] = t;
  gModel.hasTolerances = 1;
  return 0;
}

// --- parameters ---------------------------------------------------------------------

const char* ModelParamNewName(int letter, const char* name) {
  letter = Upper(letter);
  for (const OldNames& list : kOldNames) {
    if (list.letter != letter) continue;
    for (std::size_t i = 0; i < list.count; ++i)
      if (SameWord(list.rows[i].old, name)) return list.rows[i].now;
  }
  return nullptr;
}

namespace {

const char* Renamed(int letter, const char* name) {
  const char* now = ModelParamNewName(letter, name);
  return now ? now : name;
}

bool IsTempParam(const char* name) {
  return SameWord(name, "T_Measured") || SameWord(name, "TNOM") || SameWord(name, "T_Abs") ||
         SameWord(name, "T_Rel_Global") || SameWord(name, "T_Rel_Local");
}

// After a value: DEV and LOT keywords with their tolerances (a DEV may be
// followed by a LOT and a LOT by a DEV). 1 after a report.
int ReadTolerances(const ModelTypeDesc* type, int index, ModelTolerance* dev, ModelTolerance* lot) {
  int lastKind = -1;  // 0 DEV, 1 LOT
  // Two rounds are enough for one DEV and one LOT in either order. A token that is neither is
  // given back, since it is the next parameter's name.
  for (int round = 0; round < 2; ++round) {
    if (!NextInStatement()) return 0;
    const char* t = Token();
    int isLot;
    if (StartsWith(t, "DEV")) isLot = 0;
    else if (StartsWith(t, "LOT")) isLot = 1;
    else {
      TakeBack();
      return 0;
    }
    // The token goes back to ReadModelParams, which then reads it as a parameter name.
    if (isLot == lastKind) {  // the same keyword again begins nothing of this parameter
      TakeBack();
      return 0;
    }
    lastKind = isLot;
    if (type->letter == 'U') {
      // Digital models take no tolerances: keyword and value are skipped.
      gDigitalTolSeen = 1;
      if (!NextInStatement()) {
        ReportHelp();
        ReadinErrorMissing(kMsgValue);
        return 1;
      }
      // A skipped pair still uses up a round, so "DEV 5% LOT 10%" is passed over whole.
      // ReadDotModel gives one warning for the statement, however many pairs there were.
      continue;
    }
    int track;
    STEntry* dist;
    if (ReadTolKeyword(isLot, &track, &dist) != 0) return 1;
    if (AddTolerance(index, isLot, dev, lot, track, dist) != 0) return 1;
  }
  return 0;
}

}  // namespace

// Reads name and value pairs to the end of the statement and returns 1 after a reported error.
// Values go straight into the model's cells, so those read before an error stay set. A parameter
// written twice keeps its last value, but the tolerances of both are added to the lists.
int ReadModelParams(const ModelTypeDesc* type, ModelRec* model, ModelTolerance* dev, ModelTolerance* lot,
                    ModelTempSettings** temp) {
  if (type->paramCount == 0) {
    // The parameter tables of the types come from their device modules
    // (ModelTypeSetParams); a type without one keeps no cells and its
    // parameter list is passed over.
    while (NextInStatement()) {
    }
    return 0;
  }
  while (NextInStatement()) {
    // Old names are translated first, so the temperature test and the table search below see the
    // present name; the error message still quotes the word as written.
    const char* name = Renamed(type->letter, Token());
    if (IsTempParam(name)) {
      // Any result other than 1 or 2 means the name was not consumed here, and it is then looked
      // up as an ordinary parameter.
      const int r = ModTempReadParam(temp);
      if (r == 2) return 1;  // reported; the statement has been skipped
      if (r == 1) continue;
    }
    int index = ModelParamIndex(type, name);
    if (index < 0) {
      char buf[300];
      // The name is cut to 200 characters so that the message always fits the buffer.
      std::snprintf(buf, sizeof buf, kMsgNotParam, std::string(Token()).substr(0, 200).c_str());
      ReportHelp();
      ReadinError(buf);
      return 1;
    }
    if (!NextInStatement()) {
      ReportHelp();
      ReadinErrorMissing(kMsgValue);
      return 1;
    }
    const ModelParamDesc& p = type->params[index];
    ModelCell& cell = model->cells[p.cell];
    if (p.kind == kModelParamText) {
      if (gTok.tokenClass == kClassBar) {
        cell.expr = ExpRelease(cell.expr);
        cell.expr = Encode(kExpFlagsText);
        if (!cell.expr) {
          ReportHelp();
          ReadinErrorExpression();
          return 1;
        }
        // The cell holds an empty text until ModelEvalCells evaluates the expression.
        cell.text = StrPoolDup("");
      } else {
        TokenToText();
        cell.expr = ExpRelease(cell.expr);
        cell.text = gTok.textResult;
      }
      // Text parameters skip the tolerance step: a DEV or LOT after one is read as a parameter
      // name.
      continue;
    }
    if (gTok.tokenClass == kClassBraceOpen) {
      const bool laplace = p.kind == kModelParamLaplace;
      ExpRecord* e = Encode(laplace ? kExpFlagsLaplace : kExpFlagsPlain);
      if (!e) {
        ReportHelp();
        ReadinErrorExpression();
        return 1;
      }
      // The old expression is released only after the new one was encoded, so a bad expression
      // leaves the cell as it was.
      ExpRelease(cell.expr);
      cell.expr = e;
      cell.value = 0.0f;
    } else if (TokenIsPlainNumber()) {
      if (TokenToReal() != 0) return 1;
      ExpRelease(cell.expr);
      cell.expr = nullptr;
      // The expression is cleared along with setting the number, otherwise ModelEvalCells would
      // overwrite this value with the old expression's result.
      cell.value = static_cast<float>(gTok.realResult);
    } else {
      // Not a value: the parameter keeps its default, the word names the next.
      TakeBack();
      // In "RON VON=2" the word VON is not a value, so RON keeps its default and VON is read as
      // the next name. Given back, the word is delivered again by the loop's NextInStatement.
      continue;
    }
    if (ReadTolerances(type, index, dev, lot) != 0) return 1;
  }
  return 0;
}

// --- the statement ------------------------------------------------------------------

void ReadDotModel(int /*variant*/) {
  gModel.devCount = 0;
  gModel.lotCount = 0;
  gDigitalTolSeen = 0;
  gCurrentName.clear();
  if (!NextInStatement()) {
    ReportHelp();
    ReadinErrorMissing(kMsgModelName);
    return;
  }
  gCurrentName = Token();
  if (!NextInStatement()) {
    ReportHelp();
    ModelSyntaxError(kMsgMissingType, gCurrentName.c_str(), nullptr);
    return;
  }
  std::string parent;
  // AKO counts as the keyword only with a colon right behind it; otherwise the word is taken as
  // the model type.
  if (SameWord(Token(), "AKO") && gTok.line[gTok.pos] == ':') {
    if (!NextInStatement()) {
      ReportHelp();
      ReadinErrorMissing(gCurrentName.c_str());
      return;
    }
    // The parent can't be entered in the symbol table yet, because the class letter comes from the
    // type word that follows. Parent and child therefore belong to the same letter.
    parent = Token();
    if (!NextInStatement()) {
      ReportHelp();
      ModelSyntaxError(kMsgMissingType, gCurrentName.c_str(), nullptr);
      return;
    }
  }
  const ModelTypeDesc* type = ModelTypeFind(Token());
  if (!type) {
    ReportHelp();
    ModelSyntaxError(kMsgInvalidType, gCurrentName.c_str(), Token());
    return;
  }
  STEntry* parentEntry = nullptr;
  // .MODEL name [AKO parent] type: the name is token 1, the parent token 3.
  if (!parent.empty()) parentEntry = EnterName(parent.c_str(), 3, ST_MARK_REFERENCED, type->letter);
  STEntry* entry = EnterName(gCurrentName.c_str(), 1, ST_MARK_DEFINED, type->letter);
  if (!entry) {
    while (NextInStatement()) {
    }
    return;
  }
  // The statement is echoed here; a statement rebuilt for the listing is
  // written whole when it ends (or with a message about it).
  if (gTok.echoMode != kEchoHold && gTok.echoMode != kEchoRebuild) EchoFlush();

  // A MOSFET record is made double so that ModelSecondHalf finds room for its copy directly behind
  // the first.
  const std::size_t size = type->recordSize * (type->letter == 'M' ? 2 : 1);
  auto* model = static_cast<ModelRec*>(DevAlloc(type->letter, size));
  if (!model) return;
  model->symbol = entry;
  entry->value = model;
  model->akoParent = parentEntry;
  model->type = type;
  model->cellCount = type->paramCount;
  // A nonzero recordPolarity overrides the polarity that the type table uses for its searches.
  model->polarity = type->recordPolarity != 0 ? type->recordPolarity : type->polarity;
  for (int i = 0; i < type->paramCount; ++i) {
    const ModelParamDesc& p = type->params[i];
    ModelCell& c = model->cells[p.cell];
    c.expr = nullptr;
    if (p.kind == kModelParamText) {
      c.text = nullptr;
      c.value = 0.0f;
    } else {
      // An AKO model takes every value it does not set from its parent later.
      c.value = parentEntry ? kModelNotGiven : p.defaultValue;
      c.text = nullptr;
    }
  }

  // The two lists are gathered here and moved into the tolerance block.
  std::string devBuf(sizeof(ModelTolerance) * (kMaxModelTolerances + 1), '\0');
  std::string lotBuf(sizeof(ModelTolerance) * (kMaxModelTolerances + 1), '\0');
  auto* dev = reinterpret_cast<ModelTolerance*>(devBuf.data());
  auto* lot = reinterpret_cast<ModelTolerance*>(lotBuf.data());
  ModelTempSettings* temp = nullptr;
  const int failed = ReadModelParams(type, model, dev, lot, &temp);
  // Attached even after a failure, so that ModelExprsFree can find and free the settings.
  if (temp) model->temp = temp;
  if (!failed && gDigitalTolSeen) {
    // A warning in the reader's own form: a SimError while a file is read
    // takes the error form and would count as an error.
    ReportHelp();
    ReadinWarning(kMsgDigitalTol);
  }

  // Tolerance block: the record's copy, then the DEV and the LOT list.
  if (gModel.devCount > 0 || gModel.lotCount > 0) {
    const ModelTolerance end{nullptr, 0.0f, -1, -1, 0, nullptr};
    // Each list that is present needs one entry more for its end marker. With 2 DEV and 1 LOT
    // tolerances nd is 3 and nl is 2, so the LOT list starts at lists + 3. An absent list takes no
    // room and its pointer stays null.
    const int nd = gModel.devCount ? gModel.devCount + 1 : 0;
    const int nl = gModel.lotCount ? gModel.lotCount + 1 : 0;
    if (nd) dev[gModel.devCount] = end;
    if (nl) lot[gModel.lotCount] = end;
    const std::size_t rs = type->recordSize;
    auto* block = static_cast<char*>(MemAlloc(rs + sizeof(ModelTolerance) * static_cast<std::size_t>(nd + nl)));
    // Copied after the parameters and temperature settings are in place, so the block records the
    // values as read.
    std::memcpy(block, model, rs);
    auto* lists = reinterpret_cast<ModelTolerance*>(block + rs);
    if (nd) std::memcpy(static_cast<void*>(lists), dev, sizeof(ModelTolerance) * static_cast<std::size_t>(nd));
    if (nl)
      std::memcpy(static_cast<void*>(lists + nd), lot, sizeof(ModelTolerance) * static_cast<std::size_t>(nl));
    auto* tb = reinterpret_cast<ModelTolBlock*>(block);
    tb->dev = nd ? lists : nullptr;
    tb->lot = nl ? lists + nd : nullptr;
    tb->model = model;
    model->tolerances = tb;
    // The copy shares the cells' expressions; the model's record owns them.
  }
}

// --- teardown and re-evaluation -------------------------------------------------------

namespace {
void ReleaseList(ModelTolerance* t) {
  // The end marker is the entry with paramIndex -1; a null list is allowed and does nothing.
  for (; t && t->paramIndex != -1; ++t) t->expr = ExpRelease(t->expr);
}
}  // namespace

// Releases the expressions, tolerance blocks and temperature settings of all models, but leaves
// the records and their values in place. Pointers are cleared as it goes, so a second call finds
// nothing left to free.
void ModelExprsFree() {
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == 'X') continue;  // subcircuit definitions are freed by their own module
    void** head = DevListHead(letter);
    if (!head) continue;
    for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link) {
      if (!ModelIsRecord(m)) continue;
      for (int i = 0; i < m->cellCount; ++i) m->cells[i].expr = ExpRelease(m->cells[i].expr);
      if (ModelTolBlock* tb = m->tolerances) {
        m->tolerances = nullptr;
        ReleaseList(tb->dev);
        ReleaseList(tb->lot);
        // The lists lie inside this block, so their expressions have to be released before it is
        // freed. The record copy in it shares the model's expressions, already released above.
        MemFree(tb);
      }
      if (m->temp) {
        ModTempFree(m);  // the settings' expressions with them
        m->temp = nullptr;
      }
    }
  }
}

// Recomputes the cells that hold an expression; plain numbers and texts are untouched. Returns -1
// when the block is not a model record or no type fits it, otherwise 0.
int ModelEvalCells(int letter, void* record) {
  if (!ModelIsRecord(record)) return -1;  // no description for a foreign block
  auto* model = static_cast<ModelRec*>(record);
  const ModelTypeDesc* type = ModelTypeOfModel(letter, model);
  if (!type) return -1;
  for (int i = 0; i < model->cellCount && i < type->paramCount; ++i) {
    const ModelParamDesc& p = type->params[i];
    ModelCell& c = model->cells[p.cell];
    if (!c.expr) continue;
    if (p.kind == kModelParamText) c.text = EvalExpText(c.expr);
    else c.value = static_cast<float>(EvalExp(c.expr, 0, nullptr, nullptr));
  }
  return 0;
}

int ModelSweepTypeLetter(const char* word) {
  const ModelTypeDesc* t = ModelTypeFind(word);
  return t ? t->letter : 0;
}
// The type is looked up with polarity 1, which no 'U' row has, so digital models give -1 here.
// Other letters use their first row.
int ModelSweepParamIndex(int letter, const char* param, int* noSweep) {
  *noSweep = 0;
  return ModelParamIndex(ModelTypeOf(letter, 1), param);
}

// --- listing --------------------------------------------------------------------------

namespace {

constexpr int kLabelWidth = 13;  // "%12s "
constexpr int kColumn = 16;

int SpanOf(const ModelRec* m) {
  const std::size_t n = m->symbol ? std::strlen(m->symbol->name) : 0;
  // Columns a name takes, with at least one blank behind it: 15 characters give 31 / 16 = 1, 16
  // characters give 32 / 16 = 2, and no name gives 1.
  return static_cast<int>((n + kColumn) / kColumn);
}

bool SameAsDefault(const ModelParamDesc& p, const ModelCell& c) {
  if (p.kind == kModelParamText) {
    return c.text == nullptr || c.text[0] == 0;
  }
  return c.value == p.defaultValue;
}

// Appends an entry at a block column: pads up to the column, or ends the line
// first when an earlier long text ran past it.
void PutAt(std::string& line, std::size_t& lineStart, int start, const std::string& entry) {
  std::size_t want = lineStart + static_cast<std::size_t>(start);
  if (line.size() > want) {
    line += '\n';
    lineStart = line.size();
    want = lineStart + static_cast<std::size_t>(start);
  }
  line.append(want - line.size(), ' ');
  line += entry;
}

std::string Entry(const char* text) {
  char buf[600];
  std::snprintf(buf, sizeof buf, "%-15s ", text);
  return buf;
}

// Prints one table with a column per model. The caller must pass at most 64 models, the size of
// the starts array, and must have checked that they fit the page width.
void ListBlock(const ModelTypeDesc* type, bool polar, ModelRec** models, int count) {
  std::string out;
  // Column where each model's entries start (relative to the label end).
  int starts[64];
  int col = 0;
  for (int i = 0; i < count; ++i) {
    starts[i] = col;
    col += SpanOf(models[i]) * kColumn;
  }
  out += "\n";
  out.append(15, ' ');
  for (int i = 0; i < count; ++i) {
    std::string e = Entry(models[i]->symbol ? models[i]->symbol->name : "");
    e.resize(static_cast<std::size_t>(SpanOf(models[i]) * kColumn), ' ');
    out += e;
  }
  if (polar) {
    out += "\n";
    out.append(15, ' ');
    for (int i = 0; i < count; ++i) {
      const ModelTypeDesc* t = ModelTypeOf(type->letter, models[i]->polarity);
      out += Entry(t ? t->word : "");
      out.append(static_cast<std::size_t>((SpanOf(models[i]) - 1) * kColumn), ' ');
    }
  }
  out += "\n";

  // Writes one labelled row. valueOf returns false to leave a model's column blank; the next entry
  // still lands correctly because PutAt pads to an absolute column.
  auto row = [&](const char* label, auto&& valueOf) {
    char lab[300];
    std::snprintf(lab, sizeof lab, "%12s ", label);
    std::string line = lab;
    std::size_t start = 0;
    for (int i = 0; i < count; ++i) {
      std::string v;
      if (!valueOf(models[i], v)) continue;  // blank column
      PutAt(line, start, kLabelWidth + starts[i], Entry(v.c_str()));
    }
    out += line;
    out += "\n";
  };

  bool tempRows = false;
  for (int i = 0; i < count; ++i)
    if (ModTempChanged(models[i]) != 0) tempRows = true;
  // The temperature rows appear when at least one model of the block has a changed temperature;
  // the others stay blank in them.
  if (tempRows) {
    row("T_Measured", [](ModelRec* m, std::string& v) {
      if (ModTempChanged(m) == 0) return false;
      v = NumToText(ModTempGetTnom_C(m, gOptions.tnom), 2, 6);
      return true;
    });
    row("T_Current", [](ModelRec* m, std::string& v) {
      if (ModTempChanged(m) == 0) return false;
      v = NumToText(ModTempPresentC(m), 2, 6);
      return true;
    });
  }
  for (int k = 0; k < type->paramCount; ++k) {
    const ModelParamDesc& p = type->params[k];
    // Starred parameters get a row in any case, others only when some model differs from the
    // default. Within the row, values equal to the default are left blank.
    bool show = p.name[0] == '*';
    for (int i = 0; i < count && !show; ++i)
      if (k < models[i]->cellCount && !SameAsDefault(p, models[i]->cells[p.cell])) show = true;
    if (!show) continue;
    row(ParamName(p), [&p, k](ModelRec* m, std::string& v) {
      if (k >= m->cellCount) return false;
      const ModelCell& c = m->cells[p.cell];
      if (SameAsDefault(p, c)) return false;
      v = p.kind == kModelParamText ? std::string(c.text ? c.text : "") : std::string(NumToText(c.value, 2, 6));
      return true;
    });
  }
  out += "\n";
  ToOutFileText(out.c_str());
}

// Lists the models of one letter, cut into blocks that fit the page width. For 'U' only the models
// whose polarity equals kind are taken; other letters ignore kind and show mixed polarities side
// by side with a type row.
void ListGroup(const ModelTypeDesc* type, int kind) {
  void** head = DevListHead(type->letter);
  if (!head || !*head) return;
  ModelRec* models[64];
  int count = 0;
  bool any = false;
  bool polar = false;
  if (type->letter != 'U')
    for (const ModelTypeDesc& t : gTypes)
      if (t.letter == type->letter && t.polarity != 0) polar = true;
  int width = gOptions.width > 0 ? gOptions.width : 80;
  // A width of 80 leaves (80 - 13) / 16 = 4 columns. At least one is kept on a narrow page.
  int columns = (width - kLabelWidth) / kColumn;
  if (columns < 1) columns = 1;
  int used = 0;
  for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link) {
    if (!ModelIsRecord(m)) continue;
    if (type->letter == 'U' && m->polarity != kind) continue;
    if (!any) {
      // The title is printed at the first matching model, so a type without models leaves no empty
      // page.
      OutPageTitle(" MODEL PARAMETERS", type->description);
      any = true;
    }
    const int span = SpanOf(m);
    // The count > 0 test lets a model wider than the whole page through in a block of its own,
    // instead of flushing an empty block.
    if (count > 0 && (used + span > columns || count == 64)) {
      ListBlock(type, polar, models, count);
      count = 0;
      used = 0;
    }
    models[count++] = m;
    used += span;
  }
  if (count > 0) ListBlock(type, polar, models, count);
}

}  // namespace

void ListModelParams() {
  // The previous mode is kept and put back at the end, because the temperature module's mode is
  // shared with its other users.
  const int oldMode = ModTempSetMode(3);
  // The string sets the order of the listing. 'U' is handled by the loop below, which makes one
  // group per digital row since each has its own parameter table.
  for (const char* l = "DQJMRCLBKSWZNO"; *l; ++l) {
    const ModelTypeDesc* t = ModelTypeOf(*l, 1);
    if (t) ListGroup(t, 0);
  }
  for (const ModelTypeDesc& t : gTypes)
    if (t.letter == 'U') ListGroup(&t, t.polarity);
  ModTempSetMode(oldMode);
}
