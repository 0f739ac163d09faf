#pragma once

#include "shared/cStringsComponent.h"

#include <string>

// The data module that holds the synonym script. Run with the session's ExecSQL
// and the pair "STORAGE_SCHEMA" and the storage schema's name, the script brings
// the logged-on user's private synonyms into that schema up to date:
// - the schema's own user: nothing changes;
// - a root user (role UM_<schema>_ROOT_RO enabled): synonyms for the schema's
//   UMV_ views are dropped by their names without the prefix, and every other
//   object a role grants gets a synonym of its own name where it has none;
// - a simple user: synonyms that no role justifies any more are dropped, and
//   every granted object gets one, a UMV_ view under its name without "UMV_",
//   unless a synonym of the user already points at it or at the view's table.
// Recycle-bin objects (BIN$...) are never touched; every name the script puts
// into a statement is quoted as an identifier.
class TdmSynonym {
 public:
  TdmSynonym();

  TStringsComponent scSynonimSQL;
};

// The script's text, as scSynonimSQL holds it.
const std::string& SynonymScript();
