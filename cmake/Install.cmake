# Installation as a Linux desktop program, and its Debian package.
#
#   cmake --install build --prefix /usr            (or DESTDIR=/tmp/stage cmake --install build)
#   cd build && cpack -G DEB                       (telvane-zav-orvex_<version>_<arch>.deb)
#
# The program goes to bin; the sample data file with its schedules, the
# default template, the three documents and the machine's registry to
# share/telvane-zav-orvex, where the installed program looks for them
# (core/TvoAD.cpp: beside the program, then ../share/telvane-zav-orvex).
# The desktop entry, the MIME types of data files and their backups and the
# icons go to their freedesktop folders.
include(GNUInstallDirs)

set(TVO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/telvane-zav-orvex)

install(TARGETS telvane-zav-orvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# The shipped sample is read-only, so that it is saved only with Save As and
# the sample stays as it shipped, also in a prefix the user owns.
install(FILES Samples/Sample.zave Samples/Sample_Schedule.xlsx Samples/Sample_Schedule.xml
        DESTINATION ${TVO_SHARE_DIR}/Samples
        PERMISSIONS OWNER_READ GROUP_READ WORLD_READ COMPONENT program)
install(DIRECTORY Templates/ DESTINATION ${TVO_SHARE_DIR}/Templates COMPONENT program
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The documents' PDFs, made by the build (tools/make-docs).
install(DIRECTORY ${CMAKE_BINARY_DIR}/docs/Tutorial ${CMAKE_BINARY_DIR}/docs/User_Manual
                  ${CMAKE_BINARY_DIR}/docs/White_Paper
        DESTINATION ${TVO_SHARE_DIR} COMPONENT program)

install(FILES app/desktop/telvane-zav-orvex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
install(FILES app/desktop/telvane-zav-orvex.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT program)
install(FILES app/desktop/telvane-zav-orvex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT program)
install(FILES app/desktop/application-x-telvane-zav-orvex.svg app/desktop/application-x-telvane-zav-orvex-backup.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes COMPONENT program)

# No test, benchmark or development tool installs anything: the package
# holds the program's own files.  `tvo-installable` builds what the install
# lays down and nothing else (scripts/run.sh builds only it).
add_custom_target(tvo-installable)
add_dependencies(tvo-installable telvane-zav-orvex tvo-docs)
set(CPACK_PACKAGE_NAME telvane-zav-orvex)
set(CPACK_PACKAGE_VENDOR Quillfen)
set(CPACK_PACKAGE_CONTACT "Quillfen <support@quillfen.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Project statistics, S curves and histograms from a schedule")
set(CPACK_PACKAGE_DESCRIPTION "Takes a project schedule (an Excel task sheet or Microsoft Project XML) and writes
project and task statistics, S curves and histograms into an Excel workbook made from a template.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillfen.invalid/telvane-zav-orvex")
# The shared libraries are found by dpkg-shlibdeps; beside them the program
# needs Qt's platform plugins (the X11 one is in qt6-qpa-plugins), the fonts
# it shows Tahoma and Arial with, its icon theme and the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, fonts-liberation, tango-icon-theme, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc | gnumeric, evince | okular | mupdf")
set(CPACK_STRIP_FILES ON)
include(CPack)
