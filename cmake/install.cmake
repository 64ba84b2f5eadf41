# What `cmake --install` installs: the programs, the library with its headers and its CMake
# package.
include(CMakePackageConfigHelpers)
if(GUSTLIFE_PROGRAM)
  install(TARGETS gustlife RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(GUSTLIFE_FIGURES)
  install(TARGETS gustlife-figures RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS ${gustlife_installed_lib} EXPORT gustlifeTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/gustlife/gustlife.h include/gustlife/answers.h ${gustlife_generated_include}/gustlife/version.h
        ${gustlife_generated_include}/gustlife/export.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/gustlife)
install(EXPORT gustlifeTargets NAMESPACE gustlife::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gustlife)
configure_package_config_file(cmake/gustlifeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/gustlifeConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gustlife)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/gustlifeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/gustlifeConfig.cmake
        ${PROJECT_BINARY_DIR}/gustlifeConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gustlife)
