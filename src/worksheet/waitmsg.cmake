quarnel_ui_sources(
    WaitMsg.cpp
)
