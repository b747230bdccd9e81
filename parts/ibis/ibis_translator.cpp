/*
 * Writes the text of the subcircuit model file by appending to a string, alternating fixed
 * templates from the string table with values from the component and model records. A model is
 * written three times, once for each entry of the case table, which picks the column each set of
 * values is taken from. Numbers keep their scale letter where the simulator understands it and are
 * converted only where they must be compared or calculated with. The order of the appends is the
 * order of the file, so moving one changes the circuit text.
 */
#include "parts/ibis/ibis_translator.h"

#include <cstdio>
#include <initializer_list>

#include "common/appenv.h"
#include "parts/ibis/ibis_texts.h"

// Adds one entry for each id, even if its text is empty, because text() finds an entry by its
// distance from the first id: 12185 is entry 0 and 12229 entry 44. An id outside this range must
// not be asked for.
ibisTemplates::ibisTemplates() {
  for (unsigned id = kIbisTemplateFirst; id <= kIbisTemplateLast; ++id) {
    char buf[1024] = "";
    AppLoadText(id, buf, sizeof buf);
    m_texts.emplace_back(buf);
  }
}

const std::string& ibisTemplates::text(unsigned id) const { return m_texts[id - kIbisTemplateFirst]; }

namespace {

std::string Printed(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// The header line of one field: the name padded to 14 characters.
void Field(std::string& out, const char* name, const std::string& value) {
  char buf[32];
  // The precision also cuts a longer name to 14 characters, so values start at the same column.
  // The value is appended separately and can have any length.
  std::snprintf(buf, sizeof buf, "* %-14.14s", name);
  out += buf;
  out += value;
  out += '\n';
}

void FieldStart(std::string& out, const char* name) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "* %-14.14s", name);
  out += buf;
}

const char* TypeWord(char type) {
  switch (type) {
    case 'i': return "Input";
    case 'o': return "Output";
    case 'I': return "I/O";
    case '3': return "3-state";
    case 'D': return "Open_drain";
    default: return "";
  }
}

// The three cases: which column each set of values takes.
enum column { kTyp, kMin, kMax };
// One set of columns for each case. "_T" is typical throughout; "_B" joins the minimum package
// values with the maximum currents, and "_W" the maximum package values with the minimum currents.
struct caseChoice {
  unsigned inputHeader, outputHeader;
  const char* suffix;
  column package, rampTime, current;
};
constexpr caseChoice kCases[] = {
    {12188, 12191, "_B", kMin, kMax, kMax},
    {12189, 12192, "_T", kTyp, kTyp, kTyp},
    {12190, 12193, "_W", kMax, kMax, kMin},
};

const ibisNumber& Pick(const ibisTriple& t, column c) { return c == kTyp ? t.typ : c == kMin ? t.min : t.max; }
const ibisNumber& Pick(const ibisVIRow& r, column c) { return c == kTyp ? r.typ : c == kMin ? r.min : r.max; }

// The ramp's time of the column, in nanoseconds; "NA" takes the typical.
double RampTime(const ibisRamp& ramp, column c) {
  const ibisRampEntry& e = c == kTyp ? ramp.typ : c == kMin ? ramp.min : ramp.max;
  // If the typical time is "NA" as well, the result is 0. The voltage step dv plays no part.
  return ibisNanoseconds(e.dt.isNa() ? ramp.typ.dt : e.dt);
}

// The rows of a table for one case's column: voltages in volts, sorted
// ascending; rows without a value in the column left out, and the typical
// column when the case's has none at all.
void Rows(std::string& out, const ibisVITable& table, column c) {
  std::vector<ibisVIRow> rows = table.rows;
  for (ibisVIRow& r : rows) {
    // Voltages must share one unit before they are compared: 500m against 2 would sort as 500
    // against 2. The scale is then blanked so that the factor is not applied a second time in
    // print.
    r.v.value = static_cast<float>(r.v.value * ibisScaleFactor(r.v.scale));
    r.v.scale = ' ';
  }
  // A bubble sort that stops after a pass without exchange keeps rows of
  // equal voltage in file order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    // Rows 2, 1, 0 become 1, 0, 2 after the first pass and 0, 1, 2 after the second; the third
    // exchanges nothing and ends the loop. Starting at 1 makes an empty table harmless.
    for (size_t k = 1; k < rows.size(); ++k)
      if (rows[k].v.value < rows[k - 1].v.value) {
        std::swap(rows[k], rows[k - 1]);
        swapped = true;
      }
  }
  auto has = [&](column col) {
    for (const ibisVIRow& r : rows)
      if (!Pick(r, col).isNa()) return true;
    return false;
  };
  // The fallback is for the whole column, not row by row: one value in the case's column is enough
  // to keep it, and its "NA" rows are then left out instead of being filled with typical currents.
  if (!has(c)) c = kTyp;
  for (const ibisVIRow& r : rows) {
    const ibisNumber& i = Pick(r, c);
    if (i.isNa()) continue;
    // The voltage has a blank scale, which is printed too: 500m with a current of 10m gives "+ 0.5
    // , 10m".
    out += "+ " + ibisNumberText(r.v) + ", " + ibisNumberText(i) + "\n";
  }
}

// A table's section: its leading templates, the rows, its closing one;
// nothing for a table without rows.
void Section(std::string& out, const ibisTemplates& texts, const ibisVITable& table, column c,
             std::initializer_list<unsigned> before, unsigned after) {
  // Leaving before the templates matters: otherwise their opening and closing text would enclose a
  // table with no points.
  if (table.rows.empty()) return;
  for (unsigned id : before) out += texts.text(id);
  Rows(out, table, c);
  out += texts.text(after);
}

// Polarity and enable get a line only when set, while an unset type still prints its label with
// nothing after it.
void ModelHeader(std::string& out, const ibisTemplates& texts, const ibisModel& model) {
  out += texts.text(12187);
  Field(out, "MODEL", model.name);
  Field(out, "Model_type", TypeWord(model.type));
  if (model.polarity) {
    FieldStart(out, "Polarity");
    out += model.polarity == 1 ? "Non-Inverting\n" : "Inverting\n";
  }
  if (model.enable) {
    FieldStart(out, "Enable");
    out += model.enable == 1 ? "Active-High\n" : "Active-Low\n";
  }
}

// Each value directly follows its own template. Resistance, inductance and capacitance of the
// package belong to the component, but the last value, cComp, belongs to the model; all four use
// the same column.
void Package(std::string& out, const ibisTemplates& texts, unsigned first, const ibisComponent& component,
             const ibisModel& model, column c) {
  out += texts.text(first) + ibisNumberText(Pick(component.rPkg, c));
  out += texts.text(12196) + ibisNumberText(Pick(component.lPkg, c));
  out += texts.text(12197) + ibisNumberText(Pick(component.cPkg, c));
  out += texts.text(12198) + ibisNumberText(Pick(model.cComp, c));
}

}  // namespace

double ibisScaleFactor(char scale) {
  // Case matters here: 'M' is a million, 'm' a thousandth.
  switch (scale) {
    case 'M': return 1e6;
    case 'k': return 1e3;
    case 'm': return 1e-3;
    case 'u': return 1e-6;
    case 'n': return 1e-9;
    case 'p': return 1e-12;
    default: return 1;
  }
}

std::string ibisNumberText(const ibisNumber& number) {
  if (number.isNa()) return "";
  // SPICE reads M in either case as milli, so mega has to be spelled out: 2.5M becomes "2.5meg".
  if (number.scale == 'M') return Printed("%gmeg", number.value);
  return Printed("%g", number.value) + number.scale;
}

double ibisNanoseconds(const ibisNumber& time) {
  // "NA" gives 0 here, so a caller that wants a substitute must choose it first, as RampTime does.
  // Otherwise 500p gives 0.5.
  if (time.isNa()) return 0;
  return time.value * ibisScaleFactor(time.scale) * 1e9;
}

void ibisWriteComponentHeader(std::string& out, const ibisTemplates& texts, const ibisHeader& header,
                              const ibisComponent& component) {
  out += texts.text(12185);
  Field(out, "IBIS VER", header.version);
  Field(out, "FILE NAME", header.fileName);
  Field(out, "FILE REV", header.fileRev);
  Field(out, "DATE", header.date);
  Field(out, "SOURCE", header.source);
  Field(out, "NOTES", header.notes);
  Field(out, "COMPONENT", component.name);
  Field(out, "MANUFACTURER", component.manufacturer);
}

// Appends three complete subcircuits, named with the model's name and the case's suffix. Type 'i'
// gets the package and the two clamps only; every other type, an unset one included, takes the
// longer output form with ramps and drive tables.
void ibisWriteModel(std::string& out, const ibisTemplates& texts, const ibisComponent& component,
                    const ibisModel& model) {
  const bool input = model.type == 'i';
  for (const caseChoice& k : kCases) {
    ModelHeader(out, texts, model);
    out += texts.text(input ? k.inputHeader : k.outputHeader);
    out += " " + model.name + k.suffix;
    if (input) {
      Package(out, texts, 12194, component, model, k.package);
      out += texts.text(12199);
      Section(out, texts, model.gndClamp, k.current, {12214}, 12213);
      Section(out, texts, model.powerClamp, k.current, {12219}, 12218);
      out += texts.text(12221);
      continue;
    }
    Package(out, texts, 12195, component, model, k.package);
    // The ramp's 20 to 80 percent time stretched to the full swing.
    out += texts.text(12200) + Printed("%gn", RampTime(model.rise, k.rampTime) * 1.6666666666666667);
    // A time of 1.2n is 1.2 after RampTime and is written as "2n".
    out += texts.text(12201) + Printed("%gn", RampTime(model.fall, k.rampTime) * 1.6666666666666667);
    out += texts.text(12202) + texts.text(12203) + texts.text(12204) + texts.text(12205);
    // Only the value 1 takes the rising table; 2 and unset share the falling one.
    out += model.enable == 1 ? "+ Vinl, 0,\n+ Vinh, 1) }\n" : "+ Vinl, 1,\n+ Vinh, 0) }\n";
    // LIMIT keeps each drive between 0 and the voltage of node 530. With V(800,0) at 0.2 and node
    // 530 at 1, Edn is 0.2 in the first form and 0.8 in the second, which also serves an unset
    // polarity.
    out += model.polarity == 1
               ? "*\nEdn 820 0 VALUE = {LIMIT(V(800,0), 0, V(530,0))}\nEup 830 0 VALUE = {LIMIT(V(810,0), 0, "
                 "V(530,0))}\n"
               : "*\nEdn 820 0 VALUE = {LIMIT(1-V(800,0), 0, V(530,0))}\nEup 830 0 VALUE = {LIMIT(1-V(810,0), 0, "
                 "V(530,0))}\n";
    out += texts.text(12206) + texts.text(12207) + texts.text(12208) + texts.text(12209);
    Section(out, texts, model.pulldown, k.current, {12210, 12227, 12228}, 12211);
    // The clamps open with other templates than in the input form but share its closing ones, so a
    // change to 12213 or 12218 affects both forms.
    Section(out, texts, model.gndClamp, k.current, {12212}, 12213);
    Section(out, texts, model.pullup, k.current, {12215, 12229}, 12216);
    Section(out, texts, model.powerClamp, k.current, {12217}, 12218);
    out += texts.text(12220);
  }
}
