# The script splitter: statements of a script with their places in it.
quarnel_logic_sources(OraScript.cpp ScriptLexing.cpp)
