// Digital model checks.
#include "simulator/reader/digital_model_checks.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/reader/models.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/statement_reading.h"

namespace {

// Builds the parameter tables of the digital model types once, hands them to the model type table,
// and later checks and completes the models of a circuit. DigModelTypesSetup must come first,
// because the checks find a model's parameters through its type. Digchk sends an I/O model to
// CheckUioModel, which stores drive codes in gDigchk, and other models to CheckTimingModel, which
// completes and range-checks delay triples in the model's own cells. Both also walk the digital
// devices for ones that use the model in the wrong place. DigchkReset must empty gDigchk between
// circuits, since its records are found by model address.
constexpr float kNG = kModelNotGiven;

// --- parameter tables --------------------------------------------------------------
// The digital tables hold generated names (S0NAME .. S19NAME, the MN/TY/MX
// triples), so they are built once into storage that lives for the program.
struct TableStore {
  std::deque<std::string> names;  // stable addresses for the table rows
  std::vector<ModelParamDesc> rows;
  // A deque does not move its strings when one is added at the end, so the returned pointer stays
  // valid. In a vector, short names stored inside the string object would move.
  const char* Keep(const std::string& s) {
    names.push_back(s);
    return names.back().c_str();
  }
  // The cell index is the number of rows so far, so the order of the Add calls fixes the cell
  // layout: in a UGATE model MNTYMXDLY is cell 0, TPLHMN 1, TPLHTY 2, TPLHMX 3 and TPHLMN 4. A row
  // moved here must also move in the enums that name the cells.
  void Add(const std::string& name, float def, int kind = kModelParamNumber) {
    rows.push_back({Keep(name), static_cast<int>(rows.size()), def, kind});
  }
};

// Kinds of the digital model rows (their polarity in the model type table).
enum : int {
  kKindUgate = 2, kKindUtgate = 3, kKindUeff = 4, kKindUgff = 5, kKindUio = 7, kKindUsuhd = 8,
  kKindUwdth = 9, kKindUdly = 10, kKindUadc = 11, kKindUdac = 12, kKindUram = 13, kKindUrom = 14,
  kKindUpld = 15, kKindUbtg = 16
};

// The delay triples of each timing model, in the order the digital
// primitives read them. Plain constant arrays: the table set-up may run
// while the program's static objects are still being built.
constexpr const char* kUgate[] = {"TPLH", "TPHL"};
constexpr const char* kUtgate[] = {"TPLH", "TPHL", "TPZL", "TPZH", "TPLZ", "TPHZ"};
constexpr const char* kUeff[] = {"TPCLKQLH", "TPCLKQHL", "TPPCQLH", "TPPCQHL", "TWCLKL",   "TWCLKH",
                                 "TWPCL",    "TSUDCLK",  "TSUPCCLKH", "THDCLK", "TSUCECLK", "THCECLK"};
constexpr const char* kUgff[] = {"TPDQLH", "TPDQHL", "TPGQLH", "TPGQHL", "TPPCQLH", "TPPCQHL",
                                 "TWGH",   "TWPCL",  "TSUDG",  "TSUPCGH", "THDG"};
constexpr const char* kUsuhd[] = {"TSU", "THD"};
constexpr const char* kUwdth[] = {"TWH", "TWL"};
constexpr const char* kUdly[] = {"DLY"};
constexpr const char* kUadc[] = {"TPCS", "TPSD", "TPDS"};
constexpr const char* kUdac[] = {"TSW"};
constexpr const char* kUram[] = {"TPADL",  "TPADH",  "TPERDL", "TPERDH", "TPERDLZ", "TPERDHZ",
                                 "TSUDEW", "TSUAEW", "THDEW",  "THAEW",  "TWEWH",   "TWEWL"};
constexpr const char* kUrom[] = {"TPADL", "TPADH", "TPEDL", "TPEDH", "TPEDLZ", "TPEDHZ"};

// Ties a model kind to its delay names without the MN, TY or MX ending. The count is in triples,
// not in cells.
struct TimingTypeDesc {
  int kind;
  const char* const* triples;
  int count;
};
template <std::size_t N>
constexpr TimingTypeDesc Timing(int kind, const char* const (&t)[N]) {
  return {kind, t, static_cast<int>(N)};
}
// BuildTables makes one store per row and DigModelTypesSetup hands the stores out by the same
// walk, so both follow this order. UPLD borrows the two UGATE triples; UBTG has none, which leaves
// it MNTYMXDLY alone.
constexpr TimingTypeDesc kTimingTypes[] = {
    Timing(kKindUgate, kUgate), Timing(kKindUtgate, kUtgate), Timing(kKindUeff, kUeff),
    Timing(kKindUgff, kUgff),   Timing(kKindUsuhd, kUsuhd),   Timing(kKindUwdth, kUwdth),
    Timing(kKindUdly, kUdly),   Timing(kKindUadc, kUadc),     Timing(kKindUdac, kUdac),
    Timing(kKindUpld, kUgate),  Timing(kKindUram, kUram),     Timing(kKindUrom, kUrom),
    {kKindUbtg, nullptr, 0},
};

// Cell of MNTYMXDLY; the triples follow it.
constexpr int kTimingFirstTriple = 1;

// Null for a kind without a row, such as UIO; CheckTimingModel and DigModelTriples use that to
// turn such a model away.
const TimingTypeDesc* TimingTypeOf(int kind) {
  for (const TimingTypeDesc& t : kTimingTypes)
    if (t.kind == kind) return &t;
  return nullptr;
}

struct DigTables {
  bool built = false;
  std::deque<TableStore> stores;
};
// Built on first use (see above).
DigTables& Tables() {
  static DigTables tables;
  return tables;
}

// Passes the address of the store's rows, which a later Add could move, so hand a store over only
// when it is complete.
void Hand(int letter, int kind, TableStore& s) {
  ModelTypeSetParams(letter, kind, s.rows.data(), static_cast<int>(s.rows.size()));
}

void BuildTables() {
  DigTables& tables = Tables();
  if (tables.built) return;
  tables.built = true;
  for (const TimingTypeDesc& t : kTimingTypes) {
    TableStore& s = tables.stores.emplace_back();
    s.Add("MNTYMXDLY", 0.0f);
    // The UDAC switching time starts from a usable value because CheckTimingModel rejects one that
    // is too short. A UDAC model that gives no TSW therefore has 1e-8 in all three cells and does
    // not count as missing.
    const float def = t.kind == kKindUdac ? 1e-8f : kNG;
    for (int k = 0; k < t.count; ++k)
      for (const char* end : {"MN", "TY", "MX"}) s.Add(std::string(t.triples[k]) + end, def);
    // These four follow the two triples, in cells 7 to 10. DigModelTriples counts only the
    // triples, so the delay checks pass them by.
    if (t.kind == kKindUpld)
      for (const char* extra : {"OFFSET", "COMPOFFSET", "INSCALE", "OUTSCALE"}) s.Add(extra, 0.0f);
  }
  {
    TableStore& s = tables.stores.emplace_back();  // UIO, in the cell order of reader/digital_model_checks.h
    s.Add("INLD", 0.0f);
    s.Add("INR", 30000.0f);
    s.Add("TSTOREMN", 0.001f);
    s.Add("OUTLD", 0.0f);
    s.Add("DRVL", 50.0f);
    s.Add("DRVH", 50.0f);
    s.Add("DRVZ", 250000.0f);
    for (int i = 1; i <= 4; ++i) s.Add("AtoD" + std::to_string(i), 0.0f, kModelParamText);
    for (int i = 1; i <= 4; ++i) s.Add("DtoA" + std::to_string(i), 0.0f, kModelParamText);
    s.Add("DIGPOWER", 0.0f, kModelParamText);
    for (int i = 1; i <= 4; ++i) s.Add("TSWHL" + std::to_string(i), 0.0f);
    for (int i = 1; i <= 4; ++i) s.Add("TSWLH" + std::to_string(i), 0.0f);
    // Left as not given because its default depends on DIGFREQ, which CheckUioModel applies later.
    s.Add("TPWRT", kNG);
  }
  {
    TableStore& s = tables.stores.emplace_back();  // DINPUT
    s.Add("FILE", 0.0f, kModelParamText);
    s.Add("FORMAT", 1.0f);
    s.Add("TIMESTEP", 1e-9f);
    s.Add("CLO", 0.0f);
    s.Add("CHI", 0.0f);
    // The layout must agree with kDinState0 and kDinPerState: state n starts at cell 5 + 4n, so
    // S2NAME is cell 13, and the table ends after 85 cells.
    for (int n = 0; n < kDioStates; ++n) {
      const std::string p = "S" + std::to_string(n);
      s.Add(p + "NAME", 0.0f, kModelParamText);
      s.Add(p + "TSW", 0.0f);
      s.Add(p + "RLO", 0.0f);
      s.Add(p + "RHI", 0.0f);
    }
  }
  {
    TableStore& s = tables.stores.emplace_back();  // DOUTPUT
    s.Add("FILE", 0.0f, kModelParamText);
    s.Add("FORMAT", 1.0f);
    s.Add("CHGONLY", 0.0f);
    s.Add("TIMESCALE", 1.0f);
    s.Add("TIMESTEP", kNG);
    s.Add("CLOAD", 0.0f);
    s.Add("RLOAD", 0.0f);
    // State n starts at cell 7 + 3n, so S19NAME is cell 64 and SXNAME, added after the loop, is
    // cell 67 as kDoutSXNAME expects.
    for (int n = 0; n < kDioStates; ++n) {
      const std::string p = "S" + std::to_string(n);
      s.Add(p + "NAME", 0.0f, kModelParamText);
      s.Add(p + "VHI", 0.0f);
      s.Add(p + "VLO", 0.0f);
    }
    s.Add("SXNAME", 0.0f, kModelParamText);
  }
}

// --- per-circuit records -----------------------------------------------------------
struct UioRecord {
  // The key of the record: a pointer compared by address, not owned here.
  const ModelRec* model;
  std::int32_t drive[5];
};
struct DigchkState {
  std::vector<UioRecord> uio;
};
DigchkState gDigchk;  // filled only while circuits are checked

const char* ModelName(const ModelRec* m) { return m && m->symbol && m->symbol->name ? m->symbol->name : ""; }

bool Given(float v) { return !ModelValueNotGiven(v); }

// Numbers in the check messages.
const char* Num(double v) { return NumToText(v, 2, 4); }

// A device's model word: the reference entry until the fix-ups bind it to
// the model record, the record afterwards.
const ModelRec* RefModel(const void* word) {
  if (!word) return nullptr;
  // The kind of word has to be known before either cast, since a record and a symbol entry are
  // different structures. An entry that is not bound to a record gives null and so matches no
  // model.
  if (ModelIsRecord(word)) return static_cast<const ModelRec*>(word);
  const auto* e = static_cast<const STEntry*>(word);
  return e->value && ModelIsRecord(e->value) ? static_cast<const ModelRec*>(e->value) : nullptr;
}

template <class F>
void ForEachDigDevice(F f) {
  void** head = DevListHead('u');
  // The link is read after f returns, so f must not free or unlink the device it is given.
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) f(d);
}

const char* DevName(const DigDevice* d) { return d->name ? d->name : ""; }

const char* TypeWord(int kind) {
  const ModelTypeDesc* t = ModelTypeOf('U', kind);
  return t ? t->word : "Unknown";
}

// Devices that use a UIO model as their timing model.
void DigchkUioDevices(const ModelRec* model) {
  ForEachDigDevice([model](DigDevice* d) {
    // A primitive row with a timing model type of 0 or less needs no timing model, so its
    // reference is not looked at.
    if (DigPrimRow(d->type).timingModelType > 0 && RefModel(d->timingModelRef) == model) {
      ReportHelp();
      SimError(0, "Device %s uses the UIO type model %s as a timing model", DevName(d), ModelName(model));
    }
  });
}

// Devices that name a timing model: the type their primitive needs, and no
// timing model in the place of the I/O model.
void DigchkTimingDevices(const ModelRec* model) {
  ForEachDigDevice([model](DigDevice* d) {
    const int needed = DigPrimRow(d->type).timingModelType;
    // The needed type is compared with the model's polarity, which holds the kind number for
    // digital models.
    if (needed > 0 && RefModel(d->timingModelRef) == model && needed != model->polarity) {
      ReportHelp();
      SimError(0, "Device %s must have a model of type %s\n", DevName(d), TypeWord(needed));
      ToOutFile("but model %s is type %s.\n", ModelName(model), model->type ? model->type->word : "Unknown");
    }
    if (RefModel(d->ioModelRef) == model) {
      ReportHelp();
      SimError(0, "Device %s uses timing model %s as an IO model", DevName(d), ModelName(model));
    }
  });
}

// --- timing models ------------------------------------------------------------------
// A delay triple of a timing model other than a propagation delay, with
// something missing.
void FillOtherTriple(ModelCell* t) {
  float& mn = t[0].value;
  float& ty = t[1].value;
  float& mx = t[2].value;
  // With timing checks off, the whole incomplete triple becomes zero, including a value that was
  // given.
  if (gOptions.nodigtimchk) {
    mn = ty = mx = 0.0f;
    return;
  }
  // The order matters, as later lines use what earlier ones filled in. With only a typical value
  // of 10 the result is 0, 10, 10; with only a minimum of 4 it is 4, 4, 4; with only a maximum of
  // 10 it is 0, 5, 10.
  if (!Given(mn)) mn = 0.0f;
  if (!Given(mx)) mx = Given(ty) ? ty : mn;
  if (!Given(ty)) ty = static_cast<float>((static_cast<double>(mn) + mx) / 2);
}

void CheckTimingModel(ModelRec* model) {
  const ModelTypeDesc* type = model->type;
  const TimingTypeDesc* timing = type ? TimingTypeOf(type->polarity) : nullptr;
  if (!type || type->letter != 'U' || !type->params || !timing) {
    ReportHelp();
    SimError(SE_INTERNAL, "Digchk: Unable to find associate");
    return;
  }
  ModelCell* first = nullptr;
  const int triples = DigModelTriples(model, &first);
  // The shortest UDAC switching time allowed. A final time of 1e-3 and a RELTOL of 0.001 give 1e-3
  // / 1e10 = 1e-13.
  const double udacLimit = gAnalyses.tran.finalTime / (1e13 * gOptions.reltol);
  for (int i = 0; i < triples; ++i) {
    ModelCell* t = first + 3 * i;
    bool missing = false;
    for (int k = 0; k < 3; ++k) {
      float& v = t[k].value;
      // The test for a missing value comes before the sign test, so the marker for not given is
      // not judged as a number.
      if (!Given(v)) {
        missing = true;
      } else if (v < 0.0f) {
        const char* name = GetParamName(&t[k], model, type);
        ReportHelp();
        SimError(SE_WARNING,
                 "Model %s parameter %s value %s must be at least 0.0.\n           Changing value to 0.0.",
                 ModelName(model), name ? name : "", Num(v));
        v = 0.0f;
      }
    }
    if (missing) {
      const char* name = GetParamName(&t[0], model, type);
      // The second letter picks the rule: names starting with TP, such as TPLHMN, are propagation
      // delays and use the scale options, while TSU, TWH or DLY names do not. The first cell's
      // name stands for the triple, and without a name the plain rule applies.
      if (name && name[0] && name[1] && (name[1] == 'P' || name[1] == 'p'))
        DigDelayFill(t);
      else
        FillOtherTriple(t);
    }
    // A second pass, because the limits must also hold for values that were just filled in or
    // scaled.
    for (int k = 0; k < 3; ++k) {
      const double v = t[k].value;
      if (type->polarity == kKindUdac && v < udacLimit) {
        const char* name = GetParamName(&t[k], model, type);
        ReportHelp();
        SimError(0, "Model %s parameter %s value %s must be greater than\n", ModelName(model), name ? name : "",
                 Num(v));
        ToOutFile("<final transient time>/(1e13 * RELTOL), which is now %s\n", Num(udacLimit));
      }
      // Delays are limited in digital cycles, not in seconds: with DIGFREQ at 1e10 the longest one
      // accepted is 1e5 seconds.
      if (v * gOptions.digfreq > 1e15) {
        const char* name = GetParamName(&t[k], model, type);
        ReportHelp();
        SimError(0, "Model %s parameter %s value %s is too large.\n         It must be less than %s digital cycles.",
                 ModelName(model), name ? name : "", Num(v), Num(1e15));
      }
    }
  }
  DigchkTimingDevices(model);
}

void CheckUioModel(ModelRec* model) {
  DigchkUioDevices(model);
  // A model with too few cells gets no record, so UioDriveCodes returns null for it.
  if (model->cellCount < kUioCells) return;
  const int h = DigStrengthLevel(model->cells[kUioDRVH].value);
  const int l = DigStrengthLevel(model->cells[kUioDRVL].value);
  UioRecord r{model, {}};
  // Multiplying by 8 and 512 puts the strengths into bits 3-8 and 9-14. With both levels at 63 the
  // codes are 505 for 1, 32256 for 0, 32762 for X, 32763 for rise and 32764 for fall. A side with
  // level 0 drives nothing, so its state becomes X at zero strength, which is code 2.
  r.drive[kUioDrive1] = h > 0 ? 8 * h + 1 : 2;
  r.drive[kUioDrive0] = l > 0 ? 512 * l : 2;
  const int both = 8 * (h + 64 * l);
  r.drive[kUioDriveX] = both + 2;
  r.drive[kUioDriveRise] = h == 0 && l == 0 ? 2 : both + 3;
  r.drive[kUioDriveFall] = h == 0 && l == 0 ? 2 : both + 4;
  bool stored = false;
  // A model checked again replaces its record, so there is one record per model.
  for (UioRecord& u : gDigchk.uio)
    if (u.model == model) {
      u = r;
      stored = true;
    }
  if (!stored) gDigchk.uio.push_back(r);
  float& tpwrt = model->cells[kUioTPWRT].value;
  // The default is 1e15 digital cycles in seconds, the same bound that CheckTimingModel sets for
  // delays.
  if (!Given(tpwrt)) tpwrt = static_cast<float>(1e15 / gOptions.digfreq);
}

}  // namespace

void DigModelTypesSetup() {
  BuildTables();
  std::deque<TableStore>& stores = Tables().stores;
  std::size_t i = 0;
  // The stores carry no kind of their own, so i must step in the order BuildTables created them:
  // timing types, UIO, DINPUT, DOUTPUT.
  for (const TimingTypeDesc& t : kTimingTypes) Hand('U', t.kind, stores[i++]);
  Hand('U', kKindUio, stores[i++]);
  Hand('N', 0, stores[i++]);
  Hand('O', 0, stores[i++]);
}

void Digchk(ModelRec* model) {
  if (!model) return;
  if (model->polarity == kKindUio)
    CheckUioModel(model);
  else
    CheckTimingModel(model);
}

void DigDelayFill(ModelCell* triple) {
  double v[3];
  bool given[3];
  for (int k = 0; k < 3; ++k) {
    // The cell itself is changed, so that the one test Given covers both ways of leaving a value
    // out.
    if (triple[k].value == -1.0f) triple[k].value = kNG;
    given[k] = Given(triple[k].value);
    v[k] = triple[k].value;
  }
  // With DIGMNTYSCALE 0.4, DIGTYMXSCALE 1.6 and DIGWCSCALE 1, a lone minimum of 4, typical of 10
  // or maximum of 16 ends as 4, 10, 16. A DIGWCSCALE of 1.5 then widens this to 1, 10, 19.
  const double mnty = gOptions.digmntyscale, tymx = gOptions.digtymxscale;
  double& mn = v[0];
  double& ty = v[1];
  double& mx = v[2];
  if (!given[1]) {
    if (given[0] && given[2]) {
      ty = (mn + mx) / 2;
    } else if (given[0]) {
      // A scale of 0 would divide by zero: the one value stands for all.
      ty = mnty != 0 ? mn / mnty : mn;
    } else if (given[2]) {
      ty = tymx != 0 ? mx / tymx : mx;
    } else {
      mn = ty = mx = 0;
      given[0] = given[2] = true;
    }
  }
  // The typical value is settled by now, and both missing ends are derived from it; one that was
  // given is kept as it is.
  if (!given[0]) mn = ty * mnty;
  if (!given[2]) mx = ty * tymx;
  mn = ty - (ty - mn) * gOptions.digwcscale;
  mx = ty + (mx - ty) * gOptions.digwcscale;
  for (int k = 0; k < 3; ++k) triple[k].value = static_cast<float>(v[k]);
}

const char* GetParamName(const ModelCell* cell, const ModelRec* model, const ModelTypeDesc* type) {
  // The cell must lie inside this model's own cell array, because its index is taken from the
  // distance to the first cell.
  if (cell && model && type && type->params && cell >= model->cells && cell < model->cells + model->cellCount) {
    const int index = static_cast<int>(cell - model->cells);
    for (int i = 0; i < type->paramCount; ++i)
      if (type->params[i].cell == index) {
        const char* n = type->params[i].name;
        return n[0] == '*' ? n + 1 : n;
      }
  }
  ReportHelp();
  SimError(SE_INTERNAL, "GetParamName: Unable to get parameter name for %s", ModelName(model));
  return nullptr;
}

const std::int32_t* UioDriveCodes(const ModelRec* model) {
  // The pointer leads into the record vector, so checking a further UIO model may move the codes
  // and make it stale; fetch it again after that.
  for (const UioRecord& u : gDigchk.uio)
    if (u.model == model) return u.drive;
  return nullptr;
}

int DigModelTriples(ModelRec* model, ModelCell** first) {
  if (first) *first = nullptr;
  if (!model || !model->type || model->type->letter != 'U') return 0;
  const TimingTypeDesc* t = TimingTypeOf(model->type->polarity);
  const int n = t ? t->count : 0;
  // Demands room for all triples before giving out a pointer: a UGATE model needs 1 + 3 * 2 = 7
  // cells.
  if (n == 0 || model->cellCount < kTimingFirstTriple + 3 * n) return 0;
  if (first) *first = model->cells + kTimingFirstTriple;
  return n;
}

const char* UioText(const ModelRec* model, int cell) {
  const char* text = model && cell < model->cellCount ? model->cells[cell].text : nullptr;
  if (text) return text;
  if (cell >= kUioAtoD1 && cell < kUioAtoD1 + 4) return "AtoDdefault";
  if (cell >= kUioDtoA1 && cell < kUioDtoA1 + 4) return "DtoAdefault";
  if (cell == kUioDIGPOWER) return "DIGIFPWR";
  return "";
}

int DigStrengthLevel(double r) {
  const double f = gOptions.digdrvf, z = gOptions.digdrvz;
  // These two tests bound the result to 0..63 and let the formula run only when DIGDRVZ is above
  // DIGDRVF. In between, the level falls with the logarithm of the resistance: with limits 2 and
  // 20000, 50 ohms gives 63 * 0.6505 = 40.98, rounded to 41.
  if (r <= f) return 63;
  if (r >= z) return 0;
  return static_cast<int>(std::floor(63.0 * std::log(z / r) / std::log(z / f) + 0.5));
}

void DigchkReset() { gDigchk.uio.clear(); }
