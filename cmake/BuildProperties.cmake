# Writes build.properties (the revision number and id from git, and the build time) to OUT.
# Run at every build; without git or outside a checkout only the time is written.
execute_process(COMMAND git -C ${SOURCE_DIR} rev-list --count HEAD OUTPUT_VARIABLE number
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE number_failed)
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --short=12 HEAD OUTPUT_VARIABLE id
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE id_failed)
string(TIMESTAMP timestamp "%Y-%m-%d %H:%M:%S UTC" UTC)
set(text "# Written at build time by cmake/BuildProperties.cmake.\n")
if(number_failed EQUAL 0 AND id_failed EQUAL 0)
  string(APPEND text "build.revision.number=${number}\nbuild.revision.id=${id}\n")
endif()
string(APPEND text "build.timestamp=${timestamp}\n")
file(WRITE ${OUT} "${text}")
