# How the project's own targets are compiled: the floating-point semantics the results depend on,
# the sanitizers, link-time optimisation and the warnings.
# The results must match to the last printed digit: long double formulas evaluated exactly in the
# order written, never contracted into fused multiply-adds, never reassociated. These flags are
# semantics, not style, so every target that computes (tests and benchmarks included) gets them.
add_library(gustlife_fp INTERFACE)
target_compile_options(gustlife_fp INTERFACE -ffp-contract=off -fno-fast-math)
if(GUSTLIFE_SANITIZE)
  target_compile_options(gustlife_fp INTERFACE -fsanitize=address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(gustlife_fp INTERFACE -fsanitize=address,undefined)
endif()
if(GUSTLIFE_TSAN)
  target_compile_options(gustlife_fp INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(gustlife_fp INTERFACE -fsanitize=thread)
endif()
if(GUSTLIFE_FUZZ)
  # Coverage feedback from the whole calculation, not only from the fuzz target itself.
  target_compile_options(gustlife_fp INTERFACE -fsanitize=fuzzer-no-link)
endif()

# In a Release build the stages of the calculation, each in a file of its own, are optimised
# together: the compiler inlines them into the one function that runs them in order (the
# calculation benchmark runs about 6% faster). The same language rules hold as within one file,
# no -ffast-math, so every result keeps its bits.
if(GUSTLIFE_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT gustlife_ipo OUTPUT gustlife_ipo_error LANGUAGES CXX)
  if(gustlife_ipo)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(STATUS "gustlife: no link-time optimisation: ${gustlife_ipo_error}")
  endif()
endif()

# Warnings of the project's own targets. -Wfloat-conversion is deliberately not used: every store
# of an extended-precision formula into a double field narrows on purpose, and that narrowing is
# the one rounding the results are defined by.
function(gustlife_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                         -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wpedantic)
  if(GUSTLIFE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
