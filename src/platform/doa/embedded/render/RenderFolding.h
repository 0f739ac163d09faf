#pragma once

#include "platform/doa/embedded/language/Ast.h"

#include <optional>
#include <string>

// What the renderer knows of an expression before SQLite runs it.

// The text a piece of a || chain adds, when it is known now: a text literal, null
// (nothing), or chr of a whole number literal; nullopt for any other piece.
std::optional<std::string> KnownConcatPiece(const Expr& piece);

// True for a built-in function whose result follows from its arguments and the
// session alone (no aggregate, no stored code, nothing that differs from row to row).
bool IsRowIndependentFunction(const std::string& name);
