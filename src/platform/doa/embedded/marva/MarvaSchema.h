#pragma once

#include "platform/doa/embedded/marva/EmbeddedText.h"

#include <vector>

class EmbeddedEngine;

// The storage schema's user, owner of every object of the school system.
inline constexpr const char* kMarvaStorageSchema = "MARVA";
// The role a school user holds, and the read-only role of a root user.
inline constexpr const char* kMarvaUserRole = "UM_MARVA_USER";
inline constexpr const char* kMarvaRootRole = "UM_MARVA_ROOT_RO";

// The install scripts of the storage schema, in the order they run (compiled in
// from the .sql files beside this header).
const std::vector<TEmbeddedText>& MarvaSchemaScripts();

// Runs every install script on `engine`, which is logged on as the storage
// schema's user, and commits. A failing statement rolls everything back and
// passes the server's error on, with the script and statement it came from.
void InstallMarvaSchema(EmbeddedEngine& engine);
