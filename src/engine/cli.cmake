# The command-line client: the script splitter is logic, the executable links the engine.
quarnel_logic_sources(cli/SqlPlusScript.cpp)

add_executable(quarnel-sql ${CMAKE_CURRENT_LIST_DIR}/cli/main.cpp)
quarnel_target_defaults(quarnel-sql)
target_link_libraries(quarnel-sql PRIVATE quarnel_logic)
