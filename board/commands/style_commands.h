// "&Lines && Arcs...", "T&ext..." and "&Trace...": the commands that edit
// a board's line and arc, text and trace styles. The dialog edits copies
// of the list; on OK a changed list replaces the settings' one and the
// style current in the copy becomes current again by its name (which the
// style box shows). No undo step.
#pragma once

#include "board/commands/pcb_tool.h"
#include "board/model/style_lists.h"
#include "common/command_dialogs.h"

// The dialog's record: copies of the list's styles (owned), the copy of
// the current style current in it. IDOK when the user confirmed them.
template <typename Style>
struct CStyleListRecord : CDialogRecord {
  PCBStyleList<Style> edited;
};

// "DLGCLA", "DLGCSTXT", "DLGCSTR".
struct CGraphicStylesRecord : CStyleListRecord<GraphicStyle> {
  static constexpr const char* kTemplate = "DLGCLA";
};
struct CTextStylesRecord : CStyleListRecord<TextStyle> {
  static constexpr const char* kTemplate = "DLGCSTXT";
};
// design gives the via padstacks and the manufacturing minimums shown.
struct CTraceStylesRecord : CStyleListRecord<TraceStyle> {
  static constexpr const char* kTemplate = "DLGCSTR";
  PCBDesign* design = nullptr;
};

class PCBGraphicStylesCommand : public PCBTool {
 public:
  explicit PCBGraphicStylesCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  void Execute() override;
  int IsSettingsCommand() override { return 1; }
  CGraphicStylesRecord record;
};

class PCBTextStylesCommand : public PCBTool {
 public:
  explicit PCBTextStylesCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  void Execute() override;
  int IsSettingsCommand() override { return 1; }
  CTextStylesRecord record;
};

// The design's padstacks are made sure first (a via style names one).
class PCBTraceStylesCommand : public PCBTool {
 public:
  explicit PCBTraceStylesCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  void Execute() override;
  int IsSettingsCommand() override { return 1; }
  CTraceStylesRecord record;
};
