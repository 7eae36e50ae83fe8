# Runs a test program as a user's shell may start it, with HOME a fresh empty
# folder and none of the desktop's base folder variables set, and fails when
# the program, or a program it started, left anything in that home, or when
# it ran no test at all (a filter naming tests that are gone):
#   cmake -DHOME_FOLDER=<folder> -P LeavesTheHomeAsItWas.cmake -- <command...>
set(command "")
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(after_separator)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
if(NOT command OR NOT HOME_FOLDER)
  message(FATAL_ERROR "usage: cmake -DHOME_FOLDER=<folder> -P LeavesTheHomeAsItWas.cmake -- <command...>")
endif()

file(REMOVE_RECURSE "${HOME_FOLDER}")
file(MAKE_DIRECTORY "${HOME_FOLDER}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME --unset=XDG_STATE_HOME --unset=XDG_CACHE_HOME
    --unset=XDG_RUNTIME_DIR "HOME=${HOME_FOLDER}" -- ${command}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ECHO_OUTPUT_VARIABLE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${command} ended with ${result}")
endif()
if(NOT output MATCHES "Running [1-9][0-9]* tests? from")
  message(FATAL_ERROR "${command} ran no test")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${HOME_FOLDER}" "${HOME_FOLDER}/*")
if(left)
  list(JOIN left "\n  " listed)
  message(FATAL_ERROR "Left in the home it started with:\n  ${listed}")
endif()
file(REMOVE_RECURSE "${HOME_FOLDER}")
