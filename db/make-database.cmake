# Makes the supplied database file from the version-0 schema script.
# Variables: ISQL, SCHEMA, OUTPUT, LOCK_DIR.
file(MAKE_DIRECTORY "${LOCK_DIR}")
set(ENV{FIREBIRD_LOCK} "${LOCK_DIR}")
set(partial "${OUTPUT}.partial")
set(script "${OUTPUT}.sql")
file(REMOVE "${partial}")
file(READ "${SCHEMA}" schema)
file(WRITE "${script}" "CREATE DATABASE '${partial}' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n${schema}")
execute_process(
  COMMAND "${ISQL}" -q -b -i "${script}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
file(REMOVE "${script}")
if(NOT rc EQUAL 0)
  file(REMOVE "${partial}")
  message(FATAL_ERROR "isql-fb failed (${rc}): ${out}${err}")
endif()
file(RENAME "${partial}" "${OUTPUT}")
