quarnel_logic_sources(PlanText.cpp)
quarnel_ui_sources(
    SQLExplain.cpp
)
