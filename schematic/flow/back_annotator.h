// The readers that bring a layout tool's changes back into a schematic.
// A CBackAnnotation is one back-annotation job: it picks the reader for the
// design's layout format name, brackets the run with the design's
// cross-reference file (CSchematic::ReloadXref before, SaveXref after) and
// runs the reader. A reader records layout changes as occurrence attributes
// of the part instances the cross reference maps to the layout's reference
// designators (CSchematic::AssignOccurrenceAttr with no gate), and swaps
// through CSchematic::SwapPins / SwapGatesBetween.
#pragma once

#include <memory>
#include <string>

class CSchematic;
class CManagedFile;
class CEcoFileReader;
class CMessageViewerClient;

// Makes a design's message-viewer client the reporter's for the life of
// the object (the current one stays when the design has none).
class CDesignMessageScope {
 public:
  explicit CDesignMessageScope(CSchematic* design);
  ~CDesignMessageScope();
  CDesignMessageScope(const CDesignMessageScope&) = delete;
  CDesignMessageScope& operator=(const CDesignMessageScope&) = delete;

 private:
  CMessageViewerClient* m_previous = nullptr;
  bool m_set = false;
};

// A back-annotation message: code's text with detail, to the current
// message viewer.
void ReportBackAnnotation(int code, const char* detail);

class CBackAnnotator {
 public:
  CBackAnnotator(CSchematic* design, CManagedFile* input, const char* format);
  virtual ~CBackAnnotator();
  // 0 or the first result code met; *fullyApplied 1 when every change of
  // the file went into the design.
  virtual int Run(int* fullyApplied) = 0;
  // Whether the run needs the cross-reference bracket.
  virtual bool UsesCrossReference() const;

 protected:
  CSchematic* m_design;   // not owned
  CManagedFile* m_input;  // opened for reading by the command; not owned
  std::string m_format;
};

class CBackAnnotation {
 public:
  // Makes the reader for format (compared without regard to case); reader
  // is the change-order reader the command already read, or null.
  CBackAnnotation(CSchematic* design, CManagedFile* input, const char* format, CEcoFileReader* reader);
  ~CBackAnnotation();
  int Run(int* fullyApplied);
  CBackAnnotator* Reader() const { return m_reader.get(); }

 private:
  std::unique_ptr<CBackAnnotator> m_reader;
  CSchematic* m_design;
};

// The reader of the suite's board editor ("TRAZELON"): its backward change
// orders (flow/board_editor_back_annotation.cpp).
std::unique_ptr<CBackAnnotator> MakeTrazelonBackAnnotator(CSchematic* design, CManagedFile* input,
                                                          const char* format, CEcoFileReader* reader);
// The reader of the logic-synthesis tool's connectivity netlist ("KAVRO"):
// generated pages (flow/connectivity_import.cpp).
std::unique_ptr<CBackAnnotator> MakeCnlBackAnnotator(CSchematic* design, CManagedFile* input, const char* format);
