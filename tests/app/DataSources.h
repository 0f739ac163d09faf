#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The ODBC data sources in a hive file: "listed NAME" for each entry of the list of
// data sources, "key NAME" for each key beside the list.
std::vector<std::string> DataSourcesIn(const std::filesystem::path& hive);
