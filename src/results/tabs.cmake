quarnel_ui_sources(
    WorksheetResults.cpp
)
