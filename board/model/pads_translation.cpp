#include "board/model/pads_translation.h"

#include <string>

#include "board/model/document_link.h"
#include "board/model/item_texts.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/name_map.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/kernel/strings.h"

PadsNetlistTranslator::PadsNetlistTranslator(CManagedFile* source, CManagedFile* target, const char* directory)
    : m_source(source), m_target(target), m_directory(directory != nullptr ? directory : "") {}

PadsNetlistTranslator::~PadsNetlistTranslator() {
  // The caller reads the target next: both files only let go of their
  // streams. What a suspend answers changes nothing here.
  if (m_source != nullptr) m_source->Suspend();
  if (m_target != nullptr) m_target->Suspend();
  m_partTypeMap.reset();
  m_packageMap.reset();
}

std::string PadsNetlistTranslator::MapPartType(const char* name) {
  return Map(&m_partTypeMap, kPadsPartTypeMapExtension, name);
}

std::string PadsNetlistTranslator::MapPackage(const char* name) {
  return Map(&m_packageMap, kPadsPackageMapExtension, name);
}

std::string PadsNetlistTranslator::Map(std::unique_ptr<CNameMap>* map, const char* extension, const char* name) {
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

namespace {

// The question's caption and the room for its text.
constexpr char kMapQuestionCaption[] = "Kestrava";
constexpr int kMapQuestionRoom = 256;

int UpdateMap(const char* extension, unsigned question, const std::string& line, const char* name,
              PCBDocumentLink* asker) {
  if (name == nullptr) return 0;
  char stem[64] = "";
  LoadString(nullptr, BOARD_TEXT_PADS_MAP_NAME, stem, sizeof stem);
  CPathName path;
  if (FindFileInDirList(path, g_libPath.m_value, (std::string(stem) + extension).c_str()) == 0) return 0;
  {
    CManagedFile file(path, "rb");
    CNameMap map;
    map.Read(&file);
    file.Close();
    if (map.HasEntry(name)) return 0;
  }
  PCBDocumentLink suite;
  if (asker == nullptr) asker = &suite;
  const std::string text = StringTableText(question, kMapQuestionRoom);
  if (asker->AskOkCancel(text.c_str(), kMapQuestionCaption) != MSGBOX_OK) return 0;
  int code = 0;
  CManagedFile file(path, "ab", &code);
  if (code == 0) code = file.Printf("%s", line.c_str());
  const int closed = file.Close();
  if (code == 0) code = closed;
  if (code != 0) MsgBoxWarningIdNamed(static_cast<UINT>(code), path.GetFullPath());
  return code;
}

}  // namespace

int UpdatePadsPartMap(const char* name, const char* footprint, PCBDocumentLink* asker) {
  if (name == nullptr || footprint == nullptr) return 0;
  return UpdateMap(kPadsPartTypeMapExtension, BOARD_TEXT_PADS_ASK_PART_TYPE_MAP,
                   std::string(name) + " " + name + " " + footprint + "\n", name, asker);
}

int UpdatePadsFootprintMap(const char* name, const char* footprint, PCBDocumentLink* asker) {
  if (name == nullptr || footprint == nullptr) return 0;
  return UpdateMap(kPadsPackageMapExtension, BOARD_TEXT_PADS_ASK_PACKAGE_MAP,
                   std::string(name) + "   " + footprint + "\n", name, asker);
}
