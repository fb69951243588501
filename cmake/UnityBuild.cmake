# The libraries and tools compile the sources of one folder as one unit: the standard library's and
# the engine's headers are parsed once per folder instead of once per file, most of their compile
# time. The files of a unit see each other's private names (anonymous namespaces, static
# functions, file-local macros and using-directives): two files of a folder must not give one
# private name to two things. A file that cannot share its folder's unit (a platform header whose
# macros would meet the engine's names, a header-only library compiled into it) is named in the
# call's OWN_UNIT list, with its reason beside it. -DLF_UNITY_BUILD=OFF compiles every file alone.
option(LF_UNITY_BUILD "Compile the library and tool sources of a folder as one unit" ON)

# lf_unity_by_folder(<target> <base folder> [OWN_UNIT <file relative to base>...])
function(lf_unity_by_folder target base)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "OWN_UNIT")
  if(NOT LF_UNITY_BUILD)
    return()
  endif()
  list(TRANSFORM arg_OWN_UNIT PREPEND ${base}/)
  foreach(file ${arg_OWN_UNIT})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "lf_unity_by_folder(${target}): no file ${file}")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  foreach(src ${sources})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
    if(NOT path MATCHES "\\.cpp$" OR path IN_LIST arg_OWN_UNIT)
      continue()
    endif()
    cmake_path(GET path PARENT_PATH folder)
    file(RELATIVE_PATH folder ${base} ${folder})
    string(MAKE_C_IDENTIFIER "${target}_${folder}" group)
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${group})
  endforeach()
endfunction()
