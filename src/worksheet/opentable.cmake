quarnel_ui_sources(
    SQLOpenTable.cpp
)
