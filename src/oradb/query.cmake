# Queries: execution, the non-blocking worker, fetched rows and cached updates.
quarnel_logic_sources(
    SqlText.cpp
    RowStore.cpp
    OraQuery.cpp
    OraQueryUpdates.cpp
)
