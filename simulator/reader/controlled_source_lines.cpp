// Controlled sources E, F, G, H (linear, POLY, VALUE, TABLE, LAPLACE, FREQ,
// CHEBYSHEV) and the Chebyshev type I filter design behind CHEBYSHEV.
//
// The reader gathers the whole line (nodes, controls, expressions, the
// coefficient list) into a local work record first and makes the device
// record last, so a line with an error leaves nothing behind: the work
// record releases what it holds when the line is dropped.
#include "simulator/reader/controlled_source_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"
#include "simulator/util/physical_constants.h"

namespace {

// --- messages -----------------------------------------------------------------------
constexpr const char kMsgEGOnly[] = "E and G devices only";
constexpr const char kMsgInvalidDimension[] = "Invalid dimension";
constexpr const char kMsgMustBeV[] = "Must be V";
constexpr const char kMsgBadExpression[] = "Bad Expression";
constexpr const char kMsgInvalidTransfer[] = "Invalid transfer function";
constexpr const char kMsgTransferTooComplicated[] = "Transfer function too complicated";
// This text and the next hold a %d that ExprLimitError fills with the limit before the report; the
// other texts here go to ReportError as they stand.
constexpr const char kMsgTooManyVariables[] = "Number of controlling variables exceeds %d";
constexpr const char kMsgStackTooDeep[] = "Expression stack size exceeds %d";
constexpr const char kMsgTooManyCoefficients[] = "Too many coefficients";
constexpr const char kMsgOutOfMemoryCoefficients[] = "Out of memory reading coefficients";
constexpr const char kMsgTableMonotonic[] = "Values must be monotonic increasing";
constexpr const char kMsgFreqMonotonic[] = "Frequency values must be monotonic increasing";
constexpr const char kMsgTableEven[] = "Table must have even # entries";
constexpr const char kMsgFreqTriples[] = "Table must have # entries which are a multiple of 3";
constexpr const char kMsgNegativeMagnitude[] = "Magnitude can not be negative";
constexpr const char kMsgInvalidFilterType[] = "Invalid filter type";
constexpr const char kMsgWrongArgCount[] = "Wrong number of arguments";
constexpr const char kMsgFilterTooLarge[] = "Laplace expression for filter too large";
constexpr const char kMsgOrderTooHigh[] = "Filter order too high";

constexpr int kHelpBadExpr = -135;
constexpr int kHelpExprLimit = 1258;
constexpr int kHelpMissingKeywordValue = 1259;
constexpr int kHelpMissingControlNode = 1261;
constexpr int kHelpMissingControlSource = 1262;
constexpr int kHelpMissingDimension = 1263;
constexpr int kHelpInvalidDimension = 1264;
constexpr int kHelpMustBeV = -1002;
constexpr int kHelpTableBadExpr = 1270;
constexpr int kHelpLaplaceBadExpr = 1273;
constexpr int kHelpMissingTransfer = 1274;
constexpr int kHelpInvalidTransfer = -1275;
constexpr int kHelpTransferTooComplicated = 1276;
constexpr int kHelpChebBadExpr = 1279;
constexpr int kHelpChebMissingTransfer = 1280;
constexpr int kHelpChebInvalidTransfer = 1281;
constexpr int kHelpChebTooComplicated = 1282;
constexpr int kHelpFreqBadExpr = 1285;
constexpr int kHelpMissingGain = 1288;
constexpr int kHelpTooManyCoefficients = 1290;
constexpr int kHelpOutOfMemoryCoefficients = 1291;
constexpr int kHelpTableMonotonic = 1292;
constexpr int kHelpFreqMonotonic = 1293;
constexpr int kHelpMissingPolynomial = 1294;
constexpr int kHelpTableEven = 1295;
constexpr int kHelpFreqTriples = 1296;
constexpr int kHelpNegativeMagnitude = 1297;
constexpr int kHelpInvalidFilterType = 1298;
constexpr int kHelpWrongArgCountLowHigh = 1299;
constexpr int kHelpWrongArgCountBand = 1300;
constexpr int kHelpFilterTooLarge = 1301;
constexpr int kHelpOrderTooHigh = 1302;

// --- tokens ------------------------------------------------------------------------------

int Lower(int c) { return std::tolower(static_cast<unsigned char>(c)); }
// Expects a lower-case letter: 'E' would count as current controlled, so callers pass the letter
// through Lower first.
bool VoltageControlled(int c) { return c == 'e' || c == 'g'; }

// --- record layout -----------------------------------------------------------------------

struct Layout {
  // A record is laid out as head, then one block per controlling variable, then the coefficients
  // as doubles. CtrlSrcRecordLength and CtrlSrcNew both work from this order and must agree on it.
  std::size_t head;    // fixed fields
  std::size_t block;   // one controlling-variable block
  // A zero expr doubles as the test for "this letter has no expressions"; CtrlSrcNew relies on it
  // to tell E and G from F and H.
  std::size_t nodes, form, dimension, coefCount, scale, expr, transfer;  // offsets; expr 0: none
};

// F and H share the fixed fields of CccsRec and differ in the size of their controlling-source
// block. A letter other than e, g or f gets the H layout, so callers must pass one of the four
// letters.
Layout LayoutOf(int letter) {
  switch (Lower(letter)) {
    case 'e':
      return {sizeof(VcvsRec), sizeof(CtrlVarBlockE), offsetof(VcvsRec, nodes), offsetof(VcvsRec, form),
              offsetof(VcvsRec, dimension), offsetof(VcvsRec, coefCount), offsetof(VcvsRec, scale),
              offsetof(VcvsRec, expr), offsetof(VcvsRec, transfer)};
    case 'g':
      return {sizeof(VccsRec), sizeof(CtrlVarBlockG), offsetof(VccsRec, nodes), offsetof(VccsRec, form),
              offsetof(VccsRec, dimension), offsetof(VccsRec, coefCount), offsetof(VccsRec, scale),
              offsetof(VccsRec, expr), offsetof(VccsRec, transfer)};
    case 'f':
      return {sizeof(CccsRec), sizeof(CtrlSrcBlockF), offsetof(CccsRec, nodes), offsetof(CccsRec, form),
              offsetof(CccsRec, dimension), offsetof(CccsRec, coefCount), offsetof(CccsRec, scale), 0, 0};
    default:
      return {sizeof(CccsRec), sizeof(CtrlSrcBlockH), offsetof(CccsRec, nodes), offsetof(CccsRec, form),
              offsetof(CccsRec, dimension), offsetof(CccsRec, coefCount), offsetof(CccsRec, scale), 0, 0};
  }
}

// Plain byte-offset access with no check: the offset must come from the Layout of the record's own
// letter, and T must be the type of the field found there.
template <typename T>
T* At(void* rec, std::size_t offset) {
  return reinterpret_cast<T*>(static_cast<char*>(rec) + offset);
}
template <typename T>
const T* At(const void* rec, std::size_t offset) {
  return reinterpret_cast<const T*>(static_cast<const char*>(rec) + offset);
}

// --- the line being read -----------------------------------------------------------------

// Everything a line gathers before its record exists; what it still holds
// when the line is dropped is released here.
struct LineWork {
  int letter = 0;
  std::int32_t nodes[2] = {};
  std::int32_t form = kSrcLinear;
  // Number of controlling-variable blocks the record will get: the variable count of an input
  // expression, the dimension of POLY, or 1 for a linear source.
  int dimension = 0;
  ExpRecord* expr = nullptr;
  ExpRecord* transfer = nullptr;
  ExpVariable vars[kExpMaxVariables] = {};
  // Filled for F and H, whose controls are voltage-source entries; E and G put their controls in
  // vars instead.
  std::vector<STEntry*> controls;
  std::vector<double> coefs;
  // Coefficient list options.
  double delay = 0;
  // These words may stand anywhere among the numbers, because the conversion waits for the end of
  // the list. R_I wins over MAG and RAD when several are given.
  bool mag = false, rad = false, realImag = false;

  LineWork() = default;
  // A copy would own the same two expressions, and both destructors would then release them.
  LineWork(const LineWork&) = delete;
  LineWork& operator=(const LineWork&) = delete;
  // Runs on every way out of the reader, after success too, so a pointer that has been handed to a
  // record must be set to null first.
  ~LineWork() {
    ExpRelease(expr);
    ExpRelease(transfer);
  }
};

// A missing control: the message of the letter.
void MissingControl(int c) {
  if (VoltageControlled(c))
    ReportMissing(kHelpMissingControlNode, "control node");
  else
    ReportMissing(kHelpMissingControlSource, "controlling source");
}

// Encodes the current token as the source's input expression. The token
// must be braced (else -135). A failure the encoder has not reported itself
// is reported with `badText`/`badHelp`. False when the line has ended.
bool ReadInputExpression(LineWork& w, const char* badText, int badHelp) {
  if (!TokenIsBraced()) {
    ReportHelp(kHelpBadExpr);
    ReadinErrorExpression();
    return false;
  }
  int count = 0;
  // The encoder also fills w.vars with the controlling variables it met and count with their
  // number; this is how an expression source gets its controls without calling ReadControls.
  w.expr = ExpEncode(Token(), kExpFlagsSource, nullptr, &count, w.vars);
  if (!w.expr) {
    // The encoder reports most failures itself (the statement is then
    // skipped); only a failure it left silent is reported here.
    if (StatementOpen()) {
      // VALUE passes no text of its own and takes the general expression report; the other forms
      // name their own text and help number.
      if (badText) {
        ReportError(badHelp, badText);
      } else {
        ReportHelp(badHelp);
        ReadinErrorExpression();
      }
    }
    return false;
  }
  // The expression is already held by w, so leaving here needs no release. The same holds for the
  // stack check in EncodeTransfer.
  if (count > kCtrlMaxVariables || w.expr->stackDepth > kCtrlMaxStack) {
    ExprLimitError(count);
    return false;
  }
  w.dimension = count;
  return true;
}

// Encodes a transfer-function text in s into w.transfer.
bool EncodeTransfer(LineWork& w, const char* text, int invalidHelp, int tooComplicatedHelp) {
  // No variable array or count is passed, so a transfer function adds nothing to the source's
  // dimension.
  w.transfer = ExpEncode(text, kExpFlagsLaplace, nullptr, nullptr, nullptr);
  if (!w.transfer) {
    if (StatementOpen()) ReportError(invalidHelp, kMsgInvalidTransfer);  // else the encoder has reported
    return false;
  }
  if (w.transfer->stackDepth > kCtrlMaxStack) {
    ReportError(tooComplicatedHelp, kMsgTransferTooComplicated);
    return false;
  }
  return true;
}

// Reads d controls, the first one being the current token.
bool ReadControls(LineWork& w, int d) {
  // For E and G a control is a pair of nodes, for F and H the name of one voltage source: with d =
  // 2, an E line supplies four tokens and an F line two. The caller must keep d within the size of
  // w.vars.
  const int c = Lower(w.letter);
  for (int i = 0; i < d; ++i) {
    // The first control is already the current token, so reading on before it would lose it.
    if (i > 0 && !NextInStatement()) {
      MissingControl(c);
      return false;
    }
    if (VoltageControlled(c)) {
      ExpVariable& v = w.vars[i];
      v.kind = kVarVoltage;
      for (int k = 0; k < 2; ++k) {
        if (k > 0 && !NextInStatement()) {
          MissingControl(c);
          return false;
        }
        PrefixToken();
        // A node first named as a control is added here, so it need not have appeared on an
        // earlier line.
        STEntry* node = STAddEntry(gSymtab.analog, gSymtab.prefixedToken.c_str(), 0, 0, ST_FIND_OR_ADD);
        if (!node) return false;
        (k == 0 ? v.node1 : v.node2) = node->number;
      }
    } else {
      if (std::toupper(static_cast<unsigned char>(Token()[0])) != 'V') {
        ReportError(kHelpMustBeV, kMsgMustBeV);
        return false;
      }
      PrefixToken();
      // Marked as referenced, not defined: the voltage source may come later in the circuit than
      // the source it controls.
      STEntry* ref = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, 'v',
                                ST_FIND_OR_ADD);
      if (!ref) return false;
      w.controls.push_back(ref);
    }
  }
  w.dimension = d;
  return true;
}

// Turns a failed growth of the list into a report on the line, so the exception does not leave the
// reader.
bool AppendCoefficient(LineWork& w, double value) {
  try {
    w.coefs.push_back(value);
  } catch (const std::bad_alloc&) {
    ReportError(kHelpOutOfMemoryCoefficients, kMsgOutOfMemoryCoefficients);
    return false;
  }
  return true;
}

// Reads the coefficient list of POLY, TABLE and FREQ, from the token after
// the current one to the end of the line.
bool ReadCoefficients(LineWork& w) {
  static constexpr const char* kKeywords[] = {"DELAY", "FMAX", "FDELTA", "TMAX", "TDELTA"};
  while (NextInStatement()) {
    bool keyword = false;
    for (const char* k : kKeywords) {
      double value = 0;
      // 0 means the token is not this keyword, 1 that its value was read, 2 that the line has
      // failed.
      const int r = ReadKeywordNumber(k, &value);
      if (r == 2) return false;
      if (r == 1) {
        // Comparing pointers is enough because k is taken from this same array. DELAY counts for
        // FREQ; in other forms, as with the four remaining keywords, the value is read and
        // dropped.
        if (k == kKeywords[0] && w.form == kSrcFreq) w.delay = value;
        keyword = true;
        break;
      }
    }
    if (keyword) continue;
    // Decibels and degrees are what the record stores, so these words change nothing, and they do
    // not undo an earlier MAG or RAD.
    if (TokenIs("DB") || TokenIs("DEG")) continue;
    if (TokenIs("MAG")) { w.mag = true; continue; }
    if (TokenIs("RAD")) { w.rad = true; continue; }
    if (TokenIs("R_I")) { w.realImag = true; continue; }

    // Tested before the value is appended, so a list of exactly kCtrlMaxCoefficients values is
    // accepted.
    if (w.coefs.size() >= static_cast<std::size_t>(kCtrlMaxCoefficients)) {
      ReportError(kHelpTooManyCoefficients, kMsgTooManyCoefficients);
      return false;
    }
    if (TokenToReal() != 0) return false;
    const std::size_t p = w.coefs.size();
    // A table is pairs of input and output, so an even position holds an input and is compared
    // with the one two places back. In 0 0 1 5 1 7 the second 1 arrives at p = 4, equals
    // w.coefs[2] and is reported: equal inputs are refused too.
    if (w.form == kSrcTable && p >= 2 && p % 2 == 0 && gTok.realResult <= w.coefs[p - 2]) {
      ReportError(kHelpTableMonotonic, kMsgTableMonotonic);
      return false;
    }
    // A frequency is checked when the value behind it arrives.
    if (w.form == kSrcFreq && p >= 4 && p % 3 == 1 && w.coefs[p - 1] <= w.coefs[p - 4]) {
      ReportError(kHelpFreqMonotonic, kMsgFreqMonotonic);
      return false;
    }
    if (!AppendCoefficient(w, gTok.realResult)) return false;
  }

  if (w.coefs.empty()) {
    ReportMissing(kHelpMissingPolynomial, "polynomial");
    return false;
  }
  if (w.form == kSrcTable && w.coefs.size() % 2 != 0) {
    ReportError(kHelpTableEven, kMsgTableEven);
    return false;
  }
  if (w.form == kSrcFreq) {
    if (w.coefs.size() % 3 != 0) {
      ReportError(kHelpFreqTriples, kMsgFreqTriples);
      return false;
    }
    // Brings each triple to frequency, decibels and degrees, whatever form it was written in.
    for (std::size_t i = 0; i < w.coefs.size(); i += 3) {
      double& m = w.coefs[i + 1];
      double& ph = w.coefs[i + 2];
      if (w.realImag) {
        const double re = m, im = ph;
        // The floor of 1e-30 keeps a zero response finite, at -600 dB. A pair 0 10 becomes 20 dB
        // at 90 degrees.
        m = 20.0 * std::log10(std::max(std::sqrt(re * re + im * im), 1e-30));
        ph = std::atan2(im, re) * 180.0 / kPi;
        continue;
      }
      if (w.mag) {
        if (m < 0) {
          ReportError(kHelpNegativeMagnitude, kMsgNegativeMagnitude);
          return false;
        }
        m = 20.0 * std::log10(std::max(m, 1e-30));
      }
      if (w.rad) ph = ph * 360.0 / (2.0 * kPi);
    }
    // Must follow the conversion, since the delay is added to the phase in degrees.
    if (w.delay > 0) FreqApplyDelay(w.coefs.data(), static_cast<int>(w.coefs.size()), w.delay);
  }
  return true;
}

// LAPLACE: the rest of the line after the transfer function.
bool ReadLaplaceOptions() {
  while (NextInStatement()) {
    double value = 0;
    int r = ReadKeywordNumber("FMAX", &value);
    // FDELTA is tried only when the token was not FMAX; after a value has been read, the current
    // token is that value and no longer a keyword.
    if (r == 0) r = ReadKeywordNumber("FDELTA", &value);
    if (r == 2) return false;
    // FMAX and FDELTA do not change the device; any other word is passed over.
  }
  return true;
}

// CHEBYSHEV: type word and values into a transfer function.
bool ReadChebyshev(LineWork& w) {
  if (!NextInStatement()) {
    ReportMissing(kHelpChebMissingTransfer, "transfer function");
    return false;
  }
  // At most the type word and six values are kept; more only count, so the
  // count check still sees them.
  constexpr int kKept = 6;
  // Copied, because reading the values that follow replaces the current token.
  std::string type = Token();
  std::string texts[kKept];
  int count = 0;
  while (NextInStatement()) {
    if (TokenToReal() != 0) return false;
    if (count < kKept) {
      char buf[40];
      // Seventeen significant digits bring the same double back when ChebyshevTransfer parses the
      // text again.
      std::snprintf(buf, sizeof buf, "%.17g", gTok.realResult);
      texts[count] = buf;
    }
    ++count;
  }
  // ChebyshevTransfer takes its input as words, the type first. Slots past the values given point
  // to empty strings, which it does not parse because it compares count with the type's number of
  // values first.
  char* words[kKept + 1];
  words[0] = type.data();
  for (int i = 0; i < kKept; ++i) words[i + 1] = texts[i].data();
  char* text = ChebyshevTransfer(count, words);
  // Null means the reason has already been reported, so nothing is added here.
  if (!text) return false;
  w.transfer = ExpEncode(text, kExpFlagsLaplace, nullptr, nullptr, nullptr);
  // The text is released before the result is looked at, so the failure paths below have nothing
  // left to free.
  MemFree(text);
  if (!w.transfer) {
    ReportError(kHelpChebInvalidTransfer, kMsgInvalidTransfer);
    return false;
  }
  if (w.transfer->stackDepth > kCtrlMaxStack) {
    ReportError(kHelpChebTooComplicated, kMsgTransferTooComplicated);
    return false;
  }
  return true;
}

struct FormRow {
  const char* keyword;
  std::int32_t form;
  // Help number reported when the keyword stands on an F or H line.
  int egOnlyHelp;
};
constexpr FormRow kExpressionForms[] = {
    {"VALUE", kSrcValue, 1265},     {"TABLE", kSrcTable, 1268},         {"LAPLACE", kSrcLaplace, 1271},
    {"FREQ", kSrcFreq, 1283},       {"CHEBYSHEV", kSrcChebyshev, 1277},
};

// Steps 2-6; false after a report.
bool ReadLine(LineWork& w) {
  // Tries the expression keywords first, then POLY, and takes a remaining token as the first
  // control of a linear source. A source or node named like a keyword is therefore read as the
  // keyword.
  const int c = Lower(w.letter);
  if (!NextInStatement()) {
    MissingControl(c);
    return false;
  }
  for (const FormRow& row : kExpressionForms) {
    if (!TokenIs(row.keyword)) continue;
    if (!VoltageControlled(c)) {
      ReportError(row.egOnlyHelp, kMsgEGOnly);
      return false;
    }
    w.form = row.form;
    if (!NextInStatement()) {
      ReportHelp(kHelpBadExpr);
      ReadinErrorExpression();
      return false;
    }
    switch (row.form) {
      case kSrcValue:
        return ReadInputExpression(w, nullptr, kHelpBadExpr);
      case kSrcTable:
        // The order matters: the coefficient reader starts with the token after the current one,
        // which must be the braced expression by then.
        return ReadInputExpression(w, kMsgBadExpression, kHelpTableBadExpr) && ReadCoefficients(w);
      case kSrcFreq:
        return ReadInputExpression(w, kMsgBadExpression, kHelpFreqBadExpr) && ReadCoefficients(w);
      case kSrcLaplace:
        if (!ReadInputExpression(w, kMsgBadExpression, kHelpLaplaceBadExpr)) return false;
        if (!NextInStatement()) {
          ReportMissing(kHelpMissingTransfer, "transfer function");
          return false;
        }
        if (!TokenIsBraced()) {
          ReportHelp(kHelpBadExpr);
          ReadinErrorExpression();
          return false;
        }
        if (!EncodeTransfer(w, Token(), kHelpInvalidTransfer, kHelpTransferTooComplicated)) return false;
        return ReadLaplaceOptions();
      default:
        return ReadInputExpression(w, kMsgBadExpression, kHelpChebBadExpr) && ReadChebyshev(w);
    }
  }

  if (TokenIs("POLY")) {
    w.form = kSrcPoly;
    if (!NextInStatement()) {
      ReportMissing(kHelpMissingDimension, "dimension");
      return false;
    }
    if (TokenToInt() != 0) return false;
    // Checked before ReadControls, which writes to w.vars by index.
    if (gTok.intResult < 1 || gTok.intResult > kCtrlMaxDimension) {
      ReportError(kHelpInvalidDimension, kMsgInvalidDimension);
      return false;
    }
    const int d = static_cast<int>(gTok.intResult);
    if (!NextInStatement()) {
      MissingControl(c);
      return false;
    }
    return ReadControls(w, d) && ReadCoefficients(w);
  }

  // Linear: one control and the gain behind the coefficient 0.
  w.form = kSrcLinear;
  if (!ReadControls(w, 1)) return false;
  if (!NextInStatement()) {
    ReportMissing(kHelpMissingGain, "gain/transconductance/transresistance");
    return false;
  }
  if (TokenToReal() != 0) return false;
  const double gain = gTok.realResult;
  // Stored as a polynomial in one variable: a gain of 2.5 gives dimension 1 and the coefficients 0
  // and 2.5, so the linear form needs no layout of its own.
  return AppendCoefficient(w, 0.0) && AppendCoefficient(w, gain);
}

}  // namespace

// --- record access -------------------------------------------------------------------------

std::size_t CtrlSrcRecordLength(int letter, int dimension, int coefCount) {
  // Negative counts are taken as zero, so they cannot shrink the length below the fixed fields.
  const Layout l = LayoutOf(letter);
  std::size_t length = l.head + l.block * static_cast<std::size_t>(std::max(dimension, 0)) +
                       sizeof(double) * static_cast<std::size_t>(std::max(coefCount, 0));
  // The models of the analysis may ask for more working room (never less).
  return std::max(length, DeviceRecordLength(letter));
}

std::int32_t* CtrlSrcNodes(DeviceRec* rec, int letter) { return At<std::int32_t>(rec, LayoutOf(letter).nodes); }
std::int32_t CtrlSrcForm(const DeviceRec* rec, int letter) { return *At<std::int32_t>(rec, LayoutOf(letter).form); }
std::int32_t CtrlSrcDimension(const DeviceRec* rec, int letter) {
  return *At<std::int32_t>(rec, LayoutOf(letter).dimension);
}
std::int32_t CtrlSrcCoefCount(const DeviceRec* rec, int letter) {
  return *At<std::int32_t>(rec, LayoutOf(letter).coefCount);
}
// The model field of these devices holds the address of the coefficients inside the same record.
// CtrlSrcNew sets it when there is at least one coefficient. A byte copy of a record would still
// point into the old one.
double* CtrlSrcCoefficients(DeviceRec* rec) { return reinterpret_cast<double*>(rec->model); }

// Null for F and H, whose blocks hold a source entry instead. The index is not checked against the
// dimension.
ExpVariable* CtrlSrcVariable(DeviceRec* rec, int letter, int i) {
  if (!VoltageControlled(Lower(letter))) return nullptr;
  const Layout l = LayoutOf(letter);
  return At<ExpVariable>(rec, l.head + l.block * static_cast<std::size_t>(i));
}

// Counterpart of CtrlSrcVariable: null for E and G, otherwise the voltage-source entry stored at
// the start of block i.
STEntry* CtrlSrcControl(DeviceRec* rec, int letter, int i) {
  if (VoltageControlled(Lower(letter))) return nullptr;
  const Layout l = LayoutOf(letter);
  return *At<STEntry*>(rec, l.head + l.block * static_cast<std::size_t>(i));
}

// Builds a record from parts already read. For E and G the record takes over expr and transfer
// once it is returned; on null they stay with the caller. For F and H the two are not stored.
// Variables, controls and coefficients are copied, so the caller's arrays may go afterwards.
DeviceRec* CtrlSrcNew(int letter, STEntry* entry, const std::int32_t nodes[2], std::int32_t form, int dimension,
                      ExpRecord* expr, ExpRecord* transfer, const ExpVariable* vars, STEntry* const* controls,
                      int coefCount, const double* coefficients) {
  const int c = Lower(letter);
  const Layout l = LayoutOf(c);
  auto* rec = static_cast<DeviceRec*>(DevAlloc(c, CtrlSrcRecordLength(c, dimension, coefCount)));
  if (!rec) return nullptr;
  // Without an entry the record is made all the same, but it gets no name here and no symbol leads
  // to it.
  if (entry) {
    rec->name = entry->name;
    entry->value = rec;
  }
  std::int32_t* n = At<std::int32_t>(rec, l.nodes);
  n[0] = nodes[0];
  n[1] = nodes[1];
  *At<std::int32_t>(rec, l.form) = form;
  *At<std::int32_t>(rec, l.dimension) = dimension;
  *At<std::int32_t>(rec, l.coefCount) = coefCount;
  *At<ParamValue>(rec, l.scale) = ParamValue{1.0, nullptr};
  if (l.expr) {
    *At<ExpRecord*>(rec, l.expr) = expr;
    *At<ExpRecord*>(rec, l.transfer) = transfer;
  }
  for (int i = 0; i < dimension; ++i) {
    char* block = reinterpret_cast<char*>(rec) + l.head + l.block * static_cast<std::size_t>(i);
    if (l.expr) {
      // The variable or source entry sits at the very start of its block; the accessors above
      // count on that.
      if (vars) *reinterpret_cast<ExpVariable*>(block) = vars[i];
    } else if (controls) {
      *reinterpret_cast<STEntry**>(block) = controls[i];
    }
  }
  if (coefCount > 0) {
    // The coefficients follow the last block in use, so their place depends on the dimension as
    // well as on the letter.
    double* coefs = reinterpret_cast<double*>(reinterpret_cast<char*>(rec) + l.head +
                                              l.block * static_cast<std::size_t>(dimension));
    if (coefficients) std::memcpy(coefs, coefficients, sizeof(double) * static_cast<std::size_t>(coefCount));
    rec->model = reinterpret_cast<STEntry*>(coefs);
  }
  return rec;
}

// Walks the E and G device lists, the two kinds that carry expressions. It reads through the
// device records, so it must run while they still exist.
void CtrlSrcExprsFree() {
  for (int c : {'e', 'g'}) {
    const Layout l = LayoutOf(c);
    void** head = DevListHead(c);
    for (auto* d = head ? static_cast<DeviceRec*>(*head) : nullptr; d; d = d->link) {
      // Only records of this module's layout carry the two expressions.
      const MemHeader* h = MemHeaderOf(d);
      // The stored length can be negative, so its size is compared. A record shorter than the
      // fixed fields would have its expression fields read beyond its end.
      if (!h || static_cast<std::size_t>(h->length < 0 ? -h->length : h->length) < l.head) continue;
      ExpRecord*& expr = *At<ExpRecord*>(d, l.expr);
      ExpRecord*& transfer = *At<ExpRecord*>(d, l.transfer);
      expr = ExpRelease(expr);
      transfer = ExpRelease(transfer);
    }
  }
}

// --- the reader ------------------------------------------------------------------------------

void ReadControlledSource(int letter) {
  const int c = Lower(letter);
  // Kept because reading the nodes and the rest of the line replaces the current token; it is put
  // back before the symbol is entered.
  const std::string name = Token();
  LineWork w;
  w.letter = c;
  long nodes[3] = {};
  if (ReadNodeList(2, nodes) != 0) return;
  w.nodes[0] = static_cast<std::int32_t>(nodes[0]);
  w.nodes[1] = static_cast<std::int32_t>(nodes[1]);
  if (!ReadLine(w)) return;

  // The record, under the name as written.
  TokenSet(name.c_str());
  PrefixToken();
  STEntry* entry = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_DEFINED, c, ST_FIND_OR_ADD);
  if (!entry) return;
  // Counts by letter, with 'a' at index 0: an E source raises deviceCount[4].
  if (g_runRecords.summary) ++g_runRecords.summary->deviceCount[c - 'a'];
  DeviceRec* rec = CtrlSrcNew(c, entry, w.nodes, w.form, w.dimension, w.expr, w.transfer, w.vars,
                              w.controls.empty() ? nullptr : w.controls.data(), static_cast<int>(w.coefs.size()),
                              w.coefs.empty() ? nullptr : w.coefs.data());
  // When no record was made the pointers stay in w, whose destructor then releases the
  // expressions.
  if (rec && VoltageControlled(c)) {
    // The record holds them now.
    w.expr = nullptr;
    w.transfer = nullptr;
  }
}

// The four entry points share one reader, which tells the kinds apart by the letter.
void ReadDeviceE(char letter) { ReadControlledSource(letter); }
void ReadDeviceF(char letter) { ReadControlledSource(letter); }
void ReadDeviceG(char letter) { ReadControlledSource(letter); }
void ReadDeviceH(char letter) { ReadControlledSource(letter); }

// Returns 0 with the token untouched when it is another word, 1 with the number stored, or 2 when
// the value is absent or does not convert. The result is written only in the case of 1, so callers
// may preset it. After 1 the value is the current token.
int ReadKeywordNumber(const char* keyword, double* result) {
  if (!TokenIs(keyword)) return 0;
  if (!NextInStatement()) {
    ReportMissing(kHelpMissingKeywordValue, keyword);
    return 2;
  }
  if (TokenToReal() != 0) return 2;
  *result = gTok.realResult;
  return 1;
}

void ExprLimitError(int variableCount) {
  char buf[80];
  // The variable count is looked at first, so an expression over both limits is reported for its
  // variables; otherwise the stack depth must have been the cause.
  if (variableCount > kCtrlMaxVariables)
    std::snprintf(buf, sizeof buf, kMsgTooManyVariables, kCtrlMaxVariables);
  else
    std::snprintf(buf, sizeof buf, kMsgStackTooDeep, kCtrlMaxStack);
  ReportHelp(kHelpExprLimit);
  ReadinError(buf);
}

void FreqApplyDelay(double* coefficients, int count, double delay) {
  // A delay turns the phase by -360 degrees times frequency times delay: 1000 Hz with 1e-4 s gives
  // -36 degrees. An incomplete triple at the end is left alone.
  for (int i = 0; i + 2 < count; i += 3) coefficients[i + 2] += -360.0 * coefficients[i] * delay;
}

// --- Chebyshev filter design ---------------------------------------------------------------

namespace {
// The filter design takes pi/2 and 2 pi rounded to ten digits (not kPi).
constexpr double kHalfPiTenDigits = 1.570796327;
constexpr double kTwoPiTenDigits = 6.283185308;
// Must change together with kTwoPiTenDigits: band-reject numerators use the square, and their
// denominators use the constant itself.
constexpr double kTwoPiTenDigitsSquared = 39.47841761466706;  // kTwoPiTenDigits squared

// Gives 0 at x = 1 and no number below it; ChebyshevOrder catches both outcomes through its test
// for a finite ratio.
double Acosh(double x) { return std::log(x + std::sqrt(x * x - 1.0)); }

struct TypeRow {
  const char* word;
  int type;
  // Numbers expected after the type word: two or four frequencies, then ripple and attenuation.
  int values;
  int countHelp;
};
constexpr TypeRow kFilterTypes[] = {
    {"LP", kChebLP, 4, kHelpWrongArgCountLowHigh},
    {"HP", kChebHP, 4, kHelpWrongArgCountLowHigh},
    {"BP", kChebBP, 6, kHelpWrongArgCountBand},
    {"BR", kChebBR, 6, kHelpWrongArgCountBand},
};

// The section count and its coefficient sextuples as text, joined by "*".
// Full precision, so that a filter of low frequencies keeps its small
// coefficients.
std::string SectionsText(int count, const double* a, const double* b, const double* c, const double* d,
                         const double* e, const double* f) {
  std::string text;
  // A %.17g number takes at most 24 characters, so six of them with the fixed text stay well
  // inside the buffer.
  char buf[8 * 32 + 40];
  for (int i = 0; i < count; ++i) {
    // One section is (a s^2 + b s + c) / (d s^2 + e s + f), written in nested form. With a and d
    // zero it serves as a first-order section.
    std::snprintf(buf, sizeof buf, "((%.17g*s+%.17g)*s+%.17g)/((%.17g*s+%.17g)*s+%.17g)", a[i], b[i], c[i], d[i],
                  e[i], f[i]);
    if (i > 0) text += '*';
    text += buf;
  }
  return text;
}
}  // namespace

int ChebyshevOrder(double k, double rp, double as) {
  // The order is acosh(a) / acosh(k), where a compares the attenuation with the ripple and k is
  // the ratio of the band edges. For k = 2, 1 dB and 40 dB, eps is 0.509, a about 196.5 and the
  // ratio about 4.54, which gives order 5.
  const double eps = std::sqrt(std::pow(10.0, 0.1 * rp) - 1.0);
  const double a = std::sqrt(std::pow(10.0, 0.1 * as) - 1.0) / eps;
  const double ratio = Acosh(a) / Acosh(k);
  // Edges that coincide, or a ripple of 0 dB, give an infinite or undefined ratio. The huge order
  // returned makes ChebyshevDesign report it as too high, and the cast below is kept within the
  // range of int.
  if (!std::isfinite(ratio) || ratio > 1e6) return 1000000;
  // Rounds up, but forgives an excess below 0.002: 4.001 stays at order 4, while 4.003 becomes 5.
  return static_cast<int>(ratio + 0.998);
}

// Returns the text in a block from MemAlloc that the caller must release with MemFree, or null
// after a report.
char* ChebyshevTransfer(int count, char** words) {
  const TypeRow* row = nullptr;
  for (const TypeRow& r : kFilterTypes)
    if (SameWord(words[0], r.word)) row = &r;
  if (!row) {
    ReportError(kHelpInvalidFilterType, kMsgInvalidFilterType);
    return nullptr;
  }
  if (count != row->values) {
    ReportError(row->countHelp, kMsgWrongArgCount);
    return nullptr;
  }
  const bool band = row->values == 6;
  const int nf = band ? 4 : 2;  // frequencies, then ripple and attenuation
  double v[6] = {};
  for (int i = 0; i < nf + 2; ++i) ParseNumber(words[i + 1], &v[i]);
  // The smaller of the last two values is taken as the ripple, so they may be written in either
  // order.
  if (v[nf + 1] < v[nf]) std::swap(v[nf], v[nf + 1]);
  const double rp = v[nf], as = v[nf + 1];
  // Sorts the frequencies alone. LP 1200 800 50 0.5 thus becomes a pass edge of 800, a stop edge
  // of 1200, 0.5 dB of ripple and 50 dB of attenuation.
  std::sort(v, v + nf);

  double pass1 = 0, pass2 = 0, stop1 = 0, stop2 = 0, bound = 0;
  switch (row->type) {
    case kChebLP: pass1 = v[0]; stop1 = v[1]; bound = 1.0 / (2.0 * v[1]); break;
    case kChebHP: pass1 = v[1]; stop1 = v[0]; bound = 1.0 / (4.0 * v[1]); break;
    // In rising order a band-pass has its stop edges outside and its pass edges inside; the
    // band-reject case below is the reverse.
    case kChebBP: pass1 = v[1]; pass2 = v[2]; stop1 = v[0]; stop2 = v[3]; bound = 1.0 / (2.0 * v[3]); break;
    default: pass1 = v[0]; pass2 = v[3]; stop1 = v[1]; stop2 = v[2]; bound = 1.0 / (4.0 * v[3]); break;
  }
  double& ceiling = gAnalyses.tran.stepCeiling;
  // The filter can lower the transient step ceiling but not raise it; 0 stands for not given and
  // is replaced. A low-pass with its upper edge at 1200 Hz asks for at most 1/2400 s.
  if (bound < ceiling || ceiling == 0) ceiling = bound;

  double a[kChebMaxSections], b[kChebMaxSections], c[kChebMaxSections], d[kChebMaxSections],
      e[kChebMaxSections], f[kChebMaxSections];
  const int sections = ChebyshevDesign(row->type, pass1, pass2, stop1, stop2, rp, as, a, b, c, d, e, f);
  if (sections == 0) return nullptr;

  // Sized from the formatted text itself, never from a fixed allowance per section.
  const std::string text = SectionsText(sections, a, b, c, d, e, f);
  MemSetMode(MEM_MODE_QUIET);
  auto* out = static_cast<char*>(MemAlloc(text.size() + 1));
  if (!out) {
    ReportError(kHelpFilterTooLarge, kMsgFilterTooLarge);
    return nullptr;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

int ChebyshevDesign(int type, double pass1, double pass2, double stop1, double stop2, double rp, double as,
                    double* a, double* b, double* c, double* d, double* e, double* f) {
  // Ratio of the band edges, or of the band widths, arranged to be above 1 when the edges are
  // distinct.
  double k = 0;
  switch (type) {
    case kChebLP: k = stop1 / pass1; break;
    case kChebHP: k = pass1 / stop1; break;
    case kChebBP: k = (stop2 - stop1) / (pass2 - pass1); break;
    default: k = (pass2 - pass1) / (stop2 - stop1); break;
  }
  const double eps = std::sqrt(std::pow(10.0, 0.1 * rp) - 1.0);
  const int n = std::max(ChebyshevOrder(k, rp, as), 1);
  // Number of pole pairs, a real pole counting as one: order 4 gives 2 and order 5 gives 3.
  const int m = static_cast<int>((n + 1) * 0.5);
  // Must come before the loops below, which fill arrays of this size. Band filters make up to
  // twice as many sections, so kChebMaxSections has to be at least twice this limit.
  if (n < 1 || m > kChebMaxPrototypeSections) {
    ReportError(kHelpOrderTooHigh, kMsgOrderTooHigh);
    return 0;
  }
  const double alpha = std::log(1.0 / eps + std::sqrt(1.0 / (eps * eps) + 1.0)) / n;
  const double sh = std::sinh(alpha), ch = std::cosh(alpha);
  double sigma[kChebMaxPrototypeSections], omega[kChebMaxPrototypeSections];
  for (int j = 0; j < m; ++j) {
    // The poles lie on an ellipse at -sigma and plus or minus omega. For n = 3 the angles are 30
    // and 90 degrees. The last angle of an odd order is 90 degrees, a real pole, but the rounded
    // constant leaves a tiny omega, so the odd cases below use sigma alone.
    const double theta = ((2.0 * j + 1.0) / n) * kHalfPiTenDigits;
    sigma[j] = std::sin(theta) * sh;
    omega[j] = std::cos(theta) * ch;
  }
  const bool odd = n % 2 != 0;
  int sections = 0;

  if (type == kChebLP || type == kChebHP) {
    const double w = kTwoPiTenDigits * pass1;
    for (int j = 0; j < m; ++j) {
      if (type == kChebLP) {
        const double s1 = sigma[j] * w, o1 = omega[j] * w;
        const double r2 = s1 * s1 + o1 * o1;
        // Numerator and denominator have the same constant term, which gives the section a gain of
        // 1 at DC.
        a[j] = 0, b[j] = 0, c[j] = r2, d[j] = 1, e[j] = 2 * s1, f[j] = r2;
        // The real pole of an odd order replaces the quadratic just stored with s1 / (s + s1).
        if (odd && j == m - 1) a[j] = 0, b[j] = 0, c[j] = s1, d[j] = 0, e[j] = 1, f[j] = s1;
      } else {
        // Replacing s by 1/s turns the low-pass into a high-pass: the poles are divided by their
        // squared magnitude, and the numerator s^2 puts the gain of 1 at high frequencies.
        const double D = sigma[j] * sigma[j] + omega[j] * omega[j];
        const double s2 = sigma[j] / D * w, o2 = omega[j] / D * w;
        a[j] = 1, b[j] = 0, c[j] = 0, d[j] = 1, e[j] = 2 * s2, f[j] = s2 * s2 + o2 * o2;
        if (odd && j == m - 1) a[j] = 0, b[j] = 1, c[j] = 0, d[j] = 0, e[j] = 1, f[j] = s2;
      }
    }
    sections = m;
  } else {
    if (type == kChebBR) {
      for (int j = 0; j < m; ++j) {
        // D must be taken before either part is changed, since both are divided by the same old
        // value.
        const double D = sigma[j] * sigma[j] + omega[j] * omega[j];
        sigma[j] /= D;
        omega[j] /= D;
      }
    }
    const double bw = pass2 - pass1;
    // The geometric centre: paired sections get frequencies whose product is f0 squared.
    const double f0 = std::sqrt(pass1 * pass2);
    const double q = bw * bw / (4.0 * f0 * f0);
    double r[kChebMaxSections], wd[kChebMaxSections];
    for (int j = 0; j < m; ++j) {
      // The real pole becomes a single section centred on f0, in the middle slot j = m - 1, which
      // no pair uses.
      if (odd && j == m - 1) {
        r[j] = f0;
        wd[j] = sigma[j] * bw;
        continue;
      }
      // Splits a prototype pole pair into two resonances, r[j] above the centre and its mirror
      // f0^2 / r[j] below, both with the same ratio of width to frequency. They go to slots j and
      // n - 1 - j: for n = 5 the pairs fill 0 and 4, then 1 and 3. The absolute values keep a
      // rounding error just below zero from turning a root into no number.
      const double C = (omega[j] * omega[j] + sigma[j] * sigma[j]) * q * 0.5 + 0.5;
      const double E = std::sqrt(std::fabs(C * C - q * sigma[j] * sigma[j]));
      const double F = std::sqrt(std::fabs(E + C));
      const double G = std::sqrt(std::fabs(C - E));
      r[j] = (std::sqrt(std::fabs(F * F - 1.0)) + F) * f0;
      r[n - 1 - j] = f0 * f0 / r[j];
      wd[j] = 2.0 * r[j] * G;
      wd[n - 1 - j] = 2.0 * G * r[n - 1 - j];
    }
    for (int i = 0; i < n; ++i) {
      // Converts to radians per second. A band-pass section gets the numerator W s and so a gain
      // of 1 at its own resonance; a band-reject section gets its zeros at the band centre.
      const double R = kTwoPiTenDigits * r[i], W = kTwoPiTenDigits * wd[i];
      if (type == kChebBP)
        a[i] = 0, b[i] = W, c[i] = 0, d[i] = 1, e[i] = W, f[i] = R * R;
      else
        a[i] = 1, b[i] = 0, c[i] = pass1 * pass2 * kTwoPiTenDigitsSquared, d[i] = 1, e[i] = W, f[i] = R * R;
    }
    // The staggered resonances leave the cascade with no set gain, so it is measured at the lower
    // pass edge and brought to -rp dB there. The band-reject sections need no such step: their
    // gains at DC multiply to 1.
    if (type == kChebBP) {
      const double w = kTwoPiTenDigits * pass1;
      double total = 0;
      for (int i = 0; i < n; ++i) {
        const double num = std::sqrt((b[i] * w) * (b[i] * w) + (c[i] - a[i] * w * w) * (c[i] - a[i] * w * w));
        const double den = std::sqrt((e[i] * w) * (e[i] * w) + (f[i] - d[i] * w * w) * (f[i] - d[i] * w * w));
        total += 20.0 * std::log10(std::max(num, 1e-30)) - 20.0 * std::log10(std::max(den, 1e-30));
      }
      // The excess is shared equally among the sections. A total of -13 dB with 1 dB of ripple and
      // n = 4 leaves -12 dB, or -3 dB each, so g is about 0.708 and b grows by about 1.41. Scaling
      // b suffices because a and c are zero here.
      const double g = std::pow(10.0, 0.05 * (total + rp) / n);
      for (int i = 0; i < n; ++i) b[i] /= g;
    }
    sections = n;
  }
  // An even order has -Rp dB at the band centre of the prototype (DC of a
  // low-pass): the gain of the first section is lowered by the ripple. For
  // low- and high-pass filters the section count is (n + 1) / 2, whose
  // parity is not the order's, so the order decides.
  if (n % 2 == 0) {
    // With 1 dB of ripple the divisor is about 1.122. Leaving b alone is right for low-pass,
    // high-pass and band-reject, where b[0] is zero at even order. A band-pass has a and c zero
    // and is not changed: its level was set at the pass edge above.
    const double scale = std::pow(10.0, 0.05 * rp);
    a[0] /= scale;
    c[0] /= scale;
  }
  return sections;
}
