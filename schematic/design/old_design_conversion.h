// The conversion of designs written by program versions before 5.4, whose
// attribute texts were placed by older rules, and the questions, boxes and
// progress it shows. The default answers through the program's message
// boxes, progress dialog and message viewer; a test installs its own.
#pragma once

class CConversionUi {
 public:
  virtual ~CConversionUi() = default;
  // A yes/no question under the program's caption: MSGBOX_YES, or another
  // answer.
  virtual int AskYesNo(const char* text);
  // An information box under the program's caption.
  virtual void Inform(const char* text);
  // A warning box: the string-table text of code followed by text (may be
  // null).
  virtual void Warn(int code, const char* text);
  // An item for the message viewer: code as message number, the design file
  // (design) and its page, no position.
  virtual void Report(int code, const char* text, const char* design, int page);
  // The progress dialog: opened with a first text; ShowProgress answers 1
  // when the user asked to stop.
  virtual void OpenProgress(const char* text);
  virtual int ShowProgress(const char* text);
  virtual void CloseProgress();
  // The wait cursor on, or the cursor as it was.
  virtual void SetWaitCursor(int on);
};

// Installs ui (null: the default): the previous one.
CConversionUi* SetConversionUi(CConversionUi* ui);
