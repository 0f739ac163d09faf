#include "core/Format.h"

#include "core/Errors.h"

#include <algorithm>

std::string Format(const std::string& pattern, std::initializer_list<Variant> args) {
  return Format(pattern, std::span<const Variant>(args.begin(), args.size()));
}

std::string Format(const std::string& pattern, std::span<const Variant> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      // The text up to the next directive in one piece: a notes template is long.
      const size_t percent = std::min(pattern.find('%', i), pattern.size());
      out.append(pattern, i, percent - i);
      i = percent - 1;
      continue;
    }
    if (i + 1 >= pattern.size()) throw EConvertError("Формат '" + pattern + "' неправильний: самотній '%' у кінці");
    const char directive = pattern[++i];
    if (directive == '%') {
      out.push_back('%');
      continue;
    }
    if (directive != 's' && directive != 'd')
      throw EConvertError("Формат '" + pattern + "' неправильний: невідома вказівка %" + directive);
    if (next == args.end()) throw EConvertError("Формат '" + pattern + "' неправильний: замало аргументів");
    const Variant& arg = *next++;
    if (directive == 's') {
      if (arg.GetType() == Variant::Type::Text)
        out += arg.TextView();
      else
        out += arg.AsText();
    } else {
      if (arg.GetType() == Variant::Type::Float || arg.GetType() == Variant::Type::DateTime)
        throw EConvertError("Формат '" + pattern + "' неправильний або не відповідає аргументу");
      out += std::to_string(arg.AsInteger());
    }
  }
  return out;
}
