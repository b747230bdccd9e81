// The rule-check errors as the window and the edit history see them: erased
// from the window with the canvas, taken out with the item they name, made
// inactive and active again as undo and redo come and go, and bound to their
// items by name while the history drops its old versions.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "board/model/component.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"

namespace {

// The errors show only on a live, displayed rule-check layer.
bool ErrorLayerShows(PCBDesign* design) {
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  return table != nullptr && LayerShows(table->GetDrcLayer()) != 0;
}

// The item an object of an error belongs to: its owner, else the object.
PCBItem* ItemNamed(const PCBDrcObject& which) { return which.owner != nullptr ? which.owner : which.object; }

bool Names(const PCBDrcError* error, const PCBItem* item) {
  return error->first.owner == item || error->first.object == item || error->second.owner == item;
}

// Takes the node holding error out of list, if it is there.
void Unlist(CPtrDList& list, PCBDrcError* error) {
  CPtrDListNode* node = nullptr;
  if (!list.Find(error, node)) return;
  CPtrDListCursor at{node};
  list.RemoveAt(at);
}

// The name an object keeps while the history drops old versions: its item's
// own description, followed by the member's for a part of a net or of a
// component, so that the item can find the member again. Empty when the
// item describes nothing.
std::string NameOfObject(const PCBDrcObject& which) {
  PCBItem* item = ItemNamed(which);
  if (item == nullptr) return {};
  PCBItem* member = which.object != item ? which.object : nullptr;
  char* text = nullptr;
  int made = 0;
  PCBNet* net = item->GetNet();
  if (net != nullptr && static_cast<PCBItem*>(net) == item)
    made = net->DescribeMember(member, 0, &text);
  else if (auto* component = dynamic_cast<PCBComponent*>(item))
    made = component->DescribePart(member, &text);
  else
    made = item->Describe(0, &text);
  std::string name = made != 0 && text != nullptr ? text : "";
  std::free(text);
  return name;
}

using NamedItems = std::vector<std::pair<std::string, PCBItem*>>;

// Every item current at level that describes itself, by name in byte order.
NamedItems ItemsByName(PCBDesign* design, std::int32_t level) {
  NamedItems named;
  for (CPtrDListNode* node = design->GetItems().GetHead(); node != nullptr; node = node->next) {
    auto* item = static_cast<PCBItem*>(node->data);
    if (item == nullptr || item->IsFlagged() || item->GetEditLevel() > level) continue;
    char* text = nullptr;
    if (item->Describe(0, &text) != 0 && text != nullptr && text[0] != '\0') named.emplace_back(text, item);
    std::free(text);
  }
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
  return named;
}

// Binds which to the first item (by name) whose name begins its pending
// name and that accepts the rest; an object that is the item itself goes by
// the item's name alone. 1 when bound (the name is then freed).
int Bind(PCBDrcObject* which, const NamedItems& named) {
  const std::string& wanted = which->pendingName;
  // Every name that begins wanted starts with its first character and
  // sorts no later than wanted itself.
  auto from = std::lower_bound(named.begin(), named.end(), wanted.substr(0, 1),
                               [](const auto& entry, const std::string& key) { return entry.first < key; });
  auto to = std::upper_bound(named.begin(), named.end(), wanted,
                             [](const std::string& key, const auto& entry) { return key < entry.first; });
  for (auto at = from; at < to; ++at) {
    const std::string& name = at->first;
    if (wanted.compare(0, name.size(), name) != 0) continue;
    PCBItem* object = nullptr;
    if (name.size() == wanted.size()) {
      object = at->second;
    } else if (at->second->MatchDescription(wanted.c_str(), 0, &object) == 0) {
      continue;
    }
    which->owner = at->second;
    which->object = object != nullptr ? object : at->second;
    which->text = nullptr;
    which->pendingName.clear();
    return 1;
  }
  return 0;
}

// Binds the pending names of one side of the errors, in the order of those
// names (the errors without one last).
void BindSide(std::vector<PCBDrcError*> errors, PCBDrcObject PCBDrcError::*side, const NamedItems& named) {
  std::stable_sort(errors.begin(), errors.end(), [side](const PCBDrcError* a, const PCBDrcError* b) {
    const std::string& x = (a->*side).pendingName;
    const std::string& y = (b->*side).pendingName;
    if (x.empty() || y.empty()) return !x.empty() && y.empty();
    return x < y;
  });
  for (PCBDrcError* error : errors) {
    PCBDrcObject& which = error->*side;
    if (which.pendingName.empty()) break;
    Bind(&which, named);
  }
}

bool StandsAbove(const PCBDrcObject& which, std::int32_t level) {
  PCBItem* item = ItemNamed(which);
  return item != nullptr && (item->IsFlagged() != 0 || item->GetEditLevel() > level);
}

}  // namespace

int PCBRuleCheck::EraseErrors(PCBDesign* design, PCBCanvas* canvas) {
  if (design == nullptr || canvas == nullptr || !ErrorLayerShows(design)) return 0;
  int erased = 0;
  DRCErrorIter walk(&design->GetErrors());
  for (PCBDrcError* error = walk.First(); error != nullptr; error = walk.Next()) {
    if (!error->active) continue;
    canvas->EraseItem(error);
    Unlist(canvas->pickedErrors, error);
    ++erased;
  }
  return erased;
}

int PCBRuleCheck::RemoveErrorsOf(PCBDesign* design, PCBCanvas* canvas, PCBItem* item) {
  if (design == nullptr || canvas == nullptr || item == nullptr) return 0;
  CPtrDList& errors = design->GetErrors();
  // An error may stand in both lists: gathered once, each is erased and
  // deleted once and leaves both. A picked error that names another item
  // stays where it is, in the design's list too.
  std::vector<PCBDrcError*> doomed;
  auto gather = [&](CPtrDList& list) {
    for (CPtrDListNode* node = list.GetHead(); node != nullptr; node = node->next) {
      auto* error = static_cast<PCBDrcError*>(node->data);
      if (error != nullptr && Names(error, item) && std::find(doomed.begin(), doomed.end(), error) == doomed.end())
        doomed.push_back(error);
    }
  };
  gather(canvas->pickedErrors);
  gather(errors);
  for (PCBDrcError* error : doomed) {
    canvas->EraseItem(error);
    Unlist(canvas->pickedErrors, error);
    Unlist(errors, error);
    delete error;
  }
  return static_cast<int>(doomed.size());
}

int PCBRuleCheck::RefreshErrors(PCBDesign* design, PCBCanvas* canvas, std::int32_t level) {
  if (design == nullptr || canvas == nullptr) return 0;
  CPtrDList& errors = design->GetErrors();
  std::vector<PCBDrcError*> all;
  bool pending = false;
  for (CPtrDListNode* node = errors.GetHead(); node != nullptr; node = node->next) {
    auto* error = static_cast<PCBDrcError*>(node->data);
    all.push_back(error);
    if (!error->first.pendingName.empty() || !error->second.pendingName.empty()) pending = true;
  }
  // The items are asked for their names only when a name waits for one.
  if (pending) {
    const NamedItems named = ItemsByName(design, level);
    BindSide(all, &PCBDrcError::first, named);
    BindSide(all, &PCBDrcError::second, named);
  }
  int active = 0;
  for (PCBDrcError* error : all) {
    if (!error->first.pendingName.empty() || !error->second.pendingName.empty()) {
      // Its object is gone from the board.
      canvas->EraseItem(error);
      Unlist(canvas->pickedErrors, error);
      Unlist(errors, error);
      delete error;
    } else if (StandsAbove(error->first, level) || StandsAbove(error->second, level)) {
      error->active = 0;
      if (error->shown) {
        canvas->EraseItem(error);
        error->shown = 0;
        Unlist(canvas->pickedErrors, error);
      }
    } else {
      canvas->DrawItem(error);
      error->active = 1;
      error->shown = 1;
      ++active;
    }
  }
  return active;
}

int PCBRuleCheck::UnbindErrors(PCBDesign* design, PCBCanvas* canvas) {
  if (design == nullptr || canvas == nullptr) return 0;
  CPtrDList& errors = design->GetErrors();
  int deleted = 0;
  CPtrDListCursor cursor{errors.GetHead()};
  while (cursor.node != nullptr) {
    auto* error = static_cast<PCBDrcError*>(cursor.node->data);
    if (error->active) {
      for (PCBDrcObject* which : {&error->first, &error->second}) {
        // An item that describes nothing is no old version the history
        // could drop (it is current, as the error is active): it keeps its
        // reference rather than losing it for good.
        std::string name = NameOfObject(*which);
        if (name.empty()) continue;
        which->pendingName = std::move(name);
        which->object = nullptr;
        which->owner = nullptr;
        which->text = nullptr;
      }
      cursor.node = cursor.node->next;
      continue;
    }
    Unlist(canvas->pickedErrors, error);
    errors.RemoveAt(cursor);
    delete error;
    ++deleted;
  }
  return deleted;
}

int PCBRuleCheck::GetErrorList(PCBDesign* design, PCBCanvas* canvas, CPtrDList** out) {
  if (design == nullptr || canvas == nullptr || out == nullptr) return 0;
  CheckBoard(design, canvas, &design->GetErrors());
  *out = &design->GetErrors();
  return DRCErrorIter(*out).Count();
}
