// Every footprint the component records of a file name made present in
// the design before the first of them is read: found in the design or its
// footprint libraries, taken from the package's own list or default, or
// made from the pins the file's nets give the components that use it.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/netlist_loading.h"
#include "board/model/pcb_design.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

namespace {

// The longest package name a component record's resolution keeps.
constexpr std::size_t kPackageNameLength = 100;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsNoneName(const std::string& name) { return strcasecmp(name.c_str(), "NONE") == 0; }

// One component record's names.
struct ComponentNames {
  std::string package;
  std::string footprint;
  std::string refdes;
};

// Names remembered once each, case aside, in the order first met.
struct NameSet {
  std::vector<std::string> names;
  bool Has(const std::string& name) const {
    for (const std::string& had : names)
      if (strcasecmp(had.c_str(), name.c_str()) == 0) return true;
    return false;
  }
  void Add(const std::string& name) {
    if (!Has(name)) names.push_back(name);
  }
};

// The pins the components matching keep use, in the order first met (a
// single pin "1" when they use none).
template <typename Keep>
std::vector<std::string> PinsOf(const std::vector<ComponentNames>& components, const PCBNetlistPinNames& pins,
                                Keep keep) {
  std::vector<std::string> names;
  for (const ComponentNames& component : components) {
    if (!keep(component)) continue;
    auto found = pins.find(Upper(component.refdes));
    if (found == pins.end()) continue;
    for (const std::string& pin : found->second) {
      bool known = false;
      for (const std::string& had : names) known = known || strcasecmp(had.c_str(), pin.c_str()) == 0;
      if (!known) names.push_back(pin);
    }
  }
  if (names.empty()) names.emplace_back("1");
  return names;
}

// A library read error's warning with the name it concerns.
void WarnRead(unsigned id, const std::string& name) { MsgBoxWarningIdNamed(id, name.c_str()); }

// The warning of a footprint library read error met while looking for a
// footprint the package did not name.
constexpr char kFootprintLibraryUnread[] = "Error reading footprint library";

}  // namespace

void CollectNetlistPinNames(const char* line, PCBNetlistPinNames* names) {
  if (line == nullptr || line[0] != '+') return;
  for (const std::string& word : QuotedFields(line + 1)) {
    const std::size_t dot = word.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= word.size()) continue;
    std::vector<std::string>& pins = (*names)[Upper(word.substr(0, dot))];
    const std::string pin = word.substr(dot + 1);
    bool known = false;
    for (const std::string& had : pins) known = known || strcasecmp(had.c_str(), pin.c_str()) == 0;
    if (!known) pins.push_back(pin);
  }
}

int PCBDesign::ResolveFootprints(PCBItemContext* ctx, CManagedFile* file, int mode,
                                 const std::vector<CPackageLibrary*>& source, const char* held) {
  if (file == nullptr) return 0;
  long start = 0;
  if (file->Tell(&start) != 0) return 0;

  // The rest of the file: its component records' names and the pins its
  // nets give each reference designator.
  std::vector<ComponentNames> components;
  PCBNetlistPinNames pins;
  {
    std::vector<char> buffer(static_cast<std::size_t>(kBoardFileLineSize));
    int code = 0;
    bool inNet = false;
    auto take = [&](const char* line) {
      if (line[0] == '*') inNet = FirstWordIs(line, "*net");
      if (inNet) {
        CollectNetlistPinNames(line, &pins);
        return;
      }
      if (strncasecmp(line, "*component", 10) != 0) return;
      const std::vector<std::string> fields = QuotedFields(line);
      if (fields.size() < 3) return;
      ComponentNames names{fields[1], fields[2], fields.size() > 3 ? fields[3] : std::string()};
      if (names.package.size() > kPackageNameLength) names.package.resize(kPackageNameLength);
      components.push_back(names);
    };
    if (held != nullptr) take(held);
    // The rest of a line too long for the buffer is never a line of its own.
    bool rest = false;
    for (char* line = file->ReadLine(buffer.data(), kBoardFileLineSize, &code); line != nullptr;
         line = file->ReadLine(buffer.data(), kBoardFileLineSize, &code)) {
      if (!rest) take(line);
      rest = std::strlen(line) >= static_cast<std::size_t>(kBoardFileLineSize - 1);
    }
  }

  NameSet kindOne, synthesized, byPackage, kindFour;
  // Footprints made for a package whose own were all missing: a name an
  // earlier component left for the end is then made already.
  NameSet madeForPackage;
  auto finish = [&](int result) {
    if (file->Seek(start, SEEK_SET) != 0) {
      BoardDiagReporter().ReportInContext(BOARD_MSG_FILE_READIN, file->m_path.GetFullPath());
      return 0;
    }
    return result;
  };

  for (const ComponentNames& component : components) {
    const bool none = IsNoneName(component.footprint);
    // 1. The package: the design's or its libraries', else a copy of the
    // caller's own (which it closes when it is done).
    int error = 0;
    CPackageDef* package = FindPackage(component.package.c_str(), nullptr, &error);
    if (error != 0) {
      WarnRead(BOARD_MSG_NETLIST_PACKAGE_LIBRARY, component.package);
      return finish(0);
    }
    for (std::size_t i = 0; package == nullptr && i < source.size(); ++i) {
      CPackageDef* found = nullptr;
      const int code = source[i]->GetPackage(component.package.c_str(), &found, nullptr);
      if (code != 0 && code != pkgcode::kPartNotFound && code != pkgcode::kAkoReadError &&
          code != pkgcode::kAkoNotFound) {
        WarnRead(BOARD_MSG_NETLIST_PACKAGE_LIBRARY, component.package);
        return finish(0);
      }
      if (found == nullptr || found->pkgTypes.empty()) continue;
      auto copy = std::make_unique<CPackageDef>(found->GetName(), nullptr, nullptr);
      if (copy->CopyFrom(*found, source[i]) == 0) package = AdoptPackage(std::move(copy));
    }

    PCBFootprint* footprint = nullptr;
    // 2. A known package and a footprint asked for.
    if (package != nullptr && !none) {
      if (package->HasPkgType(component.footprint.c_str()) || mode == PCB_COMPONENT_READ_BOARD) {
        footprint = FindFootprint(component.footprint.c_str(), &error);
        if (error != 0) {
          WarnRead(BOARD_MSG_COMPONENT_FP_LIBRARY, component.footprint);
          return finish(0);
        }
      } else {
        char text[512];
        std::snprintf(text, sizeof text, "component %s, footprint %s", component.package.c_str(),
                      component.footprint.c_str());
        MsgBoxWarningIdNamed(BOARD_MSG_FP_NOT_LISTED, text);
      }
      for (std::size_t i = 0; footprint == nullptr && i < package->pkgTypes.size(); ++i) {
        const std::string type = package->pkgTypes[i]->name;
        footprint = FindFootprint(type.c_str(), &error);
        if (error != 0) {
          WarnRead(BOARD_MSG_COMPONENT_FP_LIBRARY, type);
          return finish(0);
        }
      }
      if (footprint == nullptr) {
        // None of the package's footprints exists: the one asked for is
        // made from the pins and becomes the package's only footprint.
        package->pkgTypes.clear();
        std::vector<std::string> names = PinsOf(components, pins, [&](const ComponentNames& other) {
          return strcasecmp(other.footprint.c_str(), component.footprint.c_str()) == 0;
        });
        AddSynthesizedFootprint(ctx, &names, component.footprint.c_str(), &footprint);
        if (footprint != nullptr) footprint->MakePackageType(package);
        madeForPackage.Add(component.footprint);
        SendFootprintProblem(BOARD_TEXT_FP_NOT_FOUND, component.footprint.c_str());
      }
    }
    // 3. A known package without a footprint: its default.
    if (package != nullptr && footprint == nullptr) {
      char type[kPackageNameLength + 1] = "";
      package->GetTypeName(type, sizeof type, nullptr, true);
      footprint = FindFootprint(type, &error);
      if (error != 0) {
        WarnRead(BOARD_MSG_COMPONENT_FP_LIBRARY, type);
        return finish(0);
      }
      if (footprint != nullptr) kindFour.Add(component.package);
    }
    // 4. No package and no footprint: one named like the package.
    if (package == nullptr && none) {
      footprint = FindFootprint(component.package.c_str(), &error);
      if (error != 0) {
        MsgBoxWarning(kFootprintLibraryUnread, nullptr);
        return finish(0);
      }
      if (footprint != nullptr) kindOne.Add(component.package);
    }
    // 5. Still none: the footprint asked for, else made at the end.
    if (footprint == nullptr) {
      if (!none) {
        footprint = FindFootprint(component.footprint.c_str(), &error);
        if (error != 0) {
          MsgBoxWarning(kFootprintLibraryUnread, nullptr);
          return finish(0);
        }
        if (footprint == nullptr) synthesized.Add(component.footprint);
      } else {
        byPackage.Add(component.package);
      }
    }
  }

  // 6. The reports, and the footprints made from the components' pins.
  for (const std::string& name : kindOne.names)
    SendFootprintProblem(BOARD_TEXT_FP_NOT_ASSIGNED_MATCH, name.c_str());
  for (const std::string& name : synthesized.names) {
    if (madeForPackage.Has(name)) continue;
    std::vector<std::string> names = PinsOf(
        components, pins, [&](const ComponentNames& c) { return strcasecmp(c.footprint.c_str(), name.c_str()) == 0; });
    AddSynthesizedFootprint(ctx, &names, name.c_str(), nullptr);
    SendFootprintProblem(BOARD_TEXT_FP_NOT_FOUND, name.c_str());
  }
  for (const std::string& name : byPackage.names) {
    std::vector<std::string> names = PinsOf(
        components, pins, [&](const ComponentNames& c) { return strcasecmp(c.package.c_str(), name.c_str()) == 0; });
    AddSynthesizedFootprint(ctx, &names, name.c_str(), nullptr);
    SendFootprintProblem(BOARD_TEXT_FP_NOT_ASSIGNED, name.c_str());
  }
  for (const std::string& name : kindFour.names)
    SendFootprintProblem(BOARD_TEXT_FP_DEFAULT_USED, name.c_str());
  return finish(1);
}

void PCBDesign::SendFootprintProblem(unsigned id, const char* name) {
  PCBComponent::ReportFootprintProblem(id, name);
  m_sentFootprintProblems.emplace_back(id, name != nullptr ? name : "");
}
