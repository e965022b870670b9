# Everything `cmake --install` puts on the system, listed in one place, and the .deb that
# `cpack -G DEB` makes of it. The programs come from app/ and cli/; until those folders exist
# the rest still installs.

set(KAVREL_APP_ID org.kavrel.Kavrel)

foreach(program kavrel kavrel-calc kavrel-designer)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The desktop's view (without the window, KAVREL_GUI off, there is none): menu entries,
# software-centre metadata, icons in the hicolor theme, the design file type.
set(KAVREL_DESIGNER_ID org.kavrel.Designer)
if(KAVREL_GUI)
  string(REGEX REPLACE "/+$" "" KAVREL_WEBSITE "${KAVREL_WEBSITE_URL}")
  string(APPEND KAVREL_WEBSITE "/")  # the metainfo appends paths to it
  set(kavrel_metainfo ${PROJECT_BINARY_DIR}/share/metainfo/${KAVREL_APP_ID}.metainfo.xml)
  set(kavrel_designer_metainfo ${PROJECT_BINARY_DIR}/share/metainfo/${KAVREL_DESIGNER_ID}.metainfo.xml)
  configure_file(resources/${KAVREL_APP_ID}.metainfo.xml.in ${kavrel_metainfo} @ONLY)
  configure_file(resources/${KAVREL_DESIGNER_ID}.metainfo.xml.in ${kavrel_designer_metainfo} @ONLY)

  install(FILES resources/${KAVREL_APP_ID}.desktop resources/${KAVREL_DESIGNER_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${kavrel_metainfo} ${kavrel_designer_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # Design files (*.kavrel.json) as a type of their own, so that a double click opens the designer.
  install(FILES resources/${KAVREL_DESIGNER_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME ${KAVREL_DESIGNER_ID}.xml)

  get_target_property(kavrel_icon_dir kavrel_icons KAVREL_ICON_DIR)
  get_target_property(kavrel_icon_sizes kavrel_icons KAVREL_ICON_SIZES)
  get_target_property(kavrel_icon_svg kavrel_icons KAVREL_ICON_SVG)
  get_target_property(kavrel_designer_icon_svg kavrel_icons KAVREL_DESIGNER_ICON_SVG)
  foreach(id ${KAVREL_APP_ID} ${KAVREL_DESIGNER_ID})
    foreach(size IN LISTS kavrel_icon_sizes)
      install(FILES ${kavrel_icon_dir}/${size}x${size}/apps/${id}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endforeach()
  install(FILES ${kavrel_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${KAVREL_APP_ID}.svg)
  install(FILES ${kavrel_designer_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${KAVREL_DESIGNER_ID}.svg)
endif()

# Manual pages, compressed as Debian installs them (-n: no name or time stamp, so builds repeat).
set(kavrel_man_pages)
set(kavrel_pages kavrel-calc.1)
if(KAVREL_GUI)
  list(APPEND kavrel_pages kavrel.1 kavrel-designer.1)
endif()
foreach(page IN LISTS kavrel_pages)
  set(gz ${PROJECT_BINARY_DIR}/share/man/${page}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND sh -c "gzip -9nc < \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/man/${page} ${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND kavrel_man_pages ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(kavrel_man_pages ALL DEPENDS ${kavrel_man_pages})

install(FILES completions/kavrel-calc.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kavrel-calc)

install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kavrel RENAME copyright)

if(KAVREL_GUI)
  # Tests (tests/desktop) read the configured metainfo through this target.
  add_custom_target(kavrel_desktop_files SOURCES resources/${KAVREL_APP_ID}.desktop
                    resources/${KAVREL_APP_ID}.metainfo.xml.in resources/${KAVREL_DESIGNER_ID}.desktop
                    resources/${KAVREL_DESIGNER_ID}.metainfo.xml.in resources/${KAVREL_DESIGNER_ID}.mime.xml)
  set_target_properties(kavrel_desktop_files PROPERTIES KAVREL_METAINFO ${kavrel_metainfo}
                        KAVREL_DESIGNER_METAINFO ${kavrel_designer_metainfo})
endif()

# The Debian package: cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrel)
set(CPACK_PACKAGE_VERSION ${KAVREL_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kavrel developers")
set(CPACK_PACKAGE_CONTACT "The Kavrel developers <developers@kavrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for an adjustable voltage regulator with switched resistors")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kavrel calculates the standard circuit of an adjustable three-terminal positive\n"
  "voltage regulator: 1.25 V between output and adjust pin, R1 on top, R2 below,\n"
  "and four switches that each put one more resistor in parallel with R2. The\n"
  "window shows the lower-leg resistance and the output voltage; kavrel-calc gives\n"
  "the same results, worst-case steps, standard-value designs and batch sweeps on\n"
  "the command line, and Kavrel Designer finds standard values in a window of its\n"
  "own, with a plot of every step and design files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KAVREL_WEBSITE_URL})
# The libraries the programs link are found by dpkg-shlibdeps. The form's font is derived from
# fonts-wine's and ships with its copyright file; Liberation Sans is the substitute where it is
# missing and the face of the schematic's texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The designer's icon is an SVG drawing, read through the SVG icon plugin in libqt6svg6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-wine, libqt6svg6")
# Qt's Wayland plugin, for a Wayland session with no X display; elsewhere both windows run on X11.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
