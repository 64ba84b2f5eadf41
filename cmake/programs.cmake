# The programs and the parts of them that are not installed: the console, the output-file
# policy, the classic program's own part, batch, the course tools, the classic program, the
# figures program and the web front end.

if(GUSTLIFE_PROGRAM OR GUSTLIFE_FIGURES)
# The console: the classic run's standard output and error, and its run-time errors with the
# locations they name. Every program writes through it.
add_library(gustlife_console STATIC
  src/output/errors/run_error.cpp
  src/output/system/console.cpp)
target_include_directories(gustlife_console PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(gustlife_console PUBLIC gustlife_lib)
gustlife_warnings(gustlife_console)

# The output-file policy that the report, batch, the figures and the course tools share: which
# files may be written, and the words for a refusal.
add_library(gustlife_files STATIC
  src/output/system/out_file.cpp
  src/output/system/reasons.cpp)
target_link_libraries(gustlife_files PUBLIC gustlife_console)
gustlife_warnings(gustlife_files)

# The classic program's own part: the run driver, the dialogue and its console reader, the
# console texts, the report file with its lock and signals.
add_library(gustlife_classic STATIC
  src/driver/console_texts.cpp
  src/driver/dialogue.cpp
  src/driver/failure_texts.cpp
  src/driver/run_driver.cpp
  src/output/answers/answer_reader.cpp
  src/output/system/report_io.cpp)
target_link_libraries(gustlife_classic PUBLIC gustlife_files)
gustlife_warnings(gustlife_classic)
endif()

if(GUSTLIFE_PROGRAM)
# Many flights at once (gustlife batch, sweep, solve): the runs of the commands, their output
# files, the progress line; the tables, sweep, solve and the pool are the library's
# (gustlife/flights.h). JSON with nlohmann-json (header-only). Not installed: the program's own
# part.
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
add_library(gustlife_batch STATIC
  src/batch/commands.cpp
  src/batch/flights.cpp
  src/batch/progress.cpp
  src/batch/output.cpp)
target_include_directories(gustlife_batch PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(gustlife_batch PUBLIC gustlife_files PRIVATE nlohmann_json::nlohmann_json
                      Threads::Threads)
gustlife_warnings(gustlife_batch)

# The course's subcommands (gustlife variants, check): variants for a class and the check of the
# reports handed in. Part of the program, with no drawing.
add_library(gustlife_course STATIC
  src/course/check.cpp
  src/course/report_layout.cpp
  src/course/roster.cpp
  src/course/variants.cpp)
target_link_libraries(gustlife_course PUBLIC gustlife_batch)
gustlife_warnings(gustlife_course)

# The program: the library, and its command line (CLI11, header-only).
find_package(CLI11 REQUIRED)
add_executable(gustlife
  src/program/main.cpp
  src/program/command_line.cpp
  src/program/launch.cpp
  src/request/request.cpp)
target_link_libraries(gustlife PRIVATE gustlife_classic gustlife_batch gustlife_course CLI11::CLI11
                      nlohmann_json::nlohmann_json)

# How a program that every classic run starts is linked. Loading shared libraries is a large part
# of a short run (the C++ runtime alone costs more than the calculation), so the program carries
# everything it needs: "full" links it with -static, libc and libm included (glibc's static libm
# gives the same bits as its shared one: tools/check_identical.sh finds no difference between the
# two builds on its realistic and extreme answer files), "runtime" only the C++ runtime and libgcc,
# where the C library has no static archives. The sanitizers and libFuzzer need their shared
# runtimes, so those builds link as usual ("off"). A program that needs shared libraries of its
# own (drawing figures with PLplot) is a separate executable that does not call this function.
set(GUSTLIFE_STATIC_LINK off)
if(NOT GUSTLIFE_SANITIZE AND NOT GUSTLIFE_TSAN AND NOT GUSTLIFE_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("#include <cmath>
    int main(int argc, char**) { return static_cast<int>(expl(logl(argc))); }"
    GUSTLIFE_HAVE_STATIC_LIBC)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
if(GUSTLIFE_STATIC AND NOT GUSTLIFE_SANITIZE AND NOT GUSTLIFE_TSAN AND NOT GUSTLIFE_FUZZ)
  if(GUSTLIFE_HAVE_STATIC_LIBC)
    set(GUSTLIFE_STATIC_LINK full)
  else()
    set(GUSTLIFE_STATIC_LINK runtime)
  endif()
elseif(GUSTLIFE_STATIC)
  message(STATUS "gustlife: sanitizers and fuzzing need shared runtimes, the program links them")
endif()
message(STATUS "gustlife: static link of the program: ${GUSTLIFE_STATIC_LINK}")
# A fully static program also gets the sorted table of its frame descriptors (--eh-frame-hdr, which
# the compiler driver passes to dynamic links only) and its start-up code's registration of frames
# wrapped into nothing (src/program/frame_table.cpp), so that its first exception, a run-time error
# ending a run, costs a binary search per frame instead of a sort of all of them.
function(gustlife_static_program target)
  if(GUSTLIFE_STATIC_LINK STREQUAL "full")
    target_link_options(${target} PRIVATE -static -Wl,--eh-frame-hdr
                        -Wl,--wrap=__register_frame_info -Wl,--wrap=__deregister_frame_info)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/program/frame_table.cpp)
  elseif(GUSTLIFE_STATIC_LINK STREQUAL "runtime")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

gustlife_static_program(gustlife)
target_compile_definitions(gustlife PRIVATE GUSTLIFE_VERSION="${PROJECT_VERSION}")
gustlife_warnings(gustlife)
endif()

# The figures and the page (--figures, --html): a program of its own that gustlife starts from its
# own folder, so that only a run that draws loads PLplot and the drivers it loads at run time.
if(GUSTLIFE_FIGURES)
find_package(nlohmann_json 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PLPLOT REQUIRED IMPORTED_TARGET plplot)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(PNG REQUIRED)  # the figures' PNG files, written from cairo's pixels
add_executable(gustlife-figures
  src/figures/main.cpp
  src/figures/charts.cpp
  src/figures/fonts.cpp
  src/figures/page.cpp
  src/figures/plot.cpp
  src/figures/worked.cpp
  src/request/request.cpp)
target_include_directories(gustlife-figures PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(gustlife-figures PRIVATE gustlife_files nlohmann_json::nlohmann_json
                      PkgConfig::PLPLOT PkgConfig::FONTCONFIG PNG::PNG)
gustlife_warnings(gustlife-figures)
endif()

# The web front end (gustlife serve): src/server/CMakeLists.txt.
if(GUSTLIFE_SERVE)
  add_subdirectory(src/server)
endif()
