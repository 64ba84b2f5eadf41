# What `cmake --install` installs, each file in the component of the Debian package it goes in
# (cmake/packaging.cmake makes the packages of them):
#
#   programs  (package gustlife) the three programs, their manual pages (English in man1,
#             Russian in ru/man1), the guides and examples, the lab server's systemd unit and its
#             settings /etc/default/gustlife-serve, the message catalogs
#   python    (package python3-gustlife) the Python module (python/CMakeLists.txt)
#   dev       (package libgustlife-dev) the headers, the static library, the CMake package
#
# cmake/packaging.cmake adds to every package its copyright, its changelog and lintian's
# overrides (packaging/), once the Python module's folder has said whether there is one.
include(CMakePackageConfigHelpers)

# The installed archive carries machine code beside GCC's link-time byte code, so that any
# compiler links it (clang++ reads no GCC byte code) and a program built without -flto too; the
# programs of this tree still link the byte code, so their code is what it was.
# GCC names the byte code's sections with a random suffix unless it is given a seed: each source
# gets its own path as the seed, so two builds of the archive give the same bytes.
if(CMAKE_INTERPROCEDURAL_OPTIMIZATION AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(${gustlife_installed_lib} PRIVATE -ffat-lto-objects)
  foreach(source ${GUSTLIFE_LIB_SOURCES})
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -frandom-seed=${source})
  endforeach()
endif()

# --- The programs, their pages, guides and service (package gustlife) ---------------------------
set(gustlife_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/gustlife)
if(GUSTLIFE_PROGRAM)
  install(TARGETS gustlife RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endif()
if(GUSTLIFE_FIGURES)
  install(TARGETS gustlife-figures RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT programs)
endif()
# (gustlife-serve is installed by src/server/CMakeLists.txt, in this component.)

# Manual pages and changelog compressed as Debian ships them: gzip -9n keeps no name and no
# time, so two builds give the same bytes.
set(gustlife_gz_dir ${PROJECT_BINARY_DIR}/packaging)
set(gustlife_gz_files "")
function(gustlife_gzip source output)
  get_filename_component(folder ${gustlife_gz_dir}/${output} DIRECTORY)
  add_custom_command(OUTPUT ${gustlife_gz_dir}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND gzip -9nc ${source} > ${gustlife_gz_dir}/${output}
    DEPENDS ${source} VERBATIM)
  set(gustlife_gz_files ${gustlife_gz_files} ${gustlife_gz_dir}/${output} PARENT_SCOPE)
endfunction()
set(gustlife_pages gustlife)
if(GUSTLIFE_FIGURES)
  list(APPEND gustlife_pages gustlife-figures)
endif()
if(GUSTLIFE_SERVE)
  list(APPEND gustlife_pages gustlife-serve)
endif()
# Each program's page in English in man1 and in Russian in ru/man1.
foreach(page ${gustlife_pages})
  foreach(language en ru)
    set(section ${CMAKE_INSTALL_MANDIR}/man1)
    if(language STREQUAL "ru")
      set(section ${CMAKE_INSTALL_MANDIR}/ru/man1)
    endif()
    gustlife_gzip(${PROJECT_SOURCE_DIR}/docs/man/${language}/${page}.1
                  man/${language}/${page}.1.gz)
    install(FILES ${gustlife_gz_dir}/man/${language}/${page}.1.gz DESTINATION ${section}
            COMPONENT programs)
  endforeach()
endforeach()
gustlife_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog.Debian.gz)
add_custom_target(gustlife_packaging_files ALL DEPENDS ${gustlife_gz_files})

# The English guide (README.md and its pages under docs/, with the figures it shows) beside the
# Russian one, and the example answer files.
install(FILES README.md DESTINATION ${gustlife_doc} COMPONENT programs)
install(DIRECTORY docs/ DESTINATION ${gustlife_doc}/docs COMPONENT programs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "man" EXCLUDE PATTERN "ru" EXCLUDE
        PATTERN "en" EXCLUDE)
install(DIRECTORY docs/ru DESTINATION ${gustlife_doc} COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/examples/band_split_10km.txt
        ${PROJECT_SOURCE_DIR}/examples/cruise_12km.txt
        ${PROJECT_SOURCE_DIR}/examples/high_15km_titanium.txt
        ${PROJECT_SOURCE_DIR}/examples/light_aircraft_no_gag_level.txt
        ${PROJECT_SOURCE_DIR}/examples/low_altitude_2_5km.txt
        ${PROJECT_SOURCE_DIR}/examples/medium_6km_steel.txt
        ${PROJECT_SOURCE_DIR}/examples/ultralight_top_classes.txt
        DESTINATION ${gustlife_doc}/examples COMPONENT programs)

# The lab server as a service: its unit and its settings (a conffile). The unit sits where
# Debian 12's systemd looks for the units of packages; both paths are absolute, whatever prefix.
if(GUSTLIFE_SERVE)
  install(FILES packaging/gustlife-serve.service DESTINATION /lib/systemd/system
          COMPONENT programs)
  install(FILES packaging/gustlife-serve.default DESTINATION /etc/default
          RENAME gustlife-serve COMPONENT programs)
endif()

# --- The library (package libgustlife-dev) -------------------------------------------------------
install(TARGETS ${gustlife_installed_lib} EXPORT gustlifeTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES include/gustlife/gustlife.h include/gustlife/answers.h include/gustlife/flights.h
        include/gustlife/questions.h include/gustlife/worked.h
        ${gustlife_generated_include}/gustlife/version.h
        ${gustlife_generated_include}/gustlife/export.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/gustlife COMPONENT dev)
install(EXPORT gustlifeTargets NAMESPACE gustlife::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gustlife COMPONENT dev)
configure_package_config_file(cmake/gustlifeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/gustlifeConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gustlife)
# A minor release may change the layout of the library's types (the ABI policy in
# include/gustlife/answers.h): a request for MAJOR.MINOR is answered by that MAJOR.MINOR only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/gustlifeConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/gustlifeConfig.cmake
        ${PROJECT_BINARY_DIR}/gustlifeConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gustlife COMPONENT dev)
