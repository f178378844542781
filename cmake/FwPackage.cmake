# Installing the program ("cmake --install", DESTDIR honoured) and the Debian
# package ("cpack" in the build folder). See README.md.
#
#   <prefix>/bin/framewarden                 -> ../lib/framewarden/framewarden
#   <prefix>/lib/framewarden/                the program and its companions
#   <prefix>/share/framewarden/              the shipped read-only files
#   <prefix>/share/applications, metainfo, icons/hicolor, man/man1

set(FW_DESKTOP_SRC "${CMAKE_SOURCE_DIR}/resources/desktop")

# The program and the companion programs that have been built.
install(TARGETS framewarden RUNTIME DESTINATION "${FW_INSTALL_PROGRAM_DIR}")
foreach(companion Send Patchrun framewarden-scan)
  if(TARGET ${companion})
    install(TARGETS ${companion} RUNTIME DESTINATION "${FW_INSTALL_PROGRAM_DIR}")
  endif()
endforeach()

# The command on the PATH is a relative link into the program's folder, so
# an installed tree works wherever it is unpacked.
file(RELATIVE_PATH fw_link_target "/prefix/bin" "/prefix/${FW_INSTALL_PROGRAM_DIR}/framewarden")
file(CREATE_LINK "${fw_link_target}" "${CMAKE_BINARY_DIR}/framewarden-command" SYMBOLIC)
install(FILES "${CMAKE_BINARY_DIR}/framewarden-command" DESTINATION bin RENAME framewarden)

# The shipped files are written afresh at install time by the same tools
# that lay out the build's program folder, so a program folder that has been
# used (build/program) never ends up in a package.
install(CODE "
  set(fw_shared \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${FW_INSTALL_SHARED_DIR}\")
  message(STATUS \"Writing the shipped files: \${fw_shared}\")
  foreach(fw_tool \"$<TARGET_FILE:fw_make_shipped_files>\" \"$<TARGET_FILE:make_default_trees>\")
    execute_process(COMMAND \"\${fw_tool}\" \"\${fw_shared}\" RESULT_VARIABLE fw_rc)
    if(NOT fw_rc EQUAL 0)
      message(FATAL_ERROR \"\${fw_tool} failed: \${fw_rc}\")
    endif()
  endforeach()
")
install(FILES "${CMAKE_SOURCE_DIR}/resources/Help/help.htm"
  DESTINATION "${FW_INSTALL_SHARED_DIR}/Help")

# Desktop integration.
install(FILES "${FW_DESKTOP_SRC}/${FW_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${FW_DESKTOP_SRC}/${FW_APP_ID}.metainfo.xml" DESTINATION share/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES "${FW_DESKTOP_SRC}/icons/framewarden-${size}.png"
    DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME framewarden.png)
endforeach()
install(FILES "${FW_DESKTOP_SRC}/icons/framewarden.svg" DESTINATION share/icons/hicolor/scalable/apps)

find_program(FW_GZIP gzip REQUIRED)
set(FW_MAN_PAGE "${CMAKE_BINARY_DIR}/framewarden.1.gz")
add_custom_command(OUTPUT "${FW_MAN_PAGE}"
  COMMAND "${FW_GZIP}" -9n -c "${FW_DESKTOP_SRC}/framewarden.1" > "${FW_MAN_PAGE}"
  DEPENDS "${FW_DESKTOP_SRC}/framewarden.1"
  COMMENT "Compressing the man page")
add_custom_target(fw_man_page ALL DEPENDS "${FW_MAN_PAGE}")
install(FILES "${FW_MAN_PAGE}" DESTINATION share/man/man1)

# The Debian package. Library dependencies come from dpkg-shlibdeps; the
# GStreamer and Qt plugin packages are loaded at run time, so they are named
# here (see README.md for how the list was found).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME framewarden)
set(CPACK_PACKAGE_VENDOR Pellucidwerk)
set(CPACK_PACKAGE_CONTACT "Framewarden <support@framewarden.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video recorder and personal media archive")
set(CPACK_PACKAGE_DESCRIPTION
  "Framewarden turns a PC into a video recorder and a personal media archive: it records a camera, capture card, TV tuner or DV camcorder by hand, on a schedule or on motion, and keeps every recording, imported video, grabbed frame and scanned picture in an encrypted, searchable library with categories, favourites and a recycle bin.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://framewarden.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(FW_RUNTIME_PACKAGES
  gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly
  gstreamer1.0-libav
  gstreamer1.0-x
  qt6-image-formats-plugins
)
list(JOIN FW_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, gstreamer1.0-pipewire")
include(CPack)
