# Everything `cmake --install` puts on the system, listed in one place, and the .deb that
# `cpack -G DEB` makes of it. The programs come from app/ and cli/; until those folders exist
# the rest still installs.

set(KAVREL_APP_ID org.kavrel.Kavrel)

foreach(program kavrel kavrel-calc)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The desktop's view (without the window, KAVREL_GUI off, there is none): menu entry,
# software-centre metadata, icons in the hicolor theme.
if(KAVREL_GUI)
  string(REGEX REPLACE "/+$" "" KAVREL_WEBSITE "${KAVREL_WEBSITE_URL}")
  string(APPEND KAVREL_WEBSITE "/")  # the metainfo appends paths to it
  set(kavrel_metainfo ${PROJECT_BINARY_DIR}/share/metainfo/${KAVREL_APP_ID}.metainfo.xml)
  configure_file(resources/${KAVREL_APP_ID}.metainfo.xml.in ${kavrel_metainfo} @ONLY)

  install(FILES resources/${KAVREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${kavrel_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  get_target_property(kavrel_icon_dir kavrel_icons KAVREL_ICON_DIR)
  get_target_property(kavrel_icon_sizes kavrel_icons KAVREL_ICON_SIZES)
  get_target_property(kavrel_icon_svg kavrel_icons KAVREL_ICON_SVG)
  foreach(size IN LISTS kavrel_icon_sizes)
    install(FILES ${kavrel_icon_dir}/${size}x${size}/apps/${KAVREL_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${kavrel_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${KAVREL_APP_ID}.svg)
endif()

# Manual pages, compressed as Debian installs them (-n: no name or time stamp, so builds repeat).
set(kavrel_man_pages)
set(kavrel_pages kavrel-calc.1)
if(KAVREL_GUI)
  list(APPEND kavrel_pages kavrel.1)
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
                    resources/${KAVREL_APP_ID}.metainfo.xml.in)
  set_target_properties(kavrel_desktop_files PROPERTIES KAVREL_METAINFO ${kavrel_metainfo})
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
  "the command line.")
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
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-wine")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
