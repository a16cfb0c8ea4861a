# Stored code: procedures, functions, packages, bodies and triggers kept as stored objects.
quarnel_logic_sources(
    ExecutorCode.cpp
)
