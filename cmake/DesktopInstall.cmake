# SPDX-License-Identifier: GPL-3.0-or-later
# What a desktop installation holds besides the executables and the skin folder: the
# udev rule, the bash completion of gmousectl, and (with the window) the desktop entry,
# the AppStream metainfo and the icon in the hicolor theme.
set(GMOUSE_DESKTOP_ID org.gmouse.GMouse)
set(GMOUSE_HOMEPAGE_URL "" CACHE STRING
  "The project's home page, for the AppStream metainfo (left out when empty)")
set(GMOUSE_SCREENSHOT_URL "" CACHE STRING
  "Where the four page screenshots (docs/screenshots) are published (default: the home
  page's screenshots/; left out without either)")
# Build folders configured before carry a placeholder address: it is no real one.
foreach(_var GMOUSE_HOMEPAGE_URL GMOUSE_SCREENSHOT_URL)
  if(${_var} MATCHES "://example\\.org")
    set_property(CACHE ${_var} PROPERTY VALUE "")
  endif()
endforeach()
# The metainfo's links exist only where a real address was given.
set(GMOUSE_METAINFO_URL "")
set(GMOUSE_METAINFO_SCREENSHOTS "")
if(GMOUSE_HOMEPAGE_URL)
  set(GMOUSE_METAINFO_URL "\n  <url type=\"homepage\">${GMOUSE_HOMEPAGE_URL}</url>")
endif()
set(_screenshots "${GMOUSE_SCREENSHOT_URL}")
if(NOT _screenshots AND GMOUSE_HOMEPAGE_URL)
  set(_screenshots "${GMOUSE_HOMEPAGE_URL}/screenshots")
endif()
if(_screenshots)
  set(GMOUSE_METAINFO_SCREENSHOTS "
  <screenshots>
    <screenshot type=\"default\">
      <caption>The buttons of the four profiles</caption>
      <image>${_screenshots}/page0-main.png</image>
    </screenshot>
    <screenshot>
      <caption>DPI levels, report rate, pointer and wheel speed</caption>
      <image>${_screenshots}/page1-advanced.png</image>
    </screenshot>
    <screenshot>
      <caption>Macro groups and the macro editor</caption>
      <image>${_screenshots}/page2-macro.png</image>
    </screenshot>
    <screenshot>
      <caption>Lighting modes and colours</caption>
      <image>${_screenshots}/page3-lighting.png</image>
    </screenshot>
  </screenshots>")
endif()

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
