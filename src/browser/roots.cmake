quarnel_ui_sources(
    WorksheetBrowser.cpp
)
