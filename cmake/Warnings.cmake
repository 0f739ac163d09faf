# One place for the compiler flags every target of the project gets.
add_library(nelt3_options INTERFACE)
target_compile_options(nelt3_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                               -Wold-style-cast -Wcast-align -Woverloaded-virtual)
# GCC 12 reports overlapping copies inside std::string's own concatenation at -O3
# (a known false positive of that release); later releases do not.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(nelt3_options INTERFACE -Wno-restrict)
endif()
# The engine is also linked into a shared library (the project's ODBC driver) and so
# built position-independent; no function of ours is replaced from outside, so GCC
# may inline and call them directly as in a program.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(nelt3_options INTERFACE -fno-semantic-interposition)
endif()
if(NELT3_WARNINGS_AS_ERRORS)
  target_compile_options(nelt3_options INTERFACE -Werror)
endif()
if(NELT3_FUZZ)
  # Every library the fuzz targets link is instrumented for coverage and checked
  # by the sanitizers; the targets themselves add -fsanitize=fuzzer for libFuzzer's main.
  target_compile_options(nelt3_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(nelt3_options INTERFACE -fsanitize=address,undefined)
endif()
if(NELT3_SANITIZE)
  target_compile_options(nelt3_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(nelt3_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds every listed subdirectory that has a CMakeLists.txt, so a layer joins the
# build by adding its own folder.
function(nelt3_add_existing_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
