#pragma once

#include "BenchSqlite.h"

#include <filesystem>
#include <string>

// A key of the bench's own: `prefix` and n in eleven digits.
std::string Key(char prefix, long long n);

// The names the pupils already in a target carry: all the same, or differing
// from one pupil to the next, as a district's do.
enum class TExistingNames { Repeated, Varied };

// The rows of one pupil as the import writes them, straight into the tables.
struct PupilRows {
  Insert pupil, parent, state, privilege;
  explicit PupilRows(Sqlite& db);

  void Add(char prefix, long long i, const std::string& departmentId, const std::string& card, int parents,
           int privilegeId, long long stateId, TExistingNames names = TExistingNames::Repeated);
};

// A fresh target holding `existing` pupils (two parents and two states each, in
// `classes` classes of the previous study year, with keys the import never makes)
// and, beside it in `dir`, the NELT3 folder of a district of `pupils` cards.
void PrepareDistrict(const std::filesystem::path& dir, int pupils, int classes, int existing,
                     TExistingNames names = TExistingNames::Repeated);

// A target file put back as it was; a write-ahead log left beside it would belong
// to the file it replaces.
void CopyTarget(const std::filesystem::path& from, const std::filesystem::path& to);

// Throws unless `target` holds the district's rows beyond the `existing` pupils.
void CheckDistrictWritten(const std::filesystem::path& target, int pupils, int classes, int existing);
