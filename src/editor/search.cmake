quarnel_ui_sources(
    Search.cpp
)
