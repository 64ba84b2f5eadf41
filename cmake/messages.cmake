# The message catalogs of the languages besides Russian, and the English user's guide.
#
# The catalogs: po/LANG.po, compiled by msgfmt --check
# into LANG/LC_MESSAGES/gustlife.mo under the build's locale/ (where a program run from the build
# tree finds it) and installed under share/locale. The Russian texts are compiled into the
# programs and need no catalog.
find_program(GUSTLIFE_MSGFMT msgfmt)
if(NOT GUSTLIFE_MSGFMT)
  message(FATAL_ERROR "gustlife: msgfmt not found (Debian's gettext): the message catalogs of "
                      "po/ cannot be compiled")
endif()
file(GLOB gustlife_po_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(gustlife_catalogs "")
foreach(po ${gustlife_po_files})
  get_filename_component(language ${po} NAME_WE)
  set(folder ${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/gustlife.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${GUSTLIFE_MSGFMT} --check -o ${folder}/gustlife.mo ${po}
    DEPENDS ${po}
    COMMENT "Compiling the message catalog po/${language}.po"
    VERBATIM)
  list(APPEND gustlife_catalogs ${folder}/gustlife.mo)
  install(FILES ${folder}/gustlife.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES
          COMPONENT programs)
endforeach()
add_custom_target(gustlife_catalogs ALL DEPENDS ${gustlife_catalogs})

# The user's guide in English, beside the Russian one: share/doc/gustlife/en/README.md.
install(FILES ${PROJECT_SOURCE_DIR}/docs/en/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/gustlife/en COMPONENT programs)
