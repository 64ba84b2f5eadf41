# The packages each part needs, found once: a part whose packages are missing is off by default
# and says why; the parts that stand on others are turned off with them.
# What besides the library is built. Each needs packages of its own, so each is on by default
# only where they are found: the gustlife program needs CLI11 and nlohmann-json, the figures
# program nlohmann-json and PLplot (through pkg-config). The library itself needs none of them.
if(NOT DEFINED GUSTLIFE_PROGRAM OR NOT DEFINED GUSTLIFE_FIGURES)
  find_package(nlohmann_json 3 QUIET)
endif()
if(NOT DEFINED GUSTLIFE_PROGRAM)
  find_package(CLI11 QUIET)
  if(CLI11_FOUND AND nlohmann_json_FOUND)
    set(gustlife_program_default ON)
  else()
    set(gustlife_program_default OFF)
    message(STATUS "gustlife: the program is not built: CLI11 or nlohmann-json not found")
  endif()
endif()
if(NOT DEFINED GUSTLIFE_FIGURES)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(PLPLOT QUIET IMPORTED_TARGET plplot)
    pkg_check_modules(FONTCONFIG QUIET IMPORTED_TARGET fontconfig)
  endif()
  if(PLPLOT_FOUND AND FONTCONFIG_FOUND AND nlohmann_json_FOUND)
    set(gustlife_figures_default ON)
  else()
    set(gustlife_figures_default OFF)
    message(STATUS
      "gustlife: the figures program is not built: PLplot, fontconfig or nlohmann-json not found")
  endif()
endif()
option(GUSTLIFE_PROGRAM "Build the gustlife program (CLI11, nlohmann-json)"
       ${gustlife_program_default})
option(GUSTLIFE_FIGURES
       "Build the figures program gustlife-figures (nlohmann-json, PLplot, fontconfig)"
       ${gustlife_figures_default})
# The web front end gustlife-serve needs cpp-httplib, and both programs: it stands on the
# program's batch part and draws with the figures program.
if(NOT DEFINED GUSTLIFE_SERVE)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(HTTPLIB QUIET IMPORTED_TARGET GLOBAL cpp-httplib)
  endif()
  if(HTTPLIB_FOUND AND GUSTLIFE_PROGRAM AND GUSTLIFE_FIGURES)
    set(gustlife_serve_default ON)
  else()
    set(gustlife_serve_default OFF)
    message(STATUS "gustlife: the web front end is not built: cpp-httplib or a program missing")
  endif()
endif()
option(GUSTLIFE_SERVE "Build the web front end gustlife-serve (cpp-httplib; needs both programs)"
       ${gustlife_serve_default})
if(GUSTLIFE_SERVE AND NOT (GUSTLIFE_PROGRAM AND GUSTLIFE_FIGURES))
  message(WARNING "gustlife: the web front end needs both programs (GUSTLIFE_PROGRAM, "
                  "GUSTLIFE_FIGURES): not built")
  set(GUSTLIFE_SERVE OFF)
endif()
if(GUSTLIFE_TESTS AND NOT (GUSTLIFE_PROGRAM AND GUSTLIFE_FIGURES))
  message(WARNING "gustlife: the tests need both programs (GUSTLIFE_PROGRAM, GUSTLIFE_FIGURES): "
                  "not built")
  set(GUSTLIFE_TESTS OFF)
endif()
if(GUSTLIFE_BENCH AND NOT GUSTLIFE_PROGRAM)
  message(WARNING "gustlife: the benchmarks need the program (GUSTLIFE_PROGRAM): not built")
  set(GUSTLIFE_BENCH OFF)
endif()
