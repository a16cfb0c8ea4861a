# SQL front end: lexer and parser.
quarnel_logic_sources(
    Lexer.cpp
    Parser.cpp
)
