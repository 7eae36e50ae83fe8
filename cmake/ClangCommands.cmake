# Writes, one a line, the commands that have clang check every source of a
# build the way the build compiles it, but only for what clang refuses:
#   cmake -DBUILD_FOLDER=<build> -DOUTPUT=<file> -P ClangCommands.cmake
# Each line is "cd <folder> && clang++ <the build's flags> -fsyntax-only <source>";
# warnings are the build's to report, so -Werror goes.
file(READ "${BUILD_FOLDER}/compile_commands.json" entries)
string(JSON count LENGTH "${entries}")
set(lines "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON folder GET "${entries}" ${index} directory)
    string(JSON command GET "${entries}" ${index} command)
    string(JSON source GET "${entries}" ${index} file)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    # The compiler is the first word; the object and the source go. (A
    # replacement anchored with ^ would be applied again after each match.)
    string(FIND "${command}" " " compilerEnd)
    string(SUBSTRING "${command}" ${compilerEnd} -1 flags)
    string(REGEX REPLACE " -o [^ ]+" "" flags "${flags}")
    string(REGEX REPLACE " -c [^ ]+" "" flags "${flags}")
    string(REPLACE " -Werror" "" flags "${flags}")
    string(APPEND lines "cd '${folder}' && clang++ ${flags} -fsyntax-only '${source}'\n")
  endforeach()
endif()
file(WRITE "${OUTPUT}" "${lines}")
