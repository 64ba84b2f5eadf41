# Read by cpack when it runs (CPACK_PROJECT_CONFIG_FILE): every time in the packages is the time
# of the last commit, so that two package builds of one commit give the same bytes whoever runs
# them. A SOURCE_DATE_EPOCH the caller sets is kept.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(gustlife_date "")
  if(CPACK_GUSTLIFE_GIT AND EXISTS "${CPACK_GUSTLIFE_SOURCE_DIR}/.git")
    execute_process(COMMAND "${CPACK_GUSTLIFE_GIT}" log -1 --format=%ct
                    WORKING_DIRECTORY "${CPACK_GUSTLIFE_SOURCE_DIR}" OUTPUT_VARIABLE gustlife_date
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT gustlife_date MATCHES "^[0-9]+$")
    set(gustlife_date "${CPACK_GUSTLIFE_SOURCE_DATE}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${gustlife_date}")
endif()
