// The numbers of the schematic editor program's resources
// (resources/drevna.kres): its frames and document types, the application
// commands and the texts the application, its documents and views show.
#pragma once

#include "platform/kernel/wintypes.h"

// Resource ids: the main frame, the schematic and the symbol library
// document types (menus, accelerators, document strings).
constexpr UINT IDR_DREVNA_MAINFRAME = 128;
constexpr UINT IDR_DREVNA_SCHEMATIC = 129;
constexpr UINT IDR_DREVNA_SYMBOL_LIBRARY = 134;

// Application commands.
constexpr UINT ID_DREVNA_NEW_SCHEMATIC = 4097;
constexpr UINT ID_DREVNA_OPEN_FILE = 4098;
constexpr UINT ID_DREVNA_EDIT_LIBRARY = 4104;
constexpr UINT ID_DREVNA_IMPORT = 4114;
constexpr UINT ID_DREVNA_NEW_SYMBOL_LIBRARY = 32873;
constexpr UINT ID_DREVNA_OPEN_SYMBOL_LIBRARY = 32875;
constexpr UINT ID_DREVNA_CHECKPOINT = 33050;
constexpr UINT ID_DREVNA_PRINT_SETUP = 57606;
constexpr UINT ID_DREVNA_SYMBOL_PRINT_SETUP = 32883;
constexpr UINT ID_DREVNA_VIEW_FIT = 5121;
// Help menu commands of the main frame.
constexpr UINT ID_DREVNA_HELP_KEYS = 32869;
constexpr UINT ID_DREVNA_HELP_GUIDE = 33068;
constexpr UINT ID_DREVNA_HELP_LIBRARIES = 33071;
constexpr UINT ID_DREVNA_HELP_SUPPORT = 33039;

// The toolbars (toolbars.kres): their resources, the bars' ids and titles,
// and the commands of the two combo slots.
constexpr UINT IDR_DREVNA_STANDARD_BAR = 129;
constexpr UINT IDR_DREVNA_GRAPHICS_BAR = 136;
constexpr UINT IDR_DREVNA_SYMBOL_BAR = 134;
constexpr UINT ID_DREVNA_STANDARD_BAR = 59408;
constexpr UINT ID_DREVNA_PART_BAR = 59409;
constexpr UINT ID_DREVNA_GRAPHICS_BAR = 59412;
constexpr UINT ID_DREVNA_SIMULATION_BAR = 59413;
constexpr UINT ID_DREVNA_SYMBOL_BAR = 59410;
constexpr UINT IDS_DREVNA_STANDARD_BAR = 5645;    // "Standard Tornvik"
constexpr UINT IDS_DREVNA_PART_BAR = 5646;        // "Drawing"
constexpr UINT IDS_DREVNA_GRAPHICS_BAR = 5647;    // "Annotation Graphics"
constexpr UINT IDS_DREVNA_SIMULATION_BAR = 5650;  // "Simulation"
constexpr UINT IDS_DREVNA_SYMBOL_BAR = 5649;      // "Standard Symbol Editor"
// Shows or hides the symbol editor's bar.
constexpr UINT ID_DREVNA_SYMBOL_TOOLBAR = 33053;
constexpr UINT ID_DREVNA_RECENT_PART = 115;
constexpr UINT ID_DREVNA_MARKER_COLOR = 116;

// Status bar panes (their texts are the strings of these ids).
constexpr UINT ID_DREVNA_PANE_POSITION = 4093;
constexpr UINT ID_DREVNA_PANE_COMMAND = 4094;
constexpr UINT ID_DREVNA_PANE_PROMPT = 4095;

// Texts.
constexpr UINT IDS_DREVNA_TITLE = 128;
constexpr UINT IDS_DREVNA_ABOUT_TITLE = 29097;
constexpr UINT IDS_DREVNA_ABOUT_TEXT = 29098;
// The program's icon resource.
inline constexpr char kDrevnaIconName[] = "DrevnaIcon";
constexpr UINT IDS_DREVNA_REGISTRY_KEY = 61446;
constexpr UINT IDS_DREVNA_IDLE_MESSAGE = 57345;
constexpr UINT IDS_DREVNA_COMMAND_FORMAT = 61447;
constexpr UINT IDS_DREVNA_INI_MISSING = 29500;
constexpr UINT IDS_DREVNA_CAPTION = 29055;          // "Tornvik"
constexpr UINT IDS_DREVNA_DESIGN_EXTENSION = 29300; // ".sch"
constexpr UINT IDS_DREVNA_NEW_NAME = 29150;         // "new"
constexpr UINT IDS_DREVNA_TEXT_EDITOR_KEY = 61458;  // "INKVARETCMD"

// Result and message codes the application shows or answers.
constexpr int kDrevnaErrFileInUse = 2610;
constexpr int kDrevnaRefusedSubDesigns = 2624;
constexpr int kDrevnaNoMarkerLibraries = 2625;
constexpr int kDrevnaMarkerLibraryFailed = 2626;
constexpr int kDrevnaMarkerLibraryListed = 2632;
constexpr int kDrevnaPageShownElsewhere = 2646;
constexpr int kDrevnaNameInUse = 2648;
constexpr int kDrevnaCancelled = 2669;
constexpr int kDrevnaNoLibraryPath = 2680;
constexpr int kDrevnaLongFileName = 2685;
constexpr int kDrevnaPageMissing = 2820;
constexpr UINT kDrevnaSavingSchematic = 29029;
constexpr UINT kDrevnaSchematicSaved = 29031;
constexpr UINT kDrevnaSavingPage = 29033;
constexpr UINT kDrevnaPageSaved = 29035;
constexpr UINT kDrevnaSavePageQuestion = 29052;
constexpr UINT kDrevnaSaveDesignQuestion = 29054;
constexpr UINT kDrevnaLoadingLibrary = 29069;
constexpr UINT kDrevnaSaveSubDesignsQuestion = 29109;
constexpr UINT kDrevnaSaveBeforeNetlist = 29123;
constexpr UINT kDrevnaSaveNewFirst = 29134;
constexpr UINT kDrevnaCloseHierarchyQuestion = 29140;
constexpr UINT kDrevnaSaveNewQuestion = 29146;
constexpr UINT kDrevnaAllChangesSaved = 29168;
constexpr UINT kDrevnaCloseOtherInstances = 29176;
