# Accounts and rights: profiles, quotas, proxies, column grants, directories, workspaces and
# consumer groups, and their dictionary views.
quarnel_logic_sources(
    CatalogSecurity.cpp
    ExecutorSecurity.cpp
)
