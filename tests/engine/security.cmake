# Accounts and rights: users, roles, profiles, quotas, proxies, grants and their views.
quarnel_add_test(NAME tst_engine_dict_security SOURCES tst_engine_dict_security.cpp EngineTestSupport.cpp)
