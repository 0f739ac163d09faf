#pragma once

#include "core/StringList.h"

#include <memory>
#include <string>
#include <vector>

// One parameter of a text: where its placeholders stand and what replaces them.
class TStringsParam {
 public:
  // 1-based character positions of the colon of every placeholder, ascending.
  std::vector<int> Positions;
  // The replacement; an empty value leaves the placeholders as written.
  std::string Value;
};

// Keeps a multi-line text (SQL or PL/SQL) and replaces ":name" placeholders in it
// with text. Names end at one of "; =-)(*/:" and CR LF; a comma does not end a
// name, so in ":a,:b" the first name is "a,".
class TStringsComponent {
 public:
  TStringsComponent() = default;

  const TStringList& Strings() const { return strings_; }
  void SetStrings(const TStringList& lines) { strings_ = lines; }

  // Rebuilds the parameter list from the current text. Colons count anywhere,
  // inside quotes and comments too.
  void PrepareParams();
  // Throws Exception "Param [name] not found." for a name not in the text.
  TStringsParam& ParamByName(const std::string& name);
  // The text with every parameter that has a value replaced.
  void GetFinalText(std::string& text) const;

  int ParamCount() const { return static_cast<int>(params_.size()); }
  const std::string& ParamName(int index) const { return params_.at(static_cast<size_t>(index)).name; }

 private:
  struct NamedParam {
    std::string name;  // upper case
    std::unique_ptr<TStringsParam> param;
  };
  NamedParam* Find(const std::string& name);

  TStringList strings_;
  std::vector<NamedParam> params_;
};
