// The back-annotation job: the reader chosen by the layout format's name,
// run inside the design's cross-reference bracket, with every message on
// the design's message-viewer client.
#include "schematic/flow/back_annotator.h"

#include <strings.h>

#include "common/diagreport.h"
#include "common/msgbox.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/flow/layout_change_readers.h"

namespace {

constexpr int kCannotStart = 2004;       // "Could not start back annotation, check cross reference file"
constexpr int kCannotUpdate = 2003;      // "Unable to make ECO updates"
constexpr UINT kCannotStartBox = 29466;  // "Could not preview/start back annotation. ..."

// The format names and their readers, in the order they are looked up;
// any other name gets the reader that only reports the unknown format.
struct ReaderRow {
  const char* format;
  std::unique_ptr<CBackAnnotator> (*make)(CSchematic*, CManagedFile*, const char*, CEcoFileReader*);
};

template <class Reader>
std::unique_ptr<CBackAnnotator> Make(CSchematic* design, CManagedFile* input, const char* format, CEcoFileReader*) {
  return std::make_unique<Reader>(design, input, format);
}
std::unique_ptr<CBackAnnotator> MakeCnl(CSchematic* design, CManagedFile* input, const char* format,
                                        CEcoFileReader*) {
  return MakeCnlBackAnnotator(design, input, format);
}

constexpr ReaderRow kReaders[] = {
    {"TRAZELON", MakeTrazelonBackAnnotator},
    {"PADS", Make<CPadsBackAnnotator>},
    {"PCAD", Make<CPcadBackAnnotator>},
    {"TANGO", Make<CTangoBackAnnotator>},
    {"PROTEL", Make<CTangoBackAnnotator>},
    {"CADSTAR", Make<CCadstarBackAnnotator>},
    {"SCICARDS", Make<CScicardsBackAnnotator>},
    {"KAVRO", MakeCnl},
};

}  // namespace

CDesignMessageScope::CDesignMessageScope(CSchematic* design) {
  CMessageViewerClient* client = design ? design->Top()->diagRecord : nullptr;
  if (client) {
    m_previous = SchDiagReporter().SetViewerClient(client);
    m_set = true;
  }
}

CDesignMessageScope::~CDesignMessageScope() {
  if (m_set) SchDiagReporter().SetViewerClient(m_previous);
}

void ReportBackAnnotation(int code, const char* detail) {
  SchDiagReporter().ReportId(static_cast<UINT>(code), 0, detail, nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
}

CBackAnnotator::CBackAnnotator(CSchematic* design, CManagedFile* input, const char* format)
    : m_design(design), m_input(input), m_format(format ? format : "") {}

CBackAnnotator::~CBackAnnotator() = default;

bool CBackAnnotator::UsesCrossReference() const { return true; }

CBackAnnotation::CBackAnnotation(CSchematic* design, CManagedFile* input, const char* format, CEcoFileReader* reader)
    : m_design(design) {
  const char* name = format ? format : "";
  for (const ReaderRow& row : kReaders)
    if (strcasecmp(row.format, name) == 0) {
      m_reader = row.make(design, input, name, reader);
      break;
    }
  // Any other name: the reader that reports the unknown format.
  if (!m_reader) m_reader = std::make_unique<CUnknownBackAnnotator>(design, input, name);
}

CBackAnnotation::~CBackAnnotation() = default;

int CBackAnnotation::Run(int* fullyApplied) {
  int unused = 0;
  if (!fullyApplied) fullyApplied = &unused;
  *fullyApplied = 0;
  CDesignMessageScope messages(m_design);
  if (!m_reader->UsesCrossReference()) return m_reader->Run(fullyApplied);
  if (!m_design || m_design->ReloadXref() != 0) {
    ReportBackAnnotation(kCannotStart, "(start)");
    MsgBoxInfoId(kCannotStartBox, 0, nullptr);
    *fullyApplied = 0;
    return kCannotStart;
  }
  const int result = m_reader->Run(fullyApplied);
  if (m_design->SaveXref() != 0) {
    // What the cross reference did not keep is not in the design either.
    ReportBackAnnotation(kCannotUpdate, "(end)");
    *fullyApplied = 0;
    return kCannotUpdate;
  }
  return result;
}
