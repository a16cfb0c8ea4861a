quarnel_logic_sources(
    Translator.cpp
    TranslateExpr.cpp
    TranslateDml.cpp
    PlanRows.cpp
)
