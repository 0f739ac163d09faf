#pragma once

#include "platform/doa/embedded/render/SqlRenderer.h"

#include <functional>
#include <optional>
#include <string>

// The data dictionary views a session reads (dual, all_users, user_synonyms,
// role_tab_privs ...), made from the catalog tables for the session's user. A
// catalog table that a file makes only once it is needed is read as empty where
// `fileHas` says the file has none.
std::optional<ResolvedTable> DictionaryView(const std::string& name,
                                            const std::function<bool(const std::string&)>& fileHas = {});
