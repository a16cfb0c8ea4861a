# Schema objects other than tables and stored code: views, synonyms, clusters, database
# links, object types; their dictionary views.
quarnel_logic_sources(
    ExecutorObjects.cpp
)
