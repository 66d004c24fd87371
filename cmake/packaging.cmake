# `make package`: a Debian package of what `cmake --install` installs. Its dependencies are the
# libraries the program links (found by dpkg-shlibdeps) and what it needs only at run time:
# the narrow font the window asks for, and Qt's Russian texts for its dialogs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME picon-converter)
set(CPACK_PACKAGE_VENDOR "The picon-converter developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "match picons to a Korvex receiver's channel list")
set(CPACK_PACKAGE_DESCRIPTION
    "A picon is the small channel logo that a satellite receiver shows beside
every channel. picon-converter reads the channel list a Korvex receiver
exported, lists two picon folders named in the E2 and in the Spark scheme,
gives every channel the picon whose file name carries its keys, reports what
matched, what did not and which channels share a picon, lets the user browse
the channels and pick a picon by hand, and writes every matched picon as the
JPEG file the receiver takes, under its Spark name.
.
The window is in Russian; a batch command does the same work without a
display.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_like_debian.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PICON_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PICON_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Files and folders as Debian lays them out, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
