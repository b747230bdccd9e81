// What the two dialogs that edit a stimulus's parameters share (the analog
// kinds' attributes dialog and the clock's): the stimulus, a copy of it
// taken when the dialog opens (Cancel puts it back), the change state, the
// plot it is edited in, the caption. Parameter n is edit field 301+n with
// its label in static 603+n; 601 shows the stimulus's name.
//
// The dialogs change the stimulus live: OK and Apply check every field,
// store the changed texts and redraw what shows the stimulus; Cancel puts
// the copy back. A replayed dialog takes its lines, then applies them as
// the answer read says.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "zovad/dialogs/cmd_dialog.h"

class stimAnalog;
class stimBase;

class stimEditDialog : public CCmdDialog {
 public:
  static constexpr int kNameText = 601;
  static constexpr int kFirstField = 301;
  static constexpr int kFirstLabel = 603;
  static constexpr int kFieldRoom = 498;  // characters read from a field

  // Change states.
  static constexpr int kUnchanged = 0;
  static constexpr int kChanged = 1;   // since the last apply
  static constexpr int kApplied = 2;   // changes drawn

  // title null or "": the template's caption stays.
  stimEditDialog(stimAnalog& stimulus, int plotIndex, const char* title);
  // Marks the library modified when the change state is not 0.
  ~stimEditDialog() override;

  int changeState() const { return m_changeState; }
  stimAnalog& stimulus() const { return m_stimulus; }

 protected:
  // Caption, the copy, the name, each parameter's label and text (an empty
  // text with a default takes the default first).
  void fillParams();
  // The text shown for parameter n, and showing one (an edit field unless
  // a dialog says otherwise).
  virtual std::string fieldText(int n);
  virtual void showFieldText(int n, const char* text);
  // The text of a fraction (check code 11) after the dialog's rewrite, or
  // none when it stays as typed.
  virtual std::optional<std::string> fractionText(double value) const = 0;
  // Makes whatever the stimulus derives from its parameters (the clock's
  // transitions); nothing by default.
  virtual void rebuild() {}

  // Checks every field in parameter order (blanks removed, defaults put in
  // for empty fields), stopping at the first failure: its message is shown
  // over the dialog and the field focused. Answers the failing parameter,
  // or -1 when all pass.
  int checkFields();
  // The check of parameter n on text (blanks removed), the other fields read
  // as they stand; the message of a failure, or "" when it passes. A
  // rewritten fraction or digit goes into *rewritten.
  std::string checkParam(int n, const std::string& text, std::string* rewritten);
  // OK (apply false) or Apply: the changed fields into the stimulus, and the
  // display brought up to date.
  void takeValues(bool apply);
  // The values the dialog opened with put back, and the display with them.
  void cancelChanges();
  // "%s %s\n" (keyword, text) for each parameter that now differs from the
  // copy, in parameter order.
  void recordChanges() const;
  // A replayed parameter text: ignored when it equals the current one
  // (exactly, or without regard to case); the first change erases the
  // traces and sets the change state to 1.
  void replayParam(int n, const std::string& text, bool ignoreCase);
  // What a replay's answer does: OK takes the replayed values (the display
  // redrawn, the changes and the word recorded), Cancel puts the copy back.
  void applyReplayAnswer(int answer);
  // Takes the copy now (the replay's start).
  void saveCopy();

  stimAnalog& m_stimulus;
  std::unique_ptr<stimBase> m_savedCopy;
  int m_changeState = kUnchanged;
  int m_plotIndex = 0;
  std::string m_title;

 private:
  void redrawAfter(bool apply);
};

// Text with every blank (and tab) removed, inside too.
std::string stimWithoutBlanks(const std::string& text);
// Evaluates a parameter text as the dialogs check it: a reference to a
// parameter of the open library, or a number with a scale suffix. false
// when it is neither.
bool evaluateParamText(const std::string& text, double* value);
