# Query forms and PL/SQL blocks of the sample schemas.
quarnel_add_test(NAME tst_engine_corpus_features SOURCES tst_engine_corpus_features.cpp EngineTestSupport.cpp)
