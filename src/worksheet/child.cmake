quarnel_ui_sources(
    SQLChild.cpp
    SQLTabs.cpp
)
