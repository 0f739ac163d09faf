#pragma once

#include <cstdint>

class QKeyEvent;

// The Windows virtual-key code of the physical key behind a key event, whatever
// keyboard layout is active: a Latin key code as it is; a letter of a Cyrillic
// layout mapped back to the key that carries it; else a native code in the Latin
// letter range. 0 when none of these tells.
uint16_t PhysicalKeyCode(const QKeyEvent& event);
// Ctrl held and no other modifier.
bool OnlyCtrlHeld(const QKeyEvent& event);
