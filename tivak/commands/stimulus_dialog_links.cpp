// The program's dialogs behind the Stimulus commands' seams.
#include <functional>
#include <memory>
#include <string>

#include "common/msgbox.h"
#include "plot/commands/command_file.h"
#include "tivak/commands/stimulus_commands.h"
#include "tivak/dialogs/attributes_dialog.h"
#include "tivak/dialogs/clock_dialog.h"
#include "tivak/dialogs/digital_dialogs.h"
#include "tivak/dialogs/get_stimulus_dialog.h"
#include "tivak/dialogs/new_stimulus_dialog.h"
#include "tivak/dialogs/rename_dialog.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/stim_document.h"

namespace {

// The new-stimulus dialog made again for every pass, so that a pass starts
// from the line and family the one before left.
class NewStimulusPasses : public tvNewStimulusDialog {
 public:
  NewStimulusPasses(stimLibrary& library, int family, bool nameEditable, stimBase* changing)
      : m_library(library), m_family(family), m_nameEditable(nameEditable), m_changing(changing) {}

  void restrictFamily(int family) override { m_family = family; }
  void setLine(const std::string& line) override { m_line = line; }
  std::string line() const override { return m_line; }
  int run() override {
    if (m_changing) {
      auto dialog = std::make_unique<WithLine<changeTypeDialog>>(m_library, &m_family, m_changing, nullptr);
      m_lineOf = [d = dialog.get()](bool replayed) { return d->line(replayed); };
      m_dialog = std::move(dialog);
    } else {
      auto dialog = std::make_unique<WithLine<newStimulusDialog>>(
          m_library, &m_family, m_line.empty() ? nullptr : m_line.c_str(), m_nameEditable, nullptr);
      m_lineOf = [d = dialog.get()](bool replayed) { return d->line(replayed); };
      m_dialog = std::move(dialog);
    }
    // The playback state is the dialog's own while it runs.
    const bool replayed = g_playback.active != nullptr;
    const int answer = m_dialog->run(nullptr);
    m_line = m_lineOf(replayed);
    return answer;
  }
  std::string name() const override { return m_dialog ? m_dialog->name() : std::string(); }
  int kind() const override { return m_dialog ? m_dialog->kind() : 0; }
  stimBase* existing() const override { return m_dialog && !m_changing ? m_dialog->existing() : nullptr; }
  std::unique_ptr<stimBase> createStimulus() override { return m_dialog ? m_dialog->createStimulus() : nullptr; }

 private:
  // A dialog with the stimulus line it answered: the replayed line, or the
  // one the typed answer makes.
  template <class Base>
  class WithLine : public Base {
   public:
    using Base::Base;
    std::string line(bool replayed) const { return replayed ? this->m_initialText : this->m_workText; }
  };

  stimLibrary& m_library;
  int m_family;
  bool m_nameEditable;
  stimBase* m_changing;
  std::string m_line;
  std::unique_ptr<newStimulusDialog> m_dialog;
  std::function<std::string(bool replayed)> m_lineOf;
};

}  // namespace

tvStimulusDialogs programStimulusDialogs() {
  tvStimulusDialogs dialogs;
  dialogs.newStimulus = [](int family, bool nameEditable, stimBase* changing) -> std::unique_ptr<tvNewStimulusDialog> {
    stimWindowState* state = stimWindowState::current();
    if (!state || !state->library()) return nullptr;
    return std::make_unique<NewStimulusPasses>(*state->library(), family, nameEditable, changing);
  };
  dialogs.rename = [](stimLibrary& library, stimBase* stimulus, int* renamed) {
    renameStimDialog dialog;
    dialog.setStimulus(stimulus, &library);
    const int answer = dialog.run(nullptr);
    *renamed = dialog.renameCount();
    return answer;
  };
  dialogs.getStimulus = [](stimLibrary& library, const char* caption, int family, std::string* answer) {
    // The families shown hold from one question to the next.
    static int filter = kGetAnalog | kGetDigital;
    const int excluded = family == 1 ? kGetDigital : family == 2 ? kGetAnalog : 0;
    getStimulusDialog dialog(&filter, nullptr, &library, caption, excluded);
    const int result = dialog.DoModal(nullptr);
    if (result != MSGBOX_CANCEL) dialog.takeAnswer(answer);
    return result;
  };
  dialogs.editAttributes = [](stimBase* stimulus, int plotIndex) {
    stimAttributesDialog dialog(*static_cast<stimAnalog*>(stimulus), plotIndex, nullptr);
    return dialog.DoModal(nullptr);
  };
  dialogs.editClock = [](stimBase* stimulus, int plotIndex) {
    clockDialog dialog(*static_cast<stimDigital*>(stimulus), plotIndex);
    return dialog.DoModal(nullptr);
  };
  dialogs.editBus = [](int plotIndex, int row) {
    busAttributesDialog dialog(plotIndex, row, nullptr);
    return dialog.DoModal(nullptr);
  };
  return dialogs;
}

void useProgramStimulusDialogs() { useStimulusDialogs(programStimulusDialogs()); }
