# Writes a manual page whose options are those the program's --help gives, so the
# two cannot drift apart. Run with cmake -P and:
#   PROGRAM   the built program
#   NAME      its name, SUMMARY what it is (one line), VERSION the project's
#   COMMANDS  subcommands whose own --help follows, "|" between them ("sql|target init")
#   OUTPUT    the page to write
function(HelpOf out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${result}): ${errors}")
  endif()
  # The program as the reader calls it, not where it was built.
  string(REPLACE "${PROGRAM}" "${NAME}" text "${text}")
  # Text as it is, in roff: backslashes escaped, no line read as a request.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

HelpOf(help)
set(page ".TH ${NAME} 1 \"\" \"${NAME} ${VERSION}\" \"Команди користувача\"\n")
string(APPEND page ".SH НАЗВА\n${NAME} \\- ${SUMMARY}\n.SH ОПИС\n${help}")
string(REPLACE "|" ";" commands "${COMMANDS}")
foreach(command IN LISTS commands)
  separate_arguments(words UNIX_COMMAND "${command}")
  HelpOf(help ${words})
  string(TOUPPER "${command}" heading)
  string(APPEND page ".SH \"${heading}\"\n${help}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
