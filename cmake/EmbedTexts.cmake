# cmake -DOUTPUT=file.cpp -DFUNCTION=Name "-DINPUTS=a;b" -P EmbedTexts.cmake
# Writes a source file whose function `FUNCTION` returns the named texts of the
# input files, so the program carries them and reads nothing from the source tree.
set(body "// Generated from ${INPUTS}; do not edit.\n#include \"platform/doa/embedded/marva/EmbeddedText.h\"\n\nnamespace {\n")
set(entries "")
set(index 0)
foreach(input IN LISTS INPUTS)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(name "${input}" NAME)
  string(APPEND body "const unsigned char kText${index}[] = {${bytes}0};\n")
  string(APPEND entries "      {\"${name}\", std::string_view(reinterpret_cast<const char*>(kText${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nconst std::vector<TEmbeddedText>& ${FUNCTION}() {\n  static const std::vector<TEmbeddedText> texts = {\n${entries}  };\n  return texts;\n}\n")
file(WRITE "${OUTPUT}" "${body}")
