# Installs the game as a desktop application (executable, assets, desktop entry, icons, AppStream
# metainfo) and packs it as a .deb. Included from the top level once the targets exist.
include(GNUInstallDirs)

set(CHISELRY_APP_ID "org.chiselry.Chiselry")
set(CHISELRY_DATA_SUBDIR "${CMAKE_INSTALL_DATADIR}/chiselry")

# The installed game finds its assets from where its executable is, so a moved prefix still plays.
file(RELATIVE_PATH assets_from_bin "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CHISELRY_DATA_SUBDIR}")
target_compile_definitions(chiselry_app PRIVATE CHISELRY_INSTALLED_ASSETS="${assets_from_bin}")
# The version that --version, the log's header, the metainfo and the package name.
target_compile_definitions(chiselry_app PRIVATE CHISELRY_VERSION="${PROJECT_VERSION}")
target_compile_definitions(chiselry PRIVATE CHISELRY_VERSION="${PROJECT_VERSION}")

install(TARGETS chiselry RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CHISELRY_DATA_SUBDIR}
        PATTERN "README.md" EXCLUDE PATTERN "model.json" EXCLUDE)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging}/${CHISELRY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${packaging}/${CHISELRY_APP_ID}.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${CHISELRY_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${CHISELRY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${packaging}/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${CHISELRY_APP_ID}.png)
endforeach()
install(FILES ${packaging}/icons/scalable.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${CHISELRY_APP_ID}.svg)

# Installs into a staging folder, checks the metadata and plays a level headless from there.
add_test(NAME InstalledGame
         COMMAND ${PROJECT_SOURCE_DIR}/tests/app/installed_game_test.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/installed_game_test ${CHISELRY_APP_ID})
set_tests_properties(InstalledGame PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chiselry)
set(CPACK_PACKAGE_VENDOR "Chiselry")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Carve a figure out of a wooden block and sell it")
set(CPACK_PACKAGE_INSTALL_DIRECTORY chiselry)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Chiselry developers <chiselry@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A one-finger 3D game about making a statue and selling it. Each level hands you\na rough wooden block on a turntable with a figure hidden inside: knock the block\naway with a chisel, have the figure photographed, and sell it at an auction.")
# The libraries the executable links come from dpkg-shlibdeps; the font and the GL drivers are opened at
# run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri, libegl-mesa0")
include(CPack)
