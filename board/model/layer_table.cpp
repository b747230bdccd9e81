// The layer table: the default stack, finding and walking layers, the
// current layer and pair, the display passes, the "*Layers" sections and
// the snapshot history.
#include "board/model/layer_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/layer_messages.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"

namespace {

// Holds the layers in an owning list and derives an array from it for access by index;
// RebuildDisplayOrder must refresh that array, the display ranges and the current index once the
// list has changed. A layer keeps its id when cloned, and by that id pairs, the current layer and
// snapshots find their counterparts. Each snapshot is a table without a history of its own. Undo
// and Redo move layer objects between the live list and neighbouring snapshots, then copy values
// over. The section functions carry layers and pairs to and from the board file by name.
constexpr int kWordSize = 100;  // every word of the sections, a name included
constexpr int kPairTextSize = 100;

// One row of the default stack. A displayed value of 0 makes CreateDefaultLayers take the
// displayed flag away, so the paste and mask layers start hidden.
struct DefaultLayerRow {
  std::int32_t kind;
  int red, green, blue;
  int displayed;
};

// The default stack in list order.
constexpr DefaultLayerRow kDefaultLayers[] = {
    {PCB_KIND_BOARD_OUTLINE, 192, 220, 192, 1}, {PCB_KIND_BOARD_KEEPIN, 192, 0, 0, 1},
    {PCB_KIND_BOUNDARY_TOP, 160, 0, 0, 1},      {PCB_KIND_ASSY_TOP, 128, 128, 128, 1},
    {PCB_KIND_SMT_ASSY_TOP, 128, 128, 128, 1},  {PCB_KIND_PASTE_TOP, 128, 128, 128, 0},
    {PCB_KIND_MASK_TOP, 128, 128, 128, 0},      {PCB_KIND_SILK_TOP, 255, 0, 255, 1},
    {PCB_KIND_TOP, 255, 0, 0, 1},               {PCB_KIND_BOTTOM, 0, 0, 255, 1},
    {PCB_KIND_SILK_BOTTOM, 0, 160, 160, 1},     {PCB_KIND_MASK_BOTTOM, 128, 128, 128, 0},
    {PCB_KIND_PASTE_BOTTOM, 128, 128, 128, 0},  {PCB_KIND_ASSY_BOTTOM, 128, 128, 128, 1},
    {PCB_KIND_SMT_ASSY_BOTTOM, 128, 128, 128, 1}, {PCB_KIND_BOUNDARY_BOTTOM, 0, 0, 160, 1},
    {PCB_KIND_DRILL, 160, 160, 160, 1},         {PCB_KIND_RATSNEST, 0, 255, 255, 1},
    {PCB_KIND_DRC, 255, 255, 0, 1},
};

// The kind each kind mirrors onto when an item changes board side (index:
// kind; kinds 1, 2, 17-20 map onto themselves).
constexpr std::int32_t kMirrorKind[21] = {0, 1, 2, 16, 14, 15, 13, 12, 11, 10, 9, 8, 7, 6, 4, 5, 3, 17, 18, 19, 20};

PCBLayer* LayerOf(CPtrDListNode* node) { return static_cast<PCBLayer*>(node->data); }

// Compares the head of the line without regard to case, copying it first because lstrcmpi needs a
// terminated string. The word must be shorter than the 32 characters of head. A line shorter than
// the word fails on the count, and "*LayerPairs" does not pass for "*Layers", as the seventh
// character differs.
bool BeginsWith(const char* line, const char* word) {
  std::size_t n = std::strlen(word);
  char head[32];
  std::size_t i = 0;
  for (; i < n && line[i] != '\0'; ++i) head[i] = line[i];
  head[i] = '\0';
  return i == n && lstrcmpi(head, word) == 0;
}

}  // namespace

// Without a history the table starts empty, with no layers and no current pair. TakeSnapshot
// builds its tables this way; with a history each snapshot would take a snapshot of itself without
// end.
PCBLayerTable::PCBLayerTable(int footprintMode, int history)
    : m_footprintMode(footprintMode), m_hasHistory(history) {
  if (!history) return;
  CreateDefaultLayers();
  TakeSnapshot();
}

PCBLayerTable::~PCBLayerTable() { Clear(); }

void PCBLayerTable::Clear() {
  m_pairs.FreeAll();
  m_currentPair = nullptr;
  // Each snapshot frees its own layers in its destructor. A layer object must therefore belong to
  // exactly one table at a time.
  for (PCBLayerTable* snapshot : m_history) delete snapshot;
  m_history.clear();
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next) delete LayerOf(node);
  m_layers.RemoveAll();
  // Must be emptied before the rebuild below, which in its recompute mode walks this array and
  // would touch the layers just deleted.
  m_array.clear();
  m_current = m_top = m_bottom = m_ratsnest = m_drill = nullptr;
  m_currentIndex = -1;
  RebuildDisplayOrder(1);
}

// Ids start again at kFirstId, so an id noted before the reset may name a different layer
// afterwards. A table made without a history stays empty.
void PCBLayerTable::Reset() {
  Clear();
  m_nextId = kFirstId;
  m_editLevel = 0;
  if (!m_hasHistory) return;
  CreateDefaultLayers();
  TakeSnapshot();
}

// Expects an empty list. Of the 19 rows a footprint table skips the two board ones and gets 17
// layers. The layers met most often are remembered in members on the way.
void PCBLayerTable::CreateDefaultLayers() {
  for (const DefaultLayerRow& row : kDefaultLayers) {
    if (m_footprintMode && (row.kind == PCB_KIND_BOARD_OUTLINE || row.kind == PCB_KIND_BOARD_KEEPIN)) continue;
    PCBLayer* layer = NewFixedLayer(row.kind, TakeId());
    layer->SetColour(static_cast<unsigned>(row.red), static_cast<unsigned>(row.green),
                     static_cast<unsigned>(row.blue));
    if (!row.displayed) layer->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
    m_layers.AddTail(layer);
    if (row.kind == PCB_KIND_TOP) m_top = layer;
    if (row.kind == PCB_KIND_BOTTOM) m_bottom = layer;
    if (row.kind == PCB_KIND_DRILL) m_drill = layer;
    if (row.kind == PCB_KIND_RATSNEST) m_ratsnest = layer;
  }
  // SetCurrent looks the layer up in the array, so the array has to be built from the list first.
  RebuildDisplayOrder(0);
  SetCurrent(m_top);
  auto* pair = new PCBLayerPair(m_top, m_bottom);
  // The list must own the pair before SetCurrentPair is called, because that function looks for
  // the ids in the list and does not adopt the pointer it is given.
  m_pairs.Append(pair);
  SetCurrentPair(pair);
}

// --- finding layers

PCBLayer* PCBLayerTable::GetAt(int index) const {
  // Reads the array, which shows the list as it stood at the last full rebuild.
  if (index < 0 || index >= static_cast<int>(m_array.size())) return nullptr;
  return m_array[static_cast<std::size_t>(index)];
}

// Walks the list itself, so it is right even before the array is rebuilt. The IndexOf functions
// return positions of this kind.
PCBLayer* PCBLayerTable::GetListAt(int position) const {
  if (position < 0) return nullptr;
  CPtrDListNode* node = m_layers.GetHead();
  for (int i = 0; node != nullptr && i < position; ++i) node = node->next;
  return node != nullptr ? LayerOf(node) : nullptr;
}

// The unique argument changes two rules at once: 0 takes the first match with case, anything else
// ignores case but accepts a name only if exactly one layer bears it. With layers "Sig" and "SIG",
// the name "SIG" finds the second one with 0 and nothing with 1.
PCBLayer* PCBLayerTable::FindByName(const char* name, int unique) const {
  if (name == nullptr) return nullptr;
  if (!unique) {
    for (PCBLayer* layer : m_array)
      if (std::strcmp(layer->GetName(), name) == 0) return layer;
    return nullptr;
  }
  PCBLayer* found = nullptr;
  int count = 0;
  for (PCBLayer* layer : m_array) {
    if (lstrcmpi(layer->GetName(), name) == 0) {
      found = layer;
      ++count;
    }
  }
  return count == 1 ? found : nullptr;
}

PCBLayer* PCBLayerTable::FindById(std::int32_t id) const {
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next)
    if (LayerOf(node)->GetId() == id) return LayerOf(node);
  return nullptr;
}

PCBLayer* PCBLayerTable::FirstOfKind(std::int32_t kind) const {
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next)
    if (LayerOf(node)->GetKind() == kind) return LayerOf(node);
  return nullptr;
}

int PCBLayerTable::PositionOf(const PCBLayer* layer) const {
  int position = 0;
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next, ++position)
    if (LayerOf(node) == layer) return position;
  return -1;
}

// The two switches are independent. includeHidden admits deleted layers as well as undisplayed
// ones, and neither switch lets a layer through that is not a signal layer.
bool PCBLayerTable::IsRoutable(const PCBLayer* layer, int includeHidden, int includeProtected) {
  if (layer == nullptr || !layer->IsSignal()) return false;
  if (!includeProtected && layer->IsProtected()) return false;
  if (!includeHidden && (layer->IsDeleted() || !layer->IsDisplayed())) return false;
  return true;
}

// The start is found by pointer and need not be routable itself; it is not returned. The walk does
// not wrap around, so the result is null after the last routable layer, and also for a layer that
// is not in the list.
PCBLayer* PCBLayerTable::NextRoutable(const PCBLayer* layer, int includeHidden, int includeProtected) const {
  CPtrDListNode* node = m_layers.GetHead();
  while (node != nullptr && LayerOf(node) != layer) node = node->next;
  if (node == nullptr) return nullptr;
  for (node = node->next; node != nullptr; node = node->next)
    if (IsRoutable(LayerOf(node), includeHidden, includeProtected)) return LayerOf(node);
  return nullptr;
}

PCBLayer* PCBLayerTable::PrevRoutable(const PCBLayer* layer, int includeHidden, int includeProtected) const {
  CPtrDListNode* node = m_layers.GetTail();
  while (node != nullptr && LayerOf(node) != layer) node = node->prev;
  if (node == nullptr) return nullptr;
  for (node = node->prev; node != nullptr; node = node->prev)
    if (IsRoutable(LayerOf(node), includeHidden, includeProtected)) return LayerOf(node);
  return nullptr;
}

// The current pair decides if it holds the layer; otherwise the first listed pair that does. With
// Top and Bottom current and a listed pair Top and Inner, Top gives Bottom and Inner gives Top. If
// the partner found is hidden or protected, the result is null and no further pair is tried.
PCBLayer* PCBLayerTable::GetPairPartner(const PCBLayer* layer) const {
  if (layer == nullptr || m_currentPair == nullptr) return nullptr;
  const PCBLayerPair* pair = m_currentPair;
  std::int32_t id = layer->GetId();
  if (pair->FirstId() != id && pair->SecondId() != id) pair = m_pairs.FindContaining(id);
  if (pair == nullptr) return nullptr;
  PCBLayer* partner = FindById(pair->FirstId() == id ? pair->SecondId() : pair->FirstId());
  if (partner == nullptr || !IsRoutable(partner, 0, 0)) return nullptr;
  return partner;
}

// Both entries of out hold the layer itself until a mirror is found, so they are filled even when
// -1 is returned. A user layer counts as its own mirror and returns 0. For the fixed kinds the
// table works both ways: kind 8 leads to 11 and kind 11 back to 8.
int PCBLayerTable::GetMirrorPair(PCBLayer* layer, PCBLayer* out[2]) const {
  out[0] = out[1] = layer;
  if (layer == nullptr) return -1;
  std::int32_t kind = layer->GetKind();
  if (kind == PCB_KIND_USER) return 0;
  if (kind < 1 || kind > 20) return -1;
  PCBLayer* mirror = FirstOfKind(kMirrorKind[kind]);
  if (mirror == nullptr) return -1;
  out[1] = mirror;
  return 0;
}

// For an unknown keyword out receives the top and bottom layers along with the -1. The result of
// the mirror search is dropped, so a known keyword returns 0 even if its layer has no mirror, with
// out[1] then the layer itself.
int PCBLayerTable::GetLayerAndMirror(const char* keyword, PCBLayer* out[2]) const {
  int index = IndexOfKeyword(keyword);
  if (index < 0) {
    out[0] = m_top;
    out[1] = m_bottom;
    return -1;
  }
  GetMirrorPair(GetListAt(index), out);
  return 0;
}

// Returns 1 when the layer is found and 0 when not, the reverse of GetMirrorPair's convention. The
// name must match in case, and out is left untouched on failure.
int PCBLayerTable::GetColourByName(const char* name, std::uint32_t* out) const {
  PCBLayer* layer = FindByName(name, 0);
  if (layer == nullptr) return 0;
  if (out != nullptr) *out = layer->GetColour();
  return 1;
}

// --- current layer and pair

void PCBLayerTable::SetCurrent(PCBLayer* layer) {
  m_current = layer;
  // Stays -1 if the array does not hold the layer, so a layer just put into the list needs a full
  // rebuild before it can become current.
  m_currentIndex = -1;
  for (std::size_t i = 0; i < m_array.size(); ++i)
    if (m_array[i] == layer) m_currentIndex = static_cast<int>(i);
  // Null is accepted and leaves the table without a current layer; the flag, the ranges and the
  // main window's box are then left alone.
  if (layer == nullptr) return;
  layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  // Showing the layer may open a display pass.
  RebuildDisplayOrder(1);
  GetMainLayerBoxes()->ShowCurrentLayer(layer->GetName());
}

void PCBLayerTable::SetCurrentByName(const char* name) {
  PCBLayer* layer = FindByName(name, 0);
  // An unknown name sets the current layer again, which makes it displayed and refreshes the box.
  SetCurrent(layer != nullptr ? layer : m_current);
}

// The argument serves only as two ids to look for, so it may belong to another table; the pair
// kept is the one in this list. If it is not found, the pair of top and bottom is taken, then the
// first pair in the list.
void PCBLayerTable::SetCurrentPair(const PCBLayerPair* pair) {
  PCBLayerPair* chosen = pair != nullptr ? m_pairs.FindPair(pair->FirstId(), pair->SecondId()) : nullptr;
  if (chosen == nullptr) chosen = m_pairs.FindPairOfLayers(m_top, m_bottom);
  if (chosen == nullptr) chosen = m_pairs.GetAt(0);
  // Reached only with an empty list. A new pair is made so that there is a current pair in any
  // case; a missing top or bottom goes in as id 0.
  if (chosen == nullptr) {
    chosen = new PCBLayerPair(m_top, m_bottom);
    m_pairs.Append(chosen);
  }
  m_currentPair = chosen;
  char text[kPairTextSize];
  chosen->GetName(text, sizeof text, this);
  GetMainLayerBoxes()->ShowCurrentPair(text);
}

// Compares against the pair's text as cut to 99 characters. A longer text therefore matches
// nothing, and of two pairs whose long names agree that far the first in the list is returned.
PCBLayerPair* PCBLayerTable::FindPairByText(const char* text, int withoutCase) const {
  if (text == nullptr) return nullptr;
  char name[kPairTextSize];
  for (int i = 0; i < m_pairs.GetCount(); ++i) {
    PCBLayerPair* pair = m_pairs.GetAt(i);
    pair->GetName(name, sizeof name, this);
    if ((withoutCase ? lstrcmpi(name, text) : std::strcmp(name, text)) == 0) return pair;
  }
  return nullptr;
}

int PCBLayerTable::CheckPlacement(int objectKind, int show) const {
  if (m_current == nullptr) return 0;
  return m_current->CheckPlacement(objectKind, show);
}

// --- flags of every layer

void PCBLayerTable::SaveAllStates() {
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next) LayerOf(node)->PushState();
}

void PCBLayerTable::RestoreAllStates() {
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next) LayerOf(node)->PopState();
}

// Hides every layer, the current one included, until the flag is set again, for instance by
// SetCurrent.
void PCBLayerTable::ClearFlag7All() { FlagAll(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED); }

// Changes flags only. The display ranges depend on the displayed flag and stay as they were until
// RebuildDisplayOrder runs.
void PCBLayerTable::FlagAll(int op, int kind) {
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next) LayerOf(node)->Flag(op, kind);
}

// --- display passes

void PCBLayerTable::RebuildDisplayOrder(int recomputeOnly) {
  // A range left at -1 means that no displayed layer belongs to that pass.
  m_firstDisplayed = m_lastDisplayed = m_firstSignal = m_lastSignal = -1;
  m_firstPaste = m_lastPaste = m_firstMask = m_lastMask = -1;
  // With recomputeOnly set the array is kept and only the ranges are renewed, which is enough
  // after a change of flags. After a change of the list it must be 0, so that the array and the
  // index stored in each layer follow.
  if (!recomputeOnly) {
    m_array.clear();
    for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next) {
      LayerOf(node)->SetIndex(static_cast<std::int32_t>(m_array.size()));
      m_array.push_back(LayerOf(node));
    }
  }
  // Widens a range to include i. In the default board stack the paste layers stand at 5 and 12;
  // with both shown the range runs from 5 to 12 and encloses layers of other kinds, so it only
  // bounds the pass.
  auto mark = [](int& first, int& last, int i) {
    last = i;
    if (first == -1) first = i;
  };
  for (int i = 0; i < static_cast<int>(m_array.size()); ++i) {
    PCBLayer* layer = m_array[static_cast<std::size_t>(i)];
    if (!layer->TestFlag(PCB_LFLAG_DISPLAYED)) continue;
    mark(m_firstDisplayed, m_lastDisplayed, i);
    std::int32_t kind = layer->GetKind();
    if (kind == PCB_KIND_PASTE_TOP || kind == PCB_KIND_PASTE_BOTTOM) mark(m_firstPaste, m_lastPaste, i);
    if (kind == PCB_KIND_MASK_TOP || kind == PCB_KIND_MASK_BOTTOM) mark(m_firstMask, m_lastMask, i);
    if (layer->IsSignal()) mark(m_firstSignal, m_lastSignal, i);
  }
  if (!recomputeOnly) {
    // The current layer is still the same object, but an insertion or removal before it may have
    // moved its place.
    m_currentIndex = -1;
    for (std::size_t i = 0; i < m_array.size(); ++i)
      if (m_array[i] == m_current) m_currentIndex = static_cast<int>(i);
  }
}

// --- the board file

char* PCBLayerTable::ReadSection(PCBItemContext*, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  // A line that opens some other section is handed back untouched.
  if (file == nullptr || line == nullptr || !BeginsWith(line, "*Layers")) return line;

  // The list position of the last "@layer" line's layer: user layers go
  // right after it, so consecutive ones keep their file order.
  int remembered = -1;
  // Only noted while reading and looked up after the loop, so a layer line further down can still
  // supply the name.
  std::string currentName;
  int readCode = 0;
  char* at = file->ReadLine(line, size, &readCode);
  while (at != nullptr && at[0] != '*') {
    char word[kWordSize];
    int position = 0;
    GetToken(word, sizeof word, at, &position);
    if (lstrcmpi(word, "@layer") == 0) {
      char keyword[kWordSize];
      if (GetToken(keyword, sizeof keyword, at, &position) == 0) {
        // A short line sets the status but does not end the reading. Good lines leave the code in
        // place, while a later error replaces it.
        code = BOARD_MSG_END_OF_LINE;
      } else if (lstrcmpi(keyword, "[UserLayer]") != 0) {
        int index = IndexOfKeyword(keyword);
        if (index < 0) {
          // A kind this table has no layer of (a board outline in a
          // footprint table): reported, and no layer takes the line.
          BoardDiagReporter().ReportInContext(BOARD_MSG_READ_ERROR, at);
        } else {
          remembered = index;
          GetListAt(index)->ReadLine(at);
        }
      } else {
        char name[kWordSize];
        char flags[kWordSize];
        // The two words are read only to make sure that the line has them; the layer's own
        // ReadLine is then given the whole line again.
        if (GetToken(name, sizeof name, at, &position) == 0 || GetToken(flags, sizeof flags, at, &position) == 0) {
          code = BOARD_MSG_END_OF_LINE;
        } else {
          // Held by a unique_ptr until the line has been read, so a layer whose line is rejected
          // is freed and uses up no id.
          auto user = std::make_unique<PCBUserLayer>(nullptr, 0);
          if (user->ReadLine(at) == 0) {
            user->SetId(TakeId());
            // If the last known layer stands at 8 in a list of 19, the new one goes to 9, the
            // layer that was there moves to 10, and the next user layer follows at 10. With no
            // layer line before it, or after the last layer, it goes to the end.
            int after = remembered >= 0 && remembered + 1 < m_layers.GetCount() ? remembered + 1 : m_layers.GetCount();
            InsertBefore(after, user.release());
            remembered = after;
          }
        }
      }
    } else if (lstrcmpi(word, "@currentLayer") == 0) {
      char name[kWordSize];
      if (GetToken(name, sizeof name, at, &position) > 0) currentName = name;
    }
    at = file->ReadLine(line, size, &readCode);
  }
  // Taken over after the loop, so a failure of the file replaces any code left by a single line.
  if (readCode != 0) code = readCode;
  // The pair lines name layers, so they are read once all layers of the section are in the list.
  // Only a pair section that follows directly is taken.
  if (at != nullptr && BeginsWith(at, "*LayerPairs")) at = ReadPairs(file, line, size, &code);

  if (!currentName.empty()) {
    int index = IndexOfName(currentName.c_str());
    if (index >= 0) {
      // SetCurrent finds the index in the array, which must match the list by then.
      RebuildDisplayOrder(0);
      SetCurrent(GetListAt(index));
    }
  }
  RebuildDisplayOrder(0);
  // A table built with a history has its default pair already; one that started empty gets a
  // current pair here.
  if (m_currentPair == nullptr) SetCurrentPair(nullptr);
  return at;
}

// Works through lines as ReadSection does and returns the line that ended the section, or null at
// the end of the file. The status pointer is written without a test and must not be null.
char* PCBLayerTable::ReadPairs(CManagedFile* file, char* line, int size, int* status) {
  int readCode = 0;
  char* at = file->ReadLine(line, size, &readCode);
  while (at != nullptr && at[0] != '*') {
    char word[kWordSize];
    int position = 0;
    GetToken(word, sizeof word, at, &position);
    bool add = lstrcmpi(word, "@layerPair") == 0;
    bool current = lstrcmpi(word, "@currentPair") == 0;
    if (add || current) {
      char first[kWordSize];
      char second[kWordSize];
      int a = 0, b = 0, firstIndex = -1, secondIndex = -1;
      // The pair is written as two names around a lone "/". A name may
      // hold a "/" itself, so the written form (three words, the middle one
      // "/", both names known) is taken first; any other line is split at
      // every blank and "/".
      char slash[kWordSize];
      // A copy of the position, so that the second way of splitting can start again from the same
      // place if the first one fails.
      int words = position;
      if (GetToken(first, sizeof first, at, &words) > 0 && GetToken(slash, sizeof slash, at, &words) > 0 &&
          std::strcmp(slash, "/") == 0 && GetToken(second, sizeof second, at, &words) > 0) {
        firstIndex = IndexOfName(first);
        secondIndex = IndexOfName(second);
      }
      if (firstIndex >= 0 && secondIndex >= 0) {
        a = b = 1;
      } else {
        // "Top/Bottom" without blanks comes out as one word above and is split into two names
        // here. "A/B / C" was already taken above if both names are known, since splitting it here
        // would give "A" and "B".
        a = GetToken(first, sizeof first, at, &position, " /");
        b = a > 0 ? GetToken(second, sizeof second, at, &position, " /") : 0;
        firstIndex = a > 0 ? IndexOfName(first) : -1;
        secondIndex = b > 0 ? IndexOfName(second) : -1;
      }
      if (a == 0 || b == 0) {
        BoardDiagReporter().ReportInContext(BOARD_MSG_END_OF_LINE, at);
        *status = BOARD_MSG_END_OF_LINE;
      } else if (firstIndex < 0 || secondIndex < 0) {
        BoardDiagReporter().ReportInContext(BOARD_MSG_BAD_PAIR_LINE, at);
        *status = BOARD_MSG_BAD_PAIR_LINE;
      } else {
        std::int32_t firstId = GetListAt(firstIndex)->GetId();
        std::int32_t secondId = GetListAt(secondIndex)->GetId();
        PCBLayerPair* pair = m_pairs.FindPair(firstId, secondId);
        // A pair listed twice is added once, but the same two layers in reverse order make a pair
        // of their own. An "@currentPair" line does not add anything.
        if (add && pair == nullptr) m_pairs.Append(new PCBLayerPair(firstId, secondId));
        // A current pair the list lacks leaves the current pair as it was.
        if (current && pair != nullptr) SetCurrentPair(pair);
      }
    }
    at = file->ReadLine(line, size, &readCode);
  }
  if (readCode != 0) *status = readCode;
  return at;
}

// Returns one name for each list position, in list order, which lets WriteSection use a position
// from IndexOfId as the index.
std::vector<std::string> PCBLayerTable::WrittenNames() const {
  // A layer's own name; for an empty one, which no line could carry back,
  // its kind's default name raised until no other layer bears it (without
  // regard to case, as the pair lines are looked up), so that the pair and
  // current-layer lines written by name find that layer again.
  std::vector<std::string> names;
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next) {
    const PCBLayer* layer = LayerOf(node);
    if (layer->GetName()[0] != '\0') {
      names.emplace_back(layer->GetName());
      continue;
    }
    char name[PCBLayer::kNameSize] = {};
    LoadString(nullptr, PCBLayer::DefaultNameId(layer->GetKind()), name, sizeof name);
    // Checks the names the other layers bear and also the substitutes chosen earlier in this call,
    // which no layer carries yet.
    auto taken = [&]() {
      for (CPtrDListNode* other = m_layers.GetHead(); other != nullptr; other = other->next)
        if (other != node && lstrcmpi(LayerOf(other)->GetName(), name) == 0) return true;
      for (const std::string& earlier : names)
        if (lstrcmpi(earlier.c_str(), name) == 0) return true;
      return false;
    };
    // Ends with a free name, or when IncrementNameIndex returns nonzero; the last name tried is
    // then used as it stands.
    while (taken())
      if (IncrementNameIndex(name, sizeof name) != 0) break;
    names.emplace_back(name);
  }
  return names;
}

// Layers go out before pairs because the reader resolves pair lines by layer name. The first write
// that fails ends the section, and its code is returned.
int PCBLayerTable::WriteSection(CManagedFile* file) const {
  if (file == nullptr) return 1;
  std::vector<std::string> names = WrittenNames();
  auto nameOf = [&](std::int32_t id) -> std::string {
    int position = IndexOfId(id);
    return position >= 0 ? names[static_cast<std::size_t>(position)] : std::string();
  };
  // The whole text of a pair: two names of up to 99 characters each are
  // written in full, so that both come back.
  auto pairText = [&](const PCBLayerPair* pair) { return nameOf(pair->FirstId()) + " / " + nameOf(pair->SecondId()); };

  if (int code = file->Printf("%s\n", "*Layers")) return code;
  int position = 0;
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next, ++position)
    if (int code = LayerOf(node)->WriteLine(file, names[static_cast<std::size_t>(position)].c_str())) return code;
  std::string current = m_current != nullptr ? nameOf(m_current->GetId()) : std::string();
  // Without a current layer the keyword stands alone; ReadSection then gets no name from the line
  // and leaves the current layer as it is.
  if (int code = file->Printf("%s %s\n", "@currentLayer", current.c_str())) return code;
  if (int code = file->Printf("%s\n", "*LayerPairs")) return code;
  for (int i = 0; i < m_pairs.GetCount(); ++i)
    if (int code = file->Printf("%s %s\n", "@layerPair", pairText(m_pairs.GetAt(i)).c_str())) return code;
  std::string text = m_currentPair != nullptr ? pairText(m_currentPair) : std::string();
  return file->Printf("%s %s\n", "@currentPair", text.c_str());
}

// --- history

void PCBLayerTable::TakeSnapshot() {
  auto* snapshot = new PCBLayerTable(m_footprintMode, 0);
  CloneLayersInto(snapshot);
  // The snapshot's current layer is its clone of the live current layer:
  // the restore finds the live layer of the same id.
  snapshot->m_current = m_current != nullptr ? snapshot->FindById(m_current->GetId()) : nullptr;
  // HistoryIndexOf finds a snapshot by this level, so the live level has to be right before the
  // snapshot is taken.
  snapshot->m_editLevel = m_editLevel;
  snapshot->m_nextId = m_nextId;
  CopyPairs(this, snapshot);
  m_history.push_back(snapshot);
  RebuildDisplayOrder(0);
}

// Searches from the newest backwards, so if two snapshots bear the same level the later one is
// found.
int PCBLayerTable::HistoryIndexOf(std::int32_t level) const {
  for (int i = static_cast<int>(m_history.size()) - 1; i >= 0; --i)
    if (m_history[static_cast<std::size_t>(i)]->m_editLevel == level) return i;
  return -1;
}

// The snapshot stays owned by the history and is gone after DiscardNewer removes it, or after
// ResetHistory or Clear.
const PCBLayerTable* PCBLayerTable::GetSnapshot(int n) const {
  if (n < 0 || n >= static_cast<int>(m_history.size())) return nullptr;
  return m_history[static_cast<std::size_t>(n)];
}

// Undoing a step needs the snapshot before it, so index 0 is not enough. With levels 0, 1 and 2
// kept, levels 1 and 2 can be undone and level 0 cannot.
int PCBLayerTable::CanUndo(std::int32_t level) const { return HistoryIndexOf(level) > 0 ? 1 : 0; }

int PCBLayerTable::CanRedo(std::int32_t level) const { return HistoryIndexOf(level + 1) >= 0 ? 1 : 0; }

// Puts the replacement where the layer of that id stood and hands the displaced object to the
// caller, who must delete it. If the table has no such id, the replacement is appended and the
// result is null. Either way the table now owns the replacement.
PCBLayer* PCBLayerTable::SwapInto(PCBLayerTable* table, std::int32_t id, PCBLayer* replacement) {
  for (CPtrDListNode* node = table->m_layers.GetHead(); node != nullptr; node = node->next) {
    if (LayerOf(node)->GetId() == id) {
      PCBLayer* old = LayerOf(node);
      node->data = replacement;
      return old;
    }
  }
  table->m_layers.AddTail(replacement);
  return nullptr;
}

// Brings the live list to the state of `target`; `other` is the snapshot
// that receives the live layers `target` lacks (for an undo the step's own
// snapshot, for a redo the one before it).
void PCBLayerTable::ApplySnapshot(PCBLayerTable* target, PCBLayerTable* other, int markDeleted) {
  // Live layers the target state lacks leave the live list: each takes the
  // place of its clone in `other`, so that the reverse step brings back
  // the very same object.
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr;) {
    PCBLayer* layer = LayerOf(node);
    // Read before the removal, which takes the current node out of the list.
    CPtrDListNode* next = node->next;
    if (target->FindById(layer->GetId()) == nullptr) {
      CPtrDListCursor cursor{node};
      m_layers.RemoveAt(cursor);
      // Clears the members that point to this layer. The array still holds it until the full
      // rebuild further down.
      ForgetLayer(layer);
      if (markDeleted) layer->SetDeleted(1);
      delete SwapInto(other, layer->GetId(), layer);
    }
    node = next;
  }
  // Layers of the target state the live list lacks come back: the
  // snapshot's own object goes live and a clone stays in its place.
  for (CPtrDListNode* node = target->m_layers.GetHead(); node != nullptr; node = node->next) {
    PCBLayer* layer = LayerOf(node);
    if (FindById(layer->GetId()) != nullptr) continue;
    // The clone takes over the node before the original goes live, so the two lists do not share
    // an object.
    node->data = layer->Clone();
    m_layers.AddTail(layer);
  }
  // Every live layer takes the target's values.
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next) {
    PCBLayer* layer = LayerOf(node);
    if (const PCBLayer* state = target->FindById(layer->GetId())) state->CopyTo(layer);
    layer->SetDeleted(0);
  }
  // Layers that came back were appended at the end; their order numbers now bring them to their
  // proper places. The array is out of step until the rebuild that follows.
  SortByOrder();
  // Only the level goes back. The next free id stays where it is, so a layer made after an undo
  // does not take the id of one still kept in the history.
  m_editLevel = target->m_editLevel;
  RebuildDisplayOrder(0);
  PCBLayer* current = target->m_current != nullptr ? FindById(target->m_current->GetId()) : nullptr;
  // The state's current layer may be none; the top layer is then made current.
  SetCurrent(current != nullptr ? current : m_top);
  // The pairs of that state come back with its layers, and its current
  // pair shows in the main window's pair box again.
  CopyPairs(target, this);
  if (m_currentPair != nullptr) SetCurrentPair(m_currentPair);
}

// Takes the level of the step to be undone. With snapshots of levels 0, 1 and 2, Undo(2) restores
// the state of level 1, and the layers that step 2 had added move into the snapshot of level 2,
// where Redo finds them.
int PCBLayerTable::Undo(std::int32_t level) {
  int s = HistoryIndexOf(level);
  if (s <= 0) return 0;
  PCBLayerTable* step = m_history[static_cast<std::size_t>(s)];
  PCBLayerTable* before = m_history[static_cast<std::size_t>(s - 1)];
  ApplySnapshot(before, step, 0);
  return 1;
}

// Takes the level shown now and goes to the next one. With levels 0, 1 and 2, Redo(1) restores
// level 2, and the layers which that step removes move into the snapshot of level 1. Unlike in
// Undo, they are marked deleted on leaving.
int PCBLayerTable::Redo(std::int32_t level) {
  int n = HistoryIndexOf(level + 1);
  if (n <= 0) return 0;
  PCBLayerTable* next = m_history[static_cast<std::size_t>(n)];
  PCBLayerTable* before = m_history[static_cast<std::size_t>(n - 1)];
  ApplySnapshot(next, before, 1);
  return 1;
}

// The target's pairs are freed first, so source and target must be different tables. The current
// pair is looked up again by its ids, because the target holds copies and not the source's
// objects.
void PCBLayerTable::CopyPairs(const PCBLayerTable* source, PCBLayerTable* target) {
  target->m_pairs.FreeAll();
  source->m_pairs.CopyTo(&target->m_pairs);
  const PCBLayerPair* current = source->m_currentPair;
  target->m_currentPair = current != nullptr ? target->m_pairs.FindPair(current->FirstId(), current->SecondId()) : nullptr;
}

void PCBLayerTable::KeepPairsInSnapshot() {
  // The snapshot of the state the table shows: after an undone layer edit
  // the newest one is that edit's, which the next edit discards.
  const int shown = HistoryIndexOf(m_editLevel);
  // The pairs go into the snapshot of the level shown, so that leaving this state and returning to
  // it brings them back. If no snapshot has that level, the newest one takes them.
  if (shown >= 0)
    CopyPairs(this, m_history[static_cast<std::size_t>(shown)]);
  else if (!m_history.empty())
    CopyPairs(this, m_history.back());
}

// On 0 the newest snapshot owns the layer, in place of its clone of the same id. The layer must
// have left the live list before, as RemoveAt does, or two tables would delete it. On -1 it still
// belongs to the caller.
int PCBLayerTable::KeepInSnapshot(PCBLayer* layer) {
  if (layer == nullptr || m_history.empty()) return -1;
  delete SwapInto(m_history.back(), layer->GetId(), layer);
  return 0;
}

// With levels 0 to 3 kept, a level of 1 removes 3 and then 2. Layers that had moved into those
// snapshots are freed with them, so no pointer to such a layer may be kept.
void PCBLayerTable::DiscardNewer(std::int32_t level) {
  while (!m_history.empty() && m_history.back()->m_editLevel > level) {
    delete m_history.back();
    m_history.pop_back();
  }
}

void PCBLayerTable::ResetHistory() {
  // Comes first so that the clones in the new base snapshot carry the order of the list as it
  // stands; a later undo sorts by these numbers.
  Renumber();
  for (PCBLayerTable* snapshot : m_history) delete snapshot;
  m_history.clear();
  // Set before the snapshot is taken, since the snapshot copies it and becomes the base at level
  // 0.
  m_editLevel = 0;
  TakeSnapshot();
}

// --- list operations

int PCBLayerTable::IndexOfName(const char* name) const {
  if (name == nullptr) return -1;
  int position = 0;
  // Ignores case, unlike FindByName with unique 0, and returns the first match even if several
  // layers bear the name.
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next, ++position)
    if (lstrcmpi(LayerOf(node)->GetName(), name) == 0) return position;
  return -1;
}

int PCBLayerTable::IndexOfKeyword(const char* keyword) const {
  if (keyword == nullptr) return -1;
  int position = 0;
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next, ++position)
    if (lstrcmpi(LayerOf(node)->KindKeyword(), keyword) == 0) return position;
  return -1;
}

int PCBLayerTable::IndexOfKind(std::int32_t kind) const {
  int position = 0;
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next, ++position)
    if (LayerOf(node)->GetKind() == kind) return position;
  return -1;
}

int PCBLayerTable::IndexOfId(std::int32_t id) const {
  int position = 0;
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next, ++position)
    if (LayerOf(node)->GetId() == id) return position;
  return -1;
}

// Gives 1, 2, 3 and so on in list order, closing gaps and resolving equal numbers, so that
// SortByOrder afterwards would change nothing.
void PCBLayerTable::Renumber() {
  std::int32_t order = 1;
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next) LayerOf(node)->SetOrder(order++);
}

void PCBLayerTable::SortByOrder() {
  // A stable sort: layers of equal order keep their list order.
  std::vector<PCBLayer*> layers;
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next) layers.push_back(LayerOf(node));
  std::stable_sort(layers.begin(), layers.end(),
                   [](const PCBLayer* a, const PCBLayer* b) { return a->GetOrder() < b->GetOrder(); });
  // The nodes stay where they are and only their contents are rewritten, so no node is made or
  // freed. The array is not touched here; the caller has to rebuild it.
  CPtrDListNode* node = m_layers.GetHead();
  for (PCBLayer* layer : layers) {
    node->data = layer;
    node = node->next;
  }
}

void PCBLayerTable::CloneLayersInto(PCBLayerTable* other) const {
  if (other == nullptr) return;
  for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next)
    other->m_layers.AddTail(LayerOf(node)->Clone());
}

// The table owns the layer from here on. An id of 0 counts as not yet given and is replaced by a
// new one, while another id is kept. The order number is not adapted; Renumber does that.
void PCBLayerTable::InsertBefore(int position, PCBLayer* layer) {
  if (layer == nullptr) return;
  if (layer->GetId() == 0) layer->SetId(TakeId());
  CPtrDListNode* node = m_layers.GetHead();
  for (int i = 0; node != nullptr && i < position; ++i) node = node->next;
  // A negative position or one past the end appends, so on an empty list any position will do.
  if (position < 0 || node == nullptr) {
    m_layers.AddTail(layer);
  } else {
    CPtrDListCursor cursor{node};
    m_layers.InsertBefore(layer, cursor);
  }
  RebuildDisplayOrder(0);
}

// The layer is not deleted but handed to the caller, who then owns it. Pairs that name its id stay
// in the list, where FindById no longer finds the layer for them.
PCBLayer* PCBLayerTable::RemoveAt(int position) {
  if (position < 0) return nullptr;
  CPtrDListNode* node = m_layers.GetHead();
  for (int i = 0; node != nullptr && i < position; ++i) node = node->next;
  if (node == nullptr) return nullptr;
  PCBLayer* layer = LayerOf(node);
  CPtrDListCursor cursor{node};
  m_layers.RemoveAt(cursor);
  // If the removed layer was current, the table has no current layer afterwards until SetCurrent
  // is called.
  ForgetLayer(layer);
  RebuildDisplayOrder(0);
  return layer;
}

void PCBLayerTable::ForgetLayer(const PCBLayer* layer) {
  if (m_current == layer) m_current = nullptr;
  if (m_top == layer) m_top = nullptr;
  if (m_bottom == layer) m_bottom = nullptr;
  if (m_ratsnest == layer) m_ratsnest = nullptr;
  if (m_drill == layer) m_drill = nullptr;
}

// The layer passed in is the one meant to bear the name; it is left out of the search so that its
// present name does not count as taken. With null every layer is compared.
void PCBLayerTable::MakeNameUnique(char* name, int size, const PCBLayer* layer) const {
  if (name == nullptr || size <= 0) return;
  auto taken = [&]() {
    for (CPtrDListNode* node = m_layers.GetHead(); node != nullptr; node = node->next)
      if (LayerOf(node) != layer && lstrcmpi(LayerOf(node)->GetName(), name) == 0) return true;
    return false;
  };
  // Each round raises the name's index and searches the whole list again. If the name cannot be
  // raised further, the function returns with the last one tried, which may still be in use.
  while (taken())
    if (IncrementNameIndex(name, size) != 0) return;
}
