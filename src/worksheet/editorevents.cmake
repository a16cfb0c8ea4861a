quarnel_ui_sources(
    SQLEditorEvents.cpp
)
