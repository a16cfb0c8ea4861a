quarnel_ui_sources(
    SQLSearch.cpp
)
