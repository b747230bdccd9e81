// The model editor's small modal dialogs for parts: create a new part,
// copy a part between libraries, get a part from the open library, choose
// the operational amplifier's variant, edit one model parameter, add
// family values to a model trace, and the extraction options.
//
// Each is a CCmdDialog: the operation that needs it makes it, runs DoModal
// (shown, or replayed from the playing command file without a window),
// reads the accessors and drops it. While a command log is recorded each
// writes its value lines; the answer word after them ("OK", "Cancel") is
// the caller's to write, as the Part menu's handlers do for every dialog.
#pragma once

#include <string>
#include <vector>

#include "parts/model/device.h"
#include "zovad/dialogs/cmd_dialog.h"

class modLib;
struct specTrace;

// The result of the Copy Part dialog's "Select Lib" button.
constexpr int kCopySelectLibrary = 501;

// One line of the New Part dialog's type list: its text, the kind code of
// the part and its polarity.
struct partTypeEntry {
  const char* text;
  int kind;
  int polarity;
};
// The thirteen lines in list order ("DIODE" first, "VOLT. REFERENCE" last).
extern const partTypeEntry kPartTypeTable[13];

// The word command files and the command log name a kind and polarity by
// ("NPN", "PJF", ...); "type unknown" for a kind without one.
const char* partTypeWord(int kind, int polarity);
// The kind and polarity of a type word, any letter case: false for a word
// that names no kind ("PIGBT" is written only, never read).
bool partTypeOfWord(const char* word, int* kind, int* polarity);

// "Create New Part" (DLGNEWPT): a name of at most 12 characters and a type.
class NewPartDialog : public CCmdDialog {
 public:
  explicit NewPartDialog(const char* initialName);
  const std::string& name() const { return m_name; }
  // 0 until a type was chosen.
  int kind() const { return m_kind; }
  int polarity() const { return m_polarity; }

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  // Replay: lines "name type-word" until OK or Cancel; a line without a
  // known type word is reported ("Unknown device type") and ends it.
  void Replay() override;
  int Record() override;
  bool TakeReplayLine(const char* line) override;
  void RefuseReplayLine(const char* line) override;

 private:
  // Reads the fields; false (with the message) when the name is blank.
  bool validate();
  std::string m_name;
  int m_kind = 0;
  int m_polarity = 1;
};

// "Copy Part" (DLGCPPRT): the name of a part of the source library and the
// name it gets in the target library. The names are copied when the dialog
// is made; setSource takes another source library (after "Select Lib").
class CopyPartDialog : public CCmdDialog {
 public:
  // Either library may be null (no names, "no library").
  CopyPartDialog(modLib* target, modLib* source);
  void setSource(modLib* source);
  const std::string& existingName() const { return m_existing; }
  const std::string& newName() const { return m_new; }
  // The decision of OK on the two names typed: true when the dialog ends;
  // false after the message that keeps it open (the first time a name is
  // not in the source library, or already in the target, only warns: the
  // next OK accepts). The names are read as the dialog reads them (at most
  // 99 characters, upper-cased, cut at the first blank).
  bool accept(const char* existing, const char* newName);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;

 private:
  void fillSource();
  std::vector<std::string> m_targetNames;
  std::vector<std::string> m_sourceNames;
  std::string m_sourceFile = "no library";
  std::string m_existing;
  std::string m_new;
  int m_confirmed = 0;
  bool m_typing = false;
};

// "Get Part From Library" (DLGOPART): one part of the open library.
class GetPartDialog : public CCmdDialog {
 public:
  // library: the open library (null: none).
  explicit GetPartDialog(modLib* library);
  // Empty after Cancel, or for a part of a kind the program does not
  // support.
  const std::string& chosenName() const { return m_chosen; }

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  // Replay: every line that is no answer word is the chosen name.
  void Replay() override;
  int Record() override;
  bool TakeReplayLine(const char* line) override;

 private:
  // The chosen line ("name\tkind") taken: true when a name is kept.
  bool take(const std::string& line);
  std::vector<std::string> m_lines;
  std::string m_title;
  std::string m_chosen;
};

// "Opamp Type Selection" (DLGOPAMP): input stage and compensation. It has
// no Cancel.
class OpampTypeDialog : public CCmdDialog {
 public:
  OpampTypeDialog();
  // 0 bipolar, 1 JFET.
  int technology() const { return m_technology; }
  // 2 NPN, 3 PNP, 4 NJF, 5 PJF.
  int inputType() const { return m_inputType; }
  // 6 internal, 7 external.
  int compensation() const { return m_compensation; }
  // The line the dialog records ("NPN,INT").
  std::string recordLine() const;

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  // Replay: lines "input,compensation" ("NJF,EXT"); a word it does not
  // know leaves its value.
  void Replay() override;
  int Record() override;
  bool TakeReplayLine(const char* line) override;

 private:
  void choose(int id);
  int m_technology = 0;
  int m_inputType = 2;
  int m_compensation = 6;
};

// "Modify Model Parameter" (DLGParam): value, bounds and fixed flag of one
// model parameter of the part in hand.
class ParamDialog : public CCmdDialog {
 public:
  explicit ParamDialog(modelParam& param);
  // Set when OK changed the value.
  bool changed() const { return m_changed; }
  // OK's step on the typed texts: an empty field keeps its value (with its
  // message); the value is stored, and the flag set, when it differs.
  void apply(const char* value, const char* lower, const char* upper, bool fixed);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // Replay: the dialog's own record line "_NAME=value (lower,upper,fixed)"
  // for this parameter, then the answer word.
  void Replay() override;
  int Record() override;
  bool TakeReplayLine(const char* line) override;

 private:
  // "Edit Parameter" and the parameter's line into the command log.
  void record() const;
  modelParam& m_param;
  std::string m_title;
  bool m_changed = false;
};

// The part's parameter dialog as the device opens it (editParam): the
// dialog above over the parameter.
class partsParamEditor : public paramEditDialog {
 public:
  int run(modelParam& param, bool& changed) override;
};

// "Add Traces" (DLGADDTR): one more family value for a model trace (at
// most kTraceFamilyCapacity).
class AddTracesDialog : public CCmdDialog {
 public:
  // trace: the current part's trace of the first plot window (null: none);
  // part: whose parameter names the family; title: the window title (null:
  // the template's). Without a trace, or with a full one, the dialog says
  // so here and DoModal answers Cancel without running (while a command
  // file plays, after reading the lines the recorded dialog wrote).
  AddTracesDialog(specTrace* trace, const device* part, const char* title);
  int DoModal(HWND owner);
  // The label of the family: "Temperature", a parameter's name, or
  // "paramIndex out of range".
  const std::string& familyLabel() const { return m_label; }
  // A typed value appended (and recorded): false, with the message, for an
  // empty text or a trace that is full.
  bool add(const char* text);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // Replay: every line that is no answer word is a value appended; one past
  // the trace's room is refused ("Maximum # of trace limit reached") and
  // ends the replay, as does a line that holds no number.
  void Replay() override;
  bool TakeReplayLine(const char* line) override;
  void RefuseReplayLine(const char* line) override;

 private:
  specTrace* m_trace;
  std::string m_label;
  std::string m_title;
  bool m_usable = false;
  unsigned m_refusal = 0;
};

// "Advance Extraction Options" (DLGExtract): shown for its fields; nothing
// is taken over.
class ExtractOptionsDialog : public CCmdDialog {
 public:
  ExtractOptionsDialog();
  int OnInitDialog() override;
  // Replay: the answer word only.
  void Replay() override;
};

// The text of a part copied under a new name: the name after the first
// keyword (".model" or ".subckt", any letter case), past blanks, tabs and
// "(", replaced by newName; the rest of the text as it was.
std::string renamedPartText(const std::string& text, const char* keyword, const char* newName);
