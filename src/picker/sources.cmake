# Files of this folder: logic into kivoadd_core, windows into kivoadd_gui.
list(APPEND CORE_SOURCES)
list(APPEND GUI_SOURCES)
