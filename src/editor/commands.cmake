quarnel_logic_sources(
    EditorText.cpp
)
quarnel_ui_sources(
    EditorCommands.cpp
)
