// "New Stimulus" and "Change Stimulus Type": the name and kind of a stimulus
// to be made in the current library, or of an existing stimulus to be made
// again as another kind. The dialog's answer builds the new object
// (createStimulus); inserting it into the library and the plot is the
// command's.
//
// Shown, the dialog offers the kind buttons its template holds (control id
// 100 + kind): "DLGNEWSTIM" every kind, "DLGNEWSTIMANA" the analog kinds
// EXP to SIN, "DLGNEWSTIMDIG" Clock, Signal and Bus. Replayed from a
// command source, it reads one stimulus line "NAME [KIND]" (a stimulus list
// pair, as parseStimulusToken reads it) and the answer word "OK" or
// "Cancel"; a second stimulus line is out of sync.
#pragma once

#include <memory>
#include <string>

#include "tivak/model/bus_value.h"
#include "zovad/dialogs/cmd_dialog.h"

class stimBase;
class stimLibrary;

// The room of the dialog's texts (stimulus line, name): at most this many
// characters less one.
constexpr int kNewStimTextRoom = 1000;
// The name field is read with at most this many characters.
constexpr int kNewStimNameMost = 983;

// Family restrictions.
constexpr int kNewStimAnalogOnly = 1;
constexpr int kNewStimDigitalOnly = 2;

class newStimulusDialog : public CCmdDialog {
 public:
  // library: where names are looked up. restriction (null: none) is
  // kNewStimAnalogOnly, kNewStimDigitalOnly or any other value for both
  // families; initialText (null: none) a stimulus line that presets the
  // dialog; with nameEditable false a known name cannot be changed; title
  // (null: the template's caption). The template is chosen here, from the
  // restriction and the editor's allowAD setting.
  newStimulusDialog(stimLibrary& library, const int* restriction, const char* initialText, bool nameEditable,
                    const char* title);

  // Shows or replays the dialog: 1 OK, 2 Cancel (0 when a replay read no
  // answer or went out of step).
  int run(HWND owner) { return DoModal(owner); }

  const std::string& name() const { return m_name; }
  // The kind chosen (kStimExp ... kStimBus); 0 after a refused OK. A
  // replayed line of a name and only the family word ANALOG or DIGITAL
  // answers kStimAnalogKind or kStimDigitalKind (no object is made of it).
  int kind() const { return m_kind; }
  int busWidth() const { return m_busWidth; }
  const busValue& initialValue() const { return m_initial; }
  // The live stimulus of the answered name, or null.
  stimBase* existing() const { return m_existing; }
  const char* templateName() const { return m_template; }

  // A new stimulus of the answered name and kind the caller owns; null for a
  // kind outside EXP ... BUS. A PWL starts empty, a digital stimulus with
  // the answered width (a BUS of width 0 and the others one bit) and, for
  // STIM and BUS, the answered initial value at time 0.
  std::unique_ptr<stimBase> createStimulus() const;

  int OnInitDialog() override;
  int OnButton(int id) override;
  void Replay() override;

 protected:
  stimLibrary& m_library;
  int m_restriction = 0;
  std::string m_initialText;
  std::string m_workText;
  std::string m_name;
  std::string m_title;
  bool m_hasTitle = false;
  bool m_nameEditable = true;
  int m_kind = 0;
  int m_busWidth = 0;
  busValue m_initial;
  stimBase* m_existing = nullptr;
  int m_firstButton = 101;
  int m_lastButton = 108;
  int m_selectedButton = 0;

 private:
  // The button range, the work text and the preselected kind, from the
  // restriction, the initial text or the existing stimulus.
  void prepare();
  // Parses text as a stimulus line into name, kind, width, initial value
  // and existing stimulus: the kind word's number (0 without one).
  int parseLine(const std::string& text);
};

// "Change Stimulus Type" of stimulus: its name fixed, its kind preselected,
// the answer OK until the user says otherwise.
class changeTypeDialog : public newStimulusDialog {
 public:
  changeTypeDialog(stimLibrary& library, const int* restriction, stimBase* stimulus, const char* title);
};
