// The board editor's diagnostic reporter: the suite's reporter, named
// "Trazelon", with two context texts that follow the messages of a running
// command, so that an error met while a file is opened says which object was
// being read and in which command.
//
// The context names the object being read (a record keyword, ", " and the
// object's name, or a reference designator); the sub-context names the
// command ("{in File Open} "). ReportInContext appends both to its text.
#pragma once

#include <string>

#include "common/diagreport.h"
#include "platform/kernel/wintypes.h"

// Sub-context texts of the board editor's commands (diagnostics.kres).
enum PCBSubContextText : UINT {
  BOARD_SUBCONTEXT_NETLIST_LOAD = 27506,  // "{in File Netlist Load} "
  BOARD_SUBCONTEXT_FILE_OPEN = 27508,     // "{in File Open} "
};

class PCBDiagReporter : public CDiagReporter {
 public:
  PCBDiagReporter();

  // Replaces the context text (null: empty).
  void SetContext(const char* text);
  // Replaces the sub-context by the string-table text of stringId (empty
  // for an id the table lacks).
  void SetSubContext(UINT stringId);
  const char* GetContext() const { return m_context.c_str(); }
  const char* GetSubContext() const { return m_subContext.c_str(); }

  // An error whose text is text, then a blank and the context when there is
  // one, a blank, and a blank and the sub-context when there is one; sent
  // as ReportError does. 1.
  int ReportInContext(UINT stringId, const char* text, const char* argument = nullptr);
  // An error (warning) message without a position: the string-table text of
  // stringId, a blank and text. The argument travels with the message to
  // the reporter's hooks as the object it concerns (null when none); it is
  // not shown. Sent through the reporter's viewer client: 1.
  int ReportError(UINT stringId, const char* text, const char* argument = nullptr);
  int ReportWarning(UINT stringId, const char* text, const char* argument = nullptr);
  // An error message as ReportError has it, located at (x, y) in inches:
  // its action brings the view of the design there when the user
  // activates the message. 1.
  int ReportAt(UINT stringId, double x, double y, const char* text, const char* argument = nullptr);

  // The jump-back action of a located message: "GOTO \"<design>\" X=x Y=y "
  // with the design's path as the viewer client names it, so that the
  // editor holding that board is the one that answers. No action when
  // either coordinate is the no-position value, nor when the command does
  // not fit in size (a cut path would name another file).
  int BuildAction(const char* design, const char* object, int page, double x1, double y1, double x2,
                  double y2, char* action, int size) override;

 private:
  int ReportWithoutPosition(UINT stringId, const char* text, const char* argument, int warning);

  std::string m_context;
  std::string m_subContext;
};
