quarnel_ui_sources(
    SQLFormat.cpp
    SQLSaved.cpp
)
