/*
 * A rename is first collected, then carried out: setStimulus puts a stimulus in hand, the buttons
 * or Replay settle the new name and the result, and run then calls apply, which changes the
 * library and the plots. Shown, one run handles one stimulus; replayed, one run takes a whole
 * series, with Replay applying each rename once a further rename line follows it. The pending
 * rename lives in m_stimulus, m_newName and m_result between these steps.
 */
#include "tivak/dialogs/rename_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "common/dlgbase.h"
#include "common/msgbox.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/texts/plot_texts.h"
#include "tivak/commands/command_files.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_object.h"
#include "tivak/view/stim_traces.h"

namespace {

constexpr int kNameField = 301;
constexpr int kPromptText = 601;
constexpr int kIgnoreButton = 702;
constexpr unsigned kTextRenamePrompt = 8178;
constexpr unsigned kTextReplaceQuestion = 8196;
constexpr unsigned kTextWarningCaption = 8226;

// Kinds that share a domain count as one class, so names clash across those kinds but not beyond
// them.
int classOf(const stimBase& stimulus) { return stimKindRow(stimulus.kind).domain; }

// The first blank-separated word of text, and what follows it.
std::string firstWord(const std::string& text, std::string* rest) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) {
    if (rest) rest->clear();
    return "";
  }
  const std::size_t end = text.find_first_of(" \t", start);
  std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // The rest keeps its leading blank, which the next call skips: "A B C" gives "A" and " B C",
  // then "B" and " C".
  if (rest) *rest = end == std::string::npos ? "" : text.substr(end);
  return word;
}

}  // namespace

std::string renameFirstWord(const char* text) { return firstWord(stimNormalised(text ? text : ""), nullptr); }

renameStimDialog::renameStimDialog(const char* caption) {
  SetTemplate("DLGRENSTIM");
  if (caption) {
    m_caption = caption;
    m_hasCaption = true;
  }
}

void renameStimDialog::setStimulus(stimBase* stimulus, stimLibrary* library) {
  m_stimulus = stimulus;
  m_library = library;
  m_newName = stimulus ? stimulus->name : "";
  // Without this an earlier Ignore would carry over, and apply acts on IDOK only.
  m_result = IDOK;
}

int renameStimDialog::run(HWND owner) {
  DoModal(owner);
  apply();
  return m_result;
}

int renameStimDialog::OnInitDialog() {
  if (m_hasCaption) SetTitle(m_caption.c_str());
  SetItemText(kPromptText, tvTextWith(kTextRenamePrompt, m_stimulus ? m_stimulus->name.c_str() : "").c_str());
  LimitItemText(kNameField, kRenameNameRoom - 1);
  SetItemText(kNameField, m_newName.c_str());
  FocusItem(kNameField);
  SelectAllText(kNameField);
  return 0;
}

stimBase* renameStimDialog::namesake(const std::string& name) const {
  if (!m_library || !m_stimulus) return nullptr;
  for (stimBase* e = m_library->stimuli(); e; e = e->nameNext)
    if (e != m_stimulus && (e->flags & kStimFlagDeleted) == 0 && classOf(*e) == classOf(*m_stimulus) &&
        strcasecmp(e->name.c_str(), name.c_str()) == 0)
      return e;
  return nullptr;
}

int renameStimDialog::OnButton(int id) {
  if (id == IDOK) {
    char text[kRenameNameRoom] = "";
    GetItemText(kNameField, text, sizeof text);
    const std::string name = renameFirstWord(text);
    if (name.empty()) {
      MessageBeep(0);
      return 1;
    }
    // Any answer but Yes leaves the dialog open. Nothing is replaced here: apply looks the
    // namesake up again, as a replay does not pass through this button.
    if (namesake(name) &&
        MsgBoxYesNo(stimText(kTextWarningCaption), tvTextWith(kTextReplaceQuestion, name.c_str()).c_str(), m_hWnd, 2) !=
            MSGBOX_YES)
      return 1;
    m_newName = name;
    m_result = IDOK;
    EndDialog(m_hWnd, IDOK);
    return 1;
  }
  if (id == kIgnoreButton || id == IDCANCEL) {
    m_result = id;
    EndDialog(m_hWnd, id);
    return 1;
  }
  return 0;
}

void renameStimDialog::apply() {
  if (m_result != IDOK || !m_stimulus || !m_library || m_newName.empty()) return;
  // Logged before setName, while the stimulus still has the old name that a replay looks it up by.
  if (TextOutFile* log = g_playback.commandLog)
    log->Printf("%s %s %s\n", m_stimulus->name.c_str(), stimKindRow(m_stimulus->kind).keyword, m_newName.c_str());
  if (stimBase* other = namesake(m_newName)) {
    // The plots are dealt with while other still exists; its removal then frees the name before
    // setName gives it out.
    StimPlotReplaceStimulus(m_stimulus, other, m_library);
    m_library->removeStimulus(other);
  }
  m_library->setName(m_stimulus, m_newName.c_str());
  m_stimulus->flags |= kStimFlagModified;
  StimPlotRenameTraces(m_stimulus, m_library);
  ++m_renames;
}

void renameStimDialog::Replay() {
  m_stimulus = nullptr;
  m_newName.clear();
  char line[kCommandLineRoom];
  while (CommandSource* source = g_playback.active) {
    if (!source->ReadLine(line, sizeof line)) break;
    // 299 characters pass, 300 do not. A rename held from the line before stays pending, and run
    // still applies it.
    if (std::strlen(line) >= static_cast<std::size_t>(kRenameLineRoom)) {
      std::string message = GetErrorText(kTextLineTooLong);
      message += line;
      CmdFileWarning(line, message.c_str());
      break;
    }
    const int code = CmdButtonCodeOf(line);
    if (code == IDOK || code == IDCANCEL || code == kIgnoreButton) {
      // The last rename is still pending here: OK lets run apply it, Cancel or Ignore makes apply
      // drop it.
      m_result = code;
      break;
    }
    // A further line confirms the rename before it, which is applied before this line is looked
    // up: after "A KIND B" the next line can already name B. On the first line nothing is in hand
    // and apply returns at once.
    m_result = IDOK;
    apply();
    m_stimulus = nullptr;
    m_newName.clear();
    std::string afterName, afterKind;
    const std::string text = stimNormalised(line);
    const std::string name = firstWord(text, &afterName);
    const std::string kindWord = firstWord(afterName, &afterKind);
    const std::string newName = firstWord(afterKind, nullptr);
    // The kind word names the family the name is looked up in; a bus range
    // written after the name is not part of it.
    const int kind = kindFromName(kindWord.c_str());
    const std::string bare = name.substr(0, name.find('['));
    stimBase* found = nullptr;
    if (m_library && kind != kStimUnknown)
      for (stimBase* e = m_library->stimuli(); e && !found; e = e->nameNext)
        if ((e->flags & kStimFlagDeleted) == 0 && classOf(*e) == stimKindRow(kind).domain &&
            strcasecmp(e->name.c_str(), bare.c_str()) == 0)
          found = e;
    // A missing third word leaves m_newName empty, so apply does nothing; a stimulus not found is
    // passed over and the replay goes on.
    if (found && newName.size() < static_cast<std::size_t>(kRenameNameRoom)) {
      m_stimulus = found;
      m_newName = newName;
    } else if (found) {
      CmdDialogOutOfSync(line);
      break;
    }
  }
}
