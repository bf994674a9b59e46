# Files of this folder: logic into kivoadd_core, windows into kivoadd_gui.
list(APPEND CORE_SOURCES
  src/core/Cp949.cpp
  src/core/DataModule.cpp
)
list(APPEND GUI_SOURCES src/core/GuiPlaceholder.cpp)
