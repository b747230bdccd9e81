#include "board/model/pcb_file.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/changeorders/backward_eco_log.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "common/tempfile.h"

namespace {

// The header a native board's first line begins with, as far as it is
// compared.
constexpr char kNativeHeader[] = "*Trazelon ASCII File";
constexpr std::size_t kNativeHeaderLength = sizeof kNativeHeader - 1;
// The first line is read with room for 98 characters, the outline's lines
// with room for 198 (a longer line goes on as the next one).
constexpr int kFirstLineSize = 99;
constexpr int kOutlineLineSize = 199;

bool Usable(const CManagedFile* file) { return file != nullptr && file->m_state != MF_STATE_FAILED; }

bool Rewound(CManagedFile* file) { return Usable(file) && file->Seek(0, SEEK_SET) == 0; }

// A decimal number at text (blanks before it passed over): digits with an
// optional sign, point and exponent. Text that does not begin a number
// gives 0, as it would for a statement that leaves the number out; false
// only for a number too large to be a length.
bool DecimalAt(const char* text, double* value) {
  while (*text == ' ' || *text == '\t') ++text;
  const char* at = text;
  if (*at == '+' || *at == '-') ++at;
  if (!std::isdigit(static_cast<unsigned char>(*at)) &&
      !(*at == '.' && std::isdigit(static_cast<unsigned char>(at[1])))) {
    *value = 0.0;
    return true;
  }
  *value = std::strtod(text, nullptr);
  return std::isfinite(*value);
}

// The number after the first occurrence of key in line, else fallback.
bool NumberAfterKey(const char* line, const char* key, double fallback, double* value) {
  const char* at = std::strstr(line, key);
  if (at == nullptr) {
    *value = fallback;
    return true;
  }
  return DecimalAt(at + std::strlen(key), value);
}

// The numbers of a run "n1,n2,...": count of them after text, each after
// the comma that ends the one before. False when a comma is missing.
bool CommaNumbers(const char* text, int count, double* values) {
  const char* at = text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      at = std::strchr(at, ',');
      if (at == nullptr) return false;
      ++at;
    }
    if (!DecimalAt(at, &values[i])) return false;
  }
  return true;
}

// The graphic one outline statement makes on layer, else null.
PCBItem* StatementItem(const char* line, PCBLayer* layer) {
  if (const char* at = std::strstr(line, "LINE/")) {
    double v[4];
    if (!CommaNumbers(at + 5, 4, v)) return nullptr;
    return new PCBGraphicLine(v[0], v[1], v[2], v[3], kOutlineLineWidth, layer);
  }
  if (const char* at = std::strstr(line, "CIRCLE/CENTER,")) {
    double centre[2];
    if (!CommaNumbers(at + 14, 2, centre)) return nullptr;
    double radius = 0.0, start = 0.0, end = 360.0;
    if (!NumberAfterKey(line, "RADIUS,", 0.0, &radius) || !NumberAfterKey(line, "GOANG,", 0.0, &start) ||
        !NumberAfterKey(line, "ENDANG,", 360.0, &end))
      return nullptr;
    if (radius == 0.0) return nullptr;
    return new PCBGraphicArc(centre[0], centre[1], radius, start, end, kOutlineLineWidth, layer);
  }
  return nullptr;
}

}  // namespace

PCBFile::PCBFile() = default;

PCBItemContext* PCBFile::ReadContext(PCBCanvas* canvas) {
  if (m_readContext == nullptr) m_readContext = std::make_unique<PCBItemContext>();
  *m_readContext = PCBItemContext();
  m_readContext->canvas = canvas;
  m_readContext->design = canvas->design;
  m_readContext->layers = canvas->design->GetLayerTable();
  return m_readContext.get();
}

PCBFile::~PCBFile() { Close(); }

void PCBFile::SetPath(const char* path) { m_path = CPathName(path != nullptr ? path : ""); }

void PCBFile::Close() {
  if (m_replacement) {
    DiscardReplacementFile(&m_file);
  } else if (m_file != nullptr) {
    m_file->Close();
  }
  m_file.reset();
  m_replacement = false;
}

int PCBFile::Open(const char* path, const char* mode) {
  if (mode == nullptr) mode = "";
  if (m_file == nullptr || m_replacement || std::strcmp(m_file->m_mode, mode) != 0) {
    Close();
    m_file = std::make_unique<CManagedFile>(CPathName(path != nullptr ? path : ""), mode);
  }
  return Usable(m_file.get()) ? 0 : 1;
}

int PCBFile::OpenRead(const char* path) { return Open(path, "rt"); }

int PCBFile::OpenWrite(const char* path) {
  Close();
  if (path == nullptr || *path == '\0') return 1;
  if (OpenReplacementFile(path, "w+t", &m_file, "tza") != 0) return 1;
  m_replacement = true;
  m_target = CPathName(path);
  return Usable(m_file.get()) ? 0 : 1;
}

int PCBFile::Import(PCBCanvas* canvas) {
  if (canvas == nullptr || canvas->design == nullptr) return PCB_FILE_CANNOT_OPEN;
  if (!Rewound(m_file.get())) return PCB_FILE_CANNOT_OPEN;
  char line[kFirstLineSize];
  int result = 0;
  if (m_file->ReadLine(line, sizeof line) == nullptr) {
    result = PCB_FILE_CANNOT_OPEN;
  } else if (line[0] == '*') {
    result = strncasecmp(line, kNativeHeader, kNativeHeaderLength) == 0 ? ReadBoard(canvas) : PCB_FILE_INVALID_FORMAT;
  } else {
    // An outline that makes nothing is no outline: nothing was read.
    result = ReadOutline(canvas) > 0 ? 0 : PCB_FILE_INVALID_FORMAT;
  }
  if (m_file != nullptr) m_file->Suspend();
  return result;
}

int PCBFile::ReadBoard(PCBCanvas* canvas) {
  if (canvas == nullptr || canvas->design == nullptr || !Rewound(m_file.get())) return 1;
  return canvas->design->ReadBoardFile(ReadContext(canvas), m_file.get());
}

int PCBFile::ReadNetlist(PCBCanvas* canvas) {
  if (canvas == nullptr || canvas->design == nullptr || !Rewound(m_file.get())) return 1;
  return canvas->design->ReadNetlist(ReadContext(canvas), m_file.get());
}

int PCBFile::WriteBoard(PCBCanvas* canvas) {
  if (!m_replacement || canvas == nullptr || canvas->design == nullptr || !Rewound(m_file.get())) {
    Close();
    return 1;
  }
  PCBItemContext ctx;
  ctx.canvas = canvas;
  ctx.design = canvas->design;
  ctx.layers = canvas->design->GetLayerTable();
  m_backwardResult = 0;
  const int written = canvas->design->WriteBoardFile(&ctx, m_file.get());
  if (written != 0) {
    Close();
    return written;
  }
  m_replacement = false;
  if (const int committed = CommitReplacementFile(&m_file, m_target)) return committed;
  // The board holds it all: the changes it logged for the schematic follow
  // as a group of the backward change-order file beside it.
  BackwardEcoLog* log = canvas->design->GetBackAnnotationLog();
  if (log == nullptr) {
    m_backwardResult = 1;
    return 1;
  }
  m_backwardResult = log->SetFilePath(static_cast<const char*>(m_target));
  if (m_backwardResult == 0) m_backwardResult = log->WriteBackwardFile(canvas->design, nullptr);
  return m_backwardResult;
}

int PCBFile::ReadOutline(PCBCanvas* canvas) {
  if (canvas == nullptr || canvas->design == nullptr || !Rewound(m_file.get())) return 0;
  PCBDesign* design = canvas->design;
  PCBLayer* layer = canvas->currentLayer;
  if (layer == nullptr && design->GetLayerTable() != nullptr) layer = design->GetLayerTable()->GetCurrent();
  // A graphic without a layer could be neither shown nor written.
  if (layer == nullptr) return 0;
  char line[kOutlineLineSize];
  int made = 0;
  while (m_file->ReadLine(line, sizeof line) != nullptr) {
    PCBItem* item = StatementItem(line, layer);
    if (item == nullptr) continue;
    if (made == 0) {
      // The whole outline is one step of the history.
      canvas->DiscardNewerSteps();
      canvas->BeginEditStep();
    }
    canvas->StampItem(item);
    design->AddToHistory(item);
    ++made;
  }
  return made;
}
