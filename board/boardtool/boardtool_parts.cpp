/*
 * Reads one record into a heap object and hands it to the board's design only when its status is
 * 0; otherwise the object is freed on return. A record that fails still answers true, because its
 * lines are used up and the caller must look at the status instead.
 */
#include "board/boardtool/boardtool_parts.h"

#include <memory>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "schematic/libfiles/package_def.h"

bool ReadBoardToolPart(BoardToolBoard& board, CManagedFile* in, char** at, int size, int* status) {
  if (FirstWordIs(*at, "*package")) {
    auto package = std::make_unique<CPackageDef>("", nullptr, nullptr);
    char* next = nullptr;
    *status = package->ReadEmbedded(in, *at, size, &next);
    *at = next;
    if (*status == 0) board.design.AdoptPackage(std::move(package));
    return true;
  }
  if (FirstWordIs(*at, "*footprint")) {
    std::vector<char> name(static_cast<std::size_t>(size));
    int position = 0;
    GetToken(name.data(), size, *at, &position);
    // The first call takes the keyword, the second overwrites it with the name, position carrying
    // on between them.
    GetToken(name.data(), size, *at, &position);
    auto footprint = std::make_unique<PCBFootprint>(name.data());
    *at = footprint->ReadRecord(&board.ctx, in, *at, size, status);
    if (*status == 0) board.design.AdoptFootprint(std::move(footprint));
    return true;
  }
  if (FirstWordIs(*at, "*component")) {
    auto component = std::make_unique<PCBComponent>();
    *at = component->ReadRecord(&board.ctx, in, *at, size, status);
    if (*status == 0) board.design.AddToHistory(component.release());
    return true;
  }
  return false;
}
