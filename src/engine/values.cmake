quarnel_logic_sources(
    OraError.cpp
    Number.cpp
    DateTime.cpp
    RowId.cpp
    PasswordHash.cpp
    Functions.cpp
)
