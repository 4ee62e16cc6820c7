# The program's icon at the sizes desktops ask for, rendered from the SVG at build time. The
# windows take them from a Qt resource: Qt draws SVG only through a plugin of its own, a package
# more to install and to load at every start for one picture, while a PNG drawn at its own
# size is also the sharpest at 16 px. The same files go into the icon theme beside the SVG.
find_program(NESVARA_RSVG_CONVERT rsvg-convert REQUIRED)
set(NESVARA_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/nesvara.svg)
set(NESVARA_ICON_SIZES 16 22 24 32 48 64 128 256)

# nesvara_add_program_icon(TARGET): the rendered sizes as the resource :/icons/program-<size>.png
# of TARGET, and installed into the icon theme.
function(nesvara_add_program_icon target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/program-icon)
    set(files)
    foreach(size IN LISTS NESVARA_ICON_SIZES)
        set(png ${dir}/program-${size}.png)
        add_custom_command(
            OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${NESVARA_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${NESVARA_ICON_SVG}
            DEPENDS ${NESVARA_ICON_SVG}
            VERBATIM)
        list(APPEND files ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${NESVARA_APP_ID}.png)
    endforeach()
    qt_add_resources(${target} nesvara_program_icon PREFIX /icons BASE ${dir} FILES ${files})
endfunction()
