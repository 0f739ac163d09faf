#pragma once

#include <string>

// The pupil kind's statements: the select of every pupil with its father, mother
// and type-7 parent, and the blocks that insert and update one pupil through the
// target's pck_pupil (every value bound by name from the row's fields).
const std::string& PupilSelectText();
const std::string& PupilInsertText();
const std::string& PupilUpdateText();
// A select of no rows whose one column is the target's pupil.note, for its width.
const std::string& PupilNoteColumnText();
