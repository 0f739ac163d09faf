#pragma once

#include <filesystem>
#include <string>

// A generated school district as one NELT3 folder: `classes` study classes in
// klask.DBF (parallels 1 to 99, the 30 allowed letters each) and `pupils` cards in
// kadr.DBF spread over them, each with a father and a mother, every 50th with a
// guardian, every tenth with a leaving privilege.
void WriteDistrictFolder(const std::filesystem::path& folder, int classes, int pupils);

// The class code of class `index`, as klask holds it ("12-Б").
std::string DistrictClassCode(int index);

// How many parent rows and privilege rows the import of `pupils` such cards writes.
int DistrictParentRows(int pupils);
int DistrictPrivilegeRows(int pupils);
