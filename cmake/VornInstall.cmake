# Installation of VornA and vorn as a Linux desktop application:
#   bin/VornA, bin/vorn
#   share/vorn/            vorn.lan, lan/*.lan, help/, demo/ (found at run time as
#                          <executable>/../share/vorn, so these two paths stay as they are)
#   share/applications/    the desktop entry
#   share/metainfo/        the AppStream description
#   share/mime/packages/   the file types
#   share/icons/hicolor/   the application and document icons, SVG and PNG
#   share/man/man1/        vorn(1) and VornA(1)
#   share/doc/vorn/        copyright and changelog
set(VORN_APP_ID "org.vornanalysis.VornA")
set(VORN_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX licence expression of the product, for the AppStream description")
set(VORN_DEVELOPER_NAME "Vorn Analysis developers" CACHE STRING
    "Who makes the product, for the AppStream description and the package")
set(VORN_SCREENSHOT_URL "https://vornanalysis.org/screenshots/" CACHE STRING
    "Where the pictures of docs/screenshots/ are published (ends with /)")
set(VORN_RELEASE_DATE "2026-12-12" CACHE STRING "Date of this release (yyyy-mm-dd)")

set(_data "${CMAKE_SOURCE_DIR}/data")
set(_out "${CMAKE_BINARY_DIR}/install-data")
file(MAKE_DIRECTORY "${_out}")

install(TARGETS VornA vorn RUNTIME DESTINATION bin)
install(FILES "${_data}/vorn.lan" DESTINATION share/vorn)
install(DIRECTORY "${_data}/lan" "${_data}/help" "${_data}/demo" DESTINATION share/vorn)

install(FILES "${_data}/desktop/${VORN_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${_data}/desktop/${VORN_APP_ID}.mime.xml" DESTINATION share/mime/packages
        RENAME "${VORN_APP_ID}.xml")

# The AppStream description lists the pictures of docs/screenshots/ (the first is the
# default unless main-window.png is there), each captioned after its file name ("data-table.png": "Data table").
file(GLOB _shots CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/screenshots/*.png")
# The 200 % pictures show the same windows again.
list(FILTER _shots EXCLUDE REGEX "@2x\\.png$")
list(SORT _shots)
# The main window is the default picture.
set(_main "${CMAKE_SOURCE_DIR}/docs/screenshots/main-window.png")
if(_main IN_LIST _shots)
  list(REMOVE_ITEM _shots "${_main}")
  list(PREPEND _shots "${_main}")
endif()
set(VORN_SCREENSHOTS "")
if(_shots)
  string(APPEND VORN_SCREENSHOTS "  <screenshots>\n")
  set(_type " type=\"default\"")
  foreach(shot IN LISTS _shots)
    get_filename_component(_name "${shot}" NAME)
    get_filename_component(_caption "${shot}" NAME_WE)
    string(REPLACE "-" " " _caption "${_caption}")
    string(REPLACE "_" " " _caption "${_caption}")
    string(SUBSTRING "${_caption}" 0 1 _first)
    string(SUBSTRING "${_caption}" 1 -1 _rest)
    string(TOUPPER "${_first}" _first)
    string(APPEND VORN_SCREENSHOTS "    <screenshot${_type}>\n"
           "      <caption>${_first}${_rest}</caption>\n"
           "      <image>${VORN_SCREENSHOT_URL}${_name}</image>\n"
           "    </screenshot>\n")
    set(_type "")
  endforeach()
  string(APPEND VORN_SCREENSHOTS "  </screenshots>\n")
endif()
configure_file("${_data}/desktop/${VORN_APP_ID}.metainfo.xml.in"
               "${_out}/${VORN_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${_out}/${VORN_APP_ID}.metainfo.xml" DESTINATION share/metainfo)

# Icons: the SVG drawings of data/icons are installed as they are and drawn as PNG by
# render-icon for the fixed sizes.
add_executable(vorn_render_icon "${CMAKE_SOURCE_DIR}/scripts/render-icon.cpp")
target_link_libraries(vorn_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set(VORN_ICON_SIZES 48 128 256)
# drawing -> installed name, and its context in the theme
set(_icons "app:${VORN_APP_ID}:apps" "dataset:application-x-vorn-dataset:mimetypes"
           "sheet:application-x-vorn-sheet:mimetypes" "report:application-x-vorn-report:mimetypes"
           "section:application-x-vorn-section:mimetypes"
           "logger:application-x-vorn-logger:mimetypes")
set(_pngs "")
foreach(icon IN LISTS _icons)
  string(REPLACE ":" ";" icon "${icon}")
  list(GET icon 0 _svg)
  list(GET icon 1 _name)
  list(GET icon 2 _context)
  set(_src "${_data}/icons/${_svg}.svg")
  install(FILES "${_src}" DESTINATION share/icons/hicolor/scalable/${_context}
          RENAME "${_name}.svg")
  foreach(size IN LISTS VORN_ICON_SIZES)
    set(_png "${_out}/icons/${size}/${_name}.png")
    add_custom_command(
      OUTPUT "${_png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${_out}/icons/${size}"
      COMMAND vorn_render_icon "${_src}" ${size} "${_png}"
      DEPENDS "${_src}" vorn_render_icon
      COMMENT "Drawing the ${size} pixel icon ${_name}.png"
      VERBATIM)
    list(APPEND _pngs "${_png}")
    install(FILES "${_png}" DESTINATION share/icons/hicolor/${size}x${size}/${_context})
  endforeach()
endforeach()

# Manual pages, compressed as Debian wants them (best compression, no time stamp).
find_program(VORN_GZIP gzip REQUIRED)
set(_mans "")
foreach(page vorn.1 VornA.1)
  set(_gz "${_out}/man/${page}.gz")
  add_custom_command(
    OUTPUT "${_gz}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_out}/man"
    COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh "${VORN_GZIP}" "${_data}/man/${page}" "${_gz}"
    DEPENDS "${_data}/man/${page}"
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND _mans "${_gz}")
  install(FILES "${_gz}" DESTINATION share/man/man1)
endforeach()

set(_changelog "${_out}/doc/changelog.gz")
add_custom_command(
  OUTPUT "${_changelog}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_out}/doc"
  COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh "${VORN_GZIP}" "${_data}/debian/changelog"
          "${_changelog}"
  DEPENDS "${_data}/debian/changelog"
  COMMENT "Compressing the changelog"
  VERBATIM)
install(FILES "${_data}/debian/copyright" "${_changelog}" DESTINATION share/doc/vorn)

add_custom_target(vorn_install_data ALL DEPENDS ${_pngs} ${_mans} "${_changelog}")
