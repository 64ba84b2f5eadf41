# Every catalog of po/ compiles under msgfmt --check, and its statistics name no untranslated and
# no fuzzy message.  cmake -DMSGFMT=... -DPO_DIR=... -P check_msgfmt.cmake
file(GLOB catalogs ${PO_DIR}/*.po)
if(NOT catalogs)
  message(FATAL_ERROR "no catalog in ${PO_DIR}")
endif()
foreach(po ${catalogs})
  execute_process(COMMAND ${MSGFMT} --check --statistics -o /dev/null ${po}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${po}: ${err}${out}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${po}: msgfmt --check failed")
  endif()
  if("${err}${out}" MATCHES "untranslated|fuzzy")
    message(FATAL_ERROR "${po}: a message is untranslated or fuzzy")
  endif()
endforeach()
