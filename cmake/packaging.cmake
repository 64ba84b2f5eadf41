# What `cmake --install` installs, and the Debian packages `cpack -G DEB` makes of it in a build
# folder, split as Debian splits such software:
#
#   gustlife          (component programs) the three programs, their manual pages (English in
#                     man1, Russian in ru/man1), the guides and examples, the lab server's
#                     systemd unit and its settings /etc/default/gustlife-serve
#   python3-gustlife  (component python) the Python module, where Debian's python3 finds it
#   libgustlife-dev   (component dev) the headers, the static library, the CMake package
#
# The files the packages carry besides what is built (copyright, changelog, maintainer scripts,
# lintian overrides, the unit and its settings) are in packaging/. The packages are built from
# the preset `package` (Release, no tests, installed under /usr):
#   cmake --preset package && cmake --build --preset package && (cd build-package && cpack -G DEB)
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
foreach(page ${gustlife_pages})
  gustlife_gzip(${PROJECT_SOURCE_DIR}/docs/man/en/${page}.1 man/en/${page}.1.gz)
  install(FILES ${gustlife_gz_dir}/man/en/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT programs)
endforeach()
gustlife_gzip(${PROJECT_SOURCE_DIR}/docs/man/gustlife.1 man/ru/gustlife.1.gz)
install(FILES ${gustlife_gz_dir}/man/ru/gustlife.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1
        COMPONENT programs)
gustlife_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog.Debian.gz)
add_custom_target(gustlife_packaging_files ALL DEPENDS ${gustlife_gz_files})

# The English guide (README.md and its pages under docs/, with the figures it shows) beside the
# Russian one, and the example answer files.
install(FILES README.md DESTINATION ${gustlife_doc} COMPONENT programs)
install(DIRECTORY docs/ DESTINATION ${gustlife_doc}/docs COMPONENT programs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "man" EXCLUDE PATTERN "ru" EXCLUDE)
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
install(FILES include/gustlife/gustlife.h ${gustlife_generated_include}/gustlife/version.h
        ${gustlife_generated_include}/gustlife/export.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/gustlife COMPONENT dev)
install(EXPORT gustlifeTargets NAMESPACE gustlife::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gustlife COMPONENT dev)
configure_package_config_file(cmake/gustlifeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/gustlifeConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gustlife)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/gustlifeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/gustlifeConfig.cmake
        ${PROJECT_BINARY_DIR}/gustlifeConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gustlife COMPONENT dev)

# --- Every package: its copyright and changelog, and lintian's overrides -------------------------
set(gustlife_components programs dev)
if(TARGET gustlife_python)
  list(APPEND gustlife_components python)
endif()
set(gustlife_package_programs gustlife)
set(gustlife_package_python python3-gustlife)
set(gustlife_package_dev libgustlife-dev)
foreach(component ${gustlife_components})
  set(package ${gustlife_package_${component}})
  install(FILES packaging/copyright ${gustlife_gz_dir}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  if(EXISTS ${PROJECT_SOURCE_DIR}/packaging/${package}/lintian-overrides)
    install(FILES packaging/${package}/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
            COMPONENT ${component})
  endif()
endforeach()

# --- The Debian packages -------------------------------------------------------------------------
# Version 1.1.0-1: the programs' own version with a Debian revision. The revision makes these
# packages newer than the single native package 1.1.0 they replace, while the programs keep
# saying 1.1.0; each package then carries changelog.Debian.gz.
set(gustlife_deb_version ${PROJECT_VERSION}-1)
set(CPACK_PACKAGE_NAME gustlife)
set(CPACK_PACKAGE_VENDOR "gustlife maintainers")
set(CPACK_PACKAGE_CONTACT
    "gustlife maintainers <maintainers@users.noreply.c-seed-19e6d6a8.example>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${gustlife_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SOURCE gustlife)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# Folders as Debian wants them, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Every time in the packages is the last commit's, which this file reads at configure time and
# cpack's own settings file (cmake/cpack-settings.cmake) puts into SOURCE_DATE_EPOCH, so that two
# builds of one commit give the same bytes with nothing set by the caller. Outside a git work tree
# (a source archive) the time of the changelog's entry is taken.
find_package(Git QUIET)
set(gustlife_source_date "")
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE gustlife_source_date
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT gustlife_source_date MATCHES "^[0-9]+$")
  set(gustlife_source_date 1798936200)  # the changelog's Sun, 03 Jan 2027 00:30:00 +0000
endif()
# The commit may change without a new configure: the settings file asks git again when cpack runs.
set(CPACK_GUSTLIFE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_GUSTLIFE_SOURCE_DATE ${gustlife_source_date})
set(CPACK_GUSTLIFE_GIT ${GIT_EXECUTABLE})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-settings.cmake)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME gustlife)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "fatigue life of a wing panel element (teaching program)
A teaching program of aircraft structural strength. From a dialogue of
seventeen questions it estimates the fatigue service life, in flights, of one
element of the lower wing panel of a non-manoeuvring aircraft under the gusts
of a typical flight and its ground-air-ground cycle, prints a summary and
writes the report kavrel.out.
.
Around the classic console program: batch runs of many answer files, sweeps
over a grid, the stress for a required life, figures and a page of a flight
(gustlife-figures), variants for a class and the check of the reports handed
in, and a web server for a computer lab (gustlife-serve, with a systemd unit
that is not started until it is enabled).")
# PLplot loads its cairo driver at run time, so no binary names it, and the figures are drawn in
# DejaVu Sans: both are dependencies by hand, beside what dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "plplot-driver-cairo, fonts-dejavu-core")
# The page's formulas are set in its math font; a browser without it takes its own.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS "fonts-dejavu-extra")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SUGGESTS "python3-gustlife")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/gustlife/preinst
    ${PROJECT_SOURCE_DIR}/packaging/gustlife/postinst
    ${PROJECT_SOURCE_DIR}/packaging/gustlife/prerm
    ${PROJECT_SOURCE_DIR}/packaging/gustlife/postrm)
if(GUSTLIFE_SERVE)
  list(APPEND CPACK_DEBIAN_PROGRAMS_PACKAGE_CONTROL_EXTRA
       ${PROJECT_SOURCE_DIR}/packaging/gustlife/conffiles)
endif()

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-gustlife)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python module of gustlife, fatigue life of a wing panel element
The module gustlife runs the calculation of the teaching program gustlife
from Python: calculate (one flight, its results and its classic report),
batch and sweep (the rows of many flights as NumPy arrays or a pandas
DataFrame), and with gustlife.dask the same rows on a Dask cluster.")
if(TARGET gustlife_python)
  # The extension is built for this python3 only (its file name says cpython-3XY).
  find_package(Python3 COMPONENTS Interpreter)
  math(EXPR gustlife_python_next "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${gustlife_python_next}), python3-numpy, python3-pandas")
endif()
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/python3-gustlife/postinst
    ${PROJECT_SOURCE_DIR}/packaging/python3-gustlife/prerm)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libgustlife-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "library of gustlife, fatigue life of a wing panel element
The calculation of the teaching program gustlife as a C++ library: the header
gustlife/gustlife.h (C++17) with plain value types for the answers and the
results, the calculation, the reading of an answer file and the classic
report; the static library libgustlife.a; and the CMake package, so that
find_package(gustlife) gives the target gustlife::gustlife.")

# Up to 1.1.0 the one package gustlife held the module, the library and the headers: the packages
# that now hold them take those files over from it.
foreach(component PYTHON DEV)
  set(CPACK_DEBIAN_${component}_PACKAGE_REPLACES "gustlife (<< ${gustlife_deb_version}~)")
  set(CPACK_DEBIAN_${component}_PACKAGE_BREAKS "gustlife (<< ${gustlife_deb_version}~)")
endforeach()
include(CPack)
