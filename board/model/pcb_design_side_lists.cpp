// The design's aperture and drill tool lists, and its questions whether to
// save.
#include <cstdio>
#include <string>

#include "board/model/program_title.h"
#include "board/model/document_link.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "common/msgbox.h"

namespace {

// The questions' texts and captions (save_prompts.kres).
constexpr unsigned kCaptionFootprint = 27001;
constexpr unsigned kSaveNewLayout = 27006;
constexpr unsigned kSaveNewFootprint = 27007;
constexpr unsigned kSaveChangesTo = 27008;
constexpr unsigned kSavePadstacks = 27009;

// The room of a question's text.
constexpr int kQuestionRoom = 256;

// "Save all changes to %s?" with name, or the new text when name is empty.
std::string SaveQuestion(const std::string& name, unsigned newText) {
  if (name.empty()) return StringTableText(newText, kQuestionRoom);
  const std::string format = StringTableText(kSaveChangesTo, kQuestionRoom);
  std::string text(format.size() + name.size() + 1, '\0');
  const int n = std::snprintf(text.data(), text.size(), format.c_str(), name.c_str());
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

}  // namespace

PCBApertureList* PCBDesign::GetApertureListCopy() const {
  if (m_apertures == nullptr) return nullptr;
  auto* copy = new PCBApertureList;
  for (int i = 0; i < m_apertures->GetCount(); ++i) copy->Append(new PCBAperture(*m_apertures->GetAt(i)));
  return copy;
}

void PCBDesign::SetApertureList(const PCBApertureList* list) {
  // The copies are taken first: list may be the design's own.
  auto fresh = std::make_unique<PCBApertureList>();
  if (list != nullptr)
    for (int i = 0; i < list->GetCount(); ++i) fresh->Append(new PCBAperture(*list->GetAt(i)));
  m_apertures = std::move(fresh);
}

int PCBDesign::AddAperture(PCBAperture* aperture) {
  if (aperture == nullptr) return 0;
  if (m_apertures == nullptr) m_apertures = std::make_unique<PCBApertureList>();
  if (m_apertures->InsertSorted(aperture)) return 1;
  delete aperture;
  return 0;
}

PCBDrillToolTable* PCBDesign::GetDrillList() {
  if (m_drills == nullptr) m_drills = std::make_unique<PCBDrillToolTable>();
  return m_drills.get();
}

PCBDrillToolTable* PCBDesign::GetDrillListCopy() {
  auto* copy = new PCBDrillToolTable;
  copy->CopyFrom(*GetDrillList());
  return copy;
}

void PCBDesign::SetDrillList(const PCBDrillToolTable* list) {
  auto fresh = std::make_unique<PCBDrillToolTable>();
  if (list != nullptr) fresh->CopyFrom(*list);
  m_drills = std::move(fresh);
}

int PCBDesign::RemoveDrillTool(PCBDrillTool* tool) {
  if (m_drills == nullptr || tool == nullptr) return 0;
  return m_drills->Remove(tool);
}

PCBDrillTool* PCBDesign::RegisterDrillHit(PCBItemContext* ctx, double x, double y, double diameter, int kind) {
  (void)x;
  (void)y;
  if (diameter <= 0.0) return nullptr;
  // The hit spans the table's default pair, top to bottom, by layer
  // number: the numbers the items' own holes are counted under, whatever
  // the drawing at hand displays.
  const PCBLayerTable* layers = ctx != nullptr && ctx->layers != nullptr ? ctx->layers : m_layers;
  const int first = layers != nullptr && layers->GetTop() != nullptr ? layers->GetTop()->GetOrder() : 0;
  const int last = layers != nullptr && layers->GetBottom() != nullptr ? layers->GetBottom()->GetOrder() : 0;
  return GetDrillList()->CountHole(diameter, kind, first, last);
}

void PCBDesign::RebuildDrillList() {
  PCBDrillToolTable* drills = GetDrillList();
  drills->ClearCounts();
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (!item->IsFlagged()) item->CollectDrills(drills);
}

int PCBDesign::NeedsSave(PCBDocumentLink* document) {
  if (document == nullptr) return 0;
  return document->ViewHasUnsavedEdits() || GetModifiedState() != 0 ? 1 : 0;
}

namespace {

// The layout's or the footprint's question: 0 to go on (No, nothing to
// save, or saved), 1 for Cancel or changes still unsaved after Yes.
int AskSaveDesign(PCBDesign& design, PCBDocumentLink* document, const std::string& name, unsigned newText,
                  unsigned caption) {
  if (!design.NeedsSave(document)) return 0;
  const int answer = document->Ask(SaveQuestion(name, newText).c_str(), caption);
  if (answer == MSGBOX_NO) return 0;
  if (answer != MSGBOX_YES) return 1;
  document->RunSave();
  return design.NeedsSave(document);
}

}  // namespace

int PCBDesign::AskSaveLayout(PCBDocumentLink* document) {
  // A board is new until it was saved under a name of its own.
  const std::string name = m_path.empty() || IsNewDesign() ? std::string() : m_path;
  return AskSaveDesign(*this, document, name, kSaveNewLayout, kBoardProgramTitle);
}

int PCBDesign::AskSaveFootprint(PCBDocumentLink* document) {
  // The footprint under edit is named by the user, not by its library.
  return AskSaveDesign(*this, document, m_footprintName, kSaveNewFootprint, kCaptionFootprint);
}

int PCBDesign::AskSavePadstacks(PCBDocumentLink* document) {
  if (document == nullptr || !m_padstacksChanged) return 0;
  const int answer = document->Ask(StringTableText(kSavePadstacks, kQuestionRoom).c_str(), kCaptionFootprint);
  if (answer == MSGBOX_NO) return 0;
  if (answer != MSGBOX_YES) return 1;
  document->RunPadstackSave();
  return m_padstacksChanged;
}
