// The model editor's start-up: its option table, the settings of its own
// section, the display options that keep plot windows without scroll bars,
// and the run from the single-copy check to the teardown.
#pragma once

#include <string>
#include <vector>

#include "plot/model/display_options.h"
#include "platform/window/wintypes_ui.h"
#include "zovad/app/option_parse.h"

// The nine options in their fixed order (matching is by prefix in this
// order): bn, bs, c, g, i, m, n, s, l. Only i (the suite ini file) has an
// effect; the others are accepted.
enum partsOptionIndex { kPartsOptBn, kPartsOptBs, kPartsOptC, kPartsOptG, kPartsOptI, kPartsOptM, kPartsOptN,
                        kPartsOptS, kPartsOptL, kPartsOptionCount };
std::vector<ZovadOption> partsOptionTable();

// The keys of section "Varad" the model editor keeps besides the display
// options': read at start-up, written back when the display options go.
struct partsSymbolKeys {
  CBoolSetting useInternalBaseSymbol;
  CStringSetting baseSymLibPath;
  CBoolSetting alwaysCreateSymbol;
  CBoolSetting symbolPathAsModel;
  CStringSetting userSymLibPath;
  CStringSetting standalone;
  partsSymbolKeys();
};
partsSymbolKeys& partsSymbolSettings();

// The plot engine's display options with the scroll-bar mode held at
// "never" (9) around each of the three operations; the destructor writes
// the model editor's keys (displaytoolbar, the symbol keys and STANDALONE).
class ptDisplayOptions : public CDisplayOptions {
 public:
  static constexpr int kNeverScrollBars = 9;
  ~ptDisplayOptions() override;
  void ApplyToWindow() override;
  void ReadFromWindow() override;
  void SetDefaults() override;

 private:
  void holdScrollBars();
};

// The words after the program's path: the options taken out (their box,
// captioned "Varad", shown on failure) into table; 0, or 1 after an error.
int parsePartsOptions(std::vector<std::string>* words, std::vector<ZovadOption>* table);
// The suite ini file of a run: option i's path, else text 32001.
std::string partsIniFile(const std::vector<ZovadOption>& table);

// The program's instance: the module that holds its frame's menu,
// accelerators, icons and toolbar images (the app folder's resources).
HINSTANCE partsProgramInstance();

// The whole run; args[0] is the program's path, the rest its words.
// Answers the exit code: 0 when another copy was found and brought up, 1
// after an option error, else the quit message's code.
int partsWinMain(HINSTANCE instance, HINSTANCE prevInstance, const std::vector<std::string>& args, int showCmd);
