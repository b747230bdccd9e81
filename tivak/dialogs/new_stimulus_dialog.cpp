/*
 * Asks for a stimulus name and kind, on screen or from a command source, and makes the new object
 * from the answer. Both ways run prepare first, which settles the button range and the preselected
 * kind, and both hand a line of text to parseLine, which refills the name, the existing stimulus,
 * the bus width and the initial value together. OnInitDialog and OnButton serve the window, Replay
 * the command source. createStimulus then builds from those fields, so it belongs after an OK.
 * changeTypeDialog presets the fields and takes the same path.
 */
#include "tivak/dialogs/new_stimulus_dialog.h"

#include <cstring>
#include <string>

#include "common/dlgbase.h"
#include "common/msgbox.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/texts/plot_texts.h"
#include "tivak/commands/stimulus_list.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_pwl.h"

namespace {

constexpr int kNameField = 301;
constexpr int kWidthField = 302;
constexpr int kInitialList = 801;
constexpr int kKindButtonBase = 100;
constexpr unsigned kTextNoName = 8157;
constexpr unsigned kTextChangeTypeTitle = 8272;

// The caller's restriction outranks the allowAD setting: analog only with the setting at
// kAllowDigital still gives DLGNEWSTIMANA. The setting decides when the restriction names neither
// family.
const char* chooseTemplate(int restriction) {
  const int allow = stimOptionAllowAD();
  if (restriction == kNewStimDigitalOnly || (restriction != kNewStimAnalogOnly && allow == kAllowDigital))
    return "DLGNEWSTIMDIG";
  if (restriction == kNewStimAnalogOnly || allow == kAllowAnalog) return "DLGNEWSTIMANA";
  return "DLGNEWSTIM";
}

std::string trimmed(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

}  // namespace

newStimulusDialog::newStimulusDialog(stimLibrary& library, const int* restriction, const char* initialText,
                                     bool nameEditable, const char* title)
    : m_library(library),
      m_restriction(restriction ? *restriction : 0),
      m_initialText(initialText ? initialText : ""),
      m_nameEditable(nameEditable) {
  // One place is kept for a terminator, so a text of 1000 or more characters is cut to 999.
  if (m_initialText.size() >= static_cast<std::size_t>(kNewStimTextRoom)) m_initialText.resize(kNewStimTextRoom - 1);
  if (title) {
    m_title = title;
    m_hasTitle = true;
  }
  SetTemplate(chooseTemplate(m_restriction));
  // The starting kind has to suit the chosen template. It holds until prepare finds a kind in the
  // initial text or the existing stimulus.
  m_kind = std::strcmp(m_template, "DLGNEWSTIMDIG") == 0 ? kStimClock : kStimSin;
}

int newStimulusDialog::parseLine(const std::string& text) {
  std::string list = text;
  int kind = 0, width = 0;
  stimBase* found = nullptr;
  std::string name;
  // Cleared first, so that a line without an initial value cannot inherit that of an earlier line.
  m_initial = busValue();
  parseStimulusToken(m_library, list, &name, &found, &kind, &width, &m_initial);
  m_name = name;
  m_existing = found;
  m_busWidth = width;
  return kind;
}

void newStimulusDialog::prepare() {
  m_workText = m_initialText;
  if (m_restriction == kNewStimDigitalOnly) {
    m_firstButton = kKindButtonBase + kStimClock;
    m_lastButton = kKindButtonBase + kStimBus;
    m_workText += " DIGITAL";
  } else if (m_restriction == kNewStimAnalogOnly) {
    m_firstButton = kKindButtonBase + kStimExp;
    m_lastButton = kKindButtonBase + kStimSin;
    m_workText += " ANALOG";
  } else {
    m_firstButton = kKindButtonBase + kStimExp;
    m_lastButton = kKindButtonBase + kStimBus;
  }
  // The kind comes from the initial text, else from the existing stimulus, else from the
  // constructor. One without a button in the range, such as the 0 of a line with no kind word
  // (button 100), becomes the first button. m_selectedButton and m_kind are set together so that
  // they agree.
  int button = m_kind + kKindButtonBase;
  if (!m_initialText.empty())
    button = kKindButtonBase + parseLine(m_workText);
  else if (m_existing)
    button = kKindButtonBase + m_existing->kind;
  if (button < m_firstButton || button > m_lastButton) button = m_firstButton;
  m_selectedButton = button;
  m_kind = button - kKindButtonBase;
}

int newStimulusDialog::OnInitDialog() {
  if (m_hasTitle) SetTitle(m_title.c_str());
  prepare();
  LimitItemText(kNameField, kNewStimNameMost);
  SetItemText(kNameField, m_name.c_str());
  // An empty name opens the field even when the name is fixed, since OK refuses an empty one.
  if (m_nameEditable || m_name.empty())
    EnableItem(kNameField);
  else
    DisableItem(kNameField);
  for (int id = m_firstButton; id <= m_lastButton; ++id) {
    EnableItem(id);
    UncheckItem(id);
  }
  CheckItem(m_selectedButton);
  DisableItem(kWidthField);
  DisableItem(kInitialList);
  FocusItem(IDOK);
  return 0;
}

int newStimulusDialog::OnButton(int id) {
  if (id == IDCANCEL) {
    m_result = IDCANCEL;
    EndDialog(m_hWnd, IDCANCEL);
    return 1;
  }
  if (id != IDOK) return 0;
  char text[kNewStimNameMost + 1] = "";
  GetItemText(kNameField, text, sizeof text);
  // The ends are trimmed before the cut at the first blank, as a leading blank would otherwise
  // leave nothing: "  CLK A " becomes "CLK A" and then "CLK".
  std::string name = trimmed(text);
  name = name.substr(0, name.find_first_of(" \t"));
  if (name.empty()) {
    MsgBoxWarning(stimText(kTextNoName), m_hWnd);
    EnableItem(kNameField);
    FocusItem(kNameField);
    // The window stays open, as EndDialog is not reached, and the next OK reads the kind from the
    // buttons again.
    m_kind = 0;
    return 1;
  }
  for (int b = m_firstButton; b <= m_lastButton; ++b)
    if (IsItemChecked(b)) m_kind = b - kKindButtonBase;
  // The answer is put in the form of a replayed line, so that both ways fill the name, existing
  // stimulus, width and initial value through one parser. The kind parseLine returns is not
  // needed, as m_kind has it from the buttons.
  m_workText = name + " " + stimKindRow(m_kind).keyword;
  parseLine(m_workText);
  m_result = IDOK;
  EndDialog(m_hWnd, IDOK);
  return 1;
}

void newStimulusDialog::Replay() {
  prepare();
  char line[kCommandLineRoom];
  bool haveLine = false;
  while (CommandSource* source = g_playback.active) {
    // Input that ends before an answer word leaves m_result as it stood.
    if (!source->ReadLine(line, sizeof line)) break;
    const int code = CmdButtonCodeOf(line);
    if (code == IDOK || code == IDCANCEL) {
      m_result = code;
      break;
    }
    // A replay that went out of step answers nothing, also where the
    // answer was preset (Change Stimulus Type): the caller changes nothing.
    if (haveLine) {
      m_result = 0;
      CmdDialogOutOfSync(line);
      break;
    }
    haveLine = true;
    // A line is taken as the typed answer would be: a name the field holds
    // and a kind the template offers, or a family word alone, after which
    // the command asks again within that family.
    const std::string saved = m_name;
    // parseLine overwrites m_name, so the earlier name is held in saved for a refused line. The
    // kind goes to a local first, and m_kind changes only once the line is accepted.
    const int kind = parseLine(line);
    const bool familyWord = kind == kStimAnalogKind || kind == kStimDigitalKind;
    if (m_name.empty() || m_name.size() > static_cast<std::size_t>(kNewStimNameMost) ||
        (!familyWord && (kind + kKindButtonBase < m_firstButton || kind + kKindButtonBase > m_lastButton))) {
      m_name = saved;
      m_result = 0;
      CmdDialogOutOfSync(line);
      break;
    }
    m_initialText = line;
    m_kind = kind;
  }
}

std::unique_ptr<stimBase> newStimulusDialog::createStimulus() const {
  switch (m_kind) {
    case kStimPwl:
      return std::make_unique<stimPWL>(m_name.c_str());
    case kStimClock:
    case kStimStim:
    case kStimBus: {
      const int width = m_kind == kStimBus && m_busWidth != 0 ? m_busWidth : 1;
      auto made = std::make_unique<stimDigital>(m_name.c_str(), m_kind, width);
      // A clock is left as it was made. For the others the isTransition test must come before the
      // static_cast, which checks nothing itself.
      if (m_kind != kStimClock)
        if (stimElement* first = made->tree.nonEmptyChildAfter(nullptr); first && first->isTransition())
          static_cast<stimTransition*>(first)->value.assignKeepWidth(m_initial);
      return made;
    }
    case kStimExp:
    case kStimPulse:
    case kStimSffm:
    case kStimSin:
      return std::make_unique<stimAnalog>(m_name.c_str(), m_kind);
    default:
      return nullptr;
  }
}

// No initial text is passed, so prepare takes the kind from m_existing, which the body sets before
// the dialog runs. The string made for the default title lives until the base constructor has
// returned, long enough because that constructor copies it into m_title.
changeTypeDialog::changeTypeDialog(stimLibrary& library, const int* restriction, stimBase* stimulus,
                                   const char* title)
    : newStimulusDialog(library, restriction, nullptr, false,
                        title ? title : std::string(stimText(kTextChangeTypeTitle)).c_str()) {
  m_existing = stimulus;
  if (stimulus) m_name = stimulus->name;
  m_result = IDOK;
}
