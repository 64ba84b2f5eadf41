# The build's switches and the defaults every configuration starts from.
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
include(GNUInstallDirs)
# The install rules (cmake/install.cmake) name the component of each file, that is the Debian
# package it goes in (cmake/packaging.cmake); a rule of a folder below that names none (the
# server's, the message catalogs) goes with the programs.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programs)
# The tests and the Python module use Debian's own python3, where its NumPy, pandas and Dask live,
# unless Python3_EXECUTABLE names another. A python3 found first on PATH may lack them, and a
# version manager's shim there is a script that the manager rewrites and that picks its
# interpreter by the folder it runs in: a test that ran through one could fail while another
# process installed a version.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH
      "The Python interpreter of the tests and of the Python module")
endif()

option(GUSTLIFE_WERROR "Treat compiler warnings as errors (CI turns this on)" OFF)
option(GUSTLIFE_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(GUSTLIFE_TSAN "Build with ThreadSanitizer (the threads of batch and sweep)" OFF)
# The tests need GoogleTest: on by default where it is found, so that a build for running the
# programs (the run set of tools/install-packages.sh) says so in one line and goes on; asked for
# with -DGUSTLIFE_TESTS=ON (the dev and ci presets) and not found, it is a warning.
if(NOT DEFINED GUSTLIFE_TESTS)
  find_package(GTest QUIET)
  if(GTest_FOUND)
    set(gustlife_tests_default ON)
  else()
    set(gustlife_tests_default OFF)
    message(STATUS "gustlife: no tests in this build: they need GoogleTest (libgtest-dev)")
  endif()
endif()
option(GUSTLIFE_TESTS "Build the test suite (GoogleTest)" ${gustlife_tests_default})
option(GUSTLIFE_BENCH "Build the benchmarks" OFF)
option(GUSTLIFE_FUZZ "Build the fuzz target (clang only)" OFF)
option(GUSTLIFE_STATIC "Link the gustlife program statically (not under sanitizers or fuzzing)" ON)
option(GUSTLIFE_LTO "Link-time optimisation of Release builds" ON)
