// The design settings: their defaults, the units, the main window's boxes
// and the "*Environment" record.
#include "board/model/environment.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_settings.h"
#include "board/model/layer_combo.h"
#include "board/model/layer_table.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/padstack.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/token_reader.h"
#include "common/file_tool_launch.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/kernel/files.h"
#include "platform/window/window.h"
#include "schematic/libfiles/status_date.h"

namespace {

// The switches of the options record's flag word, bit by bit (bit 3 is
// always set and has no key).
struct FlagSetting {
  int bit;
  const CBoolSetting* setting;  // null: always set
};
const FlagSetting kFlagSettings[] = {
    {0, &g_autoSaveSetting},     {1, &g_autoPanSetting},         {2, &g_rubberbandingSetting},
    {3, nullptr},                {4, &g_onLineDrcSetting},       {5, &g_drcWarningSetting},
    {6, &g_autoCompleteSetting}, {7, &g_autoEcoCheckSetting},    {8, &g_crosshairSetting},
    {9, &g_bestRepresentationSetting}, {10, &g_optimizeRatsSetting}, {11, &g_loopRemovalSetting},
};

// The default styles (inches), in list order; the current one marked.
struct DefaultGraphicStyle {
  const char* name;
  double width;
  bool current;
};
const DefaultGraphicStyle kGraphicStyles[] = {
    {"line_5", 0.005, false}, {"line_8", 0.008, false},  {"line_10", 0.01, true},
    {"line_12", 0.012, false}, {"line_15", 0.015, false}, {"line_25", 0.025, false},
};
struct DefaultTextStyle {
  const char* name;
  double height;
  double weight;
  bool current;
};
const DefaultTextStyle kTextStyles[] = {
    {"text_50", 0.05, 0.007, false},
    {"text_60", 0.06, 0.008, true},
    {"text_75", 0.075, 0.01, false},
    {"text_100", 0.1, 0.01, false},
};
struct DefaultTraceStyle {
  const char* name;
  double width;
  double clearance;
  bool current;
};
const DefaultTraceStyle kTraceStyles[] = {
    {"trace_6", 0.006, 0.006, false},   {"trace_8", 0.008, 0.008, true},  {"trace_12", 0.012, 0.012, false},
    {"trace_25", 0.025, 0.025, false},  {"trace_50", 0.05, 0.05, false},
};


// The longest word a record line's dispatch looks at.
constexpr int kWordSize = 100;
// Room for a formatted length, as the callers give it.
constexpr int kLengthRoom = 100;

PCBEnvironment* g_current = nullptr;

// A real ini value truncated toward zero into a whole number, held at the
// int limits (a value no number reads as gives 0), so that any text in the
// file gives a defined count.
int WholeOf(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

// A value within a millionth of 0 is 0 (so that no "-0" is shown).
double AboutZeroIsZero(double value) { return std::fabs(value) < 1e-6 ? 0.0 : value; }

// The digits after the decimal point of a formatted number (up to its unit
// name or exponent).
int DecimalsOf(const char* text) {
  const char* point = std::strchr(text, '.');
  if (point == nullptr) return 0;
  int count = 0;
  for (const char* c = point + 1; std::isdigit(static_cast<unsigned char>(*c)); ++c) ++count;
  return count;
}

// text into buffer (size bytes, always terminated): 0 when it fitted, else
// its length; -1 without a buffer.
int CopyCut(const char* text, char* buffer, int size) {
  if (buffer == nullptr) return -1;
  const int length = static_cast<int>(std::strlen(text));
  if (size <= 0) return length;
  if (length < size) {
    std::memcpy(buffer, text, static_cast<std::size_t>(length) + 1);
    return 0;
  }
  std::memcpy(buffer, text, static_cast<std::size_t>(size - 1));
  buffer[size - 1] = '\0';
  return length;
}

// The first word of line (cut to the buffer); its whole length.
int FirstWordOf(const char* line, char* word, int size) {
  int position = 0;
  return GetToken(word, size, line, &position);
}

// Whether a pad stack may serve as a via in the design's layers.
bool ServesAsVia(PCBPadstack* padstack, PCBDesign* design) {
  PCBItemContext view;
  view.design = design;
  view.layers = design->GetLayerTable();
  return padstack->IsUnfitForVia(&view) == 0;
}

// A file another program holds: said on the message list with its name.
int ReportFileInUse(const char* path) {
  BoardDiagReporter().ReportError(BOARD_MSG_FILE_IN_USE, path != nullptr ? path : "");
  return BOARD_MSG_FILE_IN_USE;
}

}  // namespace

PCBOptions DefaultOptionsFromSettings() {
  PCBOptions options;
  options.units = strcasecmp(g_unitsSetting.m_value, "mm") == 0 ? 2 : 1;
  options.traceAngleMode = 2;
  options.tolerance = 0.001;
  options.reserved1 = 0.0;
  options.reserved2 = 0.0;
  options.rotationIncrement = g_rotationSetting.m_value;
  options.snapToPinThreshold = g_pinSnapSetting.m_value;
  options.zoomScale = g_zoomFactorSetting.m_value;
  options.zoomFit = g_viewFitSetting.m_value * 0.01;
  options.autopanSensitivity = WholeOf(g_autoPanSensitivitySetting.m_value);
  options.autopanHotZone = WholeOf(g_autoPanSizeSetting.m_value);
  options.panCoarse = g_coarsePanSetting.m_value * 0.01;
  options.panFine = g_finePanSetting.m_value * 0.01;
  options.autosaveInterval = WholeOf(g_autoSaveIntervalSetting.m_value);
  std::uint32_t flags = 0;
  for (const FlagSetting& f : kFlagSettings)
    if (f.setting == nullptr || f.setting->m_value != 0) flags |= 1u << f.bit;
  options.flags = flags;
  return options;
}

PCBEnvironment::PCBEnvironment(PCBDesign* design)
    : m_design(design),
      m_options(DefaultOptionsFromSettings()),
      m_backwardLog(std::make_unique<BackwardEcoLog>(design)),
      m_ecoLink(std::make_unique<PCBEcoLink>(design)) {
  m_filter.word = kDefaultSelectionFilter;
  for (const DefaultGraphicStyle& s : kGraphicStyles) {
    auto* style = new GraphicStyle(s.name, s.width);
    m_graphicStyles.Append(style);
    if (s.current) m_graphicStyles.SetCurrent(style);
  }
  for (const DefaultTextStyle& s : kTextStyles) {
    auto* style = new TextStyle();
    style->name = s.name;
    style->SetHeight(s.height);
    style->SetWidth(s.weight);
    style->SetAngle(0.0);
    style->justification = 4;
    style->SetLineWidth(0.01);
    m_textStyles.Append(style);
    if (s.current) m_textStyles.SetCurrent(style);
  }
  for (const DefaultTraceStyle& s : kTraceStyles) {
    auto* style = new TraceStyle(s.name, s.width, s.clearance, g_defaultPadstack.m_value);
    m_traceStyles.Append(style);
    if (s.current) m_traceStyles.SetCurrent(style);
  }
  m_padstack.assign(g_defaultPadstack.m_value, std::min<std::size_t>(std::strlen(g_defaultPadstack.m_value),
                                                                     static_cast<std::size_t>(kPadstackNameLength)));
}

PCBEnvironment::~PCBEnvironment() {
  for (CPtrDListNode* n = m_clipboard.GetHead(); n != nullptr; n = n->next) delete static_cast<PCBItem*>(n->data);
  m_clipboard.RemoveAll();
  if (g_current == this) SetCurrent(nullptr);
}

// --- the current environment

PCBEnvironment* PCBEnvironment::Application() {
  static PCBEnvironment application;
  return &application;
}

PCBEnvironment* PCBEnvironment::Current() { return g_current != nullptr ? g_current : Application(); }

PCBEnvironment* PCBEnvironment::SetCurrent(PCBEnvironment* env) {
  PCBEnvironment* before = g_current;
  g_current = env;
  SetBoardUnits(env);
  return before;
}

// --- setters that show their entry

void PCBEnvironment::ShowCurrentStyle(const char* name) { GetMainLayerBoxes()->ShowCurrentStyle(name); }

void PCBEnvironment::SetCurrentTraceStyle(TraceStyle* style) {
  m_traceStyles.SetCurrent(style);
  m_styleMode.Set(PCB_STYLE_TRACE);
  ShowCurrentStyle(style != nullptr ? style->name.c_str() : "");
}

void PCBEnvironment::SetCurrentGraphicStyle(GraphicStyle* style) {
  m_graphicStyles.SetCurrent(style);
  m_styleMode.Set(PCB_STYLE_LINE_ARC);
  ShowCurrentStyle(style != nullptr ? style->name.c_str() : "");
}

void PCBEnvironment::SetCurrentTextStyle(TextStyle* style) {
  m_textStyles.SetCurrent(style);
  m_styleMode.Set(PCB_STYLE_TEXT);
  ShowCurrentStyle(style != nullptr ? style->name.c_str() : "");
}

void PCBEnvironment::SetCurrentPadstack(const char* name) {
  const char* text = name != nullptr ? name : "";
  m_padstack.assign(text, std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(kPadstackNameLength)));
  m_styleMode.Set(PCB_STYLE_PADSTACK);
  ShowCurrentStyle(m_padstack.c_str());
}

void PCBEnvironment::SetCurrentGrid(double spacing) {
  m_grids.current = spacing;
  char text[kLengthRoom] = "";
  FormatLength(spacing, text, sizeof text);
  GetMainLayerBoxes()->ShowCurrentGrid(text);
}

// --- the main window's boxes

void PCBEnvironment::FillStyleCombo(HWND box) {
  if (box == nullptr) return;
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  auto add = [&](const char* name) { SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)); };
  const char* current = nullptr;
  switch (m_styleMode.Get()) {
    case PCB_STYLE_TRACE:
      for (int i = 0; i < m_traceStyles.Count(); ++i) add(m_traceStyles.At(i)->name.c_str());
      if (GetCurrentTraceStyle() != nullptr) current = GetCurrentTraceStyle()->name.c_str();
      break;
    case PCB_STYLE_LINE_ARC:
      for (int i = 0; i < m_graphicStyles.Count(); ++i) add(m_graphicStyles.At(i)->name.c_str());
      if (GetCurrentGraphicStyle() != nullptr) current = GetCurrentGraphicStyle()->name.c_str();
      break;
    case PCB_STYLE_TEXT:
      for (int i = 0; i < m_textStyles.Count(); ++i) add(m_textStyles.At(i)->name.c_str());
      if (GetCurrentTextStyle() != nullptr) current = GetCurrentTextStyle()->name.c_str();
      break;
    case PCB_STYLE_PADSTACK: {
      int listed = 0;
      if (m_design != nullptr) {
        PCBPadstackTable& padstacks = m_design->GetPadstackDefinitions();
        // A footprint library being edited places pads, not vias: every
        // pad stack is offered there.
        const bool everyOne = m_design->IsFootprintLibrary() != 0;
        for (int i = 0; i < padstacks.Count(); ++i) {
          PCBPadstack* padstack = padstacks.At(i);
          if (padstack == nullptr || (!everyOne && !ServesAsVia(padstack, m_design))) continue;
          add(padstack->GetName().c_str());
          ++listed;
        }
      }
      if (listed == 0) add(g_defaultPadstack.m_value);
      current = m_padstack.c_str();
      break;
    }
    default:
      break;
  }
  LRESULT at = current != nullptr ? SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(current))
                                  : CB_ERR;
  if (at == CB_ERR && m_styleMode.Get() == PCB_STYLE_PADSTACK) at = 0;
  SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void PCBEnvironment::SelectStyle(const char* name) {
  switch (m_styleMode.Get()) {
    case PCB_STYLE_TRACE: {
      const int at = name != nullptr ? m_traceStyles.IndexOf(name) : -1;
      SetCurrentTraceStyle(at >= 0 ? m_traceStyles.At(at) : GetCurrentTraceStyle());
      break;
    }
    case PCB_STYLE_LINE_ARC: {
      const int at = name != nullptr ? m_graphicStyles.IndexOf(name) : -1;
      SetCurrentGraphicStyle(at >= 0 ? m_graphicStyles.At(at) : GetCurrentGraphicStyle());
      break;
    }
    case PCB_STYLE_TEXT: {
      const int at = name != nullptr ? m_textStyles.IndexOf(name) : -1;
      SetCurrentTextStyle(at >= 0 ? m_textStyles.At(at) : GetCurrentTextStyle());
      break;
    }
    case PCB_STYLE_PADSTACK: {
      const std::string wanted = name == nullptr || name[0] == '\0' ? m_padstack : std::string(name);
      const bool held =
          m_design != nullptr && m_design->GetPadstackDefinitions().IndexOfName(wanted.c_str()) >= 0;
      SetCurrentPadstack(held ? wanted.c_str() : g_defaultPadstack.m_value);
      break;
    }
    default:
      break;
  }
}

void PCBEnvironment::CycleStyleMode(int step) {
  if (step != 0) m_styleMode.Set(m_styleMode.Get() >= PCB_STYLE_PADSTACK || m_styleMode.Get() < PCB_STYLE_TRACE
                                     ? PCB_STYLE_TRACE
                                     : m_styleMode.Get() + 1);
  SelectStyle(nullptr);
}

void PCBEnvironment::FillLayerCombo(HWND box) {
  if (box == nullptr) return;
  PCBLayerTable* layers = m_design != nullptr ? m_design->GetLayerTable() : nullptr;
  if (layers == nullptr) {
    SendMessage(box, CB_RESETCONTENT, 0, 0);
    return;
  }
  if (m_layerMode.Get() == PCB_LAYER_CHOICE_PAIRS)
    ::FillPairCombo(layers, box);
  else
    ::FillLayerCombo(layers, box);
}

void PCBEnvironment::SelectLayer(const char* name) {
  PCBLayerTable* layers = m_design != nullptr ? m_design->GetLayerTable() : nullptr;
  if (layers == nullptr) return;
  if (m_layerMode.Get() == PCB_LAYER_CHOICE_PAIRS) {
    PCBLayerPair* pair = name != nullptr ? layers->FindPairByText(name, 0) : nullptr;
    if (pair == nullptr) pair = layers->GetCurrentPair();
    if (pair == nullptr) return;
    const PCBLayerPair chosen(pair->FirstId(), pair->SecondId());
    if (PCBLayer* first = layers->FindById(chosen.FirstId())) layers->SetCurrent(first);
    layers->SetCurrentPair(&chosen);
  } else if (name != nullptr) {
    layers->SetCurrentByName(name);
  } else if (layers->GetCurrent() != nullptr) {
    layers->SetCurrent(layers->GetCurrent());
  }
}

void PCBEnvironment::ToggleLayerMode(int toggle) {
  if (toggle != 0)
    m_layerMode.Set(m_layerMode.Get() == PCB_LAYER_CHOICE_PAIRS ? PCB_LAYER_CHOICE_CURRENT : PCB_LAYER_CHOICE_PAIRS);
  SelectLayer(nullptr);
}

void PCBEnvironment::FillGridCombo(HWND box) {
  if (box == nullptr) return;
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  char text[kLengthRoom];
  GridValueList grids(m_grids.Grids().GetList());
  for (double* v = grids.First(); v != nullptr; v = grids.Next()) {
    FormatLength(*v, text, sizeof text);
    SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  FormatLength(m_grids.current, text, sizeof text);
  const LRESULT at = SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void PCBEnvironment::SelectGrid(const char* text) { SetCurrentGrid(ParseLength(text)); }

// --- the "*Environment" record

std::string ChangeOrderDateText(std::int64_t seconds) {
  // The schematic editor's status lines carry the same date text.
  char text[96];
  FormatStatusDate(static_cast<std::time_t>(seconds), text, sizeof text);
  return text;
}

char* PCBEnvironment::ReadEnvironmentRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size,
                                            int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (file == nullptr || line == nullptr || size <= 0) return line;
  PCBDiagReporter& reporter = BoardDiagReporter();
  char word[kWordSize];
  int readCode = 0;
  // A line without a word: the record ends there, its other lines passed
  // over up to the next record.
  auto syntax = [&](char* at) -> char* {
    reporter.ReportInContext(BOARD_MSG_ENVIRONMENT_SYNTAX, at);
    if (code == 0) code = BOARD_MSG_ENVIRONMENT_SYNTAX;
    char* next = file->ReadLine(line, size, &readCode);
    while (next != nullptr && next[0] != '*') next = file->ReadLine(line, size, &readCode);
    return next;
  };
  if (FirstWordOf(line, word, sizeof word) == 0) return syntax(line);
  reporter.SetContext("*Environment");
  auto keep = [&](int partCode) {
    if (code == 0 && partCode != 0) code = partCode;
  };
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
  char* at = file->ReadLine(line, size, &readCode);
  while (at != nullptr && readCode == 0) {
    if (FirstWordOf(at, word, sizeof word) == 0) return syntax(at);
    if (word[0] == '*') return at;
    int partCode = 0;
    if (strcasecmp(word, "options") == 0) {
      at = m_options.ReadRecord(design, file, at, size, &partCode);
    } else if (strcasecmp(word, "selFilter") == 0) {
      at = m_filter.ReadLine(ctx, file, at, size, &partCode);
    } else if (strcasecmp(word, "view") == 0) {
      at = m_view.Read(file, at, size, &partCode);
      // A view line without its area gives no record to write back.
      if (m_view.areaGiven) m_hasView = 1;
      if (ctx != nullptr && ctx->canvas != nullptr) ctx->canvas->ApplyViewSettings(m_view);
    } else if (strcasecmp(word, "@traceStyles") == 0) {
      at = m_traceStyles.ReadBlock(ctx, file, at, size, &partCode, nullptr);
    } else if (strcasecmp(word, "@graphicStyles") == 0) {
      at = m_graphicStyles.ReadBlock(ctx, file, at, size, &partCode, nullptr);
    } else if (strcasecmp(word, "@textStyles") == 0) {
      at = m_textStyles.ReadBlock(ctx, file, at, size, &partCode, nullptr);
    } else if (strcasecmp(word, "@snapGrids") == 0) {
      at = m_grids.ReadBlock(ctx, file, at, size, &partCode);
    } else if (strcasecmp(word, "bcostatus") == 0 && design != nullptr) {
      // The backward status belongs to a board; the program's own settings
      // pass the line over.
      at = m_backwardLog->ReadStatus(design, file, at, size, &partCode);
    } else if (strcasecmp(word, "fcostatus") == 0) {
      at = m_ecoLink->ReadStatus(file, at, size, &partCode);
    } else {
      at = file->ReadLine(line, size, &readCode);
    }
    keep(partCode);
  }
  keep(readCode);
  return at;
}

int PCBEnvironment::WriteEnvironmentRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  if (int rc = file->Printf("%s\n", "*Environment")) return rc;
  if (int rc = m_options.WriteRecord(file)) return rc;
  if (int rc = m_filter.WriteLine(ctx, file)) return rc;
  // The window that shows the board gives its view as it is now.
  if (ctx != nullptr && ctx->canvas != nullptr && ctx->canvas->StoreViewSettings(&m_view) != 0) m_hasView = 1;
  if (m_hasView)
    if (int rc = m_view.Write(file)) return rc;
  if (int rc = m_traceStyles.WriteBlock(ctx, file, GetCurrentTraceStyle())) return rc;
  if (int rc = m_graphicStyles.WriteBlock(ctx, file, GetCurrentGraphicStyle())) return rc;
  if (int rc = m_textStyles.WriteBlock(ctx, file, GetCurrentTextStyle())) return rc;
  if (int rc = m_grids.WriteBlock(ctx, file)) return rc;
  if (m_design != nullptr)
    if (int rc = m_backwardLog->WriteStatus(m_design, file)) return rc;
  return m_ecoLink->WriteStatus(file);
}

// --- units

double PCBEnvironment::ToUserUnits(double inches) {
  return m_options.units == 2 ? inches * 25.4 : inches * 1000.0;
}

double PCBEnvironment::FromUserUnits(double value) {
  return m_options.units == 2 ? value / 25.4 : value / 1000.0;
}

int PCBEnvironment::FormatInUnit(int unit, double inches, char* buffer, int size) {
  const double value = AboutZeroIsZero(unit == 2 ? inches * 25.4 : inches * 1000.0);
  char text[64];
  std::snprintf(text, sizeof text, "%.8g%s", value, unit == 2 ? "mm" : "mil");
  return CopyCut(text, buffer, size);
}

int PCBEnvironment::FormatLengthPlain(double inches, char* buffer, int size) {
  return FormatInUnit(m_options.units == 2 ? 2 : 1, inches, buffer, size);
}

int PCBEnvironment::FormatLength(double inches, char* buffer, int size) {
  if (buffer == nullptr) return -1;
  const int unit = m_options.units == 2 ? 2 : 1;
  char first[kLengthRoom];
  FormatInUnit(unit, inches, first, sizeof first);
  if ((m_options.flags & PCB_OPT_BEST_REP) != 0) {
    char other[kLengthRoom];
    FormatInUnit(unit == 2 ? 1 : 2, inches, other, sizeof other);
    if (DecimalsOf(other) < DecimalsOf(first)) return CopyCut(other, buffer, size);
  }
  return CopyCut(first, buffer, size);
}

double PCBEnvironment::ParseLength(const char* text) {
  if (text == nullptr || std::strlen(text) >= static_cast<std::size_t>(kLengthRoom)) return 0.0;
  char upper[kLengthRoom];
  std::size_t i = 0;
  for (; text[i] != '\0'; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  upper[i] = '\0';
  const double value = std::atof(upper);
  if (std::strchr(upper, '"') != nullptr || std::strstr(upper, "IN") != nullptr) return value;
  if (std::strstr(upper, "MM") != nullptr) return value / 25.4;
  if (std::strstr(upper, "MIL") != nullptr) return value / 1000.0;
  return FromUserUnits(value);
}

int PCBEnvironment::GetUnitName(char* buffer, int size) { return m_options.GetUnitName(buffer, size); }

// --- the text editor

int PCBEnvironment::OpenInEditor(const char* file) {
  if (file == nullptr || kaccess(file, 0) != 0) return 1;
  if (g_inkvaretCmd.m_value[0] == '\0') {
    MsgBoxWarningOwnedId(BOARD_MSG_NO_TEXT_EDITOR, nullptr);
    return BOARD_MSG_NO_TEXT_EDITOR;
  }
  return RunEditorCommand(g_inkvaretCmd.m_value, file);
}

int PCBEnvironment::RunEditorCommand(const char* command, const char* file) {
  return RunCommandOnFile(command, file, ReportFileInUse, PathMark::kAnywhere);
}
