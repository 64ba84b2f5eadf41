# The Python module gustlife (python/): on by default, built when Debian's python3-dev and
# pybind11-dev are there, skipped with a line saying why otherwise.
option(GUSTLIFE_PYTHON "Build the Python module gustlife when Python and pybind11 are found" ON)
if(GUSTLIFE_PYTHON AND GUSTLIFE_PROGRAM)
  set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME python)  # the package python3-gustlife
  add_subdirectory(python)
  set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programs)
elseif(GUSTLIFE_PYTHON)
  message(STATUS "gustlife: no Python module: it needs the program's batch part (GUSTLIFE_PROGRAM)")
endif()
