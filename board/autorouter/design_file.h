// The messages of the autorouter's design file writer (design_file.kres);
// the writer itself is PCBNetRules::WriteDesignFile and its section
// writers (net_rules.h), reached through PCBDesign::WriteDesignFile.
#pragma once

enum PCBDesignFileMessage : int {
  kDesignFileNoKeepin = 10268,  // "Cannot find a Board Signal Keepin"
  kDesignFileNoView = 10263,    // "Internal error - no viewport" (diagnostics.kres)
};
