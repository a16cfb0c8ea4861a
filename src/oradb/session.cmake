# Sessions of the data-access layer.
quarnel_logic_sources(
    OraSession.cpp
)
