/*
 * Edits the editor's settings through two sets of values: m_values, which the controls and
 * replayed lines change, and m_opening, the baseline. load fills both and must run first. On
 * screen, OK goes from OnButton through validate to apply, and Run applies a Cancel afterwards; in
 * a replay, TakeReplayLine changes the values and Record applies the answer. apply compares the
 * two sets and stores the differences. Reset changes the settings at once instead, so reset first
 * copies the whole registry into m_saved for a Cancel to put back.
 */
#include "tivak/dialogs/options_dialog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "common/dlgbase.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_redraw.h"
#include "simulator/util/engineering_text.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/stim_document.h"
#include "zovad/commands/command_language.h"
#include "zovad/data/value_parse.h"
#include "zovad/dialogs/cmd_dialog.h"
#include "zovad/settings/display_switches.h"

namespace {

constexpr int kResetButton = 501;
constexpr int kRepeatsCheck = 203;
constexpr int kFitXCheck = 204;
constexpr int kFitYCheck = 205;
constexpr int kWidthField = 301;
constexpr int kIterationsField = 302;
constexpr int kXEndField = 304;
constexpr int kYMinField = 305;
constexpr int kYMaxField = 306;
constexpr int kRadixCombo = 801;

constexpr unsigned kTextBusWidth = 8006;
constexpr unsigned kTextLoopIterations = 8061;
constexpr unsigned kTextTimeRange = 8205;
constexpr unsigned kTextXRange = 8228;
constexpr unsigned kTextYRange = 8231;

// The codes up to kWordReset can open a replayed line, and TakeReplayLine walks them as a range;
// those after it are the words such a line takes. A new opening keyword needs a code inside that
// range.
enum Keyword {
  kWordRepeatBars = 3,
  kWordAutoFitX = 4,
  kWordAutoFitY = 5,
  kWordTraceSymbols = 7,
  kWordBusRadix = 8,
  kWordBusWidth = 9,
  kWordLoopIterations = 10,
  kWordXRange = 11,
  kWordYRange = 12,
  kWordReset = 13,
  kWordOn = 14,
  kWordOff = 15,
  kWordAlways = 16,
  kWordNever = 17,
  kWordAuto = 18,
  kWordBinary = 19,
  kWordDecimal = 20,
  kWordHex = 21,
  kWordOctal = 22,
};

struct KeywordEntry {
  int code;
  const char* word;
};
constexpr KeywordEntry kKeywords[] = {
    {kWordRepeatBars, "Repeat Bars"}, {kWordAutoFitX, "AutoFit X"},       {kWordAutoFitY, "AutoFit Y"},
    {kWordTraceSymbols, "Trace Symbols"}, {kWordBusRadix, "Bus Radix"},   {kWordBusWidth, "Bus Width"},
    {kWordLoopIterations, "Loop Iterations"}, {kWordXRange, "X Range"},   {kWordYRange, "Y Range"},
    {kWordReset, "Reset"},            {kWordOn, "On"},                    {kWordOff, "Off"},
    {kWordAlways, "Always"},          {kWordNever, "Never"},              {kWordAuto, "Auto"},
    {kWordBinary, "Binary"},          {kWordDecimal, "Decimal"},          {kWordHex, "Hex"},
    {kWordOctal, "Octal"},
};

const char* OnOff(int value) { return optionsKeyword(value ? kWordOn : kWordOff); }

// Trace-symbol modes (0 never, 1 auto, 2 always) and the choices of the
// tracesymbols key.
int ChoiceOfMode(int mode) { return mode == 0 ? kChoiceNever : mode == 2 ? kChoiceAlways : kChoiceAuto; }
// A choice other than never and always reads as auto, so an unknown number in the setting still
// gives a mode the radio buttons can show.
int ModeOfChoice(int choice) { return choice == kChoiceNever ? 0 : choice == kChoiceAlways ? 2 : 1; }
int ModeWord(int mode) { return mode == 0 ? kWordNever : mode == 2 ? kWordAlways : kWordAuto; }

// The width classes the radix list differs by: one bit, 2 to 32, more.
int WidthClass(int width) { return width <= 1 ? 0 : width <= 32 ? 1 : 2; }

// The key is marked as changed only when its value really moves, so storing an equal number leaves
// the mark alone.
void StoreReal(CRealSetting& key, double value) {
  if (key.m_value == value) return;
  key.m_value = value;
  key.m_changed = 1;
}

// The words of a line after its keyword, split at blanks.
std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  const char* p = text;
  while (*p) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
    // Blanks at the end of the text bring one more pass that finds no word: after "On " the start
    // already stands on the terminator, and no empty word is added.
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

// A result of 0 from the parser means the word is no number. The unit it reads is dropped, as the
// callers need the value alone.
bool Number(const std::string& word, double* value) {
  char unit = ' ';
  return ParseValueWithSuffix(word.c_str(), value, &unit) != 0;
}

// A word without digits or beyond the range of int fails and leaves *value untouched, so callers
// can pass a working value directly. The explicit limits matter where long is wider than int:
// there 3000000000 gets through strtol without ERANGE.
bool WholeNumber(const std::string& word, int* value) {
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str() || errno == ERANGE || n < -2147483647L || n > 2147483647L) return false;
  *value = static_cast<int>(n);
  return true;
}

// Compares without regard to case. The -1 for an unknown word lets the caller pass over the line
// instead of going out of step.
int RadixOfWord(const std::string& word) {
  for (int code : {kWordBinary, kWordDecimal, kWordHex, kWordOctal})
    if (strcasecmp(word.c_str(), optionsKeyword(code)) == 0)
      return code == kWordBinary ? kRadixBin : code == kWordDecimal ? kRadixDec : code == kWordHex ? kRadixHex : kRadixOct;
  return -1;
}

}  // namespace

// Answers null for a code without a table entry, such as 6, so a caller that walks a range of
// codes has to test for it.
const char* optionsKeyword(int code) {
  for (const KeywordEntry& k : kKeywords)
    if (k.code == code) return k.word;
  return nullptr;
}

optionsDialog::optionsDialog() {
  // Set before the template is chosen, because digitalOnly and analogOnly read m_allow. It is not
  // read again later, so the template and the tests on the family agree for the life of the
  // dialog.
  m_allow = stimOptionAllowAD();
  SetTemplate(digitalOnly() ? "DLGOPTIONSDIG" : analogOnly() ? "DLGOPTIONSANA" : "DLGOPTIONS");
  SetTemplateModule("kstv_tivak_dialogs");
  load();
}

void optionsDialog::load() {
  // Starts with the defaults of tvOptionValues, which stay in force when there are no editor
  // options.
  tvOptionValues v;
  if (const stimOptions* o = stimEditorOptions()) {
    v.repeats = o->showRepeats.m_value ? 1 : 0;
    v.fitX = o->autoFitX.m_value ? 1 : 0;
    v.fitY = o->autoFitY.m_value ? 1 : 0;
    v.symbols = ModeOfChoice(o->traceSymbols.m_value);
    v.radix = o->busRadixDefault.m_value;
    v.width = o->defaultBusWidth.m_value;
    v.iterations = o->iterationsForInfiniteLoops.m_value;
    v.xEnd = o->defaultXMax.m_value;
    v.yMin = o->defaultYMin.m_value;
    v.yMax = o->defaultYMax.m_value;
  }
  // The mode of the current plot window takes precedence over the stored setting, so the dialog
  // shows what the user sees. The digital form has no trace symbol buttons and keeps the setting.
  if (!digitalOnly())
    if (const PlotWindowData* w = CurrentPlotData()) v.symbols = w->traceSymbols;
  m_values = v;
  m_opening = v;
  m_resetDone = false;
}

void optionsDialog::fillRadix() {
  m_values.radix = fillRadixCombo(m_values.width, m_opening.radix, m_values.radix, kRadixCombo);
}

void optionsDialog::show() {
  // Sets both states outright, because show also runs after a Reset, when a box may still hold its
  // old check.
  auto check = [this](int id, int on) { on ? CheckItem(id) : UncheckItem(id); };
  check(kRepeatsCheck, m_values.repeats);
  check(kFitXCheck, m_values.fitX);
  if (!digitalOnly()) {
    check(kFitYCheck, m_values.fitY);
    for (int id : {101, 102, 103}) UncheckItem(id);
    // All three buttons are cleared first, so just one ends up checked. The ids do not follow the
    // modes: mode 0 is 102, mode 1 is 101 and mode 2 is 103, the same pairs OnButton uses.
    CheckItem(m_values.symbols == 0 ? 102 : m_values.symbols == 2 ? 103 : 101);
  }
  char text[64];
  if (!analogOnly()) {
    fillRadix();
    std::snprintf(text, sizeof text, "%d", m_values.width);
    SetItemText(kWidthField, text);
  }
  std::snprintf(text, sizeof text, "%d", m_values.iterations);
  SetItemText(kIterationsField, text);
  SetItemText(kXEndField, EngToText(m_values.xEnd, 's', 13));
  if (!digitalOnly()) {
    SetItemText(kYMinField, EngToText(m_values.yMin, 0, 13));
    SetItemText(kYMaxField, EngToText(m_values.yMax, 0, 13));
  }
}

int optionsDialog::OnInitDialog() {
  // Loads again although the constructor did, so the baseline is that of the opening and not of
  // the construction. It also clears m_resetDone, without which a Cancel could put back values
  // saved in an earlier showing.
  load();
  show();
  return 1;
}

void optionsDialog::reset() {
  CSettingRegistry& registry = CSettingRegistry::Get();
  // The copy is made at the first Reset only. A second one would save the defaults the first had
  // just set, and Cancel could no longer return to the state at open.
  if (!m_resetDone) {
    // What Cancel puts back: every setting as it was, not only the dialog's
    // own (Reset returns them all to their defaults).
    m_saved.assign(registry.Count(), SavedSetting());
    for (int i = 0; i < registry.Count(); ++i) {
      CSettingKey* key = registry.At(i);
      SavedSetting& saved = m_saved[i];
      saved.mark = key->m_changed;
      if (auto* k = dynamic_cast<CBoolSetting*>(key)) saved.number = k->m_value;
      else if (auto* k = dynamic_cast<CIntSetting*>(key)) saved.number = k->m_value;
      else if (auto* k = dynamic_cast<CEnumSetting*>(key)) saved.number = k->m_value;
      else if (auto* k = dynamic_cast<CRealSetting*>(key)) saved.real = k->m_value;
      else if (auto* k = dynamic_cast<CStringSetting*>(key)) saved.text = k->m_value;
      else {
        // A key of another type is kept as its formatted text, which apply hands back to
        // ParseValue.
        char text[600] = "";
        key->FormatValue(text, sizeof text);
        saved.text = text;
      }
    }
  }
  stimOptions* o = stimEditorOptions();
  if (o) o->SetDefaults();
  // Makes the values after the reset both working values and baseline, so a later OK stores only
  // what the user changes from here on.
  load();
  // Has to follow load, which sets the mark to false.
  m_resetDone = true;
  // Without a window there are no controls to refresh.
  if (m_hWnd) show();
  CommandLogPrintf("%s\n", optionsKeyword(kWordReset));
}

int optionsDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == kWidthField) {
    if (code != EN_CHANGE) return 1;
    char text[64] = "";
    GetItemText(kWidthField, text, sizeof text);
    int width = 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // The whole text must be a number from 1 to 255; 0 stands for anything else. With a width of
    // 8, typing "300" or emptying the field puts "8" back.
    if (end != text && *end == '\0' && n >= 1 && n <= 255) width = static_cast<int>(n);
    if (width == 0) {
      std::snprintf(text, sizeof text, "%d", m_values.width);
      SetItemText(kWidthField, text);
      return 1;
    }
    // The radix list is rebuilt only when the width class changes: 8 to 16 keeps it, while 8 to 1
    // or 8 to 40 refills it. The new width is stored before that, because fillRadix reads it from
    // m_values.
    const bool classMoved = WidthClass(width) != WidthClass(m_values.width);
    m_values.width = width;
    if (classMoved) fillRadix();
    return 1;
  }
  if (id == kRadixCombo) {
    if (code == CBN_SELCHANGE) m_values.radix = radixFromCombo(kRadixCombo);
    return 1;
  }
  return RadixDialog::OnControl(id, code, lParam);
}

int optionsDialog::OnButton(int id) {
  switch (id) {
    case 101: m_values.symbols = 1; return 1;
    case 102: m_values.symbols = 0; return 1;
    case 103: m_values.symbols = 2; return 1;
    case kRepeatsCheck: m_values.repeats = IsItemChecked(id) ? 1 : 0; return 1;
    case kFitXCheck: m_values.fitX = IsItemChecked(id) ? 1 : 0; return 1;
    case kFitYCheck: m_values.fitY = IsItemChecked(id) ? 1 : 0; return 1;
    case kResetButton: reset(); return 1;
    case IDOK:
      // The fields are read into m_values by validate, so it must pass before apply compares them
      // with the baseline.
      if (!validate()) return 0;
      return apply(IDOK) ? 1 : 0;
    default: return 1;
  }
}

bool optionsDialog::validate() {
  // Holds the id of the field to focus, 0 while no check has failed. The whole numbers are read
  // into local copies, so a refused width or iteration count leaves its working value as it was.
  int firstError = 0;
  if (!analogOnly()) {
    long width = m_values.width;
    if (readLong(*this, &width, kTextBusWidth, 1, 255, kWidthField)) {
      firstError = kWidthField;
    } else {
      m_values.width = static_cast<int>(width);
      // The width may have just changed, so the radix is settled again for the final one.
      m_values.radix = fillRadixCombo(m_values.width, m_values.radix, kRadixHex, 0);
    }
  }
  long iterations = m_values.iterations;
  if (firstError == 0) {
    if (readLong(*this, &iterations, kTextLoopIterations, 1, 100, kIterationsField)) firstError = kIterationsField;
    else m_values.iterations = static_cast<int>(iterations);
  }
  readDouble(*this, &firstError, kXEndField, &m_values.xEnd, nullptr, digitalOnly() ? kTextTimeRange : kTextXRange,
             0, 1e30);
  if (!digitalOnly()) {
    readDouble(*this, &firstError, kYMinField, &m_values.yMin, nullptr, kTextYRange, -1e30, 1e30);
    readDouble(*this, &firstError, kYMaxField, &m_values.yMax, nullptr, kTextYRange, -1e30, 1e30);
  }
  if (firstError != 0) {
    FocusItem(firstError);
    return false;
  }
  return true;
}

bool optionsDialog::apply(int answer) {
  CSettingRegistry& registry = CSettingRegistry::Get();
  stimOptions* o = stimEditorOptions();
  if (answer != IDOK) {
    // Without a Reset the settings have not been touched, so a Cancel records its word and nothing
    // else.
    if (m_resetDone) {
      // Values go back by position, so the registry must keep its order between Reset and Cancel.
      // The second bound keeps the index inside m_saved if keys were added meanwhile.
      for (int i = 0; i < registry.Count() && i < static_cast<int>(m_saved.size()); ++i) {
        CSettingKey* key = registry.At(i);
        const SavedSetting& saved = m_saved[i];
        if (auto* k = dynamic_cast<CBoolSetting*>(key)) k->m_value = saved.number;
        else if (auto* k = dynamic_cast<CIntSetting*>(key)) k->m_value = saved.number;
        else if (auto* k = dynamic_cast<CEnumSetting*>(key)) k->m_value = saved.number;
        else if (auto* k = dynamic_cast<CRealSetting*>(key)) k->m_value = saved.real;
        else if (auto* k = dynamic_cast<CStringSetting*>(key)) std::snprintf(k->m_value, sizeof k->m_value, "%s", saved.text.c_str());
        else key->ParseValue(saved.text.c_str());
        // Restored after the value, so the saved mark wins over whatever ParseValue does to it.
        key->m_changed = saved.mark;
      }
      registry.Save(nullptr);
      if (CurrentPlotData()) PlotInvalidateFirstWindow();
    }
    CommandLogPrintf("%s\n", CmdButtonWord(IDCANCEL));
    return true;
  }
  // Replayed values come here unchecked: the same limits as the fields.
  int firstError = 0;
  long width = m_values.width, iterations = m_values.iterations;
  // The checks all come before the first store, so a refused value leaves every setting as it was.
  // A replayed "Bus Width 300" is accepted as a line and stopped here.
  if (!analogOnly() && readLong(*this, &width, kTextBusWidth, 1, 255, 0)) return false;
  if (readLong(*this, &iterations, kTextLoopIterations, 1, 100, 0)) return false;
  // The x range begins at 0, so only its end is a working value; the y range below is checked as a
  // pair.
  double start = 0;
  const unsigned xName = digitalOnly() ? kTextTimeRange : kTextXRange;
  if (checkSpread(&firstError, 1, &start, &m_values.xEnd, xName, 's')) return false;
  if (!digitalOnly() && checkSpread(&firstError, 1, &m_values.yMin, &m_values.yMax, kTextYRange, 0)) return false;

  const tvOptionValues& to = m_values;
  const tvOptionValues& from = m_opening;
  bool redraw = false;
  if (o) {
    if (to.repeats != from.repeats) {
      SettingStore(o->showRepeats, to.repeats);
      CommandLogPrintf("%s %s\n", optionsKeyword(kWordRepeatBars), OnOff(to.repeats));
    }
    if (to.fitX != from.fitX) {
      SettingStore(o->autoFitX, to.fitX);
      CommandLogPrintf("%s %s\n", optionsKeyword(kWordAutoFitX), OnOff(to.fitX));
    }
    if (!digitalOnly() && to.fitY != from.fitY) {
      SettingStore(o->autoFitY, to.fitY);
      CommandLogPrintf("%s %s\n", optionsKeyword(kWordAutoFitY), OnOff(to.fitY));
    }
  }
  if (!digitalOnly() && to.symbols != from.symbols) {
    // The mode goes to the plot even without editor options; the setting needs them and stores the
    // choice that belongs to the mode.
    SetTraceSymbols(to.symbols, 0);
    if (o) SettingStore(o->traceSymbols, ChoiceOfMode(to.symbols));
    CommandLogPrintf("%s %s\n", optionsKeyword(kWordTraceSymbols), optionsKeyword(ModeWord(to.symbols)));
    redraw = true;
  }
  if (o && !analogOnly()) {
    // A one-bit bus shown as a signal has no radix the key could hold.
    if (to.radix != from.radix && to.radix >= kRadixHex && to.radix <= kRadixBin) {
      SettingStore(o->busRadixDefault, to.radix);
      if (stimWindowState* state = stimWindowState::current()) {
        // Rows already on display take the new radix too, in each plot. Rows without a stimulus,
        // and those shown as a signal, are passed over.
        for (int p = 0; p < kMaxPlots; ++p)
          for (stimRowEntry& row : state->plot(p).digital)
            if (row.stimulus && row.radix != kRadixSignal) row.radix = to.radix;
        redraw = true;
      }
    }
    if (to.width != from.width) SettingStore(o->defaultBusWidth, to.width);
  }
  if (o) {
    if (to.iterations != from.iterations) {
      SettingStore(o->iterationsForInfiniteLoops, to.iterations);
      redraw = true;
    }
    if (to.xEnd != from.xEnd) StoreReal(o->defaultXMax, to.xEnd);
    // The y limits are handed over as a pair, but StoreReal marks just the one that moved: from 0
    // and 1 to 0 and 5 only defaultYMax is marked.
    if (!digitalOnly() && (to.yMin != from.yMin || to.yMax != from.yMax)) {
      StoreReal(o->defaultYMin, to.yMin);
      StoreReal(o->defaultYMax, to.yMax);
    }
  }
  registry.Save(nullptr);
  if (redraw && CurrentPlotData()) PlotInvalidateFirstWindow();
  CommandLogPrintf("%s\n", CmdButtonWord(IDOK));
  return true;
}

// OnButton has no case of its own for Cancel, so its outcome is applied here, once the base class
// has returned. An OK was already applied by OnButton.
int optionsDialog::Run(HWND owner) {
  const int result = RadixDialog::Run(owner);
  if (m_result == IDCANCEL) apply(IDCANCEL);
  return result;
}

void optionsDialog::Replay() {
  load();
  // Starts without an answer, so that Record applies nothing if the lines end before an answer
  // word.
  m_result = 0;
  ReplayLines();
}

int optionsDialog::Record() {
  if (m_result == IDOK || m_result == IDCANCEL) apply(m_result);
  return 1;
}

bool optionsDialog::TakeReplayLine(const char* line) {
  const char* text = line;
  while (*text == ' ' || *text == '\t') ++text;
  // Code 6 has no word and is skipped by the null test below.
  for (int code = kWordRepeatBars; code <= kWordReset; ++code) {
    const char* word = optionsKeyword(code);
    if (!word) continue;
    const std::size_t n = std::strlen(word);
    // The keyword must end at a blank or at the end of the line: "Bus Width 16" matches "Bus
    // Width", "Bus Widths 16" does not.
    if (strncasecmp(text, word, n) != 0 || (text[n] && text[n] != ' ' && text[n] != '\t')) continue;
    const std::vector<std::string> rest = Words(text + n);
    const std::string first = rest.empty() ? std::string() : rest[0];
    switch (code) {
      case kWordRepeatBars:
      case kWordAutoFitX:
      case kWordAutoFitY: {
        // Only "On" switches the option on; another word, or none, switches it off.
        const int on = strcasecmp(first.c_str(), optionsKeyword(kWordOn)) == 0 ? 1 : 0;
        (code == kWordRepeatBars ? m_values.repeats : code == kWordAutoFitX ? m_values.fitX : m_values.fitY) = on;
        return true;
      }
      case kWordTraceSymbols:
        if (strcasecmp(first.c_str(), optionsKeyword(kWordAlways)) == 0) m_values.symbols = 2;
        else if (strcasecmp(first.c_str(), optionsKeyword(kWordNever)) == 0) m_values.symbols = 0;
        else if (strcasecmp(first.c_str(), optionsKeyword(kWordAuto)) == 0) m_values.symbols = 1;
        return true;
      case kWordBusRadix: {
        const int radix = RadixOfWord(first);
        if (radix < 0) return true;
        // A second word may give the width, as in "Bus Radix Hex 16". It is taken before the radix
        // is settled, because the radix has to suit that width.
        int width = 0;
        if (rest.size() > 1 && WholeNumber(rest[1], &width)) m_values.width = width;
        m_values.radix = fillRadixCombo(m_values.width, radix, kRadixHex, 0);
        return true;
      }
      case kWordBusWidth:
        // WholeNumber writes to the working width only on success. The limits of 1 to 255 are left
        // to apply, and the same holds for the iterations and their 1 to 100.
        if (!WholeNumber(first, &m_values.width)) return false;
        m_values.radix = fillRadixCombo(m_values.width, m_values.radix, kRadixHex, 0);
        return true;
      case kWordLoopIterations:
        return WholeNumber(first, &m_values.iterations);
      case kWordXRange:
      case kWordYRange: {
        double lo = 0, hi = 0;
        if (rest.size() < 2 || !Number(rest[0], &lo) || !Number(rest[1], &hi)) return false;
        // The limits the fields read with: a setting never takes an
        // endless or undefined number.
        const double least = code == kWordXRange ? 0 : -1e30;
        // Written as a negated test because comparisons with an undefined number are false, so
        // such a number is refused along with those out of range.
        if (!(lo >= least && lo <= 1e30 && hi >= least && hi <= 1e30)) return false;
        // For x both numbers must be readable, but only the second is kept: "X Range 0 2" sets
        // xEnd to 2.
        if (code == kWordXRange) {
          m_values.xEnd = hi;
        } else {
          m_values.yMin = lo;
          m_values.yMax = hi;
        }
        return true;
      }
      case kWordReset:
        // Reloads the working values, so the effect of earlier lines is lost and later ones build
        // on the reset values.
        reset();
        return true;
      default:
        return true;
    }
  }
  // A line of another keyword is passed over, as in the axis dialogs.
  return true;
}
