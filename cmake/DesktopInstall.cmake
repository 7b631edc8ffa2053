# What a desktop installation holds besides the executables and the skin folder: the
# udev rule, the bash completion of gmousectl, and (with the window) the desktop entry,
# the AppStream metainfo and the icon in the hicolor theme.
set(GMOUSE_DESKTOP_ID org.gmouse.GMouse)
set(GMOUSE_HOMEPAGE_URL "https://example.org/gmouse" CACHE STRING
  "The project's home page, for the AppStream metainfo")
set(GMOUSE_SCREENSHOT_URL "${GMOUSE_HOMEPAGE_URL}/screenshots" CACHE STRING
  "Where the four page screenshots (docs/screenshots) are published")

# The udev rule goes where udev reads packaged rules: <prefix>/lib/udev/rules.d.
install(FILES ${PROJECT_SOURCE_DIR}/contrib/udev/70-gmouse.rules DESTINATION lib/udev/rules.d)

# The completion scripts and manual pages, written by gmousectl from its command registry.
include(${PROJECT_SOURCE_DIR}/cmake/CliFiles.cmake)

if(NOT GMOUSE_CORE_ONLY)
  set(_desktop_dir ${CMAKE_BINARY_DIR}/share/applications)
  configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/${GMOUSE_DESKTOP_ID}.desktop
    ${_desktop_dir}/${GMOUSE_DESKTOP_ID}.desktop COPYONLY)
  configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/${GMOUSE_DESKTOP_ID}.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/share/metainfo/${GMOUSE_DESKTOP_ID}.metainfo.xml @ONLY)
  install(FILES ${_desktop_dir}/${GMOUSE_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_BINARY_DIR}/share/metainfo/${GMOUSE_DESKTOP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(_size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${_size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
      RENAME ${GMOUSE_DESKTOP_ID}.png)
  endforeach()
endif()
