#include "board/commands/style_commands.h"

#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"

namespace {

// The style of list named as style (null: none).
template <typename Style>
Style* Named(PCBStyleList<Style>& list, const Style* style) {
  if (style == nullptr) return nullptr;
  const int at = list.IndexOf(style->name.c_str());
  return at >= 0 ? list.At(at) : nullptr;
}

// The list edit: the dialog over a copy of live; on OK a changed list is
// refilled from the copy, the copy's current style made current by name
// and handed to setCurrent (which shows it in the style box).
template <typename Style, typename Record, typename SetCurrent>
void EditStyles(PCBTool& tool, CCommandDialogs* dialogs, PCBStyleList<Style>& live, Record& record,
                SetCurrent setCurrent) {
  tool.ShowPromptText("");
  live.CopyTo(record.edited);
  record.edited.SetCurrent(Named(record.edited, live.GetCurrent()));
  if (dialogs->RunDialog(Record::kTemplate, &record) != 1) return;
  if (live.Differs(record.edited)) {
    live.DeleteAll();
    record.edited.CopyTo(live);
  }
  if (Style* current = Named(live, record.edited.GetCurrent())) live.SetCurrent(current);
  setCurrent(live.GetCurrent());
}

}  // namespace

void PCBGraphicStylesCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (CCommandDialogs* dialogs = Dialogs(); design != nullptr && dialogs != nullptr) {
    PCBEnvironment& env = design->GetEnvironment();
    EditStyles(*this, dialogs, env.GetGraphicStyles(), record,
               [&env](GraphicStyle* style) { env.SetCurrentGraphicStyle(style); });
  }
  EnterState(-1);
}

void PCBTextStylesCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (CCommandDialogs* dialogs = Dialogs(); design != nullptr && dialogs != nullptr) {
    PCBEnvironment& env = design->GetEnvironment();
    EditStyles(*this, dialogs, env.GetTextStyles(), record, [&env](TextStyle* style) { env.SetCurrentTextStyle(style); });
  }
  EnterState(-1);
}

void PCBTraceStylesCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (CCommandDialogs* dialogs = Dialogs(); design != nullptr && dialogs != nullptr) {
    PCBEnvironment& env = design->GetEnvironment();
    SetCursor(PCB_CURSOR_HOURGLASS);
    PCBItemContext view = *design->GetBindingContext();
    view.canvas = GetCanvas();
    env.EnsurePadstackLibrary(&view);
    SetCursor(PCB_CURSOR_ARROW);
    record.design = design;
    EditStyles(*this, dialogs, env.GetTraceStyles(), record,
               [&env](TraceStyle* style) { env.SetCurrentTraceStyle(style); });
  }
  EnterState(-1);
}
