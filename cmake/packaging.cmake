# The Debian packages `cpack -G DEB` makes in a build folder of what cmake/install.cmake
# installs, split as Debian splits such software:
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
