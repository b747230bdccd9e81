// The program's back-annotation tools (flow/back_annotation.h): a layout
// tool's change file opened for reading and applied by the back-annotation
// job of its format (CBackAnnotation), the board editor's success shown as
// its back-annotation log, the design netlisted again through the
// application's netlist run, and the request posted to this program itself
// through the hub. An object installs itself for its life.
#pragma once

#include <memory>

#include "schematic/flow/back_annotation.h"

class CManagedFile;
class CEcoFileReader;

// An opened change file. The board editor's change orders are read by the
// change-order reader; the files of other tools are only held open for
// their reader.
class CLayoutChangeFile : public IChangeOrderFile {
 public:
  explicit CLayoutChangeFile(std::unique_ptr<CManagedFile> input);
  ~CLayoutChangeFile() override;

  int ReadSection(int after) override;
  int ItemCount() const override;
  int PendingCount() const override;
  int LastItemNumber() const override;
  std::time_t LayoutNetlistTime() const override;
  void SetPreviewNote(int textId) override;

  CManagedFile* Input() const { return m_input.get(); }
  // The change-order reader that read the section (null when none did):
  // the board editor's job then reads the file itself.
  CEcoFileReader* Reader() const { return m_reader.get(); }

 private:
  std::unique_ptr<CManagedFile> m_input;
  std::unique_ptr<CEcoFileReader> m_reader;
};

class CLayoutBackAnnotationTools : public IBackAnnotationTools {
 public:
  CLayoutBackAnnotationTools();
  ~CLayoutBackAnnotationTools() override;
  CLayoutBackAnnotationTools(const CLayoutBackAnnotationTools&) = delete;
  CLayoutBackAnnotationTools& operator=(const CLayoutBackAnnotationTools&) = delete;

  int OpenChangeOrders(const char* path, std::unique_ptr<IChangeOrderFile>* out) override;
  // The job of tool's format on the file; *changes is 1 when the run
  // reported every change applied.
  int Apply(CSchematic* design, IChangeOrderFile* file, const char* tool, int* changes) override;
  void ReportSuccess(CSchematic* design, const char* tool) override;
  int Renetlist(CSchematic* design, const CToolInterface* row) override;
  int PostToSelf(const char* design, const char* tool, const char* file) override;

 private:
  IBackAnnotationTools* m_previous;
};
