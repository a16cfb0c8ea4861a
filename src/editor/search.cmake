quarnel_logic_sources(
    SearchSettings.cpp
)
quarnel_ui_sources(
    Search.cpp
)
