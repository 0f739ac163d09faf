#pragma once

#include <string>

class QLineEdit;

// A password field's text taken out of it: the field is emptied (its undo steps,
// which hold characters, with it) and every copy made on the way, the field's last
// buffer among them, is overwritten before its memory is given back. What Qt made
// of the typing before (the buffers the text outgrew, the key events) is out of reach.
std::string TakeSecretText(QLineEdit& field);
// Whether the field holds anything but blanks and control characters, read in
// place, without a copy of its text.
bool HasNonBlankText(const QLineEdit& field);
