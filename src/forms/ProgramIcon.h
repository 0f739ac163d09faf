#pragma once

// The program's icon, drawn at build time with the other pictures; the desktop's
// icon theme gets the same picture as nelt3-marva.
inline constexpr const char* kProgramIcon = ":/ICON/PROGRAM";
