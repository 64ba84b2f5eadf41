# The build's switches and the defaults every configuration starts from.
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
include(GNUInstallDirs)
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
option(GUSTLIFE_TESTS "Build the test suite" ON)
option(GUSTLIFE_BENCH "Build the benchmarks" OFF)
option(GUSTLIFE_FUZZ "Build the fuzz target (clang only)" OFF)
option(GUSTLIFE_STATIC "Link the gustlife program statically (not under sanitizers or fuzzing)" ON)
option(GUSTLIFE_LTO "Link-time optimisation of Release builds" ON)
