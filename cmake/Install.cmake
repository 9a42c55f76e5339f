# The installed layout: the program in bin/, its assets in share/fernhop/ (what the source tree
# holds under assets/, and what the build makes, under built/), the desktop entry, the icon and the
# AppStream metadata where desktops look for them. The program finds share/fernhop/ beside itself.
include(GNUInstallDirs)

set(FERNHOP_APP_ID com.fernhop.game)
set(fernhop_share ${CMAKE_INSTALL_DATADIR}/fernhop)

install(TARGETS fernhop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Only what the game reads, packed (tools/pack): the maps, their tilesets, the scenes, templates and
# animators. The editor's files (the Tiled project, its property types, the tileset pictures the
# atlas already holds) and the notes stay in the checkout.
file(GLOB_RECURSE fernhop_data CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/assets/animators/*.json ${PROJECT_SOURCE_DIR}/assets/scenes/*.json
     ${PROJECT_SOURCE_DIR}/assets/scenes/*.tmj ${PROJECT_SOURCE_DIR}/assets/templates/*.json
     ${PROJECT_SOURCE_DIR}/assets/levels/*.tmj ${PROJECT_SOURCE_DIR}/assets/levels/*.tsj)
list(APPEND fernhop_data ${PROJECT_SOURCE_DIR}/assets/config.json)
set(fernhop_packed ${PROJECT_BINARY_DIR}/packed)
if(TARGET fernhop_pack)
  add_custom_command(OUTPUT ${fernhop_packed}/stamp
                     COMMAND ${CMAKE_COMMAND} -E rm -rf ${fernhop_packed}/assets
                     COMMAND fernhop_pack ${fernhop_packed}/assets ${PROJECT_SOURCE_DIR}/assets ${fernhop_data}
                     COMMAND fernhop_pack ${fernhop_packed}/built ${PROJECT_BINARY_DIR}/assets
                             ${PROJECT_BINARY_DIR}/assets/atlas.json
                     COMMAND ${CMAKE_COMMAND} -E touch ${fernhop_packed}/stamp
                     DEPENDS fernhop_pack ${fernhop_data} ${PROJECT_BINARY_DIR}/assets/atlas.json
                     COMMENT "Packing the installed data files"
                     VERBATIM)
  add_custom_target(packed_data ALL DEPENDS ${fernhop_packed}/stamp)
  # The developers' test scenes (a level of every block, the moving platforms, the enemy and hazard
  # samplers) are reached by no menu: tests and benches play them from the checkout.
  install(DIRECTORY ${fernhop_packed}/assets/ DESTINATION ${fernhop_share}/assets
          PATTERN "TestLevel.scene.json" EXCLUDE PATTERN "PlatformTest.tmj" EXCLUDE PATTERN "Flyers.tmj" EXCLUDE
          PATTERN "GroundEnemies.tmj" EXCLUDE PATTERN "Hazards.tmj" EXCLUDE PATTERN "Leapers.tmj" EXCLUDE)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/assets/config.json DESTINATION ${fernhop_share}/assets)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/animators ${PROJECT_SOURCE_DIR}/assets/levels
                    ${PROJECT_SOURCE_DIR}/assets/scenes ${PROJECT_SOURCE_DIR}/assets/templates
          DESTINATION ${fernhop_share}/assets
          FILES_MATCHING PATTERN "*.json" PATTERN "*.tmj" PATTERN "*.tsj"
          PATTERN "fernhop-types.json" EXCLUDE)
endif()
install(FILES ${PROJECT_BINARY_DIR}/assets/atlas.png ${PROJECT_BINARY_DIR}/assets/fernhop.png
        DESTINATION ${fernhop_share}/built)
if(TARGET fernhop_pack)
  install(FILES ${fernhop_packed}/built/atlas.json DESTINATION ${fernhop_share}/built)
else()
  install(FILES ${PROJECT_BINARY_DIR}/assets/atlas.json DESTINATION ${fernhop_share}/built)
endif()
install(DIRECTORY ${PROJECT_BINARY_DIR}/assets/audio/ DESTINATION ${fernhop_share}/built/audio
        FILES_MATCHING PATTERN "*.wav" PATTERN "*.oga" PATTERN "*.ogg" PATTERN "clips.json"
        PATTERN "CMakeFiles" EXCLUDE)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${FERNHOP_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/assets/fernhop.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${FERNHOP_APP_ID}.metainfo.xml
               ${PROJECT_BINARY_DIR}/packaging/${FERNHOP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${FERNHOP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# cpack -G DEB: a Debian package whose library dependencies dpkg-shlibdeps reads from the program.
set(CPACK_PACKAGE_NAME fernhop)
set(CPACK_PACKAGE_VENDOR "Fernhop")
set(CPACK_PACKAGE_CONTACT "Fernhop developers <dev@fernhop.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Side-scrolling 2D platform game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The mixer and libcurl are opened at run time (the first sound, the first fetch), so the linker's
# dependency scan cannot see them: they are declared by hand.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6.0), libcurl4 (>= 7.74.0)")
set(CPACK_STRIP_FILES ON)
if(FERNHOP_DEB_ARCH)
  # A cross build (cmake/arm64-linux-gnu.toolchain.cmake): the package is for the target, and its
  # library dependencies are read with the target's own objdump.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${FERNHOP_DEB_ARCH})
endif()
include(CPack)

# An install into a fresh prefix, then a level run headless from there (tests/install/).
if(FERNHOP_TESTS AND FERNHOP_ASSETS)
  add_test(NAME InstallTree.RunsALevelFromTheInstalledAssets
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/install-test
                   -P ${PROJECT_SOURCE_DIR}/tests/install/InstallAndRun.cmake)
endif()

# What software centres read (on a phone: touch, the smallest screen) must validate, warnings included.
if(FERNHOP_TESTS)
  find_program(FERNHOP_APPSTREAMCLI appstreamcli)
  set(metainfo ${PROJECT_BINARY_DIR}/packaging/${FERNHOP_APP_ID}.metainfo.xml)
  if(FERNHOP_APPSTREAMCLI)
    add_test(NAME AppStream.MetadataValidates
             COMMAND ${FERNHOP_APPSTREAMCLI} validate --no-net --pedantic ${metainfo})
  else()
    add_test(NAME AppStream.MetadataValidates
             COMMAND ${CMAKE_COMMAND} -E echo "appstreamcli is missing: run scripts/setup (package appstream)")
    set_tests_properties(AppStream.MetadataValidates PROPERTIES WILL_FAIL ON)
  endif()
endif()
