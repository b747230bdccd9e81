// The fuzz entry of the forward pass over random record sequences.
#include "board/tools/tests/eco_sequence_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "board/tools/tests/support/eco_test_board.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

namespace eco_sequence_fuzz {

using namespace eco_test_board;

// The record three bytes make: the kind, then the part and the net or pin
// it names, from small sets the board partly holds.
std::unique_ptr<CEcoItem> RecordOf(std::uint8_t what, std::uint8_t part, std::uint8_t other) {
  static const char* const refs[] = {"R1", "R2", "R3", "R9"};
  static const char* const nets[] = {"OUT", "GND", "SIG"};
  static const char* const pins[] = {"1", "2", "3"};
  const char* ref = refs[part % 4];
  const char* net = nets[(part / 4) % 3];
  const char* pin = pins[other % 3];
  switch (what % 12) {
    case 0: return Record<CEcoDelComp>({{Ref, ref}});
    case 1: return Record<CEcoAddComp>({{Type, "RES"}, {Package, other % 5 == 0 ? "NOPE" : "R0805"}, {Ref, ref}});
    case 2: return Record<CEcoRefRename>({{Ref, ref}, {NewRef, refs[other % 4]}});
    case 3: return Record<CEcoAddNet>({{Net, net}});
    case 4:
    case 5: return Record<CEcoAddPinToNet>({{Net, net}, {Ref, ref}, {Pin, pin}});
    case 6: return Record<CEcoDelPinFromNet>({{Net, net}, {Ref, ref}, {Pin, pin}});
    case 7: return Record<CEcoNetRename>({{Net, net}, {NewNet, nets[other % 3]}});
    case 8: return Record<CEcoChangeCompAttrVal>({{Ref, ref}, {Name, "VALUE"}, {Value, pin}});
    case 9: return std::make_unique<CEcoItem>();  // a keyword the reader did not know
    case 10: return std::make_unique<CEcoGroupHeader>();
    default: return std::make_unique<CEcoSynchronized>();
  }
}

}  // namespace eco_sequence_fuzz

int EcoSequenceFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace eco_sequence_fuzz;
  // Up to 64 records: the board is small, and long runs add nothing.
  if (size > 192) return 0;
  KeptMessages messages;
  kstv::testing::TestDir here;
  Board board(here);
  CEcoFileReader file;
  std::vector<CEcoItem*> listed;
  for (std::size_t at = 0; at + 3 <= size; at += 3) {
    std::unique_ptr<CEcoItem> item = RecordOf(data[at], data[at + 1], data[at + 2]);
    if (item->kind != kEcoGroupHeader && item->kind != kEcoSynchronized) listed.push_back(item.get());
    file.mainList.AddTail(item.release());
  }
  board.link.ApplyChangeFile(board.context.get(), &file, nullptr, 0, 1800000000);
  std::vector<CEcoItem*> filed;
  for (CPtrDList* list : {&file.automaticList, &file.invalidList})
    for (CPtrDListNode* n = list->GetHead(); n != nullptr; n = n->next) filed.push_back(static_cast<CEcoItem*>(n->data));
  std::sort(listed.begin(), listed.end());
  std::sort(filed.begin(), filed.end());
  return filed == listed ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (EcoSequenceFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
