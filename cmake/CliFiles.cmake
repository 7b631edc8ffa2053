# SPDX-License-Identifier: GPL-3.0-or-later
# The files gmousectl writes about itself at build time, from its command registry and
# the option help of --help: the completion scripts of bash, zsh and fish, and the manual
# pages gmousectl.1 and (with the window) gmouse.1 from `gmouse --help`.
set(_share ${CMAKE_BINARY_DIR}/share)
set(_bash ${_share}/bash-completion/completions/gmousectl)
set(_zsh ${_share}/zsh/vendor-completions/_gmousectl)
set(_fish ${_share}/fish/vendor_completions.d/gmousectl.fish)
add_custom_command(OUTPUT ${_bash} ${_zsh} ${_fish}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_share}/bash-completion/completions
    ${_share}/zsh/vendor-completions ${_share}/fish/vendor_completions.d
  COMMAND gmousectl completion bash ${_bash}
  COMMAND gmousectl completion zsh ${_zsh}
  COMMAND gmousectl completion fish ${_fish}
  DEPENDS gmousectl
  COMMENT "Writing the shell completions of gmousectl" VERBATIM)
add_custom_target(gmousectl_completion ALL DEPENDS ${_bash} ${_zsh} ${_fish})
install(FILES ${_bash} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${_zsh} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${_fish} DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

set(_man ${_share}/man/man1)
set(_pages ${_man}/gmousectl.1)
add_custom_command(OUTPUT ${_man}/gmousectl.1
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_man}
  COMMAND gmousectl __man gmousectl ${_man}/gmousectl.1
  DEPENDS gmousectl
  COMMENT "Writing the manual page gmousectl.1" VERBATIM)
if(TARGET gmouse)
  add_custom_command(OUTPUT ${_man}/gmouse.1
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_man}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:gmouse> -DOUTPUT=${CMAKE_BINARY_DIR}/gmouse.help
      -P ${PROJECT_SOURCE_DIR}/cmake/WriteHelpText.cmake
    COMMAND gmousectl __man gmouse ${CMAKE_BINARY_DIR}/gmouse.help ${_man}/gmouse.1
    DEPENDS gmouse gmousectl
    COMMENT "Writing the manual page gmouse.1" VERBATIM)
  list(APPEND _pages ${_man}/gmouse.1)
endif()
add_custom_target(gmouse_man_pages ALL DEPENDS ${_pages})
install(FILES ${_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
