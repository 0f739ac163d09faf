#pragma once

#include "platform/doa/OracleDriver.h"

#include <memory>

// The embedded target as a backend of the data-access layer: a connect string
// "embedded:PATH" opens the engine file PATH and logs on with the session's user
// and password.
std::unique_ptr<IDriver> MakeEmbeddedDriver();
// Registers the backend under the name "embedded".
void RegisterEmbeddedDriver();
