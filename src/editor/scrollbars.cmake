quarnel_ui_sources(
    EditorScrollBars.cpp
)
