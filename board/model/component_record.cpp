// The component's record of the board file and the netlist: the head line,
// the attribute lines, the COMP_FIXED line and the "@pinAttributes" block,
// and the binding of the record's package and footprint.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The first word of line, null for a line without one.
std::string FirstWord(const char* line, bool* found) {
  const int length = static_cast<int>(std::strlen(line));
  // The buffer is as long as the line plus a terminator, so any word of the line fits.
  std::vector<char> word(static_cast<std::size_t>(length) + 1);
  int position = 0;
  *found = GetToken(word.data(), length + 1, line, &position) > 0;
  return word.data();
}

// An empty name is not NONE; callers that treat both alike test for each.
bool IsNone(const std::string& name) { return strcasecmp(name.c_str(), "NONE") == 0; }

bool IsGenerated(PCBDesign* design, const CPackageDef* package) {
  if (design == nullptr || package == nullptr) return false;
  for (const std::string& name : design->GetComponentSources().generatedPackages) {
    if (name == package->GetName()) return true;
  }
  return false;
}

// The package's own footprint name (up to 100 characters).
std::string TypeNameOf(const CPackageDef* package) {
  char type[101] = "";
  package->GetTypeName(type, sizeof type, nullptr, true);
  return type;
}

// A box, not a report: the record's one report is the caller's 10286.
void WarnLibrary(const std::string& name) {
  MsgBoxWarningIdNamed(BOARD_MSG_COMPONENT_FP_LIBRARY, name.c_str());
}

}  // namespace

// The string resource is used as a printf format with name as its single argument, so its text may
// hold no more than one %s. The result is cut at 511 characters, and a null name prints as
// nothing.
void PCBComponent::ReportFootprintProblem(unsigned id, const char* name) {
  char format[256] = "";
  LoadString(nullptr, id, format, sizeof format);
  char text[512];
  std::snprintf(text, sizeof text, format, name != nullptr ? name : "");
  constexpr double kNowhere = std::numeric_limits<double>::max();
  BoardDiagReporter().Report(id, text, nullptr, -1, kNowhere, kNowhere, kNowhere, kNowhere, nullptr, 1, nullptr);
}

// Wraps ReadComponentLines to log failures. An error already present on entry is not logged again,
// since it does not belong to this record. If no stopping line was kept, the line handed back is
// logged instead.
char* PCBComponent::ReadComponentRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error,
                                        int mode, CPackageLibrary* packages) {
  int ignored = 0;
  int& code = error != nullptr ? *error : ignored;
  const int before = code;
  std::string stopped;
  char* next = ReadComponentLines(ctx, file, line, size, &code, mode, packages, &stopped);
  // The read's error list keeps each record that failed here, with the
  // line it stopped on.
  if (before == 0 && code != 0)
    if (PCBDesign* design = DesignOf(ctx)) design->AddReadError(code, stopped.empty() ? next : stopped.c_str());
  return next;
}

// Works in a fixed order: head line, attributes, layer, package and footprint, binding, pins, pin
// attributes, turn to the bottom, change log. Later steps use what earlier ones set. It returns
// the first line it did not consume. A nonzero code on entry skips the head line, and the function
// leaves before the layer step.
char* PCBComponent::ReadComponentLines(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* error,
                                       int mode, CPackageLibrary* packages, std::string* stopped) {
  int ignored = 0;
  int& code = error != nullptr ? *error : ignored;
  if (file == nullptr || line == nullptr || size <= 0) return line;
  PCBDesign* design = DesignOf(ctx);
  m_readPackage.clear();
  m_readRefdes.clear();

  std::string package;
  std::string footprintName;
  std::string refdes;
  std::string layerName;
  if (code == 0) {
    const int length = static_cast<int>(std::strlen(line));
    std::vector<char> word(static_cast<std::size_t>(length) + 1);
    std::string tokens[4];
    int position = 0;
    int got = 0;
    // The four required words are the record tag, package, footprint and designator, as in
    // "*component DIP14 DIP14 U3 1.5 2 90 TOP NONE". They are copied into strings because the line
    // buffer is reused for the next line.
    for (; got < 4; ++got) {
      if (GetToken(word.data(), length + 1, line, &position) <= 0) break;
      tokens[got] = word.data();
    }
    if (got < 4) {
      code = BOARD_MSG_COMPONENT_END_OF_LINE;
      BoardDiagReporter().ReportError(BOARD_MSG_COMPONENT_END_OF_LINE, line);
    } else {
      package = tokens[1];
      footprintName = tokens[2];
      refdes = tokens[3];
      BoardDiagReporter().SetContext((tokens[0] + " " + refdes).c_str());
      if (design != nullptr) design->ShowStatusText(refdes.c_str());
      // Missing numbers stay 0. The layer name and the letters are looked at only when all three
      // of x, y and angle were present.
      double values[3] = {0.0, 0.0, 0.0};
      int read = 0;
      for (; read < 3 && GetToken(word.data(), length + 1, line, &position) > 0; ++read)
        values[read] = std::atof(word.data());
      m_place.originX = values[0];
      m_place.originY = values[1];
      SetAngle(values[2]);
      // The record is first built unmirrored. Mirroring for the bottom layer is applied once, near
      // the end, by Transform.
      m_sideFlags &= ~1u;
      m_place.mirror = 0;
      if (read == 3 && GetToken(word.data(), length + 1, line, &position) > 0) {
        layerName = word.data();
        if (GetToken(word.data(), length + 1, line, &position) > 0) {
          // The letters can stand together, so "cd" sets two flags. The test minds case, which is
          // why the "NONE" that WriteRecord puts out for no flags sets nothing.
          const std::string letters = word.data();
          if (letters.find('c') != std::string::npos) m_flags |= PCB_COMP_NOT_ASSIGNED;
          if (letters.find('s') != std::string::npos) m_flags |= PCB_COMP_SYNTHESIZED;
          if (letters.find('d') != std::string::npos) m_flags |= PCB_COMP_DEFAULT_USED;
        }
      }
    }
  }

  int readCode = 0;
  line = file->ReadLine(line, size, &readCode);
  PCBComponent* link = LinkedComponent();
  // The attribute list may be shared with the linked component, and is then left for that one to
  // keep. The two cached attribute pointers are cleared because they may point into the list being
  // replaced.
  if (m_attributes != nullptr && (link == nullptr || link->m_attributes != m_attributes)) delete m_attributes;
  m_attributes = new PCBAttributeList;
  m_refdesAttr = nullptr;
  m_typeNameAttr = nullptr;
  // An id that is already set is kept; only a component without one takes a new id from the
  // design.
  if (m_id == 0 && design != nullptr) m_id = design->NewItemId();
  m_place.design = design;
  m_place.layers = LayersOf(ctx);
  m_place.canvas = ctx != nullptr ? ctx->canvas : nullptr;
  m_place.units = ctx != nullptr ? ctx->units : nullptr;

  // Ends at the first line that does not start with @attribute. An empty line ends the loop
  // without error, while a line with characters but no word fails the record.
  while (line != nullptr && *line != '\0' && code == 0) {
    bool found = false;
    const std::string first = FirstWord(line, &found);
    if (!found) {
      code = BOARD_MSG_COMPONENT_END_OF_LINE;
      BoardDiagReporter().ReportError(BOARD_MSG_COMPONENT_END_OF_LINE, line);
      if (stopped != nullptr) *stopped = line;
      // The blank line stands among the record's own and goes with it.
      line = file->ReadLine(line, size, &readCode);
      break;
    }
    if (strcasecmp(first.c_str(), "@attribute") != 0) break;
    auto attr = std::make_unique<PCBAttribute>(0);
    line = attr->ReadLine(&m_place, file, line, size, &code);
    if (code != 0) break;
    // COMP_LAYER overrides the layer named on the head line, and COMP_FIXED turns into a flag.
    // Neither is stored in the attribute list, so WriteRecord has to produce the fixed line from
    // the flag.
    if (attr->GetKey() == PCBKey::COMP_LAYER) {
      layerName = attr->GetValue();
    } else if (attr->GetKey() == PCBKey::COMP_FIXED) {
      if (strcasecmp(attr->GetValue(), "YES") == 0) m_flags |= PCB_FIXED;
    } else {
      attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
      SetAttributeIn(&m_place, attr.get());
    }
  }
  // A failed record hands back the first line that is not its own (every
  // reader before this one has already read past its lines): reading one
  // further would take the head of the next record with it.
  if (code != 0) return line;

  // An unknown layer name is no failure: a warning is reported and the component stays on the top
  // layer, as it does when no layer is named.
  PCBLayerTable* layers = LayersOf(&m_place);
  PCBLayer* top = layers != nullptr ? layers->GetTop() : nullptr;
  m_layer = top;
  if (!layerName.empty() && layers != nullptr) {
    if (PCBLayer* named = layers->FindByName(layerName.c_str(), 0)) {
      m_layer = named;
    } else {
      char format[256] = "";
      LoadString(nullptr, BOARD_MSG_COMPONENT_LAYER_NOT_FOUND, format, sizeof format);
      char warning[512];
      std::snprintf(warning, sizeof warning, format, layerName.c_str(), top != nullptr ? top->GetName() : "");
      const std::string text = std::string(line != nullptr ? line : "") + " " + warning;
      BoardDiagReporter().ReportInContext(BOARD_MSG_COMPONENT_READIN, text.c_str());
    }
  }

  // The package and the footprint.
  if (design == nullptr) {
    code = BOARD_MSG_COMPONENT_READIN;
    BoardDiagReporter().ReportInContext(BOARD_MSG_COMPONENT_READIN, refdes.c_str());
    return line;
  }
  // Kept in members so that ReadRecord can still name the package and the designator after this
  // function has returned without a binding.
  m_readPackage = package;
  m_readRefdes = refdes;
  // footprintName may be replaced by the package name below, while the change log at the end needs
  // the name the record asked for.
  const std::string askedFootprint = footprintName;
  const bool none = IsNone(footprintName);
  int lookup = 0;
  CPackageDef* pkg = design->FindPackage(package.c_str(), packages, &lookup);
  // A library that could not be read returns here with code still 0 and no binding made.
  // ReadRecord recognises that state by the null m_binding. The returns after WarnLibrary work the
  // same way.
  if (lookup != 0) return line;
  PCBFootprint* footprint = nullptr;
  int fpError = 0;
  const bool generated = IsGenerated(design, pkg);
  // With no package, or a generated one, the footprint is settled first and a missing package is
  // made from it. Otherwise the package leads and its type names decide which footprint fits.
  if (pkg == nullptr || generated) {
    if (none) m_flags |= PCB_COMP_NOT_ASSIGNED;
    if (footprintName.empty() || none) {
      // With package R0603 not found and footprint NONE, a footprint called R0603 is tried, and if
      // it exists the component takes that name. A generated package is asked for its own type
      // name instead.
      const std::string wanted = pkg == nullptr ? package : TypeNameOf(pkg);
      footprint = design->FindFootprint(wanted.c_str(), &fpError);
      if (pkg != nullptr && fpError != 0) {
        WarnLibrary(wanted);
        return line;
      }
      if (footprint != nullptr) footprintName = package;
    }
    // Reached with NONE only when the lookup above failed; NONE itself is never looked up as a
    // footprint name.
    if (footprint == nullptr && !none) {
      footprint = design->FindFootprint(footprintName.c_str(), &fpError);
      // A generated package that does not list this footprint yet is given it as a type.
      if (footprint != nullptr && generated && !pkg->HasPkgType(footprintName.c_str()))
        footprint->MakePackageType(pkg);
    }
    if (footprint != nullptr && footprint->synthesized) m_flags |= PCB_COMP_SYNTHESIZED;
    if (footprint == nullptr || fpError != 0) {
      // Made from the pins the netlist gives the component; without them
      // the record keeps its mark and binds without a footprint.
      footprint = nullptr;
      // Only a netlist read makes a footprint from pin names. In other modes, or when the names
      // come back empty, footprint stays null and just the flag is set.
      const auto& pinNames = design->GetComponentSources().netlistPinNames;
      if (mode == PCB_COMPONENT_READ_NETLIST && pinNames) {
        std::vector<std::string> names = pinNames(refdes.c_str());
        if (!names.empty()) {
          design->AddSynthesizedFootprint(&m_place, &names, footprintName.c_str(), &footprint);
          design->SendFootprintProblem(BOARD_TEXT_FP_NOT_FOUND, footprintName.c_str());
        }
      }
      m_flags |= PCB_COMP_SYNTHESIZED;
      // The failed lookup has been dealt with by the synthesized mark, so its error must not
      // linger.
      fpError = 0;
    }
    if (pkg == nullptr) {
      // Without a package there is nothing to bind, so a failure here ends the record with an
      // error. On success the package takes the name of the one made, which also goes into the
      // TYPE_NAME attribute below.
      pkg = design->MakePackageFromFootprint(footprintName.c_str());
      if (pkg == nullptr) {
        code = BOARD_MSG_COMPONENT_NO_FOOTPRINT;
        BoardDiagReporter().ReportInContext(BOARD_MSG_COMPONENT_NO_FOOTPRINT, footprintName.c_str());
        return line;
      }
      package = pkg->GetName();
    }
  } else {
    // A board file's footprint is looked up even if the package does not list it. Other reads
    // accept only a listed type and otherwise fall through to the package's default.
    if (!none && (pkg->HasPkgType(footprintName.c_str()) || mode == PCB_COMPONENT_READ_BOARD)) {
      footprint = design->FindFootprint(footprintName.c_str(), &fpError);
      if (fpError != 0) {
        WarnLibrary(footprintName);
        return line;
      }
    }
    // Covers NONE, an unlisted name and a name that was not found. If the default is missing too,
    // the component is bound with a null footprint and the default-used flag stays unset.
    if (footprint == nullptr) {
      const std::string type = TypeNameOf(pkg);
      footprint = design->FindFootprint(type.c_str(), &fpError);
      if (fpError != 0) {
        WarnLibrary(type);
        return line;
      }
      if (footprint != nullptr) m_flags |= PCB_COMP_DEFAULT_USED;
    }
  }
  // The mark is put on the footprint as well, so that components read later that look up the same
  // footprint in the branch above pick up the flag from it.
  if ((m_flags & PCB_COMP_SYNTHESIZED) != 0 && footprint != nullptr) footprint->synthesized = 1;

  // Bindings are shared: components with the same package and footprint point to one entry in the
  // design's list. A new one is made only when the pair is not there yet.
  PCBBindingList& bindings = design->GetComponentSources().bindings;
  m_binding = FindBinding(bindings, pkg, footprint);
  if (m_binding == nullptr) {
    m_binding = new PCBFootprintBinding(pkg, footprint);
    bindings.push_back(m_binding);
  }

  // The head line's names serve as a fallback, added only while the pointers cleared earlier are
  // still null.
  if (m_refdesAttr == nullptr) AddLabelledAttribute(PCBKey::REFDES, refdes.c_str());
  if (m_typeNameAttr == nullptr) AddLabelledAttribute(PCBKey::TYPE_NAME, package.c_str());
  CreatePins(1);

  if (line != nullptr) {
    int pinCode = 0;
    // ReadPinAttributes reads on into the same buffer, so the block's first line is copied
    // beforehand for the error report.
    const std::string text = line;
    PCBItemContext placement = PlacementFor(&m_place);
    line = m_pins->ReadPinAttributes(&placement, file, line, size, &pinCode);
    if (pinCode != 0) {
      code = pinCode;
      BoardDiagReporter().ReportInContext(static_cast<UINT>(pinCode), text.c_str());
      return line;
    }
  }

  if (layers != nullptr && m_layer != nullptr && m_layer == layers->GetBottom()) {
    // Turned over in place: the angle stays what the record says.
    PCBPlacement flip;
    // The pivot is the component's own origin, so the position does not move when the side
    // changes.
    flip.orgx = m_place.originX;
    flip.orgy = m_place.originY;
    flip.m = 1;
    Transform(&flip);
  }

  // A footprint not assigned or replaced by the package's default goes to
  // the schematic as a footprint change, when the design keeps a log.
  const bool notAssigned = (m_flags & PCB_COMP_NOT_ASSIGNED) != 0;
  if ((notAssigned || (m_flags & PCB_COMP_DEFAULT_USED) != 0) && design->GetBackAnnotationLog() != nullptr) {
    BackwardEcoLog* log = design->GetBackAnnotationLog();
    // Inside an edit that logs already the change joins it.
    const bool logging = log->IsLogging() != 0;
    // Begin and End are paired only when this call opened the log; closing one that was already
    // open would cut short the edit that owns it. A change that fails to log brings up a warning
    // box and leaves the record valid.
    if (!logging) log->Begin(design);
    const std::string& name = notAssigned ? package : askedFootprint;
    if (log->LogFootprintChange(this, name.c_str()) != 0) MsgBoxWarningId(BOARD_MSG_COMPONENT_BCO_FAILED, nullptr);
    if (!logging) {
      log->End(0);
      // No edit step stamps a component being read, and one the read
      // drops must not stay the entry's anchor.
      log->ResolveLevels();
    }
  }
  return line;
}

// Reads a record of the board file. The status is cleared first because ReadComponentLines parses
// the head line only when code is 0.
char* PCBComponent::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  char* next = ReadComponentRecord(ctx, file, line, size, &code, PCB_COMPONENT_READ_BOARD, nullptr);
  // ReadComponentRecord saw code 0 for this case and logged nothing, so the read error is added
  // here.
  if (code == 0 && m_binding == nullptr) {
    // The package or a footprint library could not be read: the caller
    // drops the component, which can neither be drawn nor kept unbound.
    code = BOARD_MSG_COMPONENT_NO_PACKAGE;
    // Reading a library named its own objects meanwhile.
    BoardDiagReporter().SetContext(("*component " + m_readRefdes).c_str());
    BoardDiagReporter().ReportInContext(BOARD_MSG_COMPONENT_NO_PACKAGE, m_readPackage.c_str());
    if (PCBDesign* design = DesignOf(ctx)) design->AddReadError(code, next);
  }
  return next;
}

// The field order must match what ReadComponentLines takes from the head line. A null file gives
// 1; otherwise the first nonzero result stops the writing, is reported with the designator and is
// returned.
int PCBComponent::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  PCBItemContext placement = PlacementFor(ctx);
  const char* refdes = GetRefdesText();
  // Flags are joined into one word, such as "cs" for not assigned and synthesized. A word is
  // written even without flags.
  std::string letters;
  if ((m_flags & PCB_COMP_NOT_ASSIGNED) != 0) letters += 'c';
  if ((m_flags & PCB_COMP_SYNTHESIZED) != 0) letters += 's';
  if ((m_flags & PCB_COMP_DEFAULT_USED) != 0) letters += 'd';
  if (letters.empty()) letters = "NONE";
  PCBLayer* layer = m_layer;
  // Falls back to the top layer, the same default the reader uses.
  if (layer == nullptr && LayersOf(&placement) != nullptr) layer = LayersOf(&placement)->GetTop();
  int result = file->Printf("*component %s %s %s %.8g %.8g %.8g %s %s\n",
                            m_binding != nullptr ? m_binding->PackageName() : "",
                            m_binding != nullptr ? m_binding->FootprintName() : "", refdes != nullptr ? refdes : "",
                            m_place.originX, m_place.originY, m_angle, layer != nullptr ? layer->GetName() : "",
                            letters.c_str());
  if (result == 0 && m_attributes != nullptr) result = m_attributes->WriteAll(&placement, file);
  // The line is written from the flag only if the attribute list has no COMP_FIXED entry, which
  // WriteAll would already have put out.
  if (result == 0 && (m_flags & PCB_FIXED) != 0 &&
      (m_attributes == nullptr || m_attributes->FindByKey(PCBKey::COMP_FIXED) == nullptr))
    result = file->Printf("@attribute COMP_FIXED=YES\n");
  if (result == 0 && m_pins != nullptr) {
    // Stands in for the footprint's pins when the component has no footprint, so the pin
    // attributes are still written.
    CPtrDList none;
    PCBFootprint* footprint = GetFootprint();
    result = m_pins->WritePinAttributes(&placement, file, footprint != nullptr ? footprint->Pins() : &none);
  }
  if (result != 0) BoardDiagReporter().ReportError(static_cast<UINT>(result), refdes != nullptr ? refdes : "");
  return result;
}
