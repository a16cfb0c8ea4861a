quarnel_ui_sources(
    SQLExplain.cpp
)
