// "Get Stimulus" (DLGGETSTIM): the stimuli of a library listed as kind and
// name, one or more of them picked. The answer is a text of "name kind"
// pairs separated by blanks, as the stimulus lists of the commands read
// it. Two check boxes (201 Analog, 202 Digital) narrow the list to a
// family; their state lives in the caller's filter, so it holds from one
// question to the next. A family the caller or the library excludes has no
// box: the template is then DLGGETSTIM1TYPE.
//
// In playback the answer is the first line that is not an answer word,
// then "OK" or "Cancel"; takeAnswer records the same two lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zovad/dialogs/cmd_dialog.h"

class stimLibrary;

// Family bits of the filter and of the excluded families.
constexpr int kGetAnalog = 1;
constexpr int kGetDigital = 2;
// The answer's room in characters.
constexpr std::size_t kGetAnswerSize = 2000;

// The entries "KIND\tNAME" of the library's live stimuli whose family the
// filter lets through (a stimulus of neither family always passes), in
// the library's name order; the single entry " " when none passes.
std::vector<std::string> getStimulusEntries(int filter, stimLibrary* library);

class getStimulusDialog : public CCmdDialog {
 public:
  static constexpr int kList = 401;
  static constexpr int kAnalogBox = 201;
  static constexpr int kDigitalBox = 202;

  // The entries for a filter (the families not excluded).
  using Provider = std::function<std::vector<std::string>(int filter, stimLibrary* library)>;

  // filter: the caller's family bits, kept across questions; initialAnswer
  // the answer when nothing is picked (null: empty); title null: the
  // template's caption; excluded 0: derived from the library (no digital
  // stimulus excludes digital, else no analog one excludes analog).
  getStimulusDialog(int* filter, const char* initialAnswer, stimLibrary* library, const char* title,
                    int excluded);

  // The entries' source; unset, getStimulusEntries.
  void setProvider(Provider provider) { m_provider = std::move(provider); }

  int excluded() const { return m_excluded; }
  const std::string& answer() const { return m_answer; }
  // The entries listed last.
  const std::vector<std::string>& items() const { return m_items; }
  // The answer into *out and, while recording, the answer and the answer
  // word of the result as two lines.
  void takeAnswer(std::string* out) const;

  // The list filled for the filter as it now stands.
  void fillList();

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  void Replay() override;

 private:
  void buildAnswer();

  int* m_filter;
  std::string m_answer;
  stimLibrary* m_library;
  std::string m_title;
  int m_excluded;
  Provider m_provider;
  std::vector<std::string> m_items;
};

// The answer the selected entries give, in list order: "name kind" pairs
// separated by one blank (an entry without a tab as it is), cut at
// kGetAnswerSize characters; none selected: preset.
std::string getStimulusAnswer(const std::vector<std::string>& items, const std::vector<int>& selected,
                              const std::string& preset);
