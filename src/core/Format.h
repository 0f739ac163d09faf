#pragma once

#include "core/Variant.h"

#include <initializer_list>
#include <span>
#include <string>

// Fills a template of "%s" (the argument as text) and "%d" (the argument as a
// whole number) in order; "%%" is a percent sign. Only the template is scanned:
// a "%" inside an argument is an ordinary character. A missing argument or an
// unknown directive throws EConvertError.
std::string Format(const std::string& pattern, std::initializer_list<Variant> args);
// The same with arguments gathered at run time.
std::string Format(const std::string& pattern, std::span<const Variant> args);
