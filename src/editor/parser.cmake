quarnel_ui_sources(
    SqlLexer.cpp
)
