quarnel_logic_sources(
    CodeCompletion.cpp
)
quarnel_ui_sources(
    CompletionPopup.cpp
)
