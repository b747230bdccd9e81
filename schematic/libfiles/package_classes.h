// The package classes: package types (footprints) sorted into classes, so
// that the package dialogs can offer the types of one class at a time. The
// classes, the class of each type and the order in which classes are shown
// are kept in three sections of the suite ini file ("PACKAGE CLASSES",
// "PACKAGE TYPES", "PACKAGE CLASS ORDER"); the program keeps one
// CPackageClasses, loaded at start and written back at the end.
#pragma once

#include <string>
#include <vector>

// The class of one package type.
struct CPackageTypeClass {
  std::string type;
  std::string className;
};

// A class with its package types, as the package types dialog edits it.
struct CPackageClassEntry {
  std::string className;
  std::vector<std::string> types;
};

// The "Configure Package Types" dialog ("DLGPACKT") as the classes run it:
// it edits the table in place and answers 1 for OK, *changed set when the
// class list itself was edited. Installed with SetPackageTypesDialog.
class IPackageTypesDialog {
 public:
  virtual ~IPackageTypesDialog() = default;
  virtual int Run(std::vector<CPackageClassEntry>* table, bool* changed) = 0;
};
// Installs the dialog (not owned; null: none, and Edit changes nothing);
// answers the one before.
IPackageTypesDialog* SetPackageTypesDialog(IPackageTypesDialog* dialog);

class CPackageClasses {
 public:
  // Reads the three sections (names beyond 1024 characters of a section's
  // key list are not seen; a type's class up to 99 characters). 0.
  int Load();
  // Rewrites each section whose changed flag is set: emptied, then every
  // class (or type = class, or class of the order) written. 0.
  int Save();
  // Runs the package types dialog over the classes with their types (a type
  // whose class is not among the classes is left out, and kept as it is);
  // after OK the types are rebuilt from the dialog's table, and the classes
  // too when the dialog changed them. The dialog's answer (0 without one).
  int Edit();
  // 1 when type has class className (both in any case), else 0.
  int IsTypeInClass(const char* type, const char* className) const;
  // The class order was replaced: it is written at the next Save.
  void MarkOrderChanged() { m_orderChanged = true; }

  std::vector<CPackageTypeClass> typeClasses;
  std::vector<std::string> classes;
  std::vector<std::string> classOrder;

 private:
  bool m_classesChanged = false;
  bool m_typesChanged = false;
  bool m_orderChanged = false;
};

// Walks the type classes in order.
class CPackageClassIter {
 public:
  explicit CPackageClassIter(const CPackageClasses& classes) : m_classes(classes) {}
  // The next pair, null after the last.
  const CPackageTypeClass* Next() {
    return m_next < m_classes.typeClasses.size() ? &m_classes.typeClasses[m_next++] : nullptr;
  }

 private:
  const CPackageClasses& m_classes;
  size_t m_next = 0;
};

// The program's package classes.
CPackageClasses& GetPackageClasses();

// The class priorities as the list of wanted footprints a package type is
// picked by (CPackageDef::GetTypeName): the program's class order, null
// while no order is set (a package then names its first type).
const std::vector<std::string>* PackageClassPriorities();
// Installs the program's package classes as the table that pairs a package
// type name with a wanted class (a type goes with its own class); the
// table installed before is answered (null: none).
class CFootprintEquivalence;
CFootprintEquivalence* InstallPackageClassEquivalence();
