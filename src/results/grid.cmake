quarnel_ui_sources(
    ResultGrid.cpp
    ResultStatusBar.cpp
)
