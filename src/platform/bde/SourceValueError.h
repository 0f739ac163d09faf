#pragma once

#include <filesystem>
#include <string>

// The one message of a source value that cannot be read or converted, in the
// words of the program's other messages: the value (left out when there is
// nothing to show), the field, the record of the file (from 1) and the file, then
// what is wrong with it.
std::string SourceValueMessage(const std::filesystem::path& file, const std::string& record, const std::string& field,
                               const std::string& value, const std::string& problem);
