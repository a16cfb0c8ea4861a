# Query forms and PL/SQL blocks of the sample schemas: LISTAGG, grouping sets, JSON, variables.
quarnel_logic_sources(TranslateCorpus.cpp FunctionsCorpus.cpp ExecutorBlock.cpp)
