// The board editor's diagnostic reporter: the suite's reporter, named
// "Trazelon", with two context texts that follow the messages of a running
// command, so that an error met while a file is opened says which object was
// being read and in which command.
//
// The context names the object being read (a record keyword, ", " and the
// object's name, or a reference designator); the sub-context names the
// command ("{in File Open} "). ReportInContext appends both to its text.
#pragma once

#include <cstdint>
#include <string>

#include "common/diagreport.h"
#include "platform/kernel/wintypes.h"

class CMessageViewerClient;

// Sub-context texts of the board editor's commands (diagnostics.kres).
enum PCBSubContextText : UINT {
  BOARD_SUBCONTEXT_NETLIST_LOAD = 27506,  // "{in File Netlist Load} "
  BOARD_SUBCONTEXT_NETLIST_IMPORT_PADS = 27507,  // "{in File Netlist ImportPads} "
  BOARD_SUBCONTEXT_FILE_OPEN = 27508,     // "{in File Open} "
};

// The warning shown when a footprint error's fix request cannot be written.
constexpr UINT BOARD_MSG_FIX_FOOTPRINT_ENCODING = 10188;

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
  // An information message: the string-table text of stringId, a blank and
  // text when given, through the base reporter.
  void ReportInfo(UINT stringId, const char* text);

  // A footprint problem of kind (1 .. 5) with the footprint or package
  // name, as an error whose action is the fix-footprint text
  // (FormatFixFootprint) that asks the board editor holding designPath to
  // fix the assignment. For kind 5 a given altName is the name shown. When
  // that text cannot be written in the viewer's 1024 characters, warning
  // box 10188 shows and nothing is sent.
  void ReportFootprintError(const char* designPath, int kind, const char* name, const char* altName);

  // Brings the message viewer to the top through client; nothing without
  // one.
  void ShowViewer(CMessageViewerClient* client);
  // A command's end: the viewer brought to the top through the default
  // client when errors were reported since noted (an earlier
  // ErrorsReported). How many were.
  int ShowViewerAfterErrors(int noted);

  // The position and the two closing words of entry index of the entry
  // table. Outside the entries in use: 0, the outs untouched. Otherwise the
  // outs are written and the answer is 1 when both x and y lie below the
  // no-position value, else 0. The board editor adds no entries, so every
  // index answers 0 here.
  int GetEntry(int index, std::int32_t* first, std::int32_t* second, std::int32_t* x, std::int32_t* y) const;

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
