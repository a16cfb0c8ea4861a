# The result model a grid views.
quarnel_logic_sources(
    OraResultModel.cpp
)
