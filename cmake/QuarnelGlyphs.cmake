# Copies the icons that src/app/CommandGlyphs.txt names out of the installed Adwaita theme
# into the build tree, with the theme's licence, and compiles them into the target's
# resources under ":/glyphs/". A name the theme does not hold stops the configuration, so
# a mistyped icon never turns into a silently missing glyph.
set(QUARNEL_ICON_THEME_DIR /usr/share/icons/Adwaita CACHE PATH "The Adwaita icon theme the glyphs come from")
set(QUARNEL_ICON_THEME_LICENSE /usr/share/doc/adwaita-icon-theme/copyright
    CACHE FILEPATH "The licence file of that theme")

function(quarnel_add_glyphs target table)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/glyphs)
    file(MAKE_DIRECTORY ${out})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(STRINGS ${table} lines)
    set(files glyphs.txt COPYING-adwaita-icon-theme)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
        list(LENGTH fields count)
        if(NOT count EQUAL 2)
            message(FATAL_ERROR "${table}: a line needs a command and an icon name: ${line}")
        endif()
        list(GET fields 1 icon)
        if(${icon}.png IN_LIST files)
            continue()
        endif()
        file(GLOB found ${QUARNEL_ICON_THEME_DIR}/16x16/*/${icon}.symbolic.png
             ${QUARNEL_ICON_THEME_DIR}/16x16/*/${icon}.png)
        if(NOT found)
            message(FATAL_ERROR "${table}: the icon theme ${QUARNEL_ICON_THEME_DIR} has no 16x16 icon ${icon}"
                                " (scripts/setup.sh installs adwaita-icon-theme)")
        endif()
        list(GET found 0 source)
        configure_file(${source} ${out}/${icon}.png COPYONLY)
        list(APPEND files ${icon}.png)
    endforeach()
    configure_file(${table} ${out}/glyphs.txt COPYONLY)
    configure_file(${QUARNEL_ICON_THEME_LICENSE} ${out}/COPYING-adwaita-icon-theme COPYONLY)
    list(TRANSFORM files PREPEND ${out}/)
    qt_add_resources(${target} quarnel_glyphs PREFIX /glyphs BASE ${out} FILES ${files})
endfunction()
