quarnel_ui_sources(
    SQLCancel.cpp
    SQLExecute.cpp
)
