// The schematic editor's diagnostic reporter: the common reporter whose
// items carry a GOTO action that brings the editor back to the object a
// message is about, and whose texts name the sub-schematic file an object
// lies in. One per program, named "Tornvik".
#pragma once

#include "common/diagreport.h"
#include "platform/kernel/wintypes.h"

class CMessageViewerClient;

// The program's message-viewer identity, set once at start-up and used for
// every design's client: the application name and the help file (each at
// most 259 characters; the second text is not used). Null leaves empty.
void SetMessageClientIdentity(const char* appName, const char* unused, const char* helpFile);
const char* GetMessageClientAppName();
const char* GetMessageClientHelpFile();

class CSchDiagReporter : public CDiagReporter {
 public:
  CSchDiagReporter();

  // "GOTO \"design\" X=x Y=y PAGE=p " and, for an object of another file,
  // "IN \"file\""; nothing without a position. A '"' inside a path is
  // escaped with a '\'.
  int BuildAction(const char* design, const char* object, int page, double x1, double y1, double x2,
                  double y2, char* action, int size) override;
  // The text prefixed with "(file.ext): " when the object lies in another
  // file than the design; leading white space kept in front.
  const char* DecorateText(const char* text, const char* design, const char* object, int page,
                           double x1, double y1, double x2, double y2, char* work,
                           int size) override;
  // An error item whose action opens path at line in the text editor:
  // number 2, target "Inkvaret". Without a client the reporter's own; with
  // neither nothing is sent. 0.
  int ReportAtFileLine(UINT messageId, const char* extra, CMessageViewerClient* client, const char* path,
                       int line);
};

// The program's reporter.
CSchDiagReporter& SchDiagReporter();
