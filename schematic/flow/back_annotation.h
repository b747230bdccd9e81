// What the back-annotation of a layout tool's change orders asks of the
// change-order file reader and of the applier that edits the schematic.
// The application's operations (CDrevnaApp::QueueLayoutBackAnnotation,
// OnBackAnnotate, ApplyBackAnnotation; flow/back_annotation.cpp) decide
// when a file is read, check that schematic and layout are in step and
// netlist the design again afterwards; reading the file and applying its
// items is the reader's and the applier's, installed with
// SetBackAnnotationTools. Without tools no file can be opened.
#pragma once

#include <ctime>
#include <memory>

class CSchematic;
class CToolInterface;

// An opened change-order file: its "backwardECO" section.
class IChangeOrderFile {
 public:
  virtual ~IChangeOrderFile() = default;
  // Reads the items after item number after: 0 or the reader's code.
  virtual int ReadSection(int after) = 0;
  // The items read; those in a state other than 2 and 3 (not processed).
  virtual int ItemCount() const = 0;
  virtual int PendingCount() const = 0;
  // The last item number the file states.
  virtual int LastItemNumber() const = 0;
  // The time of the layout netlist the items were made against; 0 when the
  // file states none.
  virtual std::time_t LayoutNetlistTime() const = 0;
  // The string-table text the applier's report notes (why the user was
  // asked before the preview).
  virtual void SetPreviewNote(int textId) = 0;
};

class IBackAnnotationTools {
 public:
  virtual ~IBackAnnotationTools() = default;
  // Opens the file at path for reading: 0 and *out, else the code (805
  // when it cannot be opened).
  virtual int OpenChangeOrders(const char* path, std::unique_ptr<IChangeOrderFile>* out) = 0;
  // Applies the items of file to design for tool (with the preview the
  // user keeps items in): the result, *changes the number of changes made.
  virtual int Apply(CSchematic* design, IChangeOrderFile* file, const char* tool, int* changes) = 0;
  // The success report of an application.
  virtual void ReportSuccess(CSchematic* design, const char* tool) = 0;
  // The design netlisted again for the tool's interface row: 0 or a code.
  virtual int Renetlist(CSchematic* design, const CToolInterface* row) = 0;
  // "backannotate ..." posted to this program itself: 0 when posted.
  virtual int PostToSelf(const char* design, const char* tool, const char* file) = 0;
};

// Installs the tools (not owned; null: none); answers the ones before.
IBackAnnotationTools* SetBackAnnotationTools(IBackAnnotationTools* tools);
// The application's back-annotation busy counter: while it is not 0, no
// back-annotation is queued.
int BackAnnotationBusyCount();
