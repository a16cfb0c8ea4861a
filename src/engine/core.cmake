# The engine's core: databases, sessions, catalog, executor and system views.
quarnel_logic_sources(
    Engine.cpp
    Database.cpp
    Catalog.cpp
    CatalogResolver.cpp
    Session.cpp
    Executor.cpp
    ExecutorDdl.cpp
    ExecutorDcl.cpp
    SystemViews.cpp
    SystemViewsTable.cpp
    SystemViewsSecurity.cpp
    SystemViewsObject.cpp
    SystemViewsCode.cpp
)
