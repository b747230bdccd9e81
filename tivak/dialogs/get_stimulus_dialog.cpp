/*
 * Lists a library's stimuli and turns the picked entries into the answer text. The constructor
 * settles the excluded family and with it the template; fillList then loads m_items and the list
 * box in the same order, because buildAnswer uses list positions as indices into m_items. Playback
 * goes round the list, with Replay putting the line it reads straight into m_answer. takeAnswer
 * comes last, since it reads the final m_answer and m_result.
 */
#include "tivak/dialogs/get_stimulus_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/texts/plot_texts.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_object.h"
#include "zovad/commands/command_language.h"

namespace {

constexpr std::uint16_t kFamilyBits = kStimFlagAnalog | kStimFlagDigital;
// The name column's tab stop, in dialog units.
constexpr int kNameColumn = 42;

bool hasLiveOf(stimLibrary* library, std::uint16_t family) {
  if (!library) return false;
  for (stimBase* e = library->stimuli(); e; e = e->nameNext)
    if ((e->flags & kStimFlagDeleted) == 0 && (e->flags & family) != 0) return true;
  return false;
}

}  // namespace

std::vector<std::string> getStimulusEntries(int filter, stimLibrary* library) {
  std::vector<std::string> entries;
  if (library)
    for (stimBase* e = library->stimuli(); e; e = e->nameNext) {
      if ((e->flags & kStimFlagDeleted) != 0) continue;
      const int family = e->flags & kFamilyBits;
      // The stimulus's flag bits are tested directly against the filter, so kStimFlagAnalog and
      // kStimFlagDigital must keep the same values as kGetAnalog and kGetDigital.
      if (family != 0 && (family & filter) == 0) continue;
      const char* word = stimKindRow(e->kind).keyword;
      entries.push_back(std::string(word ? word : "") + "\t" + e->name);
    }
  if (entries.empty()) entries.emplace_back(" ");
  return entries;
}

std::string getStimulusAnswer(const std::vector<std::string>& items, const std::vector<int>& selected,
                              const std::string& preset) {
  if (selected.empty()) return preset;
  std::string answer;
  for (int index : selected) {
    // An index outside items is skipped, so a stale selection cannot read past the end.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) continue;
    const std::string& item = items[static_cast<std::size_t>(index)];
    if (!answer.empty()) answer += ' ';
    const std::size_t tab = item.find('\t');
    if (tab == std::string::npos)
      answer += item;
    else
      answer += item.substr(tab + 1) + " " + item.substr(0, tab);
    if (answer.size() >= kGetAnswerSize) break;
  }
  if (answer.size() > kGetAnswerSize) answer.resize(kGetAnswerSize);
  return answer;
}

getStimulusDialog::getStimulusDialog(int* filter, const char* initialAnswer, stimLibrary* library,
                                     const char* title, int excluded)
    : m_filter(filter), m_answer(initialAnswer ? initialAnswer : ""), m_library(library),
      m_title(title ? title : ""), m_excluded(excluded), m_provider(getStimulusEntries) {
  if (m_answer.size() > kGetAnswerSize) m_answer.resize(kGetAnswerSize);
  // Digital is tested first, so a null library or one without live stimuli excludes digital, not
  // both families.
  if (m_excluded == 0) {
    if (!hasLiveOf(library, kStimFlagDigital))
      m_excluded = kGetDigital;
    else if (!hasLiveOf(library, kStimFlagAnalog))
      m_excluded = kGetAnalog;
  }
  SetTemplate(m_excluded == 0 ? "DLGGETSTIM" : "DLGGETSTIM1TYPE");
}

void getStimulusDialog::fillList() {
  // Without a caller's filter both families are listed, less the excluded one.
  const int filter = m_filter ? *m_filter : (kGetAnalog | kGetDigital);
  m_items = m_provider ? m_provider(filter & ~m_excluded, m_library) : std::vector<std::string>{};
  // m_items is filled even before the window exists, so items() works without an open dialog.
  if (!m_hWnd) return;
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  for (const std::string& item : m_items) AddListString(kList, item.c_str());
}

int getStimulusDialog::OnInitDialog() {
  const int stops[] = {kNameColumn};
  SetListTabStops(kList, 1, stops);
  fillList();
  const int filter = m_filter ? *m_filter : 0;
  if (m_excluded != 0) {
    // The one-family template has no boxes; a box of a family excluded
    // while both are known stays greyed.
    if (m_excluded & kGetAnalog) DisableItem(kAnalogBox);
    if (m_excluded & kGetDigital) DisableItem(kDigitalBox);
  }
  // The boxes must start out matching the filter, because OnButton only flips bits and never reads
  // a box.
  if (!(m_excluded & kGetAnalog) && (filter & kGetAnalog)) CheckItem(kAnalogBox);
  if (!(m_excluded & kGetDigital) && (filter & kGetDigital)) CheckItem(kDigitalBox);
  if (!m_title.empty()) SetTitle(m_title.c_str());
  FocusItem(kList);
  return 0;
}

void getStimulusDialog::buildAnswer() {
  std::vector<int> selected;
  const LRESULT count = GetListSelCount(kList);
  // A count of 0 or an error leaves the selection empty, and getStimulusAnswer then hands back the
  // present m_answer.
  if (count > 0) {
    selected.resize(static_cast<std::size_t>(count));
    const LRESULT got = GetListSelItems(kList, selected.data(), static_cast<int>(count));
    selected.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  m_answer = getStimulusAnswer(m_items, selected, m_answer);
}

int getStimulusDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
      buildAnswer();
      return 1;
    case kAnalogBox:
    case kDigitalBox:
      // Flips one family's bit in the caller's own variable: a filter of 3 becomes 2 when the
      // Analog box is clicked.
      if (m_filter) *m_filter ^= id == kAnalogBox ? kGetAnalog : kGetDigital;
      fillList();
      return 1;
    default:
      return 1;
  }
}

int getStimulusDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == kList) {
    if (code == LBN_DBLCLK) {
      buildAnswer();
      // A double click does not pass through OnButton, so the answer and result are set here
      // before the dialog ends.
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
    }
    return 1;
  }
  return CCmdDialog::OnControl(id, code, lParam);
}

void getStimulusDialog::Replay() {
  char line[kCommandLineRoom + 1];
  bool haveText = false;
  while (CommandSource* source = g_playback.active) {
    if (!source->ReadLine(line, sizeof line)) break;
    // Answer words are recognised before anything else, so a line reading "OK" ends the replay and
    // is never taken as the answer.
    const int code = CmdButtonCodeOf(line);
    if (code == IDOK || code == IDCANCEL) {
      m_result = code;
      break;
    }
    if (std::strlen(line) >= static_cast<std::size_t>(kCommandLineRoom)) {
      std::string message = GetErrorText(kTextLineTooLong);
      message += line;
      CmdFileWarning(line, message.c_str());
      break;
    }
    // Only one text line is accepted; a second one before the answer word means that the command
    // file and the dialog have lost step.
    if (haveText) {
      CmdDialogOutOfSync(line);
      break;
    }
    m_answer = line;
    haveText = true;
  }
}

void getStimulusDialog::takeAnswer(std::string* out) const {
  if (out) *out = m_answer;
  // A result without a word of its own is recorded as "OK", so that the text line is still
  // followed by an answer word.
  const char* word = CmdButtonWord(m_result);
  CommandLogPrintf("%s\n%s\n", m_answer.c_str(), word ? word : "OK");
}
