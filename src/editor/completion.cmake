quarnel_ui_sources(
    CompletionPopup.cpp
)
