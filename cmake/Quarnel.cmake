# Helpers shared by the source, test and benchmark folders.

# Every target of the project compiles with the same warnings (and the same
# flags, so that precompiled headers can be shared).
function(quarnel_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(QUARNEL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(QUARNEL_CCACHE)
        # ccache can only cache compilations that use a precompiled header with this flag.
        target_compile_options(${target} PRIVATE -fpch-preprocess)
    endif()
    target_compile_definitions(${target} PRIVATE QT_NO_FOREACH QT_USE_QSTRINGBUILDER)
endfunction()

# A folder of src/ lists its files with one of these, by layer: the engine, the
# data-access layer, logic (Qt Core only) and windows (Qt Widgets). A widget
# include in a logic file fails to build.
function(quarnel_engine_sources)
    foreach(f IN LISTS ARGN)
        set_property(GLOBAL APPEND PROPERTY QUARNEL_ENGINE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
endfunction()

function(quarnel_oradb_sources)
    foreach(f IN LISTS ARGN)
        set_property(GLOBAL APPEND PROPERTY QUARNEL_ORADB_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
endfunction()

function(quarnel_logic_sources)
    foreach(f IN LISTS ARGN)
        set_property(GLOBAL APPEND PROPERTY QUARNEL_LOGIC_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
endfunction()

function(quarnel_ui_sources)
    foreach(f IN LISTS ARGN)
        set_property(GLOBAL APPEND PROPERTY QUARNEL_UI_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
endfunction()
