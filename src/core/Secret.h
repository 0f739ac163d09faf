#pragma once

#include <string>

// A secret (a password) is overwritten before its memory is given back, so that no
// freed block and no core dump holds it.

// Overwrites every character `text` has room for and empties it.
void WipeText(std::string& text);
