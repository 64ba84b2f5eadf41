# The library: the calculation and what it needs to take answers and give results, with no
# console, no dialogue and no report file: the record, the stages and their order, the domain
# rules, the answer parser and the number rules, the text forms and the report's and summary's
# lines written into memory. Its face is include/gustlife/gustlife.h (the functions) with
# gustlife/answers.h (the types), gustlife/version.h (configured here) and gustlife/export.h
# (generated): src/ is a private include folder, and the targets in this tree that drive the
# internals (the programs, the tests, the benchmarks, the fuzz target) name it themselves. The library needs nothing but a C++20 compiler; its users need
# C++17. Everything but the face is hidden from a shared library's symbol table.
set(GUSTLIFE_LIB_SOURCES
  src/api/answer_file.cpp
  src/api/flights.cpp
  src/api/gustlife.cpp
  src/api/json_text.cpp
  src/api/ordered_pool.cpp
  src/api/solve.cpp
  src/api/sweep.cpp
  src/api/table.cpp
  src/api/worked.cpp
  src/driver/answer_texts.cpp
  src/driver/calculation.cpp
  src/driver/domain_check.cpp
  src/fatigue/exceedance_fit.cpp
  src/fatigue/ground_air_ground.cpp
  src/fatigue/level_search.cpp
  src/fatigue/gust_damage.cpp
  src/fatigue/material.cpp
  src/fatigue/worst_cases.cpp
  src/flight/atmosphere.cpp
  src/flight/flight_profile.cpp
  src/flight/gust_response.cpp
  src/output/answers/answer_parser.cpp
  src/output/encoding/code_page.cpp
  src/output/errors/error_codes.cpp
  src/output/language/language.cpp
  src/output/report/report_writer.cpp
  src/output/report/summary.cpp
  src/output/forms/text_forms.cpp)
set(gustlife_generated_include ${PROJECT_BINARY_DIR}/include)
configure_file(include/gustlife/version.h.in ${gustlife_generated_include}/gustlife/version.h
               @ONLY)
include(GenerateExportHeader)
find_package(Threads REQUIRED)  # ordered_for's threads
function(gustlife_library target type)
  add_library(${target} ${type} ${GUSTLIFE_LIB_SOURCES})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME gustlife EXPORT_NAME gustlife
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  target_include_directories(${target}
    PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
           $<BUILD_INTERFACE:${gustlife_generated_include}>
           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_compile_definitions(${target} PRIVATE GUSTLIFE_VERSION="${PROJECT_VERSION}"
    GUSTLIFE_LOCALEDIR="${CMAKE_INSTALL_FULL_LOCALEDIR}")
  target_link_libraries(${target} PUBLIC $<BUILD_INTERFACE:gustlife_fp> PRIVATE Threads::Threads)
  gustlife_warnings(${target})
endfunction()
# The archive that this tree's programs and tests link, whatever BUILD_SHARED_LIBS says: they
# reach into the internals, and the classic program is linked statically.
gustlife_library(gustlife_lib STATIC)
# What `cmake --install` installs as gustlife::gustlife: that archive, or with BUILD_SHARED_LIBS
# a shared library of the same sources, compiled once more as position-independent code.
if(BUILD_SHARED_LIBS)
  gustlife_library(gustlife_shared SHARED)
  set(gustlife_installed_lib gustlife_shared)
else()
  set(gustlife_installed_lib gustlife_lib)
endif()
add_library(gustlife::gustlife ALIAS ${gustlife_installed_lib})
# GUSTLIFE_EXPORT marks the face's functions: the symbols a shared library exports (for an
# archive it is empty).
generate_export_header(${gustlife_installed_lib} BASE_NAME gustlife
  EXPORT_FILE_NAME ${gustlife_generated_include}/gustlife/export.h)
