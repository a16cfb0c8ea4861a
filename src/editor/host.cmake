quarnel_ui_sources(
    EditorHost.cpp
)
