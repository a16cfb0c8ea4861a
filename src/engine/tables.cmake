# Tables and indexes: options, partitions, identity columns, constraint states, statistics.
quarnel_logic_sources(ExecutorTable.cpp)
