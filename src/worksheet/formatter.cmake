quarnel_logic_sources(SqlFormatter.cpp)
quarnel_ui_sources(
    SQLFormat.cpp
    SQLSaved.cpp
)
