quarnel_ui_sources(
    SQLCompletion.cpp
)
