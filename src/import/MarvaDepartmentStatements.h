#pragma once

// The class kind's statement texts as the target's administrators wrote them.
const char* DepartmentSelectText();
const char* DepartmentInsertText();
const char* DepartmentUpdateText();
// The cabinet of a class, found by its exact name.
const char* CabinetByNameText();
