# Writes the build version: the short id of the checked-out commit ("unknown" outside a git
# checkout) and one line break.
set(version unknown)
if(GIT)
  execute_process(COMMAND ${GIT} rev-parse --short HEAD
    WORKING_DIRECTORY ${SOURCE} OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result ERROR_QUIET)
  if(result EQUAL 0 AND commit)
    set(version ${commit})
  endif()
endif()
file(WRITE ${OUTPUT} "${version}\n")
