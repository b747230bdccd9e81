/*
 * Carries out three one-shot board commands, two of them in Execute and the third in its
 * constructor; each takes the design from the tool base and does nothing when there is none.
 */
#include "board/commands/message_commands.h"

#include <string>

#include "board/dialogs/aperture_dialog.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "common/mvrecord.h"
#include "platform/kernel/namespace.h"
#include "schematic/libfiles/library_list.h"

namespace {

constexpr char kPadsMappingFile[] = "pads.ymp";
// The longest current directory remembered.
constexpr int kDirectoryRoom = 1024;

}  // namespace

void PCBViewMessagesCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design != nullptr && design->GetMessageViewerClient() != nullptr) design->GetMessageViewerClient()->BringToTop();
}

void PCBAperturesCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  EditDesignApertures(design, &design->GetEnvironment(), Dialogs());
  if (PCBWindowCanvas* canvas = GetCanvas()) canvas->SilentPass();
}

PCBEditPadsMapCommand::PCBEditPadsMapCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  char current[kDirectoryRoom + 1] = "";
  const DWORD length = GetCurrentDirectory(sizeof current, current);
  ChangeToFirstLibraryDir();
  design->GetEnvironment().OpenInEditor(kPadsMappingFile);
  // GetCurrentDirectory answers 0 on failure and the size it needs when the buffer is too small,
  // so only a length from 1 to 1024 means that current holds the old directory.
  if (length > 0 && length <= kDirectoryRoom) SetCurrentDirectory(current);
}
