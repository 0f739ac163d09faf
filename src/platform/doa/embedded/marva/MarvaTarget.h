#pragma once

#include "core/DateTime.h"

#include <functional>
#include <string>
#include <vector>

// What a new embedded Marva target holds besides the schema: one school, its
// study years and cabinets, and the school user who imports into it.
struct TMarvaTargetSettings {
  std::string path;
  // A school user holding the user role; the storage schema's own user when it
  // is "MARVA" itself. Its password is the storage schema's too, so whoever made
  // the file can maintain it.
  std::string user;
  std::string password;
  long long schoolId = 1;
  std::string schoolName = "Загальноосвітня школа № 1";
  // "YYYY/YYYY" with consecutive years; empty for the study year of today.
  std::string studyYear;
  // Empty for one default cabinet.
  std::vector<std::string> cabinets;
};

// "2025/2026" for a day from 1 September 2025 to 31 August 2026.
std::string StudyYearOf(TDateTime day);

// Makes the target file: the storage schema MARVA with the install scripts, the
// school in the settings, the study year before the given one (used), the given
// one (used and current) and the one after it (not yet used), the cabinets of the
// school, and the user with the user role and the right to make its synonyms.
// Never overwrites an existing file. The file is built under a name of its own in
// a new folder beside it and takes its name only when complete, so a failure, a
// full disk or a killed process never leaves a half-made target under the name
// (nor anything else, but for the folder of a killed process). `beforePlacing` runs
// once the file is complete, before it takes its name; what it throws abandons the
// file as a failure does. Throws EDatabaseError for settings the target cannot take.
void CreateMarvaTarget(const TMarvaTargetSettings& settings, const std::function<void()>& beforePlacing = {});
