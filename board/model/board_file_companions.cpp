// What stands beside the board file: its backup copy, the check that the
// board is saved before a command that works from the file goes on, and
// the footprints the board makes up when its file names one it cannot use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/model/program_title.h"
#include "board/model/document_link.h"
#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_design.h"
#include "board/model/style_lists.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "schematic/libfiles/library_file.h"

namespace {

// The question and its caption (board_file_companions.kres, save_prompts.kres).
constexpr unsigned kMustSaveFirst = 27044;
constexpr int kQuestionRoom = 256;

// A directory the copy can go into: one that is there and may be written,
// or one that can be made.
bool UsableDirectory(const char* dir) {
  if (dir == nullptr || *dir == '\0') return false;
  if (PathIsDirectory(dir)) return PathIsReadOnly(dir) == 0;
  return PathMakeDir(dir) == 0;
}

bool FileExists(const std::string& path) { return !path.empty() && PathIsFile(path.c_str()) == 1; }

}  // namespace

int PCBDesign::BackupFile() {
  std::string dir = g_backup.m_value;
  if (!UsableDirectory(dir.c_str())) {
    CPathName temp;
    GetTempDir(temp);
    dir = static_cast<const char*>(temp.GetFullPath());
    if (!UsableDirectory(dir.c_str())) return 1;
  }
  if (m_openFootprintLibrary != nullptr) {
    CManagedFile* file = m_openFootprintLibrary->file;
    if (file == nullptr) return 0;
    return file->CopyToBackup(dir.c_str());
  }
  // A board never saved, or whose file is gone, has nothing to keep.
  if (!FileExists(m_path)) return 0;
  auto file = std::make_unique<CManagedFile>(CPathName(m_path.c_str()), "rb");
  const int result = file->CopyToBackup(dir.c_str());
  file->Close();
  return result;
}

int PCBDesign::EnsureSaved(PCBDocumentLink* view) {
  if (m_openFootprintLibrary != nullptr) return 0;
  // Without a view the suite's box asks, and the save answers that no board
  // window is there.
  PCBDocumentLink noView;
  if (view == nullptr) view = &noView;
  if (FileExists(m_path) && !NeedsSave(view)) return 1;
  const std::string question = StringTableText(kMustSaveFirst, kQuestionRoom);
  if (view->AskYesNo(question.c_str(), kBoardProgramTitle) != MSGBOX_YES) return 0;
  view->RunSave();
  return FileExists(m_path) ? 1 : 0;
}

PCBFootprint* PCBDesign::AddSynthesizedFootprint(PCBItemContext*, std::vector<std::string>* pinNames, const char* name,
                                                 PCBFootprint** out) {
  std::vector<std::string> numbers;
  if (pinNames != nullptr) numbers.swap(*pinNames);
  if (numbers.empty()) numbers.emplace_back("1");
  const std::int32_t padstack = PadstackIdByName(g_defaultPadstack.m_value);
  PCBFootprint* footprint = PCBFootprint::Synthesize(this, padstack, name, numbers);
  footprint->synthesized = 1;
  EnterFootprint(footprint);
  if (out != nullptr) *out = footprint;
  return footprint;
}
