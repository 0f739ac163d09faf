#pragma once

#include "platform/doa/embedded/render/SqlRenderer.h"

#include <optional>
#include <string>

// The data dictionary views a session reads (dual, all_users, user_synonyms,
// role_tab_privs ...), made from the catalog tables for the session's user.
std::optional<ResolvedTable> DictionaryView(const std::string& name);
