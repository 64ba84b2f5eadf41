# A Debian package of what `cmake --install` installs (the programs, the library, its header and
# CMake package, the manual page and the guides): `cpack -G DEB` in a build folder. Its
# dependencies are computed from the binaries by dpkg-shlibdeps, so the statically linked gustlife
# asks for nothing and gustlife-figures for the PLplot and cairo libraries it loads.
# The manual page and the users' guides, installed with the programs.
install(FILES docs/man/gustlife.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY docs/ru DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME gustlife)
set(CPACK_PACKAGE_VENDOR "gustlife")
set(CPACK_PACKAGE_CONTACT "gustlife developers <gustlife@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "fatigue life of a wing panel element from a typical flight's gusts (teaching program)")
set(CPACK_PACKAGE_DESCRIPTION
    "A teaching program for aircraft structural strength. From a dialogue of seventeen questions it\n\
estimates the fatigue service life, in flights, of one element of the lower wing panel of a\n\
non-manoeuvring aircraft, prints a summary and writes the report kavrel.out. Batch runs, sweeps,\n\
the stress for a required life, figures and a readable page of a flight.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The cairo driver is loaded by PLplot at run time, so no binary names it: it is a dependency by
# hand, with the fonts the figures are drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "plplot-driver-cairo, fonts-dejavu-core")
# The Python module gustlife (in /usr/lib/python3.11/dist-packages) imports NumPy and pandas, and
# its recipe for a cluster Dask; the programs need none of them, so they are only suggested.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-numpy, python3-pandas, python3-distributed")
# The page's formulas are set in its math font; a browser without it takes its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra")
set(CPACK_STRIP_FILES ON)
include(CPack)
