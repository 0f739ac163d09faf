#include "platform/bde/SourceValueError.h"

std::string SourceValueMessage(const std::filesystem::path& file, const std::string& record, const std::string& field,
                               const std::string& value, const std::string& problem) {
  const std::string shown = value.empty() ? std::string() : " \"" + value + "\"";
  return "Невірне значення" + shown + " поля \"" + field + "\" в записі " + record + " файлу \"" + file.string() +
         "\": " + problem + ".";
}
