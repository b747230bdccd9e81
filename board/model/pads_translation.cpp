#include "board/model/pads_translation.h"

#include "common/managedfile.h"
#include "common/name_map.h"
#include "platform/kernel/strings.h"

PadsTranslation::PadsTranslation(CManagedFile* source, CManagedFile* target, const char* directory)
    : m_source(source), m_target(target), m_directory(directory != nullptr ? directory : "") {}

PadsTranslation::~PadsTranslation() {
  // The caller reads the target next: both files only let go of their
  // streams. What a suspend answers changes nothing here.
  if (m_source != nullptr) m_source->Suspend();
  if (m_target != nullptr) m_target->Suspend();
  m_partTypeMap.reset();
  m_packageMap.reset();
}

std::string PadsTranslation::MapPartType(const char* name) {
  return Map(&m_partTypeMap, kPadsPartTypeMapExtension, name);
}

std::string PadsTranslation::MapPackage(const char* name) {
  return Map(&m_packageMap, kPadsPackageMapExtension, name);
}

std::string PadsTranslation::Map(std::unique_ptr<CNameMap>* map, const char* extension, const char* name) {
  if (*map == nullptr) {
    char stem[64] = "";
    LoadString(nullptr, BOARD_TEXT_PADS_MAP_NAME, stem, sizeof stem);
    *map = std::make_unique<CNameMap>();
    (*map)->Load((std::string(stem) + extension).c_str(), m_directory.c_str());
  }
  const std::string& mapped = (*map)->Map(name);
  if (!mapped.empty()) return mapped;
  return name != nullptr ? name : "";
}
